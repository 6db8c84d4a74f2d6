#pragma once
// The grouped talão generation: reads the order items of a programme range with their products
// and technical sheets, groups them, cuts every group by its size grid (TalaoCutter) and hands
// the talões to the generators' pipeline. Installation variants differ in a small strategy: what
// makes a group, which order number a talão carries, how missing references and sizes are
// filled, what is deleted first.
#include "planning/GeracaoTaloes.h"
#include "planning/TalaoCutter.h"
#include <QVariantList>

namespace pcp::planning {

// One order item of the run, with what the grouping needs.
struct WorkRow {
    int seq = 0;
    int filial = 0;
    QString sistema;
    int numPdcp = 0;       // the order number the talões carry
    int codClifor = 0;
    int numItem = 0;
    int sequencia = 0;
    int numProgr = 0;
    int codReduz = 0;      // as found in the product register (0 when missing)
    QString referencia;
    QString cabedal, etiqueta, caixa;
    QString gerouLote;
    double quantidade = 0;   // the item's pairs as stored
    QString tamanho;
    QDate dtEntItem;
    int codCliente = 0;
    int itemCodReduz = 0;  // the product code of the order item itself
    int itemNumPdcp = 0;   // the order item's own order number
    QString ordCompCli;    // the customer's purchase-order number of the order header
    QString complFicha;    // the sheet complement the item names ('' for the main sheet)
};

class TalaoVariant {
public:
    using Exclusao = planning::Exclusao;

    virtual ~TalaoVariant() = default;
    // Values compared to tell groups apart, in the order compared.
    virtual QVariantList groupKey(const WorkRow& r) const;
    // Fills the variant's own fields of a work row (order number, reference, size, customer);
    // gives the message that stops the run, or empty.
    virtual QString complete(WorkRow& r) const { Q_UNUSED(r); return {}; }
    virtual Exclusao exclusao() const { return Exclusao::Faixa; }
    // Whether the label and the box are looked for among the sheet lines (else only the upper).
    virtual bool procuraEtiquetaECaixa() const { return true; }
    // The talão's product: as found in the product register (0 when missing), or the item's own.
    virtual bool produtoDoCadastro() const { return true; }
    // The rails: of the sheet the item's complement names, or of the product's first sheet.
    virtual bool fichaDoComplemento() const { return false; }
};

// The grid cut of a variant.
class CortePorGrade : public CorteTaloes {
public:
    explicit CortePorGrade(const TalaoVariant& variant) : variant_(variant) {}
    QString validate(const TalaoRunParams& p) const override;
    Exclusao exclusao() const override { return variant_.exclusao(); }
    QString propoe(db::Database& db, const TalaoRunParams& p, PropostaTaloes& out) const override;

private:
    const TalaoVariant& variant_;
};

class TalaoRun : public GeradorTaloes {
public:
    explicit TalaoRun(db::Database& db, const TalaoVariant* variant = nullptr);

    static QString validate(const TalaoRunParams& p);

protected:
    const CorteTaloes& corte() const override { return corte_; }

private:
    CortePorGrade corte_;
};

} // namespace pcp::planning
