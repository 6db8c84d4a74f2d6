// "Cadastro de Produtos": the code fields with their look-ups, the code search buttons, the tax
// groups of "Principal" and the import-content (FCI) rows of "Secundário". The reads are
// CodigosProduto's; the FCI rows are kept here until "Gravar" stores them with the product.
#include "products/telas/CadProduto.h"

#include "core/Instalacoes.h"
#include "core/RecordHelpers.h"
#include "core/RunState.h"
#include "core/SelecaoRegistros.h"
#include "platform/gui/DBGrid.h"
#include "platform/gui/DataControls.h"
#include "platform/gui/MessageService.h"
#include "platform/gui/MostraFalha.h"
#include "platform/gui/Widgets.h"
#include "products/CodigosProduto.h"

#include <QDesktopServices>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace pcp::products {

using namespace pcp::instalacao;
using gui::Messages;

namespace {

// Read again at each call, so a list reloaded later uses the branch that is current then.
int filialAtual() { return Run().nFilialAtual; }

// Runs one handler's work and shows a std::exception as a message. Qt slots must not let an
// exception out into the event loop, so the handlers here that read the database go through it.
// What stood after the failing step inside f is skipped, but the caller goes on with its next
// line.
template <class F> void protegido(F&& f)
{
    try {
        f();
    } catch (const std::exception& e) {
        gui::MostraFalha(e);
    }
}

// A look-up as wide as its column lets it, whatever the length of its descriptions.
template <class C> C* estreito(C* c)
{
    // With this policy the width asked for comes from the minimum contents length, here 2
    // characters, and not from the longest description. The layout's stretch may still widen the
    // box.
    c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    c->setMinimumContentsLength(2);
    return c;
}

// A column of groups, one under the other, without margins of its own.
QVBoxLayout* coluna(QWidget*& w, const QString& nome)
{
    // The widget is handed back through w and the layout through the return value. It is made
    // without a parent, so the caller must place it in a layout or a tab that takes it over; v
    // belongs to w.
    w = new QWidget;
    w->setObjectName(nome);
    auto* v = new QVBoxLayout(w);
    v->setContentsMargins(0, 0, 0, 0);
    return v;
}

} // namespace

// ---------------------------------------------------------------- code fields

QLayout* TFoCadProduto::codigoComLista(QWidget* pai, const QString& c, const QString& nomeLista)
{
    // Builds the row of one code field: a narrow box for the code and, when TabelaDoCampo knows
    // the field, a combo over a memory table of codes and descriptions. The combo works on the
    // same TEstProma field as the box. A field without a table gets the box alone, with no list
    // and no check of the code.
    auto* linha = new QHBoxLayout;
    auto* e = campo(pai, c);
    e->setMaximumWidth(70);
    linha->addWidget(e);
    if (const TabelaCodigo* t = TabelaDoCampo(c)) {
        auto* lista = new db::MemTable(CamposListaCodigo(), this);
        lista->setObjectName(u"lista"_s + c);
        // The key is the field's name: recarregaListas finds the table to read again from it.
        listas_.insert(c, lista);
        auto* lc = estreito(new gui::DBLookupCombo(TEstProma, c, lista, u"Codigo"_s, u"Descricao"_s, pai));
        lc->setObjectName(nomeLista);
        linha->addWidget(lc, 1);
        // The lambda keeps the pointer t for as long as the form lives, so the entry TabelaDoCampo
        // returns must not be a temporary. Each read has its own protegido, so a list that fails
        // to load does not stop the tab from being built.
        const auto le = [this, t, lista] { protegido([&] { LeListaCodigo(db_, *t, filialAtual(), *lista); }); };
        le();
        if (c.startsWith(u"Nivel"_s)) {
            // classes another user just made appear when the list drops down
            connect(lc, &gui::DBLookupCombo::droppedDown, this, le);
        } else if (c.startsWith(u"Cod_For"_s)) {
            // suppliers' names are long: the list opens wide, the box keeps its width
            lc->setFixedWidth(232);
            lc->setDropDownWidth(360);
        }
        // editingFinished comes on Enter and on leaving the box, not at each key, so a half-typed
        // code is not looked up.
        connect(e, &QLineEdit::editingFinished, this, [this, e] { protegido([&] { confereCodigoDigitado(e); }); });
    }
    return linha;
}

