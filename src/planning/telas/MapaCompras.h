#pragma once
// "Mapa de Compras": the screen of one programme's purchase map.
#include "planning/MapaComprasDados.h"
#include "printing/ReportScreen.h"

namespace pcp::db { class Database; }

namespace pcp::planning {

class TfoRelMapaDeCompras : public ReportScreen {
    Q_OBJECT
public:
    explicit TfoRelMapaDeCompras(db::Database* db = nullptr, int filial = -1, QWidget* parent = nullptr);

    QLineEdit* edPrograma = nullptr;   // "Programa"
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancelar = nullptr;

    void btnOKClick() { executa(); }

protected:
    void executa() override;
    void formShow() override;

private:
    db::Database* db_;
    int filial_;
};

} // namespace pcp::planning
