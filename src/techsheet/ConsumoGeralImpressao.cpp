#include "techsheet/ConsumoGeralImpressao.h"
#include "platform/text/Format.h"
#include "platform/text/Rounding.h"
#include "platform/text/StrUtil.h"
#include "printing/PrintEngine.h"
#include <algorithm>
#include <cmath>

namespace pcp::techsheet {

QString AvisoParcial()
{
    return QStringLiteral("*** RELATORIO PARCIAL: LEITURA INTERROMPIDA ***");
}

namespace {

QVariant cur(Currency c) { return QVariant::fromValue(c); }
qint64 inteiro(Currency c) { return c.raw() / Currency::Scale; }   // cut, not rounded

// The column places of a layout.
struct Colunas {
    int largura, cRef, cUnid, cPares, cConsumo, cQuantidade, cValor, tamChave;
};
Colunas colunasDe(LayoutConsumo l)
{
    switch (l) {
    case LayoutConsumo::Tolvek: return {120, 70, 91, 85, 95, 108, 109, 45};
    case LayoutConsumo::Velstrandor: return {130, 61, 95, 76, 82, 99, 100, 40};
    case LayoutConsumo::Geral: break;
    }
    return {111, 61, 95, 76, 82, 99, 100, 40};
}

struct Celula {
    QString grupo;
    Currency total, porPar, sub;
    qint64 pares = 0;
};

// The group cells of a grid row that fit the page beside "|Grupo|" and the total; further
// groups go on the next rows, so none is lost.
int celulasPorLinha(int largura) { return (largura - 14) / 7; }

class Impressao {
public:
    Impressao(RelatorioTexto& rel, const CadastrosConsumo& cad, const FormatoConsumo& f)
        : rel(rel), cad_(cad), f_(f), col_(colunasDe(f.layout))
    {
    }

    void escreve(const QList<LinhaConsumo>& linhas)
    {
        rel.IniciaRelatorio(col_.largura);
        QString anterior;
        bool corrida = false;
        for (const LinhaConsumo& l : linhas) {
            const QString desc = Format(QStringLiteral("%-*.*s"), {col_.tamChave, col_.tamChave, l.descricao});
            const QString chave = f_.alfabetica ? desc + Format(QStringLiteral("%-3.3s"), {QString::number(l.aplicacao)})
                                                : QString::number(l.aplicacao) + QLatin1Char('-') + QString::number(l.codReduz);
            if (chave != anterior) {
                if (l.grupo.isEmpty()) anterior = QStringLiteral("-1");
                if (!anterior.isEmpty()) {
                    if (!f_.alfabetica) {
                        grade(true, true);
                    } else if (anterior.left(col_.tamChave) == desc) {
                        grade(false, true);
                        corrida = true;
                    } else {
                        if (corrida) {
                            grade(false, true);
                            quebra();
                            grade(true, false);   // the run's consumption was valued in its subtotals
                        } else {
                            grade(true, true);
                        }
                        corrida = false;
                    }
                }
                linhaComponente(l);
                anterior = chave;
            }
            soma(l);
        }
        if (corrida) grade(false, true);
        grade(true, !corrida);
        if (f_.valor != ValorConsumo::SemValor) {
            ++rel.nLinhaAtual;
            rel.Escreve(rel.nLinhaAtual, 8, QStringLiteral("TOTAL GERAL CUSTO .............."));
            rel.Escreve(rel.nLinhaAtual, col_.cValor, Format(QStringLiteral("%12.2n"), {cur(totalGeral_)}));
        }
        if (f_.parcial) {
            ++rel.nLinhaAtual;
            rel.Escreve(rel.nLinhaAtual, 1, AvisoParcial());
        }
        rel.ImprimePagina();
        rel.FechaImpressao();
    }

private:
    void cabecalho()
    {
        rel.CabecalhoPagina(f_.titulo, f_.subtitulo);
        ++rel.nLinhaAtual;
        if (f_.layout == LayoutConsumo::Velstrandor) {
            rel.Escreve(rel.nLinhaAtual, 1, QStringLiteral("APLICACAO       CODIGO  DESCRICAO DO PRODUTO                REF.PROD.P.    PARES   "
                                                       "CONS.UNIT. UNP    QUANTIDADE  DATA ENTREGA"));
        } else {
            rel.Escreve(rel.nLinhaAtual, 1, QStringLiteral("APLICACAO"));
            rel.Escreve(rel.nLinhaAtual, 17, QStringLiteral("CODIGO DESCRICAO DO PRODUTO"));
            if (f_.layout == LayoutConsumo::Tolvek)
                rel.Escreve(rel.nLinhaAtual, 70, QStringLiteral("REF.PROD.P.    PARES UNP   CONS.UNIT.    QUANTIDADE"));
            else
                rel.Escreve(rel.nLinhaAtual, 61, f_.tituloQtd ? QStringLiteral("REF.PROD.P.     QTD.   CONS.UNIT. UNP    QUANTIDADE")
                                                          : QStringLiteral("REF.PROD.P.    PARES   CONS.UNIT. UNP    QUANTIDADE"));
        }
        ++rel.nLinhaAtual;
        rel.Escreve(rel.nLinhaAtual, 1, rel.ReguaPagina());
        ++rel.nLinhaAtual;
    }
    void quebra()
    {
        if (rel.NovaLinha(6)) cabecalho();
    }

