/*
 * Runs the multiple-selection dialog: a searchable list on one side, the chosen rows on the other,
 * and a text field that receives the result. configura() sets the query up and runs the first
 * search; localizar() rebuilds and reopens the list for each search or change of order. Chosen
 * rows are copied into an in-memory table, so they outlast a new search. Confirming joins their
 * keys into the caller's field, and cancelling leaves that field alone. Three flags, clicou_,
 * marcou_ and limpou_, record what the user did, so that the current row is not mistaken for a
 * choice.
 */
#include "core/SelecaoRegistros.h"
#include "core/Instalacoes.h"
#include "core/Layouts.h"
#include "core/RunState.h"
#include "core/SelecaoConsulta.h"
#include "platform/gui/MessageService.h"
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace pcp {

namespace {

bool contem(const QString& sqlUpper, const char* nome) { return sqlUpper.contains(QLatin1String(nome)); }

const QString kMaximo = u"O numero máximo de registros possiveis de selecionar já foi ultrapassado!"_s;

} // namespace

QString TFoSelecaoMultipla::selectFixo(const QString& sqlSelect) { return selecaoSelectFixo(sqlSelect); }

QList<gui::ColumnSpec> TFoSelecaoMultipla::colunas(const QString& sqlSelect)
{
    const QString u = sqlSelect.toUpper();
    // The later blocks change these two by position, so Codigo and Descricao must stay first. The
    // blocks look for a table name anywhere in the select and add up: one naming both CLIFOR and
    // COMPRESS gets the columns of both.
    QList<gui::ColumnSpec> c{{u"Codigo"_s, u"Codigo"_s, 64}, {u"Descricao"_s, u"Descricao"_s, 250}};
    auto add = [&](const char* f, const char* t, int w) { c.append({QString::fromUtf8(f), QString::fromUtf8(t), w}); };
    if (contem(u, "ESTPROMA") && !contem(u, "ESTPROMANCM")) {
        add("Unid_Pad", "Unidade", 30); add("Marca", "Marca", 100); add("Referencia", "Referencia", 100);
        add("RefFornec", "Ref. Fornecedor", 100); add("NOME2", "Nome 2", 100); add("LOCALIZA", "Localiza", 100);
        add("OBSERV1", "Obs 1", 200); add("QTD_FIS", "Saldo", 200);
    }
    if (contem(u, "ESTPROMANCM")) { c[0].width = 100; c[1].width = 390; }
    if (contem(u, "CARIMBO")) {
        c[1].width = 100;
        add("CAR_DESC1", "Linha 1", 100);
        for (int i = 2; i <= 6; ++i) c.append({u"CAR_DESC%1"_s.arg(i), u"Linha %1"_s.arg(i), 125});
    }
    if (contem(u, "CONTASREFERENCIAL")) {
        add("DtInicioValidade", "Inicio Validade", 70); add("DtFimValidade", "Fim Validade", 70); add("Tipo", "Tipo", 20);
    }
    if (contem(u, "TABISENCAOOUTRASICMSRS")) {
        add("Tipo", "Tipo", 35); add("ValidadeInicial", "Inicio Validade", 70); add("ValidadeFinal", "Fim Validade", 70);
    }
    if (contem(u, "CLIFOR")) {
        add("FANTASIA", "Fantasia", 100); add("CIDADE", "Cidade", 125); add("BAIRRO", "Bairro", 125);
        add("ENDERECO", "Endereço", 175); add("NUMERO", "Numero", 50); add("COMPLEMENTO", "Complemento", 120);
        add("CGC", "Cnpj", 100); add("TELEFONE1", "Telefone 1", 100); add("TELEFONE2", "Telefone 2", 100);
        add("E_Mail", "Email", 100); add("Observacao", "Observacao 1", 100); add("Observa2", "Observacao 2", 100);
    }
    if (contem(u, "MANUTEQUIP")) {
        c[1].width = 350;
        add("Cod_Reduz", "Código", 60); add("Referencia", "Referencia", 120); add("Modelo", "Modelo", 70);
    }
    if (contem(u, "COMPRESS")) add("Modelo", "Modelo", 70);
    // Assigns the whole list instead of adding to it, so it comes last; a block placed after it
    // would add to these three columns.
    if (contem(u, "NATUOPER"))
        c = {{u"Codigo"_s, u"Código"_s, 60}, {u"COMPLNATOP"_s, u"COMPLNATOP"_s, 60}, {u"Descricao"_s, u"Descricao"_s, 400}};
    return c;
}

QStringList TFoSelecaoMultipla::entradasPesquisa(const QString& sqlSelect)
{
    // the operation natures search their complement between code and description
    if (contem(sqlSelect.toUpper(), "NATUOPER")) return {u"Codigo"_s, u"COMPLNATOP"_s, u"Descricao"_s};
    // The entries are column titles, not field names, because localizar() finds the column by its
    // title. A title already present is not repeated.
    QStringList entradas{u"Codigo"_s, u"Descricao"_s};
    for (const gui::ColumnSpec& c : colunas(sqlSelect))
        if (!entradas.contains(c.title) && c.field != u"Codigo"_s && c.field != u"Descricao"_s) entradas << c.title;
    return entradas;
}

TFoSelecaoMultipla::TFoSelecaoMultipla(db::Database& base, QWidget* parent) : gui::Form(parent), base_(base)
{
    setObjectName(u"TFoSelecaoMultipla"_s);
    setWindowTitle(u"Filtro de Seleção Multipla :"_s);
    setCloseAction(gui::CloseAction::Free);
    setCentered(true);
    lista_ = new db::Query(base_, this);
    lista_->setObjectName(u"QLista"_s);
    // The selection keeps just these two texts, whatever the list shows. chaveSelecao() and
    // jaSelecionado() depend on these names and sizes.
    sel_ = new db::MemTable({{u"Codigo"_s, db::FieldKind::String, 20}, {u"Descricao"_s, db::FieldKind::String, 40}}, this);
    sel_->setObjectName(u"JSel"_s);
    sel_->Open();
    build();
    RestauraPosicaoForm(u"TFoSelecaoMultipla"_s, *this);
}

void TFoSelecaoMultipla::build()
{
    auto* root = new QVBoxLayout(this);
    auto* gbFiltro = new QGroupBox(u"Opções de Filtro"_s, this);
    gbFiltro->setObjectName(u"gbOpcoes"_s);
    auto* fl = new QHBoxLayout(gbFiltro);
    cbPesquisar_ = new QComboBox(gbFiltro);
    cbPesquisar_->setObjectName(u"cbPesquisarEm"_s);
    cbLogico_ = new QComboBox(gbFiltro);
    cbLogico_->setObjectName(u"cbLogico"_s);
    // localizar() compares the chosen text with "Iniciando", so a change of wording here must be
    // made there as well. "Contendo" is the starting choice.
    cbLogico_->addItems({u"Iniciando"_s, u"Contendo"_s});
    cbLogico_->setCurrentIndex(1);
    edValor_ = new QLineEdit(gbFiltro);
    edValor_->setObjectName(u"edValor"_s);
    // the value is always typed in upper case
    connect(edValor_, &QLineEdit::textEdited, this, [this](const QString& t) {
        const int pos = edValor_->cursorPosition();
        // setText() does not emit textEdited, so this handler does not call itself. It moves the
        // cursor to the end, hence the saved position: without it, typing in the middle of a word
        // would jump.
        edValor_->setText(t.toUpper());
        edValor_->setCursorPosition(pos);
    });
    connect(edValor_, &QLineEdit::returnPressed, this, &TFoSelecaoMultipla::localizar);
    auto* btLocalizar = new QPushButton(u"  Localizar"_s, gbFiltro);
    btLocalizar->setObjectName(u"btLocalizar"_s);
    btLocalizar->setAutoDefault(false);
    connect(btLocalizar, &QPushButton::clicked, this, &TFoSelecaoMultipla::localizar);
    fl->addWidget(new QLabel(u"Pesquisar Em"_s, gbFiltro));
    fl->addWidget(cbPesquisar_);
    fl->addWidget(new QLabel(u"Lógico"_s, gbFiltro));
    fl->addWidget(cbLogico_);
    fl->addWidget(new QLabel(u"Valor"_s, gbFiltro));
    fl->addWidget(edValor_, 1);
    fl->addWidget(btLocalizar);
    root->addWidget(gbFiltro);

    auto* meio = new QHBoxLayout;
    grid_ = new gui::DBGrid(this);
    grid_->setObjectName(u"GridLista"_s);
    grid_->setMultiSelect(true);
    grid_->setDataset(lista_);
    grid_->horizontalHeader()->setSectionsClickable(true);
    connect(grid_, &gui::DBGrid::titleClicked, this, &TFoSelecaoMultipla::ordena);
    // A mouse press counts both as having touched the list, which confirma() asks, and as having
    // marked rows, which inserirTodos() asks. Marks made by keyboard are noticed in eventFilter().
    connect(grid_, &QAbstractItemView::pressed, this, [this] { clicou_ = marcou_ = true; });
    grid_->installEventFilter(this);
    connect(grid_, &QAbstractItemView::doubleClicked, this, [this] { duploCliqueLista(); });
    meio->addWidget(grid_, 1);

    botoes_ = new QWidget(this);
    botoes_->setObjectName(u"pnBotoes"_s);
    botoes_->installEventFilter(this);
    auto* bl = new QVBoxLayout(botoes_);
    auto botao = [&](const QString& nome, const QString& texto, auto slot) {
        auto* b = new QPushButton(texto, botoes_);
        b->setObjectName(nome);
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, slot);
        bl->addWidget(b);
    };
    botao(u"btAdiciona"_s, u"Adiciona Item P/ Filtro"_s, [this] { adiciona(); });
    botao(u"btRemove"_s, u"Remove Item do Filtro"_s, [this] { remove(); });
    botao(u"btLimpa"_s, u"Limpa Itens Selecionados"_s, [this] { limpa(); });
    botao(u"btInserirTodos"_s, u"Inserir Todos os Itens do Filtro"_s, [this] { inserirTodos(); });
    botao(u"btConfirma"_s, u"F3 - Confirma Seleção"_s, [this] { confirma(); });
    botao(u"btCancela"_s, u"Cancela Seleção"_s, [this] { cancela(); });
    bl->addStretch();
    meio->addWidget(botoes_);

    gbSelecao_ = new QGroupBox(u"Seleção"_s, this);
    gbSelecao_->setObjectName(u"gbSelecao"_s);
    auto* sl = new QVBoxLayout(gbSelecao_);
    gridSel_ = new gui::DBGrid(sel_, {{u"Codigo"_s, u"Codigo"_s, 64}, {u"Descricao"_s, u"Descricao"_s, 200}}, gbSelecao_);
    gridSel_->setObjectName(u"GridSelecao"_s);
    connect(gridSel_, &QAbstractItemView::doubleClicked, this, [this] { remove(); });
    sl->addWidget(gridSel_);
    meio->addWidget(gbSelecao_);
    root->addLayout(meio, 1);

    auto* nota = new QLabel(u"Pressione F3 para fechar tela de seleção com o resultado atual ou ESC para sair sem "
                            "alterar a seleção atual"_s, this);
    nota->setObjectName(u"lbRodape"_s);
    root->addWidget(nota);
    resize(900, 480);
}

