/*
 * Takes rail, date and programme ranges from the screen and prints the matching production
 * forecasts grouped by rail, with their postings on request. The click handler checks the fields,
 * settles the database and branch, builds one SQL statement and runs the print loop inside
 * ExecutaRelatorio. A second query reads the postings of a forecast when the layout or the check
 * box calls for them. Line and page counters live in the shared RunState and PrintSettings, so the
 * header, the page break test and the loop all move the same nLinhaAtual.
 */
#include "planning/RelPrevProducao.h"
#include "planning/ScreenSupport.h"
#include "core/RunState.h"
#include "data/DMFilial.h"
#include "platform/db/Query.h"
#include "platform/gui/Convert.h"
#include "platform/gui/MaskEdit.h"
#include "platform/gui/MessageService.h"
#include "platform/gui/Widgets.h"
#include "platform/text/Currency.h"
#include "platform/text/Format.h"
#include "printing/PrintEngine.h"
#include <QCheckBox>
#include <QComboBox>
#include <QVBoxLayout>
#include <cmath>

namespace pcp::planning {

using gui::Messages;

TfoRelPrevProducao::TfoRelPrevProducao(db::Database* db, int filial, QWidget* parent) : gui::Form(parent), db_(db), filial_(filial)
{
    setObjectName(QStringLiteral("TfoRelPrevProducao"));
    setWindowTitle(QStringLiteral("Relatório Previsões de Produção"));
    setCloseAction(gui::CloseAction::Free);
    setEnterMovesFocus(true);
    setCentered(true);
    auto* box = new QVBoxLayout(this);
    auto* fields = new QWidget(this);
    gui::FieldGrid grid(fields);
    edTrilhoIni = grid.row(QStringLiteral("Trilho Inicial"), gui::edit(fields, QStringLiteral("edTrilhoIni"), 3, QStringLiteral("000")));
    edTrilhoFim = grid.row(QStringLiteral("Trilho Final"), gui::edit(fields, QStringLiteral("edTrilhoFim"), 3, QStringLiteral("999")));
    meDataIni = grid.row(QStringLiteral("Data Inicial"), gui::maskEdit(fields, QStringLiteral("meDataIni"), QStringLiteral("!99/99/0000 90:00")));
    meDataFim = grid.row(QStringLiteral("Data Final"), gui::maskEdit(fields, QStringLiteral("meDataFim"), QStringLiteral("!99/99/0000 90:00")));
    edProgIni = grid.row(QStringLiteral("Progr.Inicial"), gui::edit(fields, QStringLiteral("edProgIni"), 9, QStringLiteral("0")));
    edProgFim = grid.row(QStringLiteral("Progr. Final"), gui::edit(fields, QStringLiteral("edProgFim"), 9, QStringLiteral("999999")));
    cbImprimir = grid.row(QStringLiteral("Imprimir"), gui::comboBox(fields, QStringLiteral("cbImprimir"),
                                                                  {QStringLiteral("Em Aberto"), QStringLiteral("Produzidas"), QStringLiteral("Todas")}));
    // Selected before the signal is connected, so the handler below does not run for this first
    // choice and the check box stays enabled.
    cbImprimir->setCurrentIndex(2);
    ckBaixas = gui::checkBox(fields, QStringLiteral("ckBaixas"), QStringLiteral("Imprimir Baixas"));
    grid.addWide(ckBaixas);
    box->addWidget(fields);
    connect(cbImprimir, &QComboBox::currentIndexChanged, this, [this](int i) {
        // postings exist only for forecasts with production
        if (i == 0) ckBaixas->setChecked(false);
        ckBaixas->setEnabled(i != 0);
    });
    btnImprimir = gui::button(this, QStringLiteral("btnImprimir"), QStringLiteral("Imprimir"), [this] { ImprimirClick(); });
    btnFechar = gui::button(this, QStringLiteral("btnFechar"), QStringLiteral("Fechar"), [this] { close(); });
    box->addLayout(gui::buttonRow({btnImprimir, btnFechar}));
}

namespace {

// A whole number of pairs as "%7d", a fraction with three decimals.
QString pares(double v)
{
    // The test is on the whole part alone: 12.5 prints as 12, while 0.5 has a whole part of 0 and
    // prints as 0.500. Zero takes the second path too and prints as 0.000.
    const double inteiro = std::trunc(v);
    if (inteiro != 0) return Format(QStringLiteral("%7d"), {qint64(inteiro)});
    return Format(QStringLiteral("%7.3n"), {v});
}

} // namespace

// Each check returns before anything is printed, so a refused field leaves the screen open with
// what was typed. The questions to the user come after the checks, and the queries open last,
// inside the print job.
void TfoRelPrevProducao::ImprimirClick()
{
    int trilhoIni = 0, trilhoFim = 0, progIni = 0, progFim = 0;
    // Stops at the first field that is not a whole number; LeInteiro has then shown the message
    // and moved the focus there.
    for (auto [e, v] : {std::pair{edTrilhoIni, &trilhoIni}, {edTrilhoFim, &trilhoFim}, {edProgIni, &progIni}, {edProgFim, &progFim}})
        if (!LeInteiro(e, v)) return;
    if (trilhoFim < trilhoIni) {
        Messages::plain(QStringLiteral("Trilho Final maior que Inicial!"));
        edTrilhoFim->setFocus();
        return;
    }
    // Both dates must be readable even when progIni is 0 and the query does not filter by them,
    // because the title prints them as well.
    const auto dataIni = meDataIni->dateTime();
    if (!dataIni) return;
    const auto dataFim = meDataFim->dateTime();
    if (!dataFim) return;
    if (*dataFim < *dataIni) {
        Messages::plain(QStringLiteral("Data Final maior que Inicial!"));
        meDataFim->setFocus();
        return;
    }
    // Local copies, because EmpresaEFilial may replace them; the members keep what the constructor
    // was given, and the current branch is looked up again on the next click.
    db::Database* db = db_;
    int filial = filial_;
    if (!EmpresaEFilial(db, filial)) return;
    RunState& run = Run();
    PrintSettings& ps = Print();
    // Set before EscolheImpressao runs, so these values are already in the shared settings at that
    // point.
    ps.cTipoImpressao = QLatin1Char('T');
    ps.cCompressao = kComprimido;
    EscolheImpressao();
    if (Messages::show(gui::MsgKind::Confirmation, QStringLiteral("Confirma emissão ?"), gui::MsgButton::Yes | gui::MsgButton::No)
        == gui::MsgButton::No)
        return;

    // One flag switches the whole layout: order by talão, no product column, whole quantities and
    // a totals line at the end. The column numbers of both layouts depend on it.
    const bool i130 = run.nFatModNf == 130;
    const bool baixas = ckBaixas->isChecked();
    // The left joins keep a forecast whose customer, rail or product row is missing. The loop
    // reads fields by position, so a column added anywhere but at the end shifts the indexes used
    // below.
    QString sql = QStringLiteral(
        "SELECT p.Num_Progr, p.Num_Talao, p.Cod_Reduz, p.Seq_Prev, p.Cod_Trilho, p.Quantidade, p.Qtd_Saldo, p.Ini_Prev, p.Fim_Prev, "
        "c.FANTASIA, t.Descricao, e.REFERENCIA, e.NOME1, e.NOME2 FROM PREVPRO2 p "
        "LEFT JOIN CLIFOR c ON c.Filial = p.Filial AND c.Cod_Clifor = p.Cod_CliFor "
        "LEFT JOIN TRILHO t ON t.Filial = p.Filial AND t.Cod_Trilho = p.Cod_Trilho "
        "LEFT JOIN ESTPROMA e ON e.Filial = p.Filial AND e.Cod_Reduz = p.Cod_Reduz "
        "WHERE p.Filial = :fil AND p.Cod_Trilho BETWEEN :tini AND :tfim AND p.Num_Progr BETWEEN :pini AND :pfim");
    // The binding further down repeats this same test; change both together, or the statement and
    // its parameters no longer match.
    if (progIni > 0) sql += QStringLiteral(" AND p.Ini_Prev BETWEEN :dini AND :dfim");
    // An untouched balance means nothing was produced yet: 100 pairs with a balance of 100 are
    // open, with 60 they count as produced. The third choice adds no condition.
    if (cbImprimir->currentIndex() == 0) sql += QStringLiteral(" AND p.Qtd_Saldo = p.Quantidade");
    else if (cbImprimir->currentIndex() == 1) sql += QStringLiteral(" AND p.Qtd_Saldo <> p.Quantidade");
    // Cod_Trilho must stay first in either order, since the loop starts a new rail group whenever
    // the code differs from the row before.
    sql += i130 ? QStringLiteral(" ORDER BY p.Cod_Trilho, p.Num_Talao") : QStringLiteral(" ORDER BY p.Cod_Trilho, p.Ini_Prev");
    db::Query q(*db, sql);
    q.SetParam(QStringLiteral("fil"), filial);
    q.SetParam(QStringLiteral("tini"), trilhoIni);
    q.SetParam(QStringLiteral("tfim"), trilhoFim);
    q.SetParam(QStringLiteral("pini"), progIni);
    q.SetParam(QStringLiteral("pfim"), progFim);
    if (progIni > 0) {
        q.SetParam(QStringLiteral("dini"), *dataIni);
        q.SetParam(QStringLiteral("dfim"), *dataFim);
    }
    // Built once and reopened with new parameters for each forecast that needs it. The order by
    // Seq_Baixa also decides which posting counts as the first one.
    db::Query post(*db, QStringLiteral("SELECT Qtd_Produz, Ini_Prod, Fim_Prod FROM BXPRVPR2 WHERE Filial = :fil AND Num_Progr = :prog "
                                       "AND Num_Talao = :tal AND Cod_Reduz = :prod AND Seq_Prev = :seq ORDER BY Seq_Baixa"));
    // The same columns as the forecast's own quantity, start and end, so postings line up beneath
    // them; the balance column between them stays empty.
    const int cPostQtd = i130 ? 61 : 97, cPostIni = i130 ? 77 : 113, cPostFim = i130 ? 88 : 124;
    const QString titulo = QStringLiteral("RELATORIO DE PROGRAMACAO DE PRODUCAO:  ") + meDataIni->text().left(16) + QStringLiteral(" A ")
                           + meDataFim->text().left(16);
    // Leaves nLinhaAtual on the rule, so the caller has to step down one line before writing.
    auto cabecalho = [&] {
        CabecalhoPagina(titulo, QString());
        ++run.nLinhaAtual;
        Escreve(run.nLinhaAtual, 4, QStringLiteral("REMESSA TALAO  CLIENTE"));
        Escreve(run.nLinhaAtual, 45, QStringLiteral("REFERENCIA"));
        if (i130) {
            Escreve(run.nLinhaAtual, 62, QStringLiteral("QUANT.   SALDO INICIO     FIM"));
        } else {
            Escreve(run.nLinhaAtual, 61, QStringLiteral("PRODUTO"));
            Escreve(run.nLinhaAtual, 98, QStringLiteral("QUANT.   SALDO INICIO     FIM"));
        }
        ++run.nLinhaAtual;
        Escreve(run.nLinhaAtual, 1, ReguaPagina());
    };
    // True when a new page began: the current line is then its rule.
    auto quebra = [&] {
        if (run.nLinhaAtual <= ps.nLinhasPag - 5) return false;
        cabecalho();
        return true;
    };
    ExecutaRelatorio([&] {
        q.SetUniDirectional(true);
        q.Open();
        if (q.Eof()) return;   // no qualifying forecast: no page
        run.nPagina = 0;
        ps.nLinhasPag = ps.nLinhasPorPagina;
        ps.nColunasPag = 134;
        // A line number past the end of the page, so the first call to quebra writes the first
        // header.
        run.nLinhaAtual = 99;
        AbreImpressao();
        LimpaPagina();
        Currency totQuant, totSaldo;
        int trilhoAnt = 0;
        bool primeira = true;
        for (; !q.Eof(); q.Next()) {
            // Tested before the step down: after a break the step leaves the rule, otherwise it
            // leaves the previous row. A rail that continues on the new page does not get its
            // heading again.
            quebra();
            ++run.nLinhaAtual;
            const int trilho = q.Fields(4).AsInteger();
            if (trilho != trilhoAnt) {
                if (!primeira) ++run.nLinhaAtual;
                Escreve(run.nLinhaAtual, 1, QStringLiteral("TRILHO: ") + q.Fields(10).AsString());
                ++run.nLinhaAtual;
                trilhoAnt = trilho;
            }
            primeira = false;
            const double quant = q.Fields(5).AsFloat(), saldo = q.Fields(6).AsFloat();
            // Kept apart because nLinhaAtual moves on while postings are printed.
            const int linha = run.nLinhaAtual;
            Escreve(linha, 4, QString::number(q.Fields(0).AsInteger()));
            Escreve(linha, 12, QString::number(q.Fields(1).AsInteger()));
            Escreve(linha, 19, q.Fields(9).AsString().left(25));
            Escreve(linha, 45, q.Fields(11).AsString().left(15));
            if (i130) {
                Escreve(linha, 61, Format(QStringLiteral("%7d"), {qint64(std::trunc(quant))}));
                Escreve(linha, 69, Format(QStringLiteral("%7d"), {qint64(std::trunc(saldo))}));
                Escreve(linha, 77, q.Fields(7).AsString().left(10));
                Escreve(linha, 88, q.Fields(8).AsString().left(10));
            } else {
                // Field 12 is NOME1 and field 13 is NOME2.
                Escreve(linha, 61, q.Fields(run.nFatModNf == 75 ? 12 : 13).AsString().left(35));
                Escreve(linha, 97, pares(quant));
                Escreve(linha, 105, pares(saldo));
                Escreve(linha, 113, q.Fields(7).AsString().left(10));
                Escreve(linha, 124, q.Fields(8).AsString().left(10));
            }
            totQuant += Currency::fromDouble(quant);
            totSaldo += Currency::fromDouble(saldo);
            // Postings are needed for the list, or in the i130 layout for the end date; the other
            // rows skip the second query.
            if (!baixas && !i130) continue;
            post.Close();
            post.SetParam(QStringLiteral("fil"), filial);
            post.SetParam(QStringLiteral("prog"), q.Fields(0).Value());
            post.SetParam(QStringLiteral("tal"), q.Fields(1).Value());
            post.SetParam(QStringLiteral("prod"), q.Fields(2).Value());
            post.SetParam(QStringLiteral("seq"), q.Fields(3).Value());
            // Equal quantity and balance means there is nothing to list. In the i130 layout with
            // the box checked, such a row keeps its planned end.
            if (baixas && quant != saldo) {
                ++run.nLinhaAtual;
                Escreve(run.nLinhaAtual, i130 ? 48 : 64, QStringLiteral("BAIXA(S): "));
                bool paginaNova = false;
                for (post.Open(); !post.Eof(); post.Next()) {
                    if (paginaNova) ++run.nLinhaAtual;   // under the new page's rule
                    Escreve(run.nLinhaAtual, cPostQtd, Format(QStringLiteral("%7d"), {qint64(std::trunc(post.Fields(0).AsFloat()))}));
                    Escreve(run.nLinhaAtual, cPostIni, post.Fields(1).AsString().left(10));
                    Escreve(run.nLinhaAtual, cPostFim, post.Fields(2).AsString().left(10));
                    // Moves past the posting just written, so one blank line follows the list:
                    // postings on 21 and 22 leave the counter on 23, and the next forecast goes to
                    // 24.
                    ++run.nLinhaAtual;
                    paginaNova = quebra();
                }
            } else if (i130 && !baixas) {
                // the end of the first posting stands for the forecast's end
                post.Open();
                // Goes to the line and column where Fim_Prev was written. No page break can fall
                // between the two, as this branch has not moved the current line. A null end
                // leaves the planned one in place.
                if (!post.Eof() && !post.Fields(2).IsNull()) Escreve(linha, 88, post.Fields(2).AsString().left(10));
            }
        }
        if (i130) {
            ++run.nLinhaAtual;
            Escreve(run.nLinhaAtual, 48, QStringLiteral("TOTAIS: "));
            Escreve(run.nLinhaAtual, 61, Format(QStringLiteral("%7d"), {qint64(std::trunc(totQuant.toDouble()))}));
            Escreve(run.nLinhaAtual, 69, Format(QStringLiteral("%7d"), {qint64(std::trunc(totSaldo.toDouble()))}));
        }
        ImprimePagina();
        FechaImpressao();
    });
    btnFechar->setFocus();
}

} // namespace pcp::planning
