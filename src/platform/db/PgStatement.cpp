#include "platform/db/PgStatement.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/db/LeituraNoLugar.h"
#include "platform/text/Dates.h"
#include <QLocale>
#include <QVarLengthArray>
#include <charconv>
#include <cstring>
#include <cmath>
#include <libpq-fe.h>

namespace pcp::db {

namespace {

// Type oids of the engine's catalog.
enum : Oid {
    kBool = 16, kBytea = 17, kChar = 18, kName = 19, kInt8 = 20, kInt2 = 21, kInt4 = 23, kText = 25, kOid = 26,
    kFloat4 = 700, kFloat8 = 701, kBpchar = 1042, kVarchar = 1043, kDate = 1082, kTime = 1083, kTimestamp = 1114,
    kTimestampTz = 1184, kTimeTz = 1266, kNumeric = 1700
};

bool isWhole(Oid t) { return t == kInt2 || t == kInt4 || t == kInt8; }

int nextName()
{
    static int n = 0;
    return ++n;
}

[[noreturn]] void raiseResult(const Database& db, const PGresult* r, PGconn* c)
{
    const char* code = r ? PQresultErrorField(r, PG_DIAG_SQLSTATE) : nullptr;
    QString text = QString::fromUtf8(r ? PQresultErrorMessage(r) : PQerrorMessage(c));
    if (text.trimmed().isEmpty()) text = QString::fromUtf8(PQerrorMessage(c));
    if (code) text += QStringLiteral("(%1)").arg(QString::fromLatin1(code));
    db.raise(QString::fromLatin1(code ? code : ""), text);
}

// Two or four digits at p as a number; -1 when they are not digits.
int digits(const char* p, int n)
{
    int v = 0;
    for (int i = 0; i < n; ++i) {
        if (p[i] < '0' || p[i] > '9') return -1;
        v = v * 10 + (p[i] - '0');
    }
    return v;
}

QDate isoDate(const char* p, int len)
{
    if (len != 10 || p[4] != '-' || p[7] != '-') return QDate::fromString(QString::fromLatin1(p, len), Qt::ISODate);
    return QDate(digits(p, 4), digits(p + 5, 2), digits(p + 8, 2));
}

template <typename T>
T number(const char* p, int len)
{
    T v = 0;
    std::from_chars(p, p + len, v);
    return v;
}

// The value as Qt's own driver gives it for a column of this type.
QVariant qtValue(Oid type, const char* p, int len)
{
    switch (type) {
    case kBool: return QVariant(p[0] == 't');
    case kInt8: return number<qlonglong>(p, len);
    case kInt2:
    case kInt4:
    case kOid: return number<int>(p, len);
    case kNumeric:
    case kFloat4:
    case kFloat8: return number<double>(p, len);
    case kDate: return isoDate(p, len);
    case kTime:
    case kTimeTz: return QTime::fromString(QString::fromLatin1(p, len), Qt::ISODateWithMs);
    case kTimestamp:
    case kTimestampTz: return parseDateTime(QString::fromLatin1(p, len));
    case kBytea: {
        size_t n = 0;
        unsigned char* raw = PQunescapeBytea(reinterpret_cast<const unsigned char*>(p), &n);
        QByteArray b(reinterpret_cast<const char*>(raw), qsizetype(n));
        PQfreemem(raw);
        return b;
    }
    default: return QString::fromUtf8(p, len);
    }
}

} // namespace

void appendPgInteger(QByteArray& out, qint64 v)
{
    char b[24];
    const auto r = std::to_chars(b, b + sizeof b, v);
    out.append(b, r.ptr - b);
}

void appendPgReal(QByteArray& out, double d, bool whole)
{
    if (std::isnan(d)) out += "NaN";
    else if (std::isinf(d)) out += d < 0 ? "-Infinity" : "Infinity";
    else if (whole && std::fabs(d) < 9.2e18) appendPgInteger(out, qint64(std::llround(d)));
    else if (d == std::trunc(d) && std::fabs(d) < 1e15) appendPgInteger(out, qint64(d));
    else {
        // the shortest text that reads back as the same double
        char b[32];
        const auto r = std::to_chars(b, b + sizeof b, d);
        out.append(b, r.ptr - b);
    }
}

bool appendPgNumber(QByteArray& out, const QVariant& v, bool whole)
{
    switch (v.typeId()) {
    case QMetaType::Bool: out += v.toBool() ? 't' : 'f'; return true;
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::UShort:
    case QMetaType::ULong: appendPgInteger(out, v.toLongLong()); return true;
    case QMetaType::ULongLong: out += QByteArray::number(v.toULongLong()); return true;
    case QMetaType::Double:
    case QMetaType::Float: appendPgReal(out, v.toDouble(), whole); return true;
    default: return false;
    }
}

PgStatement::PgStatement(Database& db, const QString& sql, bool keep, bool stream)
    : db_(db), c_(static_cast<PGconn*>(db.pgConnection())), sql_(sql), stream_(stream),
      reads_(QStringView(sql).trimmed().startsWith(u"SELECT", Qt::CaseInsensitive))
{
    text_ = numbered(sql, &params_);
    if (keep) {
        db_.pgReady(this);
        prepareKept();
    }
}

void PgStatement::prepareKept()
{
    name_ = "pcp_st" + QByteArray::number(nextName());
    session_ = db_.pgSession();
    PGresult* r = PQprepare(c_, name_.constData(), text_.constData(), 0, nullptr);
    const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK;
    if (!ok) {
        name_.clear();
        struct Clear { PGresult* r; ~Clear() { PQclear(r); } } clear{r};
        raiseResult(db_, r, c_);
    }
    PQclear(r);
    describe();
}

PgStatement::~PgStatement()
{
    try {
        finish();
        // a statement of an earlier session went with it
        if (!name_.isEmpty() && session_ == db_.pgSession()) db_.pgForget(name_);
    } catch (...) {}
}

QByteArray PgStatement::numbered(const QString& sql, int* count)
{
    const QByteArray in = sql.toUtf8();
    QByteArray out;
    out.reserve(in.size() + 16);
    int n = 0;
    char quote = 0;
    for (const char ch : in) {
        if (quote) {
            out += ch;
            if (ch == quote) quote = 0;
        } else if (ch == '\'' || ch == '"') {
            quote = ch;
            out += ch;
        } else if (ch == '?') {
            out += '$';
            out += QByteArray::number(++n);
        } else {
            out += ch;
        }
    }
    *count = n;
    return out;
}

void PgStatement::describe()
{
    PGresult* r = PQdescribePrepared(c_, name_.constData());
    if (PQresultStatus(r) == PGRES_COMMAND_OK) {
        types_.resize(PQnparams(r));
        for (int i = 0; i < types_.size(); ++i) types_[i] = PQparamtype(r, i);
        described_ = true;
    }
    PQclear(r);
}

void PgStatement::bind(int i, const QVariant& v)
{
    if (binds_.size() <= i) binds_.resize(i + 1);
    binds_[i] = Database::bindable(v);
}

void PgStatement::exec()
{
    run(false);
}

void PgStatement::sendAhead()
{
    // a kept statement's whole result: its parameters' types are known and nothing streams
    if (name_.isEmpty() || stream_) return;
    run(true);
}

void PgStatement::readAhead()
{
    // what has arrived is read into the result being built, without waiting for the rest
    if (ahead_ && streaming_ && PQconsumeInput(c_)) PQisBusy(c_);
}

// The result of the run sent ahead, as exec would have read it.
void PgStatement::takeAhead()
{
    ahead_ = false;
    // the rows in hand while it came go now
    clearResult();
    PGresult* r = PQgetResult(c_);
    // the end of the run
    while (PGresult* more = PQgetResult(c_)) PQclear(more);
    streaming_ = false;
    db_.pgStreaming(nullptr, this);
    plan_.clear();
    takeResult(r);
}

// A whole result as the statement's rows, or its error raised.
void PgStatement::takeResult(PGresult* r)
{
    const ExecStatusType st = r ? PQresultStatus(r) : PGRES_FATAL_ERROR;
    if (st != PGRES_TUPLES_OK && st != PGRES_COMMAND_OK) {
        struct Clear { PGresult* r; ~Clear() { PQclear(r); } } clear{r};
        raiseResult(db_, r, c_);
    }
    res_ = r;
    rows_ = PQntuples(r);
    row_ = -1;
    changes_ = QByteArray(PQcmdTuples(r)).toInt();
    oid_ = qint64(PQoidValue(r));
}

void PgStatement::run(bool ahead)
{
    const Database::Reading reading(db_, reads_);
    // the same values as the run sent ahead: its rows are already on their way
    if (!ahead && ahead_ && streaming_ && aheadSession_ == db_.pgSession() && binds_ == aheadBinds_) {
        takeAhead();
        return;
    }
    if (ahead) dropPending();
    else finish();
    plan_.clear();
    db_.pgReady(this);
    // kept from a session that has ended (the connection was made again)
    if (!name_.isEmpty() && session_ != db_.pgSession()) prepareKept();
    // a fraction bound to a whole-number parameter is rounded, as the engine's cast of a typed
    // value would: the parameters' types are asked for once
    bool unnamedPrepared = false;
    if (name_.isEmpty() && !described_) {
        bool fraction = false;
        for (const QVariant& v : std::as_const(binds_))
            if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float) {
                const double d = v.toDouble();
                fraction = fraction || !std::isfinite(d) || d != std::trunc(d);
            }
        if (fraction) {
            PGresult* r = PQprepare(c_, "", text_.constData(), 0, nullptr);
            if (PQresultStatus(r) != PGRES_COMMAND_OK) {
                struct Clear { PGresult* r; ~Clear() { PQclear(r); } } clear{r};
                raiseResult(db_, r, c_);
            }
            PQclear(r);
            describe();
            unnamedPrepared = true;
        }
    }
    const int n = params_;
    QVarLengthArray<QByteArray, 16> held(n);
    QVarLengthArray<const char*, 16> values(n);
    QVarLengthArray<int, 16> lengths(n), formats(n);
    for (int i = 0; i < n; ++i) {
        const QVariant v = binds_.value(i);
        const Oid type = described_ && i < types_.size() ? types_[i] : 0;
        formats[i] = 0;
        QByteArray& b = held[i];
        if (!v.isValid() || v.isNull()) {
            values[i] = nullptr;
            lengths[i] = 0;
            continue;
        }
        const int id = v.typeId();
        if (id == QMetaType::Bool && isWhole(type)) b = v.toBool() ? "1" : "0";
        else if (type == kBool && id != QMetaType::Bool && id != QMetaType::QString && appendPgNumber(b, v, false))
            b = v.toDouble() != 0 ? "t" : "f";
        else if (appendPgNumber(b, v, isWhole(type))) {}
        else switch (id) {
        case QMetaType::QDate: {
            const QDate d = v.toDate();
            if (!d.isValid()) { values[i] = nullptr; lengths[i] = 0; continue; }
            b = d.toString(Qt::ISODate).toLatin1();
            break;
        }
        case QMetaType::QTime: {
            const QTime t = v.toTime();
            if (!t.isValid()) { values[i] = nullptr; lengths[i] = 0; continue; }
            b = t.toString(Qt::ISODateWithMs).toLatin1();
            break;
        }
        case QMetaType::QDateTime: {
            const QDateTime dt = v.toDateTime();
            if (!dt.isValid()) { values[i] = nullptr; lengths[i] = 0; continue; }
            b = dt.toUTC().toString(Qt::ISODateWithMs).toLatin1();
            break;
        }
        case QMetaType::QByteArray:
            b = v.toByteArray();
            formats[i] = 1;
            break;
        default: b = v.toString().toUtf8();
        }
        values[i] = b.constData();
        lengths[i] = int(b.size());
    }
    const char* name = name_.constData();
    const bool named = !name_.isEmpty() || unnamedPrepared;
    if (ahead) {
        // sent now, read by the exec with the same values unless another statement comes first
        if (PQtransactionStatus(c_) == PQTRANS_ACTIVE)
            while (PGresult* r = PQgetResult(c_)) {
                const ExecStatusType st = PQresultStatus(r);
                PQclear(r);
                if (st == PGRES_COPY_IN || st == PGRES_COPY_OUT) break;
            }
        if (!PQsendQueryPrepared(c_, name, n, values.data(), lengths.data(), formats.data(), 0)) raiseResult(db_, nullptr, c_);
        ahead_ = true;
        aheadBinds_ = binds_;
        aheadSession_ = db_.pgSession();
        streaming_ = true;
        db_.pgStreaming(this);
        return;
    }
    if (stream_) {
        // what a finished Qt statement left unread goes, as PQexec would discard it
        if (PQtransactionStatus(c_) == PQTRANS_ACTIVE)
            while (PGresult* r = PQgetResult(c_)) {
                const ExecStatusType st = PQresultStatus(r);
                PQclear(r);
                if (st == PGRES_COPY_IN || st == PGRES_COPY_OUT) break;
            }
        const int sent = named ? PQsendQueryPrepared(c_, name, n, values.data(), lengths.data(), formats.data(), 0)
                               : PQsendQueryParams(c_, text_.constData(), n, nullptr, values.data(), lengths.data(), formats.data(), 0);
        if (!sent) raiseResult(db_, nullptr, c_);
        PQsetSingleRowMode(c_);
        streaming_ = true;
        db_.pgStreaming(this);
        // the first row now, so the result's columns are known before it is read
        if (fetchStreamed()) {
            shape_ = res_;
            row_ = -1;
            firstPending_ = true;
        }
        return;
    }
    PGresult* r = named ? PQexecPrepared(c_, name, n, values.data(), lengths.data(), formats.data(), 0)
                        : PQexecParams(c_, text_.constData(), n, nullptr, values.data(), lengths.data(), formats.data(), 0);
    takeResult(r);
}

