/*
 * Shows the PRECOS rows of one branch in an editable grid, with the global margins above and the
 * searches and wholesale index below. A typed cell passes through escreve, which turns it into a
 * value; the F11 and F12 keys and the index list supply theirs directly. All of them end in grava,
 * which writes through AlteraPlanilha, schedules a re-read and tells the register through its
 * callbacks. Margins take their own path in mudaMargem. Call abre before mostra, because without
 * an open sheet mostra only remembers the product. Moving to another row refreshes the lower panel
 * through mostraLinha.
 */
#include "products/telas/AbaPrecos.h"

#include "core/RecordHelpers.h"
#include "platform/gui/ControlBehaviours.h"
#include "platform/gui/DBGrid.h"
#include "platform/gui/Form.h"
#include "platform/gui/MaskEdit.h"
#include "platform/gui/MessageService.h"
#include "platform/gui/MostraFalha.h"
#include "platform/gui/Widgets.h"
#include "platform/text/Convert.h"
#include "platform/text/Format.h"
#include "platform/text/Rounding.h"

#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace pcp::products {

using gui::Messages;

namespace {

// Wraps the work done in signal handlers and grid callbacks: Qt does not support exceptions that
// escape from a slot, so they are shown to the user here instead.
template <class F> void guarda(F&& f)
{
    try {
        f();
    } catch (const std::exception& e) {
        gui::MostraFalha(e);
    }
}

// A null stays blank while a stored zero is shown as a number, so the two can be told apart in the
// grid.
QString valor(const QVariant& v) { return v.isNull() ? QString() : FormatFloat(u"##,##0.00"_s, v.toDouble()); }

} // namespace

