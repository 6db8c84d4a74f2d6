#pragma once
// Where the rows of a report come from: any dataset, or rows held in memory. The engine walks a
// source once from the first row and keeps a snapshot (Record) of the row each band prints.
#include <QHash>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <functional>
#include <memory>

namespace pcp::db { class Dataset; }

namespace pcp::report {

// Field names of a source with case-insensitive look-up (old layouts spell names freely).
class FieldMap {
public:
    explicit FieldMap(const QStringList& names);
    int indexOf(const QString& name) const;   // -1 when absent
    const QStringList& names() const { return names_; }
    int count() const { return int(names_.size()); }
private:
    QStringList names_;
    QHash<QString, int> exact_;    // as spelt: most look-ups, without building a lower-case copy
    QHash<QString, int> index_;    // lower case
};

// One row as a band sees it. An empty record answers every field with NULL.
class Record {
public:
    Record() = default;
    Record(std::shared_ptr<const FieldMap> fields, QVector<QVariant> values)
        : fields_(std::move(fields)), values_(std::move(values)) {}

    bool isEmpty() const { return !fields_; }
    bool has(const QString& name) const { return fields_ && fields_->indexOf(name) >= 0; }
    QVariant value(const QString& name) const;            // null QVariant when absent or NULL
    // The field's value into v; false when the record has no such field.
    bool find(const QString& name, QVariant& v) const;
    QString text(const QString& name) const { return value(name).toString(); }
    double number(const QString& name) const { return value(name).toDouble(); }
    const QVector<QVariant>& values() const { return values_; }
    const FieldMap* fields() const { return fields_.get(); }

private:
    std::shared_ptr<const FieldMap> fields_;
    QVector<QVariant> values_;
};

class RowSource {
public:
    virtual ~RowSource() = default;
    // Goes to the first row; false when there is none.
    virtual bool first() = 0;
    // Goes to the next row; false past the last one.
    virtual bool next() = 0;
    // Field names; valid once first() was called.
    virtual QStringList fieldNames() const = 0;
    virtual QVariant value(int field) const = 0;

    // The current row as a record (field map shared between the rows of one walk).
    Record snapshot();

private:
    std::shared_ptr<const FieldMap> map_;
    QStringList mapNames_;
};

// Rows in memory: for tests, work tables built in code and text pages.
class MemoryRowSource : public RowSource {
public:
    MemoryRowSource() = default;
    explicit MemoryRowSource(const QStringList& fields) : fields_(fields) {}
    void setFields(const QStringList& fields) { fields_ = fields; }
    // Values in field order; missing trailing values are NULL.
    void addRow(const QVariantList& values);
    // Values by field name (unknown names are ignored).
    void addRow(const QVariantHash& values);
    void clear() { rows_.clear(); }
    int rowCount() const { return int(rows_.size()); }

    bool first() override;
    bool next() override;
    QStringList fieldNames() const override { return fields_; }
    QVariant value(int field) const override;

private:
    QStringList fields_;
    QVector<QVariantList> rows_;
    int pos_ = -1;
};

// Rows a builder made, handed to a report as the layout walks them: the values of a row are made
// when a band asks for it, so no table of every row's values stands beside the rows.
template <class Row>
class ListRowSource : public RowSource {
public:
    using Values = std::function<QVariantList(const Row&)>;
    ListRowSource(QList<Row> rows, QStringList fields, Values values)
        : rows_(std::move(rows)), fields_(std::move(fields)), values_(std::move(values)) {}
    bool first() override { return go(0); }
    bool next() override { return go(pos_ + 1); }
    QStringList fieldNames() const override { return fields_; }
    QVariant value(int field) const override { return current_.value(field); }
    const QList<Row>& rows() const { return rows_; }

private:
    bool go(qsizetype p)
    {
        pos_ = p;
        if (pos_ >= rows_.size()) return false;
        current_ = values_(rows_[pos_]);
        return true;
    }
    QList<Row> rows_;
    QStringList fields_;
    Values values_;
    qsizetype pos_ = 0;
    QVariantList current_;
};

// Any dataset of the data layer (Table, Query, MemTable). It is opened when closed; the walk
// moves the dataset itself, as the old report components did.
class DatasetRowSource : public RowSource {
public:
    explicit DatasetRowSource(pcp::db::Dataset& ds) : ds_(ds) {}
    bool first() override;
    bool next() override;
    QStringList fieldNames() const override;
    QVariant value(int field) const override;
private:
    pcp::db::Dataset& ds_;
};

} // namespace pcp::report
