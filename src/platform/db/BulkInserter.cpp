#include "platform/db/BulkInserter.h"
#include "platform/db/PgStatement.h"
#include <QDateTime>
#include <QLocale>
#include <cmath>
#include <optional>
#include <libpq-fe.h>

namespace pcp::db {

namespace {

// Rows gathered before one COPY goes to the server (updates on conflict), and before the rows
// of a plain COPY are sent on.
constexpr qsizetype kCopyChunk = 4 << 20;
constexpr qsizetype kSendChunk = 256 << 10;

void appendCopyText(QByteArray& out, const QByteArray& utf8)
{
    for (const char ch : utf8) {
        switch (ch) {
        case '\\': out += "\\\\"; break;
        case '\t': out += "\\t"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        default: out += ch;
        }
    }
}

// The same value, the same way (a date-time in the same zone).
bool sameValue(const QVariant& a, const QVariant& b)
{
    if (a.typeId() != b.typeId() || a.isNull() != b.isNull() || !a.isValid() || !b.isValid()) return false;
    if (a.typeId() == QMetaType::QDateTime) {
        const QDateTime x = a.toDateTime(), y = b.toDateTime();
        return x.timeSpec() == y.timeSpec() && x.date() == y.date() && x.time() == y.time();
    }
    return a == b;
}

} // namespace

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
    for (const QString& k : def_.primaryKey) {
        int at = -1;
        for (int i = 0; i < cols_.size() && at < 0; ++i)
            if (cols_[i].compare(k, Qt::CaseInsensitive) == 0) at = i;
        keyCols_ << at;
    }
}

BulkInserter::~BulkInserter()
{
    // an unfinished COPY is ended without its rows: the caller's transaction fails or rolls back
    if (copying_) {
        auto* c = static_cast<PGconn*>(db_.pgConnection());
        db_.pgCopying(nullptr, this);
        if (PQputCopyEnd(c, "abandoned") == 1)
            while (PGresult* r = PQgetResult(c)) PQclear(r);
    }
}

void BulkInserter::updateOnConflict(const QStringList& updateColumns)
{
    if (!updateColumns.isEmpty() && (def_.primaryKey.isEmpty() || keyCols_.contains(-1)))
        throw DbError(QStringLiteral("%1: updates on conflict need every column of the primary key").arg(def_.name));
    update_ = updateColumns;
    onlyUpdate_ = false;
    row_ = nullptr;
}

void BulkInserter::updateOnly(const QStringList& updateColumns)
{
    updateOnConflict(updateColumns);
    onlyUpdate_ = !updateColumns.isEmpty();
}

QString BulkInserter::updateSql(const QString& from) const
{
    // SQLite binds the row's values by their position among the columns (?N)
    auto valor = [&](const QString& col) {
        for (int i = 0; i < cols_.size(); ++i)
            if (cols_[i].compare(col, Qt::CaseInsensitive) == 0)
                return from.isEmpty() ? QStringLiteral("?%1").arg(i + 1) : QStringLiteral("s.") + cols_[i];
        return QString();
    };
    QStringList sets, where;
    for (const QString& c : update_) sets << QStringLiteral("%1 = %2").arg(c, valor(c));
    for (const QString& k : def_.primaryKey) where << QStringLiteral("%1.%2 = %3").arg(def_.name, k, valor(k));
    return QStringLiteral("UPDATE %1 SET %2%3 WHERE %4")
        .arg(def_.name, sets.join(QStringLiteral(", ")), from.isEmpty() ? QString() : QStringLiteral(" FROM ") + from,
             where.join(QStringLiteral(" AND ")));
}

QString BulkInserter::insertSql() const
{
    QStringList marks;
    for (int i = 0; i < cols_.size(); ++i) marks << QStringLiteral("?");
    return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(def_.name, cols_.join(QStringLiteral(", ")),
                                                                marks.join(QStringLiteral(", ")))
           + conflictSql();
}

QString BulkInserter::conflictSql() const
{
    if (update_.isEmpty()) return {};
    QStringList sets;
    for (const QString& c : update_) sets << QStringLiteral("%1 = excluded.%1").arg(c);
    return QStringLiteral(" ON CONFLICT (%1) DO UPDATE SET %2").arg(def_.primaryKey.join(QStringLiteral(", ")),
                                                                 sets.join(QStringLiteral(", ")));
}

QString BulkInserter::stageName() const
{
    return QStringLiteral("pcp_stage_") + def_.name.toLower();
}

