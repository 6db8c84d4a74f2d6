#include "shipping/RelatorioPaisagem.h"
#include "platform/report/Fonts.h"
#include <algorithm>

using Qt::StringLiterals::operator""_s;

namespace pcp::shipping {

std::unique_ptr<report::Report> RelatorioPaisagem(const QString& nome, const QString& titulo, report::Paper papel,
                                                  std::shared_ptr<report::RowSource> fonte)
{
    auto rep = std::make_unique<report::Report>(nome);
    rep->title = titulo;
    rep->setPaper(papel);
    rep->setOrientation(report::Orientation::Landscape);
    rep->setMargins(10, 10, 10, 10);
    rep->font = report::FontSpec{u"Arial"_s, 8};
    rep->setSource(std::move(fonte));
    return rep;
}

report::Label& TituloCentrado(report::Band& b, const QString& nome, const QString& texto, double x, double largura, double pontos,
                              double altura)
{
    report::Label& t = b.addLabel(nome, {x, 0, largura, altura}, texto);
    t.font = report::FontSpec{u"Arial"_s, pontos, true};
    t.align = Qt::AlignHCenter;
    return t;
}

report::FontSpec FonteQueCabe(report::FontSpec fonte, const QStringList& textos, double largura)
{
    const auto cabe = [&] {
        return std::all_of(textos.cbegin(), textos.cend(), [&](const QString& t) { return report::TextMeasure::width(fonte, t) <= largura; });
    };
    while (fonte.pointSize > 5 && !cabe()) fonte.pointSize = std::max(5.0, fonte.pointSize - 0.5);
    return fonte;
}

} // namespace pcp::shipping
