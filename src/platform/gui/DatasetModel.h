#pragma once
// A table model over any dataset. Rows are read in chunks as the view scrolls (never the whole
// dataset at once), the model follows the dataset's current record and state, and the view's
// current row moves the dataset. A dataset that counts its rows cheaply is shown whole: the
// model holds a window of it, so a far move (the last row, a located key) reads one chunk.
#include "platform/db/Dataset.h"
#include <QAbstractTableModel>
#include <QColor>
#include <QPointer>
#include <functional>

namespace pcp::gui {

struct ColumnSpec {
    QString field;
    QString title;                 // empty: the field name
    int width = 64;                // pixels
    Qt::Alignment alignment = {};  // empty: numbers right, the rest left
    bool visible = true;
    // Display text of a value (empty function: the field's usual text).
    std::function<QString(const QVariant&)> format = {};
    // Never typed in, in a grid whose cells are typed in (setCellWriter).
    bool readOnly = false;

    ColumnSpec() = default;
    ColumnSpec(QString f, QString t = {}, int w = 64, Qt::Alignment a = {}, bool vis = true)
        : field(std::move(f)), title(std::move(t)), width(w), alignment(a), visible(vis) {}
};

class DatasetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit DatasetModel(db::Dataset* ds = nullptr, QObject* parent = nullptr);

    void setDataset(db::Dataset* ds);
    db::Dataset* dataset() const { return ds_.data(); }

    void setColumns(const QList<ColumnSpec>& cols);
    const QList<ColumnSpec>& columns() const { return cols_; }
    ColumnSpec& column(int i) { return cols_[i]; }
    int columnOfField(const QString& field) const;   // -1 when absent
    // The display text of the longest value of a column's kind where the kind fixes the text's
    // length (dates, times, moments; through the column's format when it has one), its digits
    // all `digit`; empty for other kinds.
    QString widestText(int column, QChar digit) const;

    // Header colour of one column (invalid colour: back to normal).
    void setTitleColor(int column, const QColor& c);
    QColor titleColor(int column) const { return titleColors_.value(column); }
    void setTitleBold(int column, bool bold);
    // The title's text colour (invalid: the normal one).
    void setTitleTextColor(int column, const QColor& c);
    QColor titleTextColor(int column) const { return titleTextColors_.value(column); }

    // Cells typed in: the writer stores the text typed in a field of the dataset's current record
    // (the model moves the dataset to the cell's row first) and says whether it took it. Without
    // a writer (the default) no cell is typed in; calculated fields and read-only columns never.
    using CellWriter = std::function<bool(const QString& field, const QString& text)>;
    void setCellWriter(CellWriter w) { writer_ = std::move(w); }
    bool cellsEditable() const { return bool(writer_); }

    // Rows read per chunk.
    void setChunkSize(int n) { chunk_ = qMax(1, n); }
    // Rows held now (a window of the list when the dataset counts cheaply, else its start).
    int fetchedRows() const { return int(rows_.size()); }
    // The rows held reach the end of the list.
    bool allFetched() const { return complete_; }
    // Row of the first row held.
    int firstFetchedRow() const { return base_; }

    // Row of the dataset's current record (-1 when none); a new record being inserted is the
    // row after the last.
    int currentRow() const { return cur_; }
    // Moves the dataset to a row; false when it cannot (a failure is reported).
    bool moveTo(int row);
    db::Bookmark bookmarkOf(int row) const;
    QVariant value(int row, const QString& field) const;
    QString displayText(int row, int column) const;

    // QAbstractTableModel
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation o, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

    // Reads rows until `row` is held or the end is reached.
    void fetchUntil(int row);
    // Drops what was read and starts again (the dataset changed under the model).
    void reload();

Q_SIGNALS:
    // The dataset's current record is now this row.
    void currentRowChanged(int row);

private:
    struct Read {
        QVector<db::Row> rows;
        QVector<db::Bookmark> marks;
        bool edge = false;     // the list's start (reading up) or end (reading down) was met
        bool lost = false;     // the row to read on from is gone
    };
    void onRecord();
    void onField(int i);
    void onState();
    void onDataSet();
    bool fetchChunk();
    void syncCurrent();
    int findBookmark(const db::Bookmark& b);
    bool inserting() const;
    bool readable() const;
    // Reads up to n rows after the last held (or before the first held); an empty list starts at its first row.
    Read readDown(int n);
    Read readUp(int n);
    bool standOn(const db::Bookmark& b);
    // Counted list: holds row r (reading on from the rows held when it is near, else from the
    // nearest end of the list), without changing the row count; a count found wrong is put
    // right by fixCount(). False when the row cannot be read now.
    bool hold(int r);
    // Counted list: the rows around the dataset's current record, at its place in the list.
    int windowAroundCurrent();
    // The rows read showed another count than the one shown (another user added or deleted rows).
    void fixCount();
    void scheduleFixCount();
    const db::Row* rowAt(int r) const;

    QPointer<db::Dataset> ds_;
    QList<QMetaObject::Connection> conns_;
    QList<ColumnSpec> cols_;
    QList<int> colIdx_;                 // dataset field per column (-1 when unknown)
    // rows_[i] is row base_ + i. Counted: the list has n_ rows and these are the ones read;
    // otherwise the rows read from the start (base_ is 0) and more are fetched as the view asks.
    QVector<db::Row> rows_;
    QVector<db::Bookmark> marks_;
    bool counted_ = false;
    int n_ = 0;
    int base_ = 0;
    bool complete_ = false;             // nothing after the rows held
    bool atStart_ = true;               // nothing before the rows held
    bool fixPending_ = false;
    bool insertRow_ = false;            // the virtual row of an insert is shown
    db::Row insertValues_;
    int cur_ = -1;
    int chunk_ = 64;
    bool busy_ = false;
    CellWriter writer_;
    QHash<int, QColor> titleColors_;
    QHash<int, QColor> titleTextColors_;
    QSet<int> titleBold_;
};

// The display text of a value of a field kind, as grids show it.
QString displayText(db::FieldKind k, const QVariant& v);

} // namespace pcp::gui
