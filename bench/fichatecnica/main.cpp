// The technical-sheet editor on a large branch: opening it on a list of 100,000 products and
// moving to the last (the list is keyset-paged, never read whole), a search by name, and the
// saving of a sheet of 60 lines x 20 sizes (every line's consumption rows written again, one
// transaction). SQLite always; PostgreSQL too when PCP_BENCH_PG holds a connection string.
//   bench_fichatecnica [products, default 100000]
#include "core/RunState.h"
#include "data/Alias.h"
#include "data/Esquema.h"
#include "data/Tabelas.h"
#include "platform/db/BulkInserter.h"
#include "platform/gui/DBGrid.h"
#include "platform/gui/MessageService.h"
#include "platform/gui/Screens.h"
#include "techsheet/telas/CadFichaTecnica.h"
#include "techsheet/CadFichaTecnicaDados.h"
#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QUuid>
#include <cstdio>

using namespace pcp;
using namespace pcp::techsheet;

namespace {

// Product 1 is the one the save is measured on: it alone gets GRADE 1, the 20 sizes and the 60
// lines. Names run against codes, as each takes produtos - i: with 100,000 products, code 1 is
// PRODUTO 099999 and code 100000 is PRODUTO 000000.
void preenche(db::Database& d, int produtos)
{
    // One transaction holds the whole fill. The inner block ends before the commit, so the
    // inserters have been flushed and destroyed by then.
    db::Transaction tr(d);
    {
        db::BulkInserter p(d, data::ESTPROMA(), {QStringLiteral("Filial"), QStringLiteral("Cod_Reduz"), QStringLiteral("NOME1"),
                                                 QStringLiteral("REFERENCIA"), QStringLiteral("GRADE"), QStringLiteral("Qtd_Conv")});
        for (int i = 1; i <= produtos; ++i)
            p.add({1, i, QStringLiteral("PRODUTO %1").arg(produtos - i, 6, 10, QLatin1Char('0')), QStringLiteral("R%1").arg(i),
                   i == 1 ? QStringLiteral("1") : QStringLiteral("0"), 1.0});
        p.flush();
        db::BulkInserter t(d, data::TAMANHO(), {QStringLiteral("Filial"), QStringLiteral("Cod_Reduz"), QStringLiteral("TAMANHO")});
        for (int s = 0; s < 20; ++s) t.add({1, 1, QString::number(25 + s)});
        t.flush();
        // a sheet every tenth product, so both kinds of row show
        db::BulkInserter f(d, data::FICHATEC(), {QStringLiteral("Filial"), QStringLiteral("Cod_Reduz"), QStringLiteral("COMPLFICHA")});
        // Products 10, 20, 30 and so on. Product 1 is never among them, so its own header,
        // inserted below, cannot collide with one of these.
        for (int i = 10; i <= produtos; i += 10) f.add({1, i, QStringLiteral("")});
        f.flush();
        d.exec(QStringLiteral("INSERT INTO APLICA (Cod_Aplica, DESC_APLIC) VALUES (1, 'CABEDAL')"));
        db::BulkInserter l(d, data::FICHATIT(), {QStringLiteral("Filial"), QStringLiteral("Cod_Reduz"), QStringLiteral("COMPLFICHA"),
                                                 QStringLiteral("OrdComp"), QStringLiteral("Componente"), QStringLiteral("QUANTIDADE"),
                                                 QStringLiteral("APLICACAO"), QStringLiteral("TipoItem")});
        d.exec(QStringLiteral("INSERT INTO FICHATEC (Filial, Cod_Reduz, COMPLFICHA) VALUES (1, 1, '')"));
        // Components 101 to 160, with quantities from 0.1 to 6.0, all under the APLICA row 1
        // inserted above.
        for (int o = 1; o <= 60; ++o) l.add({1, 1, QStringLiteral(""), o, 100 + o, 0.1 * o, 1, QStringLiteral("COMP")});
        l.flush();
    }
    tr.commit();
}

void mede(const char* motor, db::Database& d, int produtos)
{
    QElapsedTimer t;
    t.start();
    preenche(d, produtos);
    std::printf("%s: %d products, 20 sizes, 60 lines filled in %.2f s\n", motor, produtos, t.elapsed() / 1000.0);

    t.restart();
    auto* s = gui::Screens::open<TfoCadFichaTecnica>(d);
    // Pending events, painting among them, are run before the clock is read, so the figure covers
    // more than the call itself.
    QApplication::processEvents();
    const double abre = t.nsecsElapsed() / 1e6;
    t.restart();
    s->produtos().Last();
    QApplication::processEvents();
    const double ultimo = t.nsecsElapsed() / 1e6;
    t.restart();
    // The text is lower case, the stored names upper case. With 100,000 products the names PRODUTO
    // 050000 to 059999 begin with it, which are codes 50000 down to 40001.
    PosicionaListaProdutos(s->produtos(), 2, QStringLiteral("produto 05"));
    QApplication::processEvents();
    const double busca = t.nsecsElapsed() / 1e6;
    std::printf("%s: open the editor on the list %.1f ms, move to the last %.1f ms, search by name %.1f ms\n", motor, abre, ultimo,
                busca);
    s->close();
    gui::Screens::destroyAll();

    // the save of an existing gridded sheet: its header, and 60 x 20 consumption rows
    auto fichas = TabelaFichas(d);
    MostraFichas(*fichas, 1, 1);
    const ChaveFicha k{1, 1, QString()};
    double melhor = 1e9;
    for (int r = 0; r < 3; ++r) {
        fichas->Edit();
        // A new COR value each round, COR 0 to COR 2, gives the header a real change to save. The
        // edit comes before the restart, so only GravaFicha is timed.
        fichas->FieldByName(QStringLiteral("COR")).SetValue(QStringLiteral("COR %1").arg(r));
        t.restart();
        GravaFicha(d, *fichas, k, {true, true, false});
        melhor = std::min(melhor, t.nsecsElapsed() / 1e6);
    }
    // Counted in the table rather than computed, so the printed number is what the saves left
    // there; 60 lines by 20 sizes make 1200.
    const qlonglong n = d.scalar(QStringLiteral("SELECT COUNT(*) FROM CONSUMO WHERE Cod_Reduz = 1")).toLongLong();
    std::printf("%s: save a sheet of 60 lines x 20 sizes (%lld rows) %.1f ms (best of 3)\n", motor, n, melhor);
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const int produtos = argc > 1 ? std::atoi(argv[1]) : 100000;
    auto responder = std::make_shared<gui::ScriptedResponder>();
    // Installed before a screen opens; the messages it gathers in shown are printed once both
    // engines have run.
    gui::Messages::install(responder);
    Run().nFilialAtual = 1;
    Run().cFilialAtual = QStringLiteral("1");
    {
        // Declared before the database, so it is destroyed after it: the file is closed before its
        // directory is removed.
        QTemporaryDir dir;
        auto d = db::Database::openSqlite(dir.filePath(QStringLiteral("dados.db")));
        d->ensureTables(data::sharedTables());
        mede("SQLite", *d, produtos);
    }
    const QString pg = qEnvironmentVariable("PCP_BENCH_PG");
    if (!pg.isEmpty()) {
        // Twelve hex digits of a fresh UUID keep runs on one server apart. The leading letter and
        // the lack of hyphens let the name stand unquoted in the DROP SCHEMA below.
        const QString schema = QStringLiteral("b_") + QUuid::createUuid().toString(QUuid::Id128).left(12);
        auto d = db::Database::openPostgres(pg, schema);
        d->ensureTables(data::sharedTables());
        mede("PostgreSQL", *d, produtos);
        d->exec(QStringLiteral("DROP SCHEMA %1 CASCADE").arg(schema));
    }
    for (const auto& m : responder->shown) std::printf("message: %s\n", qPrintable(m.text));
    return 0;
}
