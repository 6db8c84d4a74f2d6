/*
 * Lets the user choose a rail, lists its production forecasts and changes or deletes one at a
 * time. OKClick copies the rail's data and loads the list, AlterarClick reads the selected
 * forecast, locks it and fills the entry page, and GravarClick hands the typed values to
 * GravaPrevisao and returns to the list. A change in progress is shared state: cOpe holds "A",
 * bloqueada_ is true and aberta_ keeps the locked key until libera() ends it. The grids show
 * datasets owned by the form, so a grid has to be detached before its dataset is freed.
 */
#include "planning/telas/CadPrevProducao.h"
#include "data/DMFilial.h"
#include "planning/Calendario.h"
#include "planning/ProgramadorBanco.h"
#include "platform/db/FieldRange.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"
#include "platform/gui/ControlBehaviours.h"
#include "platform/gui/DBGrid.h"
#include "platform/gui/MaskEdit.h"
#include "platform/gui/MessageService.h"
#include "platform/gui/MostraFalha.h"
#include "platform/gui/Widgets.h"
#include "platform/text/Convert.h"
#include "platform/text/Format.h"
#include <QEvent>
#include <QPalette>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace pcp::planning {

using gui::Messages;

namespace {

// One mask serves both the start and the end field, so both are typed as a date followed by a
// time.
const QString kMascaraDataHora = QStringLiteral("!99/99/0000 90:00");
// Sortable list columns, by position.
const QStringList kCamposLista{QStringLiteral("Num_Progr"), QStringLiteral("Num_Talao"), QStringLiteral("Seq_Prev"), QStringLiteral("NOME1"),
                               QStringLiteral("FANTASIA"), QStringLiteral("Quantidade"), QStringLiteral("Ini_Prev"), QStringLiteral("Fim_Prev"),
                               QStringLiteral("Qtd_Saldo"), QStringLiteral("Qtd_Hora"), QStringLiteral("Tempo_Prod")};

// Runs `f` when the watched control gets (FocusIn) or loses (FocusOut) the focus.
class AoFoco : public QObject {
public:
    // The parent owns the filter. Passing the watched control as parent makes the filter live
    // exactly as long as that control.
    AoFoco(QObject* parent, QEvent::Type t, std::function<void()> f) : QObject(parent), t_(t), f_(std::move(f)) {}
    // Returning false lets the event go on to the control; true would swallow the focus change.
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == t_) f_();
        return false;
    }
private:
    QEvent::Type t_;
    std::function<void()> f_;
};

// A number as typed; empty is zero.
std::optional<double> numeroReal(const QString& texto)
{
    // A blank field never reaches the conversion, so clearing it counts as 0 and not as an input
    // error.
    if (texto.trimmed().isEmpty()) return 0.0;
    return StrToFloat(texto.trimmed());
}

// Pairs as typed, at the four decimals of the forecast's pairs.
std::optional<Currency> numero(const QString& texto)
{
    const std::optional<double> v = numeroReal(texto);
    // An empty result covers both unreadable text and a number too large for Currency. The range
    // is tested before the conversion, so fromDouble does not get a value that cannot be held.
    if (!v || !db::fitsKind(db::FieldKind::Currency, *v)) return std::nullopt;
    return Currency::fromDouble(*v);
}

} // namespace

