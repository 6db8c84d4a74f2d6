// The product register on a large branch: opening it on a list of 100,000 products (to its first
// paint), one step of the search as the user types a name, the move to the last row, and a
// refresh of the information panel; then, in the other orders and situations of the list, the
// change to it, a search step and the move to the last row. SQLite always; PostgreSQL too when
// PCP_BENCH_PG holds a connection string (its tables vacuumed and analysed after the fill, as a
// company's are).
//   bench_produtos [products, default 100000]
#include "core/LogSys.h"
#include "core/Parametros.h"
#include "core/RunState.h"
#include "data/Tabelas.h"
#include "data/TabelasProdutos.h"
#include "platform/db/BulkInserter.h"
#include "platform/gui/MessageService.h"
#include "platform/gui/Screens.h"
#include "products/telas/CadProduto.h"
#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QUuid>
#include <algorithm>
#include <cstdio>

using namespace pcp;
using namespace pcp::products;

namespace {

// Fills products and stock balances in one transaction. The data is spread so that each order of
// the list differs from the code order and has many equal keys to page through where real
// registers have them.
void preenche(db::Database& d, int produtos)
{
    db::Transaction tr(d);
    {
        // The multiplier 7919 scatters the names: with 100,000 products, code 1 is PRODUTO 007919
        // and code 2 is PRODUTO 015838. One product in ten has SITUACAO 0. The 40 brands M00 to
        // M39 are shared by 2,500 products each, the 25 fiscal classes by 4,000 each, and Nivel1
        // with Nivel2 makes 35 pairs.
        db::BulkInserter p(d, data::ESTPROMA(), {QStringLiteral("Filial"), QStringLiteral("Cod_Reduz"), QStringLiteral("NOME1"),
                                                 QStringLiteral("REFERENCIA"), QStringLiteral("SITUACAO"), QStringLiteral("LISTA1"),
                                                 QStringLiteral("UNID_PAD"), QStringLiteral("MARCA"), QStringLiteral("CLAS_FISC"),
                                                 QStringLiteral("RefFornec"), QStringLiteral("Nivel1"), QStringLiteral("Nivel2")});
        // few brands, classes and NCMs, each shared by many products
        for (int i = 1; i <= produtos; ++i)
            p.add({1, i, QStringLiteral("PRODUTO %1").arg((i * 7919) % produtos, 6, 10, QLatin1Char('0')), QStringLiteral("R%1").arg(i),
                   i % 10 == 0 ? QStringLiteral("0") : QStringLiteral("1"), 10.0 + i % 100, QStringLiteral("PR"),
                   QStringLiteral("M%1").arg(i % 40, 2, 10, QLatin1Char('0')), QStringLiteral("6403%1").arg(i % 25, 4, 10, QLatin1Char('0')),
                   QStringLiteral("rf%1").arg((i * 31) % produtos, 6, 10, QLatin1Char('0')),
                   QStringLiteral("%1").arg(i % 5 + 1, 2, 10, QLatin1Char('0')), QStringLiteral("%1").arg(i % 7, 3, 10, QLatin1Char('0'))});
        p.flush();
        db::BulkInserter s(d, data::SLDPR(), {QStringLiteral("Filial"), QStringLiteral("Ano_Mes"), QStringLiteral("Cod_Reduz"),
                                              QStringLiteral("Tamanho"), QStringLiteral("Cod_Deposi"), QStringLiteral("Fisico")});
        // The balances are dated in the current month, so the rows follow the day the bench is
        // run.
        const QString mes = AnoMes(QDate::currentDate());
        // Every third product from code 1, in sizes 35 to 39: 100,000 products give 33,334 with
        // stock and 166,670 rows.
        for (int i = 1; i <= produtos; i += 3)
            for (int t = 0; t < 5; ++t) s.add({1, mes, i, QString::number(35 + t), 1, 2.0});
        s.flush();
    }
    // The commit has to come before the VACUUM below, which PostgreSQL refuses inside a
    // transaction.
    tr.commit();
    // a branch's products of long standing: the server knows their statistics and pages
    if (d.engine() == db::Engine::PostgreSQL)
        for (const char* t : {"ESTPROMA", "SLDPR"}) d.exec(QStringLiteral("VACUUM ANALYZE ") + QLatin1String(t));
}

// Reads the clock without restarting it, so each measurement needs its own restart first.
// Nanoseconds keep the fraction of a millisecond that elapsed() would drop.
double ms(QElapsedTimer& t) { return t.nsecsElapsed() / 1e6; }

// Measures in two parts: three rounds that each open and destroy a screen, then a single screen
// kept open while the orders and situations are changed on it.
void mede(const char* motor, db::Database& d, int produtos)
{
    QElapsedTimer t;
    t.start();
    preenche(d, produtos);
    std::printf("%s: %d products filled in %.2f s\n", motor, produtos, t.elapsed() / 1000.0);

    // Starting values larger than a real time, so the first round replaces them and std::min then
    // keeps the best.
    double abre = 1e9, busca = 1e9, ultimo = 1e9, info = 1e9;
    for (int r = 0; r < 3; ++r) {
        t.restart();
        auto* s = gui::Screens::open<TFoCadProduto>(d);
        QApplication::processEvents();
        abre = std::min(abre, ms(t));
        // Found by object name, so renaming the control in the form has to be followed here.
        auto* ed = s->findChild<QLineEdit*>(QStringLiteral("EdProduto"));
        // The text before the last keystroke is set and its events run ahead of the restart. The
        // timed step is then just the one from PRODUTO 0 to PRODUTO 05.
        ed->setText(QStringLiteral("PRODUTO 0"));
        QApplication::processEvents();
        t.restart();
        ed->setText(QStringLiteral("PRODUTO 05"));
        QApplication::processEvents();
        busca = std::min(busca, ms(t));
        t.restart();
        s->produtos().Last();
        QApplication::processEvents();
        ultimo = std::min(ultimo, ms(t));
        // The move back to the first row is made before the restart, so the panel is refreshed for
        // a row other than the last.
        s->produtos().First();
        t.restart();
        s->AtualizaInfoAddItem();
        QApplication::processEvents();
        info = std::min(info, ms(t));
        // The screen is torn down after the last reading, so closing it is in none of the four
        // figures.
        s->close();
        gui::Screens::destroyAll();
        QApplication::processEvents();
    }
    std::printf("%s: open the register (first paint) %.1f ms, a search step %.1f ms, move to the last %.1f ms, "
                "information panel %.1f ms (best of 3)\n",
                motor, abre, busca, ultimo, info);

    // the other orders and situations of the list: the change to it, a search step, the last row
    struct Ordem { const char* item; const char* antes; const char* texto; };
    // Each entry holds the combo text, the search text already typed and the text of the timed
    // step. The texts follow the fill: M17 is one of its 40 brands, and 03004 joins Nivel1 03 and
    // Nivel2 004, as product 32 has them.
    const Ordem ordens[] = {{"Codigo", "5", "50000"},           {"Classificação", "03", "0300"},
                            {"Classificação Fiscal", "6403", "64030012"}, {"Marca", "M1", "M17"},
                            {"Nivel / Alfa", "03", "03004"},    {"Referencia", "R5", "R50"},
                            {"Ref. Fornecedor", "RF0", "rf05"}};
    auto* s = gui::Screens::open<TFoCadProduto>(d);
    QApplication::processEvents();
    auto* ed = s->findChild<QLineEdit*>(QStringLiteral("EdProduto"));
    auto* ordem = s->findChild<QComboBox*>(QStringLiteral("ComboBox1"));
    auto* situacao = s->findChild<QComboBox*>(QStringLiteral("cbSituacao"));
    auto* filtrar = s->findChild<QPushButton*>(QStringLiteral("btFiltrar"));
    const auto passos = [&](const QString& rotulo, const char* item, const char* antes, const char* texto) {
        double muda = 1e9, procura = 1e9, fim = 1e9;
        for (int r = 0; r < 3; ++r) {
            // Back to Nome first, untimed: a combo set to the text it already shows signals no
            // change, so without this the second and third rounds would time nothing.
            ordem->setCurrentText(QStringLiteral("Nome"));
            QApplication::processEvents();
            t.restart();
            ordem->setCurrentText(QString::fromUtf8(item));
            QApplication::processEvents();
            muda = std::min(muda, ms(t));
            // Also replaces the full text left by the previous round, so the timed setText below
            // is again a change.
            ed->setText(QString::fromUtf8(antes));
            QApplication::processEvents();
            t.restart();
            ed->setText(QString::fromUtf8(texto));
            QApplication::processEvents();
            procura = std::min(procura, ms(t));
            t.restart();
            s->produtos().Last();
            QApplication::processEvents();
            fim = std::min(fim, ms(t));
        }
        std::printf("%s:   %-28s change of order %6.1f ms, a search step %6.1f ms, move to the last %6.1f ms\n", motor,
                    qPrintable(rotulo), muda, procura, fim);
    };
    // The situation combo has not been touched yet, so the label Ativos rests on the form opening
    // with that choice.
    for (const Ordem& o : ordens) passos(QString::fromUtf8(o.item) + QStringLiteral(", Ativos"), o.item, o.antes, o.texto);
    for (const char* sit : {"Todos", "Inativos"}) {
        situacao->setCurrentText(QString::fromLatin1(sit));
        // The clock starts after the combo is set and before the click, so the figure is the
        // filter button's work with its events.
        t.restart();
        filtrar->click();
        QApplication::processEvents();
        std::printf("%s:   %-28s filter %.1f ms\n", motor, sit, ms(t));
        // Index 3 is Marca; reordering the array above would change what is measured here.
        for (const Ordem& o : {Ordem{"Nome", "PRODUTO 0", "PRODUTO 05"}, ordens[3]})
            passos(QString::fromUtf8(o.item) + QStringLiteral(", ") + QLatin1String(sit), o.item, o.antes, o.texto);
    }
    s->close();
    gui::Screens::destroyAll();
    QApplication::processEvents();
}

// Has to run before mede, whose fill inserts into these tables without creating them.
void prepara(db::Database& d)
{
    d.ensureTables(data::sharedTables());
    d.ensureTables(data::tabelasProdutos());
    d.ensureTable(LogSysTiposDef());
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const int produtos = argc > 1 ? std::atoi(argv[1]) : 100000;
    auto responder = std::make_shared<gui::ScriptedResponder>();
    gui::Messages::install(responder);
    // The same branch 1 that the fill writes, set before a screen is opened.
    Run().nFilialAtual = 1;
    Run().cFilialAtual = QStringLiteral("1");
    Run().nFatModNf = 1;
    SetLogSysPausas(0, 0);
    {
        // Outlives the database declared after it, so the file is closed before the directory
        // goes.
        QTemporaryDir dir;
        auto d = db::Database::openSqlite(dir.filePath(QStringLiteral("dados.db")));
        prepara(*d);
        mede("SQLite", *d, produtos);
    }
    const QString pg = qEnvironmentVariable("PCP_BENCH_PG");
    if (!pg.isEmpty()) {
        LiberaParametros();
        const QString schema = QStringLiteral("b_") + QUuid::createUuid().toString(QUuid::Id128).left(12);
        auto d = db::Database::openPostgres(pg, schema);
        prepara(*d);
        mede("PostgreSQL", *d, produtos);
        // CASCADE takes the tables along with the schema, so the run leaves none of them on the
        // server.
        d->exec(QStringLiteral("DROP SCHEMA %1 CASCADE").arg(schema));
    }
    for (const auto& m : responder->shown) std::printf("message: %s\n", qPrintable(m.text));
    return 0;
}
