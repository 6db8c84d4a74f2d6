#pragma once
// The forecast matrix reports: one line per talão, one cell per chosen rail with the talão's
// quantities on that rail and the dates of its first posting, totals per programme.
#include "planning/MatrizPrevisoes.h"
#include "printing/ReportScreen.h"

namespace pcp::db { class Database; }

namespace pcp::planning {

class TfoRelPrevMatriz : public ReportScreen {
    Q_OBJECT
public:
    using Tipo = TipoMatriz;

    QLineEdit* edTrilhos = nullptr;          // "Trilhos"
    gui::MaskEdit* meDataPrevIni = nullptr;  // "Data Prev. Inicial"
    gui::MaskEdit* meDataPrevFim = nullptr;  // "Data Prev. Final"
    gui::MaskEdit* meDataBaixaIni = nullptr; // "Data Baixa Inicial"
    gui::MaskEdit* meDataBaixaFim = nullptr; // "Data Baixa Final"
    QLineEdit* edRemessa = nullptr;          // programme list (Tolvek) or one programme (Morvenk)
    QComboBox* cbImprimir = nullptr;         // "Em Aberto" / "Produzidas" / "Todas"
    QPushButton* btnImprimir = nullptr;
    QPushButton* btnFechar = nullptr;

    void ImprimirClick() { executa(); }

protected:
    TfoRelPrevMatriz(const QString& nome, Tipo tipo, db::Database* db, int filial, QWidget* parent);
    void executa() override;

private:
    Tipo tipo_;
    db::Database* db_;
    int filial_;
};

// "Relatório Baixa Previsões de Produção": produced forecasts by posting dates.
class TfoRelBaixaPrevProducaoPorDataTolvek : public TfoRelPrevMatriz {
    Q_OBJECT
public:
    explicit TfoRelBaixaPrevProducaoPorDataTolvek(db::Database* db = nullptr, int filial = -1, QWidget* parent = nullptr);
};

// "Relatório Previsões de Produção" with the upper's name and a list of programmes.
class TfoRelPrevProducaoTolvekNew : public TfoRelPrevMatriz {
    Q_OBJECT
public:
    explicit TfoRelPrevProducaoTolvekNew(db::Database* db = nullptr, int filial = -1, QWidget* parent = nullptr);
};

// "Relatório Previsões de Produção" of one programme, one quantity per cell, six rails.
class TfoRelPrevProducaoDVMorvenk : public TfoRelPrevMatriz {
    Q_OBJECT
public:
    explicit TfoRelPrevProducaoDVMorvenk(db::Database* db = nullptr, int filial = -1, QWidget* parent = nullptr);
};

} // namespace pcp::planning
