#include "shipping/telas/TelasCaixas.h"
#include "shipping/telas/TelasExpedicao.h"
#include "core/Instalacoes.h"
#include "core/RunState.h"
#include "platform/gui/MaskEdit.h"
#include "platform/gui/MessageService.h"
#include "platform/gui/MostraFalha.h"
#include "platform/report/telas/Preview.h"
#include "platform/report/Report.h"
#include "platform/text/Dates.h"
#include "printing/PrintSettings.h"
#include "shipping/DistribuicaoCaixas.h"
#include "shipping/QRRotuloCaixaCorrugada.h"
#include "shipping/ResumoCaixas.h"
#include "shipping/RotuloCorrugado.h"
#include "shipping/RotuloInterior.h"
#include <QCheckBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QTableWidget>

using Qt::StringLiterals::operator""_s;

namespace pcp::shipping {

TelaCaixas::TelaCaixas(const QString& nome, const QString& titulo, const Botoes& botoes, db::Database* db, int filial, QWidget* parent)
    : ReportScreen(nome, titulo, botoes, parent), db_(db), filial_(filial)
{
}

bool TelaCaixas::conecta() { return ConectaFilial(db_, filial_); }

bool TelaCaixas::protegido(const std::function<void()>& passo) { return gui::Protegido(passo); }

namespace {

ReportScreen::Botoes botoes(const char* executa, const char* fecha)
{
    return {u"Button1"_s, QString::fromUtf8(executa), u"Button2"_s, QString::fromUtf8(fecha)};
}

} // namespace

// ---- corrugated-box labels ---------------------------------------------------------------------

TfoRotuloCaixaCorrugada::TfoRotuloCaixaCorrugada(db::Database* db, int filial, QWidget* parent)
    : TelaCaixas(u"TfoRotuloCaixaCorrugada"_s, u"Rotulo de caixa corrugada"_s, botoes("OK", "Fechar"), db, filial, parent)
{
    DBGrid1 = new QTableWidget(0, 5, areaCampos());
    DBGrid1->setObjectName(u"DBGrid1"_s);
    DBGrid1->setHorizontalHeaderLabels({u"Nota"_s, u"Tipo"_s, u"Cod.Cliente"_s, u"Data"_s, u"CFOP"_s});
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->verticalHeader()->hide();
    DBGrid1->setMinimumSize(460, 260);
    campoLargo(DBGrid1);
    ckPreview = marca(u"ckPreview"_s, u"Preview"_s);
    Button1 = botaoExecuta();
    Button2 = botaoFecha();
}

TfoRotuloCaixaCorrugada::~TfoRotuloCaixaCorrugada() = default;

void TfoRotuloCaixaCorrugada::formShow()
{
    ckPreview->setChecked(false);
    QList<NotaRotulo> n;
    if (!conecta() || !protegido([&] { n = LeNotasRotulo(banco(), filial()); })) return;
    notas_ = n;
    DBGrid1->setRowCount(int(n.size()));
    for (int i = 0; i < n.size(); ++i) {
        const QStringList c{QString::number(n[i].nota), QString::number(n[i].tipo), QString::number(n[i].cliente), DateToStr(n[i].entrada),
                            QString::number(n[i].natOper)};
        for (int j = 0; j < c.size(); ++j) DBGrid1->setItem(i, j, new QTableWidgetItem(c[j]));
    }
    if (!n.isEmpty()) DBGrid1->selectRow(0);
    DBGrid1->setFocus();
}

void TfoRotuloCaixaCorrugada::executa()
{
    const int linha = DBGrid1->currentRow();
    if (linha < 0 || linha >= notas_.size() || !conecta()) {
        close();   // nothing chosen: nothing written, nothing printed
        return;
    }
    RotulosDaNota r;
    if (!protegido([&] { r = ExecutaRotulos(banco(), filial(), notas_[linha]); })) return;
    if (!r.avisos.isEmpty()) gui::Messages::warning(r.avisos.join(u'\n'));
    if (!r.rotulos.isEmpty()) {
        // the layout made at start-up, or one of this run's own
        std::unique_ptr<TQRRotuloCaixaCorrugada> proprio;
        TQRRotuloCaixaCorrugada* layout = QRRotuloCaixaCorrugada;
        if (!layout) layout = (proprio = std::make_unique<TQRRotuloCaixaCorrugada>()).get();
        report::Document doc;
        if (!protegido([&] { doc = layout->Prepara(PaginasDosRotulos(r.rotulos), Run().cNomeFilial, r.destinatario); })) return;
        if (ckPreview->isChecked()) {
            // one preview per page, each in turn
            for (const report::Page& p : std::as_const(doc.pages)) {
                report::Document pagina = doc;
                pagina.pages = {p};
                report::showPreview(pagina, this);
            }
        } else {
            QString erro;
            if (!report::printOnApplicationPrinter(doc, &erro) && !erro.isEmpty()) gui::Messages::error(erro);
        }
    }
    close();
}

// ---- box distribution of orders ----------------------------------------------------------------

TfoRelDistribPedPorGradeCaixa::TfoRelDistribPedPorGradeCaixa(db::Database* db, int filial, QWidget* parent)
    : TelaCaixas(u"TfoRelDistribPedPorGradeCaixa"_s, u"Distribuição de Pedidos por Grade e Caixa"_s, botoes("OK", "Cancelar"), db, filial,
                 parent)
{
    setCloseAction(gui::CloseAction::Hide);
    edRemessaIni = campoTexto(u"Remessa inicial"_s, u"edRemessaIni"_s, 9, u"0"_s);
    edRemessaFim = campoTexto(u"Remessa final"_s, u"edRemessaFim"_s, 9, u"999999"_s);
    Button1 = botaoExecuta();
    Button2 = botaoFecha();
}

void TfoRelDistribPedPorGradeCaixa::formShow() { edRemessaIni->setFocus(); }

void TfoRelDistribPedPorGradeCaixa::executa()
{
    int ini = 0, fim = 0;
    for (auto [e, v] : {std::pair{edRemessaIni, &ini}, {edRemessaFim, &fim}})
        if (!leInteiro(e, v)) return;
    if (!conecta()) return;
    // a range of more sizes than the columns is refused before anything is asked
    QString recusa;
    if (!protegido([&] { recusa = RecusaTamanhos(TamanhosDaFaixa(banco(), filial(), ini, fim)); })) return;
    if (!recusa.isEmpty()) {
        gui::Messages::warning(recusa);
        edRemessaIni->setFocus();
        return;
    }
    const bool largo = Run().nFatModNf == instalacao::Tolvek;
    const QString de = edRemessaIni->text(), ate = edRemessaFim->text();
    Emissao e;
    e.textoComprimido = true;
    e.fechaAoFim = true;
    // the boxes are worked out and stored before the report is written; a range that cannot be
    // distributed is refused before anything is written
    emite(e, [&](RelatorioTexto& rel) {
        const Distribuicao d = ExecutaDistribuicao(banco(), filial(), ini, fim);
        try {
            EscreveDistribuicao(rel, d, largo, de, ate);
        } catch (const PrintError& f) {
            // the boxes stay stored: the user is told so, not left to think the run undone
            throw PrintError(u"As caixas dos pedidos foram gravadas, mas a impressão não foi concluída: "_s + f.message());
        }
    });
}

// ---- corrugated-box summary --------------------------------------------------------------------

const QString kSemNotasResumo = u"Não existem notas de saída no período e na faixa de notas informados."_s;

TfoRelResumoCaixaCorrugada::TfoRelResumoCaixaCorrugada(db::Database* db, int filial, QWidget* parent)
    : TelaCaixas(u"TfoRelResumoCaixaCorrugada"_s, u"Resumo de caixas corrugadas"_s, botoes("OK", "Cancelar"), db, filial, parent)
{
    meDataIni = campoMascara(u"Data inicial"_s, u"meDataIni"_s, u"!99/99/0000;1;_"_s);
    meDataFim = campoMascara(u"Data Final"_s, u"meDataFim"_s, u"!99/99/0000;1;_"_s);
    edNotaIni = campoTexto(u"Nota inicial"_s, u"edNotaIni"_s, 9, u"0"_s);
    edNotaFim = campoTexto(u"Nota final"_s, u"edNotaFim"_s, 9, u"999999"_s);
    Button1 = botaoExecuta();
    Button2 = botaoFecha();
}

void TfoRelResumoCaixaCorrugada::formShow()
{
    const QDate hoje = Hooks().agora ? Hooks().agora().date() : QDate::currentDate();
    meDataIni->setDate(hoje);
    meDataFim->setDate(hoje);
    meDataIni->setFocus();
}

void TfoRelResumoCaixaCorrugada::executa()
{
    const std::optional<QDate> di = meDataIni->date(), df = di ? meDataFim->date() : std::nullopt;
    if (!di || !df) return;
    int ni = 0, nf = 0;
    for (auto [e, v] : {std::pair{edNotaIni, &ni}, {edNotaFim, &nf}})
        if (!leInteiro(e, v)) return;
    if (!conecta()) return;
    Emissao e;
    e.fechaAoFim = true;
    // the invoices are read before the job opens, so a range without any says so instead of
    // printing a blank page
    QList<NotaResumo> notas;
    e.prepara = [&] {
        if (!protegido([&] { notas = LeResumoCaixas(banco(), filial(), *di, *df, ni, nf); })) return false;
        if (notas.isEmpty()) gui::Messages::info(kSemNotasResumo);
        return !notas.isEmpty();
    };
    emite(e, [&](RelatorioTexto& rel) { EscreveResumoCaixas(rel, notas); });
}

// ---- interior box labels -----------------------------------------------------------------------

TfoRotuloInteriorCaixa::TfoRotuloInteriorCaixa(db::Database* db, int filial, QWidget* parent)
    : TelaCaixas(u"TfoRotuloInteriorCaixa"_s, u"Rótulos para interior da caixa"_s, botoes("Imprimir", "Fechar"), db, filial, parent)
{
    edRemessa = campoTexto(u"Remessa"_s, u"edRemessa"_s, 9, u"0"_s);
    Button1 = botaoExecuta();
    Button2 = botaoFecha();
}

void TfoRotuloInteriorCaixa::formShow() { edRemessa->setFocus(); }

void TfoRotuloInteriorCaixa::executa()
{
    int programa = 0;
    if (!leInteiro(edRemessa, &programa) || !conecta()) return;
    QList<RotuloInterior> rotulos;
    report::Document doc;
    if (!protegido([&] {
            rotulos = MontaRotulosInteriores(LeRotulosInteriores(banco(), filial(), programa));
            doc = RelatorioRotulosInteriores(rotulos)->prepare();
        }))
        return;
    const QString aviso = AvisoTamanhosForaDaGrade(rotulos);
    if (!aviso.isEmpty()) gui::Messages::warning(aviso);
    report::showPreview(doc, this);
    close();
}

} // namespace pcp::shipping
