/*
 * Two bulk repairs of the CONSUMO size rows, both run through one transaction wrapper that turns
 * database errors into a result with a message. The rebuild reserves the rows, reads the sheet
 * lines and the stored GRUPO values, deletes the old rows and then inserts one row per product
 * size. Its reads have to come before its delete, which removes the very GRUPO values it carries
 * over. The correction works with SQL statements alone: rows without a line go first, then rows
 * that would collide, and the remainder takes its line's component.
 */
#include "techsheet/ReparaConsumos.h"
#include "techsheet/FichaTecnica.h"
#include "platform/db/BulkInserter.h"
#include <QHash>
#include <QPair>

namespace pcp::techsheet {

namespace {

// One sheet line plus two facts from the joined tables: emGrade from its application, temCabecalho
// from whether FICHATEC has a matching row.
struct LinhaRegravar {
    int filial = 0;
    int codReduz = 0;
    QString complemento;
    int ordComp = 0;
    int componente = 0;
    double quantidade = 0;
    bool emGrade = false;
    bool temCabecalho = false;
};

// Lines of quantity 0 come back too and are skipped by the caller. Both joins are outer, so a line
// whose application or header is missing is still returned.
QList<LinhaRegravar> linhasDaFaixa(db::Database& db, qint64 inicial, qint64 final_)
{
    QSqlQuery& q = db.prepared(QStringLiteral(
        "SELECT t.Filial, t.Cod_Reduz, t.COMPLFICHA, t.OrdComp, t.Componente, t.QUANTIDADE, a.ImprConsumoEmGrade, h.Cod_Reduz "
        "FROM FICHATIT t "
        "LEFT JOIN APLICA a ON a.Cod_Aplica = t.APLICACAO "
        "LEFT JOIN FICHATEC h ON h.Filial = t.Filial AND h.Cod_Reduz = t.Cod_Reduz AND h.COMPLFICHA = t.COMPLFICHA "
        "WHERE t.Componente BETWEEN ? AND ? "
        "ORDER BY t.Filial, t.Cod_Reduz, t.COMPLFICHA, t.OrdComp"));
    db::Database::bindAll(q, {inicial, final_});
    if (!q.exec()) db.raise(q);
    QList<LinhaRegravar> linhas;
    while (q.next()) {
        LinhaRegravar l;
        l.filial = q.value(0).toInt();
        l.codReduz = q.value(1).toInt();
        // The GRUPO keys pass their complement through the same function; without that on both
        // sides the lookups could miss.
        l.complemento = ComplementoFicha(q.value(2).toString());
        l.ordComp = q.value(3).toInt();
        l.componente = q.value(4).toInt();
        l.quantidade = q.value(5).toDouble();
        l.emGrade = db.fromStorage(db::FieldKind::Boolean, q.value(6)).toBool();
        // h.Cod_Reduz takes part in the join condition, so it is NULL exactly when no header
        // matched.
        l.temCabecalho = !q.value(7).isNull();
        linhas.append(l);
    }
    q.finish();
    return linhas;
}

// One repair: its writes in one transaction, a failure told in the repair's own words.
template <class Corpo>
ResultadoReparo emTransacao(db::Database& db, const QString& falha, Corpo&& corpo)
{
    // The body fills r while the transaction is open. ok is set only after commit returns, so a
    // commit that throws counts as a failure too. Exceptions other than the two caught here pass
    // on to the caller.
    ResultadoReparo r;
    try {
        db::Transaction t(db);
        corpo(r);
        t.commit();
        r.ok = true;
    } catch (const db::RecordLocked&) {
        // The counts gathered so far describe work that was not committed, so they are dropped
        // before the message is set.
        r = ResultadoReparo();
        r.erro = BloqueadoPorOutroUsuario();
    } catch (const db::DbError& e) {
        r = ResultadoReparo();
        r.erro = falha + e.message();
    }
    return r;
}

} // namespace

// For a line with a header and a product of sizes 37, 38 and 39, three rows are written: linhas
// grows by 1 and gravados by 3. If componenteInicial is above componenteFinal, BETWEEN matches no
// line and nothing is deleted or added.
ResultadoReparo RegravaConsumos(db::Database& db, qint64 componenteInicial, qint64 componenteFinal,
                                const std::function<void(int, int)>& progresso)
{
    // the rows of the lines that are written again: of a component in the range, quantity not 0
    const QString dasLinhas = QStringLiteral(
        " FROM CONSUMO c JOIN FICHATIT t ON t.Filial = c.Filial AND t.Cod_Reduz = c.Cod_Reduz "
        "AND t.COMPLFICHA = c.COMPLFICHA AND t.OrdComp = c.OrdComp "
        "WHERE t.Componente BETWEEN ? AND ? AND t.QUANTIDADE <> 0");
    const QVariantList faixa{componenteInicial, componenteFinal};
    return emTransacao(db, QStringLiteral("Erro ao regravar os consumos - "), [&](ResultadoReparo& r) {
        // The conditions here and in the DELETE below select the same rows. They must change
        // together, or rows could be deleted without having been reserved.
        ReservaParaLote(db, QStringLiteral("CONSUMO"),
                        QStringLiteral("SELECT c.Filial, c.Cod_Reduz, c.Componente, c.OrdComp, c.COMPLFICHA, c.TAMANHO") + dasLinhas, faixa);
        const QList<LinhaRegravar> linhas = linhasDaFaixa(db, componenteInicial, componenteFinal);
        const auto chaveTamanho = [](const QVariant& filial, const QVariant& cod, const QString& compl_, const QVariant& ord,
                                     const QString& tam) {
            return QStringList{filial.toString(), cod.toString(), compl_, ord.toString(), tam}.join(QChar(0x1f));
        };
        // the grouping of each size survives the rebuild; the consumption reports read it
        QHash<QString, QVariant> grupos;
        {
            QSqlQuery& q = db.prepared(QStringLiteral("SELECT c.Filial, c.Cod_Reduz, c.COMPLFICHA, c.OrdComp, c.TAMANHO, c.GRUPO")
                                       + dasLinhas
                                       + QStringLiteral(" AND c.GRUPO IS NOT NULL ORDER BY c.Filial, c.Cod_Reduz, c.COMPLFICHA, "
                                                        "c.OrdComp, c.TAMANHO, c.Componente"));
            db::Database::bindAll(q, faixa);
            if (!q.exec()) db.raise(q);
            while (q.next()) {
                const QString k = chaveTamanho(q.value(0), q.value(1), ComplementoFicha(q.value(2).toString()), q.value(3),
                                               q.value(4).toString());
                // A size can have rows under several components. The query sorts by Componente
                // last, so the group of the lowest component is the one kept.
                if (!grupos.contains(k)) grupos.insert(k, q.value(5));
            }
            q.finish();
        }
        // every row of those lines goes, also rows of a component the line no longer has
        r.apagados = db.exec(QStringLiteral("DELETE FROM CONSUMO WHERE EXISTS (SELECT 1 FROM FICHATIT t WHERE t.Filial = CONSUMO.Filial "
                                            "AND t.Cod_Reduz = CONSUMO.Cod_Reduz AND t.COMPLFICHA = CONSUMO.COMPLFICHA "
                                            "AND t.OrdComp = CONSUMO.OrdComp AND t.Componente BETWEEN ? AND ? AND t.QUANTIDADE <> 0)"),
                             faixa);
        // The values given to novas.add below follow this column order; change both together.
        db::BulkInserter novas(db, *db.tableDef(QStringLiteral("CONSUMO")),
                               {QStringLiteral("Filial"), QStringLiteral("Cod_Reduz"), QStringLiteral("Componente"),
                                QStringLiteral("OrdComp"), QStringLiteral("COMPLFICHA"), QStringLiteral("TAMANHO"),
                                QStringLiteral("CONSUMO"), QStringLiteral("GRUPO")});
        QHash<QPair<int, int>, QStringList> tamanhos;   // of each product, read once
        int feitas = 0;
        for (const LinhaRegravar& l : linhas) {
            // Counted ahead of the skips below, so the last call reports the full count even when
            // lines are passed over.
            if (progresso) progresso(++feitas, int(linhas.size()));
            // The DELETE spared the rows of these lines, so inserting here would add to rows that
            // are still there.
            if (l.quantidade == 0) continue;
            // the sizes of the sheet's product: none when the header is gone
            if (!l.temCabecalho) continue;
            const QPair<int, int> produto{l.filial, l.codReduz};
            // An empty list is stored as well, so a product without sizes is not looked up again
            // for its next line.
            if (!tamanhos.contains(produto)) tamanhos.insert(produto, TamanhosDoProduto(db, l.filial, l.codReduz));
            const double consumo = ConsumoDaLinha(l.quantidade, l.emGrade, l.codReduz, l.ordComp);
            // a line counts as rewritten when it got rows: not without header or without sizes
            if (!tamanhos.value(produto).isEmpty()) ++r.linhas;
            for (const QString& tam : tamanhos.value(produto)) {
                // In a grid the size is its own group, whatever was stored before. Otherwise the
                // saved group returns, and a size that had none gets a null.
                const QVariant grupo = l.emGrade ? QVariant(tam)
                                                 : grupos.value(chaveTamanho(l.filial, l.codReduz, l.complemento, l.ordComp, tam),
                                                                QVariant(QMetaType(QMetaType::QString)));
                novas.add({l.filial, l.codReduz, l.componente, l.ordComp, l.complemento, tam, consumo, grupo});
                ++r.gravados;
            }
        }
        // Has to happen inside the body, because emTransacao commits as soon as it returns.
        novas.flush();
    });
}

// Example: a line has component 20, size 37 has rows for 10 and 20, and size 38 has one for 10
// only. The 37 row of component 10 is deleted and the 38 row changes to 20, giving one apagados
// and one gravados. Updating before deleting would give size 37 two rows of component 20.
ResultadoReparo CorrigeConsumos(db::Database& db)
{
    // Fits only statements that alias FICHATIT as t and leave CONSUMO without an alias.
    const QString daLinha = QStringLiteral(
        "t.Filial = CONSUMO.Filial AND t.Cod_Reduz = CONSUMO.Cod_Reduz AND t.COMPLFICHA = CONSUMO.COMPLFICHA "
        "AND t.OrdComp = CONSUMO.OrdComp");
    return emTransacao(db, QStringLiteral("Erro ao corrigir os consumos - "), [&](ResultadoReparo& r) {
        // Takes in the rows without a line and those whose component differs, which together are
        // the rows the three statements below can touch.
        ReservaParaLote(db, QStringLiteral("CONSUMO"),
                        QStringLiteral("SELECT Filial, Cod_Reduz, Componente, OrdComp, COMPLFICHA, TAMANHO FROM CONSUMO "
                                       "WHERE NOT EXISTS (SELECT 1 FROM FICHATIT t WHERE ") + daLinha
                            + QStringLiteral(") OR EXISTS (SELECT 1 FROM FICHATIT t WHERE ") + daLinha
                            + QStringLiteral(" AND t.Componente <> CONSUMO.Componente)"),
                        {});
        r.apagados = db.exec(QStringLiteral("DELETE FROM CONSUMO WHERE NOT EXISTS (SELECT 1 FROM FICHATIT t WHERE ") + daLinha
                             + QStringLiteral(")"));
        // a row of an old component gives way to the row its size has under the line's component
        r.apagados += db.exec(QStringLiteral(
            "DELETE FROM CONSUMO WHERE EXISTS (SELECT 1 FROM FICHATIT t WHERE ") + daLinha + QStringLiteral(
            " AND t.Componente <> CONSUMO.Componente AND EXISTS (SELECT 1 FROM CONSUMO c WHERE c.Filial = t.Filial "
            "AND c.Cod_Reduz = t.Cod_Reduz AND c.COMPLFICHA = t.COMPLFICHA AND c.OrdComp = t.OrdComp "
            "AND c.TAMANHO = CONSUMO.TAMANHO AND c.Componente = t.Componente))"));
        // The final condition leaves out rows that already agree with their line, so gravados
        // counts real changes only.
        r.gravados = db.exec(QStringLiteral("UPDATE CONSUMO SET Componente = (SELECT t.Componente FROM FICHATIT t WHERE ") + daLinha
                             + QStringLiteral(") WHERE EXISTS (SELECT 1 FROM FICHATIT t WHERE ") + daLinha
                             + QStringLiteral(" AND t.Componente <> CONSUMO.Componente)"));
    });
}

} // namespace pcp::techsheet
