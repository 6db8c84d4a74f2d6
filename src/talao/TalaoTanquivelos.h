#pragma once
// The production sheet of installation 75 ("Ficha de Produção"): one sheet per talão row, two an
// A4 page, with the order's material, width, quantity, unit, colour and dates, and the boxes the
// dyeing and finishing floor fills in by hand.
#include "talao/TalaoQuadro.h"
#include <QDate>
#include <memory>

namespace pcp::report { class Report; }

namespace pcp::talao {

struct FichaTanquivelos {
    QString seq, ref, unidade, materialA, materialB, oc, remessa, cor, repres, cliente, observ;
    double quantidade = 0;     // pairs as stored
    Currency largura;
    QDate entrada, saida;
};

// One sheet per talão row in reading order. The reading needs the order headers with their
// representatives, the order items and the customers of every row (OQueLer::todasAsLinhas);
// what is not found leaves its fields empty.
QList<FichaTanquivelos> MontaTalaoTanquivelos(const LeituraTalao& l);
std::unique_ptr<report::Report> RelatorioTalaoTanquivelos(const QList<FichaTanquivelos>& fichas);

} // namespace pcp::talao
