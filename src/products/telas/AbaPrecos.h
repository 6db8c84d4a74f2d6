#pragma once
// The "Preços" tab of the product register: the seven global margins, the purchase price sheet
// of the branch in a grid typed in cell by cell (each cell written at once with what follows
// from it), F11 / F12 on a margin price, the searches by code, description and brand, and the
// wholesale index. The reads and writes are PlanilhaPrecos'.
#include "platform/db/Database.h"
#include "platform/db/Table.h"
#include "products/PlanilhaPrecos.h"

#include <QWidget>
#include <array>
#include <functional>

class QComboBox;
class QGroupBox;
class QLineEdit;
class QFrame;

namespace pcp::gui {
class DBGrid;
}

namespace pcp::products {

class AbaPrecos : public QWidget {
    Q_OBJECT
public:
    explicit AbaPrecos(db::Database& db, QWidget* parent = nullptr);

    // Opens the sheet of the branch (the margins' row put in when there is none); closes it.
    void abre(int filial, int fatModNf);
    void fecha();
    bool aberta() const;
    // The price lists are blocked: the margins and the lower panel off, the grid not typed in.
    void bloqueia();
    // The tab shows the product of the register: its row, found or put in, becomes current.
    void mostra(const ProdutoMostrado& produto, const QString& nome, const QString& marca);

    // What a change gives the product in edit in the register (its cost and lists).
    std::function<void(const EfeitoProduto&)> noProdutoEmEdicao;
    // A product's own record was written (the register re-reads it).
    std::function<void()> produtoGravado;
    // "Gravar": back to the register's first tab.
    std::function<void()> aoGravar;

    db::Table& linhas() const { return *TPrecos; }
    gui::DBGrid* grade() const { return gridPrecos; }
    QLineEdit* margem(int i) const { return edMargem[std::size_t(i)]; }
    QComboBox* indices() const { return cbIndices; }

    // A typed cell of the current row; false when refused (a text that is not a number).
    bool escreve(const QString& campo, const QString& texto);
    // F11 / F12 on the grid's current column.
    void tecla(TeclaPlanilha t);
    // A global margin typed.
    void mudaMargem(int i, const QString& texto);
    // The drop-down of indexes closed on an entry.
    void escolheIndice(int posicao);
    void BotaoGravarClick();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    bool grava(const QString& campo, const QVariant& valor);
    void mostraMargens();
    void mostraLinha();
    void busca(QLineEdit* caixa);

    db::Database& db_;
    db::Table* TPrecos = nullptr;
    gui::DBGrid* gridPrecos = nullptr;
    QGroupBox* gbMargens = nullptr;
    std::array<QLineEdit*, 8> edMargem{};
    QFrame* pnInferior = nullptr;
    QLineEdit* edBuscaCodigo = nullptr;
    QLineEdit* edBuscaDescricao = nullptr;
    QLineEdit* edBuscaMarca = nullptr;
    QLineEdit* edDescricao = nullptr;
    QLineEdit* edMarca = nullptr;
    QLineEdit* edRefFornec = nullptr;
    QComboBox* cbIndices = nullptr;
    QList<IndiceAtacado> listaIndices_;
    ProdutoMostrado mostrado_;
    int filial_ = 0;
    int fatModNf_ = 0;
};

} // namespace pcp::products
