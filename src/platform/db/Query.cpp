#include "platform/db/Query.h"

namespace pcp::db {

Query::Query(Database& db, QObject* parent) : Dataset(parent), db_(db) {}
Query::Query(Database& db, const QString& sql, QObject* parent) : Dataset(parent), db_(db), sql_(sql) {}
Query::~Query() = default;

void Query::SetSQL(const QString& sql)
{
    if (Active()) Close();
    sql_ = sql;
}

void Query::SetParam(const QString& name, const QVariant& v)
{
    lists_.remove(name.toLower());
    params_.insert(name.toLower(), v);
}

void Query::SetParamList(const QString& name, const QVariantList& values)
{
    params_.remove(name.toLower());
    lists_.insert(name.toLower(), values);
}

void Query::SetUpdateTable(const QString& table)
{
    updateTable_ = table;
    udef_ = table.isEmpty() ? nullptr : db_.tableDef(table);
    if (!table.isEmpty() && !udef_) throw DbError(QStringLiteral("Table does not exist: %1").arg(table));
}

QString Query::expandedSql(QVariantList* binds) const
{
    QString out;
    out.reserve(sql_.size() + 16);
    const int n = int(sql_.size());
    QChar quote;
    for (int i = 0; i < n; ++i) {
        const QChar c = sql_[i];
        if (!quote.isNull()) {
            out += c;
            if (c == quote) quote = QChar();
            continue;
        }
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) { quote = c; out += c; continue; }
        if (c == QLatin1Char(':') && i + 1 < n && sql_[i + 1] == QLatin1Char(':')) { out += QStringLiteral("::"); ++i; continue; }
        if (c == QLatin1Char(':') && i + 1 < n && (sql_[i + 1].isLetter() || sql_[i + 1] == QLatin1Char('_'))) {
            int j = i + 1;
            while (j < n && (sql_[j].isLetterOrNumber() || sql_[j] == QLatin1Char('_'))) ++j;
            const QString name = sql_.mid(i + 1, j - i - 1).toLower();
            if (lists_.contains(name)) {
                const QVariantList& l = lists_[name];
                if (l.isEmpty()) out += QStringLiteral("NULL");
                for (int k = 0; k < l.size(); ++k) {
                    if (k) out += QStringLiteral(", ");
                    out += QLatin1Char('?');
                    *binds << l[k];
                }
            } else if (params_.contains(name)) {
                out += QLatin1Char('?');
                QVariant v = params_[name];
                // dates go as the engine stores them
                if (v.typeId() == QMetaType::QDate) v = db_.toStorage(FieldKind::Date, v);
                else if (v.typeId() == QMetaType::QDateTime) v = db_.toStorage(FieldKind::DateTime, v);
                else if (v.typeId() == QMetaType::QTime) v = db_.toStorage(FieldKind::Time, v);
                else if (v.typeId() == QMetaType::Bool) v = db_.toStorage(FieldKind::Boolean, v);
                *binds << v;
            } else {
                throw DbError(QStringLiteral("Parameter '%1' not found").arg(sql_.mid(i + 1, j - i - 1)));
            }
            i = j - 1;
            continue;
        }
        out += c;
    }
    return out;
}

int Query::ExecSQL()
{
    if (Active()) Close();
    QVariantList binds;
    const QString sql = expandedSql(&binds);
    if (binds.isEmpty()) {
        // prepared all the same: one statement, as with values
        const std::unique_ptr<Statement> st = db_.newStatement(sql, false);
        st->exec();
        const int n = st->rowsAffected();
        st->finish();
        return n;
    }
    return db_.exec(sql, binds);
}

std::unique_ptr<Statement> Query::runCursor() const
{
    QVariantList binds;
    const QString sql = expandedSql(&binds);
    std::unique_ptr<Statement> st = db_.newStatement(sql, uni_);
    st->bindAll(binds);
    st->exec();
    return st;
}

void Query::doOpen()
{
    st_ = runCursor();
    QList<FieldDef> defs;
    for (int i = 0; i < st_->columnCount(); ++i) {
        FieldDef f;
        f.name = st_->columnName(i);
        FieldKind k;
        if (udef_ && udef_->field(f.name)) {
            f.kind = udef_->field(f.name)->kind;
            f.name = udef_->field(f.name)->name;
        } else if (db_.declaredKind(f.name, &k)) {
            f.kind = k;
        } else {
            f.kind = st_->columnKind(i);
        }
        defs << f;
    }
    setFieldDefs(defs);
    kinds_.clear();
    for (const FieldDef& f : std::as_const(defs)) kinds_ << f.kind;
    rows_.clear();
    pos_ = -1;
    done_ = false;
}

