#pragma once
// "Relatório Previsões de Produção": the forecasts rail by rail, optionally with their postings.
#include "printing/ReportScreen.h"

namespace pcp::db { class Database; }

namespace pcp::planning {

class TfoRelPrevProducao : public ReportScreen {
    Q_OBJECT
public:
    explicit TfoRelPrevProducao(db::Database* db = nullptr, int filial = -1, QWidget* parent = nullptr);

    QLineEdit* edTrilhoIni = nullptr;    // "Trilho Inicial"
    QLineEdit* edTrilhoFim = nullptr;    // "Trilho Final"
    gui::MaskEdit* meDataIni = nullptr;  // "Data Inicial"
    gui::MaskEdit* meDataFim = nullptr;  // "Data Final"
    QLineEdit* edProgIni = nullptr;      // "Progr.Inicial"
    QLineEdit* edProgFim = nullptr;      // "Progr. Final"
    QComboBox* cbImprimir = nullptr;     // "Em Aberto" / "Produzidas" / "Todas"
    QCheckBox* ckBaixas = nullptr;       // "Imprimir Baixas"
    QPushButton* btnImprimir = nullptr;
    QPushButton* btnFechar = nullptr;

    void ImprimirClick() { executa(); }

protected:
    void executa() override;

private:
    db::Database* db_;
    int filial_;
};

} // namespace pcp::planning
