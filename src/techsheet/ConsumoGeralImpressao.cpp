/*
 * Prints gathered consumption rows as fixed-column text through RelatorioTexto, in two shapes.
 * EscreveConsumoGeral hands the rows to an Impressao object, which compares keys from row to row,
 * prints one heading line per key, collects quantities in cells and prints the cells when the key
 * changes. EscreveConsumoPecas carries nothing from row to row and prints one line for each.
 * Neither sorts its input, so rows of the same key must already arrive next to each other. Both
 * let NovaLinha decide when a page heading is due and finish with ImprimePagina, then
 * FechaImpressao.
 */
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

// The column places of a layout.
struct Colunas {
    // The c fields are page columns; largura and tamChave are lengths: the page width, and how
    // many characters of the description take part in the alphabetical key.
    int largura, cRef, cUnid, cPares, cConsumo, cQuantidade, cValor, tamChave;
};
// The braces fill Colunas by position, so the numbers must follow its field order. For Geral the
// quantity starts at 99 and takes 13 characters, the value starts at 100 and takes 12, so both end
// at 111, the page width; Tolvek ends both at 120.
Colunas colunasDe(LayoutConsumo l)
{
    switch (l) {
    case LayoutConsumo::Tolvek: return {120, 70, 91, 85, 95, 108, 109, 45};
    case LayoutConsumo::Velstrandor: return {130, 61, 95, 76, 82, 99, 100, 40};
    case LayoutConsumo::Geral: break;
    }
    return {111, 61, 95, 76, 82, 99, 100, 40};
}

// One group of the current component. total grows until the closing total is printed, sub restarts
// after each subtotal, and porPar keeps the figure of the row that opened the cell.
struct Celula {
    QString grupo;
    double total = 0, porPar = 0, sub = 0;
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

