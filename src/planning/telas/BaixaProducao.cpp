/*
 * Leads the user from a rail to its forecasts and their postings, and edits one posting at a time.
 * TrilhoOK fixes trilho_ and opens the forecast query, whose scrolling reopens the postings
 * through abreBaixas. IncluirClick and AlterarClick store the forecast's key in chave, set cOpe
 * and fill the entry tab; GravarClick then writes against that stored key, not the row the list
 * stands on. While cOpe is not empty a posting is open, so handlers about to replace chave call
 * largaBaixaAberta first.
 */
#include "planning/telas/BaixaProducao.h"
#include "core/RecordHelpers.h"
#include "core/RunState.h"
#include "data/DMFilial.h"
#include "platform/db/FieldRange.h"
#include "platform/db/Query.h"
#include "platform/text/Convert.h"
#include "platform/gui/ControlBehaviours.h"
#include "platform/gui/DBGrid.h"
#include "platform/gui/MessageService.h"
#include "platform/gui/MostraFalha.h"
#include "platform/gui/PageControl.h"
#include "platform/gui/Widgets.h"
#include "platform/text/Dates.h"
#include "platform/text/Format.h"
#include <QStackedWidget>
#include <QVBoxLayout>

namespace pcp::planning {

using gui::Messages;

namespace {

// Shared by the start and end fields. It shows minutes but no seconds, which is why GravarClick
// compares the shown text with the proposed times.
const char* const kMascaraData = "!99/99/0000 90:00";

// Without a focus policy the field is skipped by Tab and by mouse clicks alike, so entry moves
// only through the fields that can be changed.
QLineEdit* somenteLeitura(QWidget* parent, const QString& name)
{
    QLineEdit* e = gui::edit(parent, name);
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::NoFocus);
    return e;
}

QString textoQtd(Currency v) { return FormatCurr(QStringLiteral("##,##0.000"), v); }

} // namespace