// Builds the three pages and connects the controls without touching the database; the rails are
// opened in formShow.
TfoCadPrevProducao::TfoCadPrevProducao(db::Database* db, int filial, QWidget* parent) : gui::Form(parent), db_(db), filial_(filial)
{
    setObjectName(QStringLiteral("TfoCadPrevProducao"));
    setWindowTitle(QStringLiteral("Cadastro de Previsões de Produção"));
    setCloseAction(gui::CloseAction::Free);
    setEnterMovesFocus(true);
    resize(900, 520);
    auto* box = new QVBoxLayout(this);
    paginas = new QStackedWidget(this);
    paginas->setObjectName(QStringLiteral("paginas"));
    box->addWidget(paginas);
    auto grade = [](QWidget* p, const QString& nome) {
        auto* g = new gui::DBGrid(p);
        g->setObjectName(nome);
        // No cell can be edited in place, so a forecast changes just through the entry page and
        // its lock.
        g->setEditTriggers(QAbstractItemView::NoEditTriggers);
        return g;
    };

    pnTrilhos = new QWidget(paginas);
    pnTrilhos->setObjectName(QStringLiteral("pnTrilhos"));
    {
        auto* l = new QVBoxLayout(pnTrilhos);
        l->addWidget(gui::label(pnTrilhos, QStringLiteral("lbTrilhos"), QStringLiteral("TRILHOS")));
        grTrilhos = grade(pnTrilhos, QStringLiteral("grTrilhos"));
        l->addWidget(grTrilhos, 1);
        btnOK = gui::button(pnTrilhos, QStringLiteral("btnOK"), QStringLiteral("OK"), [this] { OKClick(); });
        btnFecharTrilhos = gui::button(pnTrilhos, QStringLiteral("btnFecharTrilhos"), QStringLiteral("Fechar"), [this] { close(); });
        l->addLayout(gui::buttonRow({btnOK, btnFecharTrilhos}));
    }
    tsLista = new QWidget(paginas);
    tsLista->setObjectName(QStringLiteral("tsLista"));
    {
        auto* l = new QVBoxLayout(tsLista);
        grLista = grade(tsLista, QStringLiteral("grLista"));
        l->addWidget(grLista, 1);
        auto* campos = new QWidget(tsLista);
        gui::FieldGrid g(campos);
        edPesquisa = g.row(QStringLiteral("Pesquizar"), gui::edit(campos, QStringLiteral("edPesquisa"), 40));
        cbAbertas = gui::checkBox(campos, QStringLiteral("cbAbertas"), QStringLiteral("Somente previsões em aberto"), true);
        g.addWide(cbAbertas);
        l->addWidget(campos);
        btnAlterar = gui::button(tsLista, QStringLiteral("btnAlterar"), QStringLiteral("Alterar"), [this] { AlterarClick(); });
        btnExcluir = gui::button(tsLista, QStringLiteral("btnExcluir"), QStringLiteral("Excluir"), [this] { ExcluirClick(); });
        btnVoltar = gui::button(tsLista, QStringLiteral("btnVoltar"), QStringLiteral("Voltar"), [this] { VoltarClick(); });
        l->addLayout(gui::buttonRow({btnAlterar, btnExcluir, btnVoltar}));
    }
    tsLancamentos = new QWidget(paginas);
    tsLancamentos->setObjectName(QStringLiteral("tsLancamentos"));
    {
        auto* l = new QVBoxLayout(tsLancamentos);
        auto* topo = new QWidget(tsLancamentos);
        gui::FieldGrid t(topo);
        edProduto = t.row(QStringLiteral("Produto"), gui::edit(topo, QStringLiteral("edProduto")));
        edProduto->setReadOnly(true);
        // Read-only and outside the focus chain, so Tab and Enter go straight to the fields that
        // can be typed in.
        edProduto->setFocusPolicy(Qt::NoFocus);
        l->addWidget(topo);
        grOutras = grade(tsLancamentos, QStringLiteral("grOutras"));
        grOutras->setFocusPolicy(Qt::NoFocus);
        l->addWidget(grOutras, 1);
        auto* campos = new QWidget(tsLancamentos);
        gui::FieldGrid g(campos);
        meDataInicio = g.row(QStringLiteral("Data Início"), gui::maskEdit(campos, QStringLiteral("meDataInicio"), kMascaraDataHora));
        edQuantidade = g.row(QStringLiteral("Quantidade"), gui::edit(campos, QStringLiteral("edQuantidade"), 14));
        edQtdHora = g.row(QStringLiteral("Qtd.por Hora"), gui::edit(campos, QStringLiteral("edQtdHora"), 14));
        meDataFim = g.row(QStringLiteral("Data Fim"), gui::maskEdit(campos, QStringLiteral("meDataFim"), kMascaraDataHora));
        edQtdeHoras = g.row(QStringLiteral("Qtde. Horas"), gui::edit(campos, QStringLiteral("edQtdeHoras")));
        edQtdeHoras->setReadOnly(true);
        // "%10.2n": the figure right-aligned in its ten characters
        edQtdeHoras->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        edQtdeHoras->setFocusPolicy(Qt::NoFocus);
        cbFixo = gui::checkBox(campos, QStringLiteral("cbFixo"), QStringLiteral("Não reprogramar este item"));
        g.addWide(cbFixo);
        l->addWidget(campos);
        btnGravar = gui::button(tsLancamentos, QStringLiteral("btnGravar"), QStringLiteral("Gravar"), [this] { GravarClick(); });
        btnCancelar = gui::button(tsLancamentos, QStringLiteral("btnCancelar"), QStringLiteral("Cancelar"), [this] { CancelarClick(); });
        l->addLayout(gui::buttonRow({btnGravar, btnCancelar}));
    }
    // The first widget added to a QStackedWidget becomes the current one, so the order here makes
    // the rail chooser the starting page.
    for (QWidget* p : {pnTrilhos, tsLista, tsLancamentos}) paginas->addWidget(p);
    // The bare title is kept because OKClick appends the rail's description to it and VoltarClick
    // puts it back.
    cCaption = windowTitle();

    // The hours are worked out when a field is left, not at each keystroke, so a half-typed number
    // is not calculated. Each filter is a child of the control it watches.
    for (QWidget* w : std::initializer_list<QWidget*>{meDataInicio, edQuantidade, edQtdHora})
        w->installEventFilter(new AoFoco(w, QEvent::FocusOut, [this] { MostraHoras(); }));
    gui::clearOnEnter(edPesquisa);
    // textEdited fires for typing and not for setText, so clearing or filling the field from code
    // starts no search.
    connect(edPesquisa, &QLineEdit::textEdited, this, [this](const QString& t) { Pesquisa(t); });
    // Connected after the box was created already ticked, so building the form does not trigger a
    // list query.
    connect(cbAbertas, &QCheckBox::toggled, this, [this] { ListaPrevisoes(); });
    connect(grLista, &gui::DBGrid::titleClicked, this, [this](int column, const QString&) { TitleClick(column); });
}