// A typed code the table lacks is said at once; the code stays for the user to mend.
void TFoCadProduto::confereCodigoDigitado(gui::DBEdit* e)
{
    // When the box was left for "Cancelar" the code is about to be thrown away. A message here,
    // with the focus pulled back, would get in the way of the cancel.
    if (!editando() || botoes_.value(u"BotaoCancelar"_s)->hasFocus()) return;
    // The check reads the field and not the text of the box, so the typed text has to reach the
    // field first. When the commit is refused there is no new value to check.
    if (!e->link().commit(true)) return;
    const QString c = e->link().fieldName();
    const QString m = ConfereCodigo(db_, filialAtual(), c, (*TEstProma)[c].Value());
    if (m.isEmpty()) return;
    Messages::info(m);
    e->setFocus();
}

void TFoCadProduto::recarregaListas()
{
    // Fills the same MemTable objects again, so the combos bound to them stay valid. Each list has
    // its own protegido: one that fails is reported and the others are still read. The IPI list of
    // montaTributacao is not kept in listas_ and is not read again here.
    for (auto it = listas_.cbegin(); it != listas_.cend(); ++it)
        if (const TabelaCodigo* t = TabelaDoCampo(it.key())) protegido([&] { LeListaCodigo(db_, *t, filialAtual(), *it.value()); });
}

QPushButton* TFoCadProduto::botaoPesquisa(QWidget* pai, const QString& c, const QString& texto)
{
    // The lambda holds its own copy of the field name, because the caller's string may be gone by
    // the time of the click. For CodEnquadIPI the button is named and kept as
    // "btPesqCodEnquadIPI".
    auto* b = gui::button(pai, u"btPesq"_s + c, texto, [this, c] { protegido([&] { PesquisaCodigoClick(c); }); });
    b->setFixedWidth(28);
    botoes_.insert(u"btPesq"_s + c, b);
    return b;
}

void TFoCadProduto::PesquisaCodigoClick(const QString& c)
{
    if (!editando()) return;   // a consulted product is only shown
    // The field decides the query, the dialog writes the chosen code into the field's box, and
    // only then is the value stored in TEstProma. For CEST the query is PesquisaCest and the box
    // "edCEST".
    std::optional<PesquisaCodigo> p;
    if (c == u"CLAS_FISC"_s) p = PesquisaNcm();
    else if (c == u"CEST"_s) p = PesquisaCest();
    else if (c == u"CodigoContabil"_s) p = PesquisaContaContabil();
    else if (c == u"CodAliqZeroPisCofins"_s) {
        // The codes offered depend on the CST, taken from the box as it is typed now and not from
        // the record. When the search gives no query, the reason it left in recusa is shown and no
        // dialog opens.
        QString recusa;
        if (auto* cst = findChild<QLineEdit*>(u"edCST_PisCofins"_s)) p = PesquisaPisCofins(cst->text(), &recusa);
        if (!p) {
            Messages::info(recusa);
            return;
        }
    } else {
        // A field not named above is taken for one of the IPI ones, which have their search
        // buttons in montaTributacao. A new button for another kind of code needs its own branch
        // before this one.
        p = PesquisaEnquadramentoIpi(c);
    }
    // The box is found by its object name, "ed" and the field, with the NCM box as the exception.
    // Renaming a box would make its search end silently at the next line.
    auto* e = findChild<QLineEdit*>(c == u"CLAS_FISC"_s ? u"DbeNCM"_s : u"ed"_s + c);
    if (!e) return;
    // Kept both to see whether the dialog changed anything and to put back a choice that cannot be
    // used.
    const QString antes = e->text();
    SelecaoMultipla(db_, p->select, p->where, p->ordem, p->campoCodigo, p->campoDescricao, u"Codigo"_s, QString(), e, 1,
                    p->valores);
    // An unchanged text means that nothing new was chosen. The state is asked again because the
    // dialog ran in between, and a field may only be written while the product is being included
    // or edited.
    if (e->text() == antes || !editando()) return;
    // The value is assigned to the field directly, since a text set by program is not the same as
    // one typed by the user. When ValorEscolhido gives no value for the text, the box goes back to
    // what it showed before.
    if (const auto v = ValorEscolhido(c, e->text())) (*TEstProma)[c] = *v;
    else e->setText(antes);
    if (c == u"CodAliqZeroPisCofins"_s) mostraPisCofins();
}

