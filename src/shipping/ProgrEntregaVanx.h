#pragma once
// "Programação de Entrega por Cliente" of installation 185: the order items planned for delivery
// in a period summed per customer, reference, planned date, purchase order and (optionally) item,
// with ordered, invoiced and open pairs and values; printed for chosen customers in one of four
// orders, with or without values.
#include "platform/text/Currency.h"
#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <memory>
#include <optional>

namespace pcp::db { class Database; }
namespace pcp::report { class Report; }

namespace pcp::shipping {

enum class TipoPedido { Venda, Reposicao, Amostra, Todos };
enum class TipoSaldo { EmAberto, Faturados, Todos };
enum class OrdemProgr { DataEntrega, Pedido, Referencia, Material };

struct CriteriosVanx {
    QDate entregaIni, entregaFim;
    int pedidoIni = 0, pedidoFim = 0;
    QString referencia;           // empty: every reference
    QString material;             // the "MASSA" component's description; empty: any
    TipoPedido tipo = TipoPedido::Venda;
    int historico = 0;            // 0: every history code
    TipoSaldo saldo = TipoSaldo::EmAberto;
    bool valores = false;         // "Imprimir Valores": also keeps groups without open pairs
    bool agrupa = false;          // "Agrupar por Pedido e Referência": the items of one purchase order merge
};

// A row of the run's work table Tmp234.
struct LinhaTmp234 {
    int filial = 0, codClifor = 0;
    QString referencia;
    int sequencia2 = 0;
    QDate dtEntPrev;
    QString ordCompCli;
    int codReduz = 0;             // of the first contributing group
    QString tipo;
    QString material, massa;      // the "MASSA" component's first and second names
    Currency quantidade, quantFat, quantSaldo, valorPed, valorFat, valorTot, valorSaldo;
};

// The filled work table, by its key. Engine failures raise db::DbError.
QList<LinhaTmp234> PreencheTmp234(db::Database& db, int filial, const CriteriosVanx& c);

struct ClienteVanx {
    int codigo = 0;
    QString fantasia;
};
// The customers of the branch found in the rows, by trade name.
QList<ClienteVanx> ClientesTmp234(db::Database& db, int filial, const QList<LinhaTmp234>& linhas);

// "Clientes" as typed: "0" or empty is every customer (nullopt); otherwise whole numbers
// separated by commas, a comma at the end dropped. `erro` gets the conversion message of an
// element that is not one.
std::optional<QList<int>> ClientesEscolhidos(const QString& texto, QString* erro, bool* todos);

// The rows of the chosen customers (all when `clientes` is empty) in the print order, with the
// customers' names for the report.
struct ImpressaoVanx {
    QList<LinhaTmp234> linhas;
    QHash<int, QString> nomes;    // customer code -> NOME
};
ImpressaoVanx SelecionaTmp234(db::Database& db, int filial, const QList<LinhaTmp234>& linhas, const QList<int>& clientes, OrdemProgr ordem);

// The pairs report, or the value report.
std::unique_ptr<report::Report> RelatorioProgrEntregaVanx(const ImpressaoVanx& imp, bool valores);

} // namespace pcp::shipping
