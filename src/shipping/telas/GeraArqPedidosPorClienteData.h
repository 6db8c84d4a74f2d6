#pragma once
// "Gera Arquivo de Pedidos por Cliente e Data": the order file of a customer range issued in a
// period, with one column per size found.
#include "printing/ReportScreen.h"

namespace pcp::db { class Database; }
namespace pcp::gui { class MaskEdit; class ProgressBar; }

namespace pcp::shipping {

class TfoGeraArqPedidosPorClienteData : public ReportScreen {
    Q_OBJECT
public:
    explicit TfoGeraArqPedidosPorClienteData(db::Database* db = nullptr, int filial = -1, QWidget* parent = nullptr);

    QLineEdit* Edit1 = nullptr;            // "Cliente Inicial"
    QLineEdit* Edit2 = nullptr;            // "Cliente Final"
    gui::MaskEdit* MaskEdit1 = nullptr;    // "Emissão Inicial"
    gui::MaskEdit* MaskEdit2 = nullptr;    // "Emissão Final"
    QPushButton* btnOK = nullptr;
    QPushButton* btnFechar = nullptr;
    gui::ProgressBar* ProgressBar1 = nullptr;   // the sizes
    gui::ProgressBar* ProgressBar2 = nullptr;   // the items

    void btnOKClick() { executa(); }
    // The customer chooser of "Cliente Inicial".
    void Edit1DblClick();

protected:
    void executa() override;
    void formShow() override;

private:
    db::Database* db_;
    int filial_;
};

} // namespace pcp::shipping
