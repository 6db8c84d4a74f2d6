#pragma once
// The talão generators of the other grouped installations: the screen of installations 168,
// 196 and 209 with the installation's grouping and deletion rule.
#include "planning/telas/GeraTaloesTolvek.h"
#include "planning/TalaoVariants.h"

namespace pcp::planning {

// The screen with the variant `V`; `caixaExcluir` for the variants that delete on request.
template <class V, bool caixaExcluir>
class GeraTaloesComVariante : public TfoGeraTaloesTolvek {
protected:
    GeraTaloesComVariante(const QString& className, db::Table* filial, QWidget* parent)
        : TfoGeraTaloesTolvek(className, caixaExcluir, filial, parent) {}
    const TalaoVariant* variant() const override { return &v_; }
private:
    V v_;
};

// Installations 184, 192, 203, 301.
class TfoGeraTaloesBolsas : public GeraTaloesComVariante<VarianteBolsas, true> {
    Q_OBJECT
public:
    explicit TfoGeraTaloesBolsas(db::Table* filial = nullptr, QWidget* parent = nullptr)
        : GeraTaloesComVariante(QStringLiteral("TfoGeraTaloesBolsas"), filial, parent) {}
};

// Installation 255.
class TfoGeraTaloesBrinor : public GeraTaloesComVariante<VarianteBrinor, false> {
    Q_OBJECT
public:
    explicit TfoGeraTaloesBrinor(db::Table* filial = nullptr, QWidget* parent = nullptr)
        : GeraTaloesComVariante(QStringLiteral("TfoGeraTaloesBrinor"), filial, parent) {}
};

// Installations 225, 409.
class TfoGeraTaloesVelstrandor : public GeraTaloesComVariante<VarianteVelstrandor, true> {
    Q_OBJECT
public:
    explicit TfoGeraTaloesVelstrandor(db::Table* filial = nullptr, QWidget* parent = nullptr)
        : GeraTaloesComVariante(QStringLiteral("TfoGeraTaloesVelstrandor"), filial, parent) {}
};

// Installation 130.
class TfoGeraTaloesPelquin : public GeraTaloesComVariante<VariantePelquin, false> {
    Q_OBJECT
public:
    explicit TfoGeraTaloesPelquin(db::Table* filial = nullptr, QWidget* parent = nullptr)
        : GeraTaloesComVariante(QStringLiteral("TfoGeraTaloesPelquin"), filial, parent) {}
};

} // namespace pcp::planning
