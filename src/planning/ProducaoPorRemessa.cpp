#include "planning/ProducaoPorRemessa.h"
#include "platform/db/Query.h"
#include "platform/text/Format.h"
#include "printing/PrintEngine.h"

namespace pcp::planning {

QList<LinhaProducaoRemessa> LeProducaoPorRemessa(db::Database& db, int filial, int ini, int fim)
{
    db::Query q(db, QStringLiteral("SELECT i.Cod_Reduz, i.Quantidade, p.NOME1 FROM PDCPI i "
                                   "LEFT JOIN ESTPROMA p ON p.Filial = i.Filial AND p.Cod_Reduz = i.Cod_Reduz "
                                   "WHERE i.Filial = :fil AND i.Sistema = '0' AND i.Num_Progr >= :ini AND i.Num_Progr <= :fim "
                                   "ORDER BY i.Cod_Reduz"));
    q.SetParam(QStringLiteral("fil"), filial);
    q.SetParam(QStringLiteral("ini"), ini);
    q.SetParam(QStringLiteral("fim"), fim);
    q.SetUniDirectional(true);
    QList<LinhaProducaoRemessa> linhas;
    for (q.Open(); !q.Eof(); q.Next()) {
        const int produto = q.Fields(0).AsInteger();
        if (linhas.isEmpty() || linhas.last().produto != produto) linhas.append({produto, q.Fields(2).AsString(), {}});
        linhas.last().pares += Currency::fromDouble(q.Fields(1).AsFloat());
    }
    return linhas;
}

void EscreveProducaoPorRemessa(RelatorioTexto& rel, const QList<LinhaProducaoRemessa>& linhas, const QString& titulo)
{
    if (linhas.isEmpty()) return;   // nothing in the range: no page
    auto cabecalho = [&] {
        rel.CabecalhoPagina(titulo, QString());
        ++rel.nLinhaAtual;
        rel.Escreve(rel.nLinhaAtual, 1, QStringLiteral("CODIGO DESCRICAO"));
        rel.Escreve(rel.nLinhaAtual, 54, QStringLiteral("QUANTIDADE"));
        ++rel.nLinhaAtual;
        rel.Escreve(rel.nLinhaAtual, 1, rel.ReguaPagina());
    };
    rel.IniciaRelatorio(80);
    for (const LinhaProducaoRemessa& l : linhas) {
        if (rel.NovaLinha(4)) {
            cabecalho();
            ++rel.nLinhaAtual;
        }
        rel.Escreve(rel.nLinhaAtual, 1, Format(QStringLiteral("%6.6d"), {l.produto}));
        rel.Escreve(rel.nLinhaAtual, 8, l.nome);
        if (l.pares > Currency()) rel.Escreve(rel.nLinhaAtual, 54, Format(QStringLiteral("%10.3n"), {QVariant::fromValue(l.pares)}));
    }
    rel.ImprimePagina();
    rel.FechaImpressao();
}

} // namespace pcp::planning
