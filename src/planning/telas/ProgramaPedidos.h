#pragma once
// "Cadastra programa nos pedidos": the planner picks a sales order in the list and types its
// programme number, written into the order header and every item row of the order.
#include "platform/gui/Form.h"
#include <memory>

class QLineEdit;
class QPushButton;

namespace pcp::db { class Database; class Query; class Table; }
namespace pcp::gui { class DBGrid; class IncrementalSearch; }

namespace pcp::planning {

class TfoProgramaPedidos : public gui::Form {
    Q_OBJECT
public:
    // The company database and the current branch; by default those of the shared branch record.
    explicit TfoProgramaPedidos(db::Database* db = nullptr, int filial = -1, QWidget* parent = nullptr);
    ~TfoProgramaPedidos() override;

    gui::DBGrid* DBGrid1 = nullptr;
    QLineEdit* edPesquisa = nullptr;      // "Pesquisar"
    QLineEdit* edProgramar = nullptr;     // "Programar com nº"
    QPushButton* btnGrava = nullptr;
    QPushButton* btnFechar = nullptr;

    int nOrdem = 1;
    db::Query* list() const { return qrPedidos_.get(); }

    void AbreConsulta();
    void GravaClick();
    void TitleClick(int column);
    // Headers whose items are not all programmed go back to programme 0; false when stopped.
    bool NormalizaCabecalhos();
    // What typing in "Pesquisar" does.
    void pesquisaForTest(const QString& text) { pesquisa(text); }

protected:
    void formShow() override;
    void formClose() override;

private:
    void pesquisa(const QString& text);
    db::Database& db() const;
    int filial() const;

    db::Database* db_;
    int filial_;
    std::unique_ptr<db::Query> qrPedidos_;
};

} // namespace pcp::planning