AbaPrecos::AbaPrecos(db::Database& db, QWidget* parent) : QWidget(parent), db_(db)
{
    setObjectName(u"AbaPrecos"_s);
    // Enter on this tab neither moves the focus nor does anything else but end a cell's edit
    gui::setKeepsEnter(this);
    TPrecos = new db::Table(db_, u"PRECOS"_s, this);
    TPrecos->setObjectName(u"TPrecos"_s);

    auto* v = new QVBoxLayout(this);
    gbMargens = gui::groupBox(this, u"gbMargens"_s, u" Margens "_s);
    auto* mg = new QHBoxLayout(gbMargens);
    for (int i = 1; i <= 7; ++i) {
        mg->addWidget(new QLabel(i == 1 ? u"Marg.1"_s : u"Marg. %1"_s.arg(i), gbMargens));
        auto* e = gui::edit(gbMargens, u"edMargem%1"_s.arg(i));
        e->setFixedWidth(70);
        e->setAlignment(Qt::AlignRight);
        // Margins are numbered from 1 to 7 like their captions and fields, so slot 0 of the array
        // of eight stays null.
        edMargem[std::size_t(i)] = e;
        mg->addWidget(e);
        connect(e, &QLineEdit::editingFinished, this, [this, i, e] {
            // editingFinished can also arrive when the user merely leaves the box, so only text
            // the user has altered is written. The flag is then cleared to keep the same text from
            // being written twice.
            if (e->isModified()) guarda([&] { mudaMargem(i, e->text()); });
            e->setModified(false);
        });
    }
    mg->addStretch(1);
    v->addWidget(gbMargens);

    gridPrecos = new gui::DBGrid(this);
    gridPrecos->setObjectName(u"gridPrecos"_s);
    gridPrecos->setRowSelect(false);
    auto col = [](const char* campo, const char* titulo, int largura, bool somenteLeitura = false, bool valorMonetario = false) {
        gui::ColumnSpec c(QString::fromLatin1(campo), QString::fromUtf8(titulo), largura);
        c.readOnly = somenteLeitura;
        if (valorMonetario) c.format = valor;
        return c;
    };
    QList<gui::ColumnSpec> cols{col("Cod_Reduz", "Código", 55, true), col("Descricao", "Descrição", 200),
                                col("Marca", "Marca", 90),            col("PrecoCompra", "$ Compra", 70, false, true),
                                col("DescPer", "% Desc.", 50),        col("DescVlr", "$ Desc.", 60, false, true),
                                col("AcrePer", "% Acres.1", 55),      col("AcrePer2", "% Acres. 2", 55),
                                col("AcrePer3", "% Acres. 3", 55),    col("AcreVlr1", "$ Acres. 1", 60, false, true),
                                col("AcreVlr2", "$ Acres. 2", 60, false, true), col("PrecoCompraLiq", "$ Base", 70, true, true)};
    // These titles are fixed by position, Margem1 under "20 %" up to Margem7 under "50 %"; they do
    // not follow the values in the margin boxes. The columns take no typing, and the F11 and F12
    // keys act through tecla instead.
    const char* titulos[] = {"20 %", "25 %", "30 %", "35 %", "40 %", "45 %", "50 %"};
    for (int i = 1; i <= 7; ++i) {
        gui::ColumnSpec c(u"Margem%1"_s.arg(i), QString::fromLatin1(titulos[i - 1]), 65);
        c.readOnly = true;
        c.format = valor;
        cols << c;
    }
    cols << col("PrecoVarejo", "$ Varejo", 70, false, true) << col("IndiceAtacado", "Índice", 45, true)
         << col("PrecoAtacado", "$ Atacado", 70, false, true);
    gridPrecos->setColumns(cols);
    gridPrecos->setDataset(TPrecos);
    // ok stays false when escreve throws, so a failed write is reported to the grid as a refused
    // cell.
    gridPrecos->setCellWriter([this](const QString& campo, const QString& texto) {
        bool ok = false;
        guarda([&] { ok = escreve(campo, texto); });
        return ok;
    });
    gridPrecos->installEventFilter(this);
    v->addWidget(gridPrecos, 1);

    pnInferior = new QFrame(this);
    pnInferior->setObjectName(u"pnInferior"_s);
    auto* g = new QGridLayout(pnInferior);
    edBuscaCodigo = gui::edit(pnInferior, u"edBuscaCodigo"_s);
    edBuscaDescricao = gui::edit(pnInferior, u"edBuscaDescricao"_s, 45);
    edBuscaMarca = gui::edit(pnInferior, u"edBuscaMarca"_s, 20);
    g->addWidget(new QLabel(u"Código"_s, pnInferior), 0, 0);
    g->addWidget(edBuscaCodigo, 1, 0);
    g->addWidget(new QLabel(u"Descrição"_s, pnInferior), 0, 1);
    g->addWidget(edBuscaDescricao, 1, 1);
    g->addWidget(new QLabel(u"Marca"_s, pnInferior), 0, 2);
    g->addWidget(edBuscaMarca, 1, 2);
    for (QLineEdit* b : {edBuscaCodigo, edBuscaDescricao, edBuscaMarca}) {
        // each box clears and puts the grid in its own order
        gui::onEnter(b, [this, b] {
            b->clear();
            const QString ordem = b == edBuscaCodigo ? QString() : b == edBuscaDescricao ? u"DescrMarca"_s : u"MarcaDescr"_s;
            if (TPrecos->Active() && TPrecos->IndexName() != ordem) guarda([&] { MudaIndice(*TPrecos, ordem); });
        });
        // textEdited fires for typing only, so the clear above and the setText in mostra start no
        // search; mostra calls busca itself for that reason.
        connect(b, &QLineEdit::textEdited, this, [this, b] { guarda([&] { busca(b); }); });
    }
    edDescricao = gui::edit(pnInferior, u"edDescricaoPreco"_s);
    edMarca = gui::edit(pnInferior, u"edMarcaPreco"_s);
    edRefFornec = gui::edit(pnInferior, u"edRefFornecPreco"_s);
    for (QLineEdit* e : {edDescricao, edMarca, edRefFornec}) e->setReadOnly(true);
    g->addWidget(edDescricao, 2, 0, 1, 2);
    g->addWidget(edMarca, 2, 2);
    g->addWidget(edRefFornec, 2, 3);
    g->addWidget(new QLabel(u"Índices"_s, pnInferior), 0, 3);
    cbIndices = gui::comboBox(pnInferior, u"cbIndices"_s, {});
    g->addWidget(cbIndices, 1, 3);
    // activated comes from a user's choice and not from setCurrentIndex, so showing a row's index
    // never writes it back.
    connect(cbIndices, &QComboBox::activated, this, [this](int p) { guarda([&] { escolheIndice(p); }); });
    g->addWidget(gui::button(pnInferior, u"BotaoGravarPrecos"_s, u"Gravar"_s, [this] { guarda([&] { BotaoGravarClick(); }); }), 1, 4);
    v->addWidget(pnInferior);

    connect(TPrecos, &db::Dataset::recordChanged, this, [this] { guarda([&] { mostraLinha(); }); });
}

bool AbaPrecos::aberta() const { return TPrecos->Active(); }