    void linhaComponente(const LinhaConsumo& l)
    {
        quebra();
        const int n = rel.nLinhaAtual;
        linhaAtual_ = n;
        comp_ = cad_.componentes.value(l.codReduz);
        const QString nome = cad_.nomes.value(l.aplicacao);
        rel.Escreve(n, 1, nome.left(15));
        switch (f_.layout) {
        case LayoutConsumo::Geral:
            rel.Escreve(n, 17, Format(QStringLiteral("%6.6d"), {l.codReduz}));
            rel.Escreve(n, 24, l.descricao.left(36));
            break;
        case LayoutConsumo::Tolvek:
            rel.Escreve(n, 17, Format(QStringLiteral("%6.6d"), {l.codReduz}));
            rel.Escreve(n, 24, l.descricao);
            break;
        case LayoutConsumo::Velstrandor:
            rel.Escreve(n, 17, Format(QStringLiteral("%7.7d"), {l.codReduz}));
            rel.Escreve(n, 25, l.descricao.left(35));
            rel.Escreve(n, 76, Format(QStringLiteral("%5d"), {l.pares}));
            rel.Escreve(n, 118, QStringLiteral("/    /"));
            break;
        }
        rel.Escreve(n, col_.cRef, l.referenciaPP);
        rel.Escreve(n, col_.cUnid, comp_.unidPad);
    }

    void soma(const LinhaConsumo& l)
    {
        for (Celula& c : celulas_)
            if (c.grupo == l.grupo) {
                c.total += l.quantidade;
                c.sub += l.quantidade;
                c.pares += l.pares;
                return;
            }
        celulas_.append({l.grupo, l.quantidade, l.consumoUnitario, l.quantidade, l.pares});
    }

    // The value of a block of the component printed last; counted in the grand total unless
    // it was counted already.
    Currency custo(Currency quantidade, bool conta)
    {
        Currency v;
        if (f_.valor == ValorConsumo::UltimoCusto) v = Currency::fromDouble(Arredonda(2, (comp_.ultimoCusto * quantidade).toDouble()));
        if (conta) totalGeral_ += v;
        return v;
    }

    // The gathered cells of the component: its totals (T) or the subtotals of a run (S).
    void grade(bool total, bool conta)
    {
        auto valor = [&](const Celula& c) { return total ? c.total : c.sub; };
        const bool algum = std::any_of(celulas_.begin(), celulas_.end(), [&](const Celula& c) { return !valor(c).isZero(); });
        if (!algum) {
            if (total) celulas_.clear();
            return;
        }
        std::stable_sort(celulas_.begin(), celulas_.end(), [](const Celula& a, const Celula& b) { return a.grupo < b.grupo; });
        if (!celulas_.first().grupo.isEmpty()) {
            QStringList l1, l2;
            Currency soma;
            for (const Celula& c : celulas_) {
                if (c.grupo.isEmpty() || valor(c).isZero()) continue;
                if (l1.isEmpty() || l1.last().size() >= 7 + 7 * celulasPorLinha(col_.largura)) {
                    l1 << QStringLiteral("|Grupo|");
                    l2 << QStringLiteral("| Qtde|");
                }
                l1.last() += Format(QStringLiteral("%6.6s"), {c.grupo}) + QLatin1Char('|');
                l2.last() += Format(QStringLiteral("%6d"), {inteiro(valor(c))}) + QLatin1Char('|');
                soma += valor(c);
            }
            l1.last() += total ? QStringLiteral("   TOT|") : QStringLiteral("SUB-TOT|");
            l2.last() += Format(QStringLiteral("%6d"), {inteiro(soma)}) + QLatin1Char('|');
            if (f_.layout == LayoutConsumo::Velstrandor) rel.Escreve(linhaAtual_, 76, QStringLiteral("     "));
            quebra();
            const Currency v = custo(soma, conta);
            if (f_.valor != ValorConsumo::SemValor) {
                rel.Escreve(rel.nLinhaAtual, col_.cValor, Format(QStringLiteral("%12.2n"), {cur(v)}));
                ++rel.nLinhaAtual;
            }
            for (int i = 0; i < l1.size(); ++i) {
                if (i == 0) rel.Escreve(rel.nLinhaAtual, 1, RepeteTexto(QStringLiteral("-"), int(l1[i].size())));
                rel.Escreve(++rel.nLinhaAtual, 1, l1[i]);
                rel.Escreve(++rel.nLinhaAtual, 1, RepeteTexto(QStringLiteral("-"), int(l1[i].size())));
                rel.Escreve(++rel.nLinhaAtual, 1, l2[i]);
                rel.Escreve(++rel.nLinhaAtual, 1, RepeteTexto(QStringLiteral("-"), int(l1[i].size())));
            }
        } else {
            Celula& c = celulas_.first();
            const int n = rel.nLinhaAtual;
            if (total && f_.layout != LayoutConsumo::Velstrandor) {
                // a consumption per pair of 0 gives no pairs to compute: the gathered ones stand
                const qint64 pares = (f_.layout == LayoutConsumo::Tolvek || c.porPar.isZero())
                                         ? c.pares : qint64(std::trunc(Arredonda(0, (c.total / c.porPar).toDouble())));
                rel.Escreve(n, col_.cPares, Format(QStringLiteral("%5d"), {pares}));
            }
            rel.Escreve(n, col_.cConsumo, Format(QStringLiteral("%12.5n"), {cur(c.porPar)}));
            rel.Escreve(n, col_.cQuantidade, Format(QStringLiteral("%13.4n"), {cur(valor(c))}));
            const Currency v = custo(valor(c), conta);
            if (f_.valor != ValorConsumo::SemValor) rel.Escreve(++rel.nLinhaAtual, col_.cValor, Format(QStringLiteral("%12.2n"), {cur(v)}));
        }
        if (total) {
            celulas_.clear();
        } else {
            for (Celula& c : celulas_) c.sub = {};
        }
    }

