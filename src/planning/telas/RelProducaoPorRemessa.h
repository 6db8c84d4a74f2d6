#pragma once
// "Produção por remessa": the ordered pairs per product over a range of programmes.
#include "printing/ReportScreen.h"

namespace pcp::db { class Database; }

namespace pcp::planning {

class TfoRelProducaoPorRemessa : public ReportScreen {
    Q_OBJECT
public:
    explicit TfoRelProducaoPorRemessa(db::Database* db = nullptr, int filial = -1, QWidget* parent = nullptr);

    QLineEdit* edRemessaIni = nullptr;   // "Remessa inicial"
    QLineEdit* edRemessaFim = nullptr;   // "Remessa final"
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
