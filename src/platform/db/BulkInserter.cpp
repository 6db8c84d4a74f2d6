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

// Bytes (or ASCII characters) as COPY's text takes them, gathered in a small buffer. False, with
// `out` as it was, at a character beyond ASCII.
template <typename Ch>
bool appendEscaped(QByteArray& out, const Ch* p, qsizetype n)
{
    const qsizetype start = out.size();
    char b[256];
    int k = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const auto u = p[i];
        if constexpr (sizeof(Ch) > 1) {
            if (u >= 0x80) {
                out.truncate(start);
                return false;
            }
        }
        if (k > int(sizeof b) - 2) {
            out.append(b, k);
            k = 0;
        }
        switch (u) {
        case '\\': b[k++] = '\\'; b[k++] = '\\'; break;
        case '\t': b[k++] = '\\'; b[k++] = 't'; break;
        case '\n': b[k++] = '\\'; b[k++] = 'n'; break;
        case '\r': b[k++] = '\\'; b[k++] = 'r'; break;
        default: b[k++] = char(u);
        }
    }
    out.append(b, k);
    return true;
}

void appendCopyText(QByteArray& out, QByteArrayView utf8) { appendEscaped(out, utf8.data(), utf8.size()); }

// A text as its UTF-8 bytes in COPY's text: plain ASCII straight from the characters, other text
// through its UTF-8 (whose bytes beyond ASCII need no escape).
void appendCopyText(QByteArray& out, const QString& s)
{
    if (!appendEscaped(out, s.utf16(), s.size())) appendCopyText(out, QByteArrayView(s.toUtf8()));
}

// n digits of v, zero-padded.
void appendDigits(QByteArray& out, int v, int n)
{
    char b[4];
    for (int i = n - 1; i >= 0; --i) {
        b[i] = char('0' + v % 10);
        v /= 10;
    }
    out.append(b, n);
}

// ISO date (yyyy-MM-dd), as QDate writes it for the years of four digits.
void appendIsoDate(QByteArray& out, QDate d)
{
    if (d.year() < 1 || d.year() > 9999) {
        out += d.toString(Qt::ISODate).toLatin1();
        return;
    }
    appendDigits(out, d.year(), 4);
    out += '-';
    appendDigits(out, d.month(), 2);
    out += '-';
    appendDigits(out, d.day(), 2);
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
    isKey_.fill(false, cols_.size());
    for (const int at : std::as_const(keyCols_))
        if (at >= 0) isKey_[at] = true;
}

BulkInserter::~BulkInserter()
{
    // rows left without their flush: the batch is not what its caller meant to store
    if (unflushed_ > 0) {
        db_.bulkPending(this, false);
        db_.failTransaction(unsentRows());
    }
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
    onKey_ = OnKey::Upsert;
    row_ = nullptr;
}

void BulkInserter::updateOnly(const QStringList& updateColumns)
{
    updateOnConflict(updateColumns);
    if (!updateColumns.isEmpty()) onKey_ = OnKey::Only;
}

void BulkInserter::updateInPlace(const QStringList& updateColumns)
{
    // SQLite's insert that meets its key costs what its update does: the row statement stays
    updateOnConflict(updateColumns);
    if (!updateColumns.isEmpty()) onKey_ = OnKey::InPlace;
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
        if (d.isValid()) appendIsoDate(out, d);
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
            appendCopyText(out, QByteArrayView(*static_cast<const QByteArray*>(v.constData())));
        }
        return;
    case QMetaType::QString: appendCopyText(out, *static_cast<const QString*>(v.constData())); return;
    default: appendCopyText(out, v.toString());
    }
}

void BulkInserter::add(const QVariantList& values)
{
    if (values.size() != cols_.size()) wrongCount(int(values.size()));
    try {
        for (const QVariant& v : values) value(v);
    } catch (...) {
        // the row is not written: the next starts afresh
        col_ = 0;
        throw;
    }
    endRow();
}

void BulkInserter::wrongCount(int given)
{
    col_ = 0;
    throw DbError(QStringLiteral("%1: %2 values for %3 columns").arg(def_.name).arg(given).arg(cols_.size()));
}