// Builds two layers: stack_ switches between the rail chooser and pcBaixa, and pcBaixa switches
// between the list and the entry tab. Nothing is read from the database here; that waits for
// formShow.
TfoBaixaProducao::TfoBaixaProducao(db::Database* db, int filial, QWidget* parent)
    : gui::Form(parent), db_(db), filial_(filial)
{
    setObjectName(QStringLiteral("TfoBaixaProducao"));
    setWindowTitle(QStringLiteral("Baixa Quantidades Produzidas"));
    setCloseAction(gui::CloseAction::Free);
    setEnterMovesFocus(true);
    resize(820, 560);

    auto* box = new QVBoxLayout(this);
    stack_ = new QStackedWidget(this);
    box->addWidget(stack_);

    // rail chooser
    pnTrilhos = new QWidget(stack_);
    pnTrilhos->setObjectName(QStringLiteral("pnTrilhos"));
    auto* tb = new QVBoxLayout(pnTrilhos);
    tb->addWidget(gui::label(pnTrilhos, QStringLiteral("lbTrilhos"), QStringLiteral("TRILHOS")));
    grdTrilhos = new gui::DBGrid(pnTrilhos);
    grdTrilhos->setObjectName(QStringLiteral("grdTrilhos"));
    grdTrilhos->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tb->addWidget(grdTrilhos, 1);
    btnTrilhoOK = gui::button(pnTrilhos, QStringLiteral("btnTrilhoOK"), QStringLiteral("OK"), [this] { TrilhoOK(); });
    btnTrilhoFechar = gui::button(pnTrilhos, QStringLiteral("btnTrilhoFechar"), QStringLiteral("Fechar"), [this] { close(); });
    tb->addLayout(gui::buttonRow({btnTrilhoOK, btnTrilhoFechar}));
    stack_->addWidget(pnTrilhos);

    pcBaixa = new gui::PageControl(stack_);
    pcBaixa->setObjectName(QStringLiteral("pcBaixa"));
    stack_->addWidget(pcBaixa);

    // "Lista"
    QWidget* lista = pcBaixa->addPage(QStringLiteral("tsLista"), QStringLiteral("Lista"));
    auto* lb = new QVBoxLayout(lista);
    lb->addWidget(gui::label(lista, QStringLiteral("lbPrevisoes"), QStringLiteral("Previsões")));
    grdPrevisoes = new gui::DBGrid(lista);
    grdPrevisoes->setObjectName(QStringLiteral("grdPrevisoes"));
    grdPrevisoes->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lb->addWidget(grdPrevisoes, 2);
    auto* busca = new QHBoxLayout;
    edPrograma = gui::edit(lista, QStringLiteral("edPrograma"), 9);
    edTalao = gui::edit(lista, QStringLiteral("edTalao"), 9);
    edCliente = gui::edit(lista, QStringLiteral("edCliente"), 40);
    const QList<std::pair<QString, QLineEdit*>> buscas{{QStringLiteral("Remessa"), edPrograma}, {QStringLiteral("Talão"), edTalao},
                                                       {QStringLiteral("Cliente"), edCliente}};
    // The position plus one is the search number used everywhere else: 1 for the programme, 2 for
    // the talão, 3 for the customer. The same number is the list order kept in nOrdPrev, so the
    // order of buscas must not change alone.
    for (int i = 0; i < 3; ++i) {
        busca->addWidget(gui::label(lista, QStringLiteral("lb") + buscas[i].second->objectName(), buscas[i].first));
        busca->addWidget(buscas[i].second);
        QLineEdit* e = buscas[i].second;
        gui::onEnter(e, [this, i] { entraPesquisa(i + 1); });
        // textEdited fires on typing but not on clear() or setText(), so emptying the fields in
        // entraPesquisa starts no search.
        connect(e, &QLineEdit::textEdited, this, [this, i](const QString& t) { pesquisa(i + 1, t); });
    }
    lb->addLayout(busca);
    lb->addWidget(gui::label(lista, QStringLiteral("lbBaixas"), QStringLiteral("Baixas")));
    grdBaixas = new gui::DBGrid(lista);
    grdBaixas->setObjectName(QStringLiteral("grdBaixas"));
    grdBaixas->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lb->addWidget(grdBaixas, 1);
    btnIncluir = gui::button(lista, QStringLiteral("btnIncluir"), QStringLiteral("Incluir"), [this] { IncluirClick(); });
    btnAlterar = gui::button(lista, QStringLiteral("btnAlterar"), QStringLiteral("Alterar"), [this] { AlterarClick(); });
    btnExcluir = gui::button(lista, QStringLiteral("btnExcluir"), QStringLiteral("Excluir"), [this] { ExcluirClick(); });
    btnFechar = gui::button(lista, QStringLiteral("btnFechar"), QStringLiteral("Fechar"), [this] { FecharListaClick(); });
    lb->addLayout(gui::buttonRow({btnIncluir, btnAlterar, btnExcluir, btnFechar}));

    // "Baixa"
    QWidget* baixa = pcBaixa->addPage(QStringLiteral("tsBaixa"), QStringLiteral("Baixa"));
    auto* bb = new QVBoxLayout(baixa);
    auto* campos = new QWidget(baixa);
    gui::FieldGrid g(campos);
    meIniProd = g.row(QStringLiteral("Data Início"), gui::maskEdit(campos, QStringLiteral("meIniProd"), QString::fromLatin1(kMascaraData)));
    auto* fim = new QHBoxLayout;
    meFimProd = gui::maskEdit(campos, QStringLiteral("meFimProd"), QString::fromLatin1(kMascaraData));
    // The proposed end is forgotten together with the text. Otherwise typing the same minute again
    // would match the proposal in GravarClick and bring its old seconds back.
    btnApagar = gui::button(campos, QStringLiteral("btnApagar"), QStringLiteral("Apagar"), [this] {
        meFimProd->clearValue();
        fimProposto_ = {};
    });
    fim->addWidget(meFimProd);
    fim->addWidget(btnApagar);
    g.addRow(QStringLiteral("Data Fim"), fim);
    edQtdProduz = g.row(QStringLiteral("Qtd.Produzida"), gui::edit(campos, QStringLiteral("edQtdProduz"), 12));
    cbSetor = g.row(QStringLiteral("Setor"), gui::comboBox(campos, QStringLiteral("cbSetor"), {}));
    edProduto = g.row(QStringLiteral("Produto"), somenteLeitura(campos, QStringLiteral("edProduto")));
    edSaldo = g.row(QStringLiteral("Saldo"), somenteLeitura(campos, QStringLiteral("edSaldo")));
    edPrevIni = g.row(QStringLiteral("Previsão Inicial"), somenteLeitura(campos, QStringLiteral("edPrevIni")));
    edPrevFim = g.row(QStringLiteral("Previsão Final"), somenteLeitura(campos, QStringLiteral("edPrevFim")));
    g.addStretch();
    bb->addWidget(campos);
    btnGravar = gui::button(baixa, QStringLiteral("btnGravar"), QStringLiteral("Gravar"), [this] { GravarClick(); });
    btnCancelar = gui::button(baixa, QStringLiteral("btnCancelar"), QStringLiteral("Cancelar"), [this] { CancelarClick(); });
    bb->addLayout(gui::buttonRow({btnGravar, btnCancelar}));
}

