#pragma once
// "Quarvo - Consulta Entradas de Produtos:": the purchase entries of a product from a date up to
// today, newest first, with the product's first price and first supplier.
#include "platform/db/MemTable.h"
#include "platform/gui/Form.h"
#include "products/EntradasProduto.h"
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;
namespace pcp::db { class Database; }
namespace pcp::gui { class DBGrid; class MaskEdit; }

namespace pcp::products {

class TfoConsultaEntradasProdutos : public gui::Form {
    Q_OBJECT
public:
    explicit TfoConsultaEntradasProdutos(db::Database& db, QWidget* parent = nullptr);
    ~TfoConsultaEntradasProdutos() override;

    // The inquiry's product: false (and the previous one kept) when the branch has no such product.
    bool posicionaProduto(int filial, int codigo);
    const std::optional<ProdutoEntradas>& produto() const { return produto_; }
    db::MemTable& resultado() { return resultado_; }

    void BotaoConsultarClick();
    void BotaoPesquisaProdutoClick();

    QLineEdit *edCodigo = nullptr, *edNome = nullptr;
    gui::MaskEdit* meData = nullptr;      // "A partir de..."
    QPushButton *BotaoPesquisaProduto = nullptr, *BotaoConsultar = nullptr, *JvXPButton1 = nullptr;
    gui::DBGrid* grdEntradas = nullptr;
    QLineEdit *edDataLista1 = nullptr, *edLista1 = nullptr, *edFornecedor1 = nullptr, *edNomeFornecedor1 = nullptr;

private:
    void mostraProduto();

    db::Database& db_;
    db::MemTable resultado_;
    std::optional<ProdutoEntradas> produto_;
};

} // namespace pcp::products
