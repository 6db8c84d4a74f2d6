#pragma once
// One declared table on its current index, read in keyset pages (never the whole table).
// The order is the index fields followed by the primary key (or row id), so it is total.
// What a walk shows of other users' commits: a page is read as it stands when it is read, and
// on PostgreSQL a long walk asks for its next page while the one in hand is read, so a row of
// that next page that another user commits meanwhile shows as it was when the page was asked for
// (the walk's own writes show at once). Nothing is written from that older row: Edit locks and
// reads the row again, and Post writes only the fields changed.
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include <QStringList>

namespace pcp::db {

class Table : public Dataset {
    Q_OBJECT
public:
    Table(Database& db, const QString& tableName, QObject* parent = nullptr);
    // Reads only these fields (with the key and the index fields): a lighter view of a wide table
    // for lists that only read it.
    Table(Database& db, const QString& tableName, const QStringList& only, QObject* parent = nullptr);

    Database& database() const { return db_; }
    QString TableName() const override { return def_.name; }
    const TableDef& definition() const { return def_; }

    // "" is the primary index. Changing it on an open table reopens it on the first row.
    QString IndexName() const { return index_; }
    void SetIndexName(const QString& name);
    QStringList IndexFieldNames() const { return indexFields_; }

    // Exact match on the leading index fields (as many as values given).
    bool FindKey(const QVariantList& values);
    // First row whose leading index fields are >= the values; the last row when none.
    void FindNearest(const QVariantList& values);
    // Rows whose leading index fields lie between start and end (inclusive).
    void SetRange(const QVariantList& start, const QVariantList& end);
    void CancelRange();
    bool HasRange() const { return !rangeStart_.isEmpty() || !rangeEnd_.isEmpty(); }

    // A filter evaluated by the engine; the SQL is the program's own, values are bound.
    void SetSqlFilter(const QString& where, const QVariantList& binds = {});
    // Rows whose fields hold these values (bound; beside the SQL filter), kept when the index
    // changes. Where such fields lead the current index, a read or count on from a row compares
    // only the fields after them, so the engines seek the index.
    void SetFieldFilter(const QStringList& fields, const QVariantList& values);

    // Deletes every row of the table (not only the range).
    void EmptyTable();

    // Rows fetched per page, and by a long walk's pages at most (tests use small pages to cross
    // page borders).
    void SetPageSize(int n, int longest = kLongestPage)
    {
        pageSize_ = qMax(2, n);
        longestPage_ = qMax(2, longest);
    }

protected:
    void doOpen() override;
    void doClose() override;
    bool doFirst() override;
    bool doLast() override;
    bool doNext() override;
    bool doPrior() override;
    Bookmark doBookmark() const override;
    bool doGoto(const Bookmark& b) override;
    int doRecordCount() override;
    bool doCountsCheaply() const override { return true; }
    int doRowsAfter() override;
    bool doReread() override;
    void doLockCurrent() override;
    void doUnlockCurrent() override;
    void doInsertRow(Row& r) override;
    void doUpdateRow(const Row& before, const Row& after) override;
    void doDeleteRow(const Row& r) override;
    void doBeginDeleteRules() override { db_.begin(); }
    void doEndDeleteRules(bool landed) override;
    void doRepositionAfterPost(const Row& r) override;
    void doRepositionAfterDelete(const Row& r) override;
    void doMasterChanged(const QVariantList& values) override;
    bool doLocate(const QStringList& fields, const QVariantList& values, LocateOptions opts) override;
    QStringList detailFields() const override { return indexFields_; }

private:
    enum class Dir { Forward, Backward };
    struct Cond { QString sql; QVariantList binds; };

    void setupOrder();
    QString selectList() const;
    // Range, master, sql filter; for a read on from `from` in `dir`, without the range's bound
    // that the row's key stands for.
    Cond baseWhere(const QVariantList& from = {}, Dir dir = Dir::Forward) const;
    bool keyWithin(const QVariantList& key, const QVariantList& bound, bool after) const;
    Cond keyCompare(const QVariantList& key, int nFields, const char* op) const;
    // The same comparison as terms that together make it, each one the engines seek the index by,
    // nearest the key first; none when no row passes, one without SQL when every row does.
    QList<Cond> keyTerms(const QVariantList& key, int nFields, const char* op) const;
    // How many leading fields of the order every row holds alike (master, field filter), and
    // their values.
    int fixedLead(QVariantList* values = nullptr) const;
    // Fetches up to n rows after (or before) key (empty key = from the start / end); `walk`: a
    // long walk's page, whose next page is asked for as soon as it is in.
    QVector<Row> fetch(const QVariantList& key, Dir dir, bool inclusive, int n, const Cond* extra = nullptr, bool walk = false);
    // The rows of one term, in the read's direction.
    QVector<Row> fetchTerm(const QVariantList& key, Dir dir, const Cond& term, int n, const Cond* extra, bool walk);
    // The statement of one term's rows, and its values.
    QString pageSql(const QVariantList& key, Dir dir, const Cond& term, int n, const Cond* extra, QVariantList& binds) const;
    // The rows of a long walk's page after one of `rows`.
    int nextPageSize(int rows) const;
    void sendNextPage(Statement& page, int n);
    void dropNextPage();
    QVariantList orderKeyOf(const Row& r) const;
    QVariantList pkOf(const Row& r) const;
    QString lockKey(const Row& r) const;
    bool seekFrom(const QVariantList& key, int nFields, bool inclusive);
    void loadCurrent();
    Cond pkWhere(const Row& r) const;

    Database& db_;
    TableDef def_;
    QString index_;
    QStringList indexFields_;
    QList<int> orderCols_;        // field positions of the order (index + pk), rowid last if any
    bool rowId_ = false;          // table without key: hidden row id is the last column of a row
    QVariantList rangeStart_, rangeEnd_;
    QVariantList masterValues_;
    bool masterActive_ = false;
    QList<int> fixedCols_;        // the field filter's fields and values
    QVariantList fixedValues_;
    QString sqlFilter_;
    QVariantList sqlFilterBinds_;
    int pageSize_ = 256;
    static constexpr int kSeekPage = 16;       // rows read by a search
    static constexpr int kLongestPage = 4096;  // rows read at once by a long walk
    int longestPage_ = kLongestPage;

    QVector<Row> buf_;            // a window of rows in order
    int pos_ = -1;
    bool bufAtStart_ = false;     // nothing before buf_[0]
    bool bufAtEnd_ = false;       // nothing after buf_.last()
    QString lockedKey_;
    QVector<FieldKind> kinds_;
    QList<int> pkCols_;
    QString insertSql_;
    QString aheadSql_;            // of the page asked for ahead
};

} // namespace pcp::db
