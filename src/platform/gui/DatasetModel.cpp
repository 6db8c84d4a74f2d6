#include "platform/gui/DatasetModel.h"
#include "platform/text/Convert.h"
#include "platform/gui/DatasetScan.h"
#include "platform/gui/MessageService.h"
#include <QFont>
#include <QTimer>

namespace pcp::gui {

using db::FieldKind;

QString displayText(FieldKind k, const QVariant& v)
{
    if (!v.isValid() || v.isNull()) return {};
    switch (k) {
    case FieldKind::Integer:
    case FieldKind::LargeInt: return QString::number(v.toLongLong());
    case FieldKind::Float:
    case FieldKind::Currency: return floatText(v.toDouble());
    case FieldKind::Boolean: return booleanText(v.toBool());
    case FieldKind::Date: return dateText(v.toDate());
    case FieldKind::Time: return timeText(v.toTime());
    case FieldKind::DateTime: return dateTimeText(v.toDateTime());
    case FieldKind::Blob: return QStringLiteral("(BLOB)");
    case FieldKind::Memo: return QStringLiteral("(MEMO)");
    case FieldKind::String: break;
    }
    return v.toString();
}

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

void DatasetModel::setTitleBold(int column, bool bold)
{
    if (bold) titleBold_.insert(column);
    else titleBold_.remove(column);
    Q_EMIT headerDataChanged(Qt::Horizontal, column, column);
}

bool DatasetModel::inserting() const { return ds_ && ds_->State() == db::DsState::Insert; }

void DatasetModel::reload()
{
    beginResetModel();
    rows_.clear();
    marks_.clear();
    complete_ = !ds_ || !ds_->Active();
    insertRow_ = false;
    insertValues_.clear();
    cur_ = -1;
    colIdx_.clear();
    for (const auto& c : cols_) colIdx_ << (ds_ ? ds_->fieldIndex(c.field) : -1);
    if (inserting()) {
        insertRow_ = true;
        insertValues_ = ds_->currentRow();
    }
    endResetModel();
    if (ds_ && ds_->Active() && ds_->State() == db::DsState::Browse) fetchChunk();
    syncCurrent();
}

bool DatasetModel::fetchChunk()
{
    if (!ds_ || !ds_->Active() || ds_->State() != db::DsState::Browse || complete_ || busy_) return false;
    busy_ = true;
    QVector<db::Row> got;
    QVector<db::Bookmark> gm;
    bool end = false, lost = false;
    QString error;
    {
        DatasetScan scan(*ds_);
        try {
            if (marks_.isEmpty()) {
                ds_->First();
                end = ds_->IsEmpty();
            } else if (!ds_->GotoBookmark(marks_.last())) {
                lost = true;
            } else {
                ds_->Next();
                end = ds_->Eof();
            }
            while (!lost && !end && got.size() < chunk_) {
                got << ds_->currentRow();
                gm << ds_->GetBookmark();
                ds_->Next();
                end = ds_->Eof();
            }
        } catch (const db::DbError& e) {
            error = e.message();
            end = true;
        }
    }
    if (!got.isEmpty()) {
        const int n0 = int(rows_.size());
        beginInsertRows({}, n0, n0 + int(got.size()) - 1);
        rows_ += got;
        marks_ += gm;
        endInsertRows();
    }
    complete_ = end;
    busy_ = false;
    if (lost) QTimer::singleShot(0, this, &DatasetModel::reload);   // the last row read is gone
    if (!error.isEmpty()) Messages::error(error);
    return !got.isEmpty();
}

void DatasetModel::fetchUntil(int row)
{
    while (row >= rows_.size() && fetchChunk()) {}
}

int DatasetModel::findBookmark(const db::Bookmark& b)
{
    if (b.isEmpty()) return -1;
    // the neighbours of the last current row first: moves are mostly small
    for (int d = 0; d <= 2; ++d)
        for (int r : {cur_ + d, cur_ - d})
            if (r >= 0 && r < marks_.size() && marks_[r] == b) return r;
    for (int r = 0; r < marks_.size(); ++r)
        if (marks_[r] == b) return r;
    // a far jump (to the last row of a long list): read on in large chunks, so the dataset is
    // sought again once per chunk rather than once per screenful
    const int keep = chunk_;
    chunk_ = qMax(chunk_, 4096);
    int found = -1;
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
        if (inserting()) row = int(rows_.size());
        else if (!ds_->IsEmpty()) row = findBookmark(ds_->GetBookmark());
    }
    if (row >= 0 && row < rows_.size() && ds_->State() == db::DsState::Browse && rows_[row] != ds_->currentRow()) {
        rows_[row] = ds_->currentRow();
        Q_EMIT dataChanged(index(row, 0), index(row, columnCount() - 1));
    }
    cur_ = row;
    Q_EMIT currentRowChanged(row);
}

