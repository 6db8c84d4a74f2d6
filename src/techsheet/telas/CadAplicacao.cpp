/*
 * Register screen for the applications in APLICA, with a searchable list in two orders, an edit
 * panel and a printed list. The configuration tells the base screen which columns and fields to
 * show, and the constructor adds the search box, the print button and the title clicks. nOrdem_ is
 * the shared state: 0 means by code and 1 by description, and it decides the index, the search
 * field, the highlighted title and the order passed to the printout. formShow opens the group
 * query and resets the order; formClose closes the query.
 */
#include "techsheet/telas/CadAplicacao.h"
#include "core/RecordHelpers.h"
#include "techsheet/CadastrosDados.h"
#include "core/RunState.h"
#include "data/Aplicacoes.h"
#include "data/Tabelas.h"
#include "platform/db/Query.h"
#include "platform/gui/DBGrid.h"
#include "platform/gui/MessageService.h"
#include "platform/gui/MostraFalha.h"
#include "platform/gui/Widgets.h"
#include "platform/text/Format.h"
#include "printing/ReportScreen.h"
#include "techsheet/Cadastros.h"
#include "techsheet/ListaAplicacoes.h"
#include <QLineEdit>

using namespace Qt::Literals::StringLiterals;

namespace pcp::techsheet {

using gui::Messages;

namespace {
// Shared by the configuration and ListaAplicacoes, so the starting index and the one chosen later
// stay the same.
const QString kIndiceDescricao = u"Descricao_da_Aplicacao"_s;

}

// Only the pointer to grupos is kept, for the lookup field, so the dataset must live as long as
// the screen uses this configuration.
RegisterConfig TfoCadAplicacao::configuracao(db::Dataset* grupos)
{
    RegisterConfig c;
    c.name = u"TfoCadAplicacao"_s;
    c.caption = u"Cadastro de Aplicações"_s;
    c.layout = RegisterLayout::Panel;
    c.table = u"APLICA"_s;
    c.index = kIndiceDescricao;
    c.columns = {{u"Cod_Aplica"_s, u"Codigo"_s, 55},       {u"DESC_APLIC"_s, u"Descricao"_s, 200},
                 {u"SAITALAO"_s, u"Talão"_s, 45},          {u"CONSCOURO"_s, u"Cons.Couro"_s, 70},
                 {u"CONSMATER"_s, u"Cons.Mat."_s, 65},     {u"CORTEAVIAM"_s, u"Corte Av."_s, 65},
                 {u"AGRUPA"_s, u"Agrupa"_s, 50},           {u"CONFIRMA"_s, u"Conf.OS"_s, 55},
                 {u"Monta_Nome"_s, u"Monta Nome"_s, 75},   {u"SAICONTRO"_s, u"Cont.Geral"_s, 70},
                 {u"AVIAMENTO"_s, u"Aviamento"_s, 65},     {u"ALMOXARIF"_s, u"Almox."_s, 50},
                 {u"Orcamento"_s, u"Orçamento"_s, 70},     {u"OrdemImpr"_s, u"Cód.Agrup."_s, 70},
                 {u"ImprConsumoEmGrade"_s, u"Cons. Grade"_s, 75}};
    // OrdemImpr holds the group's CodGrupo, while the user sees its Descricao.
    RegisterField grupo(u"OrdemImpr"_s, u"Código Agrup. Grade"_s, RegisterField::Lookup);
    grupo.list = grupos;
    grupo.keyField = u"CodGrupo"_s;
    grupo.displayField = u"Descricao"_s;
    grupo.width = 200;
    c.fields = {{u"Cod_Aplica"_s, u"Codigo"_s},
                {u"DESC_APLIC"_s, u"Descricao"_s},
                {u"SAITALAO"_s, u"Talão de produção"_s},
                {u"CONSCOURO"_s, u"Consumo de couro"_s},
                {u"CONSMATER"_s, u"Consumo de material"_s},
                {u"CORTEAVIAM"_s, u"Corte de aviamentos"_s},
                {u"AGRUPA"_s, u"Agrupa"_s},
                {u"CONFIRMA"_s, u"Conffirma na OS"_s},
                {u"Monta_Nome"_s, u"Monta Nome"_s},
                {u"SAICONTRO"_s, u"Controle geral"_s},
                {u"AVIAMENTO"_s, u"Aviamento"_s},
                {u"ALMOXARIF"_s, u"Almoxarifado"_s},
                {u"Orcamento"_s, u"Orçamento"_s},
                grupo,
                {u"ImprConsumoEmGrade"_s, u"Imprimir Consumo em Grade"_s, RegisterField::Check}};
    c.codeField = u"Cod_Aplica"_s;
    c.codeRule = CodeRule::Asked;
    // sheet and production-order lines refer to the code: it is not changed afterwards
    c.codeEditableOnAlter = false;
    c.postRule = PostRule::Helper;
    c.deleteQuestion = u"Confirma eliminação desta aplicação ?"_s;
    c.size = QSize(720, 640);
    return c;
}

TfoCadAplicacao::TfoCadAplicacao(QWidget* parent) : TfoCadAplicacao(bancoEmpresa(), parent) {}

// The base class needs the group query in its configuration, before this object can be anyone's
// parent. The query is therefore created with a null parent and handed to the next constructor,
// which adopts it.
TfoCadAplicacao::TfoCadAplicacao(db::Database& db, QWidget* parent)
    : TfoCadAplicacao(db, NovaConsultaGrupos(db, nullptr), parent)
{
}

TfoCadAplicacao::TfoCadAplicacao(db::Database& db, db::Query* grupos, QWidget* parent)
    : RegisterScreen(db, configuracao(grupos), parent), grupos_(grupos)
{
    // From here the query belongs to the screen, and Qt deletes it with the other children.
    grupos_->setParent(this);
    grupos_->setObjectName(u"qrGrupos"_s);

    auto* linha = new QHBoxLayout;
    edPesquisa_ = gui::edit(this, u"edPesquisa"_s, 30);
    linha->addWidget(gui::label(this, u"lbPesquisa"_s, u"Pesquisa"_s));
    linha->addWidget(edPesquisa_, 1);
    listLayout()->addLayout(linha);
    busca_ = new gui::IncrementalSearch(&table(), u"DESC_APLIC"_s, this);
    busca_->attach(edPesquisa_, true);

    addListButton(u"BotaoImprimir"_s, u"Imprimir"_s, [this] { imprime(); });
    connect(grid(), &gui::DBGrid::titleClicked, this, [this](int, const QString& campo) {
        // A click on any other title keeps the current order and the typed search text, though the
        // list is still set up again and the search box gets the focus.
        const int ordem = campo.compare(u"Cod_Aplica"_s, Qt::CaseInsensitive) == 0   ? 0
                          : campo.compare(u"DESC_APLIC"_s, Qt::CaseInsensitive) == 0 ? 1
                                                                                      : nOrdem_;
        // a new order starts a new search
        if (ordem != nOrdem_) edPesquisa_->clear();
        setOrdem(ordem);
        edPesquisa_->setFocus();
    });
}

void TfoCadAplicacao::formShow()
{
    RegisterScreen::formShow();
    // A failure to open the groups is shown but does not stop the screen; the list of applications
    // is still set up.
    try {
        if (!grupos_->Active()) grupos_->Open();
    } catch (const db::DbError& e) {
        gui::MostraFalha(e);
    }
    // Each showing starts by description, whatever order was in use before.
    nOrdem_ = 1;
    ListaAplicacoes();
    edPesquisa_->setFocus();
}

// With the query closed, the next formShow opens it again and so reads the groups afresh.
void TfoCadAplicacao::formClose()
{
    RegisterScreen::formClose();
    grupos_->Close();
}

void TfoCadAplicacao::setOrdem(int ordem)
{
    nOrdem_ = ordem;
    ListaAplicacoes();
}

// Index, search field and title colours must follow nOrdem_ together; otherwise the search would
// look in one column while the list is sorted by another.
void TfoCadAplicacao::ListaAplicacoes()
{
    MudaIndice(table(), nOrdem_ == 0 ? QString() : kIndiceDescricao);
    busca_->setField(nOrdem_ == 0 ? u"Cod_Aplica"_s : u"DESC_APLIC"_s);
    pintaTitulos();
}

void TfoCadAplicacao::pintaTitulos()
{
    // Both titles are painted each time, so the one no longer in use returns to the palette's
    // button colour.
    const QColor botao = palette().color(QPalette::Button);
    grid()->setTitleColor(u"Cod_Aplica"_s, nOrdem_ == 0 ? QColor(Qt::yellow) : botao);
    grid()->setTitleColor(u"DESC_APLIC"_s, nOrdem_ == 1 ? QColor(Qt::yellow) : botao);
}

void TfoCadAplicacao::presetNewRecord(db::Dataset& ds)
{
    // 0 is "no application" on sheet lines, and codes are small integers
    const qint64 codigo = ds.FieldByName(u"Cod_Aplica"_s).AsLargeInt();
    // Codes 1 and 32767 pass; 0 and 32768 are refused. The value is read as a large integer so
    // that an oversized code is compared in full.
    if (codigo < 1 || codigo > 32767) throw db::DbError(config().invalidCodeText);
}

// Being in use does not forbid the deletion. With no sheet lines the base screen's question is
// asked; with 3, a warning naming 3 lines comes before the configured question.
bool TfoCadAplicacao::confirmDelete()
{
    int linhas = 0;
    try {
        linhas = data::LinhasComAplicacao(database(), table().FieldByName(u"Cod_Aplica"_s).AsInteger());
    } catch (const db::DbError& e) {
        gui::MostraFalha(e);
        // If the lines cannot be counted the answer is no, because the user could not be told what
        // the deletion affects.
        return false;
    }
    if (linhas == 0) return RegisterScreen::confirmDelete();
    const QString aviso = u"Esta aplicação é usada em %1 linha(s) de fichas técnicas, que ficarão sem aplicação cadastrada."_s.arg(linhas);
    return Messages::yesNo(aviso + u"\r\r"_s + config().deleteQuestion, {}, gui::MsgKind::Warning);
}

void TfoCadAplicacao::imprime()
{
    // The printout reads from the database, so it waits until the record being edited is posted or
    // cancelled.
    if (editing()) return;
    Emissao e;
    e.textoComprimido = true;
    // The rows are read inside the callback, in the order the list currently has on screen.
    EmiteRelatorio(e, [&](RelatorioTexto& rel) { EscreveListaAplicacoes(rel, LeListaAplicacoes(database(), nOrdem_)); });
}

} // namespace pcp::techsheet
