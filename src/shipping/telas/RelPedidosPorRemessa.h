#pragma once
// "Pedidos por remessa": the orders of a range of programmes with their pairs per size.
#include "printing/ReportScreen.h"

namespace pcp::db { class Database; }

namespace pcp::shipping {

class TfoRelPedidosPorRemessa : public ReportScreen {
    Q_OBJECT
public:
    explicit TfoRelPedidosPorRemessa(db::Database* db = nullptr, int filial = -1, QWidget* parent = nullptr);

    QLineEdit* Edit1 = nullptr;     // "Remessa inicial"
    QLineEdit* Edit2 = nullptr;     // "Remessa final"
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
