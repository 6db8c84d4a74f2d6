#pragma once
// "Cadastro da Ficha Tecnica": the branch's products with and without a sheet, the sheet header
// and its component lines with their consumption per size, the product's photo and the sheet's
// text and graphic prints. A saved sheet is copied into the other companies when the company
// parameter "ClonarFichaTecnicaNaGravacao" is set. The reads and writes sit in
// CadFichaTecnicaDados; the rules in FichaRegras.
#include "platform/db/Table.h"
#include "platform/gui/Form.h"
#include "techsheet/CadFichaTecnicaDados.h"
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace pcp::gui { class DBGrid; class DBEdit; class PageControl; }

namespace pcp::techsheet {

class TfoCadFichaTecnica : public gui::Form {
    Q_OBJECT
public:
    explicit TfoCadFichaTecnica(QWidget* parent = nullptr);
    explicit TfoCadFichaTecnica(db::Database& db, QWidget* parent = nullptr);
    ~TfoCadFichaTecnica() override;

    // "I" while a new sheet is edited, "A" while an existing one is, empty otherwise.
    const QString& processo() const { return cProcesso_; }
    // 1 code, 2 name, 3 reference.
    int ordem() const { return nOrdem_; }
    void setOrdem(int ordem);
    bool clonaFicha() const { return lClonarFicha_; }

    db::Table& produtos() { return *produtos_; }
    db::Table& fichas() { return *fichas_; }
    db::Table& itens() { return *itens_; }
    gui::PageControl* paginas() const { return paginas_; }
    db::Database& database() const { return db_; }

    void MontaListaProdutos();
    // The key of the sheet shown (the list's product, the sheet grid's complement).
    ChaveFicha chaveAtual() const;

    void discardEdit() override;
    QString discardTakes() const override;

protected:
    void formShow() override;
    void formClose() override;
    bool eventFilter(QObject* o, QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void montaLista(QWidget* page);
    void montaFicha(QWidget* page);
    void montaComponentes(QWidget* page);
    void montaFoto(QWidget* page);

    void produtoMudou();
    void pesquisa(const QString& texto);
    void incluir();
    void alterar();
    void excluir();
    void gravarFicha();
    void cancelarFicha();
    void descartaEdicao();
    void encerraEdicao(bool rele, bool apagaNova);
    void foto();
    void imprimir();
    void imprimirGrafico();
    bool perguntaPreco();

    void incluirItem();
    void alterarItem();
    void excluirItem();
    void cancelarItem();
    void gravarItem();
    void pesquisarItem();
    void componenteInformado();
    void aplicaCortes();
    void estadoItens(bool editando);
    void mostraNomeComponente();
    QString nomeDoComponente(int codigo, bool referencia);
    bool produtoEmGrade();
    void mostraProdutoDaFicha(int produto);

    db::Database& db_;
    std::unique_ptr<db::Table> produtos_, fichas_, itens_, aplicacoes_, trilhos_, maquinas_;
    MarcasFicha marcas_;
    QHash<int, std::optional<ProdutoFicha>> componentes_;
    QString cProcesso_;
    int nOrdem_ = 2;
    bool lClonarFicha_ = false;
    QString ultimoComponente_;

    gui::PageControl* paginas_ = nullptr;
    QComboBox* cbOrdem_ = nullptr;
    QLineEdit* edPesquisa_ = nullptr;
    QCheckBox* ckSoComFicha_ = nullptr;
    gui::DBGrid* dbgProdutos_ = nullptr;
    gui::DBGrid* dbgFichas_ = nullptr;
    gui::DBGrid* dbgItens_ = nullptr;
    QPushButton* btImprimir_ = nullptr;
    QWidget* pnEdicao_ = nullptr;
    QWidget* pnCortes_ = nullptr;
    QWidget* pnDimensoes_ = nullptr;
    gui::DBEdit* edComponente_ = nullptr;
    QLabel* lbNomeComponente_ = nullptr;
    QLabel* lbProdutoFicha_ = nullptr;
    QLabel* lbProdutoItens_ = nullptr;
    QLabel* imFoto_ = nullptr;
};

} // namespace pcp::techsheet
