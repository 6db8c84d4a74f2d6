#pragma once
// The talão generators of the other grouped installations: the screen of installations 168,
// 196 and 209 with the installation's grouping and deletion rule.
#include "planning/GeraTaloesTolvek.h"
#include "planning/TalaoVariants.h"

namespace pcp::planning {

// Installations 184, 192, 203, 301.
class TfoGeraTaloesBolsas : public TfoGeraTaloesTolvek {
    Q_OBJECT
public:
    explicit TfoGeraTaloesBolsas(db::Table* filial = nullptr, QWidget* parent = nullptr)
        : TfoGeraTaloesTolvek(QStringLiteral("TfoGeraTaloesBolsas"), true, filial, parent) {}
protected:
    const TalaoVariant* variant() const override { return &v_; }
private:
    VarianteBolsas v_;
};

// Installation 255.
class TfoGeraTaloesBrinor : public TfoGeraTaloesTolvek {
    Q_OBJECT
public:
    explicit TfoGeraTaloesBrinor(db::Table* filial = nullptr, QWidget* parent = nullptr)
        : TfoGeraTaloesTolvek(QStringLiteral("TfoGeraTaloesBrinor"), false, filial, parent) {}
protected:
    const TalaoVariant* variant() const override { return &v_; }
private:
    VarianteBrinor v_;
};

// Installations 225, 409.
class TfoGeraTaloesVelstrandor : public TfoGeraTaloesTolvek {
    Q_OBJECT
public:
    explicit TfoGeraTaloesVelstrandor(db::Table* filial = nullptr, QWidget* parent = nullptr)
        : TfoGeraTaloesTolvek(QStringLiteral("TfoGeraTaloesVelstrandor"), true, filial, parent) {}
protected:
    const TalaoVariant* variant() const override { return &v_; }
private:
    VarianteVelstrandor v_;
};

// Installation 130.
class TfoGeraTaloesPelquin : public TfoGeraTaloesTolvek {
    Q_OBJECT
public:
    explicit TfoGeraTaloesPelquin(db::Table* filial = nullptr, QWidget* parent = nullptr)
        : TfoGeraTaloesTolvek(QStringLiteral("TfoGeraTaloesPelquin"), false, filial, parent) {}
protected:
    const TalaoVariant* variant() const override { return &v_; }
private:
    VariantePelquin v_;
};

} // namespace pcp::planning