// The next row of a streamed result into res_; false at its end.
bool PgStatement::fetchStreamed()
{
    // the row before goes first: the next one is then made in the memory it leaves, still cached
    if (res_ && res_ != shape_) PQclear(res_);
    res_ = nullptr;
    row_ = -1;
    PGresult* r = nullptr;
    if (restAt_ < rest_.size()) {
        r = std::exchange(rest_[restAt_++], nullptr);
    } else if (streaming_) {
        r = PQgetResult(c_);
    }
    if (!r) {
        streaming_ = false;
        db_.pgStreaming(nullptr, this);
        return false;
    }
    const ExecStatusType st = PQresultStatus(r);
    if (st == PGRES_SINGLE_TUPLE) {
        res_ = r;
        row_ = 0;
        return true;
    }
    if (st == PGRES_TUPLES_OK || st == PGRES_COMMAND_OK) {
        // the end of the rows: their columns stay known
        if (st == PGRES_COMMAND_OK) changes_ = QByteArray(PQcmdTuples(r)).toInt();
        if (!shape_) shape_ = r;
        else PQclear(r);
        while (streaming_ && (r = PQgetResult(c_))) PQclear(r);
        streaming_ = false;
        db_.pgStreaming(nullptr, this);
        return false;
    }
    // an error: what else came with it is read, then it is raised
    struct Clear { PGresult* r; ~Clear() { PQclear(r); } } clear{r};
    PGresult* more;
    while (streaming_ && (more = PQgetResult(c_))) PQclear(more);
    streaming_ = false;
    db_.pgStreaming(nullptr, this);
    raiseResult(db_, r, c_);
}

