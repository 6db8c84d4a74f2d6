#include "platform/report/RowSource.h"
#include "platform/db/Dataset.h"

namespace pcp::report {

FieldMap::FieldMap(const QStringList& names) : names_(names)
{
    for (int i = 0; i < names_.size(); ++i) {
        if (!exact_.contains(names_[i]))
            exact_.insert(names_[i], i);
        const QString k = names_[i].toLower();
        if (!index_.contains(k))
            index_.insert(k, i);
    }
}

int FieldMap::indexOf(const QString& name) const
{
    auto e = exact_.constFind(name);
    if (e != exact_.constEnd())
        return *e;
    auto it = index_.constFind(name.toLower());
    return it == index_.constEnd() ? -1 : *it;
}

QVariant Record::value(const QString& name) const
{
    if (!fields_)
        return {};
    const int i = fields_->indexOf(name);
    return i < 0 || i >= values_.size() ? QVariant() : values_[i];
}

bool Record::find(const QString& name, QVariant& v) const
{
    if (!fields_)
        return false;
    const int i = fields_->indexOf(name);
    if (i < 0)
        return false;
    v = i < values_.size() ? values_[i] : QVariant();
    return true;
}

Record RowSource::snapshot()
{
    const QStringList names = fieldNames();
    if (!map_ || names != mapNames_) {
        map_ = std::make_shared<FieldMap>(names);
        mapNames_ = names;
    }
    QVector<QVariant> v(names.size());
    for (int i = 0; i < names.size(); ++i)
        v[i] = value(i);
    return Record(map_, std::move(v));
}

void MemoryRowSource::addRow(const QVariantList& values)
{
    rows_.append(values);
}

void MemoryRowSource::addRow(const QVariantHash& values)
{
    QVariantList row;
    row.reserve(fields_.size());
    for (const auto& f : fields_) {
        QVariant v;
        for (auto it = values.constBegin(); it != values.constEnd(); ++it)
            if (it.key().compare(f, Qt::CaseInsensitive) == 0) {
                v = it.value();
                break;
            }
        row.append(v);
    }
    rows_.append(row);
}

bool MemoryRowSource::first()
{
    pos_ = 0;
    return pos_ < rows_.size();
}

bool MemoryRowSource::next()
{
    if (pos_ < rows_.size())
        ++pos_;
    return pos_ < rows_.size();
}

QVariant MemoryRowSource::value(int field) const
{
    if (pos_ < 0 || pos_ >= rows_.size())
        return {};
    const auto& r = rows_[pos_];
    return field >= 0 && field < r.size() ? r[field] : QVariant();
}

bool DatasetRowSource::first()
{
    if (!ds_.Active())
        ds_.Open();
    ds_.First();
    return !ds_.Eof();
}

bool DatasetRowSource::next()
{
    ds_.Next();
    return !ds_.Eof();
}

QStringList DatasetRowSource::fieldNames() const
{
    QStringList r;
    r.reserve(ds_.FieldCount());
    for (int i = 0; i < ds_.FieldCount(); ++i)
        r.append(ds_.fieldDef(i).name);
    return r;
}

QVariant DatasetRowSource::value(int field) const
{
    return ds_.Fields(field).Value();
}

} // namespace pcp::report