// The margins' row must exist before mostraMargens reads it, and the index list must be loaded
// before mostraLinha looks the row's code up in it. On a sheet that is already open only the
// filter and the lists are renewed.
void AbaPrecos::abre(int filial, int fatModNf)
{
    filial_ = filial;
    fatModNf_ = fatModNf;
    GaranteMargens(db_);
    TPrecos->SetSqlFilter(u"Filial = ?"_s, {filial});
    if (!TPrecos->Active()) TPrecos->Open();
    listaIndices_ = LeIndices(db_);
    cbIndices->clear();
    for (const IndiceAtacado& i : listaIndices_) cbIndices->addItem(QString::number(i.codigo) + u" - "_s + FloatToStr(i.indice));
    mostraMargens();
    mostraLinha();
}

void AbaPrecos::fecha()
{
    if (TPrecos->Active()) TPrecos->Close();
}

// The grid itself stays enabled, so the rows can still be browsed. mostra takes the disabled lower
// panel as the sign of this state.
void AbaPrecos::bloqueia()
{
    gbMargens->setEnabled(false);
    pnInferior->setEnabled(false);
    gridPrecos->setCellWriter({});
}

void AbaPrecos::mostra(const ProdutoMostrado& produto, const QString& nome, const QString& marca)
{
    // Kept even when the sheet is closed, because grava later passes it to AlteraPlanilha as the
    // product on show.
    mostrado_ = produto;
    if (!TPrecos->Active() || produto.codigo == 0) return;
    PreparaLinhaPlanilha(db_, produto.filial, produto.codigo, nome, marca);
    // The row may just have been put in, so the table is re-read before Locate looks for it.
    TPrecos->Refresh();
    TPrecos->Locate(u"Cod_Reduz"_s, produto.codigo);
    if (pnInferior->isEnabled()) {
        edBuscaCodigo->setText(QString::number(produto.codigo));
        busca(edBuscaCodigo);
        gridPrecos->setFocus();
    }
}

// Four decimals are shown, the precision at which mudaMargem decides whether a margin has changed.
// It also serves to put the stored values back after a refused entry.
void AbaPrecos::mostraMargens()
{
    const MargensGlobais m = LeMargens(db_);
    for (int i = 1; i <= 7; ++i) {
        edMargem[std::size_t(i)]->setText(FormatFloat(u"0.0000"_s, m[std::size_t(i)]));
        edMargem[std::size_t(i)]->setModified(false);
    }
}

void AbaPrecos::mostraLinha()
{
    if (!TPrecos->Active() || TPrecos->IsEmpty()) {
        for (QLineEdit* e : {edDescricao, edMarca, edRefFornec}) e->clear();
        return;
    }
    edDescricao->setText((*TPrecos)[u"Descricao"_s].AsString());
    edMarca->setText((*TPrecos)[u"Marca"_s].AsString());
    // The supplier reference comes from a query of its own, run each time the current row changes.
    edRefFornec->setText(RefFornecProduto(db_, (*TPrecos)[u"Filial"_s].AsInteger(), (*TPrecos)[u"Cod_Reduz"_s].AsInteger()));
    const int codigo = (*TPrecos)[u"IndiceAtacado"_s].AsInteger();
    QSignalBlocker b(cbIndices);
    // Cleared first, so a row whose index code is not in the list shows no entry instead of the
    // previous row's.
    cbIndices->setCurrentIndex(-1);
    for (int p = 0; p < listaIndices_.size(); ++p)
        if (listaIndices_[p].codigo == codigo) cbIndices->setCurrentIndex(p);
}

// Writes one field of the current row. It gives false when there is no row, when
// EscreveComRetentativa gives up, or when the result carries a notice; in that last case the
// re-read and the callbacks still take place.
bool AbaPrecos::grava(const QString& campo, const QVariant& novo)
{
    if (!TPrecos->Active() || TPrecos->IsEmpty()) return false;
    const int filial = (*TPrecos)[u"Filial"_s].AsInteger();
    const int codigo = (*TPrecos)[u"Cod_Reduz"_s].AsInteger();
    ResultadoPlanilha r;
    if (!EscreveComRetentativa([&] { r = AlteraPlanilha(db_, fatModNf_, mostrado_, filial, codigo, campo, novo); })) return false;
    // re-read once the grid has closed the cell's editor
    QTimer::singleShot(0, this, [this] { guarda([&] { if (TPrecos->Active()) TPrecos->Refresh(); }); });
    if (!r.aviso.isEmpty()) Messages::info(r.aviso);
    // Only one callback is told: an effect on the product in edit goes to the register's open
    // edit, otherwise the register hears that a record was written.
    if (!r.produto.vazio()) {
        if (noProdutoEmEdicao) noProdutoEmEdicao(r.produto);
    } else if (produtoGravado) {
        produtoGravado();
    }
    return r.aviso.isEmpty();
}

