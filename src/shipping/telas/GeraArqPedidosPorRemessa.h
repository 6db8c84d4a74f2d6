#pragma once
// "Gera Arquivo de Pedidos por Remessa": the order file of up to twenty remessas.
#include "printing/ReportScreen.h"
#include <QList>

namespace pcp::db { class Database; }
namespace pcp::gui { class ProgressBar; }

namespace pcp::shipping {

class TfoGeraArqPedidosPorRemessa : public ReportScreen {
    Q_OBJECT
public:
    explicit TfoGeraArqPedidosPorRemessa(db::Database* db = nullptr, int filial = -1, QWidget* parent = nullptr);

    QList<QLineEdit*> remessas;            // Edit21 … Edit40, four rows of five
    QPushButton* btnOK = nullptr;
    QPushButton* btnFechar = nullptr;
    gui::ProgressBar* ProgressBar1 = nullptr;

    void btnOKClick() { executa(); }

protected:
    void executa() override;
    void formShow() override;

private:
    db::Database* db_;
    int filial_;
};

} // namespace pcp::shipping
