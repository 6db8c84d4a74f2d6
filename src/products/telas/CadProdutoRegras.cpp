// "Cadastro de Produtos": the control rules by installation (captions, focus jumps, passwords of
// controls, the brand from the class), the internal commissions, the list print, the saved grid
// layouts and placement, and the code search of the list.
#include "core/Instalacoes.h"
#include "core/Layouts.h"
#include "core/PermissoesAviso.h"
#include "core/RunState.h"
#include "core/SelecaoRegistros.h"
#include "core/Senha.h"
#include "platform/gui/DBGrid.h"
#include "platform/gui/DataControls.h"
#include "platform/gui/MessageService.h"
#include "platform/gui/MostraFalha.h"
#include "platform/gui/PageControl.h"
#include "platform/gui/Widgets.h"
#include "platform/text/Format.h"
#include "platform/text/StrUtil.h"
#include "printing/RelatorioPadronizado.h"
#include "products/MovimentacaoProduto.h"
#include "products/RegrasCadProduto.h"
#include "products/telas/CadProduto.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

using namespace Qt::Literals::StringLiterals;

namespace pcp::products {

using namespace pcp::instalacao;
using gui::Messages;

namespace {

// The name under which the print and the saved placement know this screen. With another name, a
// placement stored before would no longer be found.
const QString kNomeTela = u"FoCadProduto"_s;
// Heights in pixels of the information panel, open and closed. They are the only two that
// setAlturaInfoAddItem ever sets.
constexpr int kInfoAberto = 80;
constexpr int kInfoFechado = 18;

// The controls whose exit takes the brand from the class (level 5 and the ANP code).
const QStringList kSaidasMarca{u"edNivel5"_s, u"DBLookupComboBox5"_s, u"edCodANP"_s, u"DblANP"_s};

// Internal commissions are kept on these installations in a branch whose name holds "VORL".
bool comissaoInternaVisivel(const ContextoProduto& c)
{
    // Both conditions must hold. The comparison minds upper and lower case: a branch named "Vorl"
    // does not count.
    return EhUmaDe(c.fatModNf, {Instalacao86, Instalacao438}) && c.nomeFilial.contains(u"VORL"_s);
}

// Shows an exception as a message instead of letting it out into Qt's event loop. It matters most
// in eventFilter and in the timers, where no caller could catch it.
template <class F> void guarda(F&& f)
{
    try {
        f();
    } catch (const std::exception& e) {
        gui::MostraFalha(e);
    }
}

// The label that captions a control: its buddy, or the one named after it.
QLabel* rotuloDe(QWidget* tela, QWidget* controle)
{
    // A buddy wins over the name. Without one, the control "edNivel5" is looked up as
    // "lbedNivel5". The result is nullptr when neither exists, so callers must test it.
    for (QLabel* l : tela->findChildren<QLabel*>())
        if (l->buddy() == controle) return l;
    return tela->findChild<QLabel*>(u"lb"_s + controle->objectName());
}

} // namespace

// ---------------------------------------------------------------- building

QWidget* TFoCadProduto::montaInfoAddItem(QWidget* pai)
{
    // The two lists go together by position, and their order is also that of the six values
    // mostraInfo receives. A new column has to be added in the same place in all three.
    const QStringList campos{u"EstoqueFisico"_s, u"SaldoPedAberto"_s, u"EstoqueMinimo"_s,
                             u"PontoEncomenda"_s, u"PrecoCompra"_s, u"UltCusto"_s};
    const QStringList titulos{u"Estoque Fisico"_s, u"Saldo Ped Aberto"_s, u"Estoque Minimo"_s,
                              u"Ponto de Encomenda"_s, u"Preço de Compra"_s, u"Ult Custo"_s};
    QList<db::FieldDef> defs;
    QList<gui::ColumnSpec> cols;
    for (int i = 0; i < campos.size(); ++i) {
        defs << db::FieldDef{campos[i], db::FieldKind::Currency};
        gui::ColumnSpec c(campos[i], titulos[i], 140);
        // A null value is left blank, so it can be told from a real zero, which is shown with two
        // decimals.
        c.format = [](const QVariant& v) { return v.isNull() ? QString() : FormatNumber(v.toDouble(), 2); };
        cols << c;
    }
    TInfoAddItem = new db::MemTable(defs, this);
    TInfoAddItem->setObjectName(u"TInfoAddItem"_s);
    TInfoAddItem->Open();
    DbGridInfoAddItem = new gui::DBGrid(TInfoAddItem, cols, pai);
    DbGridInfoAddItem->setObjectName(u"DbGridInfoAddItem"_s);
    DbGridInfoAddItem->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(DbGridInfoAddItem, &QWidget::customContextMenuRequested, this, [this](const QPoint& pt) {
        QMenu m(this);
        m.addAction(u">> Colunas do Grid - Restaurar Padrão"_s, this, [this] { guarda([&] { RestauraColunasPadrao(DbGridInfoAddItem); }); });
        m.exec(DbGridInfoAddItem->viewport()->mapToGlobal(pt));
    });
    return DbGridInfoAddItem;
}

void TFoCadProduto::mostraInfo(const std::array<double, 6>& valores)
{
    // The table is emptied first, so the grid has a single row, the current product's. The values
    // go in by position: valores[0] is EstoqueFisico and valores[5] is UltCusto.
    TInfoAddItem->EmptyTable();
    TInfoAddItem->Append();
    for (int c = 0; c < 6; ++c) (*TInfoAddItem)[TInfoAddItem->fieldDefs()[c].name] = valores[std::size_t(c)];
    TInfoAddItem->Post();
}

QStringList TFoCadProduto::informacoes() const
{
    QStringList l;
    // Without a row the list still has one text for each field, all of them empty, so a caller can
    // count on the positions.
    const bool tem = TInfoAddItem->Active() && !TInfoAddItem->IsEmpty();
    for (const db::FieldDef& f : TInfoAddItem->fieldDefs())
        l << (tem ? FormatNumber((*TInfoAddItem)[f.name].AsFloat(), 2) : QString());
    return l;
}

// setFixedHeight sets the minimum and the maximum alike, so the maximum is the height last chosen,
// even before the layout has given the panel its real size.
int TFoCadProduto::alturaInfoAddItem() const { return PInfoAddItem->maximumHeight(); }

void TFoCadProduto::setAlturaInfoAddItem(int altura)
{
    // open or closed: a stored height of anything else is read as open
    PInfoAddItem->setFixedHeight(altura == kInfoFechado ? kInfoFechado : kInfoAberto);
}

QWidget* TFoCadProduto::montaComissaoInterna(QWidget* pai)
{
    QList<db::FieldDef> defs;
    // The names Per_ComisInt1 to Per_ComisInt10 are built the same way in preparaComissao and
    // comissaoDigitada, so they must change together.
    for (int k = 1; k <= 10; ++k) defs << db::FieldDef{u"Per_ComisInt%1"_s.arg(k), db::FieldKind::Float};
    TComissaoProduto = new db::MemTable(defs, this);
    TComissaoProduto->setObjectName(u"TComissaoProduto"_s);
    TComissaoProduto->Open();
    gbComissaoInterna = gui::groupBox(pai, u"gbComissaoInterna"_s, u"% Comissão Interna"_s);
    auto* g = new QGridLayout(gbComissaoInterna);
    for (int k = 1; k <= 10; ++k) {
        auto* e = new gui::DBEdit(TComissaoProduto, u"Per_ComisInt%1"_s.arg(k), gbComissaoInterna);
        e->setObjectName(u"edPer_ComisInt%1"_s.arg(k));
        auto* lb = gui::label(gbComissaoInterna, u"lbPer_ComisInt%1"_s.arg(k), u"Lista %1"_s.arg(k));
        // The buddy is what lets rotuloDe find this label for its box.
        lb->setBuddy(e);
        g->addWidget(lb, k - 1, 0);
        g->addWidget(e, k - 1, 1);
    }
    // The ten boxes take rows 0 to 9; the stretch in row 10 keeps them together at the top.
    g->setRowStretch(10, 1);
    return gbComissaoInterna;
}

// After the tabs are built: the controls' focus events come here, the grid layouts are restored.
void TFoCadProduto::montaRegras()
{
    // Only the boxes that exist now get the filter. One created later would have no password, no
    // focus jump and no brand taken from its class.
    for (QWidget* w : findChildren<QWidget*>())
        if (qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w)) w->installEventFilter(this);
    connect(PageControl1, &QTabWidget::currentChanged, this, [this] {
        // 193 shows the price lists of an edit only from "Preços", until they are left
        if (inst193ListaAberta() && PageControl1->activePage() != u"ListaPreco"_s)
            PageControl1->setPageVisible(u"ListaPreco"_s, false);
    });
    carregaLayouts();
}

