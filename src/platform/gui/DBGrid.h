#pragma once
// A grid over a dataset: columns from specs, the row of the current record selected, a click on
// a row moves the dataset, whole-row and multi-row selection, title clicks, title colours, and
// an incremental search on one column (typing in the grid or in a search edit).
#include "platform/gui/DatasetModel.h"
#include <QElapsedTimer>
#include <QTableView>

class QLineEdit;

namespace pcp::gui {

class DBGrid : public QTableView {
    Q_OBJECT
public:
    explicit DBGrid(QWidget* parent = nullptr);
    DBGrid(db::Dataset* ds, const QList<ColumnSpec>& cols, QWidget* parent = nullptr);

    void setDataset(db::Dataset* ds);
    db::Dataset* dataset() const { return model_->dataset(); }
    DatasetModel* datasetModel() const { return model_; }

    // Columns in their designed order; columns() gives them as shown now (order, widths and
    // visibility as the user left them; a width the user did not change is the designed one).
    void setColumns(const QList<ColumnSpec>& cols);
    QList<ColumnSpec> columns() const;
    int columnCount() const { return int(model_->columns().size()); }
    void setColumnVisible(const QString& field, bool visible);
    // Widens the columns that are narrower than their title needs (designed widths that a
    // wider font than the old one would cut).
    void fitTitles();
    // The least width of a column: its title, and the widest text of its display format where
    // the format fixes the text's length (dates and times), in this grid's fonts. Set columns
    // are never narrower.
    int minimumColumnWidth(int column) const;

    // As wide as its columns (the window of a grid grows to hold them, as the desktop allows).
    QSize sizeHint() const override;

    void setRowSelect(bool on);          // whole row (default on)
    void setMultiSelect(bool on);        // several rows with Ctrl / Shift
    QList<int> selectedRows() const;     // in row order
    QList<db::Bookmark> selectedBookmarks() const;

    void setTitleColor(const QString& field, const QColor& c);
    void setTitleBold(const QString& field, bool bold);
    void setTitleTextColor(const QString& field, const QColor& c);

    // Cells typed in, stored by the writer (see DatasetModel::setCellWriter); a double click, F2
    // or a key typed on a cell opens its editor, which takes no more characters than a text
    // field holds.
    void setCellWriter(DatasetModel::CellWriter w);
    // The title of the first column that shows the field (the field's name when it has none).
    QString columnTitle(const QString& field) const;

    // Typing in the grid searches this column (empty: no search).
    void setSearchField(const QString& field) { searchField_ = field; }
    const QString& searchField() const { return searchField_; }

Q_SIGNALS:
    void titleClicked(int column, const QString& field);
    // The user moved to another row (after the dataset moved).
    void rowActivated(int row);

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

private:
    void onModelRow(int row);
    void applyColumns();
    void widenWindow();

    DatasetModel* model_;
    QString searchField_;
    QString typed_;
    QElapsedTimer typedAt_;
    bool syncing_ = false;
    int structural_ = 0;
    bool widenPending_ = false;   // columns set that the window has not been fitted to
};

// Positions a dataset on the first row whose field begins with the typed text (texts without
// regard to case), or, on a table whose index leads with the field, on the nearest key. A
// numeric field takes whole numbers: another text is reported as an invalid number.
class IncrementalSearch : public QObject {
    Q_OBJECT
public:
    IncrementalSearch(db::Dataset* ds, const QString& field, QObject* parent = nullptr);
    // Searches as the edit's text is typed; the edit is cleared when it gets the focus when
    // clearOnEnter is set.
    void attach(QLineEdit* edit, bool clearOnEnter = false);
    void setField(const QString& field) { field_ = field; }
    const QString& field() const { return field_; }
    // Returns false when nothing was found or the text is not valid for the field.
    bool search(const QString& text, bool report = true);

private:
    QPointer<db::Dataset> ds_;
    QString field_;
};

} // namespace pcp::gui