TfoBaixaProducao::~TfoBaixaProducao()
{
    // The query members are destroyed before the base class deletes the child grids, so the grids
    // must let go of their datasets first.
    grdTrilhos->setDataset(nullptr);
    grdPrevisoes->setDataset(nullptr);
    grdBaixas->setDataset(nullptr);
}

db::Database& TfoBaixaProducao::db() const { return db_ ? *db_ : data::FilialAtual().database(); }

// Any negative number stands for the current branch, so 0 passed to the constructor is taken as a
// real branch number.
int TfoBaixaProducao::filial() const
{
    return filial_ >= 0 ? filial_ : data::FilialAtual().FieldByName(QStringLiteral("Filial")).AsInteger();
}

void TfoBaixaProducao::formShow()
{
    // The bare title is kept because TrilhoOK appends the rail's description to it and
    // FecharListaClick puts it back.
    cCaption = windowTitle();
    try {
        qrTrilhos_ = AbreTrilhosDaFilial(db(), filial());
        grdTrilhos->setDataset(qrTrilhos_.get());
        grdTrilhos->setColumns({{QStringLiteral("Cod_Trilho"), QStringLiteral("Código"), 60},
                                {QStringLiteral("Descricao"), QStringLiteral("Descrição"), 240}});
        const QList<Setor> setores = LeSetores(db(), filial());
        cbSetor->clear();
        // The sector code travels as item data: mostraBaixa finds the entry by it and GravarClick
        // reads it back, so the shown description plays no part in saving.
        for (const Setor& s : setores) cbSetor->addItem(s.descricao, s.codigo);
    } catch (const db::DbError& e) {
        gui::MostraFalha(e);
    }
    // Reached after a database error too. The chooser may then have no rows, which TrilhoOK checks
    // before it goes on.
    stack_->setCurrentWidget(pnTrilhos);
    grdTrilhos->setFocus();
}

void TfoBaixaProducao::formClose()
{
    // Grids are detached before their queries close. The queries are closed but not released, so
    // handlers test Active() as well as the pointer.
    grdTrilhos->setDataset(nullptr);
    grdPrevisoes->setDataset(nullptr);
    grdBaixas->setDataset(nullptr);
    for (auto* q : {qrBaixas_.get(), qrPrevisoes_.get(), qrTrilhos_.get()})
        if (q) q->Close();
}

void TfoBaixaProducao::TrilhoOK()
{
    if (!qrTrilhos_ || !qrTrilhos_->Active() || qrTrilhos_->IsEmpty()) return;
    trilho_ = qrTrilhos_->FieldByName(QStringLiteral("Cod_Trilho")).AsInteger();
    // Taken before the list is shown, while the window still has the chooser's size.
    tamanhoEscolha_ = size();
    setWindowTitle(cCaption + QStringLiteral(" - ") + qrTrilhos_->FieldByName(QStringLiteral("Descricao")).AsString());
    // Must be set before the list opens, because ListaPrevisoesBaixa passes it on as the order.
    // Each newly picked rail therefore starts in programme order, whatever the last search used.
    nOrdPrev = 1;
    ListaPrevisoesBaixa();
    stack_->setCurrentWidget(pcBaixa);
    pcBaixa->setActivePage(QStringLiteral("tsLista"));
}

