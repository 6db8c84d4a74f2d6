#include "planning/ProgramaPedidosDados.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"

namespace pcp::planning {

const QStringList& CamposOrdemPedidos()
{
    static const QStringList f{QStringLiteral("NUM_PDCP"), QStringLiteral("ORDCOMPCLI"), QStringLiteral("NUM_PROGR")};
    return f;
}

std::unique_ptr<db::Query> AbrePedidos(db::Database& db, int filial, int ordem)
{
    QString sql = QStringLiteral("SELECT FILIAL, SISTEMA, NUM_PDCP, COD_CLIFOR, ORDCOMPCLI, NUM_PROGR, NAT_OPER, DT_EMISSAO, DT_FIMENT "
                                 "FROM PDCPS WHERE FILIAL = :fil AND SISTEMA = '0'");
    if (ordem >= 1 && ordem <= 3) sql += QStringLiteral(" ORDER BY ") + CamposOrdemPedidos()[ordem - 1];
    auto q = std::make_unique<db::Query>(db, sql);
    q->SetParam(QStringLiteral("fil"), filial);
    q->Open();
    return q;
}

void NormalizaCabecalhos(db::Database& db, int filial)
{
    db::Query q(db, QStringLiteral(
        "SELECT h.FILIAL, h.SISTEMA, h.NUM_PDCP, h.COD_CLIFOR FROM PDCPS h "
        "WHERE h.FILIAL = :fil AND h.SISTEMA = '0' AND COALESCE(h.NUM_PROGR, 0) <> 0 AND EXISTS (SELECT 1 FROM PDCPI i "
        "WHERE i.FILIAL = h.FILIAL AND i.SISTEMA = h.SISTEMA AND i.NUM_PDCP = h.NUM_PDCP AND i.COD_CLIFOR = h.COD_CLIFOR "
        "AND COALESCE(i.NUM_PROGR, 0) = 0)"));
    q.SetParam(QStringLiteral("fil"), filial);
    q.Open();
    if (q.IsEmpty()) return;
    db::Table headers(db, QStringLiteral("PDCPS"));
    headers.Open();
    db::Transaction tr(db);
    for (; !q.Eof(); q.Next()) {
        if (!headers.FindKey({q.Fields(0).Value(), q.Fields(1).Value(), q.Fields(2).Value(), q.Fields(3).Value()})) continue;
        headers.Edit();
        headers[QStringLiteral("Num_Progr")] = 0;
        headers.Post();
    }
    tr.commit();
}

} // namespace pcp::planning