bool PgStatement::next()
{
    const Database::Reading reading(db_, reads_);
    if (stream_) {
        if (firstPending_) {   // the first row, read by exec
            firstPending_ = false;
            res_ = shape_;
            row_ = 0;
            return true;
        }
        return fetchStreamed();
    }
    if (!res_ || row_ + 1 >= rows_) return false;
    ++row_;
    return true;
}

void PgStatement::takeRest()
{
    if (!streaming_) return;
    if (ahead_) {
        // a run sent ahead goes when another statement comes first: its exec runs it again then,
        // and sees what that one wrote
        while (PGresult* r = PQgetResult(c_)) PQclear(r);
        streaming_ = false;
        ahead_ = false;
        return;
    }
    if (restAt_ > 0) {
        rest_.remove(0, restAt_);
        restAt_ = 0;
    }
    while (PGresult* r = PQgetResult(c_)) rest_.append(r);
    streaming_ = false;
}

int PgStatement::rowsInHand()
{
    return !stream_ && res_ ? rows_ : -1;
}

QVariant PgStatement::valueAt(int row, int i, FieldKind k)
{
    if (!res_ || row < 0 || row >= PQntuples(res_) || PQgetisnull(res_, row, i)) return QVariant();
    const char* p = PQgetvalue(res_, row, i);
    const int len = PQgetlength(res_, row, i);
    const Oid type = PQftype(res_, i);
    // the usual pairs straight from the text; the rest as Qt's driver would give it, converted
    switch (k) {
    case FieldKind::Integer:
        if (type == kInt4 || type == kInt2) return number<int>(p, len);
        break;
    case FieldKind::LargeInt:
        if (isWhole(type)) return number<qlonglong>(p, len);
        break;
    case FieldKind::Float:
    case FieldKind::Currency:
        if (type == kFloat8 || type == kNumeric || type == kFloat4) return number<double>(p, len);
        // a whole-number column read as a number that may hold a fraction (a compare of stored rows)
        if (isWhole(type)) return double(number<qlonglong>(p, len));
        break;
    case FieldKind::String:
    case FieldKind::Memo:
        if (type == kVarchar || type == kText || type == kBpchar || type == kName) return QString::fromUtf8(p, len);
        break;
    case FieldKind::Boolean:
        if (type == kBool) return QVariant(p[0] == 't');
        break;
    case FieldKind::Date:
        if (type == kDate) {
            const QDate d = isoDate(p, len);
            return d.isValid() ? QVariant(d) : QVariant();
        }
        break;
    default: break;
    }
    return db_.fromStorage(k, qtValue(type, p, len));
}