void TFoCadProduto::mostraPisCofins()
{
    // The box exists only after montaTributacao has built it.
    if (!edDescricaoPisCofins) return;
    // Cleared before the tests and the read, so a closed or empty table, or a read that fails,
    // never leaves the description of the previous product on the screen.
    edDescricaoPisCofins->clear();
    if (!TEstProma->Active() || TEstProma->IsEmpty()) return;
    edDescricaoPisCofins->setText(
        DescricaoPisCofins(db_, (*TEstProma)[u"CST_PisCofins"_s].AsString(), (*TEstProma)[u"CodAliqZeroPisCofins"_s].AsString()));
}

// ---------------------------------------------------------------- "Principal": the other fields

QWidget* TFoCadProduto::montaComplemento()
{
    // Made without a parent: the caller places it in the tab.
    auto* w = new QWidget;
    w->setObjectName(u"pnComplemento"_s);
    gui::FieldGrid g(w);
    g.layout()->setContentsMargins(0, 0, 0, 0);
    g.row(u"Multiplicador"_s, campo(w, u"Multiplicador"_s));
    g.addRow(u"CT"_s, codigoComLista(w, u"CodCT"_s, u"DblCT"_s));
    g.row(u"Classe"_s, campo(w, u"Classe"_s));
    g.row(u"Cod. ONU"_s, campo(w, u"Cod_Onu"_s));
    g.row(u"Comprimento"_s, campo(w, u"Comprimento"_s));
    auto* data = new gui::DBDateEdit(TEstProma, u"DataLote"_s, w);
    data->setObjectName(u"edDataLote"_s);
    g.row(u"Data"_s, data);
    g.row(u"Lote"_s, campo(w, u"Lote"_s));
    g.row(u"Din"_s, campo(w, u"Din"_s));
    g.row(u"Largura"_s, campo(w, u"Largura"_s));
    g.row(u"Qtd.Conversão"_s, campo(w, u"Qtd_Conv"_s));
    g.row(u"Grade Secund."_s, campo(w, u"TIPO"_s));
    g.row(u"Grupo Embalagem"_s, campo(w, u"GrupoEmbalagem"_s));
    g.row(u"Classe de Risco"_s, campo(w, u"ClasseDeRisco"_s));
    auto* complemento = estreito(new gui::DBComboBox(TEstProma, u"TipoComplementoNfe"_s, {}, w));
    complemento->setObjectName(u"cbTipoComplementoNfe"_s);
    // The captions and the stored values go in pairs by position: "2 - Medicamentos" stores the
    // number 2. Both lists must keep the same order and length.
    complemento->setItems({u"0 - Sem Complemento"_s, u"1 - Veículos"_s, u"2 - Medicamentos"_s, u"3 - Combustiveis"_s}, {0, 1, 2, 3});
    g.row(u"Complementar Nf-e"_s, complemento);
    g.row(u"Altura"_s, campo(w, u"Altura"_s));
    // The ANP code has a combo but no box to type in, so the list is built here and not by
    // codigoComLista. Keeping it in listas_ lets recarregaListas refresh it with the others.
    auto* anp = new db::MemTable(CamposListaCodigo(), this);
    anp->setObjectName(u"listaCodANP"_s);
    listas_.insert(u"CodANP"_s, anp);
    // TabelaDoCampo must know CodANP: its result is used here without a test.
    protegido([&] { LeListaCodigo(db_, *TabelaDoCampo(u"CodANP"_s), filialAtual(), *anp); });
    auto* dblAnp = estreito(new gui::DBLookupCombo(TEstProma, u"CodANP"_s, anp, u"Codigo"_s, u"Descricao"_s, w));
    dblAnp->setObjectName(u"DblANP"_s);
    g.row(u"Código ANP"_s, dblAnp);
    g.addStretch();
    return w;
}