void TFoSelecaoMultipla::configura(const QString& sqlSelect, const QString& sqlWhere, const QString& sqlOrdem,
                                   const QString& campoCodigo, const QString& campoDescricao,
                                   const QString& campoChave, const QString& delimitador, QLineEdit* edit,
                                   int maxSelecao)
{
    // Must come before the columns and the search entries are set, since both are worked out from
    // the select that will really run.
    select_ = selectFixo(sqlSelect);
    where_ = sqlWhere;
    ordem_ = sqlOrdem;
    campoCodigo_ = campoCodigo;
    campoDescricao_ = campoDescricao;
    // The key also ends the list's order, so an empty one falls back to Codigo, the name under
    // which the fixed selects return the code.
    campoChave_ = campoChave.isEmpty() ? u"Codigo"_s : campoChave;
    delimitador_ = delimitador;
    edit_ = edit;
    max_ = maxSelecao;

    grid_->setColumns(colunas(select_));
    cbPesquisar_->clear();
    cbPesquisar_->addItems(entradasPesquisa(select_));
    cbPesquisar_->setCurrentText(u"Descricao"_s);

    edValor_->clear();
    localizar();
    // localizar() reports a database error itself and does not throw it, so a list that is still
    // closed is the sign of failure here, and there is nothing to preselect from.
    if (!lista_->Active()) return;

    // preselection from the field
    if (edit_) {
        QString texto = edit_->text();
        // A field holding '12','15' is read back as 12 and 15, the reverse of what resultado()
        // writes with a quote as delimiter.
        if (!delimitador_.isEmpty()) texto.remove(u'\'');
        const int iCod = lista_->fieldIndex(u"Codigo"_s);
        if (iCod >= 0) {
            const db::FieldKind k = lista_->fieldDef(iCod).kind;
            const bool inteiro = k == db::FieldKind::Integer || k == db::FieldKind::LargeInt;
            for (const QString& item : texto.split(u',')) {
                const QString it = item.trimmed();
                if (it.isEmpty()) continue;
                QVariant v = it;
                // A whole-number code column is searched with a number, so an item that is not one
                // is skipped. An item the list does not contain is not preselected either.
                if (inteiro) {
                    bool ok = false;
                    const qlonglong n = it.toLongLong(&ok);
                    if (!ok) continue;
                    v = n;
                }
                if (lista_->Locate(u"Codigo"_s, v)) {
                    adiciona();
                }
            }
            lista_->First();
        }
    }
}

