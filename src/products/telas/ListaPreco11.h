#pragma once
// "Quarvo - Listra de Preço Modelo 11:": the filters of the price list model 11, the question,
// the run with its progress and the report in a modal preview. No menu item opens it: the
// product register's list does (its pop-up "Lista de Preço Modelo 11").
#include "printing/ReportScreen.h"
#include "products/ListaPreco11.h"

#include <array>

class QGroupBox;
class QLabel;
class QProgressBar;
namespace pcp::db { class Database; }

namespace pcp::products {

class TfoListaPreco11 : public ReportScreen {
    Q_OBJECT
public:
    explicit TfoListaPreco11(QWidget* parent = nullptr);
    explicit TfoListaPreco11(db::Database& db, QWidget* parent = nullptr);

    QComboBox* cbOrdem = nullptr;
    QLineEdit* edProdutos = nullptr;
    QLineEdit* edFornecedor = nullptr;
    QComboBox* cbSituacao = nullptr;
    QComboBox* cbListaPreco = nullptr;
    QLineEdit* edDescricaoIniciando = nullptr;
    QLineEdit* edDescricaoContendo = nullptr;
    QLineEdit* edReferenciaIniciando = nullptr;
    QLineEdit* edReferenciaContendo = nullptr;
    std::array<QLineEdit*, 5> edNivel{};
    QProgressBar* ProgressBar1 = nullptr;
    QLabel* StatusBar1 = nullptr;

    // The filters as typed.
    CriteriosListaPreco11 criterios() const;

protected:
    // "  Imprimir"
    void executa() override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void escolhe(QLineEdit* campo, const ConsultaSelecao& s, int maximo);

    db::Database& db_;
};

} // namespace pcp::products
