#pragma once
// Individual box labels: one small text label per pair of the talões of a range of programmes
// and talões, the reference on one line and the colour with the size on the next, three lines a
// label, 24 labels a page of the matrix printer (normal pitch, 80 columns).
#include "data/TalaoLeitura.h"
#include <QList>
#include <QString>
#include <array>

namespace pcp {
class RelatorioTexto;
}
namespace pcp::db { class Database; }

namespace pcp::shipping {

// The pairs of one talão, sizes 33 to 43 (the labels' work row).
struct CaixasDoTalao {
    QString remessa;          // the programme as text: the rows sort on it as text
    QString modelo;           // the product's reference
    int talao = 0;
    int produto = 0;
    QString cor;              // the talão product's colour when its sheet has an upper; sorts only
    std::array<double, 11> pares{};   // sizes 33 ... 43
};

// Pairs that get no label: their size is not a whole number (a half size such as "34,5").
struct ParesSemEtiqueta {
    int programa = 0, talao = 0;
    QString modelo, tamanho;
    double pares = 0;
};

struct EtiquetasIndividuais {
    QList<CaixasDoTalao> taloes;          // by model, colour, programme (as text), talão
    QList<ParesSemEtiqueta> semEtiqueta;  // in the order read
    QHash<int, data::ProdutoTalao> produtos;
    // The closing message naming the pairs without a label; empty when every pair got one.
    QString aviso() const;
};

// The talão rows into labels. A talão's colour comes from its own sheet only (an upper line
// gives the product's colour; no upper, no colour), never from the talão read before it.
EtiquetasIndividuais MontaEtiquetasIndividuais(const data::LeituraTalao& leitura);

// Reads the talões of the range with their products' sheets.
EtiquetasIndividuais LeEtiquetasIndividuais(db::Database& db, int filial, const data::FaixaTaloes& faixa);

// The labels on the job: each talão's sizes in ascending order, one label per whole pair.
// The first page is 73 lines long (labels on lines 3-4 ... 72-73), the next ones 72 (2-3 ...
// 71-72); a last partial page takes the length of the page before it.
void EscreveEtiquetasIndividuais(RelatorioTexto& rel, const EtiquetasIndividuais& e);

} // namespace pcp::shipping
