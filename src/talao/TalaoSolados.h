#pragma once
// The talão of the soles installation (185): the coupon sheet (each talão row a coupon, two side
// by side, with its 24-digit Interleaved 2 of 5 code) and the packing and gauging list per order
// item; the rows printed are marked `Impresso` in LOTE2PCP.
#include "talao/TalaoQuadro.h"
#include <QDate>
#include <memory>

namespace pcp::db { class Database; }
namespace pcp::report { class Report; }

namespace pcp::talao {

struct CupomSolado {
    int talao = 0, item = 0;
    QString seq, ref, tamanho, materialA, materialB, oc, remessa, cor, repres, cliente, observ, barras;
    double quantidade = 0;     // pairs as stored
    double peso = 0;           // at four decimals
    QDate entrega;
    // the texts the coupon prints
    QString textoTamanho() const;   // "Nº" + size
    QString textoPares() const;     // pairs (with decimals only when they have them) and unit
    QString textoOC() const;        // "OC:" + purchase order
    QString textoEntrega() const;   // the delivery date "dd/MM/yy"
};

struct LinhaEmbalamento {
    int item = 0;
    int codCliente = 0;
    QString tamanho, pedido, ref, cliente, material, massa, cor, obsPedido, observacao;
    QDate entrega;
    std::optional<Currency> quantidade;   // the item's total pairs, on its first row
    Currency quantTam;                    // this size's pairs, fractions dropped
};

struct TalaoSolados {
    QList<std::pair<CupomSolado, std::optional<CupomSolado>>> cupons;   // rows of two coupons
    QList<LinhaEmbalamento> lista;
    TaloesLidos lidos;                       // the talão rows read: the rows to mark
    bool jaImpresso = false;                 // some row was printed before
    QString erro;                            // a talão whose code is not 24 digits
};

// The 24 digits: programme (9), talão (6), product (6) and "001"; empty when a value does not fit.
QString BarrasSolado(int programa, int talao, int produto);

// The reading needs the sheet lines, the order headers with representatives, the order items and
// their totals, the customers and the products' sizes, for every row (OQueLer::todasAsLinhas).
TalaoSolados MontaTalaoSolados(const LeituraTalao& l);

struct ImpressaoSolados {
    QByteArray logo;           // the branch's Logomarca
    QString programa;          // as typed
};
std::unique_ptr<report::Report> RelatorioCuponsSolados(const TalaoSolados& t, const ImpressaoSolados& i);
std::unique_ptr<report::Report> RelatorioEmbalamento(const TalaoSolados& t, const ImpressaoSolados& i);

// The branch's logo.
QByteArray LeLogomarca(db::Database& db, int filial);
// Marks printed the talão rows read, in one transaction, and none that a run wrote after the
// reading. RecordLocked when another user holds one; DatabaseBusy when another session's write
// kept the rows beyond the wait (nothing is marked then, and the mark can be tried again).
void MarcaTaloesImpressos(db::Database& db, const TaloesLidos& lidos);

} // namespace pcp::talao
