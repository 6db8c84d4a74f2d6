#include "platform/db/MemTable.h"
#include <algorithm>

namespace pcp::db {

MemTable::MemTable(QObject* parent) : Dataset(parent) {}

MemTable::MemTable(const QList<FieldDef>& fields, QObject* parent) : Dataset(parent) { SetFields(fields); }

void MemTable::SetFields(const QList<FieldDef>& fields)
{
    if (Active()) Close();
    setFieldDefs(fields);
    rows_.clear();
}

void MemTable::SetIndexFields(const QStringList& fields)
{
    QList<int> cols;
    for (const QString& f : fields) {
        const int i = fieldIndex(f);
        if (i < 0) throw DbError(QStringLiteral("%1: Field '%2' not found").arg(name_, f));
        cols << i;
    }
    indexFields_ = fields;
    indexCols_ = cols;
    rangeStart_.clear();
    rangeEnd_.clear();
    if (Active()) { rebuildView(); Restart(); }
}

int MemTable::compareKey(const Row& r, const QVariantList& key, int n) const
{
    for (int i = 0; i < n && i < indexCols_.size(); ++i) {
        const int c = compareValues(r.value(indexCols_[i]), key.value(i), fieldDef(indexCols_[i]).kind);
        if (c) return c;
    }
    return 0;
}

bool MemTable::inRange(const Row& r) const
{
    if (masterActive_) {
        if (masterValues_.isEmpty()) return false;
        if (compareKey(r, masterValues_, int(masterValues_.size())) != 0) return false;
    }
    if (!rangeStart_.isEmpty() && compareKey(r, rangeStart_, int(rangeStart_.size())) < 0) return false;
    if (!rangeEnd_.isEmpty() && compareKey(r, rangeEnd_, int(rangeEnd_.size())) > 0) return false;
    return true;
}

void MemTable::rebuildView()
{
    view_.clear();
    for (int i = 0; i < rows_.size(); ++i)
        if (inRange(rows_[i].row)) view_ << i;
    if (!indexCols_.isEmpty()) {
        std::stable_sort(view_.begin(), view_.end(), [this](int a, int b) {
            for (int c : indexCols_) {
                const int r = compareValues(rows_[a].row.value(c), rows_[b].row.value(c), fieldDef(c).kind);
                if (r) return r < 0;
            }
            return false;
        });
    }
}

int MemTable::lowerBound(const QVariantList& key, int n) const
{
    auto it = std::lower_bound(view_.begin(), view_.end(), 0, [&](int a, int) { return compareKey(rows_[a].row, key, n) < 0; });
    return int(it - view_.begin());
}

bool MemTable::load(int p)
{
    if (p < 0 || p >= view_.size()) return false;
    pos_ = p;
    cur_ = rows_[view_[p]].row;
    cur_.resize(FieldCount());
    return true;
}

void MemTable::doOpen()
{
    rebuildView();
    pos_ = -1;
}

void MemTable::doClose() { pos_ = -1; }
bool MemTable::doFirst() { return load(0) || (pos_ = -1, false); }
bool MemTable::doLast() { return load(int(view_.size()) - 1) || (pos_ = -1, false); }
bool MemTable::doNext() { return pos_ >= 0 && load(pos_ + 1); }
bool MemTable::doPrior() { return pos_ > 0 && load(pos_ - 1); }

Bookmark MemTable::doBookmark() const
{
    if (pos_ < 0 || pos_ >= view_.size()) return {};
    return {rows_[view_[pos_]].id};
}

bool MemTable::doGoto(const Bookmark& b)
{
    if (b.isEmpty()) return false;
    const qint64 id = b[0].toLongLong();
    for (int p = 0; p < view_.size(); ++p)
        if (rows_[view_[p]].id == id) return load(p);
    return false;
}

int MemTable::doRecordCount() { return int(view_.size()); }

bool MemTable::doReread()
{
    if (pos_ < 0 || pos_ >= view_.size()) return false;
    return load(pos_);
}

void MemTable::doInsertRow(Row& r)
{
    Row stored = r;
    stored.resize(physicalCount());
    rows_.append(Stored{nextId_++, stored});
}

void MemTable::doUpdateRow(const Row&, const Row& after)
{
    if (pos_ < 0 || pos_ >= view_.size()) throw DbError(QStringLiteral("%1: Registro excluído ou com a chave alterada por outro usuário.").arg(name_));
    Row stored = after;
    stored.resize(physicalCount());
    rows_[view_[pos_]].row = stored;
}

void MemTable::doDeleteRow(const Row&)
{
    if (pos_ < 0 || pos_ >= view_.size()) return;
    const int at = view_[pos_];
    rows_.remove(at);
}

void MemTable::doRepositionAfterPost(const Row&)
{
    const qint64 id = postedInsert_ ? nextId_ - 1 : rows_[view_[pos_]].id;
    rebuildView();
    for (int p = 0; p < view_.size(); ++p)
        if (rows_[view_[p]].id == id) { load(p); return; }
    if (!load(int(view_.size()) - 1)) { empty_ = true; cur_ = blankRow(); }
}

void MemTable::doRepositionAfterDelete(const Row&)
{
    const int keep = pos_;
    rebuildView();
    if (load(std::min(keep, int(view_.size()) - 1))) { empty_ = false; eof_ = bof_ = false; return; }
    pos_ = -1;
    empty_ = eof_ = bof_ = true;
    cur_ = blankRow();
}

void MemTable::doMasterChanged(const QVariantList& values)
{
    masterActive_ = true;
    masterValues_ = values;
    rebuildView();
}

bool MemTable::FindKey(const QVariantList& values)
{
    if (!Active()) throw DbError(QStringLiteral("%1: Cannot perform this operation on a closed dataset").arg(name_));
    if (State() != DsState::Browse) { if (Modified()) Post(); else Cancel(); }
    const int n = std::min<int>(values.size(), indexCols_.size());
    QVariantList key;
    for (int i = 0; i < n; ++i) key << convertToKind(fieldDef(indexCols_[i]).kind, 0, values[i]);
    const int p = lowerBound(key, n);
    if (p < view_.size() && compareKey(rows_[view_[p]].row, key, n) == 0) {
        load(p);
        empty_ = false;
        eof_ = bof_ = false;
        notifyScrolled();
        return true;
    }
    return false;
}

void MemTable::FindNearest(const QVariantList& values)
{
    if (!Active()) throw DbError(QStringLiteral("%1: Cannot perform this operation on a closed dataset").arg(name_));
    const int n = std::min<int>(values.size(), indexCols_.size());
    QVariantList key;
    for (int i = 0; i < n; ++i) key << convertToKind(fieldDef(indexCols_[i]).kind, 0, values[i]);
    int p = lowerBound(key, n);
    if (p >= view_.size()) p = int(view_.size()) - 1;
    const bool found = load(p);
    setCurrentFromMove(found);
    eof_ = bof_ = !found;
    notifyScrolled();
}

void MemTable::SetRange(const QVariantList& start, const QVariantList& end)
{
    rangeStart_ = start.mid(0, indexCols_.size());
    rangeEnd_ = end.mid(0, indexCols_.size());
    if (Active()) { rebuildView(); Restart(); }
}

void MemTable::CancelRange()
{
    rangeStart_.clear();
    rangeEnd_.clear();
    if (Active()) { rebuildView(); Restart(); }
}

void MemTable::EmptyTable()
{
    if (Active() && State() != DsState::Browse) Cancel();
    rows_.clear();
    if (Active()) { rebuildView(); Restart(); }
}

void MemTable::CopyFrom(Dataset& src)
{
    QList<QPair<int, int>> map;
    for (int i = 0; i < physicalCount(); ++i) {
        const int j = src.fieldIndex(fieldDef(i).name);
        if (j >= 0) map << qMakePair(i, j);
    }
    const bool wasActive = Active();
    for (src.First(); !src.Eof(); src.Next()) {
        Row r(physicalCount());
        for (const auto& m : map) r[m.first] = convertToKind(fieldDef(m.first).kind, fieldDef(m.first).size, src.currentRow().value(m.second));
        rows_.append(Stored{nextId_++, r});
        if (src.IsEmpty()) break;
    }
    if (wasActive) { rebuildView(); Restart(); }
}

} // namespace pcp::db
