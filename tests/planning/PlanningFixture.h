#pragma once
// A small company for the planning tests: a branch, products with sheets and rails, and
// sales orders with one item row per size.
#include "data/Taloes.h"
#include "data/Tabelas.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include <QDate>

namespace pcptest {

class PlanningFixture {
public:
    explicit PlanningFixture(pcp::db::Database& db) : db_(db)
    {
        QList<pcp::db::TableDef> defs = pcp::data::sharedTables();
        defs << pcp::data::talaoTables();
        db.ensureTables(defs);
        db.exec(QStringLiteral("INSERT INTO APLICA (Cod_Aplica, DESC_APLIC) VALUES (1, 'Cabedal'), (2, 'ETIQUETA'), (3, 'CAIXINHA'), "
                               "(4, 'SOLA')"));
    }

    void branch(int filial, int numLotePcp = 0, int fatModNf = 168)
    {
        db_.exec(QStringLiteral("INSERT INTO FILIAL (Filial, FATMODNF, NOME, NumLotePcp) VALUES (?, ?, ?, ?)"),
                 {filial, fatModNf, QStringLiteral("Filial %1").arg(filial), numLotePcp});
    }

    // A product with its main sheet; `cabedal` names the upper's component (a product of its own).
    void product(int filial, int cod, const QString& ref, const QString& trilhos, const QString& cabedal = {})
    {
        db_.exec(QStringLiteral("INSERT INTO ESTPROMA (Filial, Cod_Reduz, REFERENCIA, NOME1) VALUES (?, ?, ?, ?)"),
                 {filial, cod, ref, QStringLiteral("Produto %1").arg(cod)});
        db_.exec(QStringLiteral("INSERT INTO FICHATEC (Filial, Cod_Reduz, COMPLFICHA, REFERENCIA, Trilhos) VALUES (?, ?, '', ?, ?)"),
                 {filial, cod, ref, trilhos});
        if (!cabedal.isEmpty()) {
            const int comp = 9000 + cod;
            db_.exec(QStringLiteral("INSERT INTO ESTPROMA (Filial, Cod_Reduz, NOME1) VALUES (?, ?, ?)"), {filial, comp, cabedal});
            db_.exec(QStringLiteral("INSERT INTO FICHATIT (Filial, Cod_Reduz, COMPLFICHA, OrdComp, Componente, APLICACAO) "
                                    "VALUES (?, ?, '', 1, ?, 1)"), {filial, cod, comp});
        }
    }

    // One order line: "34:10 35:10" gives one item row per size.
    void order(int filial, int pedido, int cliente, int seq, int produto, int programa, const QString& sizes,
               const QDate& entrega = QDate(2026, 12, 20))
    {
        for (const QString& part : sizes.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            const QStringList kv = part.split(QLatin1Char(':'));
            db_.exec(QStringLiteral("INSERT INTO PDCPI (Filial, SISTEMA, Num_Pdcp, Cod_Clifor, Num_Item, Cod_Reduz, Sequencia, TAMANHO, "
                                    "QUANTIDADE, DT_ENTITEM, Num_Progr) VALUES (?, '0', ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                     {filial, pedido, cliente, ++item_, produto, seq, kv[0], kv[1].toDouble(),
                      db_.toStorage(pcp::db::FieldKind::Date, entrega), programa});
        }
    }

    // A sales order header.
    void header(int filial, int pedido, int cliente, int programa, const QString& ordCompCli = {})
    {
        db_.exec(QStringLiteral("INSERT INTO PDCPS (Filial, SISTEMA, Num_PdCp, Cod_Clifor, Num_Progr, ORDCOMPCLI) VALUES (?, '0', ?, ?, ?, ?)"),
                 {filial, pedido, cliente, programa, ordCompCli});
    }

    int lastItem() const { return item_; }

private:
    pcp::db::Database& db_;
    int item_ = 0;
};

// The rows of a query, each as its values' texts joined by blanks.
inline QStringList rows(pcp::db::Database& db, const QString& sql)
{
    QStringList out;
    pcp::db::Query q(db, sql);
    q.Open();
    for (; !q.Eof(); q.Next()) {
        QStringList v;
        for (int i = 0; i < q.FieldCount(); ++i) v << q.Fields(i).AsString();
        out << v.join(QLatin1Char(' '));
    }
    return out;
}

// Every row of the run's tables as text, to compare a database before and after.
inline QStringList snapshot(pcp::db::Database& db)
{
    QStringList out;
    for (const char* t : {"LOTE2PCP", "PREVPRO2", "BXPRVPR2", "PDCPI", "FILIAL"}) {
        const QString table = QString::fromLatin1(t);
        const pcp::db::TableDef* d = db.tableDef(table);
        QStringList cols;
        for (const auto& f : d->fields) cols << f.name;
        QSqlQuery q(db.sql());
        q.exec(QStringLiteral("SELECT %1 FROM %2").arg(cols.join(QStringLiteral(", ")), table));
        while (q.next()) {
            QStringList v;
            for (int i = 0; i < cols.size(); ++i) v << q.value(i).toString();
            out << table + QLatin1Char(':') + v.join(QLatin1Char('|'));
        }
    }
    out.sort();
    return out;
}

} // namespace pcptest
