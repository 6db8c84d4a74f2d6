#pragma once
// "Programação de entrega por referência e data": the packing programme of one reference over a
// period of planned delivery dates, in the preview; the screen stays open.
#include "printing/ReportScreen.h"

namespace pcp::db { class Database; }
namespace pcp::gui { class MaskEdit; }

namespace pcp::shipping {

class GrupoOpcoes;

class TfoRelProgrEntregaPorRefData : public ReportScreen {
    Q_OBJECT
public:
    explicit TfoRelProgrEntregaPorRefData(db::Database* db = nullptr, int filial = -1, QWidget* parent = nullptr);

    gui::MaskEdit* JvDateEdit1 = nullptr;   // "Entrega Inicial"
    gui::MaskEdit* JvDateEdit2 = nullptr;   // "Entrega Final"
    QLineEdit* Edit1 = nullptr;             // "Históricos", kept between openings
    QPushButton* BotaoPesquisaHistoricos = nullptr;
    QLineEdit* Edit2 = nullptr;             // "Referência"
    GrupoOpcoes* RadioGroup1 = nullptr;     // "Pedidos"
    QPushButton* Button1 = nullptr;         // "Imprimir"
    QPushButton* Button2 = nullptr;         // "Fechar"

    void Button1Click() { executa(); }
    void BotaoPesquisaHistoricosClick();

protected:
    void executa() override;

private:
    db::Database* db_;
    int filial_;
};

} // namespace pcp::shipping