void TFoSelecaoMultipla::localizar()
{
    const QString pesquisa = cbPesquisar_->currentText();
    const QString valor = edValor_->text().trimmed().toUpper();
    QString campo;
    bool inteiro = false;
    for (const gui::ColumnSpec& c : grid_->columns()) {
        if (c.title == pesquisa) {
            campo = c.field;
            // The column's kind is known only while a list is open. On the first search it is not,
            // which does no harm because configura() has just cleared the value.
            const int i = lista_->Active() ? lista_->fieldIndex(c.field) : -1;
            if (i >= 0) {
                const db::FieldKind k = lista_->fieldDef(i).kind;
                inteiro = k == db::FieldKind::Integer || k == db::FieldKind::LargeInt;
            }
            break;
        }
    }
    // The result's column name is kept apart because the search may need the table's own:
    // PostgreSQL does not accept a select alias such as Codigo in a WHERE. The alias still decides
    // the special address order.
    const QString campoResultado = campo;
    if (pesquisa == u"Codigo"_s) campo = campoCodigo_.isEmpty() ? campo : campoCodigo_;
    else if (pesquisa == u"Descricao"_s) campo = campoDescricao_.isEmpty() ? campo : campoDescricao_;

    // Left invalid when no value was typed, which makes the search return the whole list.
    QVariant typed;
    if (!campo.isEmpty() && !valor.isEmpty()) {
        if (inteiro) {
            bool ok = false;
            const qlonglong n = valor.toLongLong(&ok);
            if (!ok) {
                gui::Messages::error(u"'%1' não é um número inteiro válido"_s.arg(valor));
                // Returns before the list is closed, so after a mistyped number the previous rows
                // stay on screen.
                return;
            }
            typed = n;
        } else {
            typed = valor;
        }
    }
    const PesquisaSelecao p = montaPesquisaSelecao(base_, select_, where_, ordem_, campo, campoResultado, typed,
                                                   cbLogico_->currentText() == u"Iniciando"_s, Run().nFatModNf, campoChave_);

    marcou_ = false;   // the marks go with the rows
    try {
        lista_->Close();
        lista_->ClearParams();
        lista_->SetSQL(p.sql);
        if (p.temCondicao()) lista_->SetParam(u"valor"_s, p.valor);
        // The caller's condition may name these values, and ClearParams() has just dropped them,
        // so they are set again on each search, with or without a typed value.
        for (auto v = valores_.cbegin(); v != valores_.cend(); ++v) lista_->SetParam(v.key(), v.value());
        lista_->Open();
    } catch (const db::DbError& e) {
        // The error stops here, so the dialog stays open for another try; adiciona() and limpa()
        // check Active() before they use the list.
        gui::Messages::error(u"Erro na abertura da pesquisa : "_s + e.message());
    }
}