FieldKind BulkInserter::beginValue()
{
    if (col_ >= cols_.size()) wrongCount(col_ + 1);
    if (db_.engine() == Engine::SQLite) {
        if (!row_) {
            row_ = &db_.statement(onKey_ == OnKey::Only ? updateSql({}) : insertSql());
            // an update of some columns has no place for the others' values
            leftOut_.fill(false, cols_.size());
            if (onKey_ == OnKey::Only)
                for (int i = 0; i < cols_.size(); ++i)
                    leftOut_[i] = !isKey_[i] && !update_.contains(cols_[i], Qt::CaseInsensitive);
        }
        return kinds_[col_];
    }
    if (col_ == 0) {
        // emptied, not freed: the next row reuses the room
        line_.resize(0);
        key_.resize(0);
    } else {
        line_ += '\t';
    }
    valueStart_ = line_.size();
    return kinds_[col_];
}

void BulkInserter::endValue()
{
    if (!update_.isEmpty() && isKey_[col_] && db_.engine() == Engine::PostgreSQL) {
        key_ += QByteArrayView(line_).sliced(valueStart_);
        key_ += '\t';
    }
    ++col_;
}

BulkInserter& BulkInserter::value(const QVariant& v)
{
    const FieldKind k = beginValue();
    if (db_.engine() == Engine::SQLite) {
        if (k == FieldKind::Date || k == FieldKind::Time || k == FieldKind::DateTime) {
            if (lastIn_.isEmpty()) lastIn_.resize(cols_.size());
            if (lastStored_.isEmpty()) lastStored_.resize(cols_.size());
            // dates repeat row after row: the stored form of the last one is kept
            if (!sameValue(v, lastIn_[col_])) {
                lastStored_[col_] = db_.toStorage(k, v);
                lastIn_[col_] = v;
            }
            if (!leftOut_[col_]) row_->bind(col_, lastStored_[col_]);
        } else {
            if (!leftOut_[col_]) row_->bind(col_, db_.toStorage(k, v));
        }
    } else if (k == FieldKind::Date || k == FieldKind::Time || k == FieldKind::DateTime) {
        if (lastIn_.isEmpty()) {
            lastIn_.resize(cols_.size());
            lastText_.resize(cols_.size());
        }
        // dates repeat row after row: the text of the last one is kept
        if (!sameValue(v, lastIn_[col_])) {
            lastText_[col_].resize(0);
            appendCopyField(lastText_[col_], k, db_.toStorage(k, v));
            lastIn_[col_] = v;
        }
        line_ += lastText_[col_];
    } else if (v.metaType() == QMetaType::fromType<Currency>() || k == FieldKind::Boolean) {
        appendCopyField(line_, k, db_.toStorage(k, v));
    } else {
        // the other kinds store the value as it is given (Database::toStorage)
        appendCopyField(line_, k, v);
    }
    endValue();
    return *this;
}

BulkInserter& BulkInserter::null()
{
    beginValue();
    if (db_.engine() != Engine::SQLite) line_ += "\\N";
    else if (!leftOut_[col_]) row_->bind(col_, QVariant());
    endValue();
    return *this;
}

BulkInserter& BulkInserter::integer(qint64 v)
{
    const FieldKind k = kinds_.value(col_);
    if (k == FieldKind::Boolean || k == FieldKind::Date || k == FieldKind::Time || k == FieldKind::DateTime)
        return value(QVariant(qlonglong(v)));
    beginValue();
    if (db_.engine() != Engine::SQLite) appendPgInteger(line_, v);
    else if (!leftOut_[col_]) row_->bindInteger(col_, v);
    endValue();
    return *this;
}

BulkInserter& BulkInserter::real(double v)
{
    const FieldKind k = kinds_.value(col_);
    if (k == FieldKind::Boolean || k == FieldKind::Date || k == FieldKind::Time || k == FieldKind::DateTime) return value(QVariant(v));
    beginValue();
    if (db_.engine() != Engine::SQLite) appendPgReal(line_, v, k == FieldKind::Integer || k == FieldKind::LargeInt);
    else if (!leftOut_[col_]) row_->bindReal(col_, v);
    endValue();
    return *this;
}