TfoCadPrevProducao::~TfoCadPrevProducao()
{
    // Gives the lock back even if the form is destroyed without being closed. After formClose this
    // does nothing, since bloqueada_ is already false.
    libera();
    // Members are destroyed before the QWidget base deletes its child widgets. Without this step
    // the grids would outlive their datasets and hold dangling pointers.
    for (gui::DBGrid* g : {grTrilhos, grLista, grOutras}) g->setDataset(nullptr);
}

// A database given to the constructor wins; otherwise the one of the current branch is used.
db::Database& TfoCadPrevProducao::db() const { return db_ ? *db_ : data::FilialAtual().database(); }

int TfoCadPrevProducao::filial() const
{
    // Zero is a valid branch number; a negative one, such as -1, means the current branch, which
    // is then read again at each call.
    return filial_ >= 0 ? filial_ : data::FilialAtual().FieldByName(QStringLiteral("Filial")).AsInteger();
}

void TfoCadPrevProducao::mostra(QWidget* pagina, QWidget* foco)
{
    // The page is switched first, because a control on a hidden page cannot take the focus at
    // once. A null foco leaves the focus to the caller, as AlterarClick does while it fills the
    // fields.
    paginas->setCurrentWidget(pagina);
    if (foco) foco->setFocus();
}

void TfoCadPrevProducao::formShow()
{
    // Read again here, so a title set after construction becomes the base that rail names are
    // appended to.
    cCaption = windowTitle();
    try {
        trilhos_ = std::make_unique<db::Table>(db(), QStringLiteral("TRILHO"));
        // The same value as lower and upper bound leaves just the rails of this branch.
        trilhos_->SetRange({filial()}, {filial()});
        trilhos_->Open();
        grTrilhos->setDataset(trilhos_.get());
        grTrilhos->setColumns({{QStringLiteral("Cod_Trilho"), QStringLiteral("Código"), 60},
                               {QStringLiteral("Descricao"), QStringLiteral("Descrição"), 220}});
    } catch (const db::DbError& e) {
        gui::MostraFalha(e);
    }
    // Outside the try block, so the chooser also appears after a failed open and the form can
    // still be closed from it.
    mostra(pnTrilhos, grTrilhos);
}

