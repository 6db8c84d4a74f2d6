#pragma once
// "Gera Talões de Produção" of installations 168, 196 and 209: the planner types a programme
// range, the pairs per talão, a tolerance and the first talão number; the run cuts every order
// item of the range into talões and closes the screen.
#include "planning/TalaoRun.h"
#include "platform/gui/Form.h"

class QCheckBox;
class QLineEdit;
class QPushButton;
namespace pcp::gui { class MaskEdit; }

namespace pcp::planning {

class TfoGeraTaloesTolvek : public gui::Form {
    Q_OBJECT
public:
    // The current branch record (its table's database is the company's); by default the shared one.
    explicit TfoGeraTaloesTolvek(db::Table* filial = nullptr, QWidget* parent = nullptr);

    QLineEdit* Edit1 = nullptr;          // "Programa Inicial"
    QLineEdit* Edit2 = nullptr;          // "Programa Final"
    gui::MaskEdit* meParesTalao = nullptr;
    gui::MaskEdit* MaskEdit1 = nullptr;  // "% Limite a Maior"
    gui::MaskEdit* meTalaoIni = nullptr;
    QCheckBox* cbExcluir = nullptr;      // "Excluir Lotes Já Existentes" (variants that delete on request)
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancelar = nullptr;

    void btnOKClick();

protected:
    // The variants: their own class name and, for some, the deletion box.
    TfoGeraTaloesTolvek(const QString& className, bool caixaExcluir, db::Table* filial, QWidget* parent);
    void formShow() override;
    // What differs between installations (none here).
    virtual const TalaoVariant* variant() const { return nullptr; }

private:
    db::Table& filial() const;
    db::Table* filial_;
};

} // namespace pcp::planning
