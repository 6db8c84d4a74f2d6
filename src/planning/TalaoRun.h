#pragma once
// A talão run: reads the order items of a programme range with their products and technical
// sheets, groups them, cuts every group (TalaoCutter) and writes talões, forecasts, order
// marks and the branch's talão counter in one transaction. Installation variants differ in a
// small strategy: what makes a group, which order number a talão carries, how missing
// references and sizes are filled, what is deleted first.
#include "planning/TalaoCutter.h"
#include "platform/db/Database.h"
#include "platform/db/Table.h"
#include <QDate>
#include <QStringList>
#include <QVariantList>

namespace pcp::planning {

struct TalaoRunParams {
    int filial = 0;
    int programaIni = 0;
    int programaFim = 0;
    int paresTalao = 0;   // P
    int limitePerc = 0;   // L, percent
    int talaoIni = 0;     // first talão number
    bool excluirExistentes = false;   // "Excluir Lotes Já Existentes" of the variants that ask
};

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
    double quantidade = 0;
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
    // What goes before writing: always the talões, postings and forecasts of the range; or, on
    // request only, the talões of the range and, per talão written, its old forecasts and postings.
    enum class Exclusao { Faixa, APedido };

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

struct RunResult {
    bool ok = false;
    QString error;         // the message when the run did not happen
    int taloes = 0;
    int linhasTalao = 0;   // rows of talões written
    int previsoes = 0;     // forecasts written
    int ultimoTalao = 0;   // what the branch's counter holds now
    QStringList avisos;    // to show after the run, in order
};

class TalaoRun {
public:
    explicit TalaoRun(db::Database& db, const TalaoVariant* variant = nullptr);

    // The typed values' rules; empty when they are fine.
    static QString validate(const TalaoRunParams& p);
    // The current branch record to edit for the counter (the shared one on screen); without it
    // the counter is written straight to FILIAL.
    void setFilialRecord(db::Table* filial) { filial_ = filial; }

    RunResult run(const TalaoRunParams& p);

    // The work rows of the range, ordered so the rows of a group are adjacent.
    QVector<WorkRow> workRows(const TalaoRunParams& p, QString* erro = nullptr);

private:
    struct PlannedGroup {
        int numProgr = 0;
        int codReduz = 0;
        int codCliFor = 0;      // of the group's last work row
        QDate entrega;          // of the group's last work row
        QList<int> trilhos;
        bool semTrilhos = false;
        GroupCut cut;
        int primeiro = 0;       // number of the group's first talão
    };
    QString plan(const TalaoRunParams& p, QVector<PlannedGroup>& groups);
    void write(const TalaoRunParams& p, const QVector<PlannedGroup>& groups, RunResult& res);
    void check(const TalaoRunParams& p, const QVector<PlannedGroup>& groups);

    db::Database& db_;
    const TalaoVariant* variant_;
    db::Table* filial_ = nullptr;
    QHash<int, QString> trilhosPorProduto_;
};

} // namespace pcp::planning
