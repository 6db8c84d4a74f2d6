#pragma once
// "Consumo por Grade": the consumption of one sheet line for each size of the product, typed by
// hand. "Incluir" adds a row for every size that has none; "Fechar" gives every row the line's
// component and closes. Shown modally by the sheet editor; closing only hides it.
#include "platform/db/Table.h"
#include "platform/gui/Form.h"
#include "techsheet/FichaTecnica.h"
#include <memory>

class QPushButton;
class QWidget;

namespace pcp::gui { class DBGrid; }

namespace pcp::techsheet {

class TfoCadConsumoGrade : public gui::Form {
    Q_OBJECT
public:
    explicit TfoCadConsumoGrade(db::Database& db, QWidget* parent = nullptr);
    ~TfoCadConsumoGrade() override;
    // The line whose rows the screen shows and writes.
    void setLinha(const ChaveFicha& k, int ordComp, int componente);
    db::Table& consumo() { return *consumo_; }

protected:
    void formShow() override;
    void formClose() override;

private:
    void incluir();
    void alterar();
    void excluir();
    void gravar();
    void cancelar();
    void fechar();
    void editando(bool sim);

    db::Database& db_;
    std::unique_ptr<db::Table> consumo_;
    ChaveFicha chave_;
    int ordComp_ = 0;
    int componente_ = 0;
    gui::DBGrid* grid_ = nullptr;
    QWidget* pnEdicao_ = nullptr;
    QWidget* pnBotoes_ = nullptr;
};

} // namespace pcp::techsheet
