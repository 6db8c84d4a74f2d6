#pragma once
// What the delivery and packing programmes share: a landscape report of Arial 8 with 10 mm
// margins, and its title centred across the page.
#include "platform/report/Report.h"
#include <memory>

namespace pcp::shipping {

std::unique_ptr<report::Report> RelatorioPaisagem(const QString& nome, const QString& titulo, report::Paper papel,
                                                  std::shared_ptr<report::RowSource> fonte);

// The title in bold across `largura` mm of the band, from `x`.
report::Label& TituloCentrado(report::Band& b, const QString& nome, const QString& texto, double x, double largura, double pontos,
                              double altura);

// `fonte` at the largest size, in half points down to 5, at which every one of `textos` fits in
// `largura` mm (a box of fixed width that must show its whole text).
report::FontSpec FonteQueCabe(report::FontSpec fonte, const QStringList& textos, double largura);

} // namespace pcp::shipping