void Query::doClose()
{
    doUnlockCurrent();
    if (st_) st_->finish();
    st_.reset();
    rows_.clear();
    pos_ = -1;
    done_ = true;
}

bool Query::fetchOne()
{
    if (done_ || !st_) return false;
    if (!st_->next()) {
        done_ = true;
        st_->finish();
        return false;
    }
    const int pc = physicalCount();
    if (uni_) {
        // the one row is filled again in place: the current record lets go of it first
        cur_ = Row();
        if (rows_.isEmpty()) rows_.append(Row(FieldCount()));
        Row& r = rows_[0];
        if (r.size() != FieldCount()) r.resize(FieldCount());
        st_->rowInto(kinds_.constData(), pc, r.data());
        for (int i = pc; i < r.size(); ++i) r[i] = QVariant();
        return true;
    }
    Row r(FieldCount());
    st_->rowInto(kinds_.constData(), pc, r.data());
    rows_.append(std::move(r));
    return true;
}

void Query::fetchAll()
{
    if (uni_) throw DbError(QStringLiteral("Operation not allowed on a unidirectional dataset"));
    while (fetchOne()) {}
}

bool Query::doFirst()
{
    if (uni_ && (pos_ > 0 || done_)) {
        // a forward-only cursor starts again by running the statement again
        st_ = runCursor();
        rows_.clear();
        done_ = false;
        pos_ = -1;
    }
    if (rows_.isEmpty() && !fetchOne()) { pos_ = -1; return false; }
    pos_ = 0;
    cur_ = rows_[0];
    cur_.resize(FieldCount());
    return true;
}

bool Query::doNext()
{
    if (pos_ < 0) return false;
    if (uni_) {
        if (!fetchOne()) return false;
        ++pos_;
        cur_ = rows_[0];
        return true;
    }
    if (pos_ + 1 >= rows_.size() && !fetchOne()) return false;
    ++pos_;
    cur_ = rows_[pos_];
    return true;
}

bool Query::doPrior()
{
    if (uni_) throw DbError(QStringLiteral("Operation not allowed on a unidirectional dataset"));
    if (pos_ <= 0) return false;
    --pos_;
    cur_ = rows_[pos_];
    cur_.resize(FieldCount());
    return true;
}

bool Query::doLast()
{
    fetchAll();
    if (rows_.isEmpty()) { pos_ = -1; return false; }
    pos_ = int(rows_.size()) - 1;
    cur_ = rows_[pos_];
    cur_.resize(FieldCount());
    return true;
}

Bookmark Query::doBookmark() const
{
    if (pos_ < 0) return {};
    return {pos_};
}

bool Query::doGoto(const Bookmark& b)
{
    if (b.isEmpty()) return false;
    const int p = b[0].toInt();
    if (uni_) return p == pos_;
    while (p >= rows_.size() && fetchOne()) {}
    if (p < 0 || p >= rows_.size()) return false;
    pos_ = p;
    cur_ = rows_[pos_];
    cur_.resize(FieldCount());
    return true;
}

int Query::doRecordCount()
{
    if (uni_) {
        QVariantList binds;
        const QString sql = QStringLiteral("SELECT COUNT(*) FROM (") + expandedSql(&binds) + QStringLiteral(") pcp_n");
        return db_.scalar(sql, binds).toInt();
    }
    fetchAll();
    return int(rows_.size());
}

QVariantList Query::pkOf(const Row& r) const
{
    QVariantList k;
    for (const QString& f : udef_->primaryKey) {
        const int i = fieldIndex(f);
        if (i < 0) throw DbError(QStringLiteral("%1: the key field '%2' is not in the query").arg(udef_->name, f));
        k << db_.toStorage(fieldDef(i).kind, r.value(i));
    }
    return k;
}

static QString keyWhere(const TableDef& t)
{
    QStringList parts;
    for (const QString& f : t.primaryKey) parts << f + QStringLiteral(" = ?");
    return parts.join(QStringLiteral(" AND "));
}

