/*
 * Sums the order item quantities of a programme range per product and prints one line for each
 * product. The click handler reads the range, settles the branch and asks for confirmation, then a
 * single pass over rows sorted by product writes the code and name when the product changes and
 * its total once the group ends. The print counters are the shared ones of RunState and
 * PrintSettings. The screen closes when the print job reports success.
 */
#include "planning/RelProducaoPorRemessa.h"
#include "planning/ScreenSupport.h"
#include "core/RunState.h"
#include "data/DMFilial.h"
#include "platform/db/Query.h"
#include "platform/gui/Convert.h"
#include "platform/gui/MessageService.h"
#include "platform/gui/Widgets.h"
#include "platform/text/Currency.h"
#include "platform/text/Format.h"
#include "printing/PrintEngine.h"
#include <QVBoxLayout>

namespace pcp::planning {

using gui::Messages;

TfoRelProducaoPorRemessa::TfoRelProducaoPorRemessa(db::Database* db, int filial, QWidget* parent)
    : gui::Form(parent), db_(db), filial_(filial)
{
    setObjectName(QStringLiteral("TfoRelProducaoPorRemessa"));
    setWindowTitle(QStringLiteral("Produção por remessa"));
    setCloseAction(gui::CloseAction::Free);
    setEnterMovesFocus(true);
    setCentered(true);
    auto* box = new QVBoxLayout(this);
    auto* fields = new QWidget(this);
    gui::FieldGrid grid(fields);
    edRemessaIni = grid.row(QStringLiteral("Remessa inicial"), gui::edit(fields, QStringLiteral("edRemessaIni"), 9, QStringLiteral("0")));
    edRemessaFim = grid.row(QStringLiteral("Remessa final"), gui::edit(fields, QStringLiteral("edRemessaFim"), 9, QStringLiteral("999999")));
    box->addWidget(fields);
    btnOK = gui::button(this, QStringLiteral("btnOK"), QStringLiteral("OK"), [this] { btnOKClick(); });
    btnCancelar = gui::button(this, QStringLiteral("btnCancelar"), QStringLiteral("Cancelar"), [this] { close(); });
    box->addLayout(gui::buttonRow({btnOK, btnCancelar}));
}

void TfoRelProducaoPorRemessa::formShow() { edRemessaIni->setFocus(); }

void TfoRelProducaoPorRemessa::btnOKClick()
{
    // the range is read as whole numbers before anything is asked
    int ini = 0, fim = 0;
    for (auto [e, v] : {std::pair{edRemessaIni, &ini}, {edRemessaFim, &fim}})
        if (!LeInteiro(e, v)) return;
    // Copies, so a branch taken from the current record is not stored in the screen's members.
    db::Database* db = db_;
    int filial = filial_;
    if (!EmpresaEFilial(db, filial)) return;
    EscolheImpressao();
    if (!Messages::yesNo(QStringLiteral("Confirma Emissao"))) return;

    // The sort by Cod_Reduz is what makes the totals right: an unsorted product would come out on
    // several lines. The left join keeps items without a product record, which then print without
    // a name.
    db::Query q(*db, QStringLiteral("SELECT i.Cod_Reduz, i.Quantidade, p.NOME1 FROM PDCPI i "
                                    "LEFT JOIN ESTPROMA p ON p.Filial = i.Filial AND p.Cod_Reduz = i.Cod_Reduz "
                                    "WHERE i.Filial = :fil AND i.Sistema = '0' AND i.Num_Progr >= :ini AND i.Num_Progr <= :fim "
                                    "ORDER BY i.Cod_Reduz"));
    q.SetParam(QStringLiteral("fil"), filial);
    q.SetParam(QStringLiteral("ini"), ini);
    q.SetParam(QStringLiteral("fim"), fim);
    q.SetUniDirectional(true);
    RunState& run = Run();
    PrintSettings& ps = Print();
    // Uses the text as typed, not the parsed numbers.
    const QString titulo = QStringLiteral("RELATORIO DE PRODUCAO POR REMESSA DE %1 A %2").arg(edRemessaIni->text(), edRemessaFim->text());
    // Ends on the rule, which is why the loop steps down once more after calling it.
    auto cabecalho = [&] {
        CabecalhoPagina(titulo, QString());
        ++run.nLinhaAtual;
        Escreve(run.nLinhaAtual, 1, QStringLiteral("CODIGO DESCRICAO"));
        Escreve(run.nLinhaAtual, 54, QStringLiteral("QUANTIDADE"));
        ++run.nLinhaAtual;
        Escreve(run.nLinhaAtual, 1, ReguaPagina());
    };
    const bool ok = ExecutaRelatorio([&] {
        q.Open();
        if (q.Eof()) return;   // nothing in the range: no page
        run.nPagina = 0;
        ps.nLinhasPag = ps.nLinhasPorPagina;
        ps.nColunasPag = 80;
        // Starts beyond the page, with the header left to the first NovaLinha call in the loop;
        // nothing else here writes one.
        run.nLinhaAtual = 99;
        AbreImpressao();
        LimpaPagina();
        // Stands for no product yet. It has seven digits where the code column is laid out for
        // six, so the first row counts as a change.
        int anterior = 9999999;
        Currency total;
        // Writes to the current line, which must still be that of the finished product, then
        // clears the sum for the next. A total of zero or less prints nothing, which also keeps
        // the first call, made before any product, silent.
        auto escreveTotal = [&] {
            if (total > Currency()) Escreve(run.nLinhaAtual, 54, Format(QStringLiteral("%10.3n"), {QVariant::fromValue(total)}));
            total = Currency();
        };
        for (; !q.Eof(); q.Next()) {
            const int produto = q.Fields(0).AsInteger();
            if (produto != anterior) {
                // Must come before NovaLinha moves the line. With rows 10: 5, 10: 3 and 12: 4,
                // reaching product 12 writes 8.000 beside product 10.
                escreveTotal();
                if (NovaLinha(4)) {
                    cabecalho();
                    ++run.nLinhaAtual;
                }
                Escreve(run.nLinhaAtual, 1, Format(QStringLiteral("%6.6d"), {produto}));
                Escreve(run.nLinhaAtual, 8, q.Fields(2).AsString());
                anterior = produto;
            }
            total += Currency::fromDouble(q.Fields(1).AsFloat());
        }
        // The last product has no change after it, so its total is written here: 4.000 for product
        // 12 in the example above.
        escreveTotal();
        ImprimePagina();
        FechaImpressao();
    });
    // On failure the screen stays open with its range, ready for another try.
    if (ok) close();
}

} // namespace pcp::planning
