#pragma once
// "Gera Talões de Produção" of installations 168, 196 and 209: the planner types a programme
// range, the pairs per talão, a tolerance and the first talão number; the run cuts every order
// item of the range into talões and closes the screen.
#include "planning/TalaoRun.h"
#include "planning/telas/TelaGeracao.h"

class QCheckBox;
class QLineEdit;

namespace pcp::planning {

class TfoGeraTaloesTolvek : public TelaGeracaoTaloes {
    Q_OBJECT
public:
    explicit TfoGeraTaloesTolvek(db::Table* filial = nullptr, QWidget* parent = nullptr);

    QLineEdit* Edit1 = nullptr;          // "Programa Inicial"
    QLineEdit* Edit2 = nullptr;          // "Programa Final"
    gui::MaskEdit* meParesTalao = nullptr;
    gui::MaskEdit* MaskEdit1 = nullptr;  // "% Limite a Maior"
    gui::MaskEdit* meTalaoIni = nullptr;
    QCheckBox* cbExcluir = nullptr;      // "Excluir Lotes Já Existentes" (variants that delete on request)

protected:
    // The variants: their own class name and, for some, the deletion box.
    TfoGeraTaloesTolvek(const QString& className, bool caixaExcluir, db::Table* filial, QWidget* parent);
    // What differs between installations (none here).
    virtual const TalaoVariant* variant() const { return nullptr; }
    bool leCampos(TalaoRunParams& p) override;
    std::unique_ptr<GeradorTaloes> gerador(db::Database& db) const override;
};

} // namespace pcp::planning
