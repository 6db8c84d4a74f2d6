#include "platform/gui/DatasetModel.h"
#include "platform/db/DisplayText.h"
#include "platform/text/Convert.h"
#include "platform/gui/DatasetScan.h"
#include "platform/gui/MessageService.h"
#include "platform/gui/MostraFalha.h"
#include <QFont>
#include <QTimer>

namespace pcp::gui {

using db::FieldKind;

QString displayText(FieldKind k, const QVariant& v) { return db::displayText(k, v); }

DatasetModel::DatasetModel(db::Dataset* ds, QObject* parent) : QAbstractTableModel(parent) { setDataset(ds); }

void DatasetModel::setDataset(db::Dataset* ds)
{
    for (auto& c : conns_) disconnect(c);
    conns_.clear();
    ds_ = ds;
    if (ds) {
        conns_ << connect(ds, &db::Dataset::recordChanged, this, &DatasetModel::onRecord);
        conns_ << connect(ds, &db::Dataset::fieldChanged, this, &DatasetModel::onField);
        conns_ << connect(ds, &db::Dataset::stateChanged, this, &DatasetModel::onState);
        conns_ << connect(ds, &db::Dataset::dataSetChanged, this, &DatasetModel::onDataSet);
    }
    reload();
}

void DatasetModel::setColumns(const QList<ColumnSpec>& cols)
{
    beginResetModel();
    cols_ = cols;
    colIdx_.clear();
    for (const auto& c : cols_) colIdx_ << (ds_ ? ds_->fieldIndex(c.field) : -1);
    endResetModel();
}

int DatasetModel::columnOfField(const QString& field) const
{
    for (int i = 0; i < cols_.size(); ++i)
        if (cols_[i].field.compare(field, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

void DatasetModel::setTitleColor(int column, const QColor& c)
{
    if (c.isValid()) titleColors_[column] = c;
    else titleColors_.remove(column);
    Q_EMIT headerDataChanged(Qt::Horizontal, column, column);
}

void DatasetModel::setTitleTextColor(int column, const QColor& c)
{
    if (c.isValid()) titleTextColors_[column] = c;
    else titleTextColors_.remove(column);
    Q_EMIT headerDataChanged(Qt::Horizontal, column, column);
}

void DatasetModel::setTitleBold(int column, bool bold)
{
    if (bold) titleBold_.insert(column);
    else titleBold_.remove(column);
    Q_EMIT headerDataChanged(Qt::Horizontal, column, column);
}

bool DatasetModel::inserting() const { return ds_ && ds_->State() == db::DsState::Insert; }

bool DatasetModel::readable() const { return ds_ && ds_->Active() && ds_->State() == db::DsState::Browse; }

void DatasetModel::reload()
{
    beginResetModel();
    rows_.clear();
    marks_.clear();
    base_ = 0;
    n_ = 0;
    counted_ = false;
    atStart_ = true;
    complete_ = !ds_ || !ds_->Active();
    insertRow_ = false;
    insertValues_.clear();
    cur_ = -1;
    colIdx_.clear();
    for (const auto& c : cols_) colIdx_ << (ds_ ? ds_->fieldIndex(c.field) : -1);
    QString error;
    if (ds_ && ds_->Active() && ds_->CountsCheaply()) {
        try {
            n_ = ds_->RecordCount();
            counted_ = true;
        } catch (const db::DbError& e) {
            error = e.message();
            complete_ = true;
        }
    }
    if (inserting()) {
        insertRow_ = true;
        insertValues_ = ds_->currentRow();
    }
    endResetModel();
    if (!error.isEmpty()) Messages::error(error);
    // the list's start: where a list mostly stands when it is opened or filtered again
    if (readable()) {
        if (counted_) hold(0);
        else fetchChunk();
    }
    syncCurrent();
}

bool DatasetModel::standOn(const db::Bookmark& b)
{
    // already there: the dataset keeps the page it holds (a table read backwards from its
    // last row reads nothing more)
    return ds_->GetBookmark() == b || ds_->GotoBookmark(b);
}

DatasetModel::Read DatasetModel::readDown(int n)
{
    Read got;
    DatasetScan scan(*ds_);
    if (marks_.isEmpty()) {
        ds_->First();
        got.edge = ds_->IsEmpty();
    } else if (!standOn(marks_.last())) {
        got.lost = true;
        return got;
    } else {
        ds_->Next();
        got.edge = ds_->Eof();
    }
    while (!got.edge && got.rows.size() < n) {
        got.rows << ds_->currentRow();
        got.marks << ds_->GetBookmark();
        ds_->Next();
        got.edge = ds_->Eof();
    }
    return got;
}

DatasetModel::Read DatasetModel::readUp(int n)
{
    Read got;
    DatasetScan scan(*ds_);
    if (marks_.isEmpty() || !standOn(marks_.first())) {
        got.lost = true;
        return got;
    }
    ds_->Prior();
    got.edge = ds_->Bof();
    while (!got.edge && got.rows.size() < n) {
        got.rows.prepend(ds_->currentRow());
        got.marks.prepend(ds_->GetBookmark());
        ds_->Prior();
        got.edge = ds_->Bof();
    }
    return got;
}

bool DatasetModel::fetchChunk()
{
    if (counted_ || !readable() || complete_ || busy_) return false;
    busy_ = true;
    Read got;
    QString error;
    try {
        got = readDown(chunk_);
    } catch (const db::DbError& e) {
        error = e.message();
        got.edge = true;
    }
    if (!got.rows.isEmpty()) {
        const int n0 = int(rows_.size());
        beginInsertRows({}, n0, n0 + int(got.rows.size()) - 1);
        rows_ += got.rows;
        marks_ += got.marks;
        endInsertRows();
    }
    complete_ = got.edge;
    busy_ = false;
    if (got.lost) QTimer::singleShot(0, this, &DatasetModel::reload);   // the last row read is gone
    if (!error.isEmpty()) Messages::error(error);
    return !got.rows.isEmpty();
}

bool DatasetModel::hold(int r)
{
    if (r >= base_ && r < base_ + rows_.size()) return true;
    if (!counted_ || r < 0 || !readable() || busy_) return false;
    busy_ = true;
    const int reach = qMax(4 * chunk_, 256);
    bool lost = false;
    QString error;
    try {
        if (rows_.isEmpty() && r < chunk_) {
            // the list's start
            const Read d = readDown(chunk_);
            rows_ = d.rows;
            marks_ = d.marks;
            base_ = 0;
            atStart_ = true;
            complete_ = d.edge;
        } else if (!rows_.isEmpty() && r >= base_ + rows_.size() && r < base_ + rows_.size() + reach) {
            // just below: read on, so that no row is missed or shown twice
            while (!complete_ && r >= base_ + rows_.size()) {
                const Read d = readDown(qMax(chunk_, r - base_ - int(rows_.size()) + 1));
                lost = d.lost;
                rows_ += d.rows;
                marks_ += d.marks;
                complete_ = d.edge;
                if (lost || d.rows.isEmpty()) break;
            }
        } else if (!rows_.isEmpty() && r < base_ && r >= base_ - reach) {
            while (!atStart_ && r < base_) {
                const Read u = readUp(qMax(chunk_, base_ - r));
                lost = u.lost;
                rows_ = u.rows + rows_;
                marks_ = u.marks + marks_;
                base_ -= int(u.rows.size());
                atStart_ = u.edge;
                if (lost || u.rows.isEmpty()) break;
            }
        } else if (r < n_) {
            // far from the rows held: walk to the row from the nearest place known, without
            // keeping what is passed
            const int first = qMax(0, r - chunk_ / 2);
            const int heldEnd = base_ + int(rows_.size()) - 1;
            QVector<db::Row> rows;
            QVector<db::Bookmark> marks;
            bool end = false;
            {
                DatasetScan scan(*ds_);
                int at;
                if (!rows_.isEmpty() && qAbs(first - heldEnd) < first && qAbs(first - heldEnd) < n_ - first) {
                    lost = !ds_->GotoBookmark(marks_.last());
                    at = heldEnd;
                } else if (first <= n_ - 1 - first) {
                    ds_->First();
                    at = 0;
                } else {
                    ds_->Last();
                    at = n_ - 1;
                }
                // fewer rows than counted on the way: the list is read again
                if (!lost && !ds_->IsEmpty()) lost = ds_->MoveBy(first - at) != first - at;
                if (!lost && !ds_->IsEmpty()) {
                    while (!end && rows.size() < chunk_) {
                        rows << ds_->currentRow();
                        marks << ds_->GetBookmark();
                        ds_->Next();
                        end = ds_->Eof();
                    }
                }
            }
            if (!lost && !rows.isEmpty()) {
                rows_ = std::move(rows);
                marks_ = std::move(marks);
                base_ = first;
                complete_ = end;
                atStart_ = first == 0;
            }
        }
    } catch (const db::DbError& e) {
        error = e.message();
    }
    busy_ = false;
    if (lost) QTimer::singleShot(0, this, &DatasetModel::reload);   // the row to read on from is gone
    else scheduleFixCount();
    // (a grid asks while it paints: the message waits for the paint to end)
    if (!error.isEmpty()) QTimer::singleShot(0, this, [error] { Messages::error(error); });
    return r >= base_ && r < base_ + rows_.size();
}

void DatasetModel::scheduleFixCount()
{
    const int end = base_ + int(rows_.size());
    const bool wrong = base_ < 0 || (atStart_ && base_ > 0) || end > n_ || (complete_ && end < n_);
    if (!counted_ || !wrong || fixPending_) return;
    fixPending_ = true;
    QTimer::singleShot(0, this, &DatasetModel::fixCount);
}

void DatasetModel::fixCount()
{
    fixPending_ = false;
    if (!counted_ || insertRow_ || busy_) return;
    auto shift = [this](int k) {
        base_ += k;
        if (cur_ >= 0) cur_ = qMax(0, cur_ + k);
    };
    if (base_ < 0) {
        const int k = -base_;
        beginInsertRows({}, 0, k - 1);
        n_ += k;
        shift(k);
        endInsertRows();
    } else if (atStart_ && base_ > 0) {
        const int k = base_;
        beginRemoveRows({}, 0, k - 1);
        n_ -= k;
        shift(-k);
        endRemoveRows();
    }
    const int end = base_ + int(rows_.size());
    if (end > n_) {
        beginInsertRows({}, n_, end - 1);
        n_ = end;
        endInsertRows();
    } else if (complete_ && end < n_) {
        beginRemoveRows({}, end, n_ - 1);
        n_ = end;
        if (cur_ >= n_) cur_ = n_ - 1;
        endRemoveRows();
    }
}

int DatasetModel::windowAroundCurrent()
{
    if (!readable() || ds_->IsEmpty()) return -1;
    busy_ = true;
    QString error;
    int row = -1;
    beginResetModel();
    try {
        rows_.clear();
        marks_.clear();
        rows_.append(ds_->currentRow());
        marks_.append(ds_->GetBookmark());
        const Read up = readUp(chunk_ / 2);
        rows_ = up.rows + rows_;
        marks_ = up.marks + marks_;
        const Read down = readDown(qMax(1, chunk_ - int(rows_.size())));
        rows_ += down.rows;
        marks_ += down.marks;
        atStart_ = up.edge;
        complete_ = down.edge;
        const int held = int(rows_.size());
        // where the rows read meet an end of the list, they tell its place
        if (atStart_ && complete_) {
            base_ = 0;
            n_ = held;
        } else {
            const int n = ds_->RecordCount();
            if (atStart_) base_ = 0;
            else if (complete_) base_ = qMax(0, n - held);
            else base_ = qMax(0, n - 1 - ds_->RowsAfter() - int(up.rows.size()));
            n_ = complete_ ? base_ + held : qMax(n, base_ + held);
        }
        row = base_ + int(up.rows.size());
    } catch (const db::DbError& e) {
        error = e.message();
        rows_.clear();
        marks_.clear();
        base_ = 0;
        atStart_ = true;
        complete_ = false;
    }
    cur_ = row;
    endResetModel();
    busy_ = false;
    if (!error.isEmpty()) Messages::error(error);
    return row;
}

void DatasetModel::fetchUntil(int row)
{
    if (counted_) {
        hold(qMin(row, n_ - 1));
        fixCount();
        return;
    }
    while (row >= rows_.size() && fetchChunk()) {}
}

int DatasetModel::findBookmark(const db::Bookmark& b)
{
    if (b.isEmpty()) return -1;
    auto held = [&]() -> int {
        // the neighbours of the last current row first: moves are mostly small
        for (int d = 0; d <= 2; ++d)
            for (int r : {cur_ + d, cur_ - d})
                if (r - base_ >= 0 && r - base_ < marks_.size() && marks_[r - base_] == b) return r;
        for (int i = 0; i < marks_.size(); ++i)
            if (marks_[i] == b) return base_ + i;
        return -1;
    };
    int found = held();
    if (found >= 0) return found;
    if (counted_) {
        if (!readable()) return -1;
        // the rows around it, read from where the dataset stands
        return windowAroundCurrent();
    }
    // a far jump (to the last row of a long list): read on in large chunks, so the dataset is
    // sought again once per chunk rather than once per screenful
    const int keep = chunk_;
    chunk_ = qMax(chunk_, 4096);
    while (found < 0) {
        const int from = int(marks_.size());
        if (!fetchChunk()) break;
        for (int r = from; r < marks_.size() && found < 0; ++r)
            if (marks_[r] == b) found = r;
    }
    chunk_ = keep;
    return found;
}

void DatasetModel::syncCurrent()
{
    int row = -1;
    if (ds_ && ds_->Active()) {
        if (inserting()) row = counted_ ? n_ : int(rows_.size());
        else if (!ds_->IsEmpty()) row = findBookmark(ds_->GetBookmark());
    }
    const int i = row - base_;
    if (row >= 0 && i >= 0 && i < rows_.size() && ds_->State() == db::DsState::Browse && rows_[i] != ds_->currentRow()) {
        rows_[i] = ds_->currentRow();
        Q_EMIT dataChanged(index(row, 0), index(row, columnCount() - 1));
    }
    cur_ = row;
    Q_EMIT currentRowChanged(row);
}

void DatasetModel::onRecord()
{
    if (busy_ || !ds_ || DatasetScan::active(ds_)) return;
    const int i = cur_ - base_;
    if (ds_->State() == db::DsState::Edit && cur_ >= 0 && i >= 0 && i < rows_.size()) {
        rows_[i] = ds_->currentRow();
        Q_EMIT dataChanged(index(cur_, 0), index(cur_, columnCount() - 1));
        return;
    }
    if (inserting()) {
        onState();
        insertValues_ = ds_->currentRow();
        const int r = rowCount() - 1;
        Q_EMIT dataChanged(index(r, 0), index(r, columnCount() - 1));
        return;
    }
    syncCurrent();
}

void DatasetModel::onField(int)
{
    if (busy_ || !ds_) return;
    int r = -1;
    const int i = cur_ - base_;
    if (ds_->State() == db::DsState::Edit && cur_ >= 0 && i >= 0 && i < rows_.size()) {
        rows_[i] = ds_->currentRow();
        r = cur_;
    } else if (inserting() && insertRow_) {
        insertValues_ = ds_->currentRow();
        r = rowCount() - 1;
    }
    if (r >= 0) Q_EMIT dataChanged(index(r, 0), index(r, columnCount() - 1));
}

void DatasetModel::onState()
{
    if (busy_ || !ds_) return;
    const int r = counted_ ? n_ : int(rows_.size());
    if (inserting() && !insertRow_) {
        beginInsertRows({}, r, r);
        insertRow_ = true;
        insertValues_ = ds_->currentRow();
        endInsertRows();
        cur_ = r;
        Q_EMIT currentRowChanged(r);
    } else if (!inserting() && insertRow_) {
        beginRemoveRows({}, r, r);
        insertRow_ = false;
        insertValues_.clear();
        endRemoveRows();
        scheduleFixCount();
    }
}

void DatasetModel::onDataSet()
{
    if (!ds_ || DatasetScan::active(ds_)) return;
    // (a row read on from went away while rows were read: look again once that is over)
    if (busy_) {
        QTimer::singleShot(0, this, &DatasetModel::reload);
        return;
    }
    reload();
}

bool DatasetModel::moveTo(int row)
{
    if (!ds_ || !ds_->Active() || row == cur_) return true;
    if (ds_->State() != db::DsState::Browse) return false;
    if (row < 0 || (counted_ ? row >= n_ || !hold(row) : row >= marks_.size())) return false;
    try {
        if (!ds_->GotoBookmark(marks_[row - base_])) {
            reload();
            return false;
        }
    } catch (const db::DbError& e) {
        MostraFalha(e);
        syncCurrent();
        return false;
    }
    return true;
}

const db::Row* DatasetModel::rowAt(int r) const
{
    // a counted list is read where it is looked at
    if (counted_ && r >= 0 && r < n_ && (r < base_ || r >= base_ + rows_.size())) const_cast<DatasetModel*>(this)->hold(r);
    const int i = r - base_;
    return i >= 0 && i < rows_.size() ? &rows_[i] : nullptr;
}

db::Bookmark DatasetModel::bookmarkOf(int row) const
{
    if (!rowAt(row)) return {};
    return marks_[row - base_];
}

QVariant DatasetModel::value(int row, const QString& field) const
{
    if (!ds_) return {};
    const int f = ds_->fieldIndex(field);
    if (f < 0) return {};
    if (insertRow_ && row == rowCount() - 1) return insertValues_.value(f);
    if (const db::Row* r = rowAt(row)) return r->value(f);
    return {};
}

QString DatasetModel::widestText(int column, QChar digit) const
{
    if (column < 0 || column >= cols_.size() || !ds_) return {};
    const int f = colIdx_.value(column, -1);
    if (f < 0) return {};
    // a moment off midnight shows its time too
    const QDate dia(2088, 12, 28);
    const QTime hora(23, 58, 58);
    QVariant v;
    const FieldKind k = ds_->fieldDef(f).kind;
    switch (k) {
    case FieldKind::Date: v = dia; break;
    case FieldKind::Time: v = hora; break;
    case FieldKind::DateTime: v = QDateTime(dia, hora); break;
    default: return {};
    }
    const ColumnSpec& c = cols_[column];
    QString t = c.format ? c.format(v) : gui::displayText(k, v);
    for (QChar& ch : t)
        if (ch.isDigit()) ch = digit;
    return t;
}

QString DatasetModel::displayText(int row, int column) const
{
    if (column < 0 || column >= cols_.size() || !ds_) return {};
    const int f = colIdx_.value(column, -1);
    if (f < 0) return {};
    QVariant v;
    if (insertRow_ && row == rowCount() - 1) v = insertValues_.value(f);
    else if (const db::Row* r = rowAt(row)) v = r->value(f);
    const ColumnSpec& c = cols_[column];
    if (c.format) return c.format(v);
    return gui::displayText(ds_->fieldDef(f).kind, v);
}

int DatasetModel::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid()) return 0;
    return (counted_ ? n_ : int(rows_.size())) + (insertRow_ ? 1 : 0);
}

int DatasetModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(cols_.size()); }

QVariant DatasetModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid()) return {};
    if (role == Qt::DisplayRole) return displayText(index.row(), index.column());
    if (role == Qt::EditRole) {
        // the value as typed, without the column's display format
        const int f = colIdx_.value(index.column(), -1);
        if (f < 0) return {};
        return gui::displayText(ds_->fieldDef(f).kind, value(index.row(), cols_[index.column()].field));
    }
    if (role == Qt::TextAlignmentRole) {
        const ColumnSpec& c = cols_[index.column()];
        if (c.alignment) return int(c.alignment | Qt::AlignVCenter);
        const int f = colIdx_.value(index.column(), -1);
        if (f >= 0) {
            switch (ds_->fieldDef(f).kind) {
            case FieldKind::Integer:
            case FieldKind::LargeInt:
            case FieldKind::Float:
            case FieldKind::Currency: return int(Qt::AlignRight | Qt::AlignVCenter);
            default: break;
            }
        }
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    }
    return {};
}

