#include "planning/TalaoVariants.h"
#include "platform/text/Convert.h"

namespace pcp::planning {

namespace {

// The customer's purchase-order number when the order has one, as a whole number.
QString pedidoDoCliente(WorkRow& r)
{
    if (r.ordCompCli.trimmed().isEmpty()) return {};
    const auto n = parseInteger(r.ordCompCli);
    if (!n || *n < INT_MIN || *n > INT_MAX) return invalidIntegerText(r.ordCompCli);
    r.numPdcp = int(*n);
    return {};
}

// A product without reference is known by its code; an item without size is "U".
void referenciaETamanho(WorkRow& r)
{
    r.codCliente = r.codClifor;
    if (r.referencia.isEmpty()) r.referencia = QString::number(r.codReduz);
    if (r.tamanho.isEmpty()) r.tamanho = QStringLiteral("U");
}

} // namespace

QVariantList VarianteBolsas::groupKey(const WorkRow& r) const
{
    return {r.numProgr, r.codCliente, r.codReduz, r.cabedal, r.referencia, r.etiqueta, r.caixa};
}

QString VarianteBolsas::complete(WorkRow& r) const
{
    referenciaETamanho(r);
    return pedidoDoCliente(r);
}

QVariantList VarianteBrinor::groupKey(const WorkRow& r) const
{
    return {r.numProgr, r.numPdcp, r.codReduz, r.cabedal, r.referencia};
}

QString VarianteBrinor::complete(WorkRow& r) const { return pedidoDoCliente(r); }

QVariantList VarianteVelstrandor::groupKey(const WorkRow& r) const
{
    return {r.numProgr, r.codCliente, r.codReduz, r.cabedal, r.referencia, r.etiqueta, r.caixa, r.sequencia};
}

QString VarianteVelstrandor::complete(WorkRow& r) const
{
    referenciaETamanho(r);
    return {};
}

QVariantList VariantePelquin::groupKey(const WorkRow& r) const
{
    return {r.itemNumPdcp, r.codClifor, r.sequencia};
}

} // namespace pcp::planning