// Reopens the forecasts of trilho_ in the order nOrdPrev. The old query is replaced, so the
// position is lost; a caller that wants the same forecast back has to run LocalizaPrevisao
// afterwards, as voltaLista does.
void TfoBaixaProducao::ListaPrevisoesBaixa()
{
    try {
        // Both grids are released first, since the next lines destroy the queries they show. The
        // postings go too, because they belong to a row of the old list.
        grdPrevisoes->setDataset(nullptr);
        grdBaixas->setDataset(nullptr);
        qrBaixas_.reset();
        qrPrevisoes_ = AbrePrevisoesParaBaixa(db(), filial(), trilho_, nOrdPrev);
        // Keeps the lower grid and its buttons in step with the forecast the user moves to.
        qrPrevisoes_->AfterScroll = [this](db::Dataset&) { abreBaixas(); };
        grdPrevisoes->setDataset(qrPrevisoes_.get());
        grdPrevisoes->setColumns({{QStringLiteral("Num_Progr"), QStringLiteral("Remessa"), 60},
                                  {QStringLiteral("Num_Talao"), QStringLiteral("Talão"), 60},
                                  {QStringLiteral("Seq_Prev"), QStringLiteral("Seq"), 30},
                                  {QStringLiteral("FANTASIA"), QStringLiteral("Cliente"), 140},
                                  {QStringLiteral("NOME1"), QStringLiteral("Produto"), 160},
                                  {QStringLiteral("Quantidade"), QStringLiteral("Quantidade"), 70},
                                  {QStringLiteral("Ini_Prev"), QStringLiteral("Início Previsão"), 110},
                                  {QStringLiteral("Fim_Prev"), QStringLiteral("Fim Previsão"), 110},
                                  {QStringLiteral("Qtd_Saldo"), QStringLiteral("Qtd.Saldo"), 70}});
        // The scroll handler was attached after the query was obtained, so the first row needs
        // this direct call. With an empty list it clears the postings and disables their buttons.
        abreBaixas();
    } catch (const db::DbError& e) {
        gui::MostraFalha(e);
    }
}

// Reads the five key fields from the forecast the list stands on. The query is dereferenced
// unchecked: call this only with an open list that has rows.
ChavePrevisao TfoBaixaProducao::chaveAtual() const
{
    ChavePrevisao k;
    db::Query& q = *qrPrevisoes_;
    k.filial = q[QStringLiteral("Filial")].AsInteger();
    k.numProgr = q[QStringLiteral("Num_Progr")].AsInteger();
    k.numTalao = q[QStringLiteral("Num_Talao")].AsInteger();
    k.codReduz = q[QStringLiteral("Cod_Reduz")].AsInteger();
    k.seqPrev = q[QStringLiteral("Seq_Prev")].AsInteger();
    return k;
}

// Shows the postings of the current forecast. Without a forecast the old postings query is
// dropped, so the change and delete handlers find nothing to act on; with a forecast but no
// postings, the two buttons are still disabled.
void TfoBaixaProducao::abreBaixas()
{
    // The grid must be detached before qrBaixas_ is assigned or reset, as either destroys the
    // query it was showing.
    grdBaixas->setDataset(nullptr);
    bool tem = false;
    if (qrPrevisoes_ && qrPrevisoes_->Active() && !qrPrevisoes_->IsEmpty()) {
        qrBaixas_ = AbreBaixas(db(), chaveAtual());
        grdBaixas->setDataset(qrBaixas_.get());
        gui::ColumnSpec qtd(QStringLiteral("Qtd_Produz"), QStringLiteral("Quantidade"), 80);
        qtd.format = [](const QVariant& v) { return textoQtd(Currency::fromDouble(v.toDouble())); };
        grdBaixas->setColumns({{QStringLiteral("Seq_Baixa"), QStringLiteral("Seq"), 30},
                               qtd,
                               {QStringLiteral("Ini_Prod"), QStringLiteral("Início"), 120},
                               {QStringLiteral("Fim_Prod"), QStringLiteral("Fim"), 120},
                               {QStringLiteral("Cod_Deposi"), QStringLiteral("Setor"), 50}});
        tem = !qrBaixas_->IsEmpty();
    } else {
        qrBaixas_.reset();
    }
    btnAlterar->setEnabled(tem);
    btnExcluir->setEnabled(tem);
}

