#pragma once
// "Consulta de Saldos por Produto": a product's balances of a month per deposit and store, one
// column per size with the quantity on approval beside it, optionally of every store.
#include "platform/db/MemTable.h"
#include "platform/gui/Form.h"
#include "products/SaldosPorProduto.h"

class QCheckBox;
class QPushButton;
namespace pcp::db { class Database; }
namespace pcp::gui { class DBGrid; class MaskEdit; class ProgressBar; }

namespace pcp::products {

class PainelProdutos;

class TfoConsSaldosPorProduto : public gui::Form {
    Q_OBJECT
public:
    explicit TfoConsSaldosPorProduto(db::Database& db, QWidget* parent = nullptr);
    ~TfoConsSaldosPorProduto() override;

    PainelProdutos* produtos() const { return produtos_; }
    // What the opener does: the product's code into the code search, the month box's text.
    void abreEm(int produto, const QString& mes);
    void OK();

    gui::MaskEdit* meMesAno = nullptr;   // "MM/YYYY"
    QCheckBox *chkTodasAsLojas = nullptr, *ChkOcultarCor = nullptr, *chkOcultarTamanhos = nullptr;
    QPushButton *btOK = nullptr, *btFechar = nullptr;
    gui::DBGrid* grdSaldos = nullptr;
    gui::ProgressBar* pbLojas = nullptr;
    db::MemTable& saldos() { return saldos_; }

protected:
    void formShow() override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void colunas(const QStringList& tamanhos);
    void mostraColunas();

    db::Database& db_;
    db::MemTable saldos_;
    PainelProdutos* produtos_ = nullptr;
};

} // namespace pcp::products