bool Query::doReread()
{
    if (!udef_ || pos_ < 0) return pos_ >= 0;
    QStringList cols;
    QList<int> idx;
    for (int i = 0; i < physicalCount(); ++i)
        if (udef_->field(fieldDef(i).name)) { cols << fieldDef(i).name; idx << i; }
    const QString sql = QStringLiteral("SELECT %1 FROM %2 WHERE %3").arg(cols.join(QStringLiteral(", ")), udef_->name, keyWhere(*udef_));
    const std::unique_ptr<Statement> q = db_.newStatement(sql, false);
    q->bindAll(pkOf(cur_));
    q->exec();
    if (!q->next()) return false;
    for (int j = 0; j < idx.size(); ++j) cur_[idx[j]] = q->value(j, fieldDef(idx[j]).kind);
    if (!uni_) rows_[pos_] = cur_;
    return true;
}

void Query::doLockCurrent()
{
    if (!udef_) return;
    QStringList parts;
    for (const QVariant& v : pkOf(cur_)) parts << v.toString();
    lockedKey_ = parts.join(QChar(0x1f));
    db_.lockRecord(udef_->name, lockedKey_);
}

void Query::doUnlockCurrent()
{
    if (!udef_ || lockedKey_.isEmpty()) return;
    const QString k = lockedKey_;
    lockedKey_.clear();
    db_.unlockRecord(udef_->name, k);
}

void Query::doInsertRow(Row& r)
{
    if (!udef_) throw DbError(QStringLiteral("O conjunto de dados é somente leitura"));
    QStringList cols, marks;
    QVariantList binds;
    for (int i = 0; i < physicalCount(); ++i) {
        if (!udef_->field(fieldDef(i).name)) continue;
        cols << fieldDef(i).name;
        marks << QStringLiteral("?");
        binds << db_.toStorage(fieldDef(i).kind, r.value(i));
    }
    db_.exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(udef_->name, cols.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))), binds);
}

void Query::doUpdateRow(const Row& before, const Row& after)
{
    if (!udef_) throw DbError(QStringLiteral("O conjunto de dados é somente leitura"));
    QStringList sets;
    QVariantList binds;
    for (int i = 0; i < physicalCount(); ++i) {
        if (!udef_->field(fieldDef(i).name)) continue;
        const QVariant& a = before.value(i);
        const QVariant& b = after.value(i);
        if ((a.isNull() && b.isNull()) || (!a.isNull() && !b.isNull() && compareValues(a, b, fieldDef(i).kind) == 0)) continue;
        sets << fieldDef(i).name + QStringLiteral(" = ?");
        binds << db_.toStorage(fieldDef(i).kind, b);
    }
    if (sets.isEmpty()) return;
    binds << pkOf(before);
    const int n = db_.exec(QStringLiteral("UPDATE %1 SET %2 WHERE %3").arg(udef_->name, sets.join(QStringLiteral(", ")), keyWhere(*udef_)), binds);
    if (n == 0) throw DbError(QStringLiteral("%1: Registro excluído ou com a chave alterada por outro usuário.").arg(udef_->name));
}

void Query::doDeleteRow(const Row& r)
{
    if (!udef_) throw DbError(QStringLiteral("O conjunto de dados é somente leitura"));
    db_.exec(QStringLiteral("DELETE FROM %1 WHERE %2").arg(udef_->name, keyWhere(*udef_)), pkOf(r));
}

void Query::doRepositionAfterPost(const Row& r)
{
    if (uni_) { rows_.resize(1); rows_[0] = r; pos_ = qMax(pos_, 0); return; }
    if (pos_ >= 0 && pos_ < rows_.size() && !postedInsert_) {
        rows_[pos_] = r;
    } else {
        // an inserted row joins the rows already read, after the current one
        const int at = pos_ < 0 ? int(rows_.size()) : pos_ + 1;
        rows_.insert(at, r);
        pos_ = at;
    }
    cur_ = rows_[pos_];
}

void Query::doRepositionAfterDelete(const Row&)
{
    if (!uni_ && pos_ >= 0 && pos_ < rows_.size()) rows_.remove(pos_);
    if (uni_) { rows_.clear(); if (fetchOne()) { cur_ = rows_[0]; return; } }
    else {
        if (pos_ >= rows_.size()) fetchOne();
        if (pos_ >= rows_.size()) pos_ = int(rows_.size()) - 1;
        if (pos_ >= 0) { cur_ = rows_[pos_]; cur_.resize(FieldCount()); return; }
    }
    empty_ = eof_ = bof_ = true;
    cur_ = blankRow();
}

void Query::doMasterChanged(const QVariantList& values)
{
    const QStringList& names = masterFieldNames();
    for (int i = 0; i < names.size(); ++i) SetParam(names[i], values.value(i));
    st_ = runCursor();
    rows_.clear();
    done_ = false;
    pos_ = -1;
}

} // namespace pcp::db
