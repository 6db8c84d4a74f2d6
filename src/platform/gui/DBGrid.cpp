#include "platform/gui/DBGrid.h"
#include "platform/gui/ControlBehaviours.h"
#include "platform/db/MemTable.h"
#include "platform/db/Table.h"
#include "platform/text/Convert.h"
#include "platform/gui/MessageService.h"
#include "platform/gui/MostraFalha.h"
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLayout>
#include <QLineEdit>
#include <QScreen>
#include <QStyle>
#include <QStyledItemDelegate>

namespace pcp::gui {

DBGrid::DBGrid(QWidget* parent) : QTableView(parent), model_(new DatasetModel(nullptr, this))
{
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setAlternatingRowColors(false);
    setWordWrap(false);
    verticalHeader()->setVisible(false);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setSectionsMovable(true);
    horizontalHeader()->setSectionsClickable(true);
    horizontalHeader()->setStretchLastSection(false);
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int logical) {
        Q_EMIT titleClicked(logical, model_->columns().value(logical).field);
    });
    connect(model_, &DatasetModel::currentRowChanged, this, &DBGrid::onModelRow);
    // While rows come and go the view shifts its current index by itself; that is no move of
    // the user's, so the dataset stays and the grid follows it afterwards.
    auto hold = [this] { ++structural_; };
    auto release = [this] {
        if (structural_ > 0) --structural_;
        if (!structural_) onModelRow(model_->currentRow());
    };
    connect(model_, &QAbstractItemModel::modelAboutToBeReset, this, hold);
    connect(model_, &QAbstractItemModel::modelReset, this, release);
    connect(model_, &QAbstractItemModel::rowsAboutToBeInserted, this, hold);
    connect(model_, &QAbstractItemModel::rowsInserted, this, release);
    connect(model_, &QAbstractItemModel::rowsAboutToBeRemoved, this, hold);
    connect(model_, &QAbstractItemModel::rowsRemoved, this, release);
    // after the guards, so they run before the view's own handling of the same signals
    setModel(model_);
}

DBGrid::DBGrid(db::Dataset* ds, const QList<ColumnSpec>& cols, QWidget* parent) : DBGrid(parent)
{
    setDataset(ds);
    setColumns(cols);
}

void DBGrid::setDataset(db::Dataset* ds)
{
    model_->setDataset(ds);
    model_->setColumns(model_->columns());
    applyColumns();
}

void DBGrid::setColumns(const QList<ColumnSpec>& cols)
{
    model_->setColumns(cols);
    applyColumns();
}

void DBGrid::applyColumns()
{
    QHeaderView* h = horizontalHeader();
    // back to the designed order
    for (int logical = 0; logical < model_->columnCount(); ++logical) {
        const int vis = h->visualIndex(logical);
        if (vis != logical && vis >= 0) h->moveSection(vis, logical);
    }
    const auto& cols = model_->columns();
    for (int i = 0; i < cols.size(); ++i) {
        setColumnWidth(i, std::max(cols[i].width, minimumColumnWidth(i)));
        setColumnHidden(i, !cols[i].visible);
    }
    onModelRow(model_->currentRow());
    updateGeometry();
    widenPending_ = true;
    if (isVisible()) widenWindow();
}

int DBGrid::minimumColumnWidth(int column) const
{
    if (column < 0 || column >= model_->columnCount()) return 0;
    int w = horizontalHeader()->sectionSizeHint(column);
    // the item's text margins, as the delegate draws them, and the grid line
    const int margens = 2 * (style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1) + (showGrid() ? 1 : 0);
    const QFontMetrics fm(font());
    for (char16_t d = u'0'; d <= u'9'; ++d) {
        const QString t = model_->widestText(column, QChar(d));
        if (t.isEmpty()) break;
        w = std::max(w, fm.horizontalAdvance(t) + margens);
    }
    return w;
}

QSize DBGrid::sizeHint() const
{
    QSize s = QTableView::sizeHint();
    int w = 2 * frameWidth();
    for (int i = 0; i < model_->columnCount(); ++i)
        if (!isColumnHidden(i)) w += columnWidth(i);
    if (verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff) w += style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    s.setWidth(std::max(s.width(), w));
    return s;
}

void DBGrid::showEvent(QShowEvent* e)
{
    QTableView::showEvent(e);
    if (widenPending_) widenWindow();
}

