// The average cost of a year: the cost routine over 12 months in order for 20,000 products in two
// sizes and 1,000,000 invoice items (entries at their own value, exits at the average, entries at
// the average cost), beside the floor: the same items, balance rows (with their previous month's),
// invoice headers and products read once and the same updates written, in
// one transaction a month, the plainest fast way of the engine (SQLite: raw prepared statements;
// PostgreSQL: the SELECTs, then COPY into a stage and one UPDATE per table). Then one product-month
// of 1,000 items recalculated alone in the full database. The tables are analysed after the
// fill, as a live company's are. The year at half the size too, with the growth. SQLite always;
// PostgreSQL too when PCP_TEST_PG is set. Arguments: "sqlite" or "pg" (that engine only), then
// products and items. Each figure in wall-clock time and in processor time (program and server).
#include "data/Tabelas.h"
#include "platform/db/BulkInserter.h"
#include "platform/db/Statistics.h"
#include "products/OrdemItens.h"
#include "products/SaldoEstoque.h"
#include "../ProcessorTime.h"
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHash>
#include <QTemporaryDir>
#include <QUuid>
#include <algorithm>
#include <cstdio>
#include <libpq-fe.h>
#include <sqlite3.h>

using namespace pcp;
using namespace pcp::db;
using namespace pcp::products;

