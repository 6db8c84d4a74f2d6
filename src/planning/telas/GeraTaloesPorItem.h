#pragma once
// "Gera Talões de Produção" of installations 75 and 185: every order row cut on its own.
#include "planning/TalaoPorItem.h"
#include "planning/telas/TelaGeracao.h"

class QCheckBox;
class QLineEdit;

namespace pcp::planning {

class TfoGeraTaloesPorItem : public TelaGeracaoTaloes {
    Q_OBJECT
public:
    QLineEdit* edIni = nullptr;             // "Programa Inicial" / "Remessa Inicial"
    QLineEdit* edFim = nullptr;             // "Programa Final" / "Remessa Final"
    gui::MaskEdit* meQuantTalao = nullptr;  // "Quant. p/ Talão" (75)
    gui::MaskEdit* meLimite = nullptr;      // "% Limite a Maior" (75)
    gui::MaskEdit* meTalaoIni = nullptr;    // "Talão Inicial"
    QLineEdit* edTrilhos = nullptr;         // "Trilhos" (75)
    QCheckBox* cbExcluir = nullptr;         // "Excluir Talões já Existentes" (185)

protected:
    TfoGeraTaloesPorItem(const QString& className, TalaoRunPorItem::Modo modo, db::Table* filial, QWidget* parent);
    bool leCampos(TalaoRunParams& p) override;
    std::unique_ptr<GeradorTaloes> gerador(db::Database& db) const override;

private:
    TalaoRunPorItem::Modo modo_;
};

// Installation 75.
class TfoGeraTaloesTanquivelos : public TfoGeraTaloesPorItem {
    Q_OBJECT
public:
    explicit TfoGeraTaloesTanquivelos(db::Table* filial = nullptr, QWidget* parent = nullptr)
        : TfoGeraTaloesPorItem(QStringLiteral("TfoGeraTaloesTanquivelos"), TalaoRunPorItem::Modo::QuantidadePorTalao, filial, parent) {}
};

// Installation 185.
class TfoGeraTaloesSolados : public TfoGeraTaloesPorItem {
    Q_OBJECT
public:
    explicit TfoGeraTaloesSolados(db::Table* filial = nullptr, QWidget* parent = nullptr)
        : TfoGeraTaloesPorItem(QStringLiteral("TfoGeraTaloesSolados"), TalaoRunPorItem::Modo::ParesDoTamanho, filial, parent) {}
};

} // namespace pcp::planning
