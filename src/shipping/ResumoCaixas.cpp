#include "shipping/ResumoCaixas.h"
#include "platform/db/Query.h"
#include "platform/text/Format.h"
#include "printing/PrintEngine.h"
#include <array>
#include <optional>

using Qt::StringLiterals::operator""_s;

namespace pcp::shipping {

QList<NotaResumo> LeResumoCaixas(db::Database& db, int filial, const QDate& dataIni, const QDate& dataFim, int notaIni, int notaFim)
{
    // the invoices, then their lines: one reading each
    const QString faixa = u"n.Filial = :fil AND n.Nat_Oper > 5000 AND n.DT_ENTRADA >= :di AND n.DT_ENTRADA <= :df "
                          "AND n.Num_Nota >= :ni AND n.Num_Nota <= :nf"_s;
    const QString ordem = u"n.DT_ENTRADA, n.Num_Nota, n.Tipo_Nota, n.Cod_Clifor"_s;
    auto abre = [&](db::Query& q) {
        q.SetParam(u"fil"_s, filial);
        q.SetParam(u"di"_s, dataIni);
        q.SetParam(u"df"_s, dataFim);
        q.SetParam(u"ni"_s, notaIni);
        q.SetParam(u"nf"_s, notaFim);
        q.SetUniDirectional(true);
        q.Open();
    };
    QList<NotaResumo> notas;
    db::Query n(db, u"SELECT n.Num_Nota, n.Tipo_Nota, n.Cod_Clifor, n.DT_ENTRADA, c.NOME FROM NOTAS n "
                    "LEFT JOIN CLIFOR c ON c.Filial = n.Filial AND c.Cod_Clifor = n.Cod_Clifor WHERE "_s + faixa + u" ORDER BY "_s + ordem);
    for (abre(n); !n.Eof(); n.Next())
        notas << NotaResumo{n.Fields(0).AsInteger(), n.Fields(1).AsInteger(), n.Fields(2).AsInteger(), n.Fields(3).AsDate(),
                            n.Fields(4).AsString(), {}};
    n.Close();
    db::Query l(db, u"SELECT n.Num_Nota, n.Tipo_Nota, n.Cod_Clifor, n.DT_ENTRADA, l.Cod_Reduz, p.NOME1, l.TAMANHO, l.QUANTIDADE, "
                    "l.BT_ICMS, l.BI_ICMS, l.BO_ICMS "
                    "FROM NOTAS n JOIN NOTAI l ON l.Filial = n.Filial AND l.Num_Nota = n.Num_Nota AND l.Tipo_Nota = n.Tipo_Nota "
                    "AND l.Cod_Clifor = n.Cod_Clifor AND l.DT_ENTRADA = n.DT_ENTRADA "
                    "LEFT JOIN ESTPROMA p ON p.Filial = l.Filial AND p.Cod_Reduz = l.Cod_Reduz WHERE "_s + faixa +
                        u" ORDER BY "_s + ordem + u", l.Num_Item"_s);
    qsizetype i = 0;
    for (abre(l); !l.Eof(); l.Next()) {
        // the lines come in the invoices' order; a line belongs to the invoice of its whole key
        const int nota = l.Fields(0).AsInteger(), tipo = l.Fields(1).AsInteger(), cliente = l.Fields(2).AsInteger();
        const QDate entrada = l.Fields(3).AsDate();
        while (i < notas.size()
               && (notas[i].nota != nota || notas[i].tipo != tipo || notas[i].cliente != cliente || notas[i].entrada != entrada))
            ++i;
        if (i == notas.size()) break;
        notas[i].linhas << LinhaResumo{l.Fields(4).AsInteger(), l.Fields(5).AsString(), l.Fields(6).AsString(), l.Fields(7).AsFloat(),
                                       l.Fields(8).AsFloat() + l.Fields(9).AsFloat() + l.Fields(10).AsFloat()};
    }
    return notas;
}

namespace {

constexpr int kGrade = 15;

struct Celula {
    QString tamanho;
    std::optional<double> quantidade;
};

} // namespace

void EscreveResumoCaixas(RelatorioTexto& rel, const QList<NotaResumo>& notas)
{
    auto cabecalho = [&] {
        rel.CabecalhoPagina(u"RESUMO DE CAIXAS CORRUGADAS"_s, QString());
        ++rel.nLinhaAtual;
        rel.Escreve(rel.nLinhaAtual, 1, u"CLIENTE"_s);
        rel.Escreve(rel.nLinhaAtual, 39, u"NOTA"_s);
        rel.Escreve(rel.nLinhaAtual, 46, u"PRODUTO"_s);
        rel.Escreve(rel.nLinhaAtual, 84, u"GRADE"_s);
        rel.Escreve(rel.nLinhaAtual, 128, u"PARES"_s);
        ++rel.nLinhaAtual;
        rel.Escreve(rel.nLinhaAtual, 1, rel.ReguaPagina());
        ++rel.nLinhaAtual;
    };
    // the line written next: the page header first when it is due (never a header on its own at
    // the end of the report)
    bool devido = true;
    auto linha = [&] {
        if (devido || rel.nLinhaAtual > rel.nLinhasPorPagina() - 4) cabecalho();
        devido = false;
    };
    std::array<Celula, kGrade> grade;
    auto imprime = [&](const LinhaResumo& l) {
        linha();
        rel.Escreve(rel.nLinhaAtual, 46, Format(u"%6.6d"_s, {l.produto}));
        rel.Escreve(rel.nLinhaAtual, 53, l.nomeProduto.left(30));
        double total = 0;
        QString celulas;
        for (const Celula& c : grade) {
            celulas += Format(u"%-4.4s"_s, {c.quantidade ? QVariant(*c.quantidade) : QVariant(QString())});
            if (c.quantidade) total += *c.quantidade;
        }
        rel.Escreve(rel.nLinhaAtual, 84, celulas);
        // the sum of the quantities as numbers: whole pairs as "%5d", a fraction with its decimals
        rel.Escreve(rel.nLinhaAtual, 128, Format(u"%5s"_s, {total}));
        grade.fill({});
        ++rel.nLinhaAtual;
    };
    rel.IniciaRelatorio(132);
    for (const NotaResumo& n : notas) {
        grade.fill({});
        if (!devido) ++rel.nLinhaAtual;
        linha();
        rel.Escreve(rel.nLinhaAtual, 1, Format(u"%6.6d"_s, {n.cliente}));
        rel.Escreve(rel.nLinhaAtual, 8, n.nomeCliente.left(30));
        rel.Escreve(rel.nLinhaAtual, 39, Format(u"%6.6d"_s, {n.nota}));
        for (const LinhaResumo& l : n.linhas) {
            if (l.basesIcms != 0) imprime(l);
            // the first row without a size takes the line; a line without a size leaves it
            // without one, so the next line takes it over
            for (Celula& c : grade)
                if (c.tamanho.isEmpty()) {
                    c = {l.tamanho, l.quantidade};
                    break;
                }
        }
        // the closing product line, also for an invoice without lines (no product, total 0)
        imprime(n.linhas.isEmpty() ? LinhaResumo{} : n.linhas.last());
    }
    rel.ImprimePagina();
    rel.FechaImpressao();
}

} // namespace pcp::shipping