// Searches by the stored chave, not by chaveAtual, because after a reload the cursor no longer
// stands on the forecast that was edited. False means there is no list or the forecast is not in
// it.
bool TfoBaixaProducao::LocalizaPrevisao()
{
    if (!qrPrevisoes_) return false;
    return qrPrevisoes_->Locate({QStringLiteral("Filial"), QStringLiteral("Num_Progr"), QStringLiteral("Num_Talao"),
                                 QStringLiteral("Cod_Reduz"), QStringLiteral("Seq_Prev")},
                                chave.valores());
}

// Changes the list order to suit the field entered. Going from the programme field to the customer
// field sets nOrdPrev from 1 to 3 and reloads; entering a field whose order is already in force
// clears the texts and keeps the current row.
void TfoBaixaProducao::entraPesquisa(int ordem)
{
    for (QLineEdit* e : {edPrograma, edTalao, edCliente}) e->clear();
    if (ordem == nOrdPrev) return;
    nOrdPrev = ordem;
    ListaPrevisoesBaixa();
}

// Moves the list as the user types. An emptied field leaves the current row alone. The customer is
// matched by its beginning without regard to case; for the other two the text must be a whole
// number, so "12" in the talão field looks for Num_Talao by partial key 12, while "1a" brings the
// error message.
void TfoBaixaProducao::pesquisa(int ordem, const QString& text)
{
    if (text.isEmpty() || !qrPrevisoes_ || !qrPrevisoes_->Active()) return;
    if (ordem == 3) {
        qrPrevisoes_->Locate(QStringLiteral("FANTASIA"), text, db::LoPartialKey | db::LoCaseInsensitive);
        return;
    }
    const auto n = parseInteger(text);
    if (!n) {
        Messages::error(invalidIntegerText(text));
        return;
    }
    qrPrevisoes_->Locate(ordem == 1 ? QStringLiteral("Num_Progr") : QStringLiteral("Num_Talao"), QVariant(*n), db::LoPartialKey);
}

// Fills the entry tab from the given posting and from the current forecast row. nSaldo must be set
// beforehand, since it is shown from the member and not from the query.
void TfoBaixaProducao::mostraBaixa(const Lancamento& l)
{
    // The full times are kept because the fields drop the seconds; GravarClick returns to these
    // values where the text was left as shown.
    iniProposto_ = l.ini;
    fimProposto_ = l.fim;
    meIniProd->setDateTime(l.ini);
    meFimProd->setDateTime(l.fim);
    edQtdProduz->setText(textoQtd(l.qtd));
    // A code that is not in the list gives index -1, so the box stays without a choice and
    // GravarClick would read the sector as 0.
    cbSetor->setCurrentIndex(cbSetor->findData(l.deposito));
    db::Query& q = *qrPrevisoes_;
    edProduto->setText(q[QStringLiteral("NOME1")].AsString());
    edSaldo->setText(Format(QStringLiteral("%10.3n"), {QVariant::fromValue(nSaldo)}));
    edPrevIni->setText(dateTimeText(q[QStringLiteral("Ini_Prev")].AsDateTime()));
    edPrevFim->setText(dateTimeText(q[QStringLiteral("Fim_Prev")].AsDateTime()));
    pcBaixa->setActivePage(QStringLiteral("tsBaixa"));
    meIniProd->setFocus();
}

void TfoBaixaProducao::FecharListaClick()
{
    // Asked before leaving, because the open entry belongs to a forecast of this rail. On refusal
    // the method ends with the entry tab in front.
    if (!largaBaixaAberta()) return;
    stack_->setCurrentWidget(pnTrilhos);
    setWindowTitle(cCaption);
    // the list widened the window for its columns; the chooser gets its own size back
    if (tamanhoEscolha_.isValid()) resize(tamanhoEscolha_);
}

// Guards the single set of edit fields: chave, nSaldo and seqBaixa_ hold one posting only. Callers
// must run it before they assign any of these, or a kept entry would later be saved under another
// forecast's key.
bool TfoBaixaProducao::largaBaixaAberta()
{
    if (cOpe.isEmpty()) return true;
    if (!Messages::yesNo(QStringLiteral("A baixa em edição ainda não foi gravada. Deseja descartá-la?"))) {
        pcBaixa->setActivePage(QStringLiteral("tsBaixa"));
        meIniProd->setFocus();
        return false;
    }
    CancelarClick();
    return true;
}