QWidget* TFoCadProduto::montaTributacao()
{
    QWidget* w = nullptr;
    auto* v = coluna(w, u"pnTributacao"_s);

    auto* issqn = gui::groupBox(w, u"gbIssqn"_s, u"Tributação Issqn:"_s);
    gui::FieldGrid gi(issqn);
    gi.layout()->setContentsMargins(6, 6, 6, 6);
    auto* retido = estreito(new gui::DBComboBox(TEstProma, u"IssqnRetido"_s, {}, issqn));
    retido->setObjectName(u"cbIssqnRetido"_s);
    // The user sees "Sim" and "Não"; the field stores "S" and "N".
    retido->setItems({u"Sim"_s, u"Não"_s}, {u"S"_s, u"N"_s});
    gi.row(u"Issqn Retido"_s, retido);
    gi.addRow(u"Cod. Serviço"_s, codigoComLista(issqn, u"CListServ"_s, u"DblCListServ"_s));
    gi.row(u"% Ret. ISSQN"_s, campo(issqn, u"PercRedIssqn"_s));
    v->addWidget(issqn);

    auto* geral = gui::groupBox(w, u"gbTributacaoGeral"_s, u"Tributação - Geral"_s);
    gui::FieldGrid gg(geral);
    gg.layout()->setContentsMargins(6, 6, 6, 6);
    gg.row(u"% Aprox. de Imposto"_s, campo(geral, u"PercCalcAproxImp"_s));
    // One list serves the three IPI combos below, so the table is read once and not three times.
    auto* enquad = new db::MemTable(CamposListaCodigo(), this);
    enquad->setObjectName(u"listaCodEnquadIPI"_s);
    protegido([&] {
        // The description of the table is written out here because three fields share it, while
        // TabelaDoCampo goes by a single field. It is needed only during this read.
        const TabelaCodigo t{QString(), u"CODENQUADIPI"_s, u"Codigo"_s, u"DescricaoReduzida"_s, false, false, QString()};
        LeListaCodigo(db_, t, filialAtual(), *enquad);
    });
    const std::pair<const char*, const char*> ipi[] = {
        {"EnquadIpiImune", "Enquad Ipi - Imune"}, {"EnquadIpiSusp", "Enquad Ipi - Suspensão"}, {"CodEnquadIPI", "Enquad Ipi - Isento"}};
    for (const auto& [c, titulo] : ipi) {
        const QString nome = QString::fromLatin1(c);
        auto* caixas = new QWidget(geral);
        auto* linha = new QHBoxLayout(caixas);
        linha->setContentsMargins(0, 0, 0, 0);
        auto* e = campo(caixas, nome);
        // The box and the combo are both disabled, so the user changes these codes through the
        // search button alone. The combo is there to show the description beside the code.
        e->setEnabled(false);   // only the search fills it
        e->setMaximumWidth(50);
        linha->addWidget(e);
        linha->addWidget(botaoPesquisa(caixas, nome));
        auto* lc = estreito(new gui::DBLookupCombo(TEstProma, nome, enquad, u"Codigo"_s, u"Descricao"_s, caixas));
        lc->setObjectName(u"lc"_s + nome);
        lc->setEnabled(false);
        linha->addWidget(lc, 1);
        // the caption above its boxes: the group stays as narrow as the others
        gg.addWide(gui::label(geral, u"lb"_s + nome, QString::fromUtf8(titulo)));
        gg.addWide(caixas);
    }
    v->addWidget(geral);

    auto* pis = gui::groupBox(w, u"gbPisCofins"_s, u"Tributação Pis e Cofins:"_s);
    gui::FieldGrid gp(pis);
    gp.layout()->setContentsMargins(6, 6, 6, 6);
    // One row with the rate and its unit. The check box stores "R" when the rate is an amount in
    // R$ and "P" when it is a percentage: ticking "Em R$" beside "% Pis" puts "R" into PisAliqQtd.
    auto aliquota = [&](const char* percentual, const char* emValor, const char* titulo) {
        auto* linha = new QHBoxLayout;
        linha->addWidget(campo(pis, QString::fromLatin1(percentual)));
        auto* r = new gui::DBCheckBox(u"Em R$"_s, TEstProma, QString::fromLatin1(emValor), pis);
        r->setValues(u"R"_s, u"P"_s);
        r->setObjectName(u"cb"_s + QString::fromLatin1(emValor));
        linha->addWidget(r);
        gp.addRow(QString::fromUtf8(titulo), linha);
    };
    aliquota("PercPis", "PisAliqQtd", "% Pis");
    aliquota("PercCofins", "CofinsAliqQtd", "% Cofins");
    // PesquisaCodigoClick reads this box, by the name "edCST_PisCofins", to decide which zero-rate
    // codes it may offer.
    auto* cst = campo(pis, u"CST_PisCofins"_s);
    cst->setMaximumWidth(40);
    gp.addWide(gui::label(pis, u"lbedCST_PisCofins"_s, u"Código CST Pis Cofins:"_s));
    gp.addRow(QString(), cst);
    auto* zero = new QHBoxLayout;
    auto* cod = campo(pis, u"CodAliqZeroPisCofins"_s);
    cod->setMaximumWidth(90);
    zero->addWidget(cod);
    zero->addWidget(botaoPesquisa(pis, u"CodAliqZeroPisCofins"_s, u"!"_s));
    edDescricaoPisCofins = gui::edit(pis, u"edDescricaoPisCofins"_s);
    edDescricaoPisCofins->setReadOnly(true);
    zero->addWidget(edDescricaoPisCofins, 1);
    gp.addRow(u"Cod. Aliq. Zero"_s, zero);
    connect(cod, &QLineEdit::editingFinished, this, [this, cod] {
        // mostraPisCofins reads the field and not the box, so the typed code is stored before the
        // description is looked up.
        cod->link().commit(false);
        protegido([&] { mostraPisCofins(); });
    });
    // only while one product is shown: moving through the list reads nothing for it
    connect(TEstProma, &db::Dataset::dataSetChanged, this, [this] {
        // During an edit the record also signals changes, and a read for each of them would be
        // waste. There the description is renewed when the code box is left and after the search
        // instead.
        if (estado_ != Estado::Navegando && TEstProma->State() == db::DsState::Browse) protegido([&] { mostraPisCofins(); });
    });
    v->addWidget(pis);
    v->addStretch();
    return w;
}