void DatasetModel::onRecord()
{
    if (busy_ || !ds_ || DatasetScan::active(ds_)) return;
    if (ds_->State() == db::DsState::Edit && cur_ >= 0 && cur_ < rows_.size()) {
        rows_[cur_] = ds_->currentRow();
        Q_EMIT dataChanged(index(cur_, 0), index(cur_, columnCount() - 1));
        return;
    }
    if (inserting()) {
        onState();
        insertValues_ = ds_->currentRow();
        const int r = int(rows_.size());
        Q_EMIT dataChanged(index(r, 0), index(r, columnCount() - 1));
        return;
    }
    syncCurrent();
}

void DatasetModel::onField(int)
{
    if (busy_ || !ds_) return;
    int r = -1;
    if (ds_->State() == db::DsState::Edit && cur_ >= 0 && cur_ < rows_.size()) {
        rows_[cur_] = ds_->currentRow();
        r = cur_;
    } else if (inserting() && insertRow_) {
        insertValues_ = ds_->currentRow();
        r = int(rows_.size());
    }
    if (r >= 0) Q_EMIT dataChanged(index(r, 0), index(r, columnCount() - 1));
}

void DatasetModel::onState()
{
    if (busy_ || !ds_) return;
    if (inserting() && !insertRow_) {
        const int r = int(rows_.size());
        beginInsertRows({}, r, r);
        insertRow_ = true;
        insertValues_ = ds_->currentRow();
        endInsertRows();
        cur_ = r;
        Q_EMIT currentRowChanged(r);
    } else if (!inserting() && insertRow_) {
        const int r = int(rows_.size());
        beginRemoveRows({}, r, r);
        insertRow_ = false;
        insertValues_.clear();
        endRemoveRows();
    }
}

void DatasetModel::onDataSet()
{
    if (busy_ || !ds_ || DatasetScan::active(ds_)) return;
    reload();
}

bool DatasetModel::moveTo(int row)
{
    if (!ds_ || !ds_->Active() || row == cur_) return true;
    if (ds_->State() != db::DsState::Browse) return false;
    if (row < 0 || row >= marks_.size()) return false;
    try {
        if (!ds_->GotoBookmark(marks_[row])) {
            reload();
            return false;
        }
    } catch (const db::DbError& e) {
        Messages::error(e.message());
        syncCurrent();
        return false;
    }
    return true;
}

QVariant DatasetModel::value(int row, const QString& field) const
{
    if (!ds_) return {};
    const int f = ds_->fieldIndex(field);
    if (f < 0) return {};
    if (row >= 0 && row < rows_.size()) return rows_[row].value(f);
    if (insertRow_ && row == rows_.size()) return insertValues_.value(f);
    return {};
}

QString DatasetModel::displayText(int row, int column) const
{
    if (column < 0 || column >= cols_.size() || !ds_) return {};
    const int f = colIdx_.value(column, -1);
    if (f < 0) return {};
    QVariant v;
    if (row >= 0 && row < rows_.size()) v = rows_[row].value(f);
    else if (insertRow_ && row == rows_.size()) v = insertValues_.value(f);
    const ColumnSpec& c = cols_[column];
    if (c.format) return c.format(v);
    return gui::displayText(ds_->fieldDef(f).kind, v);
}

int DatasetModel::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid()) return 0;
    return int(rows_.size()) + (insertRow_ ? 1 : 0);
}

int DatasetModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(cols_.size()); }

QVariant DatasetModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid()) return {};
    if (role == Qt::DisplayRole) return displayText(index.row(), index.column());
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

QVariant DatasetModel::headerData(int section, Qt::Orientation o, int role) const
{
    if (o != Qt::Horizontal || section < 0 || section >= cols_.size()) return QAbstractTableModel::headerData(section, o, role);
    const ColumnSpec& c = cols_[section];
    switch (role) {
    case Qt::DisplayRole: return c.title.isEmpty() ? c.field : c.title;
    case Qt::BackgroundRole:
        if (titleColors_.contains(section)) return titleColors_.value(section);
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
    return ds_->Active() && ds_->State() == db::DsState::Browse && !complete_ && !busy_;
}

void DatasetModel::fetchMore(const QModelIndex& parent)
{
    if (!parent.isValid()) fetchChunk();
}

} // namespace pcp::gui