// Starts a posting for the whole remaining balance. The forecast's key and balance are stored now,
// so the later save doesn't depend on where the list stands.
void TfoBaixaProducao::IncluirClick()
{
    if (!qrPrevisoes_ || !qrPrevisoes_->Active() || qrPrevisoes_->IsEmpty()) return;
    if (!largaBaixaAberta()) return;
    const Currency saldo = qrPrevisoes_->FieldByName(QStringLiteral("Qtd_Saldo")).AsCurrency();
    if (saldo.isZero()) {
        Messages::info(QStringLiteral("Toda quantidade já está baixada!"));
        return;
    }
    chave = chaveAtual();
    nSaldo = saldo;
    cOpe = QStringLiteral("I");
    seqBaixa_ = 0;
    try {
        nProximo = ProximaBaixa(db(), chave);
    } catch (const db::DbError& e) {
        gui::MostraFalha(e);
        return;
    }
    Lancamento l;
    l.fim = WallClockNow();
    // A day has 86,400,000 ms, so 0.0001 of it is 8,640 ms: an end at 10:00:00 proposes a start at
    // 09:59:51.36, shown as 09:59. The start thus lies just before the end.
    l.ini = l.fim.addMSecs(-8640);   // 0.0001 day before
    l.qtd = nSaldo;
    // AlterarClick leaves the box disabled, so it has to be opened again here.
    cbSetor->setEnabled(true);
    mostraBaixa(l);
}

// Loads the selected posting for change. The postings grid decides which one, while the key and
// the balance come from the forecast above it.
void TfoBaixaProducao::AlterarClick()
{
    if (!qrBaixas_ || !qrBaixas_->Active() || qrBaixas_->IsEmpty()) return;
    if (!largaBaixaAberta()) return;
    chave = chaveAtual();
    db::Query& b = *qrBaixas_;
    Lancamento l;
    l.ini = b[QStringLiteral("Ini_Prod")].AsDateTime();
    l.fim = b[QStringLiteral("Fim_Prod")].AsDateTime();
    l.qtd = b[QStringLiteral("Qtd_Produz")].AsCurrency();
    l.deposito = b[QStringLiteral("Cod_Deposi")].AsInteger();
    seqBaixa_ = b[QStringLiteral("Seq_Baixa")].AsInteger();
    nSaldo = qrPrevisoes_->FieldByName(QStringLiteral("Qtd_Saldo")).AsCurrency();
    try {
        // If the sector reduces the balance, this posting's own quantity is already taken off the
        // stored figure. With 30 left and a posting of 20 the screen shows 50, the amount the
        // changed posting may draw on; for any other sector it stays 30.
        if (SetorAbate(db(), chave.filial, l.deposito)) nSaldo += l.qtd;   // the balance before this posting
    } catch (const db::DbError& e) {
        gui::MostraFalha(e);
        return;
    }
    // Set only after the sector lookup has succeeded, so a database error above leaves no posting
    // marked as open.
    cOpe = QStringLiteral("A");
    // The balance just worked out depends on this sector, so it is fixed while a posting is
    // changed.
    cbSetor->setEnabled(false);
    mostraBaixa(l);
    if (cbSetor->currentIndex() < 0) cbSetor->setCurrentIndex(-1);
}

