#pragma once
// The installation variants of the grouped talão generation: what makes a group, which order
// number the talões carry, how missing references and sizes are filled, what goes first.
#include "planning/TalaoRun.h"

namespace pcp::planning {

// Installations 184, 192, 203, 301: groups per customer; the customer's purchase-order number.
class VarianteBolsas : public TalaoVariant {
public:
    QVariantList groupKey(const WorkRow& r) const override;
    QString complete(WorkRow& r) const override;
    Exclusao exclusao() const override { return Exclusao::APedido; }
};

// Installation 255: groups per order number (the purchase-order one where there is one) and
// upper only; labels and boxes never split a group.
class VarianteBrinor : public TalaoVariant {
public:
    QVariantList groupKey(const WorkRow& r) const override;
    QString complete(WorkRow& r) const override;
    bool procuraEtiquetaECaixa() const override { return false; }
};

// Installations 225, 409: every order line its own series of talões.
class VarianteVelstrandor : public TalaoVariant {
public:
    QVariantList groupKey(const WorkRow& r) const override;
    QString complete(WorkRow& r) const override;
    Exclusao exclusao() const override { return Exclusao::APedido; }
};

// Installation 130: every order line (order, customer, line) cut on its own, with the product
// of the item and the rails of the sheet its complement names.
class VariantePelquin : public TalaoVariant {
public:
    QVariantList groupKey(const WorkRow& r) const override;
    bool produtoDoCadastro() const override { return false; }
    bool fichaDoComplemento() const override { return true; }
};

} // namespace pcp::planning
