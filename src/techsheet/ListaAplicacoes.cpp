/*
 * Prints the records of APLICA as a fixed-column text listing, with twelve flags per application.
 * The table kColunas ties the two functions together: LeListaAplicacoes selects its fields and
 * stores their values in that order, and EscreveListaAplicacoes places value i at the column of
 * entry i.
 */
#include "techsheet/ListaAplicacoes.h"
#include "platform/db/Query.h"
#include "platform/text/Format.h"
#include "printing/PrintEngine.h"
#include <iterator>

namespace pcp::techsheet {

namespace {

// Column and field of each flag in the listing, in the order of its header.
struct ColunaRel {
    int coluna;
    const char* campo;
};
// A change of entry or order here reaches both the query and the print, but not the titles, which
// are literal text in cabecalho and have to be moved by hand.
const ColunaRel kColunas[] = {{29, "SAITALAO"},  {35, "CONSCOURO"}, {44, "CONSMATER"}, {53, "CORTEAVIAM"},
                              {61, "MONTA_NOME"}, {70, "ORDEMIMPR"}, {78, "CONFIRMA"},  {86, "SAICONTRO"},
                              {95, "AVIAMENTO"}, {101, "AGRUPA"},   {108, "ALMOXARIF"}, {114, "ORCAMENTO"}};

} // namespace

QList<LinhaAplicacao> LeListaAplicacoes(db::Database& db, int ordem)
{
    QStringList campos{QStringLiteral("Cod_Aplica"), QStringLiteral("DESC_APLIC")};
    for (const ColunaRel& c : kColunas) campos << QString::fromLatin1(c.campo);
    db::Query q(db);
    // Only fixed names are joined into the statement. Any ordem other than 0 sorts by description,
    // with the code settling equal descriptions.
    q.SetSQL(QStringLiteral("SELECT ") + campos.join(QStringLiteral(", ")) + QStringLiteral(" FROM APLICA ORDER BY ")
             + (ordem == 0 ? QStringLiteral("Cod_Aplica") : QStringLiteral("DESC_APLIC, Cod_Aplica")));
    q.SetUniDirectional(true);
    QList<LinhaAplicacao> linhas;
    for (q.Open(); !q.Eof(); q.Next()) {
        LinhaAplicacao l{q.Fields(0).AsInteger(), q.Fields(1).AsString(), {}};
        // Fields 0 and 1 are the code and the description, so flag i sits at i + 2: SAITALAO,
        // entry 0, is field 2.
        for (int i = 0; i < int(std::size(kColunas)); ++i) l.marcas << q.Fields(i + 2).AsString();
        linhas.append(l);
    }
    return linhas;
}

void EscreveListaAplicacoes(RelatorioTexto& rel, const QList<LinhaAplicacao>& linhas)
{
    auto cabecalho = [&] {
        rel.CabecalhoPagina(QStringLiteral("RELATORIO DE APLICACOES"), QString());
        ++rel.nLinhaAtual;
        rel.Escreve(rel.nLinhaAtual, 1, QStringLiteral("CODIGO DESCRICAO"));
        rel.Escreve(rel.nLinhaAtual, 29, QStringLiteral("TALAO CONS.COU CONS.MAT CORT.AV MONT.NOM COD.AGR"));
        rel.Escreve(rel.nLinhaAtual, 78, QStringLiteral("CONF.OS CONT.GER AVIAM AGRUPA ALMOX ORCAM"));
        ++rel.nLinhaAtual;
        rel.Escreve(rel.nLinhaAtual, 1, rel.ReguaPagina());
        ++rel.nLinhaAtual;
    };
    rel.IniciaRelatorio(132);
    for (const LinhaAplicacao& l : linhas) {
        // The heading is written before the row is used, since it moves nLinhaAtual.
        if (rel.NovaLinha(4)) cabecalho();
        rel.Escreve(rel.nLinhaAtual, 1, Format(QStringLiteral("%6.6d"), {l.codigo}));
        // the description ends where the flags begin
        rel.Escreve(rel.nLinhaAtual, 8, l.descricao.left(21));
        // The second limit lets a line with fewer flags than columns print the ones it has.
        for (int i = 0; i < int(std::size(kColunas)) && i < l.marcas.size(); ++i) rel.Escreve(rel.nLinhaAtual, kColunas[i].coluna, l.marcas[i]);
    }
    rel.ImprimePagina();
    rel.FechaImpressao();
}

} // namespace pcp::techsheet