bool TFoCadProduto::inst193ListaAberta() const
{
    return Run().nFatModNf == Instalacao193 && estado_ == Estado::Alterando && PageControl1->pageVisible(u"ListaPreco"_s);
}

// ---------------------------------------------------------------- captions by installation

void TFoCadProduto::aplicaAjustesControles()
{
    // Each adjustment changes only what it sets: a caption, visibility or enabling left unset
    // stays as it was. A control that this screen does not have is skipped.
    for (const AjusteControle& a : AjustesControles(ContextoTelaDaExecucao())) {
        QWidget* w = findChild<QWidget*>(a.controle);
        if (!w) continue;
        QLabel* lb = rotuloDe(this, w);
        if (a.rotulo && lb) lb->setText(*a.rotulo);
        if (a.visivel) {
            w->setVisible(*a.visivel);
            if (lb) lb->setVisible(*a.visivel);
        }
        if (a.habilitado) w->setEnabled(*a.habilitado);
        if (a.tamanhoMaximo > 0)
            if (auto* e = qobject_cast<QLineEdit*>(w)) {
                const int n = a.tamanhoMaximo;
                // textEdited comes from typing and not from setText, so cutting the text does not
                // call this again. For the same reason the bound box has to be told of the change,
                // or the field could keep the longer text. With a limit of 5, "ABCDEF" becomes
                // "ABCDE".
                connect(e, &QLineEdit::textEdited, this, [e, n] {
                    if (ContaCaracteres(e->text()) <= n) return;
                    e->setText(CortaTexto(e->text(), n));
                    if (auto* d = qobject_cast<gui::DBEdit*>(e)) d->link().userChanged();
                });
            }
    }
}