QString TFoSelecaoMultipla::chaveSelecao() const
{
    // The selection holds only Codigo and Descricao, so another key, such as Cod_Reduz, falls back
    // to Codigo.
    const int i = sel_->fieldIndex(campoChave_);
    return i >= 0 ? sel_->fieldDef(i).name : u"Codigo"_s;
}

bool TFoSelecaoMultipla::jaSelecionado()
{
    // the key column of the result against the same column of the selection, as it is kept there
    QString chave = chaveSelecao();
    if (lista_->fieldIndex(chave) < 0) chave = u"Codigo"_s;
    const int i = sel_->fieldIndex(chave);
    // The value is cut to the size of the selection's field: a code of 25 characters is looked up
    // by its first 20. A match also moves the selection to the row found.
    const QString valor = lista_->FieldByName(chave).AsString().left(sel_->fieldDef(i).size);
    return sel_->Locate(chave, valor);
}

void TFoSelecaoMultipla::acrescentaAtual()
{
    // Checks neither the limit nor duplicates; the callers do both first. The code is stored as
    // text, even when the list has it as a number.
    sel_->Append();
    sel_->FieldByName(u"Codigo"_s).SetValue(lista_->FieldByName(u"Codigo"_s).AsString());
    sel_->FieldByName(u"Descricao"_s).SetValue(lista_->FieldByName(u"Descricao"_s).AsString());
    sel_->Post();
}

