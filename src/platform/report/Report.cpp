#include "platform/report/Report.h"
#include "platform/report/DisplayFormat.h"
#include "platform/sys/Photo.h"

namespace pcp::report {

QVariant EvalContext::value(const QString& field) const
{
    QVariant v;
    if (row.find(field, v))
        return v;
    return master ? master->value(field) : QVariant();
}

QVariant BandContext::value(const QString& field) const
{
    QVariant v;
    if (row.find(field, v))
        return v;
    return master ? master->value(field) : QVariant();
}

QString FieldText::text(const EvalContext& c) const
{
    return displayText(c.value(field), mask);
}

QString Expression::text(const EvalContext& c) const
{
    return fn ? displayText(fn(c), mask) : QString();
}

QString Memo::text(const EvalContext& c) const
{
    if (field.isEmpty())
        return lines;
    const QVariant v = c.value(field);
    return v.typeId() == QMetaType::QString ? v.toString() : displayText(v);
}

QString Sum::text(const EvalContext&) const
{
    return formatNumber(mask, total);
}

QString SystemValue::text(const EvalContext& c) const
{
    switch (system) {
    case SystemKind::Date:
        return prefix + formatDateTime(mask.isEmpty() ? QStringLiteral("dd/mm/yyyy") : mask, c.now);
    case SystemKind::Time:
        return prefix + formatDateTime(mask.isEmpty() ? QStringLiteral("hh:nn:ss") : mask, c.now);
    case SystemKind::DateTime:
        return prefix + formatDateTime(mask.isEmpty() ? QStringLiteral("dd/mm/yyyy hh:nn:ss") : mask, c.now);
    case SystemKind::PageNumber:
        return prefix + QString::number(c.page);
    case SystemKind::PageOfPages:
        return prefix + QStringLiteral("%1 de %2").arg(c.page).arg(c.pageCount);
    case SystemKind::PageCount:
        return prefix + QString::number(c.pageCount);
    case SystemKind::RowNumber:
        return prefix + QString::number(c.rowNumber);
    }
    return prefix;
}

bool Image::load(const QString& path)
{
    picture = pcp::loadImageFile(path);
    return !picture.isNull();
}

QString Barcode::valueFor(const EvalContext& c) const
{
    return field.isEmpty() ? value : displayText(c.value(field));
}

// ---- Band ---------------------------------------------------------------------------------

Band::Band(Report& r, BandKind k, QString n, double heightMm)
    : name(std::move(n)), height(heightMm), font(r.font), report_(r), kind_(k)
{
}

template<class T, class... A> T& Band::add(A&&... a)
{
    auto e = std::make_unique<T>(std::forward<A>(a)...);
    T& ref = *e;
    if constexpr (std::is_base_of_v<TextElement, T>)
        ref.font = font;
    elements_.push_back(std::move(e));
    return ref;
}

Label& Band::addLabel(const QString& name, const QRectF& r, const QString& text)
{
    return add<Label>(name, r, text);
}

FieldText& Band::addField(const QString& name, const QRectF& r, const QString& field, const QString& mask)
{
    return add<FieldText>(name, r, field, mask);
}

Expression& Band::addExpression(const QString& name, const QRectF& r, Expression::Fn fn, const QString& mask)
{
    return add<Expression>(name, r, std::move(fn), mask);
}

Memo& Band::addMemo(const QString& name, const QRectF& r, const QString& field)
{
    return add<Memo>(name, r, field);
}

Sum& Band::addSum(const QString& name, const QRectF& r, const QString& field, const QString& mask)
{
    return add<Sum>(name, r, field, mask);
}

SystemValue& Band::addSystem(const QString& name, const QRectF& r, SystemKind k, const QString& prefix)
{
    return add<SystemValue>(name, r, k, prefix);
}

Line& Band::addLine(const QString& name, double x1, double y1, double x2, double y2, double pen)
{
    return add<Line>(name, QRectF(QPointF(x1, y1), QPointF(x2, y2)), pen);
}

Shape& Band::addRect(const QString& name, const QRectF& r, double pen)
{
    return add<Shape>(name, r, pen);
}

Image& Band::addImage(const QString& name, const QRectF& r)
{
    return add<Image>(name, r);
}

Barcode& Band::addBarcode(const QString& name, const QRectF& r, Symbology s, const QString& field)
{
    return add<Barcode>(name, r, s, field);
}

Element* Band::find(const QString& name) const
{
    for (const auto& e : elements_)
        if (e->name.compare(name, Qt::CaseInsensitive) == 0)
            return e.get();
    return nullptr;
}

// ---- Group --------------------------------------------------------------------------------

QVariantList Group::keyOf(const Record& r) const
{
    if (key)
        return {key(r)};
    QVariantList k;
    k.reserve(keyFields.size());
    for (const auto& f : keyFields)
        k.append(r.value(f));
    return k;
}

// ---- Report -------------------------------------------------------------------------------

Report::Report(QString n) : name(std::move(n))
{
    font.family = QStringLiteral("Arial");
    font.pointSize = 10;
}

Report::~Report() = default;

Band& Report::addBand(BandKind kind, const QString& n, double heightMm)
{
    const bool single = kind != BandKind::GroupHeader && kind != BandKind::GroupFooter && kind != BandKind::SubDetail
                        && kind != BandKind::SubDetailHeader && kind != BandKind::SubDetailFooter;
    if (single)
        for (auto it = bands_.begin(); it != bands_.end(); ++it)
            if ((*it)->kind() == kind) {
                bands_.erase(it);
                break;
            }
    bands_.push_back(std::make_unique<Band>(*this, kind, n, heightMm));
    return *bands_.back();
}

Group& Report::addGroup(const QString& n, const QStringList& keyFields)
{
    auto g = std::make_unique<Group>();
    g->name = n;
    g->keyFields = keyFields;
    groups_.push_back(std::move(g));
    return *groups_.back();
}

Band& Report::addGroupHeader(Group& g, const QString& n, double heightMm)
{
    g.header = &addBand(BandKind::GroupHeader, n, heightMm);
    return *g.header;
}

Band& Report::addGroupFooter(Group& g, const QString& n, double heightMm)
{
    g.footer = &addBand(BandKind::GroupFooter, n, heightMm);
    return *g.footer;
}

SubDetail& Report::addSubDetail(const QString& n, RowSource* source, double heightMm, const QStringList& linkFields,
                                const QStringList& masterFields)
{
    auto s = std::make_unique<SubDetail>();
    s->name = n;
    s->source = source;
    s->linkFields = linkFields;
    s->masterFields = masterFields.isEmpty() ? linkFields : masterFields;
    s->band = &addBand(BandKind::SubDetail, n, heightMm);
    subs_.push_back(std::move(s));
    return *subs_.back();
}

SubDetail& Report::addSubDetail(const QString& n, std::shared_ptr<RowSource> source, double heightMm, const QStringList& linkFields,
                                const QStringList& masterFields)
{
    ownedSubs_.push_back(source);
    return addSubDetail(n, source.get(), heightMm, linkFields, masterFields);
}

Band& Report::addSubDetailHeader(SubDetail& s, const QString& n, double heightMm)
{
    s.header = &addBand(BandKind::SubDetailHeader, n, heightMm);
    return *s.header;
}

Band& Report::addSubDetailFooter(SubDetail& s, const QString& n, double heightMm)
{
    s.footer = &addBand(BandKind::SubDetailFooter, n, heightMm);
    return *s.footer;
}

Band* Report::band(BandKind kind) const
{
    for (const auto& b : bands_)
        if (b->kind() == kind)
            return b.get();
    return nullptr;
}

Band* Report::band(const QString& n) const
{
    for (const auto& b : bands_)
        if (b->name.compare(n, Qt::CaseInsensitive) == 0)
            return b.get();
    return nullptr;
}

double Report::contentWidth() const
{
    const auto& m = format.margins;
    return format.size().width() - m.left - m.right;
}

double Report::columnWidth() const
{
    const int n = std::max(1, columns);
    return (contentWidth() - columnSpacing * (n - 1)) / n;
}

} // namespace pcp::report
