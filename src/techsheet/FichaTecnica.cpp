#include "techsheet/FichaTecnica.h"
#include <cmath>

namespace pcp::techsheet {

using db::DbError;

QString ComplementoFicha(const QString& complemento)
{
    QString c = complemento;
    while (!c.isEmpty() && c.back().isSpace()) c.chop(1);
    return c.isEmpty() ? QStringLiteral("") : c;
}

void ProtegeComplemento(db::Dataset& ds)
{
    auto antes = ds.BeforePost;
    ds.BeforePost = [antes](db::Dataset& d) {
        db::Field f = d.FindField(QStringLiteral("COMPLFICHA"));
        if (f.isValid()) {
            const QString c = ComplementoFicha(f.AsString());
            if (f.IsNull() || f.AsString() != c) f.SetValue(c);
        }
        if (antes) antes(d);
    };
}

bool ExisteFicha(db::Database& db, const ChaveFicha& k)
{
    return db.scalar(QStringLiteral("SELECT COUNT(*) FROM FICHATEC WHERE Filial = ? AND Cod_Reduz = ? AND COMPLFICHA = ?"),
                     {k.filial, k.codReduz, ComplementoFicha(k.complemento)})
               .toInt()
           > 0;
}

void InsereCabecalhoFicha(db::Database& db, const ChaveFicha& k)
{
    db.exec(QStringLiteral("INSERT INTO FICHATEC (Filial, Cod_Reduz, COMPLFICHA) VALUES (?, ?, ?)"),
            {k.filial, k.codReduz, ComplementoFicha(k.complemento)});
}

void ExcluiFicha(db::Database& db, const ChaveFicha& k)
{
    const QVariantList chave{k.filial, k.codReduz, ComplementoFicha(k.complemento)};
    const QString onde = QStringLiteral(" WHERE Filial = ? AND Cod_Reduz = ? AND COMPLFICHA = ?");
    db::Transaction t(db);
    db.exec(QStringLiteral("DELETE FROM CONSUMO") + onde, chave);
    db.exec(QStringLiteral("DELETE FROM FICHATIT") + onde, chave);
    db.exec(QStringLiteral("DELETE FROM FICHATEC") + onde, chave);
    t.commit();
}

int ApagaConsumoLinha(db::Database& db, const ChaveFicha& k, int ordComp)
{
    return db.exec(QStringLiteral("DELETE FROM CONSUMO WHERE Filial = ? AND Cod_Reduz = ? AND COMPLFICHA = ? AND OrdComp = ?"),
                   {k.filial, k.codReduz, ComplementoFicha(k.complemento), ordComp});
}

void ExcluiLinhaFicha(db::Database& db, const ChaveFicha& k, int ordComp)
{
    db::Transaction t(db);
    ApagaConsumoLinha(db, k, ordComp);
    db.exec(QStringLiteral("DELETE FROM FICHATIT WHERE Filial = ? AND Cod_Reduz = ? AND COMPLFICHA = ? AND OrdComp = ?"),
            {k.filial, k.codReduz, ComplementoFicha(k.complemento), ordComp});
    t.commit();
}

double ConsumoDaLinha(double quantidade)
{
    // the default rounding mode sends exact halves to the even neighbour
    return std::nearbyint(quantidade * 10000.0) / 10000.0;
}

int GeraConsumoLinha(db::Database& db, const ChaveFicha& k, int ordComp)
{
    const QString complemento = ComplementoFicha(k.complemento);
    int componente = 0;
    double quantidade = 0;
    bool emGrade = false;
    {
        QSqlQuery& q = db.prepared(QStringLiteral(
            "SELECT t.Componente, t.QUANTIDADE, a.ImprConsumoEmGrade FROM FICHATIT t "
            "LEFT JOIN APLICA a ON a.Cod_Aplica = t.APLICACAO "
            "WHERE t.Filial = ? AND t.Cod_Reduz = ? AND t.COMPLFICHA = ? AND t.OrdComp = ?"));
        db::Database::bindAll(q, {k.filial, k.codReduz, complemento, ordComp});
        if (!q.exec()) db.raise(q);
        if (!q.next()) {
            q.finish();
            throw DbError(QStringLiteral("Linha %1 da ficha técnica do produto %2 não encontrada").arg(ordComp).arg(k.codReduz));
        }
        componente = q.value(0).toInt();
        quantidade = q.value(1).toDouble();
        emGrade = db.fromStorage(db::FieldKind::Boolean, q.value(2)).toBool();
        q.finish();
    }
    QStringList tamanhos;
    {
        QSqlQuery& q = db.prepared(QStringLiteral("SELECT TAMANHO FROM TAMANHO WHERE Filial = ? AND Cod_Reduz = ? ORDER BY TAMANHO"));
        db::Database::bindAll(q, {k.filial, k.codReduz});
        if (!q.exec()) db.raise(q);
        while (q.next()) tamanhos << q.value(0).toString();
        q.finish();
    }
    db::Transaction t(db);
    const double consumo = emGrade ? 1.0 : ConsumoDaLinha(quantidade);
    for (const QString& tam : tamanhos) {
        // the row of the size is kept (its other values too) and refreshed; a new size gets one
        const QString onde = QStringLiteral(" WHERE Filial = ? AND Cod_Reduz = ? AND COMPLFICHA = ? AND OrdComp = ? AND TAMANHO = ?");
        const QVariantList linha{k.filial, k.codReduz, complemento, ordComp, tam};
        const int n = emGrade
            ? db.exec(QStringLiteral("UPDATE CONSUMO SET Componente = ?, CONSUMO = ?, GRUPO = ?") + onde,
                      QVariantList{componente, consumo, tam} + linha)
            : db.exec(QStringLiteral("UPDATE CONSUMO SET Componente = ?, CONSUMO = ?") + onde,
                      QVariantList{componente, consumo} + linha);
        if (n > 0) continue;
        db.exec(QStringLiteral("INSERT INTO CONSUMO (Filial, Cod_Reduz, Componente, OrdComp, COMPLFICHA, TAMANHO, CONSUMO, GRUPO) "
                               "VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                {k.filial, k.codReduz, componente, ordComp, complemento, tam, consumo,
                 emGrade ? QVariant(tam) : QVariant(QMetaType(QMetaType::QString))});
    }
    t.commit();
    return int(tamanhos.size());
}

} // namespace pcp::techsheet