namespace {

// How a column of a kind is read from the engine's text.
enum Reader : unsigned char { kReadInt, kReadLargeInt, kReadReal, kReadText, kReadOther };

Reader readerOf(FieldKind k, Oid type)
{
    switch (k) {
    case FieldKind::Integer: return type == kInt4 || type == kInt2 ? kReadInt : kReadOther;
    case FieldKind::LargeInt: return isWhole(type) ? kReadLargeInt : kReadOther;
    case FieldKind::Float:
    case FieldKind::Currency: return type == kFloat8 || type == kNumeric || type == kFloat4 ? kReadReal : kReadOther;
    case FieldKind::String:
    case FieldKind::Memo: return type == kVarchar || type == kText || type == kBpchar || type == kName ? kReadText : kReadOther;
    default: return kReadOther;
    }
}

// A number in the room of the number before it.
template <typename T>
void assignNumber(QVariant& v, T x)
{
    if (v.metaType() == QMetaType::fromType<T>() && v.isDetached()) *static_cast<T*>(const_cast<void*>(v.constData())) = x;
    else v = QVariant::fromValue(x);
}

} // namespace

void PgStatement::rowInto(const FieldKind* kinds, int n, QVariant* into)
{
    if (!res_ || row_ < 0) {
        for (int i = 0; i < n; ++i) assignNull(into[i]);
        return;
    }
    // each column's reader is decided once a run (a streamed run's rows share their columns)
    if (plan_.size() != n || std::memcmp(planKinds_.constData(), kinds, sizeof(FieldKind) * size_t(n)) != 0) {
        planKinds_ = QVector<FieldKind>(kinds, kinds + n);
        plan_.resize(n);
        for (int i = 0; i < n; ++i) plan_[i] = readerOf(kinds[i], PQftype(res_, i));
    }
    // the usual pairs straight from the text, in the room of the value before; the rest as value()
    const unsigned char* plan = plan_.constData();
    for (int i = 0; i < n; ++i) {
        QVariant& v = into[i];
        const int len = PQgetlength(res_, row_, i);
        // NULL and empty text alike have no length
        if (len == 0 && PQgetisnull(res_, row_, i)) { assignNull(v); continue; }
        const char* p = PQgetvalue(res_, row_, i);
        switch (plan[i]) {
        case kReadInt: assignNumber(v, number<int>(p, len)); break;
        case kReadLargeInt: assignNumber(v, number<qlonglong>(p, len)); break;
        case kReadReal: assignNumber(v, number<double>(p, len)); break;
        case kReadText: assignUtf8(v, p, len); break;
        default: v = value(i, kinds[i]);
        }
    }
}

