#include "platform/db/BulkInserter.h"

namespace pcp::db {

BulkInserter::BulkInserter(Database& db, const TableDef& table, const QStringList& columns) : db_(db), def_(table)
{
    cols_ = columns;
    if (cols_.isEmpty())
        for (const auto& f : def_.fields) cols_ << f.name;
    for (const QString& c : cols_) {
        const FieldDef* f = def_.field(c);
        if (!f) throw DbError(QStringLiteral("%1: Field '%2' not found").arg(def_.name, c));
        kinds_ << f->kind;
    }
    // PostgreSQL takes at most 65535 parameters a statement
    perStatement_ = db.engine() == Engine::PostgreSQL ? std::max(1, std::min(500, 60000 / int(cols_.size()))) : 1;
}

BulkInserter::~BulkInserter() = default;

void BulkInserter::updateOnConflict(const QStringList& updateColumns)
{
    update_ = updateColumns;
    full_ = nullptr;
}

QString BulkInserter::sqlFor(int rows) const
{
    QStringList marks;
    for (int i = 0; i < cols_.size(); ++i) marks << QStringLiteral("?");
    const QString one = QLatin1Char('(') + marks.join(QStringLiteral(", ")) + QLatin1Char(')');
    QStringList values;
    for (int r = 0; r < rows; ++r) values << one;
    QString sql = QStringLiteral("INSERT INTO %1 (%2) VALUES %3").arg(def_.name, cols_.join(QStringLiteral(", ")),
                                                                     values.join(QStringLiteral(", ")));
    if (!update_.isEmpty()) {
        QStringList sets;
        for (const QString& c : update_) sets << QStringLiteral("%1 = excluded.%1").arg(c);
        sql += QStringLiteral(" ON CONFLICT (%1) DO UPDATE SET %2").arg(def_.primaryKey.join(QStringLiteral(", ")),
                                                                     sets.join(QStringLiteral(", ")));
    }
    return sql;
}

void BulkInserter::add(const QVariantList& values)
{
    if (values.size() != cols_.size())
        throw DbError(QStringLiteral("%1: %2 values for %3 columns").arg(def_.name).arg(values.size()).arg(cols_.size()));
    for (int i = 0; i < values.size(); ++i) pending_ << db_.toStorage(kinds_[i], values[i]);
    if (++pendingRows_ >= perStatement_) flush();
}

void BulkInserter::flush()
{
    if (pendingRows_ == 0) return;
    if (pendingRows_ == perStatement_ && !full_) full_ = &db_.statement(sqlFor(perStatement_));
    Statement& st = pendingRows_ == perStatement_ ? *full_ : db_.statement(sqlFor(pendingRows_));
    st.bindAll(pending_);
    st.exec();
    st.finish();
    written_ += pendingRows_;
    pending_.clear();
    pendingRows_ = 0;
}

} // namespace pcp::db
