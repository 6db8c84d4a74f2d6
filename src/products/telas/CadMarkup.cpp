#include "products/telas/CadMarkup.h"

#include "core/LogSysAviso.h"
#include "core/RunState.h"
#include "data/Alias.h"
#include "platform/gui/DataControls.h"
#include "platform/gui/MessageService.h"
#include "platform/gui/MostraFalha.h"
#include "platform/gui/Widgets.h"
#include "products/Markup.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

using namespace Qt::Literals::StringLiterals;

namespace pcp::products {

using gui::Messages;

RegisterConfig TfoCadMarkup::configuracao()
{
    RegisterConfig c;
    c.name = u"foCadMarkup"_s;
    c.caption = u"Cadastro e Consulta de Markup :"_s;
    c.layout = RegisterLayout::Panel;
    c.table = u"Markup"_s;
    c.columns = {{u"Filial"_s, u"Filial"_s, 40},          {u"Codigo_Markup"_s, u"Codigo"_s, 60},
                 {u"Descricao"_s, u"Descricao"_s, 230},   {u"MargemLucro"_s, u"Margem Lucro"_s, 80},
                 {u"DtCadastro"_s, u"Dt Cadastro"_s, 80}, {u"DtManutencao"_s, u"Dt Manutencao"_s, 90}};
    auto f = [](const char* campo, const char* titulo, bool somenteLeitura = false) {
        RegisterField r(QString::fromLatin1(campo), QString::fromUtf8(titulo));
        r.readOnly = somenteLeitura;
        return r;
    };
    c.fields = {f("Codigo_Markup", "Codigo", true), f("Descricao", "Descricao")};
    for (int k = 1; k <= 5; ++k) c.fields << RegisterField(u"Per_Desconto%1"_s.arg(k), u"% Desconto %1"_s.arg(k));
    c.fields << f("IcmsEntrada", "% Icms Entrada", true) << f("Ipi", "Ipi") << f("Subst_Trib", "Subst_Trib", true)
             << f("Dif_Icms", "Dif. Icms") << f("Pis", "Pis", true) << f("Cofins", "Cofins", true)
             << f("IcmsDebito", "Icms Debito", true) << f("Frete", "Frete") << f("Comissoes", "Comissoes", true)
             << f("MargemLucro", "Margem Lucro");
    RegisterField d1(u"DtCadastro"_s, u"Dt Cadastro"_s, RegisterField::Date);
    d1.readOnly = true;
    RegisterField d2(u"DtManutencao"_s, u"Dt Manutencao"_s, RegisterField::Date);
    d2.readOnly = true;
    RegisterField modelo(u"ModeloCalculo"_s, u"Modelo de Calculo"_s, RegisterField::Combo);
    modelo.items = {u"Preco de Entrada - (Descontos) + Ipi + Icms Entr. + Frete + Margem"_s};
    modelo.values = {1};
    modelo.width = 420;
    c.fields << d1 << d2 << modelo;
    c.codeField = u"Codigo_Markup"_s;
    c.codeRule = CodeRule::NextHighest;
    c.branchField = u"Filial"_s;
    c.postRule = PostRule::Helper;
    c.deleteQuestion = u"Tem certeza que deseja remover o registro de markup deste produto?"_s;
    c.centered = true;
    c.size = QSize(632, 568);
    return c;
}

TfoCadMarkup::TfoCadMarkup(QWidget* parent) : TfoCadMarkup(data::Alias::Quarvo().db(), parent) {}

TfoCadMarkup::TfoCadMarkup(db::Database& db, QWidget* parent) : RegisterScreen(db, configuracao(), parent)
{
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    pnBusca = new QFrame(this);
    pnBusca->setObjectName(u"pnBusca"_s);
    auto* h = new QHBoxLayout(pnBusca);
    h->addWidget(new QLabel(u"Codigo"_s, pnBusca));
    eFtCodigo = gui::edit(pnBusca, u"eFtCodigo"_s);
    eFtCodigo->setFixedWidth(70);
    h->addWidget(eFtCodigo);
    h->addWidget(new QLabel(u"Descrição"_s, pnBusca));
    eFtDescricao = gui::edit(pnBusca, u"eFtDescricao"_s, 40);
    h->addWidget(eFtDescricao, 1);
    h->addWidget(gui::button(pnBusca, u"btnconsultar"_s, u"Localiza"_s, [this] { btnconsultarClick(); }));
    h->addWidget(gui::button(pnBusca, u"Button2"_s, u"Fechar"_s, [this] { close(); }));
    listLayout()->insertWidget(0, pnBusca);
    // typing in one box empties the other; the description is typed in upper case
    connect(eFtCodigo, &QLineEdit::textEdited, this, [this] { eFtDescricao->clear(); });
    connect(eFtDescricao, &QLineEdit::textEdited, this, [this](const QString& t) {
        eFtCodigo->clear();
        const int p = eFtDescricao->cursorPosition();
        eFtDescricao->setText(t.toUpper());
        eFtDescricao->setCursorPosition(p);
    });
    if (auto* d = qobject_cast<gui::DBEdit*>(control(u"Descricao"_s))) d->setCharCase(gui::DBEdit::CharCase::Upper);
    button(u"BotaoAlterar"_s)->setText(u"Editar"_s);
    button(u"BotaoFechar"_s)->setVisible(false);
    // the maintenance date follows every edit
    table().AfterEdit = [this](db::Dataset& ds) {
        ds[u"DtManutencao"_s] = QDate::currentDate();
        cModoMarkup = u'A';
    };
    connect(&table(), &db::Dataset::stateChanged, this, [this] { ajustaBotoes(); });
    ajustaBotoes();
}

void TfoCadMarkup::ajustaBotoes()
{
    const bool navegando = !table().Active() || table().State() == db::DsState::Browse;
    pnBusca->setEnabled(navegando);
    for (const char* b : {"BotaoIncluir", "BotaoAlterar", "BotaoExcluir"}) button(QString::fromLatin1(b))->setVisible(navegando);
    for (const char* b : {"BotaoGravar", "BotaoCancelar"}) button(QString::fromLatin1(b))->setVisible(!navegando);
}

void TfoCadMarkup::btnconsultarClick()
{
    try {
        if (auto recusa = LocalizaMarkup(table(), eFtCodigo->text().trimmed(), eFtDescricao->text())) Messages::error(*recusa);
    } catch (const db::DbError& e) {
        gui::MostraFalha(e);
    }
}

bool TfoCadMarkup::newRecord()
{
    if (!RegisterScreen::newRecord()) return false;
    cModoMarkup = u'I';
    return true;
}

void TfoCadMarkup::presetNewRecord(db::Dataset& ds)
{
    ds[u"DtCadastro"_s] = QDate::currentDate();
    ds[u"DtManutencao"_s] = QDate::currentDate();
    // the calculation model stays unchosen until the user picks it
}

void TfoCadMarkup::registra(QChar modo, int codigo, const QString& descricao)
{
    GravaLogSistema(database(), Run().nFilialAtual, u"foCadMarkup"_s, AcaoLogMarkup(modo), Run().cUsuario, QString(),
                    TextoLogMarkup(modo, codigo, descricao));
}

void TfoCadMarkup::afterSave()
{
    registra(cModoMarkup, table()[u"Codigo_Markup"_s].AsInteger(), table()[u"Descricao"_s].AsString());
    cModoMarkup = u' ';
    button(u"btnconsultar"_s)->setFocus();
}

bool TfoCadMarkup::deleteRecord()
{
    const int codigo = table()[u"Codigo_Markup"_s].AsInteger();
    const QString descricao = table()[u"Descricao"_s].AsString();
    if (!RegisterScreen::deleteRecord()) return false;
    registra(u'X', codigo, descricao);
    return true;
}

} // namespace pcp::products