// ---------------------------------------------------------------- "Secundário": the other fields, FCI

QWidget* TFoCadProduto::montaSecundarioComplemento()
{
    QWidget* w = nullptr;
    auto* v = coluna(w, u"pnSecundarioComplemento"_s);
    auto* dados = new QWidget(w);
    gui::FieldGrid g(dados);
    g.row(u"Registo MS"_s, campo(dados, u"RegistroMS"_s));
    g.row(u"Codigo DCB"_s, campo(dados, u"CodigoDCB"_s));
    auto* controlado = new gui::DBCheckBox(u"Produto controlado"_s, TEstProma, u"ProdutoControlado"_s, dados);
    controlado->setObjectName(u"cbProdutoControlado"_s);
    g.addWide(controlado);
    auto* validade = new QHBoxLayout;
    validade->addWidget(campo(dados, u"Validade"_s));
    auto* tipo = new gui::DBComboBox(TEstProma, u"TipoValidade"_s, {}, dados);
    tipo->setObjectName(u"cbTipoValidade"_s);
    tipo->setItems({u"Dias"_s, u"Meses"_s, u"Anos"_s}, {u"D"_s, u"M"_s, u"A"_s});
    validade->addWidget(gui::label(dados, u"lbTipoValidade"_s, u"Tipo Validade"_s));
    validade->addWidget(tipo);
    g.addRow(u"Validade"_s, validade);
    // the tools only where the branch keeps them
    auto* ferramenta = new QWidget(dados);
    ferramenta->setObjectName(u"pnFerramenta"_s);
    auto* fl = new QHBoxLayout(ferramenta);
    fl->setContentsMargins(0, 0, 0, 0);
    fl->addWidget(gui::label(ferramenta, u"lbFerramenta"_s, u"Ferramenta"_s));
    fl->addLayout(codigoComLista(ferramenta, u"Cod_Ferramenta"_s, u"DblFerramenta"_s), 1);
    g.addWide(ferramenta);
    v->addWidget(dados);

    auto* fci = gui::groupBox(w, u"gbFci"_s, u"FCI - Ficha de Conteudo Importado"_s);
    auto* fv = new QVBoxLayout(fci);
    auto* valores = new QWidget(fci);
    gui::FieldGrid fg(valores);
    fg.row(u"% Conteúdo Importado"_s, campo(valores, u"PercConteudoImportado"_s));
    fg.row(u"Vlr Parcela Importada"_s, campo(valores, u"VlrParcelaImpFCI"_s));
    fg.row(u"Vlr Médio Venda"_s, campo(valores, u"VlrMedVendaItImp"_s));
    fv->addWidget(valores);
    // The rows live in a memory table that belongs to the form. It is opened here, before the grid
    // and the entry boxes are bound to it.
    TFci = new db::MemTable(CamposFci(), this);
    TFci->setObjectName(u"TFci"_s);
    TFci->SetTableName(u"ESTPROMA_FCI"_s);
    TFci->Open();
    gridFci = new gui::DBGrid(TFci,
                              {{u"DataFCI"_s, u"Data FCI"_s, 70}, {u"NumeroFCI"_s, u"Numero FCI"_s, 150},
                               {u"NumeroProt"_s, u"Protocolo"_s, 90}, {u"PercConteudoImportado"_s, u"% Cont. Imp."_s, 70},
                               {u"PrecoUnit"_s, u"Preço Unit."_s, 70}},
                              fci);
    gridFci->setObjectName(u"gridFci"_s);
    gridFci->setMinimumHeight(70);
    fv->addWidget(gridFci, 1);
    fv->addLayout(gui::buttonRow({botaoTela(fci, "FciBotaoIncluir", "Incluir", &TFoCadProduto::FciBotaoIncluirClick),
                                  botaoTela(fci, "FciBotaoAlterar", "Alterar", &TFoCadProduto::FciBotaoAlterarClick),
                                  botaoTela(fci, "FciBotaoExcluir", "Excluir", &TFoCadProduto::FciBotaoExcluirClick)},
                                 true));
    pnFci = new QFrame(fci);
    pnFci->setObjectName(u"pnFci"_s);
    gui::FieldGrid pg(pnFci);
    auto* dataFci = new gui::DBDateEdit(TFci, u"DataFCI"_s, pnFci);
    dataFci->setObjectName(u"edFciDataFCI"_s);
    pg.row(u"Data FCI"_s, dataFci);
    const std::pair<const char*, const char*> campos[] = {{"NumeroFCI", "Numero FCI"}, {"NumeroProt", "Protocolo"},
                                                          {"PercConteudoImportado", "% Conteúdo Importado"},
                                                          {"PrecoUnit", "Preço Unit."}};
    for (const auto& [c, t] : campos) {
        // These boxes write to TFci and not to the product. The prefix "edFci" keeps their names
        // apart from the product's own boxes: PercConteudoImportado exists both in TEstProma,
        // further up on this tab, and in the FCI rows.
        auto* e = new gui::DBEdit(TFci, QString::fromLatin1(c), pnFci);
        e->setObjectName(u"edFci"_s + QString::fromLatin1(c));
        pg.row(QString::fromUtf8(t), e);
    }
    pg.addRow(QString(), gui::buttonRow({botaoTela(pnFci, "FciBotaoOK", "OK", &TFoCadProduto::FciBotaoOKClick),
                                         botaoTela(pnFci, "FciBotaoCancelar", "Cancelar", &TFoCadProduto::FciBotaoCancelarClick)},
                                        true));
    fv->addWidget(pnFci);
    // The entry panel is closed at first; painelFci opens it for a new row or for a change.
    pnFci->setVisible(false);
    v->addWidget(fci, 1);
    return w;
}