// A window that cuts the grid's columns grows to show them, within the desktop: a column off
// to the right is a column nobody sees.
void DBGrid::widenWindow()
{
    widenPending_ = false;
    QWidget* win = window();
    if (win == this || !win->isVisible() || (win->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen))) return;
    // the layouts between the grid and its window learn its new width now, not at the next event
    for (QWidget* p = parentWidget(); p; p = p->parentWidget()) {
        if (p->layout()) p->layout()->invalidate();
        if (p == win) break;
    }
    const int falta = win->sizeHint().width() - win->width();
    if (falta <= 0) return;
    const QScreen* sc = win->screen() ? win->screen() : QGuiApplication::primaryScreen();
    if (!sc) return;
    const QRect desk = sc->availableGeometry();
    const int moldura = win->frameGeometry().width() - win->width();
    const int largura = std::min(win->width() + falta, desk.width() - moldura);
    if (largura <= win->width()) return;
    win->resize(largura, win->height());
    const QRect frame = win->frameGeometry();
    if (frame.right() > desk.right()) win->move(std::max(desk.left(), frame.left() - (frame.right() - desk.right())), frame.top());
}

QList<ColumnSpec> DBGrid::columns() const
{
    QList<ColumnSpec> out;
    const QHeaderView* h = horizontalHeader();
    const auto& cols = model_->columns();
    for (int vis = 0; vis < cols.size(); ++vis) {
        const int logical = h->logicalIndex(vis);
        if (logical < 0) continue;
        ColumnSpec c = cols[logical];
        c.visible = !isColumnHidden(logical);
        // a column as the grid laid it out keeps its designed width (what layouts store and
        // prints measure); one the user sized gives its own
        if (c.visible && columnWidth(logical) != std::max(c.width, minimumColumnWidth(logical))) c.width = columnWidth(logical);
        out << c;
    }
    return out;
}

void DBGrid::fitTitles()
{
    QHeaderView* h = horizontalHeader();
    for (int i = 0; i < model_->columnCount(); ++i)
        if (!isColumnHidden(i) && columnWidth(i) < h->sectionSizeHint(i)) setColumnWidth(i, h->sectionSizeHint(i));
}

void DBGrid::setColumnVisible(const QString& field, bool visible)
{
    const int c = model_->columnOfField(field);
    if (c < 0) return;
    model_->column(c).visible = visible;
    setColumnHidden(c, !visible);
}

void DBGrid::setRowSelect(bool on) { setSelectionBehavior(on ? SelectRows : SelectItems); }

void DBGrid::setMultiSelect(bool on) { setSelectionMode(on ? ExtendedSelection : SingleSelection); }

QList<int> DBGrid::selectedRows() const
{
    QList<int> rows;
    for (const QModelIndex& i : selectionModel()->selectedIndexes())
        if (!rows.contains(i.row())) rows << i.row();
    std::sort(rows.begin(), rows.end());
    return rows;
}

QList<db::Bookmark> DBGrid::selectedBookmarks() const
{
    QList<db::Bookmark> l;
    for (int r : selectedRows()) {
        const db::Bookmark b = model_->bookmarkOf(r);
        if (!b.isEmpty()) l << b;
    }
    return l;
}

void DBGrid::setTitleColor(const QString& field, const QColor& c)
{
    const int col = model_->columnOfField(field);
    if (col >= 0) model_->setTitleColor(col, c);
}

void DBGrid::setTitleTextColor(const QString& field, const QColor& c)
{
    const int col = model_->columnOfField(field);
    if (col >= 0) model_->setTitleTextColor(col, c);
}

void DBGrid::setTitleBold(const QString& field, bool bold)
{
    const int col = model_->columnOfField(field);
    if (col >= 0) model_->setTitleBold(col, bold);
}

void DBGrid::onModelRow(int row)
{
    if (syncing_ || structural_) return;
    syncing_ = true;
    if (row < 0 || row >= model_->rowCount()) {
        selectionModel()->clearCurrentIndex();
    } else {
        int col = currentIndex().isValid() ? currentIndex().column() : 0;
        while (col < model_->columnCount() && isColumnHidden(col)) ++col;
        if (col >= model_->columnCount()) col = 0;
        const QModelIndex idx = model_->index(row, col);
        if (currentIndex() != idx || !selectionModel()->isRowSelected(row, {})) {
            selectionModel()->setCurrentIndex(idx, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        }
        scrollTo(idx);
    }
    syncing_ = false;
}

void DBGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QTableView::currentChanged(current, previous);
    if (syncing_ || structural_ || !current.isValid() || current.row() == previous.row()) return;
    syncing_ = true;
    const bool moved = model_->moveTo(current.row());
    syncing_ = false;
    if (!moved) { onModelRow(model_->currentRow()); return; }
    Q_EMIT rowActivated(current.row());
}