namespace {

// Times a year of RecalculaCustoMedio against a floor that replays the same writes through the
// engine's raw interface. fill builds the tables at the size held in gProdutos and gItens, runYear
// recalculates the twelve months and keeps what each one wrote, and floorSqlite or floorPg reads
// the month's rows again and writes those kept values, so a floor can only follow runYear on the
// same database. Both leave their processor time in gCpu, which the next one overwrites. sozinho
// then times one product alone, and main goes through all of it at half size and at full size.
int gProdutos = 20000, gItens = 1000000;
// kSozinho lies far above the product codes 1 to gProdutos, so the year's range leaves that
// product out and sozinho can recalculate it alone.
constexpr int kAno = 2026, kSozinho = 9000001, kItensSozinho = 1000;

// Month first, the form passed to RecalculaCustoMedio: June gives 062026.
QString mesAno(int mes) { return QStringLiteral("%1%2").arg(mes, 2, 10, QLatin1Char('0')).arg(kAno); }
// Year first, the form stored in the ANO_MES and Ano_Mes columns: June gives 202606.
QString anoMes(int mes) { return QStringLiteral("%1%2").arg(kAno).arg(mes, 2, 10, QLatin1Char('0')); }

// Writes all the rows in one transaction through bulk inserters. Values come from the row counters
// by remainders, not from random numbers, so two fills of the same size hold the same data.
void fill(Database& db)
{
    db.ensureTables({data::HISTEST(), data::NOTAS(), data::NOTAI(), data::ESTPROMA(), data::SLDPR()});
    Transaction tr(db);
    db.exec(QStringLiteral("INSERT INTO HISTEST (Est_Hist, Param_Hist) VALUES (1, 1), (2, 2), (51, 51)"));
    BulkInserter prod(db, data::ESTPROMA(), {QStringLiteral("Filial"), QStringLiteral("Cod_Reduz"), QStringLiteral("NOME1"),
                                             QStringLiteral("ULTIMOCUST"), QStringLiteral("CustoMedio")});
    // The last cost varies from 5.0 to 14.6 by product: product 100 gets 5.0 + 3 / 10.0 = 5.3.
    for (int p = 1; p <= gProdutos; ++p) prod.add({1, p, QStringLiteral("Produto %1").arg(p), 5.0 + p % 97 / 10.0, 0.0});
    prod.add({1, kSozinho, QStringLiteral("Produto sozinho"), 7.5, 0.0});
    prod.flush();
    BulkInserter notas(db, data::NOTAS(), {QStringLiteral("Filial"), QStringLiteral("Num_Nota"), QStringLiteral("Tipo_Nota"),
                                           QStringLiteral("Cod_Clifor"), QStringLiteral("DT_ENTRADA"), QStringLiteral("Est_Hist")});
    BulkInserter itens(db, data::NOTAI(), {QStringLiteral("Filial"), QStringLiteral("Num_Nota"), QStringLiteral("Tipo_Nota"),
                                           QStringLiteral("Cod_Clifor"), QStringLiteral("DT_ENTRADA"), QStringLiteral("Num_Item"),
                                           QStringLiteral("ANO_MES"), QStringLiteral("Cod_Reduz"), QStringLiteral("TAMANHO"),
                                           QStringLiteral("Cod_Deposi"), QStringLiteral("QUANTIDADE"), QStringLiteral("Quantidade2"),
                                           QStringLiteral("VLR_CUSTO")});
    BulkInserter saldos(db, data::SLDPR(), {QStringLiteral("Filial"), QStringLiteral("Ano_Mes"), QStringLiteral("Cod_Reduz"),
                                            QStringLiteral("Tamanho"), QStringLiteral("Cod_Deposi"), QStringLiteral("Fisico"),
                                            QStringLiteral("Medio"), QStringLiteral("Financeiro"), QStringLiteral("Dolar")});
    // The integer division drops the remainder: 1,000,000 items give 83,333 a month, 999,996 in
    // the year.
    const int porMes = gItens / 12;
    const int linhas = gProdutos * 2;   // product-size rows
    for (int mes = 1; mes <= 12; ++mes) {
        // A balance row, all zero, exists for each product, size and month before any cost is
        // calculated.
        for (int p = 1; p <= gProdutos; ++p)
            for (const char* t : {"33", "34"}) saldos.add({1, anoMes(mes), p, QString::fromLatin1(t), 1, 0.0, 0.0, 0.0, 0.0});
        // four items a header; the first rows of the month enter, the next leave, the rest enter at the average
        for (int k = 0; k < porMes; ++k) {
            // The month is in the millions, so numbers do not meet between months while a month
            // has fewer than a million headers. In March, item 83,332 belongs to invoice
            // 3,020,833.
            const int nota = mes * 1000000 + k / 4;
            // The day comes from k / 4, as the invoice number does, so a header and its items
            // share one date. Stopping at 28 keeps it valid in February.
            const QDate dia(kAno, mes, 1 + (k / 4) % 28);
            // With 20,000 products, items 0 to 39,999 are phase 0, the next 40,000 phase 1 and the
            // last 3,333 phase 2. An even product count puts both limits on a multiple of four, so
            // the items of one header share its phase and with it the client code 100 + fase.
            const int fase = k < linhas ? 0 : k < 2 * linhas ? 1 : 2;
            if (k % 4 == 0) notas.add({1, nota, 1, 100 + fase, dia, fase == 0 ? 1 : fase == 1 ? 51 : 2});
            const int p = k % gProdutos + 1;
            // The size changes after each full pass over the products, so one phase of linhas
            // items meets each product-size once. Item 20,005 is product 6 in size 34.
            const QString tam = (k / gProdutos) % 2 ? QStringLiteral("34") : QStringLiteral("33");
            // Exits take 1 to 7 units and entries 4 to 14.
            const double q = fase == 1 ? 1 + k % 7 : 4 + k % 11;
            // Only phase 0 brings a cost of its own, at 3 to 15 a unit: item 20,005 has 11 units
            // at 14, so 154. The other phases start at zero.
            itens.add({1, nota, 1, 100 + fase, dia, k % 4 + 1, anoMes(mes), p, tam, 1, q, q / 2, fase == 0 ? q * (3 + k % 13) : 0.0});
        }
    }
    // one product with 1,000 items in June
    saldos.add({1, anoMes(6), kSozinho, QString::fromLatin1(""), 1, 0.0, 0.0, 0.0, 0.0});
    for (int k = 0; k < kItensSozinho; ++k) {
        // Above the year's invoice numbers, which start with the month in millions, so the keys do
        // not collide.
        const int nota = 90000000 + k;
        const QDate dia(kAno, 6, 1 + k % 28);
        // Each third item leaves: 333 exits among 667 entries, mixed through the month.
        const bool sai = k % 3 == 2;
        notas.add({1, nota, 1, 200, dia, sai ? 51 : 1});
        itens.add({1, nota, 1, 200, dia, 1, anoMes(6), kSozinho, QString::fromLatin1(""), 1, double(1 + k % 5), 0.0,
                   sai ? 0.0 : double(10 + k % 17)});
    }
    // The inserters are flushed before the commit so that rows they still hold go in with this
    // transaction.
    notas.flush();
    itens.flush();
    saldos.flush();
    tr.commit();
    // After the commit, so the statistics describe the filled tables and not the empty ones.
    for (const char* t : {"HISTEST", "NOTAS", "NOTAI", "ESTPROMA", "SLDPR"}) keepStatistics(db, QLatin1String(t), 1);
}

// What the run wrote in a month: the item, balance and product updates.
struct Escritas {
    // One Escritas holds one month. runYear appends them in order, so the floors find month mes at
    // index mes - 1.
    QVector<ItemValorado> itens;
    QVector<SaldoFechado> saldos;
    QVector<CustoProduto> produtos;
};

// Leaves two places for the caller to fill in this order: the year and month, then the highest
// product code. The sort order comes from the products module's own OrdemItensMes and is not
// written out again here.
QString selectItens()
{
    // The floors read these 14 columns by position. Columns 4 and 7, the date and the size, are
    // the texts that floorSqlite treats apart, so a change to this list must be carried into both
    // loops.
    return QStringLiteral("SELECT i.Filial, i.Num_Nota, i.Tipo_Nota, i.Cod_Clifor, i.DT_ENTRADA, i.Num_Item, i.Cod_Reduz, i.TAMANHO, "
                          "i.Cod_Deposi, i.QUANTIDADE, i.Quantidade2, i.CUSTO_INF, i.VLR_CUSTO, i.VLR_MEDIO FROM NOTAI i "
                          "WHERE i.Filial = 1 AND i.ANO_MES = '%1' AND i.Cod_Reduz BETWEEN 1 AND %2 ORDER BY ")
           + OrdemItensMes(QStringLiteral("i."));
}

// The processor time (program and server) of the last year or floor, beside its wall-clock time.
qint64 gCpu = 0;

// What the run must read beside the month's items: the balance rows with their previous month's,
// the month's invoice headers with their history codes, the codes' parameters and the products.
QStringList leiturasDoMes(int mes)
{
    // January looks back to December of the year before, 202512; March looks back to 202602.
    const QString anterior = mes == 1 ? QStringLiteral("%1%2").arg(kAno - 1).arg(12) : anoMes(mes - 1);
    // The invoice dates are taken from this day up to, but not including, the first of the next
    // month, so the month's length does not matter.
    const QDate inicio(kAno, mes, 1);
    // The left join keeps balance rows that have no previous month. That is the case for all of
    // January, since fill writes balances of kAno only.
    return {QStringLiteral("SELECT s.Cod_Reduz, s.Tamanho, s.Cod_Deposi, p.Medio, p.Fisico, p.Fisico2, p.Cod_Reduz, s.Fisico, s.Fisico2, "
                           "s.Medio FROM SLDPR s LEFT JOIN SLDPR p ON p.Filial = s.Filial AND p.Ano_Mes = '%1' AND p.Cod_Reduz = s.Cod_Reduz "
                           "AND p.Tamanho = s.Tamanho AND p.Cod_Deposi = s.Cod_Deposi WHERE s.Filial = 1 AND s.Ano_Mes = '%2' "
                           "AND s.Cod_Reduz BETWEEN 1 AND %3 ORDER BY s.Cod_Reduz, s.Tamanho, s.Cod_Deposi")
                .arg(anterior, anoMes(mes))
                .arg(gProdutos),
            QStringLiteral("SELECT Num_Nota, Tipo_Nota, Cod_Clifor, DT_ENTRADA, COALESCE(Est_Hist, -1) FROM NOTAS WHERE Filial = 1 "
                           "AND DT_ENTRADA >= '%1' AND DT_ENTRADA < '%2'")
                .arg(inicio.toString(Qt::ISODate), inicio.addMonths(1).toString(Qt::ISODate)),
            QStringLiteral("SELECT Est_Hist, Param_Hist FROM HISTEST"),
            QStringLiteral("SELECT Cod_Reduz, ULTIMOCUST, CustoMedio FROM ESTPROMA WHERE Filial = 1 AND Cod_Reduz BETWEEN 1 AND %1 "
                           "ORDER BY Cod_Reduz")
                .arg(gProdutos)};
}

// Runs the months in ascending order, since a month's balances are read together with those of the
// month before. The copy of each result into escritas is inside the measured time. Returns the
// wall-clock nanoseconds and leaves the processor time in gCpu.
qint64 runYear(Database& db, QVector<Escritas>* escritas)
{
    // On PostgreSQL the work is split between this process and the server process of this
    // connection, so its process id is needed to count both. SQLite runs inside this process and
    // passes 0.
    const qint64 backend = db.engine() == Engine::PostgreSQL ? db.scalar(QStringLiteral("SELECT pg_backend_pid()")).toLongLong() : 0;
    const qint64 cpu = processorNs(backend);
    QElapsedTimer t;
    t.start();
    for (int mes = 1; mes <= 12; ++mes) {
        const ResultadoCusto r = RecalculaCustoMedio(db, 1, mesAno(mes), 1, gProdutos, 0);
        Escritas e;
        e.itens = QVector<ItemValorado>(r.itens.begin(), r.itens.end());
        e.saldos = QVector<SaldoFechado>(r.saldos.begin(), r.saldos.end());
        e.produtos = QVector<CustoProduto>(r.produtos.begin(), r.produtos.end());
        escritas->append(e);
    }
    const qint64 ns = t.nsecsElapsed();
    gCpu = processorNs(backend) - cpu;
    return ns;
}

// Opens a second connection to the file that the Database has open and replays the year: in one
// transaction a month it reads the month's rows, then writes the values runYear kept. The clock
// starts after the update statements are prepared and stops before they are finalized. Any failed
// prepare or update step ends the program.
qint64 floorSqlite(const QString& file, const QVector<Escritas>& escritas)
{
    sqlite3* h = nullptr;
    sqlite3_open(file.toUtf8().constData(), &h);
    sqlite3_exec(h, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; PRAGMA busy_timeout=15000", nullptr, nullptr, nullptr);
    auto prep = [&](const char* sql) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(h, sql, -1, &st, nullptr) != SQLITE_OK) { std::fprintf(stderr, "floor: %s\n", sqlite3_errmsg(h)); std::exit(1); }
        return st;
    };
    // The parameter numbers are the positions bound in the loops below: the new values first, then
    // the key.
    sqlite3_stmt* ui = prep("UPDATE NOTAI SET VLR_CUSTO = ?1, VLR_MEDIO = ?2 WHERE Filial = 1 AND Num_Nota = ?3 AND Tipo_Nota = ?4 "
                            "AND Cod_Clifor = ?5 AND DT_ENTRADA = ?6 AND Num_Item = ?7");
    sqlite3_stmt* us = prep("UPDATE SLDPR SET Fisico = ?1, Fisico2 = ?2, Medio = ?3 WHERE Filial = 1 AND Ano_Mes = ?4 AND Cod_Reduz = ?5 "
                            "AND Tamanho = ?6 AND Cod_Deposi = ?7");
    sqlite3_stmt* up = prep("UPDATE ESTPROMA SET CustoMedio = ?1 WHERE Filial = 1 AND Cod_Reduz = ?2");
    auto step = [&](sqlite3_stmt* st) {
        if (sqlite3_step(st) != SQLITE_DONE) { std::fprintf(stderr, "floor: %s\n", sqlite3_errmsg(h)); std::exit(1); }
        // A statement must be reset before it can be bound again. The old bindings stay, which
        // does no harm because each loop binds all of its parameters for each row.
        sqlite3_reset(st);
    };
    const qint64 cpu = processorNs();
    QElapsedTimer t;
    t.start();
    for (int mes = 1; mes <= 12; ++mes) {
        // Takes the write lock before the reads, so the transaction does not have to turn from
        // reader into writer halfway.
        sqlite3_exec(h, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        sqlite3_stmt* sel = prep(selectItens().arg(anoMes(mes)).arg(gProdutos).toUtf8().constData());
        double soma = 0;
        // Each column is fetched so that the floor pays for reading it: texts count by their
        // length, the rest as numbers.
        while (sqlite3_step(sel) == SQLITE_ROW)
            for (int c = 0; c < 14; ++c) soma += c == 4 || c == 7 ? sqlite3_column_bytes(sel, c) : sqlite3_column_double(sel, c);
        sqlite3_finalize(sel);
        for (const QString& sql : leiturasDoMes(mes)) {
            sel = prep(sql.toUtf8().constData());
            // These queries differ in their columns, so the type is looked up value by value. A
            // NULL, as in January's missing previous balances, adds 0.
            while (sqlite3_step(sel) == SQLITE_ROW)
                for (int c = 0, n = sqlite3_column_count(sel); c < n; ++c)
                    soma += sqlite3_column_type(sel, c) == SQLITE_TEXT ? sqlite3_column_bytes(sel, c) : sqlite3_column_double(sel, c);
            sqlite3_finalize(sel);
        }
        const Escritas& e = escritas[mes - 1];
        const QByteArray am = anoMes(mes).toUtf8();
        for (const ItemValorado& i : e.itens) {
            // Dates are bound as ISO text, such as 2026-06-15, the form leiturasDoMes compares
            // with too.
            const QByteArray dia = i.chave.dtEntrada.toString(Qt::ISODate).toUtf8();
            sqlite3_bind_double(ui, 1, i.vlrCusto);
            sqlite3_bind_double(ui, 2, i.vlrMedio);
            sqlite3_bind_int(ui, 3, i.chave.numNota);
            sqlite3_bind_int(ui, 4, i.chave.tipoNota);
            sqlite3_bind_int(ui, 5, i.chave.codClifor);
            // SQLITE_TRANSIENT makes SQLite keep its own copy, since dia is gone at the end of
            // this turn while the binding remains.
            sqlite3_bind_text(ui, 6, dia.constData(), int(dia.size()), SQLITE_TRANSIENT);
            sqlite3_bind_int(ui, 7, i.chave.numItem);
            step(ui);
        }
        for (const SaldoFechado& s : e.saldos) {
            const QByteArray tam = s.tamanho.toUtf8();
            sqlite3_bind_double(us, 1, s.fisico);
            sqlite3_bind_double(us, 2, s.fisico2);
            sqlite3_bind_double(us, 3, s.medio);
            sqlite3_bind_text(us, 4, am.constData(), int(am.size()), SQLITE_TRANSIENT);
            sqlite3_bind_int(us, 5, s.codReduz);
            sqlite3_bind_text(us, 6, tam.constData(), int(tam.size()), SQLITE_TRANSIENT);
            sqlite3_bind_int(us, 7, s.codDeposi);
            step(us);
        }
        for (const CustoProduto& p : e.produtos) {
            sqlite3_bind_double(up, 1, p.custoMedio);
            sqlite3_bind_int(up, 2, p.codReduz);
            step(up);
        }
        sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr);
        // The sum means nothing in itself; testing it gives the values read a use.
        if (soma < 0) std::printf(" ");
    }
    const qint64 ns = t.nsecsElapsed();
    gCpu = processorNs() - cpu;
    sqlite3_finalize(ui);
    sqlite3_finalize(us);
    sqlite3_finalize(up);
    sqlite3_close(h);
    return ns;
}