// The product's FCI rows while one product is shown; in consult they are only read.
void TFoCadProduto::carregaFci(bool produtoAberto)
{
    // Nothing to load while the FCI group has not been built yet.
    if (!TFci) return;
    // A row still being entered is dropped first, so that the table is in Browse when it is filled
    // or emptied. The panel is closed for the same reason: it would show a row that no longer
    // exists.
    if (TFci->State() != db::DsState::Browse) TFci->Cancel();
    painelFci(false);
    if (produtoAberto) {
        LeFciProduto(db_, filialAtual(), codigoAtual(), *TFci);
    } else {
        TFci->EmptyTable();
    }
    // The buttons follow estado_, so the state of the screen must be set before this call.
    // Consulting loads the rows but leaves the buttons disabled.
    const bool edita = estado_ == Estado::Incluindo || estado_ == Estado::Alterando;
    for (const char* b : {"FciBotaoIncluir", "FciBotaoAlterar", "FciBotaoExcluir"})
        botoes_.value(QString::fromLatin1(b))->setEnabled(edita);
}

void TFoCadProduto::painelFci(bool aberto)
{
    pnFci->setVisible(aberto);
    // While the panel is open the grid is closed, so the user cannot move to another row in the
    // middle of an entry. The three buttons go off with it: only OK and "Cancelar" lead out.
    gridFci->setEnabled(!aberto);
    const bool edita = estado_ == Estado::Incluindo || estado_ == Estado::Alterando;
    for (const char* b : {"FciBotaoIncluir", "FciBotaoAlterar", "FciBotaoExcluir"})
        botoes_.value(QString::fromLatin1(b))->setEnabled(!aberto && edita);
}

