#pragma once
// The "FICHA DE PRODUÇÃO" of installations 209 (DVMorvenk) and 255 (Brinor): one sheet per talão
// and copy, two an A4 page, 26 material textos, sizes 33 to 40 and the photo.
#include "talao/TalaoQuadro.h"
#include <QDate>
#include <QHash>
#include <memory>
#include <array>
#include <optional>

namespace pcp::report { class Report; }

namespace pcp::talao {

enum class ModeloFicha { DVMorvenk, Brinor };

// The slot fields in the work table's order.
const QStringList& SlotsFichaProducao();

struct FichaProducao {
    int numTalao = 0, via = 0, produto = 0, numPdcp = 0;
    bool temPedido = false;
    QString modelo, remessa, cliente, observacao;
    QDate entrega;
    QHash<QString, QString> textos;   // by field
    std::array<std::optional<double>, 8> q{};   // sizes 33 … 40; none without a row of that size
    double total = 0;                // every size
};

// `copias` copies of every talão: all talões of copy 1, then of copy 2 … The reading needs the
// sheet lines (Brinor also the headers), the order headers (DVMorvenk also the items) and the
// customers. A size that is not a whole number fills no column and counts in the total.
QList<FichaProducao> MontaFichaProducao(const LeituraTalao& l, int copias, ModeloFicha m);
// What the sheet of `m` reads. Brinor's talões carry the customer's purchase-order number where
// the order has one, so its header is found as the bag talões find theirs.
OQueLer LeituraFichaProducao(ModeloFicha m);
std::unique_ptr<report::Report> RelatorioFichaProducao(const QList<FichaProducao>& f, ModeloFicha m, const QString& dirFotos);

} // namespace pcp::talao