// Closing is never refused; a change still open is given up and its lock released first.
bool TfoCadPrevProducao::formCloseQuery()
{
    libera();
    return true;
}

void TfoCadPrevProducao::formClose()
{
    libera();
    // The grids let go of the datasets before the resets below destroy them.
    for (gui::DBGrid* g : {grTrilhos, grLista, grOutras}) g->setDataset(nullptr);
    qrOutras_.reset();
    qrLista_.reset();
    trilhos_.reset();
}

// Ends the change: the forecast is free for other users again.
void TfoCadPrevProducao::libera()
{
    if (bloqueada_) {
        // The key must be the one that was locked, so aberta_ may not be overwritten before this
        // call. Exceptions are swallowed because libera() also runs in the destructor and in an
        // error handler, where another one would end the program or hide the first failure.
        try { db().unlockRecord(QStringLiteral("PREVPRO2"), ChaveBloqueio(aberta_)); } catch (...) {}
        // Cleared even when the unlock failed, so the release is tried once and later calls skip
        // it.
        bloqueada_ = false;
    }
    // With cOpe empty, MostraHoras and GravarClick return at once until the next change begins.
    cOpe.clear();
}

void TfoCadPrevProducao::OKClick()
{
    if (!trilhos_ || trilhos_->IsEmpty()) return;
    // The rail's values are copied now, as the later pages work from these members and not from
    // the current row of the table.
    trilho_ = trilhos_->FieldByName(QStringLiteral("Cod_Trilho")).AsInteger();
    qtdHoraTrilho_ = trilhos_->FieldByName(QStringLiteral("QtdHora")).AsFloat();
    lTrilhoExterno = trilhos_->FieldByName(QStringLiteral("Externo")).AsBoolean();
    // Taken before the list is loaded, so that VoltarClick can restore the size the chooser had.
    tamanhoEscolha_ = size();
    setWindowTitle(cCaption + QStringLiteral(" - ") + trilhos_->FieldByName(QStringLiteral("Descricao")).AsString());
    // On an external rail the end date is typed and the hourly rate is locked; on the others it is
    // the reverse.
    meDataFim->setEnabled(lTrilhoExterno);
    edQtdHora->setEnabled(!lTrilhoExterno);
    // Each newly chosen rail starts sorted by the first column, Num_Progr.
    nOrdPrv = 0;
    mostra(tsLista, grLista);
    ListaPrevisoes();
    // ListaPrevisoes leaves the focus in the search field, so it has to be moved back to the grid
    // after that call.
    grLista->setFocus();
}

void TfoCadPrevProducao::VoltarClick()
{
    setWindowTitle(cCaption);
    // the list widened the window for its columns; the chooser gets its own size back
    if (tamanhoEscolha_.isValid()) resize(tamanhoEscolha_);
    mostra(pnTrilhos, grTrilhos);
}