void TFoCadProduto::FciBotaoIncluirClick()
{
    if (!editando()) return;
    // The rule for a new row is decided in RecusaNovaFci, which answers with the text to show. An
    // empty text means that the row may be added.
    const QString recusa = RecusaNovaFci(*TFci);
    if (!recusa.isEmpty()) {
        Messages::info(recusa);
        return;
    }
    // The row is appended before the panel opens, so the boxes start on the new row and not on the
    // one selected in the grid.
    TFci->Append();
    fciInclusao_ = true;
    painelFci(true);
    if (auto* e = findChild<QWidget*>(u"edFciDataFCI"_s)) e->setFocus();
}

void TFoCadProduto::FciBotaoAlterarClick()
{
    // The state is tested here too, besides the disabled button, and an empty table has no row to
    // put into edit.
    if (!editando() || TFci->IsEmpty()) return;
    TFci->Edit();
    fciInclusao_ = false;
    painelFci(true);
}

void TFoCadProduto::FciBotaoOKClick()
{
    // a refused value keeps the panel open on it
    if (!gui::updateRecord(*TFci)) return;
    if (TFci->State() != db::DsState::Browse) TFci->Post();
    painelFci(false);
}

void TFoCadProduto::FciBotaoCancelarClick()
{
    // Cancel drops a row that was being added and gives a changed row its old values back. It is
    // called only when a row is in entry.
    if (TFci->State() != db::DsState::Browse) TFci->Cancel();
    painelFci(false);
}

void TFoCadProduto::FciBotaoExcluirClick()
{
    if (!editando() || TFci->IsEmpty()) return;
    // The row leaves the memory table only, and only after the user agrees.
    if (Messages::yesNo(u"Confirma exclusão do registro?"_s)) TFci->Delete();
}

// ---------------------------------------------------------------- "Região Fiscal": clear buttons

QLayout* TFoCadProduto::botaoLimpaRegiao(QWidget* pai, QWidget* e, const QString& c)
{
    // When a layout comes back, it already holds e and the caller must not place e again. With
    // nullptr the box was not touched and the caller places it alone.
    if (c != u"CstICMS"_s && c != u"CstIcmsNFCe"_s && c != u"COD_CARIMB"_s) return nullptr;
    auto* linha = new QHBoxLayout;
    linha->addWidget(e, 1);
    auto* x = gui::button(pai, u"btLimpa"_s + c, u" X "_s, [this, c] { protegido([&] { LimpaRegiaoClick(c); }); });
    x->setToolTip(u"Clique aqui para remover o carimbo da região fiscal selecionada"_s);
    x->setFixedWidth(28);
    botoes_.insert(u"btLimpa"_s + c, x);
    linha->addWidget(x);
    return linha;
}

void TFoCadProduto::LimpaRegiaoClick(const QString& c)
{
    const db::DsState st = TAliqBase->State();
    // A region's field can be written only while its row is being added or changed. In any other
    // state the click does nothing.
    if (st != db::DsState::Edit && st != db::DsState::Insert) return;
    // Only the stamp asks for confirmation; the two CST fields are cleared at once.
    if (c == u"COD_CARIMB"_s
        && !Messages::yesNo(u"Tem certeza que deseja deixar o carimbo desta região fiscal em branco ?"_s))
        return;
    // The stamp becomes null, while the CST fields receive an empty text. The two are different
    // values in the database, so the cases must not be merged.
    if (c == u"COD_CARIMB"_s) (*TAliqBase)[c].Clear();
    else (*TAliqBase)[c] = QString();
}

} // namespace pcp::products
