#pragma once
// The stock card of one product and month: the previous month's closing balance and value, the
// month's invoice items in the order they are valued with the running physical balance, and the
// month's closing figures. One reader serves the card by deposit and the card by colour and size.
#include "platform/text/Currency.h"
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>
#include <utility>

namespace pcp::db { class Database; }

namespace pcp::products {

// Lines shown at a time; "Proximo" shows the next ones.
constexpr int kLinhasFicha = 11;

// Which balance rows and items the card takes.
struct FiltroFicha {
    // Deposits (or colours) from first to second, inclusive; none: every deposit.
    std::optional<std::pair<int, int>> depositos;
    // Exact size text; empty: every size.
    QString tamanho;
    // The second quantity (`Fisico2`, `Quantidade2`) in place of the first.
    bool quant2 = false;

    bool aceita(int deposito, const QString& tam) const;
};

// The deposit range as the two deposit fields give it: an empty field counts as 0 and the range
// applies only when both bounds are non-zero (nullopt: every deposit); an upper bound below the
// lower one becomes equal to it. A text that is not a whole number raises ConvertError.
std::optional<std::pair<int, int>> FaixaDepositos(const QString& inicial, const QString& final);

// The colour code of a colour item "123 - NAME" (the code before " - "); 0 ("000 - TODAS", an
// empty or unreadable item) is every colour.
int CorDoItem(const QString& item);
// The item of a colour in the colour choice: the code "%3.3d", " - " and the description.
QString ItemDaCor(int codigo, const QString& descricao);

// The installations that keep their stock per colour get the card by colour and size.
bool FichaPorCorTamanho(int instalacao);

// The card variants' period rule: the message "Periodo Sem Acesso" when the month's first day
// lies before the installation's first open month.
enum class VarianteFicha { PorDeposito, PorCorTamanho };
bool PeriodoSemAcesso(VarianteFicha v, int instalacao, const QDate& primeiroDia);

// The month text of the month field ("MMYYYY") as its first day; invalid when it is none.
QDate PrimeiroDiaDoMes(const QString& mesAno);
// "YYYYMM" of a month's first day.
QString ChaveMes(const QDate& primeiroDia);

struct LinhaFicha {
    QDate data;
    int nota = 0;
    int tipoNota = 0;
    int cliFor = 0;
    QString nomeCliFor;          // blank when the partner is not registered
    bool notaCadastrada = true;  // false: the invoice header is missing
    int estHist = 0;             // the header's history code (0 without header)
    QString ordemCompra;         // the header's Oc_DoClie
    int paramHist = 0;           // Param_Hist of the header's history (0 when not in HISTEST)
    int deposito = 0;
    QString tamanho;
    double quantidade = 0;       // the quantity shown (the second one with "Quant 2")
    Currency precoUnit;          // (BT + BI + BO) / Quantidade
    double custoMedio = 0;       // the item's Vlr_Medio
    double saldo = 0;            // running physical balance after the line
};

struct FichaEstoque {
    double saldoAnterior = 0;    // Q of the previous month's rows
    double valorAnterior = 0;    // V of the previous month's rows
    double medioAnterior = 0;    // A at the start: V / Q when both are non-zero, else V
    QList<LinhaFicha> linhas;
    double saldoFinal = 0;       // Q after the last line
    double medioFinal = 0;       // A after the last line
    double valorFinal() const { return saldoFinal * medioFinal; }
    // "Nota nao cadastrada: ..." of each item whose header is missing.
    QStringList notasFaltando;

    // The product's price fields, read after the month's recalculation.
    std::array<double, 5> listas{};
    double ultimoCusto = 0;

    int paginas() const { return qMax(1, int((linhas.size() + kLinhasFicha - 1) / kLinhasFicha)); }
    // The lines of page p (from 0).
    QList<LinhaFicha> pagina(int p) const { return linhas.mid(p * kLinhasFicha, kLinhasFicha); }
};

// The message of an item whose invoice header is missing.
QString MensagemNotaFaltando(const LinhaFicha& l);
// The notice of a card whose month another user's record kept from being recalculated: what is
// held (a table of the recalculation, by name; empty when unknown).
QString MensagemFichaBloqueada(const QString& tabela, int produto, const QDate& primeiroDia);

// Reads the card of the product in the branch for the month ("YYYYMM"). Bound values only;
// engine failures raise db::DbError.
FichaEstoque LeFichaEstoque(db::Database& db, int filial, int produto, const QString& anoMes, const FiltroFicha& filtro);

// The card as the screens open it: when VerificaDataProcessamento("ESTOQUE", the month's first day)
// allows the month (its refusals go to `avisos`), the month's average cost of the product is
// recalculated first (RecalculaCustoMedio, its messages to `avisos`); a closed month is read as
// it stands, and so is a month whose recalculation another user's record stops (the notice to
// `avisos`).
FichaEstoque FichaEstoqueDoMes(db::Database& db, int filial, int produto, const QDate& primeiroDia, const FiltroFicha& filtro,
                              int instalacao, QStringList* avisos);

// The product's open order quantities (SaldoPedidosProduto): "Vales" of system "0" and type
// "VAL", "Pedidos" of system "0", "Compras" of system "1".
struct PedidosAbertos {
    double vales = 0, pedidos = 0, compras = 0;
};
PedidosAbertos LePedidosAbertos(db::Database& db, int filial, int produto, int instalacao);

// The colour register (Codigo, Descricao) in its order, and a product's sizes in the table's order.
QList<std::pair<int, QString>> LeCoresFicha(db::Database& db);
QStringList LeTamanhosProduto(db::Database& db, int filial, int produto);

// The five price labels of the card by deposit: captions and values by installation (8; 113 and
// 424; 191; the others leave the values blank).
struct RotulosPreco {
    std::array<QString, 5> titulos;
    std::array<QString, 5> valores;
};
RotulosPreco RotulosPrecoFicha(int instalacao, const std::array<double, 5>& listas, double ultimoCusto);
// The captions alone, as the screen shows them before any run.
std::array<QString, 5> TitulosPrecoFicha(int instalacao);

} // namespace pcp::products