// Replays the year over its own libpq connection: each month reads the same rows, copies the kept
// values into temporary tables and updates the real ones from them. Connecting and creating those
// tables are outside the measured time. Any failed statement ends the program.
qint64 floorPg(Database& db, const QVector<Escritas>& escritas)
{
    PGconn* c = PQconnectdb(qPrintable(qEnvironmentVariable("PCP_TEST_PG")));
    auto run = [&](const QByteArray& sql) {
        PGresult* r = PQexec(c, sql.constData());
        const auto st = PQresultStatus(r);
        PQclear(r);
        // Only statements that return no rows pass here. A SELECT or a COPY reports another status
        // and is sent directly.
        if (st != PGRES_COMMAND_OK) { std::fprintf(stderr, "floor: %s\n", PQerrorMessage(c)); std::exit(1); }
    };
    // The queries name their tables without a schema, so this connection must look in the one that
    // fill used.
    run("SET search_path TO " + db.params().schema.toUtf8());
    // COPY names no columns, so the order here must match the order in which the loops below write
    // the fields.
    run("CREATE TEMPORARY TABLE f_notai (Num_Nota integer, Tipo_Nota integer, Cod_Clifor integer, DT_ENTRADA date, Num_Item integer, "
        "VLR_CUSTO double precision, VLR_MEDIO double precision)");
    run("CREATE TEMPORARY TABLE f_sldpr (Cod_Reduz integer, Tamanho text, Cod_Deposi integer, Fisico double precision, "
        "Fisico2 double precision, Medio double precision)");
    run("CREATE TEMPORARY TABLE f_estproma (Cod_Reduz integer, CustoMedio double precision)");
    auto copy = [&](const char* table, const QByteArray& data) {
        PGresult* r = PQexec(c, QByteArray("COPY ") + table + " FROM STDIN");
        if (PQresultStatus(r) != PGRES_COPY_IN) { std::fprintf(stderr, "floor: %s\n", PQerrorMessage(c)); std::exit(1); }
        PQclear(r);
        PQputCopyData(c, data.constData(), int(data.size()));
        PQputCopyEnd(c, nullptr);
        // Results must be read until none is left, or the connection would not accept the next
        // command.
        while ((r = PQgetResult(c))) {
            if (PQresultStatus(r) != PGRES_COMMAND_OK) { std::fprintf(stderr, "floor: %s\n", PQerrorMessage(c)); std::exit(1); }
            PQclear(r);
        }
    };
    // Seventeen significant digits bring a double back unchanged through text, so the floor writes
    // the very values of the run.
    auto num = [](QByteArray& b, double v) { b += QByteArray::number(v, 'g', 17); };
    const qint64 cpu = processorNs(PQbackendPID(c));
    QElapsedTimer t;
    t.start();
    for (int mes = 1; mes <= 12; ++mes) {
        run("BEGIN");
        // the month's sorts in memory, as the year's own
        run("SET LOCAL work_mem = '64MB'");
        PGresult* r = PQexec(c, selectItens().arg(anoMes(mes)).arg(gProdutos).toUtf8().constData());
        if (PQresultStatus(r) != PGRES_TUPLES_OK) { std::fprintf(stderr, "floor: %s\n", PQerrorMessage(c)); std::exit(1); }
        double soma = 0;
        // Here each value arrives as text and goes through strtod. A date gives its leading year,
        // and a NULL arrives as an empty string and gives 0.
        for (int k = 0, n = PQntuples(r); k < n; ++k)
            for (int col = 0; col < 14; ++col) soma += std::strtod(PQgetvalue(r, k, col), nullptr);
        PQclear(r);
        for (const QString& sql : leiturasDoMes(mes)) {
            r = PQexec(c, sql.toUtf8().constData());
            if (PQresultStatus(r) != PGRES_TUPLES_OK) { std::fprintf(stderr, "floor: %s\n", PQerrorMessage(c)); std::exit(1); }
            for (int k = 0, n = PQntuples(r), cols = PQnfields(r); k < n; ++k)
                for (int col = 0; col < cols; ++col) soma += std::strtod(PQgetvalue(r, k, col), nullptr);
            PQclear(r);
        }
        const Escritas& e = escritas[mes - 1];
        QByteArray b;
        // One line a row in COPY's text format, with tabs between fields. Nothing is escaped,
        // which holds because the sizes that fill writes for these products are 33 and 34.
        for (const ItemValorado& i : e.itens) {
            b += QByteArray::number(i.chave.numNota) + '\t' + QByteArray::number(i.chave.tipoNota) + '\t' + QByteArray::number(i.chave.codClifor)
                 + '\t' + i.chave.dtEntrada.toString(Qt::ISODate).toUtf8() + '\t' + QByteArray::number(i.chave.numItem) + '\t';
            num(b, i.vlrCusto);
            b += '\t';
            num(b, i.vlrMedio);
            b += '\n';
        }
        copy("f_notai", b);
        b.clear();
        for (const SaldoFechado& s : e.saldos) {
            b += QByteArray::number(s.codReduz) + '\t' + s.tamanho.toUtf8() + '\t' + QByteArray::number(s.codDeposi) + '\t';
            num(b, s.fisico);
            b += '\t';
            num(b, s.fisico2);
            b += '\t';
            num(b, s.medio);
            b += '\n';
        }
        copy("f_sldpr", b);
        b.clear();
        for (const CustoProduto& p : e.produtos) {
            b += QByteArray::number(p.codReduz) + '\t';
            num(b, p.custoMedio);
            b += '\n';
        }
        copy("f_estproma", b);
        // the updates find each row by its key, as the year's own do
        run("SET LOCAL enable_hashjoin = off");
        // With hash and merge joins both off, the planner turns to nested loops. SET LOCAL ends
        // with the transaction, so the next month's reads are planned freely again.
        run("SET LOCAL enable_mergejoin = off");
        run("UPDATE NOTAI n SET VLR_CUSTO = f.VLR_CUSTO, VLR_MEDIO = f.VLR_MEDIO FROM f_notai f WHERE n.Filial = 1 AND n.Num_Nota = f.Num_Nota "
            "AND n.Tipo_Nota = f.Tipo_Nota AND n.Cod_Clifor = f.Cod_Clifor AND n.DT_ENTRADA = f.DT_ENTRADA AND n.Num_Item = f.Num_Item");
        run("UPDATE SLDPR s SET Fisico = f.Fisico, Fisico2 = f.Fisico2, Medio = f.Medio FROM f_sldpr f WHERE s.Filial = 1 AND s.Ano_Mes = '"
            + anoMes(mes).toUtf8() + "' AND s.Cod_Reduz = f.Cod_Reduz AND s.Tamanho = f.Tamanho AND s.Cod_Deposi = f.Cod_Deposi");
        run("UPDATE ESTPROMA p SET CustoMedio = f.CustoMedio FROM f_estproma f WHERE p.Filial = 1 AND p.Cod_Reduz = f.Cod_Reduz");
        // Empties the stage for the next month; otherwise its updates would run over this month's
        // rows as well.
        run("TRUNCATE f_notai, f_sldpr, f_estproma");
        run("COMMIT");
        if (soma < 0) std::printf(" ");
    }
    const qint64 ns = t.nsecsElapsed();
    // Read before PQfinish, because the server process ends with the connection.
    gCpu = processorNs(PQbackendPID(c)) - cpu;
    PQfinish(c);
    return ns;
}