// ---------------------------------------------------------------- focus and passwords

bool TFoCadProduto::eventFilter(QObject* o, QEvent* e)
{
    // the month of the balance the "Fisico" boxes show
    if (e->type() == QEvent::MouseButtonDblClick && o->objectName() == u"edFisicoPrincipal"_s
        && (estado_ == Estado::Alterando || estado_ == Estado::Consultando))
        Messages::info(cAnoMesSaldo);
    if (e->type() == QEvent::FocusIn || e->type() == QEvent::FocusOut) {
        auto* w = qobject_cast<QWidget*>(o);
        const Qt::FocusReason r = static_cast<QFocusEvent*>(e)->reason();
        // a window or pop-up coming and going is no entering or leaving
        const bool doUsuario = r != Qt::ActiveWindowFocusReason && r != Qt::PopupFocusReason;
        if (w && w->window() == this && doUsuario) {
            // Only a plain Tab counts as going forward. Shift+Tab and a mouse click arrive with
            // other reasons, and there the user's own choice of control stands.
            if (e->type() == QEvent::FocusIn) guarda([&] { entraControle(w); });
            else guarda([&] { saiControle(w, r == Qt::TabFocusReason); });
        }
    }
    // The events are only watched here; the control still receives them.
    return gui::Form::eventFilter(o, e);
}

