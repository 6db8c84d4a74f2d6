/*
 * Builds and prints a report of components with the products whose technical sheets use them. The
 * reading first fixes the components in name order, then copies the branch's sheet lines to a
 * session work table and hands their product codes to the components found. The printing takes
 * that finished list and needs no database, so the two steps can run apart.
 */
#include "techsheet/ComponentesComFicha.h"
#include "core/WorkTables.h"
#include "data/FieldList.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/text/Format.h"
#include "printing/PrintEngine.h"
#include <QHash>
#include <QStringList>

namespace pcp::techsheet {

namespace {

const db::TableDef& CompPorFicha()
{
    static const db::TableDef t = data::makeTable(QStringLiteral("CompPorFicha"), "Componente:i Cod_Reduz:i Seq:i ", {});
    return t;
}

constexpr int kCodigosPorLinha = 17;

} // namespace

QList<ComponenteComFicha> LeComponentesComFicha(db::Database& db, int filial)
{
    QList<ComponenteComFicha> lista;
    // Position of each component in `lista`, so the second query, ordered by code rather than by
    // name, can add products without disturbing the name order.
    QHash<qint64, int> onde;
    db::Query q(db, QStringLiteral("SELECT DISTINCT f.Componente, e.REFERENCIA, e.NOME1 FROM FICHATIT f JOIN ESTPROMA e ON e.Filial = f.Filial "
                                   "AND e.Cod_Reduz = f.Componente WHERE f.Filial = :fil ORDER BY e.NOME1, f.Componente"));
    q.SetParam(QStringLiteral("fil"), filial);
    q.SetUniDirectional(true);
    for (q.Open(); !q.Eof(); q.Next()) {
        onde.insert(q.Fields(0).AsLargeInt(), int(lista.size()));
        lista.append({q.Fields(0).AsLargeInt(), q.Fields(1).AsString(), q.Fields(2).AsString(), {}});
    }
    q.Close();
    // the current branch's sheet lines only, each sheet and complement, one row a line
    CriaTabelaTemporaria(db, QStringLiteral("CompPorFicha"), CompPorFicha());
    db.exec(QStringLiteral("INSERT INTO CompPorFicha (Componente, Cod_Reduz, Seq) SELECT Componente, Cod_Reduz, OrdComp FROM FICHATIT WHERE Filial = ?"),
            {filial});
    db::Query w(db, QStringLiteral("SELECT c.Componente, c.Cod_Reduz FROM CompPorFicha c ORDER BY c.Componente, c.Cod_Reduz, c.Seq"));
    w.SetUniDirectional(true);
    for (w.Open(); !w.Eof(); w.Next()) {
        // A component absent from `onde` had no ESTPROMA record to join in the first query, so its
        // sheet lines are passed over.
        const auto it = onde.constFind(w.Fields(0).AsLargeInt());
        if (it != onde.constEnd()) lista[*it].produtos << w.Fields(1).AsLargeInt();
    }
    return lista;
}

void EscreveComponentesComFicha(RelatorioTexto& rel, const QList<ComponenteComFicha>& lista, const std::function<void(int, int)>& progresso)
{
    // Returning before IniciaRelatorio means an empty list starts no print job.
    if (lista.isEmpty()) return;
    // The heading is written only when NovaLinha returns true; either way the caller then writes
    // at nLinhaAtual.
    auto linha = [&] {
        if (!rel.NovaLinha(4)) return;
        rel.CabecalhoPagina(QStringLiteral("COMPONENTES COM FICHAS"), QString());
        ++rel.nLinhaAtual;
        rel.Escreve(rel.nLinhaAtual, 1, QStringLiteral("CODIGO"));
        rel.Escreve(rel.nLinhaAtual, 8, QStringLiteral("REFERENCIA"));
        rel.Escreve(rel.nLinhaAtual, 29, QStringLiteral("DESCRICAO"));
        rel.Escreve(++rel.nLinhaAtual, 1, rel.ReguaPagina());
        ++rel.nLinhaAtual;
    };
    rel.IniciaRelatorio(132);
    int n = 0;
    for (const ComponenteComFicha& c : lista) {
        if (progresso) progresso(++n, int(lista.size()));
        linha();
        rel.Escreve(rel.nLinhaAtual, 1, Format(QStringLiteral("%6.6d"), {c.componente}));
        rel.Escreve(rel.nLinhaAtual, 8, c.referencia);
        rel.Escreve(rel.nLinhaAtual, 29, c.nome1);
        // A component with 40 products prints 17, 17 and 6 codes. A full line of six-digit codes
        // takes 17 x 6 plus 16 slashes, 118 characters, so from column 11 it ends at 128, inside
        // the 132 columns.
        for (int i = 0; i < c.produtos.size(); i += kCodigosPorLinha) {
            QStringList codigos;
            for (int j = i; j < qMin(i + kCodigosPorLinha, int(c.produtos.size())); ++j) codigos << Format(QStringLiteral("%6.6d"), {c.produtos[j]});
            linha();
            rel.Escreve(rel.nLinhaAtual, 11, codigos.join(QLatin1Char('/')));
        }
        if (c.produtos.isEmpty()) linha();   // the line of codes, empty
    }
    rel.ImprimePagina();
    rel.FechaImpressao();
}

} // namespace pcp::techsheet
