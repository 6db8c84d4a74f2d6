#pragma once
// The dataset API in memory: fields declared in code, optional index fields for order,
// FindKey / FindNearest / ranges like a table.
#include "platform/db/Dataset.h"

namespace pcp::db {

class MemTable : public Dataset {
    Q_OBJECT
public:
    explicit MemTable(QObject* parent = nullptr);
    explicit MemTable(const QList<FieldDef>& fields, QObject* parent = nullptr);

    void SetFields(const QList<FieldDef>& fields);
    // Keeps the rows ordered by these fields (insertion order when empty); reopens at the first row.
    void SetIndexFields(const QStringList& fields);
    QStringList IndexFieldNames() const { return indexFields_; }
    void SetTableName(const QString& n) { name_ = n; }
    QString TableName() const override { return name_; }

    bool FindKey(const QVariantList& values);
    void FindNearest(const QVariantList& values);
    void SetRange(const QVariantList& start, const QVariantList& end);
    void CancelRange();
    void EmptyTable();
    // Appends every row of another dataset whose fields match by name.
    void CopyFrom(Dataset& src);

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
    int doRowsAfter() override { return pos_ < 0 ? -1 : int(view_.size()) - 1 - pos_; }
    bool doReread() override;
    void doInsertRow(Row& r) override;
    void doUpdateRow(const Row& before, const Row& after) override;
    void doDeleteRow(const Row& r) override;
    void doRepositionAfterPost(const Row& r) override;
    void doRepositionAfterDelete(const Row& r) override;
    void doMasterChanged(const QVariantList& values) override;
    QStringList detailFields() const override { return indexFields_; }

private:
    struct Stored { qint64 id; Row row; };
    void rebuildView();
    int compareKey(const Row& r, const QVariantList& key, int n) const;
    bool inRange(const Row& r) const;
    int lowerBound(const QVariantList& key, int n) const;   // in view
    bool load(int viewPos);

    QString name_;
    QStringList indexFields_;
    QList<int> indexCols_;
    QVector<Stored> rows_;
    QVector<int> view_;      // positions into rows_, in order, within range/master
    qint64 nextId_ = 1;
    int pos_ = -1;
    QVariantList rangeStart_, rangeEnd_;
    QVariantList masterValues_;
    bool masterActive_ = false;
};

} // namespace pcp::db
