#include "techsheet/telas/CadGrupoAplicacao.h"
#include "core/RecordHelpers.h"
#include "techsheet/CadastrosDados.h"
#include "data/Aplicacoes.h"
#include "data/Tabelas.h"
#include "platform/db/Query.h"
#include "platform/gui/DBGrid.h"
#include "platform/gui/DataControls.h"
#include "platform/gui/MessageService.h"
#include "platform/gui/MostraFalha.h"
#include "platform/gui/Widgets.h"
#include "techsheet/Cadastros.h"
#include <QFrame>
#include <QHeaderView>
#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace pcp::techsheet {

using gui::Messages;

namespace {
const char* kBotoesItem[] = {"BotaoIncluirItem", "BotaoAlterarItem", "BotaoExcluirItem", "BotaoFecharItem"};
}

RegisterConfig TfoCadGrupoAplicacao::configuracao()
{
    RegisterConfig c;
    c.name = u"TfoCadGrupoAplicacao"_s;
    c.caption = u"Cadastro de Grupos de Aplicações"_s;
    c.layout = RegisterLayout::Tabs;
    c.table = u"GrupoApl"_s;
    c.columns = {{u"CodGrupo"_s, u"Código"_s, 60}, {u"Descricao"_s, u"Descricao"_s, 200}};
    c.fields = {{u"CodGrupo"_s, u"Código"_s}, {u"Descricao"_s, u"Descrição"_s}};
    c.codeField = u"CodGrupo"_s;
    c.codeRule = CodeRule::Typed;
    c.branchField = u"Filial"_s;
    c.codeEditableOnAlter = false;
    c.postRule = PostRule::Helper;
    c.deleteQuestion = u"Confirma eliminação deste registro ?"_s;
    c.firstRowAfterSave = true;
    c.centered = true;
    c.size = QSize(520, 400);
    return c;
}

TfoCadGrupoAplicacao::TfoCadGrupoAplicacao(QWidget* parent) : TfoCadGrupoAplicacao(bancoEmpresa(), parent) {}

TfoCadGrupoAplicacao::TfoCadGrupoAplicacao(db::Database& db, QWidget* parent)
    : RegisterScreen(db, configuracao(), parent)
{
    // "Aplicações Relacionadas" beside "Gravar" and "Cancelar"
    QWidget* cadastro = pages()->page(u"tsCadastro"_s);
    if (auto* v = qobject_cast<QVBoxLayout*>(cadastro->layout()))
        if (auto* linha = qobject_cast<QHBoxLayout*>(v->itemAt(v->count() - 1)->layout()))
            linha->insertWidget(0, gui::button(cadastro, u"BotaoAplicacoes"_s, u"Aplicações Relacionadas"_s,
                                               [this] { aplicacoesRelacionadas(); }));

    aplicacoes_ = NovaConsultaAplicacoes(db, this);
    aplicacoes_->setObjectName(u"qrAplicacoes"_s);

    itens_ = new db::Table(db, u"GrpAplIt"_s, this);
    itens_->setObjectName(u"tbGrpAplIt"_s);
    itens_->AddCalcField(u"DescAplicacao"_s, db::FieldKind::String, 30);
    itens_->OnCalcFields = [&db](db::Dataset& ds) {
        const db::Field a = ds.FieldByName(u"Aplicacao"_s);
        QString desc;
        if (!a.IsNull()) desc = DescricaoAplicacao(db, a.AsInteger());
        ds.FieldByName(u"DescAplicacao"_s).SetValue(desc);
    };
    itens_->SetMasterSource(&table(), {u"Filial"_s, u"CodGrupo"_s});

    QWidget* pagina = pages()->addPage(u"tsAplicacoes"_s, u"Aplicações Relacionadas"_s);
    auto* v = new QVBoxLayout(pagina);
    v->addWidget(gui::label(pagina, u"lbTituloItens"_s,
                            u"Aplicações que devem ser impressas no talão junto com a grade de cada setor"_s));
    gradeItens_ = new gui::DBGrid(pagina);
    gradeItens_->setObjectName(u"DBGridItens"_s);
    gradeItens_->setDataset(itens_);
    gradeItens_->setColumns({{u"Sequencia"_s, u"Ordem"_s, 50}, {u"Aplicacao"_s, u"Aplicação"_s, 70},
                             {u"DescAplicacao"_s, u"Descrição"_s, 200}});
    gradeItens_->setRowSelect(true);
    gradeItens_->horizontalHeader()->setStretchLastSection(true);
    v->addWidget(gradeItens_, 1);
    v->addLayout(gui::buttonRow({gui::button(pagina, u"BotaoIncluirItem"_s, u"Incluir"_s, [this] { incluirItem(); }),
                                 gui::button(pagina, u"BotaoAlterarItem"_s, u"Alterar"_s, [this] { alterarItem(); }),
                                 gui::button(pagina, u"BotaoExcluirItem"_s, u"Excluir"_s, [this] { excluirItem(); }),
                                 gui::button(pagina, u"BotaoFecharItem"_s, u"Fechar"_s, [this] { fecharItens(); })}));

    auto* painel = new QFrame(pagina);
    painel->setObjectName(u"PanelItem"_s);
    painel->setFrameShape(QFrame::StyledPanel);
    gui::FieldGrid g(painel);
    auto* ordem = new gui::DBEdit(itens_, u"Sequencia"_s);
    ordem->setObjectName(u"edSequencia"_s);
    ordem->setFixedWidth(70);
    g.addRow(u"Ordem"_s, ordem);
    auto* aplicacao = new gui::DBLookupCombo(itens_, u"Aplicacao"_s, aplicacoes_, u"Cod_Aplica"_s, u"DESC_APLIC"_s);
    aplicacao->setObjectName(u"cbAplicacao"_s);
    aplicacao->setMinimumWidth(220);
    g.addRow(u"Aplicação"_s, aplicacao);
    auto* pv = new QVBoxLayout;
    pv->addWidget(painel);
    pv->addLayout(gui::buttonRow({gui::button(pagina, u"BotaoGravarItem"_s, u"Gravar"_s, [this] { gravarItem(); }),
                                  gui::button(pagina, u"BotaoCancelarItem"_s, u"Cancelar"_s, [this] { cancelarItem(); })}));
    painelItens_ = new QWidget(pagina);
    painelItens_->setObjectName(u"PanelItens"_s);
    painelItens_->setLayout(pv);
    v->addWidget(painelItens_);
    estadoItens(false);
}