void TFoSelecaoMultipla::avisoMaximo() { gui::Messages::warning(kMaximo); }

// False means that there was no row to take or that the selection is full. A row already chosen
// still gives true, so a loop over marked rows carries on past it.
bool TFoSelecaoMultipla::adiciona()
{
    if (!lista_->Active() || lista_->IsEmpty()) return false;
    if (sel_->RecordCount() >= max_) {
        avisoMaximo();
        return false;
    }
    if (!jaSelecionado()) {
        acrescentaAtual();
        // Moves on after an addition, so pressing the button repeatedly takes one row after the
        // other. A row already chosen leaves the list where it is.
        lista_->Next();
    }
    return true;
}

void TFoSelecaoMultipla::remove()
{
    if (sel_->Active() && !sel_->IsEmpty()) sel_->Delete();
}

void TFoSelecaoMultipla::limpa()
{
    sel_->EmptyTable();
    // Remembers that the selection was emptied on purpose; otherwise confirma() could put the
    // current row back into it.
    limpou_ = true;
    if (lista_->Active()) lista_->First();
}

void TFoSelecaoMultipla::inserirTodos()
{
    // The grid reports its current row as selected even if nobody marked it, so its selection
    // counts only once marcou_ is set.
    const QList<db::Bookmark> marcadas = marcou_ ? grid_->selectedBookmarks() : QList<db::Bookmark>();
    if (!marcadas.isEmpty()) {
        for (const db::Bookmark& b : marcadas) {
            if (!lista_->GotoBookmark(b)) continue;
            if (!adiciona()) break;
        }
        return;
    }
    // With no marks, a typed value is required before the whole result is taken, so one click does
    // not pour an unfiltered table into the selection.
    if (!edValor_->text().trimmed().isEmpty()) {
        if (!lista_->Active()) return;
        // Both grids stay still during the loop. Each way out has to enable both again, and the
        // limit's way out does so before its message appears.
        sel_->DisableControls();
        lista_->DisableControls();
        lista_->First();
        while (!lista_->Eof()) {
            // Does not use adiciona(), which moves the list on by itself: together with the Next()
            // below, a row would be skipped after each addition. The limit is checked only for a
            // row still to be added, so reaching it exactly on the last new row gives no warning.
            if (!jaSelecionado()) {
                if (sel_->RecordCount() >= max_) {
                    sel_->EnableControls();
                    lista_->EnableControls();
                    avisoMaximo();
                    return;
                }
                acrescentaAtual();
            }
            lista_->Next();
        }
        sel_->EnableControls();
        lista_->EnableControls();
        return;
    }
    gui::Messages::error(u"Selecione um ou mais registros, ou faça alguma pesquisa para selecionar os registros!"_s);
}

QString TFoSelecaoMultipla::resultado()
{
    QStringList partes;
    const QString chave = chaveSelecao();
    // The loop walks the selection to its end, so the current row is noted first and restored
    // afterwards.
    const db::Bookmark atual = sel_->GetBookmark();
    for (sel_->First(); !sel_->Eof(); sel_->Next())
        partes << delimitador_ + sel_->FieldByName(chave).AsString() + delimitador_;
    if (!atual.isEmpty()) sel_->GotoBookmark(atual);
    return partes.join(u',');
}

void TFoSelecaoMultipla::confirma()
{
    // Takes the current row when the user touched the list and confirmed without adding anything.
    // It does not apply after limpa(), nor when the list was never clicked: then an empty
    // selection is confirmed and clears the field.
    if (sel_->IsEmpty() && !limpou_ && clicou_) {
        if (sel_->RecordCount() < max_) adiciona();
    }
    if (edit_) edit_->setText(resultado());
    setModalResult(gui::mrOk);
    close();
}

