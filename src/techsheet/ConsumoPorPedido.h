#pragma once
// "CONSUMO POR PEDIDO": the materials the production orders of a range of sales orders need, of
// the applications that appear on the talão and consume leather, per application, component
// and group.
#include "techsheet/ConsumoGeral.h"
#include <QStringList>

namespace pcp { class RelatorioTexto; }

namespace pcp::techsheet {

struct CriteriosPorPedido {
    qint64 pedidoIni = 0, pedidoFim = 999999;
    int itemIni = 0, itemFim = 999;   // an item range other than from 0 reports the first order only
};

struct ConsumoPorPedido {
    QList<LinhaConsumo> linhas;
    int pedidos = 0;           // orders read
    QString referencia;        // of the last order read, when its items share one
    QString cliente;           // of the first order that gathered anything
    QStringList faltas;        // missing consumptions and groups, in the order met
};

// Engine failures raise db::DbError.
ConsumoPorPedido LeConsumoPorPedido(db::Database& db, int filial, const CriteriosPorPedido& c);

// The report on a new text job, 80 columns; nothing when there is no row. The reference and the
// customer show only when the range held one order. Runs inside ExecutaRelatorio.
void EscreveConsumoPorPedido(RelatorioTexto& rel, const ConsumoPorPedido& r, const CadastrosConsumo& cad, const QHash<qint64, QString>& cores,
                             const QString& pedidoIni, const QString& pedidoFim);

// The components' second names (their colour), for the print.
QHash<qint64, QString> LeCoresComponentes(db::Database& db, int filial, const QList<LinhaConsumo>& linhas);

} // namespace pcp::techsheet