QChar TFoCadProduto::letraModo() const
{
    switch (estado_) {
    case Estado::Incluindo: return u'I';
    case Estado::Alterando: return u'A';
    case Estado::Consultando: return u'C';
    case Estado::Navegando: break;
    }
    // Browsing has no letter of its own, so the rules receive a blank.
    return u' ';
}

void TFoCadProduto::entraControle(QWidget* w)
{
    const auto s = SenhaAoEntrar(w->objectName(), letraModo(), ContextoTelaDaExecucao());
    if (!s) return;
    // nothing is typed into it before the password is answered
    if (auto* d = qobject_cast<gui::DBEdit*>(w)) {
        d->link().setReadOnly(true);
        bloqueada_ = d;
    }
    QPointer<QWidget> alvo(w);
    const SenhaControle senha = *s;
    // Asked from the event loop, once the focus change is complete, because a dialog opened inside
    // the focus event would disturb it. By then the control may be gone or already left, and in
    // both cases no password is asked.
    QTimer::singleShot(0, this, [this, alvo, senha] {
        if (alvo && alvo->hasFocus()) guarda([&] { pedeSenhaControle(alvo, senha); });
    });
}

void TFoCadProduto::pedeSenhaControle(QWidget* w, const SenhaControle& s)
{
    // The table and the product are put into the run state before AutorizaSenha runs, as
    // BotaoPrecosClick also does for this password.
    if (s.senha == 196) {
        Run().cSenhaTabela = u"ESTPROMA"_s;
        Run().cSenhaRegistro = u"Produto: "_s + QString::number(codigoAtual());
    }
    const bool liberada = AutorizaSenha(db_, s.senha);
    if (!w) return;
    if (!liberada) {
        // After a refusal the focus goes to the control named by the rule, if it exists and is
        // enabled. Otherwise it stays where it is, and the box remains read only until it is left.
        if (!s.recusada.isEmpty())
            if (auto* destino = findChild<QWidget*>(s.recusada); destino && destino->isEnabled()) destino->setFocus(Qt::OtherFocusReason);
        return;
    }
    if (bloqueada_ && bloqueada_ == w) {
        bloqueada_->link().setReadOnly(false);
        bloqueada_ = nullptr;
    }
    // For this kind of release the control is not unlocked but swapped for edLista1Liberada, which
    // takes the focus. saiControle swaps them back when that box is left.
    if (s.liberacao == SenhaControle::TrocaEdicao && edLista1Liberada) {
        w->hide();
        edLista1Liberada->show();
        edLista1Liberada->setFocus(Qt::OtherFocusReason);
    }
}

void TFoCadProduto::saiControle(QWidget* w, bool adiante)
{
    // The lock belongs to one visit: it is lifted on leaving, whatever the answer was, and the
    // next entry asks again.
    if (w == bloqueada_) {
        bloqueada_->link().setReadOnly(false);
        bloqueada_ = nullptr;
    }
    const QString nome = w->objectName();
    // By the time the timer runs the control may no longer exist. The name is therefore copied now
    // and the control itself is held by a QPointer.
    QPointer<QWidget> saiu(w);
    // after the control has taken what was typed
    QTimer::singleShot(0, this, [this, saiu, nome, adiante] {
        guarda([&] {
            // Testing saiu first keeps a control that is gone, and so null, from matching an
            // edLista1Liberada that is null too.
            if (saiu && saiu == edLista1Liberada) voltaLista1Principal();
            if (kSaidasMarca.contains(nome)) marcaDaClasse();
            // The brand is taken on every way out, but the jump to another control is made only
            // after Tab.
            if (!adiante) return;
            const QString destino = FocoAoSair(nome, ContextoTelaDaExecucao());
            if (destino.isEmpty()) return;
            // A target that is hidden or disabled is ignored, and the focus stays where the normal
            // tab order took it.
            if (auto* d = findChild<QWidget*>(destino); d && d->isVisible() && d->isEnabled()) d->setFocus(Qt::OtherFocusReason);
        });
    });
}

