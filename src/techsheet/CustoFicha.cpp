/*
 * Works out the cost and weight of each sheet of a branch and writes them to FICHATEC and
 * ESTPROMA. CorrigeCustoFichas reserves the records, has leFichas load the sheets into memory, and
 * passes the lines of each to CalculaCustoPeso, which touches no database. A sum out of range
 * comes back as a value in the result, and the caller turns it into an error that ends the whole
 * run. The updates are committed together after the last sheet.
 */
#include "techsheet/CustoFicha.h"
#include "platform/db/FieldRange.h"
#include "techsheet/FichaTecnica.h"

namespace pcp::techsheet {

CustoPeso CalculaCustoPeso(const QList<LinhaCusto>& linhas)
{
    CustoPeso r;
    // the sums followed in floating point too: one past the range stops before the fixed point
    // would wrap
    double custo = 0, peso = 0;
    for (const LinhaCusto& l : linhas) {
        if (!l.temConsumo) continue;
        if (l.temProduto) {
            custo += l.ultimoCusto.toDouble() * l.consumo.toDouble();
            // Tested before the fixed-point addition, so on this early return r.custo holds the
            // sum of the earlier lines only.
            if (!db::fitsKind(db::FieldKind::Float, custo)) {
                r.custoFora = custo;
                return r;
            }
            // A last cost of 2.50 and a consumption of 0.1500 add 0.3750 to the cost and, below,
            // 0.1500 to the weight. Without a product record only the weight grows.
            r.custo += l.ultimoCusto * l.consumo;
        }
        peso += l.consumo.toDouble();
        if (!db::fitsKind(db::FieldKind::Float, peso)) {
            r.pesoFora = peso;
            return r;
        }
        r.peso += l.consumo;
    }
    return r;
}

namespace {

struct FichaCusto {
    int codReduz = 0;
    QString complemento;
    QList<LinhaCusto> linhas;
};

// The sheets of the branch with, per line, the first row of the size "100" in the order of the
// line's rows (a leftover row of another component after it does not count twice).
QList<FichaCusto> leFichas(db::Database& db, int filial)
{
    // The left joins keep sheets without lines, lines without a consumption row and components
    // without a product; the null columns tell these cases apart. The ordering keeps the rows of a
    // sheet, and of a line, together, which the grouping below relies on.
    QSqlQuery& q = db.prepared(QStringLiteral(
        "SELECT h.Cod_Reduz, h.COMPLFICHA, t.OrdComp, c.CONSUMO, e.Cod_Reduz, e.ULTIMOCUST, c.Componente "
        "FROM FICHATEC h "
        "LEFT JOIN FICHATIT t ON t.Filial = h.Filial AND t.Cod_Reduz = h.Cod_Reduz AND t.COMPLFICHA = h.COMPLFICHA "
        "LEFT JOIN CONSUMO c ON c.Filial = t.Filial AND c.Cod_Reduz = t.Cod_Reduz AND c.COMPLFICHA = t.COMPLFICHA "
        " AND c.OrdComp = t.OrdComp AND c.TAMANHO = '100' "
        "LEFT JOIN ESTPROMA e ON e.Filial = t.Filial AND e.Cod_Reduz = t.Componente "
        "WHERE h.Filial = ? "
        "ORDER BY h.Cod_Reduz, h.COMPLFICHA, t.OrdComp, c.Componente"));
    db::Database::bindAll(q, {filial});
    if (!q.exec()) db.raise(q);
    QList<FichaCusto> fichas;
    QVariant ultimaLinha;
    while (q.next()) {
        const int cod = q.value(0).toInt();
        const QString compl_ = ComplementoFicha(q.value(1).toString());
        if (fichas.isEmpty() || fichas.last().codReduz != cod || fichas.last().complemento != compl_) {
            fichas.append({cod, compl_, {}});
            ultimaLinha = QVariant();
        }
        if (q.value(2).isNull()) continue;   // a sheet without lines
        if (ultimaLinha.isValid() && ultimaLinha == q.value(2)) continue;
        ultimaLinha = q.value(2);
        LinhaCusto l;
        l.temConsumo = !q.value(6).isNull();
        l.consumo = Currency::fromDouble(q.value(3).toDouble());
        l.temProduto = !q.value(4).isNull();
        l.ultimoCusto = Currency::fromDouble(q.value(5).toDouble());
        fichas.last().linhas.append(l);
    }
    q.finish();
    return fichas;
}

} // namespace

ResultadoCorrecaoCusto CorrigeCustoFichas(db::Database& db, int filial, const std::function<void(int, int)>& progresso)
{
    ResultadoCorrecaoCusto r;
    try {
        db::Transaction t(db);
        // Both tables are reserved before leFichas reads them, so the figures are computed from
        // records already held by this transaction.
        ReservaParaLote(db, QStringLiteral("FICHATEC"),
                        QStringLiteral("SELECT Filial, Cod_Reduz, COMPLFICHA FROM FICHATEC WHERE Filial = ?"), {filial});
        ReservaParaLote(db, QStringLiteral("ESTPROMA"),
                        QStringLiteral("SELECT DISTINCT Filial, Cod_Reduz FROM FICHATEC WHERE Filial = ?"), {filial});
        const QList<FichaCusto> fichas = leFichas(db, filial);
        for (const FichaCusto& f : fichas) {
            const CustoPeso cp = CalculaCustoPeso(f.linhas);
            if (cp.custoFora)
                throw db::DbError(QStringLiteral("Custo da ficha técnica do produto %1: ").arg(f.codReduz)
                                  + db::outOfRangeText(db::FieldKind::Float, *cp.custoFora));
            if (cp.pesoFora)
                throw db::DbError(QStringLiteral("Peso do produto %1: ").arg(f.codReduz)
                                  + db::outOfRangeText(db::FieldKind::Float, *cp.pesoFora));
            // A cost of zero writes nothing, so the sheet keeps the UltimoCusto it had. The weight
            // below follows the same rule.
            if (cp.custo > Currency()) {
                db.exec(QStringLiteral("UPDATE FICHATEC SET UltimoCusto = ? WHERE Filial = ? AND Cod_Reduz = ? AND COMPLFICHA = ?"),
                        {cp.custo.toDouble(), filial, f.codReduz, f.complemento});
                ++r.custos;
            }
            // The key has no complement: the sheets of one product share a single PESO, and the
            // last one in key order with a weight above zero sets it.
            if (cp.peso > Currency()) {
                db.exec(QStringLiteral("UPDATE ESTPROMA SET PESO = ? WHERE Filial = ? AND Cod_Reduz = ?"),
                        {cp.peso.toDouble(), filial, f.codReduz});
                ++r.pesos;
            }
            ++r.fichas;
            if (progresso) progresso(r.fichas, int(fichas.size()));
        }
        t.commit();
        r.ok = true;
    } catch (const db::RecordLocked&) {
        // The whole result is reset because the updates counted so far are undone. The transaction
        // lives inside the try, so it is already gone when this runs.
        r = ResultadoCorrecaoCusto();
        r.erro = BloqueadoPorOutroUsuario();
    } catch (const db::DbError& e) {
        r = ResultadoCorrecaoCusto();
        r.erro = QStringLiteral("Erro ao corrigir o custo das fichas técnicas - ") + e.message();
    }
    return r;
}

} // namespace pcp::techsheet
