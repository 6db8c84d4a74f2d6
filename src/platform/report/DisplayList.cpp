#include "platform/report/DisplayList.h"

namespace pcp::report {

QSizeF PageFormat::portraitSize() const
{
    switch (paper) {
    case Paper::A4: return {210, 297};
    case Paper::Letter: return {215.9, 279.4};
    case Paper::Legal: return {215.9, 355.6};
    case Paper::Custom: break;
    }
    return customMm;
}

QSizeF PageFormat::size() const
{
    const QSizeF p = portraitSize();
    return orientation == Orientation::Landscape ? p.transposed() : p;
}

QList<const DisplayItem*> Page::byElement(const QString& element) const
{
    QList<const DisplayItem*> r;
    for (const auto& it : items)
        if (it.element == element)
            r.append(&it);
    return r;
}

const DisplayItem* Page::first(const QString& element) const
{
    for (const auto& it : items)
        if (it.element == element)
            return &it;
    return nullptr;
}

QList<const DisplayItem*> Page::byBand(const QString& band) const
{
    QList<const DisplayItem*> r;
    for (const auto& it : items)
        if (it.band == band)
            r.append(&it);
    return r;
}

QStringList Page::texts(const QString& element) const
{
    QStringList r;
    for (const auto& it : items)
        if (it.element == element && it.kind == ItemKind::Text)
            r.append(it.text);
    return r;
}

} // namespace pcp::report