// The product of 1,000 items in June, recalculated alone: the median of several runs, in ms.
double sozinho(Database& db)
{
    QVector<double> ms;
    for (int k = 0; k < 7; ++k) {
        // Every second run first clears the averages, outside the timer, so the routine has values
        // to write again; the others start from what the run before left.
        if (k % 2) db.exec(QStringLiteral("UPDATE NOTAI SET VLR_MEDIO = 0 WHERE Filial = 1 AND ANO_MES = ? AND Cod_Reduz = ?"),
                           {anoMes(6), kSozinho});
        QElapsedTimer t;
        t.start();
        RecalculaCustoMedio(db, 1, mesAno(6), kSozinho, kSozinho, 0);
        ms << t.nsecsElapsed() / 1e6;
    }
    std::sort(ms.begin(), ms.end());
    // The fourth of the seven sorted times.
    return ms[ms.size() / 2];
}

// Adds up the rows written over the twelve months and prints run and floor side by side. A ratio
// of 2.00 means that the routine took twice as long as the floor.
void report(const char* engine, qint64 runNs, qint64 floorNs, qint64 runCpu, qint64 floorCpu, const QVector<Escritas>& e, double umMs)
{
    qint64 itens = 0, saldos = 0, produtos = 0;
    for (const Escritas& x : e) {
        itens += x.itens.size();
        saldos += x.saldos.size();
        produtos += x.produtos.size();
    }
    std::printf("%-10s year %8.2f s   floor %8.2f s   ratio %5.2f   (%lld items, %lld balance rows, %lld product costs written)\n",
                engine, runNs / 1e9, floorNs / 1e9, double(runNs) / double(floorNs), itens, saldos, produtos);
    std::printf("%-10s processor time (program + server): year %.2f s   floor %.2f s   ratio %5.2f\n", engine, runCpu / 1e9,
                floorCpu / 1e9, double(runCpu) / double(floorCpu));
    std::printf("%-10s one product-month of %d items: %.1f ms (median of 7)\n", engine, kItensSozinho, umMs);
}

} // namespace

