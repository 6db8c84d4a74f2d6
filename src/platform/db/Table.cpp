/*
 * Walks one table as a cursor over pages of rows. Moves and searches turn the current row's order
 * key into SQL conditions (keyTerms), join them with the master, range and filter conditions
 * (baseWhere) and read a page into buf_, where pos_ marks the row that loadCurrent puts in cur_.
 * bufAtStart_ and bufAtEnd_ tell whether a move past the page needs a query at all. Reading on
 * from a row works because orderCols_ ends in the primary key or row id, which sets rows with
 * equal index fields apart. Long forward walks on PostgreSQL also ask for the next page early,
 * under the text kept in aheadSql_, which has to be dropped when the cursor goes elsewhere.
 */
#include "platform/db/Table.h"
#include "platform/db/TextSearch.h"
#include <QSqlRecord>
#include <algorithm>

namespace pcp::db {

namespace {

// The rows of the page a walk went past (of any table: one thread reads), whose room the next
// page read fills; at most one long page of them.
QVector<Row>& spareRows()
{
    static QVector<Row> rows;
    return rows;
}

void keepSpare(QVector<Row>&& rows)
{
    QVector<Row>& spare = spareRows();
    // A page that would pass the limit is refused whole, not in part: with 3000 rows spare, a page
    // of 2000 stays with the caller and the 3000 remain.
    if (spare.size() + rows.size() > 4096) return;
    for (Row& r : rows) spare.append(std::move(r));
    rows.clear();
}

} // namespace

Table::Table(Database& db, const QString& tableName, QObject* parent) : Table(db, tableName, QStringList(), parent) {}

// `only` narrows the fields read; an empty list means every declared field. An unknown table
// throws before anything else is set up.
Table::Table(Database& db, const QString& tableName, const QStringList& only, QObject* parent) : Dataset(parent), db_(db)
{
    const TableDef* d = db.tableDef(tableName);
    if (!d) throw DbError(QStringLiteral("Table does not exist: %1").arg(tableName));
    def_ = *d;
    setObjectName(def_.name);
    rowId_ = def_.hasRowId();
    QList<FieldDef> fields;
    QStringList keep = only;
    if (!only.isEmpty()) {
        // the key and every index's fields stay, so each order and bookmark still works
        keep << def_.primaryKey;
        for (const IndexDef& ix : def_.indexes) keep << ix.fields;
    }
    for (const FieldDef& f : def_.fields)
        if (only.isEmpty() || keep.contains(f.name, Qt::CaseInsensitive)) fields << f;
    // The row id goes last among the fields, and the rest of the class counts on that: it finds it
    // at physicalCount() - 1.
    if (rowId_) fields.append(FieldDef{rowIdColumn(db.engine()), FieldKind::LargeInt, 0, true});
    setFieldDefs(fields);
    for (const auto& f : fields) kinds_ << f.kind;
    for (const QString& k : def_.primaryKey) pkCols_ << fieldIndex(k);
    setupOrder();
}

// Builds the full sort order: the index's fields, then the primary key fields not yet among them,
// then the row id. With an index on B and a primary key (A, B) the order is B, A. Without that
// tail, reading on after a row's key would skip the other rows with equal index fields.
void Table::setupOrder()
{
    indexFields_ = def_.indexFields(index_);
    QStringList order = indexFields_;
    for (const QString& k : def_.primaryKey)
        if (!order.contains(k, Qt::CaseInsensitive)) order << k;
    orderCols_.clear();
    for (const QString& f : order) {
        const int i = fieldIndex(f);
        if (i < 0) throw DbError(QStringLiteral("%1: Field '%2' not found").arg(def_.name, f));
        orderCols_ << i;
    }
    if (rowId_) orderCols_ << physicalCount() - 1;
}

// The name is checked before anything changes, so an unknown index leaves the cursor as it was. A
// pending edit or insert is cancelled, not posted. The range goes because its values belong to the
// fields of the former index.
void Table::SetIndexName(const QString& name)
{
    if (!name.isEmpty() && !def_.findIndex(name))
        throw DbError(QStringLiteral("%1: Index not found: %2").arg(def_.name, name));
    const bool wasActive = Active();
    if (wasActive && (State() == DsState::Edit || State() == DsState::Insert)) Cancel();
    index_ = name.isEmpty() ? QString() : def_.findIndex(name)->name;
    setupOrder();
    rangeStart_.clear();
    rangeEnd_.clear();
    if (wasActive) Restart();
}

// The columns come in field order, which lets fetchTerm and doReread fill a row by position.
QString Table::selectList() const
{
    QStringList cols;
    for (int i = 0; i < physicalCount(); ++i) cols << fieldDef(i).name;
    return cols.join(QStringLiteral(", "));
}

// Decides which comparisons keyTerms may use and whether pageSql has to say where NULL sorts. Key
// fields and the row id count as never NULL.
static bool nullableField(const TableDef& t, const FieldDef& f, bool rowIdCol)
{
    if (rowIdCol) return false;
    return !(f.required || t.primaryKey.contains(f.name, Qt::CaseInsensitive));
}

// Counts the leading order columns that hold one value in every row the cursor can see, and gives
// those values when asked. With the order A, B, C, a master value for A and a field filter on B,
// the result is 2; a filter on B alone gives 0, since A is free.
int Table::fixedLead(QVariantList* values) const
{
    int n = 0;
    for (; n < orderCols_.size(); ++n) {
        const int col = orderCols_[n];
        QVariant v;
        if (masterActive_ && n < masterValues_.size() && n < indexFields_.size()) {
            v = masterValues_[n].isNull() ? QVariant() : convertToKind(fieldDef(col).kind, fieldDef(col).size, masterValues_[n]);
        } else {
            // The first column that neither the master nor the field filter pins ends the lead,
            // even if a later one is pinned.
            const int f = fixedCols_.indexOf(col);
            if (f < 0) break;
            v = fixedValues_[f];
        }
        if (values) *values << v;
    }
    return n;
}

// Gives the rows before or after a key as a list of conditions that do not overlap, to be read one
// after the other. An empty list means no row can match; a single condition with empty SQL means
// every row does.
QList<Table::Cond> Table::keyTerms(const QVariantList& key, int n, const char* opc) const
{
    const QString op = QString::fromLatin1(opc);
    n = std::min<int>(n, std::min<int>(key.size(), orderCols_.size()));
    const bool greater = op.startsWith(QLatin1Char('>'));
    const bool inclusive = op.endsWith(QLatin1Char('='));
    const QList<Cond> always{Cond{}}, never;
    if (n <= 0) return always;
    // the fields every row holds alike (master, field filter) decide alone, or leave the rest
    QVariantList fixed;
    const int lead = std::min(n, fixedLead(&fixed));
    for (int i = 0; i < lead; ++i) {
        // A pinned field that differs from the key settles the matter for all rows. If every row
        // has A = 5 and the key has A = 3, ">" holds for all of them and "<" for none.
        const int c = compareValues(fixed[i], key[i], fieldDef(orderCols_[i]).kind);
        if (c != 0) return (c > 0) == greater ? always : never;
    }
    // All compared fields are pinned and equal to the key, so the rows tie with it and only ">="
    // or "<=" lets them in.
    if (lead == n) return inclusive ? always : never;
    auto nullable = [&](int i) { return nullableField(def_, fieldDef(orderCols_[i]), rowId_ && orderCols_[i] == physicalCount() - 1); };
    bool anyNullable = false, anyNullValue = false;
    for (int i = lead; i < n; ++i) {
        anyNullable = anyNullable || nullable(i);
        anyNullValue = anyNullValue || key[i].isNull();
    }
    // One row comparison is enough when no NULL can upset it. For ">" nullable columns do no harm:
    // a row that ties with the key up to a NULL compares as unknown and is left out, which is
    // right because NULL sorts before the key's value. For "<" the same row would be lost though
    // it belongs in the result.
    if (!anyNullValue && (!anyNullable || greater)) {
        Cond c;
        QStringList f, q;
        for (int i = lead; i < n; ++i) {
            f << fieldDef(orderCols_[i]).name;
            q << QStringLiteral("?");
            c.binds << db_.toStorage(fieldDef(orderCols_[i]).kind, key[i]);
        }
        c.sql = f.size() == 1 ? QStringLiteral("%1 %2 ?").arg(f[0], op)
                              : QStringLiteral("(%1) %2 (%3)").arg(f.join(QStringLiteral(", ")), op, q.join(QStringLiteral(", ")));
        return {c};
    }
    // NULL sorts first: field by field, each term the rows that share the key's first fields and
    // pass it at the next, nearest first; each term on its own seeks the index
    QList<Cond> terms;
    // Going back from (A, B) = (5, 7) with "<" and only B nullable, this yields A = 5 AND B < 7,
    // then A = 5 AND B IS NULL, then A < 5. With "<=" the tie A = 5 AND B = 7 comes first.
    for (int i = n; i >= lead; --i) {
        if (i == n && !inclusive) continue;
        Cond eq;
        QStringList parts;
        for (int j = lead; j < i; ++j) {
            const FieldDef& fd = fieldDef(orderCols_[j]);
            if (key[j].isNull()) parts << fd.name + QStringLiteral(" IS NULL");
            else { parts << fd.name + QStringLiteral(" = ?"); eq.binds << db_.toStorage(fd.kind, key[j]); }
        }
        auto term = [&](const QString& last, const QVariantList& binds) {
            Cond c = eq;
            QStringList all = parts;
            if (!last.isEmpty()) all << last;
            c.sql = all.isEmpty() ? QStringLiteral("1=1") : all.join(QStringLiteral(" AND "));
            c.binds << binds;
            terms << c;
        };
        if (i == n) { term({}, {}); continue; }
        const FieldDef& fd = fieldDef(orderCols_[i]);
        if (greater) {
            // The key holds NULL here and NULL sorts first, so whatever is not NULL lies after it.
            if (key[i].isNull()) term(fd.name + QStringLiteral(" IS NOT NULL"), {});
            else term(fd.name + QStringLiteral(" > ?"), {db_.toStorage(fd.kind, key[i])});
        } else if (!key[i].isNull()) {  // nothing sorts before NULL
            term(fd.name + QStringLiteral(" < ?"), {db_.toStorage(fd.kind, key[i])});
            // NULL sorts below every value but fails "<", so those rows need a term of their own,
            // placed after the nearer ones.
            if (nullable(i)) term(fd.name + QStringLiteral(" IS NULL"), {});
        }
    }
    return terms;
}

// Folds the terms of keyTerms into one condition, for range bounds, which have to stand beside
// other conditions in a single WHERE. No terms becomes 1=0, so an impossible bound yields no rows
// instead of being ignored.
Table::Cond Table::keyCompare(const QVariantList& key, int n, const char* op) const
{
    const QList<Cond> terms = keyTerms(key, n, op);
    Cond c;
    if (terms.isEmpty()) { c.sql = QStringLiteral("1=0"); return c; }
    if (terms.size() == 1) return terms.first();
    QStringList sql;
    for (const Cond& t : terms) {
        if (t.sql.isEmpty()) return Cond{};
        sql << t.sql;
        c.binds << t.binds;
    }
    c.sql = QStringLiteral("((") + sql.join(QStringLiteral(") OR (")) + QStringLiteral("))");
    return c;
}

// Whether the first fields of `key` (a row of the order) come at or after `bound` (after: at or
// before), field by field as the order compares them.
bool Table::keyWithin(const QVariantList& key, const QVariantList& bound, bool after) const
{
    for (int i = 0; i < bound.size(); ++i) {
        // A partial key cannot show that it lies inside a longer bound, so the bound stays in the
        // SQL.
        if (i >= key.size()) return false;
        const int c = compareValues(key[i], bound[i], fieldDef(orderCols_[i]).kind);
        if (c != 0) return after ? c > 0 : c < 0;
    }
    // Equal in all the bound's fields counts as inside, since both ends of a range are inclusive.
    return true;
}

// Collects the conditions that limit the cursor whatever its position. Values are added to binds
// in the same order as their marks enter the text; a new condition has to keep the two in step.
Table::Cond Table::baseWhere(const QVariantList& from, Dir dir) const
{
    QStringList parts;
    Cond c;
    auto addCond = [&](const Cond& x) {
        if (x.sql.isEmpty()) return;
        parts << x.sql;
        c.binds << x.binds;
    };
    if (masterActive_) {
        // An active master without values shows no detail rows, rather than all of them.
        if (masterValues_.isEmpty()) parts << QStringLiteral("1=0");
        for (int i = 0; i < masterValues_.size() && i < indexFields_.size(); ++i) {
            // orderCols_ begins with the index's fields, so master value i belongs to order column
            // i.
            const FieldDef& fd = fieldDef(orderCols_[i]);
            if (masterValues_[i].isNull()) parts << fd.name + QStringLiteral(" IS NULL");
            else {
                parts << fd.name + QStringLiteral(" = ?");
                c.binds << db_.toStorage(fd.kind, convertToKind(fd.kind, fd.size, masterValues_[i]));
            }
        }
    }
    // a read on from a row inside the range needs no bound on its own side: the row's key is
    // the bound then, and SQLite's planner seeks the index by it instead of walking from the
    // range's start
    const bool onward = !from.isEmpty() && dir == Dir::Forward, back = !from.isEmpty() && dir == Dir::Backward;
    // With a range from 10 to 20, reading forward from a row at 12 drops the lower bound, as
    // anything after 12 is past 10 already, and keeps the upper one.
    if (!rangeStart_.isEmpty() && !(onward && keyWithin(from, rangeStart_, true)))
        addCond(keyCompare(rangeStart_, int(rangeStart_.size()), ">="));
    if (!rangeEnd_.isEmpty() && !(back && keyWithin(from, rangeEnd_, false)))
        addCond(keyCompare(rangeEnd_, int(rangeEnd_.size()), "<="));
    for (int i = 0; i < fixedCols_.size(); ++i) {
        const FieldDef& fd = fieldDef(fixedCols_[i]);
        if (fixedValues_[i].isNull()) parts << fd.name + QStringLiteral(" IS NULL");
        else {
            parts << fd.name + QStringLiteral(" = ?");
            c.binds << db_.toStorage(fd.kind, fixedValues_[i]);
        }
    }
    if (!sqlFilter_.isEmpty()) {
        // The parentheses keep an OR inside the filter from escaping the conditions joined to it
        // by AND.
        parts << QLatin1Char('(') + sqlFilter_ + QLatin1Char(')');
        c.binds << sqlFilterBinds_;
    }
    c.sql = parts.join(QStringLiteral(" AND "));
    return c;
}

// Reads up to n rows next to the key, or from the start or end of the order when the key is empty.
// The result is in ascending order in both directions.
QVector<Row> Table::fetch(const QVariantList& key, Dir dir, bool inclusive, int n, const Cond* extra, bool walk)
{
    const char* op = dir == Dir::Forward ? (inclusive ? ">=" : ">") : (inclusive ? "<=" : "<");
    // the rows on from the key, term by term (nearest first) until n are read
    const QList<Cond> terms = key.isEmpty() ? QList<Cond>{Cond{}} : keyTerms(key, int(key.size()), op);
    QVector<Row> rows;
    for (const Cond& k : terms) {
        if (rows.size() >= n) break;
        // Each further term is asked only for what is still lacking: if 60 of 100 rows came from
        // the first, the next gets a limit of 40. Asking ahead is left to single-term reads, where
        // one statement makes up the whole page.
        rows += fetchTerm(key, dir, k, n - int(rows.size()), extra, walk && terms.size() == 1);
    }
    // A backward read arrives nearest first, so it is turned round to match the order buf_ is
    // walked in.
    if (dir == Dir::Backward) std::reverse(rows.begin(), rows.end());
    return rows;
}

// Builds the text and values of one page. The same arguments have to give the same text and
// values, because a page sent ahead is picked up only by a run that matches it.
QString Table::pageSql(const QVariantList& key, Dir dir, const Cond& k, int n, const Cond* extra, QVariantList& binds) const
{
    Cond w = baseWhere(key, dir);
    QStringList where;
    // The binds follow the order of the WHERE parts: base conditions, then the key's term, then
    // the extra condition.
    binds = w.binds;
    if (!w.sql.isEmpty()) where << w.sql;
    if (!k.sql.isEmpty()) {
        where << k.sql;
        binds << k.binds;
    }
    if (extra && !extra->sql.isEmpty()) {
        where << extra->sql;
        binds << extra->binds;
    }
    QStringList order;
    const bool pg = db_.engine() == Engine::PostgreSQL;
    for (int col : std::as_const(orderCols_)) {
        const FieldDef& fd = fieldDef(col);
        const bool nullable = nullableField(def_, fd, rowId_ && col == physicalCount() - 1);
        QString s = fd.name;
        if (dir == Dir::Backward) s += QStringLiteral(" DESC");
        // PostgreSQL by default sorts NULL after all values and SQLite before them; this makes
        // both follow the NULL-first order that keyTerms assumes.
        if (pg && nullable) s += dir == Dir::Forward ? QStringLiteral(" NULLS FIRST") : QStringLiteral(" NULLS LAST");
        order << s;
    }
    QString sql = QStringLiteral("SELECT ") + selectList() + QStringLiteral(" FROM ") + def_.name;
    if (!where.isEmpty()) sql += QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "));
    sql += QStringLiteral(" ORDER BY ") + order.join(QStringLiteral(", "));
    // The limit is part of the text, so a page sent ahead has to be computed with the size that
    // doNext will use.
    sql += QStringLiteral(" LIMIT %1").arg(n);
    return sql;
}

QVector<Row> Table::fetchTerm(const QVariantList& key, Dir dir, const Cond& k, int n, const Cond* extra, bool walk)
{
    QVariantList binds;
    const QString sql = pageSql(key, dir, k, n, extra, binds);

    Statement& q = db_.statement(sql);
    q.bindAll(binds);
    q.exec();
    // a long walk asks for its next page before this one is read in, so the server is not idle
    if (walk) sendNextPage(q, n);
    QVector<Row> rows;
    rows.reserve(n);
    const int pc = physicalCount();
    const int fc = FieldCount();
    QVector<Row>& spare = spareRows();
    while (q.next()) {
        // a row of the page a walk left, when one is there: its room is used again
        Row r;
        if (!spare.isEmpty()) {
            r = std::move(spare.last());
            spare.removeLast();
            // The spare row may come from another table with a different number of fields.
            r.resize(fc);
            // The fields past the physical columns are not filled by the query, so what the former
            // row left there has to be cleared.
            for (int i = pc; i < fc; ++i) r[i] = QVariant();
        } else {
            r.resize(fc);
        }
        q.rowInto(kinds_.constData(), pc, r.data());
        rows.append(std::move(r));
    }
    // Not finish, which would also drop a run sent ahead: the next page can have the very text of
    // this one once pages have stopped growing.
    q.releaseRows();
    return rows;
}

// The values of all order columns of a row: the key to read on from, and also the cursor's
// bookmark.
QVariantList Table::orderKeyOf(const Row& r) const
{
    QVariantList k;
    for (int col : orderCols_) k << r.value(col);
    return k;
}

QVariantList Table::pkOf(const Row& r) const
{
    QVariantList k;
    if (rowId_) { k << r.value(physicalCount() - 1); return k; }
    for (const QString& f : def_.primaryKey) k << r.value(fieldIndex(f));
    return k;
}

QString Table::lockKey(const Row& r) const
{
    return Database::lockKeyOf(pkOf(r));
}

// Finds exactly one stored row, by row id where the table has one and otherwise by its primary
// key. The values come from the row passed in, so an update has to pass the row as it was before
// the edit.
Table::Cond Table::pkWhere(const Row& r) const
{
    Cond c;
    QStringList parts;
    if (rowId_) {
        parts << rowIdColumn(db_.engine()) + QStringLiteral(" = ?");
        c.binds << r.value(physicalCount() - 1);
    } else {
        for (const QString& f : def_.primaryKey) {
            const int i = fieldIndex(f);
            parts << fieldDef(i).name + QStringLiteral(" = ?");
            c.binds << db_.toStorage(fieldDef(i).kind, r.value(i));
        }
    }
    c.sql = parts.join(QStringLiteral(" AND "));
    return c;
}

void Table::loadCurrent()
{
    cur_ = buf_[pos_];   // shared until either side changes
}

void Table::doOpen()
{
    buf_.clear();
    pos_ = -1;
}

void Table::doClose()
{
    dropNextPage();
    doUnlockCurrent();
    buf_.clear();
    pos_ = -1;
}

bool Table::doFirst()
{
    dropNextPage();
    buf_ = fetch({}, Dir::Forward, false, pageSize_);
    bufAtStart_ = true;
    // A short page proves the end was reached. A full one leaves it open: when the table holds
    // exactly pageSize_ rows, the next doNext reads an empty page and sets the flag then.
    bufAtEnd_ = buf_.size() < pageSize_;
    if (buf_.isEmpty()) { pos_ = -1; return false; }
    pos_ = 0;
    loadCurrent();
    return true;
}

bool Table::doLast()
{
    dropNextPage();
    buf_ = fetch({}, Dir::Backward, false, pageSize_);
    bufAtEnd_ = true;
    bufAtStart_ = buf_.size() < pageSize_;
    if (buf_.isEmpty()) { pos_ = -1; return false; }
    pos_ = int(buf_.size()) - 1;
    loadCurrent();
    return true;
}

// Steps within the page when it can and reads the page after its last row when it cannot. On
// reaching the end it returns false and leaves the cursor on the last row.
bool Table::doNext()
{
    if (pos_ < 0) return false;
    if (pos_ + 1 < buf_.size()) {
        ++pos_;
        // the next page is read in as it comes, not all at once when it is needed
        if (pos_ % 256 == 0 && !aheadSql_.isEmpty()) db_.statement(aheadSql_).readAhead();
        loadCurrent();
        return true;
    }
    if (bufAtEnd_) return false;
    // a walk that goes on past a page reads longer pages: fewer statements a row
    const int n = nextPageSize(int(buf_.size()));
    QVector<Row> more = fetch(orderKeyOf(buf_.last()), Dir::Forward, false, n, nullptr, true);
    if (more.isEmpty()) { bufAtEnd_ = true; return false; }
    bufAtEnd_ = more.size() < n;
    // The page just left lies before this one, so there is something for doPrior to go back to.
    bufAtStart_ = false;
    // Only now can the old page be given away: its last row supplied the key for the fetch above.
    keepSpare(std::move(buf_));
    buf_ = std::move(more);
    pos_ = 0;
    loadCurrent();
    return true;
}

// Doubles the page up to longestPage_ but never goes below pageSize_. With 50 and 400 for these, a
// walk reads 50, 100, 200, 400 and then 400 each time; after a post, with one row in the buffer,
// it starts again at 50. The inner max keeps the clamp's bounds in order if longestPage_ is the
// smaller.
int Table::nextPageSize(int rows) const
{
    return std::clamp(rows * 2, pageSize_, std::max(pageSize_, longestPage_));
}

// The walk's next page is asked for now, from the last row of the page in hand: the server reads
// it while this one is read (PostgreSQL).
void Table::sendNextPage(Statement& page, int n)
{
    // A page with fewer rows than asked for is the last one, so there is nothing to ask ahead.
    if (db_.engine() != Engine::PostgreSQL || page.rowsInHand() != n) return;
    QVariantList key;
    // The last row is read straight from the result, as next() has not walked the rows yet.
    for (int col : std::as_const(orderCols_)) key << page.valueAt(n - 1, col, kinds_[col]);
    const QList<Cond> terms = keyTerms(key, int(key.size()), ">");
    // With several terms the next page may take several statements, and one run sent ahead could
    // not stand for them.
    if (terms.size() != 1) return;
    // the page doNext asks for next, with the same text and values
    QVariantList binds;
    aheadSql_ = pageSql(key, Dir::Forward, terms.first(), nextPageSize(n), nullptr, binds);
    Statement& q = db_.statement(aheadSql_);
    q.bindAll(binds);
    q.sendAhead();
}

// A page asked for ahead and not read goes (the walk stopped).
void Table::dropNextPage()
{
    if (aheadSql_.isEmpty()) return;
    // The name is cleared before finish runs, so a failure there does not leave aheadSql_ pointing
    // to a page already given up.
    const QString sql = std::exchange(aheadSql_, QString());
    db_.statement(sql).finish();
}

bool Table::doPrior()
{
    if (pos_ < 0) return false;
    if (pos_ > 0) { --pos_; loadCurrent(); return true; }
    if (bufAtStart_) return false;
    dropNextPage();
    // Pages read backwards keep the plain page size; only forward walks grow. If nothing comes,
    // the cursor stays on its first row.
    QVector<Row> more = fetch(orderKeyOf(buf_.first()), Dir::Backward, false, pageSize_);
    if (more.isEmpty()) { bufAtStart_ = true; return false; }
    bufAtStart_ = more.size() < pageSize_;
    bufAtEnd_ = false;
    buf_ = std::move(more);
    pos_ = int(buf_.size()) - 1;
    loadCurrent();
    return true;
}

// Puts the cursor on the first row at the key (when inclusive) or after it; nFields may cover only
// the first order columns. If no such row exists the old page is gone and pos_ is -1, so callers
// that must keep their place take a bookmark first.
bool Table::seekFrom(const QVariantList& key, int nFields, bool inclusive)
{
    dropNextPage();
    QVariantList k = key.mid(0, nFields);
    // a search mostly reads the one row it finds; a walk from there gets longer pages
    const int n = std::min(pageSize_, kSeekPage);
    buf_ = fetch(k, Dir::Forward, inclusive, n);
    // Rows may well lie before the one found; doPrior learns whether they do when it asks.
    bufAtStart_ = false;
    bufAtEnd_ = buf_.size() < n;
    if (buf_.isEmpty()) { pos_ = -1; return false; }
    pos_ = 0;
    loadCurrent();
    return true;
}

Bookmark Table::doBookmark() const
{
    if (pos_ < 0 || pos_ >= buf_.size()) return {};
    return orderKeyOf(buf_[pos_]);
}

// Succeeds only if the bookmarked row itself is still there. The seek lands on the nearest row at
// or after the key, so all order fields are compared, and on a mismatch the cursor goes back to
// where it was.
bool Table::doGoto(const Bookmark& b)
{
    const Bookmark here = doBookmark();
    if (seekFrom(b, int(b.size()), true)) {
        const QVariantList got = orderKeyOf(buf_[pos_]);
        bool same = got.size() == b.size();
        for (int i = 0; same && i < b.size(); ++i) same = compareValues(got[i], b[i], fieldDef(orderCols_[i]).kind) == 0;
        if (same) return true;
    }
    if (!here.isEmpty()) seekFrom(here, int(here.size()), true);
    return false;
}

// Counts in the database under the master, range and filter conditions; acceptRow is not
// consulted.
int Table::doRecordCount()
{
    Cond w = baseWhere();
    QString sql = QStringLiteral("SELECT COUNT(*) FROM ") + def_.name;
    if (!w.sql.isEmpty()) sql += QStringLiteral(" WHERE ") + w.sql;
    return db_.scalar(sql, w.binds).toInt();
}

int Table::doRowsAfter()
{
    // counted forward: the comparison keeps the form the engines can seek by
    const Bookmark here = doBookmark();
    if (here.isEmpty()) return -1;
    const Cond w = baseWhere(here, Dir::Forward);
    int n = 0;
    // The terms share no rows, so their counts can simply be added. Without a current row the
    // answer is -1, which keeps it apart from 0 on the last row.
    for (const Cond& after : keyTerms(here, int(here.size()), ">")) {
        QStringList where;
        if (!w.sql.isEmpty()) where << w.sql;
        if (!after.sql.isEmpty()) where << after.sql;
        QString sql = QStringLiteral("SELECT COUNT(*) FROM ") + def_.name;
        if (!where.isEmpty()) sql += QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "));
        n += db_.scalar(sql, w.binds + after.binds).toInt();
    }
    return n;
}

bool Table::doReread()
{
    if (pos_ < 0) return false;
    Cond w = pkWhere(buf_[pos_]);
    const QString sql = QStringLiteral("SELECT ") + selectList() + QStringLiteral(" FROM ") + def_.name
                        + QStringLiteral(" WHERE ") + w.sql;
    Statement& q = db_.statement(sql);
    q.bindAll(w.binds);
    q.exec();
    // The row is no longer stored under this key; the buffered copy is left untouched.
    if (!q.next()) { q.finish(); return false; }
    Row& r = buf_[pos_];
    for (int i = 0; i < physicalCount(); ++i) r[i] = q.value(i, kinds_[i]);
    q.finish();
    loadCurrent();
    return true;
}

void Table::doLockCurrent()
{
    if (pos_ < 0) return;
    const QString k = lockKey(buf_[pos_]);
    db_.lockRecord(def_.name, k);
    // Remembered only once the lock is held, so a refused lock leaves nothing for doUnlockCurrent
    // to release.
    lockedKey_ = k;
}

// Releases the key that was locked, not the current row's, since the cursor or the key fields may
// have changed since. Calling it without a lock does nothing.
void Table::doUnlockCurrent()
{
    if (lockedKey_.isEmpty()) return;
    const QString k = lockedKey_;
    lockedKey_.clear();
    db_.unlockRecord(def_.name, k);
}

void Table::doInsertRow(Row& r)
{
    // Checked before any SQL runs, so a missing key value gives a message that names the field.
    for (int i : std::as_const(pkCols_))
        if (r.value(i).isNull()) throw DbError(QStringLiteral("O campo '%1' deve ter um valor").arg(fieldDef(i).name));
    if (insertSql_.isEmpty()) {
        QStringList cols, marks;
        for (const auto& f : def_.fields) { cols << f.name; marks << QStringLiteral("?"); }
        insertSql_ = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                         .arg(def_.name, cols.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
        if (rowId_ && db_.engine() == Engine::PostgreSQL) insertSql_ += QStringLiteral(" RETURNING pcp_rid");
    }
    Statement& q = db_.statement(insertSql_);
    for (int i = 0; i < def_.fields.size(); ++i) q.bind(i, db_.toStorage(kinds_[i], r.value(i)));
    q.exec();
    if (rowId_) {
        // The engine assigns the row id, so it is brought back into r; without it pkWhere could
        // not find the new row for a later edit or delete. PostgreSQL returns it as a result row,
        // SQLite as the last insert id.
        if (db_.engine() == Engine::PostgreSQL) { if (q.next()) r[physicalCount() - 1] = q.value(0, FieldKind::LargeInt); }
        else r[physicalCount() - 1] = q.lastInsertId();
    }
    q.finish();
}

// Writes only the fields that changed, so another user's changes to the other fields of the row
// survive. If nothing changed, no statement runs.
void Table::doUpdateRow(const Row& before, const Row& after)
{
    QStringList sets;
    QVariantList binds;
    for (int i = 0; i < def_.fields.size(); ++i) {
        const QVariant& a = before.value(i);
        const QVariant& b = after.value(i);
        // Two NULLs are equal, and a NULL differs from any value. Values that compare equal but
        // have different types still count as a change.
        const bool same = (a.isNull() && b.isNull()) || (!a.isNull() && !b.isNull() && compareValues(a, b, def_.fields[i].kind) == 0
                                                         && a.typeId() == b.typeId());
        if (same) continue;
        sets << def_.fields[i].name + QStringLiteral(" = ?");
        binds << db_.toStorage(def_.fields[i].kind, b);
    }
    if (sets.isEmpty()) return;
    Cond w = pkWhere(before);
    binds << w.binds;
    const QString sql = QStringLiteral("UPDATE %1 SET %2 WHERE %3").arg(def_.name, sets.join(QStringLiteral(", ")), w.sql);
    Statement& q = db_.statement(sql);
    q.bindAll(binds);
    q.exec();
    const int n = q.rowsAffected();
    q.finish();
    // No row matched the old key: it was deleted or its key was changed in the meantime, and the
    // edit must not seem to have been saved.
    if (n == 0) throw DbError(QStringLiteral("%1: Registro excluído ou com a chave alterada por outro usuário.").arg(def_.name));
}

void Table::doDeleteRow(const Row& r)
{
    Cond w = pkWhere(r);
    const QString sql = QStringLiteral("DELETE FROM %1 WHERE %2").arg(def_.name, w.sql);
    Statement& q = db_.statement(sql);
    q.bindAll(w.binds);
    q.exec();
    q.finish();
}

// Ends the transaction around a delete. A failing commit reaches the caller, while an error from
// the rollback is swallowed.
void Table::doEndDeleteRules(bool landed)
{
    if (landed) {
        db_.commit();
        return;
    }
    try {
        db_.rollback();
    } catch (...) {
    }
}

void Table::doRepositionAfterPost(const Row& r)
{
    // The stored row is current; its neighbours are read when the cursor moves, so a batch of
    // appends costs one statement a row.
    Row stored = r;
    stored.resize(FieldCount());
    buf_ = {stored};
    pos_ = 0;
    // Neither end is known with one row in the buffer, so the next move either way queries from
    // this row's key.
    bufAtStart_ = bufAtEnd_ = false;
    cur_ = buf_[0];
    empty_ = false;
}

void Table::doRepositionAfterDelete(const Row& r)
{
    const int keep = pageSize_;
    // One row is enough to stand on, so the seek reads at most 8; a run of deletes would otherwise
    // read a full page for each row.
    pageSize_ = 8;
    // The deleted row's key still marks its place in the order, and the row after it becomes
    // current. If there is none, doLast takes the new last row, and only an empty result marks the
    // dataset as empty.
    const bool found = seekFrom(orderKeyOf(r), int(orderCols_.size()), false);
    pageSize_ = keep;
    if (found || doLast()) {
        empty_ = false;
        eof_ = bof_ = false;
        return;
    }
    empty_ = true;
    eof_ = bof_ = true;
    cur_ = blankRow();
}

// Only records the values, which go by position with the current index's fields; the next read
// applies them.
void Table::doMasterChanged(const QVariantList& values)
{
    masterActive_ = true;
    masterValues_ = values;
}

// Looks for a row whose first index fields equal the values; fewer values than fields is allowed.
// On an index (A, B), FindKey({5}) stops at the first row with A = 5. Values beyond the index's
// fields are ignored.
bool Table::FindKey(const QVariantList& values)
{
    if (!Active()) throw DbError(QStringLiteral("%1: Cannot perform this operation on a closed dataset").arg(def_.name));
    // A changed record is posted before the search and an unchanged edit dropped, so the move does
    // not lose what was typed.
    if (State() != DsState::Browse) { if (Modified()) Post(); else Cancel(); }
    const int n = std::min<int>(values.size(), indexFields_.size());
    QVariantList key;
    for (int i = 0; i < n; ++i) key << convertToKind(fieldDef(orderCols_[i]).kind, 0, values[i]);
    const Bookmark here = doBookmark();
    if (seekFrom(key, n, true)) {
        bool same = true;
        for (int i = 0; i < n && same; ++i)
            same = compareValues(buf_[pos_][orderCols_[i]], key[i], fieldDef(orderCols_[i]).kind) == 0;
        // Only the first match is tested: if acceptRow refuses it, the search fails and the cursor
        // returns to its former place.
        if (same && acceptRow()) {
            empty_ = false;
            eof_ = bof_ = false;
            notifyScrolled();
            return true;
        }
    }
    if (!here.isEmpty()) seekFrom(here, int(here.size()), true);
    return false;
}

void Table::FindNearest(const QVariantList& values)
{
    if (!Active()) throw DbError(QStringLiteral("%1: Cannot perform this operation on a closed dataset").arg(def_.name));
    if (State() != DsState::Browse) { if (Modified()) Post(); else Cancel(); }
    const int n = std::min<int>(values.size(), indexFields_.size());
    QVariantList key;
    for (int i = 0; i < n; ++i) key << convertToKind(fieldDef(orderCols_[i]).kind, 0, values[i]);
    // Takes the first accepted row at or after the values. If there is none, the search goes back
    // from the end to the last accepted row, so the cursor finds no row only when none is
    // acceptable.
    bool found = seekFrom(key, n, true);
    while (found && !acceptRow()) found = doNext();
    if (!found) {
        found = doLast();
        while (found && !acceptRow()) found = doPrior();
    }
    setCurrentFromMove(found);
    eof_ = bof_ = !found;
    notifyScrolled();
}

// Both ends are inclusive and may name only the first index fields: SetRange({5}, {5}) on an index
// (A, B) keeps all rows with A = 5, whatever B holds. An empty list leaves that side open.
void Table::SetRange(const QVariantList& start, const QVariantList& end)
{
    const int n = std::min<int>(std::max(start.size(), end.size()), indexFields_.size());
    rangeStart_.clear();
    rangeEnd_.clear();
    for (int i = 0; i < n && i < start.size(); ++i) rangeStart_ << convertToKind(fieldDef(orderCols_[i]).kind, 0, start[i]);
    for (int i = 0; i < n && i < end.size(); ++i) rangeEnd_ << convertToKind(fieldDef(orderCols_[i]).kind, 0, end[i]);
    if (Active()) Restart();
}

void Table::CancelRange()
{
    rangeStart_.clear();
    rangeEnd_.clear();
    if (Active()) Restart();
}

// Replaces the former filter; a field with no value, or a null one, keeps the rows where it is
// NULL. The pinned columns also shorten the key comparisons, through fixedLead.
void Table::SetFieldFilter(const QStringList& fields, const QVariantList& values)
{
    fixedCols_.clear();
    fixedValues_.clear();
    for (int i = 0; i < fields.size(); ++i) {
        const int c = fieldIndex(fields[i]);
        if (c < 0) throw DbError(QStringLiteral("%1: Field '%2' not found").arg(def_.name, fields[i]));
        fixedCols_ << c;
        const QVariant v = values.value(i);
        fixedValues_ << (v.isNull() || !v.isValid() ? QVariant() : convertToKind(fieldDef(c).kind, fieldDef(c).size, v));
    }
    if (Active()) Restart();
}

// The text enters the statement as it stands, so values belong in binds, one for each ? and in the
// same order.
void Table::SetSqlFilter(const QString& where, const QVariantList& binds)
{
    sqlFilter_ = where;
    sqlFilterBinds_ = binds;
    if (Active()) Restart();
}

void Table::EmptyTable()
{
    if (Active() && State() != DsState::Browse) Cancel();
    // Removes all rows of the table, not just those that the master, range or filters let through.
    db_.exec(QStringLiteral("DELETE FROM ") + def_.name);
    if (Active()) Restart();
}

bool Table::doLocate(const QStringList& fields, const QVariantList& values, LocateOptions opts)
{
    // The SQL below knows only the conditions of baseWhere, so a filtered dataset uses the general
    // search instead.
    if (Filtered()) return Dataset::doLocate(fields, values, opts);
    Cond extra;
    QStringList parts;
    for (int j = 0; j < fields.size(); ++j) {
        const int i = fieldIndex(fields[j]);
        if (i < 0) throw DbError(QStringLiteral("%1: Field '%2' not found").arg(def_.name, fields[j]));
        const FieldDef& fd = fieldDef(i);
        const QVariant v = values.value(j);
        // In SQL "= ?" never matches NULL, so a null value needs its own test.
        if (v.isNull() || !v.isValid()) { parts << fd.name + QStringLiteral(" IS NULL"); continue; }
        if (fd.kind == FieldKind::String || fd.kind == FieldKind::Memo) {
            const QString s = v.toString();
            if (opts & LoCaseInsensitive) {
                parts << foldedLikeSql(db_, fd.name, QStringLiteral("?"));
                extra.binds << likePattern(s, (opts & LoPartialKey) ? TextMatch::Prefix : TextMatch::Whole);
            } else if (opts & LoPartialKey) {
                // the engines count characters, not UTF-16 units
                parts << QStringLiteral("substr(%1, 1, %2) = ?").arg(fd.name).arg(s.toUcs4().size());
                extra.binds << s;
            } else {
                parts << fd.name + QStringLiteral(" = ?");
                extra.binds << s;
            }
        } else {
            QVariant cv;
            // A value that cannot be converted to the field's kind cannot be in any row, so this
            // is a plain miss and not an error.
            try { cv = convertToKind(fd.kind, fd.size, v); } catch (const DbError&) { return false; }
            parts << fd.name + QStringLiteral(" = ?");
            extra.binds << db_.toStorage(fd.kind, cv);
        }
    }
    // a search by the start of the field the order goes by (after the fields every row holds
    // alike) begins where such texts begin, so that the engines seek the index there; folded, a
    // text of ASCII characters sorts before every text it finds
    const int lead = fixedLead();
    // With the order A, B, a master that pins A and a search for B starting with "Jo", B >= 'Jo'
    // is added. It removes no match and only tells the engine where to start.
    if (fields.size() == 1 && (opts & LoPartialKey) && lead < orderCols_.size() && orderCols_[lead] == fieldIndex(fields[0])
        && fieldDef(orderCols_[lead]).kind == FieldKind::String && values.value(0).isValid() && !values.value(0).isNull()) {
        const QString from = (opts & LoCaseInsensitive) ? searchFold(values.value(0).toString()) : values.value(0).toString();
        const bool least = !(opts & LoCaseInsensitive) || std::all_of(from.begin(), from.end(), [](QChar c) { return c.unicode() < 0x80; });
        if (least && !from.isEmpty()) {
            parts << fieldDef(orderCols_[lead]).name + QStringLiteral(" >= ?");
            extra.binds << from;
        }
    }
    extra.sql = parts.join(QStringLiteral(" AND "));
    // The hit is read apart from buf_, so a miss leaves the cursor where it was. On a hit the
    // cursor seeks by the row's full key, without the search condition, so that the rows around it
    // are the table's own neighbours and not just other matches.
    QVector<Row> hit = fetch({}, Dir::Forward, false, 1, &extra);
    if (hit.isEmpty()) return false;
    return seekFrom(orderKeyOf(hit.first()), int(orderCols_.size()), true);
}

} // namespace pcp::db
