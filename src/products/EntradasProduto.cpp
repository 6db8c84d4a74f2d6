#include "products/EntradasProduto.h"
#include "core/Instalacoes.h"
#include "platform/db/Query.h"
#include "platform/text/Convert.h"

using namespace Qt::Literals::StringLiterals;

namespace pcp::products {

std::optional<ProdutoEntradas> LeProdutoEntradas(db::Database& db, int filial, int codigo)
{
    db::Query q(db, u"SELECT p.NOME1, p.DATA_L1, p.LISTA1, p.Cod_For1, c.NOME FROM ESTPROMA p "
                    u"LEFT JOIN CLIFOR c ON c.Filial = p.Filial AND c.Cod_Clifor = p.Cod_For1 "
                    u"WHERE p.Filial = :fil AND p.Cod_Reduz = :prod"_s);
    q.SetParam(u"fil"_s, filial);
    q.SetParam(u"prod"_s, codigo);
    q.Open();
    if (q.Eof()) return std::nullopt;
    ProdutoEntradas p;
    p.filial = filial;
    p.codigo = codigo;
    p.nome = q.Fields(0).AsString();
    p.dataLista1 = q.Fields(1).AsDate();
    p.lista1 = q.Fields(2).AsFloat();
    p.fornecedor1 = q.Fields(3).AsInteger();
    p.nomeFornecedor1 = q.Fields(4).AsString();
    return p;
}

QList<EntradaProduto> LeEntradasProduto(db::Database& db, int filial, int produto, const QDate& desde, const QDate& hoje)
{
    db::Query q(db, u"SELECT i.Cod_Clifor, c.NOME, i.Num_Nota, i.DT_ENTRADA, i.QUANTIDADE, i.VLR_CUSTO, "
                    u"i.BT_ICMS, i.BI_ICMS, i.BO_ICMS FROM NOTAI i "
                    u"JOIN NOTAS s ON s.Filial = i.Filial AND s.Num_Nota = i.Num_Nota AND s.Tipo_Nota = i.Tipo_Nota "
                    u"AND s.Cod_Clifor = i.Cod_Clifor AND s.DT_ENTRADA = i.DT_ENTRADA "
                    u"LEFT JOIN CLIFOR c ON c.Filial = s.Filial AND c.Cod_Clifor = s.Cod_Clifor "
                    u"WHERE i.Filial = :fil AND i.Cod_Reduz = :prod AND i.DT_ENTRADA >= :desde AND i.DT_ENTRADA <= :hoje "
                    u"AND s.Est_Hist = :hist "
                    u"ORDER BY i.DT_ENTRADA DESC, i.Num_Nota DESC, i.Tipo_Nota DESC, i.Cod_Clifor DESC, i.Num_Item DESC"_s);
    q.SetParam(u"fil"_s, filial);
    q.SetParam(u"prod"_s, produto);
    q.SetParam(u"desde"_s, desde);
    q.SetParam(u"hoje"_s, hoje);
    q.SetParam(u"hist"_s, kHistoricoEntrada);
    q.SetUniDirectional(true);
    QList<EntradaProduto> linhas;
    for (q.Open(); !q.Eof(); q.Next()) {
        EntradaProduto e;
        e.cliFor = q.Fields(0).AsInteger();
        e.nome = q.Fields(1).AsString();
        e.nota = q.Fields(2).AsInteger();
        e.data = q.Fields(3).AsDate();
        e.quantidade = q.Fields(4).AsFloat();
        const Currency quantidade = Currency::fromDouble(e.quantidade);
        const Currency custo = Currency::fromDouble(q.Fields(5).AsFloat());
        const Currency bases = Currency::fromDouble(q.Fields(6).AsFloat()) + Currency::fromDouble(q.Fields(7).AsFloat())
                               + Currency::fromDouble(q.Fields(8).AsFloat());
        // an item without quantity has no unit figures
        if (!quantidade.isZero()) {
            if (custo > Currency()) e.custo = custo / quantidade;
            if (bases > Currency()) e.preco = bases / quantidade;
        }
        linhas << e;
    }
    return linhas;
}

QDate DataInicialEntradas(int instalacao, const QString& guardada, const QDate& hoje)
{
    const QDate padrao = hoje.addDays(-180);
    if (instalacao == instalacao::Instalacao160) return padrao;
    const auto d = parseDate(guardada);
    return d ? *d : padrao;
}

} // namespace pcp::products
