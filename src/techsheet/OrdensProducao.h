#pragma once
// Production orders (OS, OSI) rebuilt from the order items of a range of programmes: one order
// per production-order number, from its first size row, written from the product's technical
// sheet (its sub-assemblies exploded level after level) or, where the installation works with
// formulas, from the item's formula. Lines of applications confirmed "P" stay as they are.
#include "platform/db/Database.h"
#include "platform/text/Currency.h"
#include <QDate>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace pcp::techsheet {

// Installations whose production orders come from formulas (FORMULA, FORMULAI).
bool OrdemPorFormula(int instalacao);
// Installations whose sheet lines are multiplied by the order item's quantity.
bool MultiplicaPelaQuantidade(int instalacao);
// Installations whose production-order lines carry the sheet line's operations.
bool CopiaOperacoes(int instalacao);

// The order item row a production order is made from.
struct ItemOrdem {
    qint64 numOrdServ = 0;
    int numItem = 0;
    int sequencia = 0;
    qint64 pedido = 0;
    qint64 cliente = 0;
    qint64 produto = 0;
    QString complemento;
    QString formula;
    double quantidade = 0;   // the size row's pairs (halves occur)
    qint64 programa = 0;
    QDate entrega;           // Dt_EntPrev
};

struct LinhaFichaOrdem {
    int ordComp = 0;
    qint64 componente = 0;
    double quantidade = 0;
    int qtdOperar = 0;
    int aplicacao = 0;
    QString utilizacao, imt, observ, emitirOrdServ, imprimirOS, operacoes;
    double qtdCurso = 0;
    double comprimento = 0;
    int setor = 0;
};

struct FichaOrdem {
    bool temCabecalho = false;   // FICHATEC has the sheet; a sub-assembly's lines are read without it
    QString referencia, cor, classiCli, navalha, carimbo;
    QString observ[4];
    QList<LinhaFichaOrdem> linhas;   // every line, in OrdComp order
};

struct LinhaFormulaOrdem {
    int ordComp = 0;
    qint64 componente = 0;
    double percentual = 0;
};

struct FormulaOrdem {
    qint64 produto = 0;
    QString cor;
    QList<LinhaFormulaOrdem> linhas;   // in OrdComp order
};

// What the build of an order reads. Pointers stay valid while the source lives; nullptr: none.
class FonteOrdens {
public:
    virtual ~FonteOrdens() = default;
    virtual const FichaOrdem* ficha(qint64 produto, const QString& complemento) = 0;
    virtual const FormulaOrdem* formula(const QString& codigo) = 0;
    // The product record's Producao; nullptr when the product has no record.
    virtual const QString* producao(qint64 produto) = 0;
    // The application exists with Confirma "P": its lines survive a rebuild.
    virtual bool aplicacaoMantida(int aplicacao) = 0;
};

// A line that survives the rebuild, as stored.
struct LinhaMantida {
    int ordComp = 0;
    qint64 componente = 0;
    double quantidade = 0;
};

struct CabecalhoOrdem {
    qint64 numOrdServ = 0;
    int item = 0;
    qint64 pedido = 0, cliente = 0, produto = 0, programa = 0;
    QDate producao;
    QString referencia, cor, classiCli, navalha, carimbo;
    QString observ[4];
};

struct LinhaOrdem {
    int ordComp = 0;
    bool doPedido = false;   // Cod_Clifor, Pedido, Item filled (lines of the item's own sheet or formula)
    bool daFicha = false;    // Qtd_Operar, IMT filled (lines of the item's own sheet)
    qint64 produto = 0;      // Cod_Reduz: the product whose sheet or formula gave the line
    qint64 componente = 0;
    double quantidade = 0;
    int qtdOperar = 0;
    int aplicacao = 0;
    bool temAplicacao = false;
    QString utilizacao, imt, observ, emitirOrdServ, imprimirOS, operacoes;
    double qtdCurso = 0;
    std::optional<double> comprimento;
    int setor = 0;
    bool temSetor = false;
};

struct OrdemMontada {
    enum Estado { Montada, SemFicha, Ciclo } estado = Montada;
    QString mensagem;              // SemFicha and Ciclo: in the system's words
    CabecalhoOrdem cabecalho;
    QList<LinhaOrdem> linhas;      // new lines only, in the order written
    QList<int> sobrepostas;        // sheet, formula or exploded lines left out: a kept line holds their number
};

// The formula line's quantity: item quantity x 1000 and then x Percentual, each product held to
// four decimals, divided by 100 and rounded half up to four decimals.
Currency QuantidadeFormula(double quantidadeItem, double percentual);

// Builds one production order from its item. `mantidas`: the lines of the order that stay; they
// keep their numbers, and their components are exploded like the new lines'; a sheet or exploded
// line whose number a kept line holds is not written. A chain of sub-assembly sheets that comes
// back to a product on its own way down stops the build (Ciclo).
OrdemMontada MontaOrdem(const ItemOrdem& item, int instalacao, FonteOrdens& fonte, const QList<LinhaMantida>& mantidas = {});

// ---------------------------------------------------------------- the run on the database

// The item rows that rebuild the orders of a branch for programmes [inicial, final]: the first
// row (lowest Num_Item) of each production-order number whose order header exists, in number order;
// of two orders' rows with one number and one Num_Item, the lower order number's (then customer's).
QList<ItemOrdem> ItensARegravar(db::Database& db, int filial, qint64 programaInicial, qint64 programaFinal);

struct ResultadoRegravacao {
    bool ok = false;
    QString erro;             // nothing was changed; in the system's words
    int ordens = 0;           // production orders written again
    int linhas = 0;           // OSI lines written
    QStringList avisos;       // orders left as they were (no sheet or formula) and lines held by kept ones
};

// Rebuilds the production orders of the branch in one transaction: either every order lands or
// none changes (a cycle of sub-assemblies, another user editing one of the orders, an engine
// error, or `progresso` answering false). `progresso` gets the orders done, their count and
// the item row the order just done was rebuilt from.
ResultadoRegravacao RegravaOrdensDeProducao(db::Database& db, int filial, int instalacao, qint64 programaInicial,
                                            qint64 programaFinal,
                                            const std::function<bool(int feitas, int total, const ItemOrdem& item)>& progresso = {});

} // namespace pcp::techsheet

// moved as bytes when their lists grow (their texts are shared, not copied)
Q_DECLARE_TYPEINFO(pcp::techsheet::LinhaFichaOrdem, Q_RELOCATABLE_TYPE);
Q_DECLARE_TYPEINFO(pcp::techsheet::LinhaOrdem, Q_RELOCATABLE_TYPE);
