#pragma once
// "Programação de Entrega por Cliente": the order item rows of an issue period, a delivery period
// and a programme range, by customer, with the item's observation lines under it.
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

namespace pcp::db { class Database; }
namespace pcp::report { class Report; }

namespace pcp::shipping {

struct CriteriosProgrEntrega {
    QDate emissaoIni, emissaoFim, entregaIni, entregaFim;   // every range includes both ends
    int programaIni = 0, programaFim = 0;
};

struct LinhaProgrEntrega {
    QString cliente;          // the customer's name
    int pedido = 0, codCliente = 0, numItem = 0;
    QString obser1;           // the order header's note
    QString descricao;        // the item's DESCR_PROD
    double quantid2 = 0;
    std::optional<double> largura2;   // none when not filled: printed empty
    QString unid2;
    QDate emissao, entrega;
    QString observacao;       // the item's own observation
    QStringList linhas;       // its observation lines
};

// By customer name, order and item. Engine failures raise db::DbError.
QList<LinhaProgrEntrega> LeProgrEntregaCliente(db::Database& db, int filial, const CriteriosProgrEntrega& c);

// Landscape Letter: the title and column titles on the first page, a group per customer, a
// detail of one or two rows per item row and a sub-detail per observation line.
std::unique_ptr<report::Report> RelatorioProgrEntregaCliente(const QList<LinhaProgrEntrega>& linhas);

} // namespace pcp::shipping
