#pragma once
// "Cadastro de Ficha de Produção": the branch's products that have a technical sheet and every
// production sheet; a new sheet is made from the selected product's technical sheet and stored
// at once, its header and lines are changed on two tabs, a deletion asks for the password of
// its operation, and the selected sheet's print is previewed. Reads and writes: FichaProducao.
#include "platform/gui/Form.h"
#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace pcp::db { class Database; class Table; }
namespace pcp::gui { class DBEdit; class DBGrid; class PageControl; }

namespace pcp::techsheet {

// The per-operation password a deletion asks.
inline constexpr int kSenhaExclusaoFichaProducao = 228;

class TfoCadFichaProducao : public gui::Form {
    Q_OBJECT
public:
    explicit TfoCadFichaProducao(QWidget* parent = nullptr);
    explicit TfoCadFichaProducao(db::Database& db, QWidget* parent = nullptr);
    ~TfoCadFichaProducao() override;

    // "I" while a sheet made by "Incluir" is open, "A" while an existing one is changed.
    const QString& processo() const { return cProcesso_; }
    // 1 code, 2 name, 3 reference.
    int ordem() const { return nOrdem_; }

    db::Table& produtos() const { return *produtos_; }
    db::Table& fichas() const { return *fichas_; }
    db::Table& linhas() const { return *linhas_; }

    gui::PageControl* PageControl = nullptr;
    QComboBox* cbOrdem = nullptr;
    QLineEdit* edPesquisa = nullptr;
    gui::DBGrid* dbgProdutos = nullptr;
    gui::DBGrid* dbgFichas = nullptr;
    gui::DBGrid* dbgLinhas = nullptr;
    QWidget* pnLinha = nullptr;
    gui::DBEdit* edComponente = nullptr;
    QLabel* lbNomeProduto = nullptr;
    QLabel* lbNomeProdutoLinhas = nullptr;

public Q_SLOTS:
    void IncluirClick();
    void AlterarClick();
    void ExcluirClick();
    void GravarClick();
    void CancelarClick();
    void ComponentesClick();
    void FinalizarClick();
    void ImprimirClick();
    void IncluirLinhaClick();
    void AlterarLinhaClick();
    void ExcluirLinhaClick();
    void GravarLinhaClick();
    void CancelarLinhaClick();
    void PesquisarClick();
    void OrdemChange(int indice);
    void PesquisaChange(const QString& texto);

    void discardEdit() override;
    QString discardTakes() const override;

protected:
    void formShow() override;
    void formClose() override;
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void montaLista(QWidget* page);
    void montaFicha(QWidget* page);
    void montaComponentes(QWidget* page);
    void abreListaProdutos();
    void editandoLinha(bool sim);
    void componenteInformado();
    void mostraProduto();
    bool linhaPendente() const;
    // The header being edited is left (saved or cancelled): back to the list.
    void voltaParaLista();

    db::Database& db_;
    std::unique_ptr<db::Table> produtos_, fichas_, linhas_;
    QString cProcesso_;
    int nOrdem_ = 2;
    QList<QPushButton*> botoesLinha_;     // "Incluir", "Alterar", "Excluir", "Finalizar"
    QList<QPushButton*> botoesEdicao_;    // "Cancelar", "Gravar", "Pesquisar"
};

} // namespace pcp::techsheet
