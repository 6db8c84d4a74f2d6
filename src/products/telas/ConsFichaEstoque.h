#pragma once
// "Ficha de Estoque" by deposit: a deposit range, a size, the second quantity, the price labels
// of the installation and the open order sums.
#include "products/telas/TelaFicha.h"
#include <array>

class QCheckBox;
class QLabel;

namespace pcp::products {

class TFoFichadeEstoque : public TelaFicha {
    Q_OBJECT
public:
    explicit TFoFichadeEstoque(db::Database& db, QWidget* parent = nullptr);

    gui::MaskEdit *meDepIni = nullptr, *meDepFim = nullptr;
    QLineEdit* edTamanho = nullptr;
    QCheckBox* CheckBox1 = nullptr;
    QLineEdit *edVales = nullptr, *edPedidos = nullptr, *edOrdCompra = nullptr;
    std::array<QLabel*, 5> lbListas{};
    std::array<QLabel*, 5> lbPrecos{};

protected:
    FiltroFicha filtro() override;
    void preencheLinha(int linha, const LinhaFicha& l) override;
    void aposLeitura() override;
    void aposUltimaPagina() override;
};

} // namespace pcp::products