namespace {
// The cell editor of a text field stops at the field's size, so the cell keeps what it shows.
class CellEditor : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& o, const QModelIndex& i) const override
    {
        QWidget* w = QStyledItemDelegate::createEditor(parent, o, i);
        auto* e = qobject_cast<QLineEdit*>(w);
        const auto* g = qobject_cast<const DBGrid*>(this->parent());
        if (!e || !g || !g->dataset() || i.column() >= g->datasetModel()->columns().size()) return w;
        const int f = g->dataset()->fieldIndex(g->datasetModel()->columns().at(i.column()).field);
        if (f < 0) return w;
        const db::FieldDef& d = g->dataset()->fieldDef(f);
        if (d.kind == db::FieldKind::String && d.size > 0) e->setMaxLength(d.size);
        return w;
    }
};
} // namespace

QString DBGrid::columnTitle(const QString& field) const
{
    for (const ColumnSpec& c : model_->columns())
        if (c.field.compare(field, Qt::CaseInsensitive) == 0) return c.title.isEmpty() ? c.field : c.title;
    return field;
}

void DBGrid::setCellWriter(DatasetModel::CellWriter w)
{
    const bool on = bool(w);
    if (on && !dynamic_cast<CellEditor*>(itemDelegate())) setItemDelegate(new CellEditor(this));
    model_->setCellWriter(std::move(w));
    setEditTriggers(on ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed
                       : QAbstractItemView::NoEditTriggers);
}

void DBGrid::keyPressEvent(QKeyEvent* e)
{
    const QString t = e->text();
    if (!searchField_.isEmpty() && !t.isEmpty() && t.at(0).isPrint() && !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        if (!typedAt_.isValid() || typedAt_.elapsed() > 1500) typed_.clear();
        typed_ += t;
        typedAt_.restart();
        IncrementalSearch s(dataset(), searchField_);
        s.search(typed_, false);
        return;
    }
    if (e->key() == Qt::Key_Backspace && !typed_.isEmpty()) {
        typed_.chop(1);
        typedAt_.restart();
        return;
    }
    QTableView::keyPressEvent(e);
}

// ---------------------------------------------------------------- IncrementalSearch

IncrementalSearch::IncrementalSearch(db::Dataset* ds, const QString& field, QObject* parent)
    : QObject(parent), ds_(ds), field_(field)
{
}

void IncrementalSearch::attach(QLineEdit* edit, bool clearOnEnter)
{
    connect(edit, &QLineEdit::textEdited, this, [this](const QString& t) { search(t); });
    if (clearOnEnter) gui::clearOnEnter(edit);
}

bool IncrementalSearch::search(const QString& text, bool report)
{
    if (!ds_ || !ds_->Active() || ds_->State() != db::DsState::Browse || text.isEmpty()) return false;
    const int f = ds_->fieldIndex(field_);
    if (f < 0) return false;
    const db::FieldKind k = ds_->fieldDef(f).kind;
    const bool numeric = k == db::FieldKind::Integer || k == db::FieldKind::LargeInt || k == db::FieldKind::Float
                         || k == db::FieldKind::Currency;
    QVariant value = text;
    if (numeric) {
        auto n = parseInteger(text);
        if (!n) {
            if (report) Messages::error(invalidIntegerText(text.trimmed()));
            return false;
        }
        value = QVariant(qlonglong(*n));
    }
    try {
        // A table or memory table ordered by this field finds the nearest key.
        QStringList ixFields;
        if (auto* t = qobject_cast<db::Table*>(ds_.data())) ixFields = t->IndexFieldNames();
        else if (auto* m = qobject_cast<db::MemTable*>(ds_.data())) ixFields = m->IndexFieldNames();
        if (!ixFields.isEmpty() && ixFields.first().compare(field_, Qt::CaseInsensitive) == 0 && (numeric || k == db::FieldKind::String)) {
            if (auto* t = qobject_cast<db::Table*>(ds_.data())) t->FindNearest({value});
            else if (auto* m = qobject_cast<db::MemTable*>(ds_.data())) m->FindNearest({value});
            return !ds_->IsEmpty();
        }
        if (numeric) return ds_->Locate(field_, value);
        return ds_->Locate(field_, text, db::LoPartialKey | db::LoCaseInsensitive);
    } catch (const db::DbError& e) {
        if (report) gui::MostraFalha(e);
        return false;
    }
}

} // namespace pcp::gui