void TfoCadGrupoAplicacao::formShow()
{
    RegisterScreen::formShow();
    try {
        if (!aplicacoes_->Active()) aplicacoes_->Open();
        if (!itens_->Active()) itens_->Open();
    } catch (const db::DbError& e) {
        gui::MostraFalha(e);
    }
}

void TfoCadGrupoAplicacao::formClose()
{
    try {
        if (itens_->State() == db::DsState::Edit || itens_->State() == db::DsState::Insert) itens_->Cancel();
        itens_->Close();
        aplicacoes_->Close();
    } catch (const db::DbError&) {
    }
    editandoItem_ = false;
    RegisterScreen::formClose();
    // closed before "Gravar": the include is dropped as "Cancelar" drops it
    removeGravadoNaInclusao();
}

void TfoCadGrupoAplicacao::afterSave() { gravadoNaInclusao_.clear(); }

void TfoCadGrupoAplicacao::afterCancel()
{
    if (!removeGravadoNaInclusao()) return;
    try {
        if (table().Active()) table().Refresh();
        if (itens_->Active()) itens_->Refresh();
    } catch (const db::DbError& e) {
        gui::MostraFalha(e);
    }
}

bool TfoCadGrupoAplicacao::removeGravadoNaInclusao()
{
    if (gravadoNaInclusao_.isEmpty()) return false;
    const QVariantList grupo = std::exchange(gravadoNaInclusao_, {});
    try {
        ExcluiGrupoAplicacao(database(), grupo[0], grupo[1]);
    } catch (const db::DbError& e) {
        gui::MostraFalha(e);
    }
    return true;
}

bool TfoCadGrupoAplicacao::validate()
{
    if (table().FieldByName(u"CodGrupo"_s).IsNull()) {
        Messages::error(u"Informe o código do grupo."_s);
        if (QWidget* c = control(u"CodGrupo"_s)) c->setFocus();
        return false;
    }
    return true;
}

bool TfoCadGrupoAplicacao::deleteRecord()
{
    // the group and its items go together or not at all
    try {
        ExcluiGrupoAplicacao(database(), table());
    } catch (const db::DbError& e) {
        gui::MostraFalha(e);
        try {
            table().Refresh();
        } catch (const db::DbError&) {
        }
        return false;
    }
    try {
        itens_->Refresh();
    } catch (const db::DbError&) {
    }
    return true;
}