QVariant PgStatement::driverValue(int i)
{
    if (!res_ || row_ < 0 || PQgetisnull(res_, row_, i)) return QVariant();
    return qtValue(PQftype(res_, i), PQgetvalue(res_, row_, i), PQgetlength(res_, row_, i));
}

const PGresult* PgStatement::header() const { return shape_ ? shape_ : res_; }

int PgStatement::columnCount()
{
    const PGresult* r = header();
    return r ? PQnfields(r) : 0;
}

QString PgStatement::columnName(int i)
{
    const PGresult* r = header();
    return r ? QString::fromUtf8(PQfname(r, i)) : QString();
}

FieldKind PgStatement::columnKind(int i)
{
    const PGresult* r = header();
    switch (r ? PQftype(r, i) : 0) {
    case kInt2:
    case kInt4:
    case kOid: return FieldKind::Integer;
    case kInt8: return FieldKind::LargeInt;
    case kFloat4:
    case kFloat8:
    case kNumeric: return FieldKind::Float;
    case kBool: return FieldKind::Boolean;
    case kDate: return FieldKind::Date;
    case kTime:
    case kTimeTz: return FieldKind::Time;
    case kTimestamp:
    case kTimestampTz: return FieldKind::DateTime;
    case kBytea: return FieldKind::Blob;
    default: return FieldKind::String;
    }
}

void PgStatement::clearResult()
{
    if (res_ && res_ != shape_) PQclear(res_);
    if (shape_) PQclear(shape_);
    res_ = shape_ = nullptr;
    for (PGresult* r : std::as_const(rest_))
        if (r) PQclear(r);
    rest_.clear();
    restAt_ = 0;
    row_ = -1;
    rows_ = 0;
    firstPending_ = false;
}

void PgStatement::dropPending()
{
    ahead_ = false;
    if (streaming_) {
        // what is left of the rows is read and dropped: the connection is free again
        while (PGresult* r = PQgetResult(c_)) PQclear(r);
        streaming_ = false;
        db_.pgStreaming(nullptr, this);
    }
}

void PgStatement::finish()
{
    dropPending();
    clearResult();
}

void PgStatement::releaseRows()
{
    if (ahead_) clearResult();
    else finish();
}

} // namespace pcp::db
