/*
 * Keeps the TAMANHO and ALIQBASE rows of one product, keyed by Filial, Cod_Reduz and the size or
 * region text. The inserts hand a refusal back as a value, while the deletes open a transaction,
 * take the record's lock through TravaNaTransacao and let a failure leave as an exception.
 * CatalogaTamanho works on TAMANHOS, which carries no product, and numbers a new text there. The
 * other functions feed the region dialog and turn a row into audit text. No state is held between
 * calls; the caller supplies the database handle.
 */
#include "products/TamanhosRegioes.h"

#include "platform/db/Errors.h"
#include "products/TravaRegistro.h"
#include "platform/text/Format.h"

#include <QSqlQuery>

using namespace Qt::Literals::StringLiterals;

namespace pcp::products {

using db::Database;

std::optional<RecusaTamanho> IncluiTamanho(Database& db, int filial, int codigo, const QString& tamanho)
{
    const QString t = tamanho.trimmed();
    // The length is taken before trimming, so blanks typed around a size count towards the four
    // characters, though only the trimmed text is stored.
    if (tamanho.size() > 4 || t.isEmpty()) return RecusaTamanho{u"Tamanho Invalido"_s, false};
    try {
        db.exec(u"INSERT INTO TAMANHO (Filial, Cod_Reduz, TAMANHO) VALUES (?, ?, ?)"_s, {filial, codigo, t});
    } catch (const db::KeyViolation&) {
        // The duplicate key is caught ahead of the general DbError, because it alone gets its own
        // text and the information flag.
        return RecusaTamanho{u"Tamanho ja existe"_s, true};
    } catch (const db::DbError& e) {
        return RecusaTamanho{e.message(), false};
    }
    return std::nullopt;
}

void ExcluiTamanho(Database& db, int filial, int codigo, const QString& tamanho)
{
    db::Transaction t(db);
    // The lock must come after the transaction opens, since it lasts until that transaction ends.
    // If another user holds the row, the exception leaves before the DELETE runs.
    TravaNaTransacao(db, u"TAMANHO"_s, {filial, codigo, tamanho});
    db.exec(u"DELETE FROM TAMANHO WHERE Filial = ? AND Cod_Reduz = ? AND TAMANHO = ?"_s, {filial, codigo, tamanho});
    t.commit();
}

// "P, M,,G" gives P, M and G: each piece is trimmed, and a blank one is dropped. Lengths are not
// checked here; TamanhoCabe does that for a single piece.
QStringList PartesTamanhos(const QString& texto)
{
    QStringList l;
    for (const QString& p : texto.split(u','))
        if (!p.trimmed().isEmpty()) l << p.trimmed();
    return l;
}

bool TamanhoCabe(const QString& peca) { return peca.size() <= 4; }

QString CatalogoCheio()
{
    return u"Não há mais código disponível para tamanho. Contate imediatamente a Quarvo Informática!"_s;
}

// Looks the text up first and inserts only when it is absent. When the insert hits a key already
// taken, the whole round starts again, up to 20 times, and then a DbError is thrown.
Catalogo CatalogaTamanho(Database& db, const QString& tamanho)
{
    const QString t = tamanho.trimmed();
    // another user may take the free code, or catalogue the text, between the look-up and the write
    for (int tentativa = 0; tentativa < 20; ++tentativa) {
        const QVariant existe = db.scalar(u"SELECT MIN(Codigo) FROM TAMANHOS WHERE Tamanho = ?"_s, {t});
        // MIN without GROUP BY returns a row even when nothing matches, so a null here means the
        // text is not catalogued. With several matches the lowest code wins.
        if (!existe.isNull()) return Catalogo{existe.toInt(), false, false};
        // Code 1 is tested apart because the second branch can only find a code that follows an
        // existing one. With 1, 2 and 4 taken it gives 3; with 2 and 3 taken, or an empty table,
        // it gives 1.
        const QVariant livre = db.scalar(
            u"SELECT CASE WHEN NOT EXISTS (SELECT 1 FROM TAMANHOS WHERE Codigo = 1) THEN 1"
            " ELSE (SELECT MIN(a.Codigo) + 1 FROM TAMANHOS a WHERE a.Codigo >= 1"
            "       AND NOT EXISTS (SELECT 1 FROM TAMANHOS b WHERE b.Codigo = a.Codigo + 1)) END"_s);
        const int codigo = livre.toInt();
        // With 1 to 999 all taken the first gap is 1000, which is turned down before anything is
        // written.
        if (codigo > 999) return Catalogo{0, false, true};
        try {
            db.exec(u"INSERT INTO TAMANHOS (Codigo, Tamanho, Descricao) VALUES (?, ?, ?)"_s, {codigo, t, t});
            return Catalogo{codigo, true, false};
        } catch (const db::KeyViolation&) {
            // The next round reads again, so it returns the other user's row if that was the same
            // text, or computes a new free code if only the number was lost.
            continue;
        }
    }
    throw db::DbError(u"Tamanho "_s + t + u": o catálogo de tamanhos está em uso por outro usuário."_s);
}

QStringList RegioesFiscais(Database& db)
{
    QStringList l;
    QSqlQuery& q = db.prepared(u"SELECT REGIAOFISC FROM ESTADO GROUP BY REGIAOFISC ORDER BY REGIAOFISC"_s);
    if (!q.exec()) db.raise(q);
    while (q.next()) l << u"Região - "_s + q.value(0).toString();
    q.finish();
    // Appended in code, so the caption is offered even if no row of ESTADO has that region.
    l << u"Região - 9"_s;
    return l;
}

QList<Estado> EstadosDaRegiao(Database& db, const QString& regiao)
{
    QList<Estado> l;
    QSqlQuery& q = db.prepared(u"SELECT ESTADO, DESCRICAO, REGIAOFISC FROM ESTADO WHERE REGIAOFISC = ? ORDER BY ESTADO"_s);
    Database::bindAll(q, {regiao});
    if (!q.exec()) db.raise(q);
    while (q.next()) l << Estado{q.value(0).toString(), q.value(1).toString(), q.value(2).toString()};
    q.finish();
    return l;
}

std::optional<RecusaTamanho> IncluiRegiao(Database& db, int filial, int codigo, const QString& regiao)
{
    // Exactly one character is accepted; an empty region is refused along with the longer ones.
    if (regiao.size() != 1) return RecusaTamanho{u"Codigo de Região Fiscal Invalida"_s, false};
    try {
        db.exec(u"INSERT INTO ALIQBASE (Filial, Cod_Reduz, REGIAOFISC, Base_IsentaOutras) VALUES (?, ?, ?, 'O')"_s,
                {filial, codigo, regiao});
    } catch (const db::KeyViolation&) {
        return RecusaTamanho{u"Regiao fiscal ja existe"_s, true};
    } catch (const db::DbError& e) {
        return RecusaTamanho{e.message(), false};
    }
    return std::nullopt;
}

void ExcluiRegiao(Database& db, int filial, int codigo, const QString& regiao)
{
    db::Transaction t(db);
    TravaNaTransacao(db, u"ALIQBASE"_s, {filial, codigo, regiao});
    db.exec(u"DELETE FROM ALIQBASE WHERE Filial = ? AND Cod_Reduz = ? AND REGIAOFISC = ?"_s, {filial, codigo, regiao});
    t.commit();
}

// The field name is compared with its case, and an unknown one yields an empty list rather than an
// error.
QList<EscolhaRegiao> EscolhasRegiao(const QString& campo)
{
    // the value is the text's code, before its first blank
    auto lista = [](std::initializer_list<const char*> textos) {
        QList<EscolhaRegiao> l;
        for (const char* t : textos) {
            const QString s = QString::fromUtf8(t);
            // "00 Trib Integral" stores "00" and "I - Isenta" stores "I", so the code must stay
            // the first word of each text.
            l << EscolhaRegiao{s, s.section(u' ', 0, 0)};
        }
        return l;
    };
    if (campo == u"ModBc"_s)
        return lista({"0 - Margem Valor Agregado (%)", "1 - Pauta (Valor)", "2 - Preço Tabelado Max. (Valor)", "3 - Valor da Operação"});
    if (campo == u"ModBcST"_s)
        return lista({"0 - Preço Tabelado ou Máximo Sugerido", "1 - Lista Negativa (Valor)", "2 - Lista Positiva (Valor)",
                      "3 - Lista Neutra (Valor)", "4 - Margem Valor Agregado (%)", "5 - Pauta (Valor)"});
    if (campo == u"CstICMS"_s || campo == u"CstIcmsNFCe"_s)
        return lista({"00 Trib Integral", "10 Trib c/ cob. ICMS p/ ST", "20 Com redução de base de cálculo",
                      "30 Isenta ou não tributada e c/ cob. ICMS ST", "40 Isenta", "41 Não tributada", "50 Suspensão",
                      "51 Diferimento", "60 ICMS cob. anteriormente p/ ST", "70 C/ red. base de cálc. e cob. ICMS ST",
                      "90 Outras"});
    if (campo == u"Base_IsentaOutras"_s) return lista({"I - Isenta", "O - Outras"});
    return {};
}

QString TextoRegiao(int codigo, const ValoresRegiao& v)
{
    return u"Produto: "_s + QString::number(codigo) + u"|Região: "_s + v.regiao + u"|Aliq.: "_s + FloatToStr(v.aliquota)
        + u"|Base: "_s + FloatToStr(v.base) + u"|Aliq. Cup.: "_s + FloatToStr(v.aliqCupom) + u"|Mva: "_s + FloatToStr(v.mva)
        + u"|Carimbo: "_s + v.carimbo + u"|Cst: "_s + v.cst;
}

// A region without a row comes back with its name filled in, the numbers at 0 and the texts empty,
// so the caller cannot tell it from a row of zeros. The columns are read by position and must keep
// the order of the SELECT.
ValoresRegiao LeRegiao(Database& db, int filial, int codigo, const QString& regiao)
{
    ValoresRegiao v;
    v.regiao = regiao;
    QSqlQuery& q = db.prepared(u"SELECT ALIQUOTA, BASEICMS, ALIQCUPOM, PercSubst, COD_CARIMB, CstICMS FROM ALIQBASE"
                               " WHERE Filial = ? AND Cod_Reduz = ? AND REGIAOFISC = ?"_s);
    Database::bindAll(q, {filial, codigo, regiao});
    if (!q.exec()) db.raise(q);
    if (q.next()) {
        v.aliquota = q.value(0).toDouble();
        v.base = q.value(1).toDouble();
        v.aliqCupom = q.value(2).toDouble();
        v.mva = q.value(3).toDouble();
        v.carimbo = q.value(4).isNull() ? QString() : q.value(4).toString();
        v.cst = q.value(5).toString();
    }
    q.finish();
    return v;
}

} // namespace pcp::products