void TFoCadProduto::voltaLista1Principal()
{
    // Undoes the swap of pedeSenhaControle, so that the next visit to list price 1 meets the
    // protected box again.
    edLista1Liberada->hide();
    if (auto* l1 = findChild<QWidget*>(u"edLista1Principal"_s)) l1->show();
}

void TFoCadProduto::marcaDaClasse()
{
    // Applies only on the installations that take the brand from the class, and only during an
    // include or an edit. There the description of the level 5 class replaces whatever MARCA held.
    if (!MarcaDaClasse(Run().nFatModNf) || !editando()) return;
    (*TEstProma)[u"MARCA"_s] = DescricaoClasse5(db_, Run().nFilialAtual, (*TEstProma)[u"Nivel5"_s].AsString());
}

void TFoCadProduto::BotaoPrecosClick()
{
    if (estado_ != Estado::Alterando) return;
    Run().cSenhaTabela = u"ESTPROMA"_s;
    Run().cSenhaRegistro = u"Produto: "_s + QString::number(codigoAtual());
    if (!AutorizaSenha(db_, 196)) return;
    // The page must be visible before it can be made the active one. On installation 193 the
    // handler set in montaRegras hides it again once the user goes to another page.
    PageControl1->setPageVisible(u"ListaPreco"_s, true);
    PageControl1->setActivePage(u"ListaPreco"_s);
}

// ---------------------------------------------------------------- internal commissions

void TFoCadProduto::preparaComissao()
{
    // Starts from an empty table, so nothing of the previous product remains. The groups are
    // adjusted before the first return, because their visibility must be right while browsing too.
    descartaComissao();
    const ContextoProduto ctx = ContextoDaExecucao();
    ajustaComissoes();
    if (!comissaoInternaVisivel(ctx) || estado_ == Estado::Navegando) return;
    const auto lida = LeComissaoInterna(db_, ctx.filial, codigoAtual());
    const bool coleta = ctx.vorl() && (estado_ == Estado::Incluindo || estado_ == Estado::Alterando);
    // With nothing to collect and nothing stored, no row is made and the boxes stay empty.
    if (!coleta && !lida) return;
    std::array<double, 10> v{};
    // Stored percentages are used except on an include. An include, or an edit of a product
    // without any, starts from aComisIntLista: its five values go to lists 1 to 5, and lists 6 to
    // 10 start at zero.
    if (lida && estado_ != Estado::Incluindo) v = *lida;
    else
        for (std::size_t k = 0; k < 5; ++k) v[k] = aComisIntLista[k];
    TComissaoProduto->Append();
    for (int k = 0; k < 10; ++k) (*TComissaoProduto)[u"Per_ComisInt%1"_s.arg(k + 1)] = v[std::size_t(k)];
    // collected while the product is entered or edited; otherwise only shown
    if (coleta) comissaoPreparada_ = true;
    else TComissaoProduto->Post();
}

void TFoCadProduto::descartaComissao()
{
    // A row still in entry is cancelled before the table is emptied, and the flag goes down with
    // it.
    if (TComissaoProduto->State() != db::DsState::Browse) TComissaoProduto->Cancel();
    TComissaoProduto->EmptyTable();
    comissaoPreparada_ = false;
}

std::optional<std::array<double, 10>> TFoCadProduto::comissaoDigitada() const
{
    // No value means that there is nothing to store, which is not the same as ten zeros.
    if (!comissaoPreparada_) return std::nullopt;
    if (!gui::updateRecord(*TComissaoProduto)) return std::nullopt;   // refused at "Gravar" already
    std::array<double, 10> v{};
    for (int k = 0; k < 10; ++k) v[std::size_t(k)] = (*TComissaoProduto)[u"Per_ComisInt%1"_s.arg(k + 1)].AsFloat();
    return v;
}

