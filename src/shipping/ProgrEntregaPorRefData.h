#pragma once
// "Programação de entrega por referência e data": the pairs of one reference to pack per
// customer, planned delivery date, order and remessa, over up to ten size columns.
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVector>
#include <memory>
#include <optional>

namespace pcp::db { class Database; }
namespace pcp::report { class Report; }

namespace pcp::shipping {

enum class PedidosEmbalar { EmAberto, Faturados, Todos };

struct CriteriosEmbalamento {
    QDate entregaIni, entregaFim;      // both included
    QList<int> historicos;             // empty: every history code; a 0 ends the list
    QString referencia;
    PedidosEmbalar pedidos = PedidosEmbalar::EmAberto;
};

// "Históricos" as typed: whole numbers separated by commas, as many as given; empty is none.
// `erro` gets the conversion message of an element that is not one.
std::optional<QList<int>> LeHistoricos(const QString& texto, QString* erro);

// A row of the run's work table Tmp262.
struct LinhaTmp262 {
    QString referencia;
    QDate entrega;
    QString cliente;                   // the trade name's first 20 characters
    int pedido = 0;
    QString remessa;                   // characters 9 to 28 of the item's observation
    qint64 qtdTot = 0;
    QVector<qint64> qtd;               // one per size column
};

struct Embalamento {
    QStringList tamanhos;              // the size columns: the first ten sizes in text order
    QList<LinhaTmp262> linhas;         // by reference, date, customer, order, remessa
};

// Engine failures raise db::DbError.
Embalamento LeEmbalamento(db::Database& db, int filial, const CriteriosEmbalamento& c);

// A4 landscape: the page header with the size titles, a group per reference, one detail per
// row, and the totals of the rows in the summary.
std::unique_ptr<report::Report> RelatorioEmbalamento(const Embalamento& e);

} // namespace pcp::shipping