Qt::ItemFlags DatasetModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (!writer_ || !index.isValid() || !ds_ || !ds_->CanModify()) return f;
    const int i = colIdx_.value(index.column(), -1);
    if (i < 0 || ds_->isCalcField(i) || cols_[index.column()].readOnly) return f;
    return f | Qt::ItemIsEditable;
}

bool DatasetModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable)) return false;
    if (!moveTo(index.row())) return false;
    const QString field = cols_[index.column()].field;
    // an unchanged cell writes nothing
    if (data(index, Qt::EditRole).toString() == value.toString()) return false;
    return writer_(field, value.toString());
}

QVariant DatasetModel::headerData(int section, Qt::Orientation o, int role) const
{
    if (o != Qt::Horizontal || section < 0 || section >= cols_.size()) return QAbstractTableModel::headerData(section, o, role);
    const ColumnSpec& c = cols_[section];
    switch (role) {
    case Qt::DisplayRole: return c.title.isEmpty() ? c.field : c.title;
    case Qt::BackgroundRole:
        if (titleColors_.contains(section)) return titleColors_.value(section);
        break;
    case Qt::ForegroundRole:
        if (titleTextColors_.contains(section)) return titleTextColors_.value(section);
        break;
    case Qt::FontRole:
        if (titleBold_.contains(section)) { QFont f; f.setBold(true); return f; }
        break;
    case Qt::TextAlignmentRole: return int(Qt::AlignLeft | Qt::AlignVCenter);
    default: break;
    }
    return {};
}

bool DatasetModel::canFetchMore(const QModelIndex& parent) const
{
    if (parent.isValid() || !ds_) return false;
    return !counted_ && ds_->Active() && ds_->State() == db::DsState::Browse && !complete_ && !busy_;
}

void DatasetModel::fetchMore(const QModelIndex& parent)
{
    if (!parent.isValid()) fetchChunk();
}

} // namespace pcp::gui
