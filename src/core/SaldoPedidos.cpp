/*
 * Adds up what is still open on a product's order items, reading them joined to their order
 * headers. The branch, system and product are filtered in SQL, the header type in the loop.
 */
#include "core/SaldoPedidos.h"
#include "core/Instalacoes.h"
#include "platform/db/Statement.h"

namespace pcp {

namespace {

// Installation 8 does not count quotes as orders.
bool semOrcamentos(int fatModNf) { return fatModNf == instalacao::Instalacao8; }

} // namespace

double SaldoPedidosProduto(db::Database& db, int filial, const QString& Sistema, const QString& Tipo, int codReduz,
                           int fatModNf)
{
    const QString sql = QStringLiteral(
        "SELECT i.QUANTIDADE, i.QT_ENTREGE, i.QT_CANCELA, COALESCE(s.Tipo, '') FROM PDCPI i "
        "LEFT JOIN PDCPS s ON s.Filial = i.Filial AND s.SISTEMA = i.SISTEMA AND s.Num_PdCp = i.Num_Pdcp "
        "AND s.Cod_Clifor = i.Cod_Clifor "
        "WHERE i.Filial = ? AND i.SISTEMA = ? AND i.Cod_Reduz = ? "
        "ORDER BY i.Num_Pdcp, i.Cod_Clifor, i.Num_Item");
    auto st = db.newStatement(sql);
    st->bindAll({filial, Sistema, codReduz});
    st->exec();
    const bool pedidos = Sistema == QLatin1String("0");
    double soma = 0;
    while (st->next()) {
        // A given Tipo wins over the installation's rule: asking for "ORC" counts the quotes on
        // installation 8 too.
        if (pedidos) {
            const QString tipo = st->value(3, db::FieldKind::String).toString();
            if (!Tipo.isEmpty() && tipo != Tipo) continue;
            if (Tipo.isEmpty() && semOrcamentos(fatModNf) && tipo == QLatin1String("ORC")) continue;
        }
        const double aberto = st->value(0, db::FieldKind::Float).toDouble() - st->value(1, db::FieldKind::Float).toDouble()
                              - st->value(2, db::FieldKind::Float).toDouble();
        // Cut off per item: 10 ordered with 12 delivered gives -2 and adds nothing, so an excess
        // on one item does not reduce what another still has open.
        if (aberto > 0) soma += aberto;
    }
    st->finish();
    return soma;
}

} // namespace pcp
