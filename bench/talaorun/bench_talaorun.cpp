// A talão run over one programme of orders × 5 lines × 8 sizes (2,000 orders: 80,000 order-item
// rows, sheets with 3 rails), at two sizes (1,000 and 4,000 orders; other counts as the further
// arguments), beside the floor: the same order items and sheets read, the same talão and forecast
// rows written and the same order items marked, in one transaction the fastest plain way of the
// engine (SQLite: raw prepared statements; PostgreSQL: libpq and COPY). Also the run's peak of
// resident memory above what the process held before it, which should not grow with the
// programme. SQLite always; PostgreSQL too when PCP_TEST_PG is set.
// Usage: bench_talaorun [sqlite|pg|all] [orders...]
#include "../ProcessorTime.h"
#include "data/Tabelas.h"
#include "data/Taloes.h"
#include "planning/TalaoRun.h"
#include "platform/db/BulkInserter.h"
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QUuid>
#include <QFile>
#include <libpq-fe.h>
#include <sqlite3.h>
#include <cstdio>
#include <malloc.h>
#include <ctime>
#include <unistd.h>

using namespace pcp;
using namespace pcp::db;

namespace {

// An order has 5 x 8 = 40 item rows, so 1,000 orders give 40,000.
constexpr int kLines = 5, kSizes = 8, kProducts = 50;

// Creates the tables, then loads products, sheets, materials and order items in one transaction.
// Values are computed from the counters, without randomness, so the same number of orders gives
// the same data on both engines.
void fill(Database& db, int orders)
{
    QList<TableDef> defs = data::sharedTables();
    defs << data::talaoTables();
    db.ensureTables(defs);
    Transaction tr(db);
    db.exec(QStringLiteral("INSERT INTO FILIAL (Filial, NOME, NumLotePcp) VALUES (1, 'Filial', 0)"));
    db.exec(QStringLiteral("INSERT INTO APLICA (Cod_Aplica, DESC_APLIC) VALUES (1, 'CABEDAL'), (2, 'ETIQUETA'), (3, 'CAIXINHA')"));
    BulkInserter prod(db, data::ESTPROMA(), {QStringLiteral("Filial"), QStringLiteral("Cod_Reduz"), QStringLiteral("REFERENCIA"),
                                             QStringLiteral("NOME1")});
    BulkInserter sheet(db, data::FICHATEC(), {QStringLiteral("Filial"), QStringLiteral("Cod_Reduz"), QStringLiteral("COMPLFICHA"),
                                              QStringLiteral("Trilhos")});
    BulkInserter lines(db, data::FICHATIT(), {QStringLiteral("Filial"), QStringLiteral("Cod_Reduz"), QStringLiteral("COMPLFICHA"),
                                              QStringLiteral("OrdComp"), QStringLiteral("Componente"), QStringLiteral("APLICACAO")});
    // Each product gets one sheet with three rails and three material lines. Material codes start
    // above the product codes and do not collide: product 1 has 10011 to 10013, product 50 has
    // 10501 to 10503.
    for (int p = 1; p <= kProducts; ++p) {
        prod.add({1, p, QStringLiteral("REF%1").arg(p), QStringLiteral("Produto %1").arg(p)});
        sheet.add({1, p, QStringLiteral(""), QStringLiteral("1/2/3")});
        for (int a = 1; a <= 3; ++a) {
            prod.add({1, 10000 + p * 10 + a, QString(), QStringLiteral("Material %1-%2").arg(p).arg(a)});
            // The last value is the application code, 1 to 3, and matches the three APLICA rows
            // above, so the join in the floor's first read finds a description for each line.
            lines.add({1, p, QStringLiteral(""), a, 10000 + p * 10 + a, a});
        }
    }
    BulkInserter items(db, data::PDCPI(), {QStringLiteral("Filial"), QStringLiteral("SISTEMA"), QStringLiteral("Num_Pdcp"),
                                           QStringLiteral("Cod_Clifor"), QStringLiteral("Num_Item"), QStringLiteral("Cod_Reduz"),
                                           QStringLiteral("Sequencia"), QStringLiteral("TAMANHO"), QStringLiteral("QUANTIDADE"),
                                           QStringLiteral("DT_ENTITEM"), QStringLiteral("Num_Progr")});
    const QDate entrega(2027, 1, 15);
    for (int o = 1; o <= orders; ++o) {
        // Counts on through all lines and sizes of an order, so items are numbered 1 to 40 without
        // repeats.
        int item = 0;
        for (int l = 1; l <= kLines; ++l) {
            // The five lines of an order take five consecutive products, wrapping after 50: order
            // 1 takes 7 to 11, and order 10 starts again at 2. Each order thus has distinct
            // products, and the pattern repeats every 10 orders.
            const int product = (o * kLines + l) % kProducts + 1;
            // Sizes run from 34 to 41 and quantities from 6 to 14: order 1 has 7 in size 34 and 14
            // in size 41. The closing 1 is the programme that the run and the floor select.
            for (int s = 0; s < kSizes; ++s)
                items.add({1, QStringLiteral("0"), o, 100 + o % 97, ++item, product, l, QString::number(34 + s),
                           double(6 + (o + s) % 9), entrega, 1});
        }
    }
    // Rows still buffered in the inserters must go out before the commit to be part of this
    // transaction.
    prod.flush();
    sheet.flush();
    lines.flush();
    items.flush();
    tr.commit();
}

// The talão and forecast columns the run writes (the talão's Seq_Talao stays empty here, and
// every row carries the run's Geracao).
const QStringList& loteCols()
{
    // The order matters: readBack selects by this list, and the floor's INSERT and COPY name their
    // columns from it, so value i of a stored row belongs to column i throughout.
    static const QStringList c = QStringLiteral("Filial Num_Progr Num_Talao TAMANHO Cod_Reduz Cod_Clifor Num_PdCp Sequencia Num_Item "
                                                "QUANTIDADE Seq_Talao Geracao").split(QLatin1Char(' '));
    return c;
}
const QStringList& prevCols()
{
    // Serves PREVPRO2 in the same way; a column added here is read back and written by both floors
    // without further change.
    static const QStringList c = QStringLiteral("Filial Num_Progr Num_Talao Cod_Reduz Seq_Prev Cod_CliFor Cod_Trilho Quantidade Qtd_Saldo "
                                                "Ini_Prev Fim_Prev Tempo_Fixo").split(QLatin1Char(' '));
    return c;
}

// The processor time of this process and, on PostgreSQL, of a server backend.
struct Cpu {
    // Process id of the server backend to count in, or 0 when there is none, as with SQLite.
    qint64 backend = 0;
    qint64 start = 0;
    // The backend must be set before now() is called, since now() reads it; otherwise the start
    // would leave out the server's time.
    void begin(qint64 pid) { backend = pid; start = now(); }
    qint64 now() const { return processorNs(backend); }
    qint64 elapsed() const { return now() - start; }
};

// The rows the run wrote, kept in memory so that the floor can write the same ones again. Values
// stand in the order of loteCols() and prevCols().
struct Rows {
    QVector<QVariantList> lotes, prev;
};

// Has to be called after the run and before the floor, which empties both tables. It lies outside
// both timings, so holding all rows in memory does not count against the run.
Rows readBack(Database& db)
{
    Rows r;
    QSqlQuery q(db.sql());
    // Forward only, so the driver need not keep rows already passed; they are copied into the
    // lists anyway.
    q.setForwardOnly(true);
    auto read = [&](const QString& table, const QStringList& cols, QVector<QVariantList>& out) {
        q.exec(QStringLiteral("SELECT %1 FROM %2").arg(cols.join(QStringLiteral(", ")), table));
        while (q.next()) {
            QVariantList v;
            v.reserve(cols.size());
            for (int i = 0; i < cols.size(); ++i) v << q.value(i);
            out << v;
        }
    };
    read(QStringLiteral("LOTE2PCP"), loteCols(), r.lotes);
    read(QStringLiteral("PREVPRO2"), prevCols(), r.prev);
    return r;
}

// What the run reads: the sheets' materials and rails, the order items with product and header
// (in no order, as the run takes them); and the mark it leaves on the order items.
const char* const kFloorReads[] = {
    "SELECT t.Cod_Reduz, a.DESC_APLIC, c.NOME1 FROM FICHATIT t LEFT JOIN APLICA a ON a.Cod_Aplica = t.APLICACAO "
    "LEFT JOIN ESTPROMA c ON c.Filial = t.Filial AND c.Cod_Reduz = t.Componente WHERE t.Filial = 1 AND t.Cod_Reduz IN "
    "(SELECT DISTINCT COD_REDUZ FROM PDCPI WHERE FILIAL = 1 AND SISTEMA = '0' AND NUM_PROGR BETWEEN 1 AND 1) "
    "ORDER BY t.Filial, t.Cod_Reduz, t.COMPLFICHA, t.OrdComp",
    "SELECT Cod_Reduz, Trilhos, COMPLFICHA FROM FICHATEC WHERE Filial = 1 AND Cod_Reduz IN "
    "(SELECT DISTINCT COD_REDUZ FROM PDCPI WHERE FILIAL = 1 AND SISTEMA = '0' AND NUM_PROGR BETWEEN 1 AND 1) "
    "ORDER BY Cod_Reduz DESC, COMPLFICHA DESC",
    "SELECT i.FILIAL, i.SISTEMA, i.NUM_PDCP, i.COD_CLIFOR, i.SEQUENCIA, i.GEROU_LOTE, i.QUANTIDADE, i.TAMANHO, i.NUM_ITEM, "
    "i.COD_REDUZ, i.NUM_PROGR, i.DT_ENTITEM, p.Cod_Reduz AS PRODUTO, p.REFERENCIA, h.ORDCOMPCLI, i.COMPLFICHA "
    "FROM PDCPI i LEFT JOIN ESTPROMA p ON p.Filial = i.FILIAL AND p.Cod_Reduz = i.COD_REDUZ "
    "LEFT JOIN PDCPS h ON h.Filial = i.FILIAL AND h.SISTEMA = i.SISTEMA AND h.Num_PdCp = i.NUM_PDCP AND h.Cod_Clifor = i.COD_CLIFOR "
    "WHERE i.FILIAL = 1 AND i.SISTEMA = '0' AND i.NUM_PROGR BETWEEN 1 AND 1"};
const char* const kFloorMark = "UPDATE PDCPI SET GEROU_LOTE = 'S' WHERE FILIAL = 1 AND SISTEMA = '0' AND NUM_PROGR BETWEEN 1 AND 1";
// The run has already marked the items, so each floor clears the marks before its clock starts and
// then does the marking itself.
const char* const kFloorUnmark = "UPDATE PDCPI SET GEROU_LOTE = NULL";

// Writes one placeholder per column, so the statement takes exactly one stored row: the 12 columns
// of loteCols() give 12 question marks.
QByteArray insertSql(const QString& table, const QStringList& cols)
{
    QStringList marks;
    for (int i = 0; i < cols.size(); ++i) marks << QStringLiteral("?");
    return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, cols.join(QStringLiteral(", ")), marks.join(QLatin1Char(','))).toUtf8();
}