BulkInserter& BulkInserter::currency(Currency v)
{
    const FieldKind k = kinds_.value(col_);
    // an amount the engine's column keeps as its double (the others as toStorage takes them)
    if (k == FieldKind::Float || (k == FieldKind::Currency && v.exactInDouble())) return real(v.toDouble());
    return value(QVariant::fromValue(v));
}

BulkInserter& BulkInserter::text(const QString& v)
{
    const FieldKind k = kinds_.value(col_);
    if (v.isNull() || k == FieldKind::Boolean || k == FieldKind::Date || k == FieldKind::Time || k == FieldKind::DateTime)
        return value(QVariant(v));
    beginValue();
    if (db_.engine() != Engine::SQLite) appendCopyText(line_, v);
    else if (!leftOut_[col_]) row_->bindText(col_, v);
    endValue();
    return *this;
}

BulkInserter& BulkInserter::boolean(bool v)
{
    const FieldKind k = kinds_.value(col_);
    if (db_.engine() == Engine::SQLite || k != FieldKind::Boolean) return value(QVariant(v));
    beginValue();
    line_ += v ? 't' : 'f';
    endValue();
    return *this;
}

BulkInserter& BulkInserter::date(QDate v)
{
    const FieldKind k = kinds_.value(col_);
    if (k != FieldKind::Date || (db_.engine() == Engine::SQLite && !v.isValid())) return value(v.isValid() ? QVariant(v) : QVariant());
    if (db_.engine() == Engine::SQLite) {
        // the date value() kept last for the column: its stored form goes again, with no boxed value
        const bool kept = col_ < lastIn_.size() && lastIn_[col_].typeId() == QMetaType::QDate
                          && *static_cast<const QDate*>(lastIn_[col_].constData()) == v;
        if (!kept) return value(QVariant(v));
        beginValue();
        if (!leftOut_[col_]) row_->bindText(col_, lastStored_[col_].toString());
        endValue();
        return *this;
    }
    beginValue();
    if (v.isValid()) appendIsoDate(line_, v);
    else line_ += "\\N";
    endValue();
    return *this;
}

void BulkInserter::endRow()
{
    if (col_ != cols_.size()) wrongCount(col_);
    col_ = 0;
    if (db_.engine() == Engine::SQLite) {
        row_->exec();
        row_->finish();
        ++written_;
        rowEnded();
        return;
    }
    rowEnded();
    line_ += '\n';
    const bool upsert = !update_.isEmpty();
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

void BulkInserter::rowEnded()
{
    if (unflushed_++ == 0) db_.bulkPending(this, true);
}

QString BulkInserter::unsentRows() const
{
    return QStringLiteral("%1: %2 linha(s) incluída(s) e não enviada(s) ao banco").arg(def_.name).arg(unflushed_);
}

void BulkInserter::flush()
{
    if (std::exchange(unflushed_, 0) > 0) db_.bulkPending(this, false);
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
    const QString upsertSql = QStringLiteral("INSERT INTO %1 (%2) SELECT %2 FROM %3").arg(def_.name, colList, stageName()) + conflictSql();
    if (onKey_ == OnKey::Only) {
        db_.exec(updateSql(stageName() + QStringLiteral(" s")));
    } else if (onKey_ == OnKey::InPlace) {
        // a key deleted since it was read is written all the same
        if (db_.exec(updateSql(stageName() + QStringLiteral(" s"))) < rows) db_.exec(upsertSql);
    } else if (upsert) {
        db_.exec(upsertSql);
    }
    // emptied whole: deleted rows would stay in the stage's pages for the session's life (no
    // vacuum reaches a temporary table), and every later batch would read them again
    if (upsert) db_.exec(QStringLiteral("TRUNCATE ") + stageName());
    if (own) own->commit();
    written_ += rows;
}

} // namespace pcp::db