void BulkInserter::appendCopyField(QByteArray& out, FieldKind kind, const QVariant& v)
{
    if (!v.isValid() || v.isNull()) { out += "\\N"; return; }
    // a fraction into a whole-number column rounds half away from zero, as the engine's cast does
    if (appendPgNumber(out, v, kind == FieldKind::Integer || kind == FieldKind::LargeInt)) return;
    switch (v.typeId()) {
    case QMetaType::QDate: {
        const QDate d = v.toDate();
        if (d.isValid()) out += d.toString(Qt::ISODate).toLatin1();
        else out += "\\N";
        return;
    }
    case QMetaType::QTime: {
        const QTime t = v.toTime();
        if (t.isValid()) out += t.toString(QStringLiteral("HH:mm:ss.zzz")).toLatin1();
        else out += "\\N";
        return;
    }
    case QMetaType::QDateTime: {
        const QDateTime dt = v.toDateTime();
        if (dt.isValid()) out += dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")).toLatin1();
        else out += "\\N";
        return;
    }
    case QMetaType::QByteArray:
        if (kind == FieldKind::Blob) {
            out += "\\\\x";
            out += v.toByteArray().toHex();
        } else {
            appendCopyText(out, v.toByteArray());
        }
        return;
    default: appendCopyText(out, v.toString().toUtf8());
    }
}

void BulkInserter::add(const QVariantList& values)
{
    if (values.size() != cols_.size())
        throw DbError(QStringLiteral("%1: %2 values for %3 columns").arg(def_.name).arg(values.size()).arg(cols_.size()));
    if (db_.engine() == Engine::SQLite) {
        if (!row_) row_ = &db_.statement(onlyUpdate_ ? updateSql({}) : insertSql());
        for (int i = 0; i < values.size(); ++i) row_->bind(i, db_.toStorage(kinds_[i], values[i]));
        row_->exec();
        row_->finish();
        ++written_;
        return;
    }
    const bool upsert = !update_.isEmpty();
    // emptied, not freed: the next row reuses the room
    line_.resize(0);
    key_.resize(0);
    if (lastIn_.isEmpty()) {
        lastIn_.resize(cols_.size());
        lastText_.resize(cols_.size());
    }
    for (int i = 0; i < values.size(); ++i) {
        if (i) line_ += '\t';
        const qsizetype start = line_.size();
        const FieldKind k = kinds_[i];
        if (k == FieldKind::Date || k == FieldKind::Time || k == FieldKind::DateTime) {
            // dates repeat row after row: the text of the last one is kept
            if (!sameValue(values[i], lastIn_[i])) {
                lastText_[i].resize(0);
                appendCopyField(lastText_[i], k, db_.toStorage(k, values[i]));
                lastIn_[i] = values[i];
            }
            line_ += lastText_[i];
        } else {
            appendCopyField(line_, k, db_.toStorage(k, values[i]));
        }
        if (upsert && keyCols_.contains(i)) { key_ += QByteArrayView(line_).sliced(start); key_ += '\t'; }
    }
    line_ += '\n';
    if (upsert) {
        // one statement may touch a key once: a key seen again goes in the next one, so later
        // values win as they do row by row
        if (keys_.contains(key_)) copyPending();
        keys_.insert(key_);
    }
    copy_ += line_;
    ++copyRows_;
    if (upsert) {
        if (copy_.size() >= kCopyChunk) copyPending();
    } else if (copy_.size() >= kSendChunk) {
        sendCopy(false);
    }
}

void BulkInserter::flush()
{
    if (db_.engine() != Engine::PostgreSQL) return;
    if (update_.isEmpty()) sendCopy(true);
    else copyPending();
}

void BulkInserter::endCopy()
{
    if (copying_) sendCopy(true);
}

void BulkInserter::copyFailed(const QByteArray& code, const QByteArray& text)
{
    db_.raise(QString::fromLatin1(code), text.isEmpty() ? QStringLiteral("COPY failed") : QString::fromUtf8(text));
}