// Opens a connection of its own to the run's file, puts the tables back as they were before the
// run, then times reads, inserts, mark and commit together. Returns the elapsed nanoseconds and
// gives the processor time through cpuNs.
qint64 floorSqlite(const QString& file, const Rows& rows, qint64* cpuNs)
{
    Cpu cpu;
    sqlite3* h = nullptr;
    sqlite3_open(file.toUtf8().constData(), &h);
    // The run's connection still has this file open, so a lock is waited for up to 15 seconds
    // instead of failing at once. The synchronous setting belongs to a connection and must be made
    // on this one.
    sqlite3_exec(h, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; PRAGMA busy_timeout=15000", nullptr, nullptr, nullptr);
    sqlite3_exec(h, "DELETE FROM LOTE2PCP; DELETE FROM PREVPRO2", nullptr, nullptr, nullptr);
    sqlite3_exec(h, kFloorUnmark, nullptr, nullptr, nullptr);
    QElapsedTimer t;
    t.start();
    cpu.begin(0);
    // Takes the write lock before the reads, so the transaction need not upgrade from reader to
    // writer halfway, which SQLite may refuse.
    sqlite3_exec(h, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    // every column of every row read, as the run takes them
    double seen = 0;
    for (const char* sql : kFloorReads) {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(h, sql, -1, &st, nullptr);
        while (sqlite3_step(st) == SQLITE_ROW)
            for (int i = 0; i < sqlite3_column_count(st); ++i) {
                // Text adds its length in bytes and the rest its number, with NULL counting as 0,
                // so each column is really fetched.
                if (sqlite3_column_type(st, i) == SQLITE_TEXT) seen += sqlite3_column_bytes(st, i);
                else seen += sqlite3_column_double(st, i);
            }
        sqlite3_finalize(st);
    }
    // Gives the sum a use, so that the adding up cannot be optimized away. The loaded codes and
    // quantities are positive, so nothing is normally printed.
    if (seen < 0) std::printf("%f\n", seen);
    // Prepares the statement once and steps it for each row, which saves parsing the SQL again.
    auto run = [&](const QByteArray& sql, const QVector<QVariantList>& data) {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(h, sql.constData(), -1, &st, nullptr);
        for (const QVariantList& v : data) {
            for (int i = 0; i < v.size(); ++i) {
                const QVariant& x = v[i];
                // SQLite numbers parameters from 1, hence i + 1. Nulls are bound as nulls, so that
                // empty columns stay empty as the run left them.
                if (x.isNull()) sqlite3_bind_null(st, i + 1);
                else if (x.typeId() == QMetaType::QString) {
                    // The UTF-8 bytes live only to the end of this branch, before the step, so
                    // SQLITE_TRANSIENT makes SQLite take its own copy.
                    const QByteArray b = x.toString().toUtf8();
                    sqlite3_bind_text(st, i + 1, b.constData(), int(b.size()), SQLITE_TRANSIENT);
                } else if (x.typeId() == QMetaType::Double) sqlite3_bind_double(st, i + 1, x.toDouble());
                else sqlite3_bind_int64(st, i + 1, x.toLongLong());
            }
            if (sqlite3_step(st) != SQLITE_DONE) { std::fprintf(stderr, "floor: %s\n", sqlite3_errmsg(h)); std::exit(1); }
            // A stepped statement must be reset before it accepts new values. Old bindings survive
            // the reset, but each row binds all its columns again.
            sqlite3_reset(st);
        }
        sqlite3_finalize(st);
    };
    run(insertSql(QStringLiteral("LOTE2PCP"), loteCols()), rows.lotes);
    run(insertSql(QStringLiteral("PREVPRO2"), prevCols()), rows.prev);
    sqlite3_exec(h, kFloorMark, nullptr, nullptr, nullptr);
    sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr);
    // Read after the COMMIT, so that its cost counts, and before the connection is closed.
    const qint64 ns = t.nsecsElapsed();
    *cpuNs = cpu.elapsed();
    sqlite3_close(h);
    return ns;
}

// PostgreSQL: COPY of the same rows on a connection of its own, in one transaction.
qint64 floorCopy(Database& db, const Rows& rows, qint64* cpuNs)
{
    Cpu cpu;
    // emptied as the run found them, not left full of dead rows; the order items unmarked and
    // their pages as a load leaves them
    db.exec(QStringLiteral("TRUNCATE LOTE2PCP, PREVPRO2"));
    db.exec(QString::fromLatin1(kFloorUnmark));
    // VACUUM cannot run inside a transaction block, so this goes through db on its own, before the
    // floor's connection opens its transaction.
    db.exec(QStringLiteral("VACUUM FULL PDCPI"));
    PGconn* c = PQconnectdb(qPrintable(qEnvironmentVariable("PCP_TEST_PG")));
    auto run = [&](const QByteArray& sql) {
        // The status is taken before PQclear frees the result. Only statements that return no rows
        // pass here; a SELECT would end the program.
        PGresult* r = PQexec(c, sql.constData());
        const auto st = PQresultStatus(r);
        PQclear(r);
        if (st != PGRES_COMMAND_OK) { std::fprintf(stderr, "floor: %s\n", PQerrorMessage(c)); std::exit(1); }
    };
    // The new connection does not know the benchmark's schema; without this the unqualified table
    // names would not lead to the tables filled for this size.
    run("SET search_path TO " + db.params().schema.toUtf8());
    // Looks up the field kinds in the order of the columns, so that kinds[i] describes value i in
    // the COPY. Every name must exist in the table definition, as the result of field() is
    // dereferenced directly.
    auto kindsOf = [](const TableDef& t, const QStringList& cols) {
        QVector<FieldKind> kinds;
        for (const QString& c : cols) kinds << t.field(c)->kind;
        return kinds;
    };
    const QVector<FieldKind> loteKinds = kindsOf(data::LOTE2PCP(), loteCols()), prevKinds = kindsOf(data::PREVPRO2(), prevCols());
    QElapsedTimer t;
    t.start();
    // This connection has its own server process, different from the one that did the run, so its
    // own id is needed.
    cpu.begin(PQbackendPID(c));
    run("BEGIN");
    double seen = 0;
    for (const char* sql : kFloorReads) {
        // Single-row mode must be chosen right after sending and before the first result is
        // fetched. Rows then arrive one by one instead of the whole answer being held in memory.
        if (!PQsendQuery(c, sql) || !PQsetSingleRowMode(c)) { std::fprintf(stderr, "floor: %s\n", PQerrorMessage(c)); std::exit(1); }
        // Results must be fetched until null, or the connection would not accept the next query.
        // After the single rows comes an empty PGRES_TUPLES_OK that ends the set.
        while (PGresult* r = PQgetResult(c)) {
            if (PQresultStatus(r) == PGRES_SINGLE_TUPLE) {
                // Adds the leading number plus the length, so a field "34" adds 36 and "REF7" adds
                // 4; a NULL adds 0.
                for (int i = 0; i < PQnfields(r); ++i) seen += PQgetisnull(r, 0, i) ? 0 : std::atof(PQgetvalue(r, 0, i)) + PQgetlength(r, 0, i);
            } else if (PQresultStatus(r) != PGRES_TUPLES_OK) {
                std::fprintf(stderr, "floor: %s\n", PQerrorMessage(c));
                std::exit(1);
            }
            PQclear(r);
        }
    }
    if (seen < 0) std::printf("%f\n", seen);
    // Sends the rows in COPY's text format, with tabs between fields and a newline after each row.
    // The server answers PGRES_COPY_IN when it is ready for data.
    auto copy = [&](const QString& table, const QStringList& cols, const QVector<QVariantList>& data, const QVector<FieldKind>& kinds) {
        PGresult* r = PQexec(c, QStringLiteral("COPY %1 (%2) FROM STDIN").arg(table, cols.join(QStringLiteral(", "))).toUtf8().constData());
        if (PQresultStatus(r) != PGRES_COPY_IN) { std::fprintf(stderr, "floor: %s\n", PQerrorMessage(c)); std::exit(1); }
        PQclear(r);
        QByteArray buf;
        for (const QVariantList& v : data) {
            for (int i = 0; i < v.size(); ++i) {
                if (i) buf += '\t';
                BulkInserter::appendCopyField(buf, kinds[i], v[i]);
            }
            buf += '\n';
            // Sends whenever at least 1 MiB (1,048,576 bytes) has gathered, checked after whole
            // rows, so the buffer stays near that size however many rows there are.
            if (buf.size() >= (1 << 20)) { PQputCopyData(c, buf.constData(), int(buf.size())); buf.clear(); }
        }
        PQputCopyData(c, buf.constData(), int(buf.size()));
        // The null message ends the COPY normally; a text there would make it fail.
        PQputCopyEnd(c, nullptr);
        // Errors in the rows sent show up only here. Reading to null also frees the connection for
        // the next command.
        while ((r = PQgetResult(c))) {
            if (PQresultStatus(r) != PGRES_COMMAND_OK) { std::fprintf(stderr, "floor: %s\n", PQerrorMessage(c)); std::exit(1); }
            PQclear(r);
        }
    };
    copy(QStringLiteral("LOTE2PCP"), loteCols(), rows.lotes, loteKinds);
    copy(QStringLiteral("PREVPRO2"), prevCols(), rows.prev, prevKinds);
    run(kFloorMark);
    run("COMMIT");
    const qint64 ns = t.nsecsElapsed();
    *cpuNs = cpu.elapsed();
    PQfinish(c);
    return ns;
}

// The process's peak of resident memory (kB) since the last reset.
qint64 peakKb()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    // A line such as "VmHWM: 5120 kB" loses its label, is trimmed and split at the blank, giving
    // 5120. The result is 0 if the file cannot be opened or has no such line.
    for (const QByteArray& l : f.readAll().split('\n'))
        if (l.startsWith("VmHWM:")) return l.mid(6).trimmed().split(' ').value(0).toLongLong();
    return 0;
}
// What is resident now, not the peak: the base that runOnce subtracts from peakKb(). Also in kB,
// and 0 when it cannot be read.
qint64 residentKb()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& l : f.readAll().split('\n'))
        if (l.startsWith("VmRSS:")) return l.mid(6).trimmed().split(' ').value(0).toLongLong();
    return 0;
}
// The peak starts again from what is resident now (the heap a run before freed given back first).
void resetPeak()
{
    // Must come before the reset: freed heap pages still resident would otherwise count in the new
    // peak and in the base, hiding memory the run takes again.
    malloc_trim(0);
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly)) f.write("5");
}