// Runs the chosen engines at two sizes, each on a fresh database, and then prints the growth
// between them. Without a first argument SQLite runs, and PostgreSQL too if PCP_TEST_PG is set.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QString only = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    // The defaults are read from the globals here, before the loop below changes them.
    const int produtos = argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : gProdutos;
    const int itensAno = argc > 3 ? QString::fromLocal8Bit(argv[3]).toInt() : gItens;
    // Seconds of the year by engine name: index 0 at half size, index 1 at full size.
    QHash<QString, double> anos[2];
    for (int k = 0; k < 2; ++k) {
        // half the size first, then the size asked for
        gProdutos = k ? produtos : produtos / 2;
        gItens = k ? itensAno : itensAno / 2;
        std::printf("a year: %d products x 2 sizes, %d invoice items over 12 months; one more product with %d items in a month\n",
                    gProdutos, gItens, kItensSozinho);
        if (only.isEmpty() || only == QLatin1String("sqlite")) {
            QTemporaryDir dir;
            const QString file = dir.filePath(QStringLiteral("bench.db"));
            auto db = Database::openSqlite(file);
            fill(*db);
            QVector<Escritas> e;
            const qint64 runNs = runYear(*db, &e);
            // Saved now because the floor puts its own processor time into gCpu.
            const qint64 runCpu = gCpu;
            const qint64 floorNs = floorSqlite(file, e);
            // gCpu holds the floor's time here. sozinho does not write it, so the order in which
            // the arguments are evaluated does not matter.
            report("SQLite", runNs, floorNs, runCpu, gCpu, e, sozinho(*db));
            anos[k].insert(QStringLiteral("SQLite"), runNs / 1e9);
        }
        if (!qEnvironmentVariableIsEmpty("PCP_TEST_PG") && (only.isEmpty() || only == QLatin1String("pg"))) {
            // PCP_BENCH_SCHEMA names a schema to fill and keep, for a look at the plans afterwards
            const QString keep = k ? qEnvironmentVariable("PCP_BENCH_SCHEMA") : QString();
            const QString schema = keep.isEmpty() ? QStringLiteral("b_") + QUuid::createUuid().toString(QUuid::Id128).left(12) : keep;
            auto db = Database::openPostgres(qEnvironmentVariable("PCP_TEST_PG"), schema);
            fill(*db);
            QVector<Escritas> e;
            const qint64 runNs = runYear(*db, &e);
            const qint64 runCpu = gCpu;
            const qint64 floorNs = floorPg(*db, e);
            const qint64 floorCpu = gCpu;
            // the year's million updates leave dead rows that the server's vacuum would clear before a
            // user opens a stock card
            db->exec(QStringLiteral("VACUUM ANALYZE"));
            // sozinho is called as an argument here, so it runs after the vacuum.
            report("PostgreSQL", runNs, floorNs, runCpu, floorCpu, e, sozinho(*db));
            anos[k].insert(QStringLiteral("PostgreSQL"), runNs / 1e9);
            if (keep.isEmpty()) db->exec(QStringLiteral("DROP SCHEMA %1 CASCADE").arg(schema));
        }
    }
    // The items double between the two passes, so x2.00 is growth in step with the data: 3.0 s and
    // then 6.3 s would print x2.10.
    for (const QString& e : anos[1].keys())
        std::printf("%-10s growth of the year from %d to %d items: x%.2f\n", qPrintable(e), itensAno / 2, itensAno, anos[1][e] / anos[0][e]);
    return 0;
}
