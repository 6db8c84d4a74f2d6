/*
 * Brings stock balances and average costs up to date in the database. Both public functions open a
 * transaction, read the month's balances and items into plain structs, pass them to an overload of
 * the same name that takes no database, and write the figures it returns. The single-product
 * update tests other users' locks before it reads; the cost run tests them after calculating,
 * because its keys come out of the calculation. In both, the test comes before the first write.
 * The cost run also changes planner settings on PostgreSQL and puts them back before it commits.
 */
#include "products/SaldoEstoque.h"
#include "data/Tabelas.h"
#include "platform/db/BulkInserter.h"
#include "platform/db/Database.h"
#include "platform/db/Linhas.h"
#include "platform/db/Statement.h"
#include "platform/db/Statistics.h"
#include "products/OrdemItens.h"
#include <QHash>
#include <utility>

namespace pcp::products {

using db::Database;
using db::FieldKind;

namespace {

// The item key columns, in NOTAI's key order, as the reads give them first.
const QString kChaveItem = QStringLiteral("i.Filial, i.Num_Nota, i.Tipo_Nota, i.Cod_Clifor, i.DT_ENTRADA, i.Num_Item");

// Works on a select list that starts with kChaveItem: the six key columns take positions 0 to 5,
// so a query's own columns start at 6.
ChaveItem leChave(db::Statement& st)
{
    ChaveItem k;
    k.filial = st.value(0, FieldKind::Integer).toInt();
    k.numNota = st.value(1, FieldKind::Integer).toInt();
    k.tipoNota = st.value(2, FieldKind::Integer).toInt();
    k.codClifor = st.value(3, FieldKind::Integer).toInt();
    k.dtEntrada = st.value(4, FieldKind::Date).toDate();
    k.numItem = st.value(5, FieldKind::Integer).toInt();
    return k;
}

// The same key from a row read whole (its first six columns).
ChaveItem chaveDe(const QVariantList& v)
{
    // The positions mirror leChave; a column added to kChaveItem has to be added here, in leChave
    // and in kindsDaChave, and shifts the indexes the callers use after the key.
    return {v[0].toInt(), v[1].toInt(), v[2].toInt(), v[3].toInt(), v[4].toDate(), v[5].toInt()};
}

const QList<FieldKind>& kindsDaChave()
{
    using K = FieldKind;
    // The kinds stand in the order of kChaveItem. The cost run appends eight more for its own
    // columns, which gives 14 kinds and indexes 0 to 13 in its row handler.
    static const QList<K> k{K::Integer, K::Integer, K::Integer, K::Integer, K::Date, K::Integer};
    return k;
}

double numero(db::Statement& st, int i) { return st.value(i, FieldKind::Float).toDouble(); }

QString lockKeyItem(const ChaveItem& k)
{
    // The values go in the order of the table's key, the same order in which the writer of NOTAI
    // is fed.
    return Database::lockKeyOf({k.filial, k.numNota, k.tipoNota, k.codClifor, k.dtEntrada, k.numItem});
}

// Stops before writing when another user holds one of the records about to be written.
void recusaSeBloqueados(Database& db, const QString& tabela, const std::function<QStringList()>& chaves)
{
    // The keys come as a function so that the list, which can hold a whole month's items, is built
    // only when somebody else holds a lock on the table.
    if (!db.othersHoldLocks(tabela)) return;
    if (!db.lockedByOthers(tabela, chaves()).isEmpty()) throw SaldoBloqueado(tabela);
}

// The history code of an item's header, read for each item by its key (an index look-up
// whatever the range): NULL when the header is missing, -1 when it names no code.
const QString kHistoricoDaNota = QStringLiteral(
    "(SELECT COALESCE(n.Est_Hist, -1) FROM NOTAS n WHERE n.Filial = i.Filial AND n.Num_Nota = i.Num_Nota "
    "AND n.Tipo_Nota = i.Tipo_Nota AND n.Cod_Clifor = i.Cod_Clifor AND n.DT_ENTRADA = i.DT_ENTRADA)");

// The history codes of a month's invoice headers, read in one pass: an item dated in the month
// finds its header among them; an item of another date (its ANO_MES not its date's month) has its
// header looked up by its key.
class CabecalhosDoMes {
public:
    // Covers the half-open range from the first day of the month to the first day of the next:
    // "202412" gives 2024-12-01 up to, but not including, 2025-01-01.
    CabecalhosDoMes(Database& db, int filial, const QString& anoMes) : filial_(filial)
    {
        inicio_ = QDate(anoMes.left(4).toInt(), anoMes.mid(4, 2).toInt(), 1);
        fim_ = inicio_.addMonths(1);
        // With an invalid month both bounds are null dates. No date lies before a null fim_, so
        // historico then looks up each header by its key instead of taking the empty table for
        // missing headers.
        if (!inicio_.isValid()) return;
        using K = FieldKind;
        db::cadaLinhaEmFluxo(db,
                            QStringLiteral("SELECT Num_Nota, Tipo_Nota, Cod_Clifor, DT_ENTRADA, COALESCE(Est_Hist, -1) FROM NOTAS "
                                           "WHERE Filial = ? AND DT_ENTRADA >= ? AND DT_ENTRADA < ?"),
                            {filial, db.toStorage(K::Date, inicio_), db.toStorage(K::Date, fim_)},
                            {K::Integer, K::Integer, K::Integer, K::Date, K::Integer}, [this](const QVariantList& v) {
                                // The branch is left out of the key because the read is limited to
                                // one branch; historico must therefore be asked about items of
                                // that same branch.
                                historico_.insert(Chave{v[0].toInt(), v[1].toInt(), v[2].toInt(), v[3].toDate()}, v[4].toInt());
                            });
    }
    // NULL when the header is missing, -1 when it names no code.
    QVariant historico(Database& db, const ChaveItem& k) const
    {
        // Inside the month the table is complete, so a key not found means the header is missing
        // and no second query is made. An item with ANO_MES 202403 but dated 2024-04-02 falls
        // outside and goes to the query below.
        if (k.dtEntrada >= inicio_ && k.dtEntrada < fim_) {
            const auto it = historico_.constFind(Chave{k.numNota, k.tipoNota, k.codClifor, k.dtEntrada});
            return it == historico_.cend() ? QVariant() : QVariant(*it);
        }
        // COALESCE turns a header without a code into -1, so a NULL result can only mean that no
        // header row was found.
        const QVariant h = db.scalar(QStringLiteral("SELECT COALESCE(Est_Hist, -1) FROM NOTAS WHERE Filial = ? AND Num_Nota = ? "
                                                    "AND Tipo_Nota = ? AND Cod_Clifor = ? AND DT_ENTRADA = ?"),
                                     {filial_, k.numNota, k.tipoNota, k.codClifor, db.toStorage(FieldKind::Date, k.dtEntrada)});
        return h.isNull() ? QVariant() : QVariant(h.toInt());
    }

private:
    struct Chave {
        int numNota, tipoNota, codClifor;
        QDate dtEntrada;
        friend bool operator==(const Chave&, const Chave&) = default;
        friend size_t qHash(const Chave& c, size_t seed = 0) { return qHashMulti(seed, c.numNota, c.tipoNota, c.codClifor, c.dtEntrada); }
    };
    int filial_;
    QDate inicio_, fim_;
    QHash<Chave, int> historico_;
};

// The history codes' parameters, read once; a code HISTEST lacks reads as 0.
class Historicos {
public:
    explicit Historicos(Database& db)
    {
        auto st = db.newStatement(QStringLiteral("SELECT Est_Hist, Param_Hist FROM HISTEST"));
        st->exec();
        while (st->next()) param_.insert(st->value(0, FieldKind::Integer).toInt(), st->value(1, FieldKind::Integer).toInt());
        st->finish();
    }
    // A missing header gives 0, as does a code not in HISTEST. Callers that must tell the two
    // apart look at temCabecalho, which is set from the same value.
    int param(const QVariant& codigo) const { return codigo.isNull() ? 0 : param_.value(codigo.toInt(), 0); }

private:
    QHash<int, int> param_;
};

// PostgreSQL: settings of the session's planner while it lives, then the ones it found (inside
// the caller's transaction, whose rollback also takes them back).
class AjustesDoServidor {
public:
    // The third argument of set_config, true, limits the setting to the current transaction, so
    // the object has to be made after the transaction is opened. On other engines antes_ stays
    // empty and restoring does nothing.
    AjustesDoServidor(Database& db, const QList<std::pair<QString, QString>>& ajustes) : db_(db)
    {
        if (db.engine() != db::Engine::PostgreSQL) return;
        for (const auto& [nome, valor] : ajustes) {
            // The value found is noted before the new one is set; the other way round, restaura
            // would put back the changed value.
            antes_.append({nome, db.scalar(QStringLiteral("SELECT current_setting(?)"), {nome}).toString()});
            db.scalar(QStringLiteral("SELECT set_config(?, ?, true)"), {nome, valor});
        }
    }
    // Runs also while an exception unwinds, when a second exception would end the program. In a
    // failed PostgreSQL transaction the restoring statement fails too, and that error is dropped
    // here because the rollback takes the settings back.
    ~AjustesDoServidor()
    {
        try {
            restaura();
        } catch (...) {
        }
    }
    // The settings found, again (before the caller's transaction commits).
    void restaura()
    {
        // Emptying the list first makes a second call harmless: after an explicit restaura the
        // destructor finds nothing left to restore.
        const auto antes = std::exchange(antes_, {});
        for (const auto& [nome, valor] : antes) db_.scalar(QStringLiteral("SELECT set_config(?, ?, true)"), {nome, valor});
    }
    // A copy would hold the same saved values and restore them a second time, possibly after other
    // settings had been made.
    AjustesDoServidor(const AjustesDoServidor&) = delete;
    AjustesDoServidor& operator=(const AjustesDoServidor&) = delete;

private:
    Database& db_;
    QList<std::pair<QString, QString>> antes_;
};

// A month's items are sorted whole in the server's memory, not in files.
const QList<std::pair<QString, QString>>& memoriaDoMes()
{
    static const QList<std::pair<QString, QString>> a{{QStringLiteral("work_mem"), QStringLiteral("64MB")}};
    return a;
}

// The writes by key find each row by its key: joined to the month's rows by a hash or a merge,
// every write would read the whole table (every month of every year), and a year would take
// longer the more months the table holds.
const QList<std::pair<QString, QString>>& escritaPorChave()
{
    // Used for the writes alone. The reads of the month run before these settings are made and
    // keep the joins the planner prefers.
    static const QList<std::pair<QString, QString>> a{{QStringLiteral("enable_hashjoin"), QStringLiteral("off")},
                                                      {QStringLiteral("enable_mergejoin"), QStringLiteral("off")}};
    return a;
}

} // namespace

ResultadoSaldo AtualizaSaldoProduto(Database& db, int filial, const QString& anoMes, int codReduz, const QString& tamanho,
                                    int codDeposi, bool atualizaQtdFis, int fatModNf,
                                    const std::function<void(const QString&)>& andamento)
{
    // A null size becomes an empty, non-null text, so the comparisons with Tamanho do not depend
    // on how a null text would be bound; compared with a SQL NULL, no row would match.
    const QString tam = tamanho.isNull() ? QString(QLatin1String("")) : tamanho;
    // The order is that of the placeholders in the item query, in the INSERT and in the WHERE text
    // shared by the last statements; changing it means changing them all.
    const QVariantList chave{filial, anoMes, codReduz, tam, codDeposi};
    db::Transaction tr(db);
    recusaSeBloqueados(db, QStringLiteral("SLDPR"), [&] { return QStringList{Database::lockKeyOf(chave)}; });
    if (atualizaQtdFis)
        recusaSeBloqueados(db, QStringLiteral("ESTPROMA"), [&] { return QStringList{Database::lockKeyOf({filial, codReduz})}; });

    const Historicos historicos(db);
    SaldoAnterior anterior;
    {
        auto st = db.newStatement(QStringLiteral("SELECT Fisico, Fisico2 FROM SLDPR WHERE Filial = ? AND Ano_Mes = ? AND Cod_Reduz = ? "
                                                 "AND Tamanho = ? AND Cod_Deposi = ?"));
        // Same key as chave except for the month, which is the previous one: its closing balance
        // is this month's opening balance.
        st->bindAll({filial, MesAnterior(anoMes), codReduz, tam, codDeposi});
        st->exec();
        // Without a row for the previous month, anterior stays as constructed, and the calculation
        // sees that there was none through existe.
        if (st->next()) {
            anterior.existe = true;
            anterior.fisico = numero(*st, 0);
            anterior.fisico2 = numero(*st, 1);
        }
        st->finish();
    }
    QList<ItemMes> itens;
    {
        // After the six key columns come quantity (6), second quantity (7), history code (8) and
        // the NOTAI3 flag (9). COALESCE on TAMANHO makes items with a NULL size count under the
        // empty size. The sort order comes from OrdemItensMes, as in the cost run, so both process
        // a month's items in the same sequence.
        auto st = db.newStatement(
            QStringLiteral("SELECT %1, i.QUANTIDADE, i.Quantidade2, %2, (SELECT x.NaoAtualizaSaldos FROM NOTAI3 x WHERE "
                           "x.Filial = i.Filial AND x.Num_Nota = i.Num_Nota AND x.Tipo_Nota = i.Tipo_Nota AND x.Cod_Clifor = i.Cod_Clifor "
                           "AND x.DT_ENTRADA = i.DT_ENTRADA AND x.Num_Item = i.Num_Item) FROM NOTAI i "
                           "WHERE i.Filial = ? AND i.ANO_MES = ? AND i.Cod_Reduz = ? AND COALESCE(i.TAMANHO, '') = ? "
                           "AND i.Cod_Deposi = ? ORDER BY %3")
                .arg(kChaveItem, kHistoricoDaNota, OrdemItensMes(QStringLiteral("i."))));
        st->bindAll(chave);
        st->exec();
        while (st->next()) {
            ItemMes i;
            i.chave = leChave(*st);
            i.codReduz = codReduz;
            i.tamanho = tam;
            i.codDeposi = codDeposi;
            i.quantidade = numero(*st, 6);
            i.quantidade2 = numero(*st, 7);
            const QVariant hist = st->value(8, FieldKind::Integer);   // NULL: the header is missing
            // A header without a code arrives as -1 and still counts as a header; only NULL clears
            // this flag.
            i.temCabecalho = !hist.isNull();
            i.paramHist = historicos.param(hist);
            // An item with no row in NOTAI3 gives NULL here, which reads as an empty text and so
            // leaves the flag off.
            i.naoAtualizaSaldos = st->value(9, FieldKind::String).toString() == QLatin1String("S");
            itens << std::move(i);
        }
        st->finish();
    }
    // The first argument selects the overload that works on the lists alone; it gets the progress
    // callback, and the statements that follow store what it returns.
    ResultadoSaldo r = AtualizaSaldoProduto(anterior, itens, fatModNf, andamento);

    const QString onde = QStringLiteral(" WHERE Filial = ? AND Ano_Mes = ? AND Cod_Reduz = ? AND Tamanho = ? AND Cod_Deposi = ?");
    // The row is made first because the UPDATE below would otherwise match nothing and the new
    // balance would be lost. The INSERT leaves Fisico2 out, and the UPDATE fills it in straight
    // away.
    if (db.scalar(QStringLiteral("SELECT COUNT(*) FROM SLDPR") + onde, chave).toInt() == 0)
        db.exec(QStringLiteral("INSERT INTO SLDPR (Filial, Ano_Mes, Cod_Reduz, Tamanho, Cod_Deposi, Fisico, Financeiro, Dolar) "
                               "VALUES (?, ?, ?, ?, ?, 0, 0, 0)"),
                chave);
    // The SET values are bound before the key, following the order of the placeholders in the
    // joined text.
    db.exec(QStringLiteral("UPDATE SLDPR SET Fisico = ?, Fisico2 = ?") + onde,
            QVariantList{r.fisico.toDouble(), r.fisico2.toDouble()} + chave);
    // ESTPROMA is keyed by branch and product alone, so QTD_FIS takes the balance of the size and
    // deposit given in this call, not a sum over them.
    if (atualizaQtdFis)
        db.exec(QStringLiteral("UPDATE ESTPROMA SET QTD_FIS = ? WHERE Filial = ? AND Cod_Reduz = ?"), {r.fisico.toDouble(), filial, codReduz});
    tr.commit();
    return r;
}

ResultadoCusto RecalculaCustoMedio(Database& db, int filial, const QString& mesAno, int codInicial, int codFinal, int fatModNf)
{
    // The month arrives as typed and is turned round for the tables: "032024" becomes "202403".
    const QString anoMes = AnoMesDe(mesAno);
    // For a closed period the calculation is called with empty lists just to form its answer; no
    // transaction is opened and nothing is read or written.
    if (PeriodoFechado(anoMes, fatModNf)) return RecalculaCustoMedio(anoMes, {}, {}, {}, fatModNf);

    db::Transaction tr(db);
    // Declared after tr, so on an early return or an exception it is destroyed first, while the
    // transaction is still open.
    AjustesDoServidor memoria(db, memoriaDoMes());
    const QVariantList faixa{filial, anoMes, codInicial, codFinal};
    using K = FieldKind;
    // each read streamed into one row filled again, without a value made for each column
    QList<LinhaSaldo> linhas;
    // The previous month is bound ahead of the range because the join condition comes before the
    // WHERE in the text. The LEFT JOIN keeps rows that have no previous month.
    db::cadaLinhaEmFluxo(
        db,
        QStringLiteral("SELECT s.Cod_Reduz, s.Tamanho, s.Cod_Deposi, p.Medio, p.Fisico, p.Fisico2, p.Cod_Reduz, s.Fisico, s.Fisico2, s.Medio "
                       "FROM SLDPR s "
                       "LEFT JOIN SLDPR p ON p.Filial = s.Filial AND p.Ano_Mes = ? AND p.Cod_Reduz = s.Cod_Reduz AND p.Tamanho = s.Tamanho "
                       "AND p.Cod_Deposi = s.Cod_Deposi "
                       "WHERE s.Filial = ? AND s.Ano_Mes = ? AND s.Cod_Reduz BETWEEN ? AND ? ORDER BY s.Cod_Reduz, s.Tamanho, s.Cod_Deposi"),
        QVariantList{MesAnterior(anoMes)} + faixa,
        {K::Integer, K::String, K::Integer, K::Float, K::Float, K::Float, K::Integer, K::Float, K::Float, K::Float},
        [&linhas](const QVariantList& v) {
            LinhaSaldo l;
            l.codReduz = v[0].toInt();
            l.tamanho = v[1].toString();
            l.codDeposi = v[2].toInt();
            // The joined key column tells whether the previous row exists. Its figures could not,
            // since they may be NULL in a row that is there.
            l.temAnterior = !v[6].isNull();
            l.anteriorMedio = v[3].toDouble();
            l.anteriorFisico = v[4].toDouble();
            l.anteriorFisico2 = v[5].toDouble();
            // The figures stored now go to the calculation and serve again afterwards, to find out
            // which rows have changed.
            l.fisico = v[7].toDouble();
            l.fisico2 = v[8].toDouble();
            l.medio = v[9].toDouble();
            linhas << std::move(l);
        });
    // Without balance rows there is nothing to value: the items are not read, and the transaction
    // ends without a commit.
    if (linhas.isEmpty()) return RecalculaCustoMedio(anoMes, {}, {}, {}, fatModNf);

    const Historicos historicos(db);
    const CabecalhosDoMes cabecalhos(db, filial, anoMes);
    QList<ItemMes> itens;
    // The handler only collects. The history codes are filled in by the loop below, after the
    // stream has ended, because historico may run a query of its own for an item dated outside the
    // month.
    db::cadaLinhaEmFluxo(db,
                        QStringLiteral("SELECT %1, i.Cod_Reduz, i.TAMANHO, i.Cod_Deposi, i.QUANTIDADE, i.Quantidade2, i.CUSTO_INF, "
                                       "i.VLR_CUSTO, i.VLR_MEDIO FROM NOTAI i "
                                       "WHERE i.Filial = ? AND i.ANO_MES = ? AND i.Cod_Reduz BETWEEN ? AND ? ORDER BY %2")
                            .arg(kChaveItem, OrdemItensMes(QStringLiteral("i."))),
                        faixa, kindsDaChave() + QList<K>{K::Integer, K::String, K::Integer, K::Float, K::Float, K::Float, K::Float, K::Float},
                        [&itens](const QVariantList& v) {
                            ItemMes i;
                            i.chave = chaveDe(v);
                            i.codReduz = v[6].toInt();
                            i.tamanho = v[7].toString();
                            i.codDeposi = v[8].toInt();
                            i.quantidade = v[9].toDouble();
                            i.quantidade2 = v[10].toDouble();
                            i.custoInf = v[11].toDouble();
                            i.vlrCusto = v[12].toDouble();
                            i.vlrMedio = v[13].toDouble();
                            itens << std::move(i);
                        });
    for (ItemMes& i : itens) {
        const QVariant hist = cabecalhos.historico(db, i.chave);
        i.temCabecalho = !hist.isNull();
        i.paramHist = historicos.param(hist);
    }
    QList<CustoProduto> produtos;
    db::cadaLinhaEmFluxo(db,
                        QStringLiteral("SELECT Cod_Reduz, ULTIMOCUST, CustoMedio FROM ESTPROMA WHERE Filial = ? "
                                       "AND Cod_Reduz BETWEEN ? AND ? ORDER BY Cod_Reduz"),
                        {filial, codInicial, codFinal}, {K::Integer, K::Float, K::Float}, [&produtos](const QVariantList& v) {
                            produtos.append({v[0].toInt(), true, v[1].toDouble(), v[2].toDouble()});
                        });

    ResultadoCusto r = RecalculaCustoMedio(anoMes, linhas, itens, produtos, fatModNf);
    // the rows whose figures changed (r.saldos follows the rows one for one)
    QList<SaldoFechado> saldos;
    // Result and source are paired by index, so linhas must not be sorted or filtered between the
    // read and this loop.
    for (int k = 0; k < r.saldos.size(); ++k) {
        const SaldoFechado& s = r.saldos[k];
        const LinhaSaldo& l = linhas[k];
        // The comparison is exact, so the smallest difference counts as a change. A stored NULL
        // was read as 0, so a calculated 0 does not mark that row as changed.
        if (s.fisico != l.fisico || s.fisico2 != l.fisico2 || s.medio != l.medio) saldos << s;
    }

    // The three tests run together ahead of the first write, so a lock found on the last table
    // stops the run before the first one is touched. Their keys are those of the rows about to be
    // written, not of the whole range.
    recusaSeBloqueados(db, QStringLiteral("NOTAI"), [&] {
        QStringList k;
        for (const ItemValorado& i : std::as_const(r.itens)) k << lockKeyItem(i.chave);
        return k;
    });
    recusaSeBloqueados(db, QStringLiteral("SLDPR"), [&] {
        QStringList k;
        for (const SaldoFechado& s : std::as_const(saldos)) k << Database::lockKeyOf({filial, anoMes, s.codReduz, s.tamanho, s.codDeposi});
        return k;
    });
    recusaSeBloqueados(db, QStringLiteral("ESTPROMA"), [&] {
        QStringList k;
        for (const CustoProduto& p : std::as_const(r.produtos)) k << Database::lockKeyOf({filial, p.codReduz});
        return k;
    });

    // Made after the last read of the month and taken back before the statistics are kept, so that
    // only the writes by key run under it.
    AjustesDoServidor porChave(db, escritaPorChave());
    {
        // The first six columns find the row; the two passed to updateOnly are the ones that
        // change. The chained calls below must supply the values in exactly this column order.
        db::BulkInserter w(db, data::NOTAI(), {QStringLiteral("Filial"), QStringLiteral("Num_Nota"), QStringLiteral("Tipo_Nota"),
                                                QStringLiteral("Cod_Clifor"), QStringLiteral("DT_ENTRADA"), QStringLiteral("Num_Item"),
                                                QStringLiteral("VLR_CUSTO"), QStringLiteral("VLR_MEDIO")});
        w.updateOnly({QStringLiteral("VLR_CUSTO"), QStringLiteral("VLR_MEDIO")});
        // value by value: no list of boxed values a row
        for (const ItemValorado& i : std::as_const(r.itens)) {
            w.integer(i.chave.filial).integer(i.chave.numNota).integer(i.chave.tipoNota).integer(i.chave.codClifor);
            w.date(i.chave.dtEntrada).integer(i.chave.numItem).real(i.vlrCusto).real(i.vlrMedio).endRow();
        }
        // Flushed here, while the join settings are still in force and before the next table is
        // written.
        w.flush();
    }
    {
        db::BulkInserter w(db, data::SLDPR(), {QStringLiteral("Filial"), QStringLiteral("Ano_Mes"), QStringLiteral("Cod_Reduz"),
                                                QStringLiteral("Tamanho"), QStringLiteral("Cod_Deposi"), QStringLiteral("Fisico"),
                                                QStringLiteral("Fisico2"), QStringLiteral("Medio")});
        w.updateOnly({QStringLiteral("Fisico"), QStringLiteral("Fisico2"), QStringLiteral("Medio")});
        // Goes through the filtered list, not r.saldos, so rows whose three figures came out the
        // same are not rewritten.
        for (const SaldoFechado& s : std::as_const(saldos)) {
            w.integer(filial).text(anoMes).integer(s.codReduz).text(s.tamanho).integer(s.codDeposi);
            w.real(s.fisico).real(s.fisico2).real(s.medio).endRow();
        }
        w.flush();
    }
    if (!r.produtos.isEmpty()) {
        db::BulkInserter w(db, data::ESTPROMA(), {QStringLiteral("Filial"), QStringLiteral("Cod_Reduz"), QStringLiteral("CustoMedio")});
        w.updateOnly({QStringLiteral("CustoMedio")});
        for (const CustoProduto& p : std::as_const(r.produtos)) w.integer(filial).integer(p.codReduz).real(p.custoMedio).endRow();
        w.flush();
    }
    // The join settings go back first, and the memory setting stays until the statistics are done.
    porChave.restaura();
    db::keepStatistics(db, QStringLiteral("NOTAI"), r.itens.size());
    db::keepStatistics(db, QStringLiteral("SLDPR"), saldos.size());
    db::keepStatistics(db, QStringLiteral("ESTPROMA"), r.produtos.size());
    // Has to come before the commit: the destructor would run after it, when a setting limited to
    // the transaction no longer has one to act on.
    memoria.restaura();
    tr.commit();
    return r;
}

} // namespace pcp::products
