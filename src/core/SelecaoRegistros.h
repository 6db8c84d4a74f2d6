#pragma once
// The multi-record chooser behind the search buttons of filter fields: the user searches a
// query, picks records into a selection list and confirms with F3; the chosen codes go back into
// the field, comma separated, each wrapped in the delimiter. Codes already in the field come
// preselected.
#include "platform/db/Database.h"
#include "platform/db/MemTable.h"
#include "platform/db/Query.h"
#include "platform/gui/DBGrid.h"
#include "platform/gui/Form.h"
#include <QPointer>
#include <QVariantMap>

class QComboBox;
class QGroupBox;
class QLineEdit;

namespace pcp {

class TFoSelecaoMultipla : public gui::Form {
    Q_OBJECT
public:
    explicit TFoSelecaoMultipla(db::Database& base, QWidget* parent = nullptr);

    // The values of the condition's named parameters (":name"), bound at every search; set
    // before configura.
    void setValoresCondicao(const QVariantMap& valores) { valores_ = valores; }
    // Stores the call's arguments, adds the table's columns, opens the query, searches once and
    // preselects the edit's codes. Does not show the dialog.
    void configura(const QString& sqlSelect, const QString& sqlWhere, const QString& sqlOrdem,
                   const QString& campoCodigo, const QString& campoDescricao, const QString& campoChave,
                   const QString& delimitador, QLineEdit* edit, int maxSelecao);

    // The fixed select for a known table, or the caller's select.
    static QString selectFixo(const QString& sqlSelect);
    // Columns after "Codigo" and "Descricao" (or in their place) for a select.
    static QList<gui::ColumnSpec> colunas(const QString& sqlSelect);
    // The entries of "Pesquisar Em" for a select, in their order.
    static QStringList entradasPesquisa(const QString& sqlSelect);

    db::Query& lista() { return *lista_; }
    db::MemTable& selecao() { return *sel_; }
    gui::DBGrid* grade() const { return grid_; }
    const QString& ordem() const { return ordem_; }
    // The condition and final SQL of the last search (for checks).
    QString sqlAtual() const { return lista_->SQL(); }
    QString resultado();

public Q_SLOTS:
    void localizar();
    bool adiciona();
    void remove();
    void limpa();
    void inserirTodos();
    void confirma();
    void cancela();

protected:
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void build();
    void ordena(int column, const QString& field);
    void duploCliqueLista();
    // The field of the selection that identifies a record: the key field when the selection
    // has it, else "Codigo".
    QString chaveSelecao() const;
    // Whether a selected row has the current result row's key value.
    bool jaSelecionado();
    // Appends the current result row to the selection.
    void acrescentaAtual();
    void avisoMaximo();

    db::Database& base_;
    QString select_, where_, ordem_, campoCodigo_, campoDescricao_, campoChave_, delimitador_;
    int max_ = 1;
    QVariantMap valores_;
    QPointer<QLineEdit> edit_;
    bool limpou_ = false;
    bool clicou_ = false;
    // The user marked result rows (a click, Shift with a move, Space, Ctrl+A); a plain move or
    // a new search leaves only the current row, which is no mark.
    bool marcou_ = false;

    db::Query* lista_ = nullptr;
    db::MemTable* sel_ = nullptr;
    gui::DBGrid* grid_ = nullptr;
    gui::DBGrid* gridSel_ = nullptr;
    QComboBox* cbPesquisar_ = nullptr;
    QComboBox* cbLogico_ = nullptr;
    QLineEdit* edValor_ = nullptr;
    QGroupBox* gbSelecao_ = nullptr;
    QWidget* botoes_ = nullptr;
};

// Opens the chooser modally on Base; the edit gets the result when the user confirms. A value the
// condition needs is bound from ValoresWhere by its parameter's name, never pasted into it.
void SelecaoMultipla(db::Database& Base, const QString& SqlSelect, const QString& SqlWhere, const QString& SqlOrdem,
                     const QString& CampoCodigo, const QString& CampoDescricao, const QString& CampoChave,
                     const QString& Delimitador, QLineEdit* Edit, int MaxSelecao, const QVariantMap& ValoresWhere = {});

// Empties Tabela and appends one row per item of Lista (split at Separador) into its `Codigo`.
void ListaParaTabela(const QString& Separador, const QString& Lista, db::MemTable& Tabela);

} // namespace pcp
