#pragma once
// The product list's search dialogs: "Pesquisa Avançada de Produtos" (a part of the name, every
// branch) and "Quarvo - Pesquisa por Observação do Produto:" (codes, name, brand, observations,
// reference in the current branch). Both leave the chosen code in Pesquisados() (nCodProdutoPesq,
// nCodObsProduto); the queries are PesquisaProdutos'.
#include "platform/db/Query.h"
#include "platform/gui/Form.h"

class QLineEdit;
class QPushButton;

namespace pcp::gui { class DBGrid; }

namespace pcp::products {

class TfoPesqAvancadaProdutos : public gui::Form {
    Q_OBJECT
public:
    explicit TfoPesqAvancadaProdutos(db::Database& db, QWidget* parent = nullptr);
    ~TfoPesqAvancadaProdutos() override;

    gui::DBGrid* DBGrid1 = nullptr;
    QPushButton* Button1 = nullptr;
    db::Query& consulta() { return consulta_; }

    // The products of every branch whose name contains the text.
    void pesquisa(const QString& texto);
    // The current row chosen: nCodProdutoPesq, and the dialog closes with "OK".
    void DBGrid1DblClick();
    // "Fechar": closes with "Cancel".
    void Button1Click();

protected:
    void formClose() override;

private:
    db::Query consulta_;
};

class TfoPesquisaObsProduto : public gui::Form {
    Q_OBJECT
public:
    explicit TfoPesquisaObsProduto(db::Database& db, QWidget* parent = nullptr);
    ~TfoPesquisaObsProduto() override;

    QLineEdit* edCodigo = nullptr;
    QLineEdit* edNome = nullptr;
    QLineEdit* edMarca = nullptr;
    QLineEdit* edObservacao = nullptr;
    QLineEdit* edObservacaoFixa = nullptr;
    QLineEdit* edReferencia = nullptr;
    gui::DBGrid* gridResultado = nullptr;
    QPushButton* BotaoPesquisar = nullptr;
    QPushButton* BotaoCancelar = nullptr;
    QPushButton* BotaoSelecionar = nullptr;
    db::Query& resultado() { return resultado_; }

    void BotaoPesquisarClick();
    // With a result that has rows: nCodObsProduto := the row's code and the dialog closes.
    void BotaoSelecionarClick();
    void BotaoCancelarClick();

private:
    void ordena(const QString& campo);

    db::Query resultado_;
    QString ordem_;
};

} // namespace pcp::products