void report(const char* engine, int orders, qint64 runNs, qint64 floorNs, qint64 runCpu, qint64 floorCpu, qint64 memKb,
            qint64 baseKb, const planning::RunResult& r)
{
    // The ratios are run over floor, so 2.00 means the run took twice as long. Memory per talão is
    // in bytes, for example 10,240 kB over 5,000 talões gives 2,097 B; without talões it is 0.
    std::printf("%-10s %5d orders  run %8.2f s   floor %8.2f s   ratio %5.2f   processor (program + server) run %6.2f s floor %6.2f s "
                "ratio %5.2f   memory peak %7.1f MB above %6.1f MB (%5.0f B a talão)  (%d talões, %d talão rows, %d forecasts)\n",
                engine, orders, runNs / 1e9, floorNs / 1e9, double(runNs) / double(floorNs), runCpu / 1e9, floorCpu / 1e9,
                double(runCpu) / double(floorCpu), memKb / 1024.0, baseKb / 1024.0, r.taloes ? memKb * 1024.0 / r.taloes : 0.0, r.taloes, r.linhasTalao,
                r.previsoes);
    std::fflush(stdout);
}

planning::RunResult runOnce(Database& db, qint64* ns, qint64* cpuNs, qint64* memKb, qint64* baseKb)
{
    // Asked on the connection that the run will use, so the server time counted is that of its own
    // backend.
    const qint64 backend = db.engine() == Engine::PostgreSQL ? db.scalar(QStringLiteral("SELECT pg_backend_pid()")).toLongLong() : 0;
    Cpu cpu;
    planning::TalaoRunParams p;
    p.filial = 1;
    // Matches the programme number that fill() gives to the order items and the BETWEEN 1 AND 1 of
    // the floor's statements; they have to change together.
    p.programaIni = p.programaFim = 1;
    // This 12 and the 10 below are repeated as fixed text, P=12 L=10, in the heading that main
    // prints.
    p.paresTalao = 12;
    p.limitePerc = 10;
    p.talaoIni = 1;
    planning::TalaoRun run(db);
    // The order counts: the peak is reset first, then the base is read, and only then does the run
    // start, so the difference covers what the run adds. The clocks are read before the peak, so
    // that reading /proc is not timed.
    resetPeak();
    const qint64 before = residentKb();
    QElapsedTimer t;
    t.start();
    cpu.begin(backend);
    const planning::RunResult r = run.run(p);
    *ns = t.nsecsElapsed();
    *cpuNs = cpu.elapsed();
    *memKb = std::max<qint64>(0, peakKb() - before);
    *baseKb = before;
    if (!r.ok) { std::fprintf(stderr, "run failed: %s\n", qPrintable(r.error)); std::exit(1); }
    return r;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // "sqlite" or "pg" as argument: that engine only
    const QString only = argc > 1 && QByteArray(argv[1]) != "all" ? QString::fromLocal8Bit(argv[1]) : QString();
    QList<int> sizes{1000, 4000};
    if (argc > 2) {
        sizes.clear();
        for (int i = 2; i < argc; ++i) sizes << std::atoi(argv[i]);
    }
    std::printf("programme: orders x %d lines x %d sizes order-item rows, %d products, 3 rails, P=12 L=10\n", kLines, kSizes, kProducts);
    for (const int orders : sizes) {
        if (only.isEmpty() || only == QLatin1String("sqlite")) {
            // Each size gets a fresh folder and database, so no rows carry over. Declared before
            // db, the folder is removed after the database is closed.
            QTemporaryDir dir;
            const QString file = dir.filePath(QStringLiteral("bench.db"));
            auto db = Database::openSqlite(file);
            fill(*db, orders);
            qint64 runNs = 0, runCpu = 0, floorCpu = 0, memKb = 0, baseKb = 0;
            const planning::RunResult r = runOnce(*db, &runNs, &runCpu, &memKb, &baseKb);
            // The floor needs these rows, so the sequence is fixed: fill, run, read back, floor.
            const Rows rows = readBack(*db);
            const qint64 floorNs = floorSqlite(file, rows, &floorCpu);
            report("SQLite", orders, runNs, floorNs, runCpu, floorCpu, memKb, baseKb, r);
        }
        // Even when "pg" is asked for, PostgreSQL runs only if the variable holds a connection
        // string.
        if (!qEnvironmentVariableIsEmpty("PCP_TEST_PG") && (only.isEmpty() || only == QLatin1String("pg"))) {
            // Twelve hexadecimal digits of a new UUID keep the schema apart from those of other
            // sizes and of runs going on at the same time.
            const QString schema = QStringLiteral("b_") + QUuid::createUuid().toString(QUuid::Id128).left(12);
            auto db = Database::openPostgres(qEnvironmentVariable("PCP_TEST_PG"), schema);
            fill(*db, orders);
            // analysed, as a live company is
            db->exec(QStringLiteral("ANALYZE"));
            qint64 runNs = 0, runCpu = 0, floorCpu = 0, memKb = 0, baseKb = 0;
            const planning::RunResult r = runOnce(*db, &runNs, &runCpu, &memKb, &baseKb);
            const Rows rows = readBack(*db);
            const qint64 floorNs = floorCopy(*db, rows, &floorCpu);
            report("PostgreSQL", orders, runNs, floorNs, runCpu, floorCpu, memKb, baseKb, r);
            // The server outlives the program, unlike the temporary folder of SQLite, so the
            // schema and all its tables are dropped here.
            db->exec(QStringLiteral("DROP SCHEMA %1 CASCADE").arg(schema));
        }
    }
    return 0;
}
