#pragma once
// "Gera Previsões de Produção": the planner picks a programme, shows its order lines, chooses
// some and writes their forecasts per rail, cut into lots between a minimum and a maximum.
#include "platform/gui/Form.h"
#include <memory>

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace pcp::db { class Database; class Query; }
namespace pcp::gui { class DBGrid; }

namespace pcp::planning {

class TfoGeraPrevisoes : public gui::Form {
    Q_OBJECT
public:
    // The company database and the current branch; by default those of the shared branch record.
    explicit TfoGeraPrevisoes(db::Database* db = nullptr, int filial = -1, QWidget* parent = nullptr);
    ~TfoGeraPrevisoes() override;

    gui::DBGrid* grdProgramas = nullptr;   // "Pedidos"
    QLineEdit* edPesquisa = nullptr;       // "Pesquizar"
    QCheckBox* cbGerarNovos = nullptr;     // "Gerar novos p/ existentes"
    QPushButton* btnMostrar = nullptr;     // "Mostrar itens"
    gui::DBGrid* grdItens = nullptr;       // "Itens"
    QLineEdit* edMin = nullptr;            // "Mín.p/Talão"
    QLineEdit* edMax = nullptr;            // "Máx.p/Talão"
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancelar = nullptr;

    int nOrdem = 0;
    db::Query* programas() const { return qrProgramas_.get(); }
    db::Query* itens() const { return qrItens_.get(); }

    void ListaProgramas();
    void MostrarItens();
    void OKClick();
    void TitleClick(int column);
    void pesquisa(const QString& text);

protected:
    void formShow() override;
    void formClose() override;

private:
    db::Database& db() const;
    int filial() const;
    // The item list of the programme "Mostrar itens" took, as it took it; false after the failure's message.
    bool abreItens();

    db::Database* db_;
    int filial_;
    std::unique_ptr<db::Query> qrProgramas_;
    std::unique_ptr<db::Query> qrItens_;
    int programaItens_ = 0;
    bool geradasItens_ = false;
};

} // namespace pcp::planning