void TfoCadPrevProducao::ListaPrevisoes()
{
    if (!trilho_ && !trilhos_) return;
    try {
        // Assigning the new query destroys the old one, so the grid must be detached beforehand.
        grLista->setDataset(nullptr);
        qrLista_ = AbreListaPrevisoes(db(), filial(), trilho_, cbAbertas->isChecked(), nOrdPrv);
        grLista->setDataset(qrLista_.get());
        const QStringList titulos{QStringLiteral("Remessa"), QStringLiteral("Talão"), QStringLiteral("Seq"), QStringLiteral("Produto"),
                                  QStringLiteral("Cliente"), QStringLiteral("Quant."), QStringLiteral("Início Previsão"),
                                  QStringLiteral("Fim Previsão"), QStringLiteral("Saldo"), QStringLiteral("Qtd.Hora"), QStringLiteral("Tempo Prod")};
        QList<gui::ColumnSpec> cols;
        // titulos is read with the same index as kCamposLista, so both lists must keep equal
        // length and order. Positions 3 and 4, the names, get 160 and the other nine 80, in total
        // 2 x 160 + 9 x 80 = 1040, more than the form's initial width of 900.
        for (int i = 0; i < kCamposLista.size(); ++i) cols << gui::ColumnSpec{kCamposLista[i], titulos[i], i == 3 || i == 4 ? 160 : 80};
        grLista->setColumns(cols);
        const QColor face = palette().color(QPalette::Button);
        // Yellow marks the column the list is sorted by; the other sortable titles go back to the
        // button colour, which clears the mark of the previous order.
        for (int pos : ColunasDeOrdem()) grLista->setTitleColor(kCamposLista[pos], pos == nOrdPrv ? QColor(Qt::yellow) : face);
        // An empty list offers nothing to change or delete, so both buttons follow each reload.
        btnAlterar->setEnabled(!qrLista_->IsEmpty());
        btnExcluir->setEnabled(!qrLista_->IsEmpty());
    } catch (const db::DbError& e) {
        gui::MostraFalha(e);
    }
    // Reached after a failure too. A caller that wants the focus elsewhere must set it after this
    // method returns.
    edPesquisa->setFocus();
}

void TfoCadPrevProducao::TitleClick(int column)
{
    nOrdPrv = column;
    if (ColunasDeOrdem().contains(column)) ListaPrevisoes();
}

// Moves the list to a row matching the text, searching in the column given by nOrdPrv. The list
// itself is not filtered.
void TfoCadPrevProducao::Pesquisa(const QString& text)
{
    // Emptying the search field leaves the current row where it is.
    if (!qrLista_ || text.isEmpty()) return;
    try {
        switch (nOrdPrv) {
        case 0:
        case 1: {
            // whole numbers: the first row whose number begins with the typed digits
            const QString campo = kCamposLista[nOrdPrv];
            // The loop moves the query's own cursor, so the position is saved and restored when no
            // number matches.
            const db::Bookmark volta = qrLista_->GetBookmark();
            bool achou = false;
            // The comparison is made on the number as text: typing "12" stops at 12, 120 or 1234,
            // whichever comes first in the list's order.
            for (qrLista_->First(); !qrLista_->Eof(); qrLista_->Next())
                if (qrLista_->FieldByName(campo).AsString().startsWith(text.trimmed())) { achou = true; break; }
            if (!achou) qrLista_->GotoBookmark(volta);
            break;
        }
        case 3:
        // Ignores case and accepts the beginning of a name, so "par" can stop at "Parafuso".
        case 4: qrLista_->Locate(kCamposLista[nOrdPrv], text, db::LoCaseInsensitive | db::LoPartialKey); break;
        case 6:
            // A full date such as 05/03/2024 has ten characters, so nothing is searched before
            // that. Ten are read as a date alone, which means midnight, and more need the time as
            // well: "05/03/2024 07" does not parse and the row stays, while "05/03/2024 07:30" is
            // looked up.
            if (text.size() >= 10) {
                const QDateTime quando = QDateTime::fromString(text.trimmed(), text.trimmed().size() > 10 ? QStringLiteral("dd/MM/yyyy HH:mm")
                                                                                                        : QStringLiteral("dd/MM/yyyy"));
                if (quando.isValid()) qrLista_->Locate(QStringLiteral("Ini_Prev"), quando);
            }
            break;
        default: break;
        }
    } catch (const db::DbError& e) {
        gui::MostraFalha(e);
    }
}

// Copies the five key fields of the current row into *c. With no list or an empty one it returns
// false and leaves *c untouched, so callers must test the result before using the key.
bool TfoCadPrevProducao::chaveDaLista(ChavePrevisao* c)
{
    if (!qrLista_ || qrLista_->IsEmpty()) return false;
    db::Query& q = *qrLista_;
    *c = {q.FieldByName(QStringLiteral("Filial")).AsInteger(), q.FieldByName(QStringLiteral("Num_Progr")).AsInteger(),
          q.FieldByName(QStringLiteral("Num_Talao")).AsInteger(), q.FieldByName(QStringLiteral("Cod_Reduz")).AsInteger(),
          q.FieldByName(QStringLiteral("Seq_Prev")).AsInteger()};
    return true;
}