// Reads the fields, validates them as a whole and writes the posting. Each failed step returns
// with cOpe still set, so the entry stays open and can be corrected and saved again.
void TfoBaixaProducao::GravarClick()
{
    if (cOpe.isEmpty()) return;
    Lancamento l;
    // an untouched field keeps its value to the second
    auto leData = [](gui::MaskEdit* e, const QDateTime& proposto, QDateTime* out) {
        // A blank field is accepted here as a null time; whether it may be missing is left to
        // ValidaLancamento.
        if (e->isBlank()) { *out = {}; return true; }
        // A stored 14:05:37 is shown as 14:05. If that text is unchanged the stored time is
        // returned whole; parsing it would give 14:05:00 and alter the posting without the user
        // touching it.
        if (proposto.isValid() && e->shownText() == dateText(proposto.date()) + QLatin1Char(' ') + timeText(proposto.time(), false)) {
            *out = proposto;
            return true;
        }
        // Text that can't be read as a date and time puts the focus back on its field and ends the
        // save before anything is written.
        const auto v = e->dateTime(true);
        if (!v) { e->setFocus(); return false; }
        *out = *v;
        return true;
    };
    if (!leData(meIniProd, iniProposto_, &l.ini) || !leData(meFimProd, fimProposto_, &l.fim)) return;
    const QString qtd = edQtdProduz->text().trimmed();
    // An empty quantity is not an error at this point: l.qtd keeps its initial value and the
    // validation below decides.
    if (!qtd.isEmpty()) {
        const auto v = StrToFloat(qtd);
        // The range is checked before the conversion to Currency, which holds less than a double.
        // A number that is too large and a text that is no number get different messages.
        if (!v || !db::fitsKind(db::FieldKind::Currency, *v)) {
            Messages::error(v ? db::outOfRangeText(db::FieldKind::Currency, *v) : invalidFloatText(qtd));
            edQtdProduz->setFocus();
            return;
        }
        l.qtd = Currency::fromDouble(*v);
    }
    l.deposito = cbSetor->currentIndex() >= 0 ? cbSetor->currentData().toInt() : 0;
    CampoBaixa foco = CampoBaixa::Nenhum;
    // Besides the message, the validation names the field concerned so that the cursor can be put
    // there. With Nenhum the focus stays where it was.
    const QString erro = ValidaLancamento(l, Run().nFatModNf, &foco);
    if (!erro.isEmpty()) {
        Messages::error(erro);
        switch (foco) {
        case CampoBaixa::Inicio: meIniProd->setFocus(); break;
        case CampoBaixa::Fim: meFimProd->setFocus(); break;
        case CampoBaixa::Quantidade: edQtdProduz->setFocus(); break;
        case CampoBaixa::Setor: cbSetor->setFocus(); break;
        case CampoBaixa::Nenhum: break;
        }
        return;
    }
    // Sequence 0 stands for a new posting; a change passes the number that AlterarClick read.
    const int seq = cOpe == QLatin1String("A") ? seqBaixa_ : 0;
    if (!EscreveComRetentativa([&] { GravaBaixa(db(), chave, seq, l); })) return;   // kept on screen for correction
    // Cleared once the write has succeeded and before the list returns, otherwise editOpen would
    // still report an unsaved entry.
    cOpe.clear();
    voltaLista();
}

// Deletes the selected posting after two separate questions: whether to drop an open entry, if
// there is one, and whether to delete the record.
void TfoBaixaProducao::ExcluirClick()
{
    if (!qrBaixas_ || !qrBaixas_->Active() || qrBaixas_->IsEmpty()) return;
    // the key the open posting was made for is kept until it is saved or dropped
    if (!largaBaixaAberta()) return;
    if (!Messages::yesNo(QStringLiteral("Confirma eliminação deste registro ?"))) return;
    // Besides naming the record to delete, the stored key lets voltaLista return to the same
    // forecast after the reload.
    chave = chaveAtual();
    const int seq = qrBaixas_->FieldByName(QStringLiteral("Seq_Baixa")).AsInteger();
    if (!EscreveComRetentativa([&] { ExcluiBaixa(db(), chave, seq); })) return;
    voltaLista();
}

// Drops the entry without touching the database. The stored key and balance stay behind, but count
// for nothing until the next include or change sets them again. Closing the form's edit through
// discardEdit comes here too.
void TfoBaixaProducao::CancelarClick()
{
    cOpe.clear();
    pcBaixa->setActivePage(QStringLiteral("tsLista"));
}

// The order matters: the reload brings the new balances, the search returns to the forecast in
// chave, and the postings are then opened for whichever row is current, even when the search found
// none.
void TfoBaixaProducao::voltaLista()
{
    ListaPrevisoesBaixa();
    LocalizaPrevisao();
    abreBaixas();
    pcBaixa->setActivePage(QStringLiteral("tsLista"));
}

} // namespace pcp::planning