    // A control break: cells gathered so far are printed before the line of the next component,
    // since grade and custo still need the previous component's comp_ and linhaAtual_.
    void escreve(const QList<LinhaConsumo>& linhas)
    {
        rel.IniciaRelatorio(col_.largura);
        QString anterior;
        bool corrida = false;
        for (const LinhaConsumo& l : linhas) {
            // Padding and cutting to tamChave gives the description a fixed length, so
            // left(tamChave) can later take it back out of the key exactly.
            const QString desc = Format(QStringLiteral("%-*.*s"), {col_.tamChave, col_.tamChave, l.descricao});
            const QString chave = f_.alfabetica ? desc + Format(QStringLiteral("%-3.3s"), {QString::number(l.aplicacao)})
                                                : QString::number(l.aplicacao) + QLatin1Char('-') + QString::number(l.codReduz);
            if (chave != anterior) {
                // The mark replaces the previous key, so in alphabetical order a row without a
                // group closes what came before with a total and does not join a run. On the very
                // first row it leads to a call of grade with no cells, which prints nothing.
                if (l.grupo.isEmpty()) anterior = QStringLiteral("-1");
                if (!anterior.isEmpty()) {
                    if (!f_.alfabetica) {
                        grade(true, true);
                    } else if (anterior.left(col_.tamChave) == desc) {
                        // Same description under another application: only a subtotal is printed
                        // and the cells keep their totals. With 10 in one application and 5 in the
                        // next, the subtotals are 10 and 5 and the closing total is 15.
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
        // No key change follows the last row, so its cells are printed here. After a run the total
        // is printed but not counted again in the grand total.
        if (corrida) grade(false, true);
        grade(true, !corrida);
        if (f_.valor != ValorConsumo::SemValor) {
            ++rel.nLinhaAtual;
            rel.Escreve(rel.nLinhaAtual, 8, QStringLiteral("TOTAL GERAL CUSTO .............."));
            rel.Escreve(rel.nLinhaAtual, col_.cValor, Format(QStringLiteral("%12.2n"), {cur(totalGeral_)}));
        }
        if (f_.parcial) {
            quebra();
            rel.Escreve(rel.nLinhaAtual, 1, AvisoParcial());
        }
        rel.ImprimePagina();
        rel.FechaImpressao();
    }

private:
    // Leaves nLinhaAtual on the first line under the rule. The titles are fixed text, so a column
    // moved in colunasDe has to be moved here too.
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
    // The page test; a block taller than the margin of six lines asks for its own height.
    void quebra(int altura = 6)
    {
        if (rel.NovaLinha(qMax(6, altura))) cabecalho();
    }

    // Prints the fixed part of the component's line and records comp_ and linhaAtual_ for the
    // later grade. nLinhaAtual stays on this line, which lets figures without a grid be added to
    // its right.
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
            // Cut to 36 characters, the text ends at column 59, clear of the reference at 61.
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

    // The cell is found by its exact group text; a repeated group adds to it, and the consumption
    // per pair of the later row is not taken over. All rows without a group share one cell.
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
    Currency custo(double quantidade, bool conta)
    {
        Currency v;
        // The cost comes from comp_, so this must run before linhaComponente loads the next
        // component. Each block is rounded to two decimals before it is added, so the grand total
        // equals the sum of the printed values.
        if (f_.valor == ValorConsumo::UltimoCusto) v = Currency::fromDouble(Arredonda(2, comp_.ultimoCusto * quantidade));
        if (conta) totalGeral_ += v;
        return v;
    }

    // The gathered cells of the component: its totals (T) or the subtotals of a run (S).
    void grade(bool total, bool conta)
    {
        auto valor = [&](const Celula& c) { return total ? c.total : c.sub; };
        // Cells that are all zero print nothing. A total still drops them, or they would leak into
        // the next component; a subtotal leaves them for the total to come.
        const bool algum = std::any_of(celulas_.begin(), celulas_.end(), [&](const Celula& c) { return valor(c) != 0; });
        if (!algum) {
            if (total) celulas_.clear();
            return;
        }
        // Groups compare as text: a blank one comes first and "100" comes before "36".
        std::stable_sort(celulas_.begin(), celulas_.end(), [](const Celula& a, const Celula& b) { return a.grupo < b.grupo; });
        // any group makes a grid; a quantity gathered without one stands in it under a blank label
        const bool emGrade = std::any_of(celulas_.begin(), celulas_.end(), [](const Celula& c) { return !c.grupo.isEmpty(); });
        if (emGrade) {
            QStringList l1, l2;
            double soma = 0;
            for (const Celula& c : celulas_) {
                if (valor(c) == 0) continue;
                // Fullness is measured by length, which works because each label cell is exactly
                // seven characters. At width 111 a row is full at 7 + 7 * 13 = 98, and the next
                // group opens another. As algum holds, at least one row exists when the total is
                // added below.
                if (l1.isEmpty() || l1.last().size() >= 7 + 7 * celulasPorLinha(col_.largura)) {
                    l1 << QStringLiteral("|Grupo|");
                    l2 << QStringLiteral("| Qtde|");
                }
                l1.last() += Format(QStringLiteral("%6.6s"), {c.grupo}) + QLatin1Char('|');
                l2.last() += Format(QStringLiteral("%6d"), {TruncaInteiro(valor(c))}) + QLatin1Char('|');
                // Adds the full values, not the printed whole numbers: cells of 10.6 and 10.6 put
                // 21.2 into the total and into the value.
                soma += valor(c);
            }
            l1.last() += total ? QStringLiteral("   TOT|") : QStringLiteral("SUB-TOT|");
            l2.last() += Format(QStringLiteral("%6d"), {TruncaInteiro(soma)}) + QLatin1Char('|');
            // Blanks the pairs that linhaComponente wrote, since the grid takes their place. This
            // has to come before the page test, while linhaAtual_ still refers to the page being
            // filled.
            if (f_.layout == LayoutConsumo::Velstrandor) rel.Escreve(linhaAtual_, 76, QStringLiteral("     "));
            // the value line, then a rule and two rows between rules for each grid row
            const bool comValor = f_.valor != ValorConsumo::SemValor;
            // Two grid rows with a value need 1 + 1 + 8 = 10 lines, asked for at once so that the
            // block is not split.
            quebra((comValor ? 1 : 0) + 1 + 4 * int(l1.size()));
            const Currency v = custo(soma, conta);
            if (comValor) {
                rel.Escreve(rel.nLinhaAtual, col_.cValor, Format(QStringLiteral("%12.2n"), {cur(v)}));
                ++rel.nLinhaAtual;
            }
            for (int i = 0; i < l1.size(); ++i) {
                // Only the first grid row draws a rule above itself; the others use the closing
                // rule of the row before.
                if (i == 0) rel.Escreve(rel.nLinhaAtual, 1, RepeteTexto(QStringLiteral("-"), int(l1[i].size())));
                rel.Escreve(++rel.nLinhaAtual, 1, l1[i]);
                rel.Escreve(++rel.nLinhaAtual, 1, RepeteTexto(QStringLiteral("-"), int(l1[i].size())));
                rel.Escreve(++rel.nLinhaAtual, 1, l2[i]);
                rel.Escreve(++rel.nLinhaAtual, 1, RepeteTexto(QStringLiteral("-"), int(l1[i].size())));
            }
        } else {
            // Without any group label there is just one cell, so the first holds the whole
            // quantity, and it goes on the component's own line.
            Celula& c = celulas_.first();
            const int n = rel.nLinhaAtual;
            if (total && f_.layout != LayoutConsumo::Velstrandor) {
                // a consumption per pair of 0 gives no pairs to compute: the gathered ones stand
                const qint64 pares = (f_.layout == LayoutConsumo::Tolvek || c.porPar == 0)
                                         ? c.pares : TruncaInteiro(Arredonda(0, c.total / c.porPar));
                rel.Escreve(n, col_.cPares, Format(QStringLiteral("%5d"), {pares}));
            }
            rel.Escreve(n, col_.cConsumo, Format(QStringLiteral("%12.5n"), {c.porPar}));
            rel.Escreve(n, col_.cQuantidade, Format(QStringLiteral("%13.4n"), {valor(c)}));
            const Currency v = custo(valor(c), conta);
            if (f_.valor != ValorConsumo::SemValor) rel.Escreve(++rel.nLinhaAtual, col_.cValor, Format(QStringLiteral("%12.2n"), {cur(v)}));
        }
        if (total) {
            celulas_.clear();
        } else {
            // Only sub restarts; total and pares must last until the run's closing total.
            for (Celula& c : celulas_) c.sub = 0;
        }
    }

    RelatorioTexto& rel;
    const CadastrosConsumo& cad_;
    const FormatoConsumo& f_;
    Colunas col_;
    QList<Celula> celulas_;
    // Set by linhaComponente for the component printed last; custo reads its cost from here.
    ComponenteConsumo comp_;
    int linhaAtual_ = 0;
    Currency totalGeral_;
};

} // namespace

int LarguraConsumo(LayoutConsumo l)
{
    return colunasDe(l).largura;
}

void EscreveConsumoGeral(RelatorioTexto& rel, const QList<LinhaConsumo>& linhas, const CadastrosConsumo& cad, const FormatoConsumo& f)
{
    if (linhas.isEmpty()) return;
    Impressao(rel, cad, f).escreve(linhas);
}

// The columns are fixed here and do not come from Colunas; the last one starts at 93 and takes 13
// characters, ending at the page width of 105.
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
        // pieces and consumption are printed at four decimals
        const Currency pecas = Currency::fromDouble(l.quantidade), consumo = Currency::fromDouble(l.consReal);
        rel.Escreve(n, 70, Format(QStringLiteral("%5.5d"), {TruncaInteiro(pecas)}));
        // no pieces: no consumption per piece to show
        const double porPeca = pecas.isZero() ? 0.0 : consumo.toDouble() / pecas.toDouble();
        rel.Escreve(n, 76, Format(QStringLiteral("%12.5n"), {porPeca}));
        rel.Escreve(n, 89, cad.componentes.value(l.codReduz).unidPad);
        rel.Escreve(n, 93, Format(QStringLiteral("%13.4n"), {cur(consumo)}));
    }
    // The notice goes through the same page test as a row, so it may open a page of its own.
    if (parcial) {
        if (rel.NovaLinha(6)) cabecalho();
        rel.Escreve(rel.nLinhaAtual, 1, AvisoParcial());
    }
    rel.ImprimePagina();
    rel.FechaImpressao();
}

} // namespace pcp::techsheet
