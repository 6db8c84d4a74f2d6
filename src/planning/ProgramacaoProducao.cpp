#include "planning/ProgramacaoProducao.h"
#include "planning/BaixasPrevisao.h"
#include "platform/db/Query.h"
#include "platform/text/Currency.h"
#include "platform/text/Format.h"
#include "printing/PrintEngine.h"
#include <cmath>

namespace pcp::planning {

QList<LinhaProgramacao> LeProgramacao(db::Database& db, int filial, const CriteriosProgramacao& c)
{
    QString sql = QStringLiteral(
        "SELECT p.Num_Progr, p.Num_Talao, p.Cod_Reduz, p.Seq_Prev, p.Cod_Trilho, p.Quantidade, p.Qtd_Saldo, p.Ini_Prev, p.Fim_Prev, "
        "c.FANTASIA, t.Descricao, e.REFERENCIA, e.NOME1, e.NOME2 FROM PREVPRO2 p "
        "LEFT JOIN CLIFOR c ON c.Filial = p.Filial AND c.Cod_Clifor = p.Cod_CliFor "
        "LEFT JOIN TRILHO t ON t.Filial = p.Filial AND t.Cod_Trilho = p.Cod_Trilho "
        "LEFT JOIN ESTPROMA e ON e.Filial = p.Filial AND e.Cod_Reduz = p.Cod_Reduz "
        "WHERE p.Filial = :fil AND p.Cod_Trilho BETWEEN :tini AND :tfim AND p.Num_Progr BETWEEN :pini AND :pfim");
    if (c.progIni > 0) sql += QStringLiteral(" AND p.Ini_Prev BETWEEN :dini AND :dfim");
    if (c.imprimir == 0) sql += QStringLiteral(" AND p.Qtd_Saldo = p.Quantidade");
    else if (c.imprimir == 1) sql += QStringLiteral(" AND p.Qtd_Saldo <> p.Quantidade");
    // a forecast without a start comes first on either engine (each puts NULL at its own end)
    sql += c.porTalao ? QStringLiteral(" ORDER BY p.Cod_Trilho, p.Num_Talao")
                      : QStringLiteral(" ORDER BY p.Cod_Trilho, CASE WHEN p.Ini_Prev IS NULL THEN 0 ELSE 1 END, p.Ini_Prev");
    db::Query q(db, sql);
    q.SetParam(QStringLiteral("fil"), filial);
    q.SetParam(QStringLiteral("tini"), c.trilhoIni);
    q.SetParam(QStringLiteral("tfim"), c.trilhoFim);
    q.SetParam(QStringLiteral("pini"), c.progIni);
    q.SetParam(QStringLiteral("pfim"), c.progFim);
    if (c.progIni > 0) {
        q.SetParam(QStringLiteral("dini"), c.dataIni);
        q.SetParam(QStringLiteral("dfim"), c.dataFim);
    }
    QList<LinhaProgramacao> linhas;
    QList<ChavePrevisao> chaves;   // of each row
    q.SetUniDirectional(true);
    for (q.Open(); !q.Eof(); q.Next()) {
        LinhaProgramacao l;
        chaves.append({filial, q.Fields(0).AsInteger(), q.Fields(1).AsInteger(), q.Fields(2).AsInteger(), q.Fields(3).AsInteger()});
        l.progr = q.Fields(0).AsInteger();
        l.talao = q.Fields(1).AsInteger();
        l.trilho = q.Fields(4).AsInteger();
        l.quant = q.Fields(5).AsFloat();
        l.saldo = q.Fields(6).AsFloat();
        l.ini = q.Fields(7).AsString();
        l.fim = q.Fields(8).AsString();
        l.cliente = q.Fields(9).AsString();
        l.trilhoNome = q.Fields(10).AsString();
        l.referencia = q.Fields(11).AsString();
        l.nome1 = q.Fields(12).AsString();
        l.nome2 = q.Fields(13).AsString();
        linhas.append(l);
    }
    q.Close();
    // the postings after the scan: a forward cursor gives way to no other statement
    if (c.lerBaixas) {
        const QList<QList<BaixaLida>> baixas = LeBaixasDasPrevisoes(db, chaves);
        for (int i = 0; i < linhas.size(); ++i) linhas[i].baixas = baixas[i];
    }
    return linhas;
}

namespace {

// The day of a posting's time, empty when it has none.
QString diaDe(const QDateTime& t) { return t.isValid() ? t.toString(QStringLiteral("dd/MM/yyyy")) : QString(); }

QString inteiro(double v) { return Format(QStringLiteral("%7d"), {qint64(std::trunc(v))}); }

// A whole number of pairs as "%7d", a fraction with three decimals.
QString pares(double v)
{
    if (std::trunc(v) != 0) return inteiro(v);
    return Format(QStringLiteral("%7.3n"), {v});
}

} // namespace

void EscreveProgramacao(RelatorioTexto& rel, const QList<LinhaProgramacao>& linhas, const QString& titulo, const FormatoProgramacao& f)
{
    if (linhas.isEmpty()) return;   // no qualifying forecast: no page
    const bool compacto = f.compacto;
    const int cPostQtd = compacto ? 61 : 97, cPostIni = compacto ? 77 : 113, cPostFim = compacto ? 88 : 124;
    auto cabecalho = [&] {
        rel.CabecalhoPagina(titulo, QString());
        ++rel.nLinhaAtual;
        rel.Escreve(rel.nLinhaAtual, 4, QStringLiteral("REMESSA TALAO  CLIENTE"));
        rel.Escreve(rel.nLinhaAtual, 45, QStringLiteral("REFERENCIA"));
        if (compacto) {
            rel.Escreve(rel.nLinhaAtual, 62, QStringLiteral("QUANT.   SALDO INICIO     FIM"));
        } else {
            rel.Escreve(rel.nLinhaAtual, 61, QStringLiteral("PRODUTO"));
            rel.Escreve(rel.nLinhaAtual, 98, QStringLiteral("QUANT.   SALDO INICIO     FIM"));
        }
        ++rel.nLinhaAtual;
        rel.Escreve(rel.nLinhaAtual, 1, rel.ReguaPagina());
    };
    // True when a new page began: the current line is then its rule.
    auto quebra = [&] {
        if (rel.nLinhaAtual <= rel.nLinhasPag() - 5) return false;
        cabecalho();
        return true;
    };
    rel.IniciaRelatorio(134);
    Currency totQuant, totSaldo;
    int trilhoAnt = 0;
    bool primeira = true;
    for (const LinhaProgramacao& p : linhas) {
        quebra();
        ++rel.nLinhaAtual;
        if (p.trilho != trilhoAnt) {
            if (!primeira) ++rel.nLinhaAtual;
            rel.Escreve(rel.nLinhaAtual, 1, QStringLiteral("TRILHO: ") + p.trilhoNome);
            ++rel.nLinhaAtual;
            trilhoAnt = p.trilho;
        }
        primeira = false;
        const int linha = rel.nLinhaAtual;
        rel.Escreve(linha, 4, QString::number(p.progr));
        rel.Escreve(linha, 12, QString::number(p.talao));
        rel.Escreve(linha, 19, p.cliente.left(25));
        rel.Escreve(linha, 45, p.referencia.left(15));
        if (compacto) {
            rel.Escreve(linha, 61, inteiro(p.quant));
            rel.Escreve(linha, 69, inteiro(p.saldo));
            rel.Escreve(linha, 77, p.ini.left(10));
            rel.Escreve(linha, 88, p.fim.left(10));
        } else {
            rel.Escreve(linha, 61, (f.nome1 ? p.nome1 : p.nome2).left(35));
            rel.Escreve(linha, 97, pares(p.quant));
            rel.Escreve(linha, 105, pares(p.saldo));
            rel.Escreve(linha, 113, p.ini.left(10));
            rel.Escreve(linha, 124, p.fim.left(10));
        }
        totQuant += Currency::fromDouble(p.quant);
        totSaldo += Currency::fromDouble(p.saldo);
        if (f.baixas && p.quant != p.saldo) {
            ++rel.nLinhaAtual;
            rel.Escreve(rel.nLinhaAtual, compacto ? 48 : 64, QStringLiteral("BAIXA(S): "));
            bool paginaNova = false;
            for (const BaixaLida& b : p.baixas) {
                if (paginaNova) ++rel.nLinhaAtual;   // under the new page's rule
                rel.Escreve(rel.nLinhaAtual, cPostQtd, inteiro(b.pares.toDouble()));
                rel.Escreve(rel.nLinhaAtual, cPostIni, diaDe(b.ini));
                rel.Escreve(rel.nLinhaAtual, cPostFim, diaDe(b.fim));
                ++rel.nLinhaAtual;
                paginaNova = quebra();
            }
        } else if (compacto && !f.baixas) {
            // the end of the first posting stands for the forecast's end
            if (!p.baixas.isEmpty() && p.baixas.first().fim.isValid()) rel.Escreve(linha, 88, diaDe(p.baixas.first().fim));
        }
    }
    if (compacto) {
        ++rel.nLinhaAtual;
        rel.Escreve(rel.nLinhaAtual, 48, QStringLiteral("TOTAIS: "));
        rel.Escreve(rel.nLinhaAtual, 61, inteiro(totQuant.toDouble()));
        rel.Escreve(rel.nLinhaAtual, 69, inteiro(totSaldo.toDouble()));
    }
    rel.ImprimePagina();
    rel.FechaImpressao();
}

} // namespace pcp::planning
