#pragma once
// The monthly stock balance and average cost, on rows in memory: the balance of one product,
// size and deposit (AtualizaSaldoProduto), the moving average cost of a month's balance rows and
// their items (RecalculaCustoMedio) and the markup of a price over a cost (PercMarkup). Reading
// and writing them is SaldoEstoque's (the storage step); these routines touch no database.
//
// How an item moves stock is the Param_Hist of its invoice header's history code: below 50 an
// entry, 50 nothing, above 50 an exit; 2 is an entry valued at the average cost.
#include "platform/text/Currency.h"
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

namespace pcp::products {

// The movement class of a history parameter.
enum class Movimento { Entrada, Neutro, Saida };
Movimento MovimentoDe(int paramHist);
// How an item moves the month in every stock routine (the balance, the average cost, the card):
// one whose invoice header is missing moves nothing, so the month's stored balance is the same
// whichever of them ran last.
Movimento MovimentoDoItem(bool temCabecalho, int paramHist);

// "YYYYMM" of the month before ("202601" -> "202512").
QString MesAnterior(const QString& anoMes);
// "MMYYYY" as typed in a month box -> "YYYYMM".
QString AnoMesDe(const QString& mesAno);

// NOTAI's primary key.
struct ChaveItem {
    int filial = 0;
    int numNota = 0;
    int tipoNota = 0;
    int codClifor = 0;
    QDate dtEntrada;
    int numItem = 0;
    friend bool operator==(const ChaveItem&, const ChaveItem&) = default;
};

// "Nota nao cadastrada:Num_Nota-Tipo_Nota-Cod_Clifor-dd/mm/yyyy": an item skipped by the stock
// routines because its invoice header is missing.
QString AvisoNotaNaoCadastrada(const ChaveItem& c);

// An invoice item of the month as the routines read it, with what its header and extension say.
struct ItemMes {
    ChaveItem chave;
    int codReduz = 0;
    QString tamanho;
    int codDeposi = 0;
    double quantidade = 0, quantidade2 = 0;
    double custoInf = 0;          // a cost typed on the invoice, 0 when none
    double vlrCusto = 0, vlrMedio = 0;   // as stored
    bool temCabecalho = true;     // the NOTAS header exists
    int paramHist = 0;            // of the header's Est_Hist; 0 when HISTEST lacks the code
    bool naoAtualizaSaldos = false;   // NOTAI3.NaoAtualizaSaldos = "S"
};
} // namespace pcp::products
// a month's lists of them grow by moving them in memory as they are
Q_DECLARE_TYPEINFO(pcp::products::ItemMes, Q_RELOCATABLE_TYPE);
namespace pcp::products {

// ---------------------------------------------------------------- balance of one product

struct SaldoAnterior {
    bool existe = false;
    double fisico = 0, fisico2 = 0;
};

struct ResultadoSaldo {
    Currency fisico, fisico2;   // the month's closing quantities, four decimals
    QStringList mensagens;      // "Nota nao cadastrada:..." of each item skipped for its missing
                                // header, and "Produto sem saldo: ..." where the installation is warned
};

// The previous month's quantities plus the month's entries less its exits, over the items of one
// product, size and deposit in the month's order. Every quantity is read at four decimals and
// summed exactly. Items flagged in NOTAI3 count for nothing; an item whose invoice header is
// missing counts for nothing and is told, as the average cost tells it; installation 131 leaves out items
// dated before 31 December 2003; installations 73, 83, 221 and 304 are warned of a negative
// balance. `andamento` (when given, and not on installation 135) is told each item's
// "Dt_Entrada Num_Nota-Tipo_Nota/Num_Item Cod_Clifor" before it counts.
ResultadoSaldo AtualizaSaldoProduto(const SaldoAnterior& anterior, const QList<ItemMes>& itens, int fatModNf,
                                    const std::function<void(const QString&)>& andamento = {});

// The caption of the progress window for an item.
QString LegendaItem(const ItemMes& item);

// ---------------------------------------------------------------- average cost of a month

// A balance row of the month (SLDPR) with its previous month's figures.
struct LinhaSaldo {
    int codReduz = 0;
    QString tamanho;
    int codDeposi = 0;
    bool temAnterior = false;
    double anteriorMedio = 0, anteriorFisico = 0, anteriorFisico2 = 0;   // V, Q, Q2 to start from
    double fisico = 0, fisico2 = 0, medio = 0;                           // the row as stored
};
} // namespace pcp::products
// likewise
Q_DECLARE_TYPEINFO(pcp::products::LinhaSaldo, Q_RELOCATABLE_TYPE);
namespace pcp::products {

// A product's costs as read (ESTPROMA).
struct CustoProduto {
    int codReduz = 0;
    bool existe = false;
    double ultimoCust = 0, custoMedio = 0;
};

// An item whose cost figures the routine set.
struct ItemValorado {
    ChaveItem chave;
    double vlrCusto = 0, vlrMedio = 0;
};

// A balance row closed: its Fisico, Fisico2 and Medio (the closing stock value, not a unit cost).
struct SaldoFechado {
    int codReduz = 0;
    QString tamanho;
    int codDeposi = 0;
    double fisico = 0, fisico2 = 0, medio = 0;
};
} // namespace pcp::products
// likewise
Q_DECLARE_TYPEINFO(pcp::products::SaldoFechado, Q_RELOCATABLE_TYPE);
namespace pcp::products {

struct ResultadoCusto {
    bool periodoFechado = false;        // nothing is written
    double valor = 0;                   // the stock value of the last row closed
    QList<ItemValorado> itens;          // the items whose Vlr_Custo or Vlr_Medio changed, in order
    QList<SaldoFechado> saldos;         // every balance row, in the order of the rows given
    QList<CustoProduto> produtos;       // products whose CustoMedio changed, with the last value a
                                        // deposit-1 row of theirs set
    QStringList mensagens;              // "Nota nao cadastrada:..." and "Periodo indisponível"
};

// Whether a month ("YYYYMM") is closed for the cost routine on an installation: 121 up to
// "200412" (told), 74 and 131 up to "200312" (silently).
bool PeriodoFechado(const QString& anoMes, int fatModNf, QString* mensagem = nullptr);

// The moving average cost of the month's balance rows `linhas` (in SLDPR key order), over
// `itens` (every item of the month for those rows' products, in OrdemItensMes order; items of
// a product, size and deposit without a row are not visited), with the products' costs.
ResultadoCusto RecalculaCustoMedio(const QString& anoMes, const QList<LinhaSaldo>& linhas, const QList<ItemMes>& itens,
                                   const QList<CustoProduto>& produtos, int fatModNf);

// The markup of Preco over Custo in percent, four decimals; 0 when either is zero.
Currency PercMarkup(Currency Custo, Currency Preco);

} // namespace pcp::products