void TFoSelecaoMultipla::cancela()
{
    setModalResult(gui::mrCancel);
    close();
}

void TFoSelecaoMultipla::duploCliqueLista()
{
    clicou_ = true;
    // With a limit of one, a double click chooses and confirms at once; if the row cannot be
    // added, the dialog stays open. With a higher limit it adds the row and waits for more.
    if (max_ > 1) {
        adiciona();
        return;
    }
    if (adiciona()) confirma();
}

void TFoSelecaoMultipla::ordena(int column, const QString& field)
{
    // Replaces the caller's order for the later searches too. A click on CIDADE with the key
    // Codigo ends up as "ORDER BY CIDADE NULLS FIRST, Codigo". The list is read again with
    // whatever value is typed, and its marks are dropped.
    ordem_ = u"ORDER BY "_s + field;
    const QList<gui::ColumnSpec> cols = grid_->columns();
    for (const gui::ColumnSpec& c : cols)
        grid_->setTitleColor(c.field, c.field == field ? QColor(Qt::blue) : QColor());
    localizar();
}

void TFoSelecaoMultipla::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_F3) { confirma(); return; }
    if (e->key() == Qt::Key_Escape) { cancela(); return; }
    // Return in the value field starts a search, so it must not confirm as well. With nothing
    // chosen yet, the key goes on to the base form.
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && !sel_->IsEmpty() && !edValor_->hasFocus()) {
        confirma();
        return;
    }
    gui::Form::keyPressEvent(e);
}

bool TFoSelecaoMultipla::eventFilter(QObject* o, QEvent* e)
{
    if (o == grid_ && e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        const int key = k->key();
        // The keys are only watched here and still reach the grid. Shift with a movement key
        // extends the marks, while Ctrl with one leaves the flag as it was.
        const bool move = key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_PageUp || key == Qt::Key_PageDown
                          || key == Qt::Key_Home || key == Qt::Key_End;
        if (k->matches(QKeySequence::SelectAll) || key == Qt::Key_Space || (move && (k->modifiers() & Qt::ShiftModifier)))
            marcou_ = true;
        else if (move && !(k->modifiers() & Qt::ControlModifier))
            marcou_ = false;   // a plain move keeps only the current row selected: no mark
    }
    // Reacts to a double click on the free area of the button panel, since the buttons receive
    // their own clicks. It hides the selection group or shows it again.
    if (o == botoes_ && e->type() == QEvent::MouseButtonDblClick) {
        gbSelecao_->setVisible(!gbSelecao_->isVisible());
        return true;
    }
    return gui::Form::eventFilter(o, e);
}

void SelecaoMultipla(db::Database& Base, const QString& SqlSelect, const QString& SqlWhere, const QString& SqlOrdem,
                     const QString& CampoCodigo, const QString& CampoDescricao, const QString& CampoChave,
                     const QString& Delimitador, QLineEdit* Edit, int MaxSelecao, const QVariantMap& ValoresWhere)
{
    auto* f = new TFoSelecaoMultipla(Base);
    // Has to come before configura(), which already runs the first search and binds these values.
    // The dialog is not deleted here; its constructor sets CloseAction::Free.
    f->setValoresCondicao(ValoresWhere);
    f->configura(SqlSelect, SqlWhere, SqlOrdem, CampoCodigo, CampoDescricao, CampoChave, Delimitador, Edit, MaxSelecao);
    f->showModal();
}

void ListaParaTabela(const QString& Separador, const QString& Lista, db::MemTable& Tabela)
{
    Tabela.Close();
    Tabela.Open();
    Tabela.EmptyTable();
    QStringList itens;
    if (Separador.isEmpty()) {
        if (!Lista.isEmpty()) itens << Lista;
    } else {
        itens = Lista.split(Separador, Qt::KeepEmptyParts);
        // Drops one empty item at the end: with ";" as separator, "A;B;" gives A and B, while
        // "A;;B" keeps its empty middle row. An empty list splits into one empty item and so gives
        // no rows.
        if (!itens.isEmpty() && itens.last().isEmpty()) itens.removeLast();
    }
    for (const QString& it : itens) {
        Tabela.Append();
        Tabela.FieldByName(u"Codigo"_s).SetValue(it);
        Tabela.Post();
    }
}

} // namespace pcp