// The plain rows: a COPY opened with the first of them, the rows sent as they come, closed at
// the end (or when the connection is wanted for another statement).
void BulkInserter::sendCopy(bool last)
{
    auto* c = static_cast<PGconn*>(db_.pgConnection());
    if (!c) throw DbError(QStringLiteral("%1: no PostgreSQL connection for COPY").arg(def_.name));
    if (!copying_ && copyRows_ == 0) return;
    if (!copying_) {
        db_.finishStatements();
        db_.pgReady();
        const QString sql = QStringLiteral("COPY %1 (%2) FROM STDIN").arg(def_.name, cols_.join(QStringLiteral(", ")));
        PGresult* r = PQexec(c, sql.toUtf8().constData());
        if (PQresultStatus(r) != PGRES_COPY_IN) {
            const QByteArray code = PQresultErrorField(r, PG_DIAG_SQLSTATE);
            QByteArray text = PQresultErrorField(r, PG_DIAG_MESSAGE_PRIMARY);
            if (text.isEmpty()) text = PQresultErrorMessage(r);
            PQclear(r);
            copy_.clear();
            copyRows_ = 0;
            copyFailed(code, text);
        }
        PQclear(r);
        copying_ = true;
        db_.pgCopying(this);
    }
    QByteArray text;
    if (!copy_.isEmpty()) {
        if (PQputCopyData(c, copy_.constData(), int(copy_.size())) != 1) text = PQerrorMessage(c);
        sentRows_ += copyRows_;
        copy_.resize(0);
        copyRows_ = 0;
    }
    if (!last && text.isEmpty()) return;
    copying_ = false;
    db_.pgCopying(nullptr, this);
    const int rows = sentRows_;
    sentRows_ = 0;
    if (PQputCopyEnd(c, nullptr) != 1 && text.isEmpty()) text = PQerrorMessage(c);
    QByteArray code;
    while (PGresult* r = PQgetResult(c)) {
        if (PQresultStatus(r) != PGRES_COMMAND_OK && code.isEmpty()) {
            code = PQresultErrorField(r, PG_DIAG_SQLSTATE);
            text = PQresultErrorField(r, PG_DIAG_MESSAGE_PRIMARY);
            if (text.isEmpty()) text = PQresultErrorMessage(r);
        }
        PQclear(r);
    }
    if (!code.isEmpty() || !text.isEmpty()) copyFailed(code, text);
    written_ += rows;
}

void BulkInserter::copyPending()
{
    if (copyRows_ == 0) return;
    auto* c = static_cast<PGconn*>(db_.pgConnection());
    if (!c) throw DbError(QStringLiteral("%1: no PostgreSQL connection for COPY").arg(def_.name));
    const bool upsert = !update_.isEmpty();
    // staging and update land together, also outside a caller's transaction
    std::optional<Transaction> own;
    if (upsert && !db_.inTransaction()) own.emplace(db_);
    const QString colList = cols_.join(QStringLiteral(", "));
    // nothing may be left pending on the connection
    db_.finishStatements();
    db_.pgReady();
    QString sql = QStringLiteral("COPY %1 (%2) FROM STDIN").arg(upsert ? stageName() : def_.name, colList);
    if (upsert) {
        // the staging table goes with a rolled-back transaction: made sure of in the same round trip
        QStringList cols;
        for (const FieldDef& f : std::as_const(def_.fields)) cols << f.name + QLatin1Char(' ') + columnType(Engine::PostgreSQL, f);
        sql.prepend(QStringLiteral("CREATE TEMPORARY TABLE IF NOT EXISTS %1 (%2); ").arg(stageName(), cols.join(QStringLiteral(", "))));
    }
    const int rows = copyRows_;
    QByteArray data;
    data.swap(copy_);
    copyRows_ = 0;
    keys_.clear();

    QByteArray code, text;
    auto note = [&](PGresult* r) {
        if (code.isEmpty() && text.isEmpty()) {
            code = PQresultErrorField(r, PG_DIAG_SQLSTATE);
            text = PQresultErrorField(r, PG_DIAG_MESSAGE_PRIMARY);
            if (text.isEmpty()) text = PQresultErrorMessage(r);
        }
    };
    PGresult* r = PQexec(c, sql.toUtf8().constData());
    const bool copying = PQresultStatus(r) == PGRES_COPY_IN;
    if (!copying) note(r);
    PQclear(r);
    if (copying) {
        if (PQputCopyData(c, data.constData(), int(data.size())) != 1 || PQputCopyEnd(c, nullptr) != 1)
            text = PQerrorMessage(c);
        while ((r = PQgetResult(c))) {
            if (PQresultStatus(r) != PGRES_COMMAND_OK) note(r);
            PQclear(r);
        }
    }
    if (!code.isEmpty() || !text.isEmpty())
        db_.raise(QString::fromLatin1(code), text.isEmpty() ? QStringLiteral("COPY failed") : QString::fromUtf8(text));
    if (onlyUpdate_)
        db_.exec(QStringLiteral("WITH s AS (DELETE FROM %1 RETURNING %2) ").arg(stageName(), colList) + updateSql(QStringLiteral("s")));
    else if (upsert)
        db_.exec(QStringLiteral("WITH s AS (DELETE FROM %1 RETURNING %2) INSERT INTO %3 (%2) SELECT %2 FROM s").arg(stageName(), colList, def_.name)
                 + conflictSql());
    if (own) own->commit();
    written_ += rows;
}

} // namespace pcp::db