void TfoCadPrevProducao::AlterarClick()
{
    ChavePrevisao c;
    if (!chaveDaLista(&c)) return;
    try {
        Previsao p;
        // The forecast is read from the database again, because the row in the list may be older
        // than the stored one.
        if (!LePrevisao(db(), c, &p)) return;
        // Refused before anything is locked, so this way out has nothing to release.
        if (!Aberta(p)) {
            Messages::plain(MotivoNaoAberta(p));
            return;
        }
        // A lock still held is released while aberta_ has its old key; after the assignment below
        // that key would be lost.
        libera();
        db().lockRecord(QStringLiteral("PREVPRO2"), ChaveBloqueio(c));
        // Set after lockRecord has returned. If the lock fails with a DbError, the flag is still
        // false and libera() in the handler does not try to release a record this form never
        // locked.
        bloqueada_ = true;
        aberta_ = c;
        cOpe = QStringLiteral("A");
        // GravaPrevisao later receives this balance together with the typed figures.
        nSaldo = p.qtdSaldo;
        edProduto->setText(qrLista_->FieldByName(QStringLiteral("NOME1")).AsString());
        // A missing date empties the field, so nothing remains from the forecast edited before.
        if (p.ini.isNull()) meDataInicio->clearValue(); else meDataInicio->setDateTime(p.ini);
        if (p.fim.isNull()) meDataFim->clearValue(); else meDataFim->setDateTime(p.fim);
        edQuantidade->setText(FloatToStr(p.quantidade.toDouble()));
        // The rate offered is the rail's own, copied in OKClick, and not a value from the
        // forecast.
        edQtdHora->setText(FloatToStr(qtdHoraTrilho_));
        // On an external rail the box is ticked and cannot be changed; elsewhere it shows the
        // stored setting.
        cbFixo->setChecked(lTrilhoExterno || p.fixo);
        cbFixo->setEnabled(!lTrilhoExterno);
        mostra(tsLancamentos, nullptr);
        BuscaPrevisoesTrilho();
        // Filling the fields from code causes no FocusOut, so the hours are calculated here. This
        // needs cOpe to be "A" already.
        MostraHoras();
        meDataInicio->setFocus();
    } catch (const db::DbError& e) {
        // Released before the message appears, so the record is not held while the user reads it.
        libera();
        gui::MostraFalha(e);
    }
}

void TfoCadPrevProducao::BuscaPrevisoesTrilho()
{
    // The old query is destroyed by the assignment below. aberta_ must already hold the forecast
    // being changed, since it is passed to the query; a DbError goes up to the handler in
    // AlterarClick.
    grOutras->setDataset(nullptr);
    qrOutras_ = AbreOutrasPrevisoes(db(), trilho_, aberta_);
    grOutras->setDataset(qrOutras_.get());
    grOutras->setColumns({{QStringLiteral("Ini_Prev"), QStringLiteral("Início Previsão"), 130},
                          {QStringLiteral("Fim_Prev"), QStringLiteral("Fim Previsão"), 130},
                          {QStringLiteral("Num_Progr"), QStringLiteral("Programa"), 70},
                          {QStringLiteral("Num_Talao"), QStringLiteral("Talão"), 70},
                          {QStringLiteral("Seq_Prev"), QStringLiteral("Seq"), 40},
                          {QStringLiteral("Quantidade"), QStringLiteral("Quantidade"), 80}});
}

void TfoCadPrevProducao::MostraHoras()
{
    // Focus events also arrive when no change is open, and then there is nothing to show.
    if (cOpe != QLatin1String("A")) return;
    const std::optional<Currency> q = numero(edQuantidade->text());
    const std::optional<double> h = numeroReal(edQtdHora->text());
    // Unreadable input shows the text for zero without a message, as this is just a display;
    // GravarClick reports the error when saving.
    edQtdeHoras->setText(HorasMinutos(q && h ? CalculaHoras(*q, *h) : 0));
}

