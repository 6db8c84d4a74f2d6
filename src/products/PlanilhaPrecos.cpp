/*
 * Works out and stores the purchase price sheet held in PRECOS. AlteraPlanilha locks one row,
 * reads its numbers into a hash, puts in the typed value, reruns the rules that depend on it and
 * writes the row back, then hands cost and lists on to the product. MudaMargemGlobal instead
 * refreshes one margin column of the whole table in SQL. Both choose their formula through
 * MargemSobreCusto. The row must exist before AlteraPlanilha can change it; PreparaLinhaPlanilha
 * inserts it.
 */
#include "products/PlanilhaPrecos.h"
#include "products/TravaRegistro.h"

#include "core/Instalacoes.h"
#include "platform/db/Errors.h"
#include "platform/db/Linhas.h"
#include "platform/text/Rounding.h"
#include "products/CadProdutoDados.h"
#include "products/PontoFixo.h"
#include "products/Precos.h"

#include <QHash>

using namespace Qt::Literals::StringLiterals;

namespace pcp::products {

using namespace pcp::instalacao;
using db::Database;
using db::FieldKind;

bool TemPlanilhaPrecos(int fatModNf)
{
    return EhUmaDe(fatModNf, {Instalacao132, Instalacao86, Instalacao239, Instalacao277, Instalacao438});
}

// The other installations with a sheet, 132 and 277, divide by the margin; this list steers both
// PrecoNaMargem and FormulaMargemGlobal.
bool MargemSobreCusto(int fatModNf) { return EhUmaDe(fatModNf, {Instalacao86, Instalacao239, Instalacao438}); }

// ---------------------------------------------------------------- rules

Currency PrecoCompraLiquido(const CustoCompra& c)
{
    // The order decides the result, as each percent acts on what the steps before it left. A price
    // of 100 with 10 % off gives 90, less 5 gives 85, plus 10 % gives 93.50, plus an amount of 2
    // gives 95.50, and a third percent of 10 ends at 105.05.
    Currency net = MenosPercentual(QuatroDecimais(c.PrecoCompra), QuatroDecimais(c.DescPer));
    net -= QuatroDecimais(c.DescVlr);
    net = MaisPercentual(net, QuatroDecimais(c.AcrePer));
    net = MaisPercentual(net, QuatroDecimais(c.AcrePer2));
    net += QuatroDecimais(c.AcreVlr1);
    net += QuatroDecimais(c.AcreVlr2);
    net = MaisPercentual(net, QuatroDecimais(c.AcrePer3));
    return net;
}

Currency PrecoNaMargem(Currency liquido, double margem, int fatModNf)
{
    const Currency m = QuatroDecimais(margem);
    // a margin of 0 leaves only the division undefined
    if (m.isZero() && !MargemSobreCusto(fatModNf)) return {};
    // worked out whole and cut toward zero: a cut of the exact value, never of a rounded one
    const __int128 l = liquido.raw();
    // Margin 35 added to a net of 10.00 gives 13.50; where it divides, margin 0.6 gives 16.6666,
    // cut to 16.66. The 128-bit product comes before the division, so no digits are lost early.
    const __int128 bruto = MargemSobreCusto(fatModNf) ? l * (kEscalaFixa * 100 + m.raw()) / (kEscalaFixa * 100)
                                                      : l * kEscalaFixa / m.raw();
    return TruncaCentavos(Currency::fromRaw(static_cast<std::int64_t>(bruto)));
}

MargemGlobal FormulaMargemGlobal(double margem, int fatModNf)
{
    // With margin 35 the factor is (1000000 + 350000) / 100 = 13500 raw, or 1.35; where the
    // installation divides, the margin itself is the divisor. Callers must test zera before
    // divide, since both are set at a margin of 0.
    MargemGlobal f;
    const Currency m = QuatroDecimais(margem);
    f.divide = !MargemSobreCusto(fatModNf);
    f.zera = m.isZero() && f.divide;
    // 1 + margin / 100, with four decimals
    f.fator = f.divide ? m : PontoFixo(kEscalaFixa * 100 + m.raw(), 100);
    return f;
}

Currency ListaDaPlanilha(double preco) { return TruncaCentavos(QuatroDecimais(preco)); }

// An index of 0.85 on a retail price of 19.99 gives 16.9915, which becomes 16.99.
double AtacadoDoVarejo(double indice, double varejo) { return Arredonda(2, indice * varejo); }

std::optional<QString> CampoDaTecla(const QString& coluna, TeclaPlanilha tecla)
{
    for (int i = 1; i <= 7; ++i)
        if (coluna.compare(u"Margem%1"_s.arg(i), Qt::CaseInsensitive) == 0)
            return tecla == TeclaPlanilha::F11 ? u"PrecoAtacado"_s : u"PrecoVarejo"_s;
    return std::nullopt;
}

namespace {

// A change to one of these makes AlteraPlanilha recompute the net and margin prices. It must stay
// above kNumeros, which is initialised from it.
const QStringList kCustos{u"PrecoCompra"_s, u"DescPer"_s, u"DescVlr"_s, u"AcrePer"_s,
                          u"AcrePer2"_s,    u"AcrePer3"_s, u"AcreVlr1"_s, u"AcreVlr2"_s};

// The order is the column order of the SELECT in AlteraPlanilha, where value k is filed under name
// k.
const QStringList kNumeros = kCustos + QStringList{u"PrecoCompraLiq"_s, u"Margem1"_s, u"Margem2"_s, u"Margem3"_s,
                                                   u"Margem4"_s,        u"Margem5"_s, u"Margem6"_s, u"Margem7"_s,
                                                   u"PrecoAtacado"_s,   u"PrecoVarejo"_s};

bool umDe(const QStringList& l, const QString& campo) { return l.contains(campo, Qt::CaseInsensitive); }

// AlteraPlanilha keys its hash by these exact spellings and QHash compares case, so precovarejo
// has to become PrecoVarejo first.
QString nomeCanonico(const QStringList& l, const QString& campo)
{
    for (const QString& c : l)
        if (c.compare(campo, Qt::CaseInsensitive) == 0) return c;
    return {};
}

std::optional<double> indice(Database& db, int codigo)
{
    // An invalid value becomes nothing rather than 0, so callers can tell an unregistered code
    // from a zero index.
    const QVariant v = db.scalar(u"SELECT Indice FROM Indices WHERE Codigo = ?"_s, {codigo});
    if (!v.isValid()) return std::nullopt;
    return v.toDouble();
}

} // namespace

const QStringList& CamposDigitados()
{
    static const QStringList c = QStringList{u"Descricao"_s, u"Marca"_s} + kCustos
        + QStringList{u"PrecoVarejo"_s, u"PrecoAtacado"_s};
    return c;
}

// ---------------------------------------------------------------- storage

MargensGlobais LeMargens(Database& db)
{
    MargensGlobais m{};
    const auto r = db::linhas(db, u"SELECT Margem1, Margem2, Margem3, Margem4, Margem5, Margem6, Margem7 FROM MARGENS"_s, {},
                              QList<FieldKind>(7, FieldKind::Float));
    if (r.isEmpty()) return m;
    for (int i = 0; i < 7; ++i) m[std::size_t(i + 1)] = r.first().at(i).toDouble();
    return m;
}

void GaranteMargens(Database& db)
{
    // This count spares the transaction once the row exists; the second one, made inside it,
    // decides the insert.
    if (db.scalar(u"SELECT COUNT(*) FROM MARGENS"_s).toInt() > 0) return;
    db::Transaction t(db);
    // another user opening the sheet at the same moment counts after this insert
    if (db.engine() == db::Engine::PostgreSQL) db.exec(u"LOCK TABLE MARGENS IN SHARE ROW EXCLUSIVE MODE"_s);
    if (db.scalar(u"SELECT COUNT(*) FROM MARGENS"_s).toInt() == 0)
        db.exec(u"INSERT INTO MARGENS (Margem1, Margem2, Margem3, Margem4, Margem5, Margem6, Margem7) "
                "VALUES (NULL, NULL, NULL, NULL, NULL, NULL, NULL)"_s);
    t.commit();
}

void MudaMargemGlobal(Database& db, int i, double margem, int fatModNf)
{
    // The bound also guards the SQL below, where the column name is joined into the text instead
    // of being bound.
    if (i < 1 || i > 7) return;
    // Runs first because it commits a transaction of its own; without its row the UPDATE of
    // MARGENS would change nothing.
    GaranteMargens(db);
    const QString campo = u"Margem%1"_s.arg(i);
    const MargemGlobal f = FormulaMargemGlobal(margem, fatModNf);
    db::Transaction t(db);
    db.exec(u"UPDATE MARGENS SET "_s + campo + u" = ?"_s, {margem});
    if (f.zera) db.exec(u"UPDATE PRECOS SET "_s + campo + u" = 0"_s);
    else if (f.divide) db.exec(u"UPDATE PRECOS SET "_s + campo + u" = PrecoCompraLiq / ?"_s, {f.fator.toDouble()});
    else db.exec(u"UPDATE PRECOS SET "_s + campo + u" = PrecoCompraLiq * ?"_s, {f.fator.toDouble()});
    t.commit();
}

void PreparaLinhaPlanilha(Database& db, int filial, int codigo, const QString& nome, const QString& marca)
{
    const QVariantList v{nome.left(45), marca.left(20), filial, codigo};
    const QString atualiza = u"UPDATE PRECOS SET Descricao = ?, Marca = ? WHERE Filial = ? AND Cod_Reduz = ?"_s;
    if (db.exec(atualiza, v) > 0) return;
    // The transaction object is destroyed before the handler runs, so the second UPDATE is not
    // issued within the failed insert's scope.
    try {
        db::Transaction t(db);
        db.exec(u"INSERT INTO PRECOS (Filial, Cod_Reduz, Descricao, Marca) VALUES (?, ?, ?, ?)"_s,
                {filial, codigo, nome.left(45), marca.left(20)});
        t.commit();
    } catch (const db::KeyViolation&) {
        // another user put the row in meanwhile
        db.exec(atualiza, v);
    }
}

ResultadoPlanilha AlteraPlanilha(Database& db, int fatModNf, const ProdutoMostrado& mostrado, int filial, int codigo,
                                 const QString& campo, const QVariant& valor)
{
    ResultadoPlanilha r;
    db::Transaction t(db);
    // The lock precedes the read because all the numbers are written back later, and a change made
    // by another user in between would be overwritten.
    TravaNaTransacao(db, u"PRECOS"_s, {filial, codigo});
    const auto lidas = db::linhas(db, u"SELECT "_s + kNumeros.join(u", "_s) + u", IndiceAtacado FROM PRECOS WHERE Filial = ? AND Cod_Reduz = ?"_s,
                                  {filial, codigo}, QList<FieldKind>(kNumeros.size(), FieldKind::Float) << FieldKind::Integer);
    if (lidas.isEmpty()) return r;
    QHash<QString, double> l;
    for (int k = 0; k < kNumeros.size(); ++k) l.insert(kNumeros[k], lidas.first().at(k).toDouble());
    int codIndice = lidas.first().last().toInt();

    QStringList sets;
    QVariantList binds;
    bool atacadoMudou = false;
    std::optional<Currency> lista1, lista2;
    std::optional<double> ultimoCusto;

    if (campo.compare(u"IndiceAtacado"_s, Qt::CaseInsensitive) == 0) {
        const auto ind = indice(db, valor.toInt());
        // Leaves before any write, so the row keeps its old index and prices.
        if (!ind) {
            r.aviso = u"Índice não cadastrado!"_s;
            return r;
        }
        codIndice = valor.toInt();
        sets << u"IndiceAtacado = ?"_s;
        binds << codIndice;
        l[u"PrecoAtacado"_s] = AtacadoDoVarejo(*ind, l.value(u"PrecoVarejo"_s));
        atacadoMudou = true;
    } else if (campo.compare(u"Descricao"_s, Qt::CaseInsensitive) == 0 || campo.compare(u"Marca"_s, Qt::CaseInsensitive) == 0) {
        const bool descricao = campo.compare(u"Descricao"_s, Qt::CaseInsensitive) == 0;
        sets << (descricao ? u"Descricao = ?"_s : u"Marca = ?"_s);
        binds << valor.toString().left(descricao ? 45 : 20);
    } else {
        const QString c = nomeCanonico(kNumeros, campo);
        // Margem1 is in kNumeros but is not a typed field, so it is refused just like an unknown
        // name.
        if (c.isEmpty() || !umDe(CamposDigitados(), c)) throw db::DbError(u"Field '%1' not found"_s.arg(campo));
        l[c] = valor.toDouble();
        if (c == u"PrecoAtacado"_s) atacadoMudou = true;
    }

    // The hash already holds the new value here, so the net price combines the typed field with
    // the stored values of the other seven.
    if (umDe(kCustos, campo)) {
        CustoCompra cc;
        cc.PrecoCompra = l.value(u"PrecoCompra"_s);
        cc.DescPer = l.value(u"DescPer"_s);
        cc.DescVlr = l.value(u"DescVlr"_s);
        cc.AcrePer = l.value(u"AcrePer"_s);
        cc.AcrePer2 = l.value(u"AcrePer2"_s);
        cc.AcrePer3 = l.value(u"AcrePer3"_s);
        cc.AcreVlr1 = l.value(u"AcreVlr1"_s);
        cc.AcreVlr2 = l.value(u"AcreVlr2"_s);
        const Currency net = PrecoCompraLiquido(cc);
        l[u"PrecoCompraLiq"_s] = net.toDouble();
        const MargensGlobais m = LeMargens(db);
        for (int i = 1; i <= 7; ++i) l[u"Margem%1"_s.arg(i)] = PrecoNaMargem(net, m[std::size_t(i)], fatModNf).toDouble();
        ultimoCusto = net.toDouble();
    }
    if (campo.compare(u"PrecoVarejo"_s, Qt::CaseInsensitive) == 0) {
        lista1 = ListaDaPlanilha(l.value(u"PrecoVarejo"_s));
        // Without a registered index the row keeps its wholesale price and list 2 is not fed.
        if (const auto ind = indice(db, codIndice)) {
            l[u"PrecoAtacado"_s] = AtacadoDoVarejo(*ind, l.value(u"PrecoVarejo"_s));
            atacadoMudou = true;
        }
    }
    if (atacadoMudou) lista2 = ListaDaPlanilha(l.value(u"PrecoAtacado"_s));

    // sets and binds grow in step because the placeholders are positional; even a change of
    // Descricao rewrites the numbers.
    for (const QString& c : kNumeros) {
        sets << c + u" = ?"_s;
        binds << l.value(c);
    }
    binds << filial << codigo;
    db.exec(u"UPDATE PRECOS SET "_s + sets.join(u", "_s) + u" WHERE Filial = ? AND Cod_Reduz = ?"_s, binds);

    EfeitoProduto e;
    e.ultimoCusto = ultimoCusto;
    if (lista1) e.lista1 = lista1->toDouble();
    if (lista2) e.lista2 = lista2->toDouble();
    // For the product being edited only the sheet row is written; its cost and lists go back to
    // the caller, and customer prices are not updated here.
    if (mostrado.emEdicao && mostrado.filial == filial && mostrado.codigo == codigo) {
        r.produto = e;
    } else if (!e.vazio()
               && db.scalar(u"SELECT COUNT(*) FROM ESTPROMA WHERE Filial = ? AND Cod_Reduz = ?"_s, {filial, codigo}).toInt() > 0) {
        TravaNaTransacao(db, u"ESTPROMA"_s, {filial, codigo});
        QStringList ps;
        QVariantList pb;
        if (e.ultimoCusto) { ps << u"ULTIMOCUST = ?"_s; pb << *e.ultimoCusto; }
        if (e.lista1) { ps << u"LISTA1 = ?"_s; pb << *e.lista1; }
        if (e.lista2) { ps << u"LISTA2 = ?"_s; pb << *e.lista2; }
        pb << filial << codigo;
        db.exec(u"UPDATE ESTPROMA SET "_s + ps.join(u", "_s) + u" WHERE Filial = ? AND Cod_Reduz = ?"_s, pb);
        if (PrecoClienteSegueListas(fatModNf)) {
            if (e.lista1) AtualizaPrecoCli(db, filial, codigo, 1, *e.lista1);
            if (e.lista2) AtualizaPrecoCli(db, filial, codigo, 2, *e.lista2);
        }
    }
    t.commit();
    return r;
}

QList<IndiceAtacado> LeIndices(Database& db)
{
    QList<IndiceAtacado> l;
    db::cadaLinha(db, u"SELECT Codigo, Indice FROM Indices ORDER BY Codigo"_s, {}, {FieldKind::Integer, FieldKind::Float},
                  [&l](const QVariantList& v) { l << IndiceAtacado{v[0].toInt(), v[1].toDouble()}; });
    return l;
}

QString RefFornecProduto(Database& db, int filial, int codigo)
{
    return db.scalar(u"SELECT RefFornec FROM ESTPROMA WHERE Filial = ? AND Cod_Reduz = ?"_s, {filial, codigo}).toString();
}

} // namespace pcp::products