    RelatorioTexto& rel;
    const CadastrosConsumo& cad_;
    const FormatoConsumo& f_;
    Colunas col_;
    QList<Celula> celulas_;
    ComponenteConsumo comp_;
    int linhaAtual_ = 0;
    Currency totalGeral_;
};

} // namespace

void EscreveConsumoGeral(RelatorioTexto& rel, const QList<LinhaConsumo>& linhas, const CadastrosConsumo& cad, const FormatoConsumo& f)
{
    if (linhas.isEmpty()) return;
    Impressao(rel, cad, f).escreve(linhas);
}

void EscreveConsumoPecas(RelatorioTexto& rel, const QList<LinhaConsumo>& linhas, const CadastrosConsumo& cad, const QString& titulo,
                         const QString& subtitulo, bool parcial)
{
    if (linhas.isEmpty()) return;
    auto cabecalho = [&] {
        rel.CabecalhoPagina(titulo, subtitulo);
        ++rel.nLinhaAtual;
        rel.Escreve(rel.nLinhaAtual, 1, QStringLiteral("APLICACAO"));
        rel.Escreve(rel.nLinhaAtual, 17, QStringLiteral("CODIGO DESCRICAO DO PRODUTO"));
        rel.Escreve(rel.nLinhaAtual, 70, QStringLiteral("QTDE.   CONS.UNIT. UNP    CONS.TOTAL"));
        ++rel.nLinhaAtual;
        rel.Escreve(rel.nLinhaAtual, 1, rel.ReguaPagina());
        ++rel.nLinhaAtual;
    };
    rel.IniciaRelatorio(105);
    for (const LinhaConsumo& l : linhas) {
        if (rel.NovaLinha(6)) cabecalho();
        const int n = rel.nLinhaAtual;
        rel.Escreve(n, 1, cad.nomes.value(l.aplicacao).left(15));
        rel.Escreve(n, 17, Format(QStringLiteral("%6.6d"), {l.codReduz}));
        rel.Escreve(n, 24, l.descricao);
        rel.Escreve(n, 70, Format(QStringLiteral("%5.5d"), {inteiro(l.quantidade)}));
        // no pieces: no consumption per piece to show
        const double porPeca = l.quantidade.isZero() ? 0.0 : l.consReal.toDouble() / l.quantidade.toDouble();
        rel.Escreve(n, 76, Format(QStringLiteral("%12.5n"), {porPeca}));
        rel.Escreve(n, 89, cad.componentes.value(l.codReduz).unidPad);
        rel.Escreve(n, 93, Format(QStringLiteral("%13.4n"), {cur(l.consReal)}));
    }
    if (parcial) {
        ++rel.nLinhaAtual;
        rel.Escreve(rel.nLinhaAtual, 1, AvisoParcial());
    }
    rel.ImprimePagina();
    rel.FechaImpressao();
}

} // namespace pcp::techsheet
