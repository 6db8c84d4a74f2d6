#pragma once
// "Programação de Entrega por Cliente": the order items of the issue and delivery periods and the
// programme range, by customer, in the preview.
#include "printing/ReportScreen.h"

namespace pcp::db { class Database; }
namespace pcp::gui { class MaskEdit; }

namespace pcp::shipping {

class TfoRelProgrEntregaCliente : public ReportScreen {
    Q_OBJECT
public:
    explicit TfoRelProgrEntregaCliente(db::Database* db = nullptr, int filial = -1, QWidget* parent = nullptr);

    gui::MaskEdit* MaskEdit3 = nullptr;   // "Data Emissão Inicial"
    gui::MaskEdit* MaskEdit4 = nullptr;   // "Data Emissão Final"
    gui::MaskEdit* MaskEdit1 = nullptr;   // "Data Entrega Inicial"
    gui::MaskEdit* MaskEdit2 = nullptr;   // "Data Entrega Final"
    QLineEdit* Edit3 = nullptr;           // "Programa Inicial"
    QLineEdit* Edit4 = nullptr;           // "Programa Final"
    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;

    void Button1Click() { executa(); }

protected:
    void executa() override;
    void formShow() override;

private:
    db::Database* db_;
    int filial_;
};

} // namespace pcp::shipping
