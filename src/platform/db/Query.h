#pragma once
// SQL with bound parameters only (":name", also integer lists for IN), as a read cursor or
// ExecSQL. Rows are fetched as the cursor moves; with an update table the result can be edited.
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include <QSqlQuery>
#include <memory>

namespace pcp::db {

class Query : public Dataset {
    Q_OBJECT
public:
    explicit Query(Database& db, QObject* parent = nullptr);
    Query(Database& db, const QString& sql, QObject* parent = nullptr);
    ~Query() override;

    Database& database() const { return db_; }
    void SetSQL(const QString& sql);
    const QString& SQL() const { return sql_; }
    // Binds a value to ":name". A list binds ":name" inside "IN (:name)" to every element.
    void SetParam(const QString& name, const QVariant& v);
    void SetParamList(const QString& name, const QVariantList& values);
    void ClearParams() { params_.clear(); lists_.clear(); }

    // Forward only: keeps just the current row (for long scans; Prior and Last are refused).
    void SetUniDirectional(bool on) { uni_ = on; }
    // Edits and deletes go to this declared table, by its primary key fields in the result.
    void SetUpdateTable(const QString& table);
    QString TableName() const override { return updateTable_.isEmpty() ? objectName() : updateTable_; }

    // Runs a statement that returns no rows; gives the rows affected.
    int ExecSQL();

    // The final SQL with positional placeholders and its values (for tests and logs).
    QString expandedSql(QVariantList* binds) const;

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
    bool doReread() override;
    void doLockCurrent() override;
    void doUnlockCurrent() override;
    void doInsertRow(Row& r) override;
    void doUpdateRow(const Row& before, const Row& after) override;
    void doDeleteRow(const Row& r) override;
    void doRepositionAfterPost(const Row& r) override;
    void doRepositionAfterDelete(const Row& r) override;
    void doMasterChanged(const QVariantList& values) override;
    bool canModify() const override { return udef_ != nullptr; }

private:
    bool fetchOne();
    void fetchAll();
    std::unique_ptr<Statement> runCursor() const;   // the cursor's statement, run
    QVariantList pkOf(const Row& r) const;

    Database& db_;
    QString sql_;
    QHash<QString, QVariant> params_;
    QHash<QString, QVariantList> lists_;
    bool uni_ = false;
    QString updateTable_;
    const TableDef* udef_ = nullptr;
    std::unique_ptr<Statement> st_;
    bool done_ = false;       // all rows fetched
    QVector<Row> rows_;
    QVector<FieldKind> kinds_;   // of the result's columns
    int pos_ = -1;
    QString lockedKey_;
};

} // namespace pcp::db
