#pragma once
// "Programação de Entrega por Cliente" of installation 185: "OK" sums the period's order items
// per customer, reference, date and purchase order and lists the customers found; "Imprimir"
// prints the chosen ones, as often as wanted.
#include "printing/ReportScreen.h"
#include "shipping/ProgrEntregaVanx.h"
#include <optional>

class QCheckBox;
class QComboBox;
class QTableWidget;
namespace pcp::db { class Database; }
namespace pcp::gui { class MaskEdit; }

namespace pcp::shipping {

class GrupoOpcoes;

class TfoRelProgrEntregaVanx : public ReportScreen {
    Q_OBJECT
public:
    explicit TfoRelProgrEntregaVanx(db::Database* db = nullptr, int filial = -1, QWidget* parent = nullptr);

    gui::MaskEdit* JvDateEdit1 = nullptr;   // "Data Entrega Inicial"
    gui::MaskEdit* JvDateEdit2 = nullptr;   // "Data Entrega Final"
    QLineEdit* Edit3 = nullptr;             // "Pedido Inicial"
    QLineEdit* Edit4 = nullptr;             // "Pedido Final"
    QLineEdit* Edit2 = nullptr;             // "Referência"
    QLineEdit* Edit5 = nullptr;             // "Material"
    QComboBox* ComboBox1 = nullptr;         // "Tipo Pedido"
    QLineEdit* Edit6 = nullptr;             // "Histórico", kept between openings
    GrupoOpcoes* RadioGroup1 = nullptr;     // " Ordem "
    GrupoOpcoes* RadioGroup2 = nullptr;     // " Tipo Saldo "
    QCheckBox* CheckBox1 = nullptr;         // "Imprimir Valores - Pedido / Faturado / Saldo"
    QCheckBox* CheckBox2 = nullptr;         // "Agrupar por Pedido e Referência"
    QPushButton* Button1 = nullptr;         // "OK"
    QTableWidget* DBGrid1 = nullptr;        // the customers of the last "OK"
    QLineEdit* Edit1 = nullptr;             // "Clientes"
    QPushButton* Button3 = nullptr;         // "Imprimir"
    QPushButton* Button2 = nullptr;         // "Fechar"

    void Button1Click();
    void Button3Click() { executa(); }
    void DBGrid1DblClick();
    void Edit1DblClick();
    // The work table of the last "OK"; none before the first.
    const std::optional<QList<LinhaTmp234>>& tmp234() const { return tmp234_; }

protected:
    // "Imprimir"
    void executa() override;
    void formShow() override;

private:
    bool conecta();

    db::Database* db_;
    int filial_;
    std::optional<QList<LinhaTmp234>> tmp234_;
    QList<ClienteVanx> clientes_;
};

} // namespace pcp::shipping