// The two commission groups of "Lista de Preço": shown (86 and 438 only in a "VORL" branch; the
// internal one only there), and closed to an edit by the block of the user.
void TFoCadProduto::ajustaComissoes()
{
    const ContextoProduto ctx = ContextoDaExecucao();
    // On 86 a branch without "VORL" in its name shows neither group, and one with it shows both.
    // Other installations show the external group alone.
    const bool externas = !EhUmaDe(ctx.fatModNf, {Instalacao86, Instalacao438}) || comissaoInternaVisivel(ctx);
    // The block counts only while altering. On an include the boxes stay open even for a user who
    // has it.
    const bool liberadas = !(estado_ == Estado::Alterando && !PermiteAcao(u"Bloqueia(o)AltPercComissCadProd"_s, false));
    for (int k = 1; k <= 10; ++k)
        if (auto* e = findChild<QWidget*>(u"edPER_COMIS%1"_s.arg(k))) {
            e->setVisible(externas);
            e->setEnabled(liberadas);
        }
    if (auto* lb = findChild<QLabel*>(u"lbComissaoExterna"_s)) lb->setVisible(externas);
    gbComissaoInterna->setVisible(comissaoInternaVisivel(ctx));
    gbComissaoInterna->setEnabled(liberadas);
}

// ---------------------------------------------------------------- print, layouts, code search

void TFoCadProduto::BotaoImprimirClick()
{
    QPushButton* b = botoes_.value(u"BotaoImprimir"_s);
    // Disabled while the report runs, so a second click cannot start another. guarda catches a
    // failure, so the last line is reached anyway and enables the button again only if the screen
    // is still browsing.
    b->setEnabled(false);
    guarda([&] { RelatorioPadronizado(u"Relatório de produtos"_s, *DbGrid_FoCadProduto, kNomeTela); });
    b->setEnabled(estado_ == Estado::Navegando);
}

void TFoCadProduto::carregaLayouts()
{
    CarregaColunasGrade(*DbGrid_FoCadProduto);
    CarregaColunasGrade(*DbGridInfoAddItem);
    // From here on, closing the screen stores the columns, unless RestauraColunasPadrao turns this
    // off.
    lSalvaColunas = true;
}

void TFoCadProduto::salvaLayouts()
{
    SalvaColunasGrade(lSalvaColunas, *DbGrid_FoCadProduto);
    SalvaColunasGrade(lSalvaColunas, *DbGridInfoAddItem);
}

void TFoCadProduto::restauraPosicao()
{
    // The name must be that of the Q_PROPERTY in the class, whose setter brings any stored height
    // to open or closed.
    RestauraPosicaoForm(kNomeTela, *this, {u"AlturaInfoAddItem"_s});
}

void TFoCadProduto::RestauraColunasPadrao(gui::DBGrid* grade)
{
    ApagaColunasGrade(*grade);
    // Without this, closing the screen would store the columns now on display and undo the
    // deletion just made. The defaults appear when the screen is opened again.
    lSalvaColunas = false;
    Messages::info(u"Para concluir esta alteração, a tela será fechada!!!"_s);
    close();
}

// "Pesquisa": one active product of any branch, by the selection dialog; its code goes into the
// search box, which positions the list.
void TFoCadProduto::BotaoPesquisaClick()
{
    // A text typed for another kind of search, such as part of a name, must not be taken for a
    // code, so it is cleared before the combo changes. A code already typed is kept.
    if (ComboBox1->currentText() != u"Codigo"_s) EdProduto->clear();
    ComboBox1->setCurrentText(u"Codigo"_s);
    const ConsultaSelecao c = SelecaoProdutosAtivos();
    SelecaoMultipla(db_, c.select, c.where, QString(), u"Cod_Reduz"_s, u"Nome1"_s, u"Codigo"_s, QString(), EdProduto, 1);
}

} // namespace pcp::products
