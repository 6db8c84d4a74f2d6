#include "data/FieldList.h"
#include "platform/db/Errors.h"

namespace pcp::data {

using pcp::db::FieldDef;
using pcp::db::FieldKind;

QList<FieldDef> parseFieldList(const char* list)
{
    QList<FieldDef> out;
    const QStringList items = QString::fromUtf8(list).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (const QString& item : items) {
        const int colon = item.indexOf(QLatin1Char(':'));
        if (colon <= 0) throw pcp::db::DbError(QStringLiteral("Bad field declaration: %1").arg(item));
        FieldDef f;
        f.name = item.left(colon);
        const QString k = item.mid(colon + 1);
        if (k == u"s" || k == u"i") f.kind = FieldKind::Integer;
        else if (k == u"l") f.kind = FieldKind::LargeInt;
        else if (k == u"f") f.kind = FieldKind::Float;
        else if (k == u"c") f.kind = FieldKind::Currency;
        else if (k == u"d") f.kind = FieldKind::Date;
        else if (k == u"b") f.kind = FieldKind::Boolean;
        else if (k == u"m") f.kind = FieldKind::Memo;
        else if (k == u"p") f.kind = FieldKind::Blob;
        else if (k == u"dt") f.kind = FieldKind::DateTime;
        else if (k == u"tm") f.kind = FieldKind::Time;
        else if (k.startsWith(QLatin1Char('t'))) {
            bool ok = false;
            f.kind = FieldKind::String;
            f.size = k.mid(1).toInt(&ok);
            if (!ok || f.size <= 0) throw pcp::db::DbError(QStringLiteral("Bad field declaration: %1").arg(item));
        } else {
            throw pcp::db::DbError(QStringLiteral("Bad field declaration: %1").arg(item));
        }
        out.append(f);
    }
    return out;
}

QStringList keys(std::initializer_list<const char*> names)
{
    QStringList out;
    for (const char* n : names) out << QString::fromUtf8(n);
    return out;
}

pcp::db::IndexDef ix(const char* name, std::initializer_list<const char*> fields, bool unique)
{
    return pcp::db::IndexDef{QString::fromUtf8(name), keys(fields), unique};
}

pcp::db::TableDef makeTable(const QString& name, const char* fields, const QStringList& key,
                            const QList<pcp::db::IndexDef>& indexes)
{
    pcp::db::TableDef t(name);
    t.fields = parseFieldList(fields);
    t.primaryKey = key;
    t.indexes = indexes;
    for (const QString& k : key)
        if (t.fieldIndex(k) < 0) throw pcp::db::DbError(QStringLiteral("Key field %1 not in %2").arg(k, name));
    for (const auto& ix : indexes)
        for (const QString& f : ix.fields)
            if (t.fieldIndex(f) < 0)
                throw pcp::db::DbError(QStringLiteral("Index field %1 not in %2").arg(f, name));
    return t;
}

} // namespace pcp::data