// Fields outside CamposDigitados are refused silently. Descricao and Marca go on as typed; any
// other field must be a number, and a blank cell counts as 0, so emptying PrecoCompra writes 0.
bool AbaPrecos::escreve(const QString& campo, const QString& texto)
{
    if (!CamposDigitados().contains(campo, Qt::CaseInsensitive)) return false;
    if (campo.compare(u"Descricao"_s, Qt::CaseInsensitive) == 0 || campo.compare(u"Marca"_s, Qt::CaseInsensitive) == 0)
        return grava(campo, texto);
    double v = 0;
    if (!texto.trimmed().isEmpty()) {
        const auto n = parseFloat(texto);
        if (!n) {
            Messages::error(gui::comLegenda(gridPrecos->columnTitle(campo), invalidFloatText(texto)));
            return false;
        }
        v = *n;
    }
    return grava(campo, v);
}

void AbaPrecos::tecla(TeclaPlanilha t)
{
    if (!TPrecos->Active() || TPrecos->IsEmpty() || !gridPrecos->currentIndex().isValid()) return;
    const gui::ColumnSpec& c = gridPrecos->datasetModel()->columns().at(gridPrecos->currentIndex().column());
    const auto campo = CampoDaTecla(c.field, t);
    // This path goes straight to grava and not through the cell writer, so it has to check for
    // itself that the grid may be edited.
    if (!campo || !gridPrecos->datasetModel()->cellsEditable()) return;
    // The value is that of the cell under the cursor, and the field that CampoDaTecla names
    // receives it: 15.50 in a margin column is written as 15.50 there.
    grava(*campo, (*TPrecos)[c.field].AsFloat());
}

// A blank box means 0. Text that is not a number is reported and the stored margins are shown
// again.
void AbaPrecos::mudaMargem(int i, const QString& texto)
{
    double v = 0;
    if (!texto.trimmed().isEmpty()) {
        const auto n = parseFloat(texto);
        if (!n) {
            Messages::error(gui::comLegenda(*edMargem[std::size_t(i)], invalidFloatText(texto)));
            mostraMargens();
            return;
        }
        v = *n;
    }
    // Retyping "2" over a stored 2.0000 writes nothing, which spares the sheet a needless change;
    // the box only regains its four decimals.
    if (QuatroDecimais(v) == QuatroDecimais(LeMargens(db_)[std::size_t(i)])) {
        mostraMargens();
        return;
    }
    // The sheet is re-read only after a successful write, but the margins are shown again either
    // way, so a failed change does not linger in its box.
    if (EscreveComRetentativa([&] { MudaMargemGlobal(db_, i, v, fatModNf_); }) && TPrecos->Active()) TPrecos->Refresh();
    mostraMargens();
}

void AbaPrecos::escolheIndice(int posicao)
{
    // The position serves for both the box and listaIndices_, as abre fills them in the same
    // order. Entries with a code of 0 or less are not written.
    if (posicao < 0 || posicao >= listaIndices_.size() || listaIndices_[posicao].codigo <= 0) return;
    grava(u"IndiceAtacado"_s, listaIndices_[posicao].codigo);
}

void AbaPrecos::BotaoGravarClick()
{
    // every cell and margin is written as it is typed: nothing is left to post
    if (aoGravar) aoGravar();
}

// Runs at every keystroke. A code must match in full, so typing 123 looks for 1, 12 and then 123,
// while "cam" is enough to reach a description starting with "CAMISA".
void AbaPrecos::busca(QLineEdit* caixa)
{
    const QString texto = caixa->text();
    if (texto.isEmpty() || !TPrecos->Active()) return;
    if (caixa == edBuscaCodigo) {
        const auto n = parseInteger(texto.trimmed());
        if (!n) {
            Messages::error(invalidIntegerText(texto));
            return;
        }
        TPrecos->Locate(u"Cod_Reduz"_s, qlonglong(*n));
        return;
    }
    TPrecos->Locate(caixa == edBuscaDescricao ? u"Descricao"_s : u"Marca"_s, texto, db::LoCaseInsensitive | db::LoPartialKey);
}

bool AbaPrecos::eventFilter(QObject* o, QEvent* e)
{
    if (o == gridPrecos && e->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent*>(e)->key();
        if (k == Qt::Key_F11 || k == Qt::Key_F12) {
            guarda([&] { tecla(k == Qt::Key_F11 ? TeclaPlanilha::F11 : TeclaPlanilha::F12); });
            // F11 and F12 end here even when tecla finds nothing to do, so the grid never handles
            // them itself.
            return true;
        }
    }
    return QWidget::eventFilter(o, e);
}

} // namespace pcp::products