void TfoCadPrevProducao::GravarClick()
{
    if (cOpe != QLatin1String("A")) return;
    Digitado d;
    // A blank start is accepted here and leaves d.ini at its default; whether it may be saved is
    // left to GravaPrevisao.
    if (!meDataInicio->isBlank()) {
        const std::optional<QDateTime> ini = meDataInicio->dateTime();
        // A start that is filled in but gives no valid date ends the saving before anything is
        // stored, and the cursor returns to the field.
        if (!ini) { meDataInicio->setFocus(); return; }
        d.ini = *ini;
    }
    const std::optional<Currency> q = numero(edQuantidade->text());
    if (!q) { Messages::plain(QStringLiteral("Quantidade inválida")); edQuantidade->setFocus(); return; }
    const std::optional<double> h = numeroReal(edQtdHora->text());
    if (!h) {
        Messages::plain(gui::comLegenda(*edQtdHora, invalidFloatText(edQtdHora->text().trimmed())));
        edQtdHora->setFocus();
        return;
    }
    d.quantidade = *q;
    d.qtdHora = *h;
    d.fixo = cbFixo->isChecked();
    // The end is taken from the screen just for an external rail. On other rails d.fim keeps its
    // default, even though the disabled field may show a date.
    if (lTrilhoExterno && !meDataFim->isBlank()) {
        const std::optional<QDateTime> fim = meDataFim->dateTime();
        if (!fim) { meDataFim->setFocus(); return; }
        d.fim = *fim;
    }
    const Gravacao g = GravaPrevisao(db(), lTrilhoExterno, trilho_, aberta_, nSaldo, d);
    // Shown before the result is tested, so messages of a successful save appear as well.
    for (const QString& m : g.mensagens) Messages::plain(m);
    // On a refusal the lock, the page and the typed values stay, so the user can correct the field
    // and save again.
    if (!g.ok) {
        if (g.foco == Foco::DataInicio) meDataInicio->setFocus();
        else if (g.foco == Foco::Quantidade) edQuantidade->setFocus();
        return;
    }
    // Copied for the search below: the reload creates a new query, which no longer knows the row
    // that was being changed.
    const ChavePrevisao volta = aberta_;
    libera();
    ListaPrevisoes();
    if (qrLista_)
        qrLista_->Locate({QStringLiteral("Filial"), QStringLiteral("Num_Progr"), QStringLiteral("Num_Talao"), QStringLiteral("Cod_Reduz"),
                          QStringLiteral("Seq_Prev")},
                         {volta.filial, volta.numProgr, volta.numTalao, volta.codReduz, volta.seqPrev});
    // Comes last, because ListaPrevisoes has put the focus in the search field.
    mostra(tsLista, grLista);
}

void TfoCadPrevProducao::CancelarClick()
{
    // Nothing was stored, so the list is not reloaded and keeps its current row.
    libera();
    mostra(tsLista, grLista);
}

void TfoCadPrevProducao::ExcluirClick()
{
    ChavePrevisao c;
    if (!chaveDaLista(&c)) return;
    try {
        Previsao p;
        if (!LePrevisao(db(), c, &p)) return;
        // An empty text means there is no objection. This is asked before the confirmation, so the
        // user does not confirm a deletion that is already known to be impossible.
        if (const QString recusa = RecusaExclusao(db(), c); !recusa.isEmpty()) {
            Messages::plain(recusa);
            return;
        }
        if (!Messages::yesNo(QStringLiteral("Confirma eliminação deste registro ?"))) return;
        // The deletion can still be refused after the confirmation, and its reason is shown then.
        if (const QString recusa = ExcluiPrevisao(db(), c); !recusa.isEmpty()) Messages::plain(recusa);
    } catch (const db::DbError& e) {
        gui::MostraFalha(e);
    }
    // The list is reloaded after a deletion, a late refusal or a database error, so it shows the
    // stored state again. The earlier returns skip this and leave the list as it was.
    ListaPrevisoes();
}

} // namespace pcp::planning