void TfoCadGrupoAplicacao::aplicacoesRelacionadas()
{
    if (!editing()) return;
    if (!gui::updateRecord(table())) return;
    if (table().State() == db::DsState::Insert) {
        // the items belong to a group that exists: a new group is saved first and stays open
        if (!validate()) return;
        if (!GravaRegistro(table())) return;
        gravadoNaInclusao_ = {table().FieldByName(u"Filial"_s).Value(), table().FieldByName(u"CodGrupo"_s).Value()};
        if (!EditaRegistro(table())) {
            // the group stays saved, as the list now shows it
            gravadoNaInclusao_.clear();
            setBrowsing();
            focusList();
            return;
        }
        setEditing(false);
    }
    try {
        if (!itens_->Active()) itens_->Open();
        itens_->Refresh();
    } catch (const db::DbError& e) {
        gui::MostraFalha(e);
    }
    pages()->showOnly(u"tsAplicacoes"_s);
    estadoItens(false);
    gradeItens_->setFocus();
}

void TfoCadGrupoAplicacao::estadoItens(bool editando)
{
    editandoItem_ = editando;
    gradeItens_->setEnabled(!editando);
    const bool linhas = itens_->Active() && !itens_->IsEmpty();
    for (const char* n : kBotoesItem) {
        QPushButton* b = findChild<QPushButton*>(QString::fromLatin1(n));
        const QString nome = QString::fromLatin1(n);
        b->setEnabled(!editando && (linhas || nome == u"BotaoIncluirItem"_s || nome == u"BotaoFecharItem"_s));
    }
    findChild<QWidget*>(u"PanelItem"_s)->setEnabled(editando);
    findChild<QPushButton*>(u"BotaoGravarItem"_s)->setEnabled(editando);
    findChild<QPushButton*>(u"BotaoCancelarItem"_s)->setEnabled(editando);
}

void TfoCadGrupoAplicacao::incluirItem()
{
    if (editandoItem_ || !itens_->Active()) return;
    try {
        itens_->Append();
        itens_->FieldByName(u"Filial"_s).SetValue(table().FieldByName(u"Filial"_s).Value());
        itens_->FieldByName(u"CodGrupo"_s).SetValue(table().FieldByName(u"CodGrupo"_s).Value());
    } catch (const db::DbError& e) {
        gui::MostraFalha(e);
        if (itens_->State() == db::DsState::Insert) itens_->Cancel();
        return;
    }
    estadoItens(true);
    findChild<QWidget*>(u"edSequencia"_s)->setFocus();
}

void TfoCadGrupoAplicacao::alterarItem()
{
    if (editandoItem_ || !itens_->Active() || itens_->IsEmpty()) return;
    if (!EditaRegistro(*itens_)) return;
    estadoItens(true);
    findChild<QWidget*>(u"edSequencia"_s)->setFocus();
}

void TfoCadGrupoAplicacao::gravarItem()
{
    if (!editandoItem_) return;
    if (!gui::updateRecord(*itens_)) return;
    if (itens_->FieldByName(u"Sequencia"_s).IsNull()) {
        Messages::error(u"Informe a ordem da aplicação."_s);
        findChild<QWidget*>(u"edSequencia"_s)->setFocus();
        return;
    }
    // a refused item stays to be corrected or cancelled
    if (!GravaRegistro(*itens_)) return;
    estadoItens(false);
    gradeItens_->setFocus();
}

void TfoCadGrupoAplicacao::cancelarItem()
{
    if (!editandoItem_) return;
    try {
        itens_->Cancel();
    } catch (const db::DbError& e) {
        gui::MostraFalha(e);
    }
    estadoItens(false);
    gradeItens_->setFocus();
}

void TfoCadGrupoAplicacao::excluirItem()
{
    if (editandoItem_ || !itens_->Active() || itens_->IsEmpty()) return;
    if (Messages::yesNo(u"Confirma eliminação deste registro ?"_s)) {
        try {
            itens_->Delete();
        } catch (const db::DbError& e) {
            gui::MostraFalha(e);
        }
    }
    estadoItens(false);
    gradeItens_->setFocus();
}

void TfoCadGrupoAplicacao::fecharItens()
{
    if (editandoItem_) return;
    pages()->showOnly(u"tsCadastro"_s);
    focusFirstField();
}

} // namespace pcp::techsheet
