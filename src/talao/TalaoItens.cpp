#include "talao/TalaoItens.h"
#include "platform/db/Database.h"
#include "platform/db/Statement.h"

namespace pcp::talao {

using db::FieldKind;

LeituraItens LeItens(db::Database& db, int filial, const FaixaItens& f)
{
    LeituraItens r;
    QString sql = QStringLiteral("SELECT SISTEMA, Num_Pdcp, Cod_Clifor, Num_Item, Cod_Reduz, Cod_Deposi, QUANTIDADE, DT_ENTINI, Observacao "
                                 "FROM PDCPI WHERE Filial = ? AND Num_Pdcp >= ? AND Num_Pdcp <= ? AND Num_Item >= ? AND Num_Item <= ?");
    QVariantList binds{filial, f.pedidoIni, f.pedidoFim, f.itemIni, f.itemFim};
    if (f.cliente) {
        sql += QStringLiteral(" AND SISTEMA = '0' AND Cod_Clifor = ?");
        binds << *f.cliente;
    }
    sql += QStringLiteral(" ORDER BY Filial, SISTEMA, Num_Pdcp, Cod_Clifor, Num_Item");
    {
        db::Statement& st = db.statement(sql);
        st.bindAll(binds);
        st.exec();
        while (st.next())
            r.itens << ItemCorte{st.value(0, FieldKind::String).toString(),  st.value(1, FieldKind::Integer).toInt(),
                                 st.value(2, FieldKind::Integer).toInt(),   st.value(3, FieldKind::Integer).toInt(),
                                 st.value(4, FieldKind::Integer).toInt(),   st.value(5, FieldKind::Integer).toInt(),
                                 st.value(6, FieldKind::Float).toDouble(), st.value(7, FieldKind::Date).toDate(),
                                 st.value(8, FieldKind::String).toString()};
        st.finish();
    }
    OQueLer ler;
    ler.cabecalhos = true;
    for (const ItemCorte& i : r.itens) {
        if (!r.produtos.contains(i.produto)) r.produtos.insert(i.produto, LeProduto(db, filial, i.produto, ler));
        if (!r.clientes.contains(i.cliente)) r.clientes.insert(i.cliente, LeNomeCliente(db, filial, i.cliente));
        if (!r.depositos.contains(i.deposito))
            r.depositos.insert(i.deposito, db.scalar(QStringLiteral("SELECT DESC_DEPOS FROM DEPOSITO WHERE Filial = ? AND Cod_Deposi = ?"),
                                                     {filial, i.deposito}).toString());
        const QString kp = chavePedido(i.pedido, i.cliente);
        if (!r.ordCompCli.contains(kp))
            r.ordCompCli.insert(kp, db.scalar(QStringLiteral("SELECT ORDCOMPCLI FROM PDCPS WHERE Filial = ? AND SISTEMA = ? AND Num_PdCp = ? "
                                                             "AND Cod_Clifor = ?"),
                                              {filial, i.sistema, i.pedido, i.cliente}).toString());
    }
    return r;
}

QList<LinhaCorte> LinhasDeCorte(const ProdutoTalao& p, double pares, bool semOperacoes)
{
    QList<LinhaCorte> l;
    for (const LinhaFicha& f : p.linhas) {
        if (semOperacoes && f.nivel1 == QLatin1String("90")) continue;
        l << LinhaCorte{f.ordComp, f.nome1.left(40), f.referencia.left(20), f.unidConsumo.left(3), f.unidade.left(3), f.observ.left(30),
                        f.numCortes, f.unidPorCorte, f.quantidade, pares};
    }
    return l;
}

} // namespace pcp::talao
