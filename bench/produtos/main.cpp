// The product register on a large branch: opening it on a list of 100,000 products (to its first
// paint), one step of the search as the user types a name, the move to the last row, and a
// refresh of the information panel. SQLite always; PostgreSQL too when PCP_BENCH_PG holds a
// connection string.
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
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QUuid>
#include <algorithm>
#include <cstdio>

using namespace pcp;
using namespace pcp::products;

namespace {

void preenche(db::Database& d, int produtos)
{
    db::Transaction tr(d);
    {
        db::BulkInserter p(d, data::ESTPROMA(), {QStringLiteral("Filial"), QStringLiteral("Cod_Reduz"), QStringLiteral("NOME1"),
                                                 QStringLiteral("REFERENCIA"), QStringLiteral("SITUACAO"), QStringLiteral("LISTA1"),
                                                 QStringLiteral("UNID_PAD")});
        for (int i = 1; i <= produtos; ++i)
            p.add({1, i, QStringLiteral("PRODUTO %1").arg((i * 7919) % produtos, 6, 10, QLatin1Char('0')), QStringLiteral("R%1").arg(i),
                   i % 10 == 0 ? QStringLiteral("0") : QStringLiteral("1"), 10.0 + i % 100, QStringLiteral("PR")});
        p.flush();
        db::BulkInserter s(d, data::SLDPR(), {QStringLiteral("Filial"), QStringLiteral("Ano_Mes"), QStringLiteral("Cod_Reduz"),
                                              QStringLiteral("Tamanho"), QStringLiteral("Cod_Deposi"), QStringLiteral("Fisico")});
        const QString mes = AnoMes(QDate::currentDate());
        for (int i = 1; i <= produtos; i += 3)
            for (int t = 0; t < 5; ++t) s.add({1, mes, i, QString::number(35 + t), 1, 2.0});
        s.flush();
    }
    tr.commit();
}

double ms(QElapsedTimer& t) { return t.nsecsElapsed() / 1e6; }

void mede(const char* motor, db::Database& d, int produtos)
{
    QElapsedTimer t;
    t.start();
    preenche(d, produtos);
    std::printf("%s: %d products filled in %.2f s\n", motor, produtos, t.elapsed() / 1000.0);

    double abre = 1e9, busca = 1e9, ultimo = 1e9, info = 1e9;
    for (int r = 0; r < 3; ++r) {
        t.restart();
        auto* s = gui::Screens::open<TFoCadProduto>(d);
        QApplication::processEvents();
        abre = std::min(abre, ms(t));
        auto* ed = s->findChild<QLineEdit*>(QStringLiteral("EdProduto"));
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
        s->produtos().First();
        t.restart();
        s->AtualizaInfoAddItem();
        QApplication::processEvents();
        info = std::min(info, ms(t));
        s->close();
        gui::Screens::destroyAll();
        QApplication::processEvents();
    }
    std::printf("%s: open the register (first paint) %.1f ms, a search step %.1f ms, move to the last %.1f ms, "
                "information panel %.1f ms (best of 3)\n",
                motor, abre, busca, ultimo, info);
}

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
    Run().nFilialAtual = 1;
    Run().cFilialAtual = QStringLiteral("1");
    Run().nFatModNf = 1;
    SetLogSysPausas(0, 0);
    {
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
        d->exec(QStringLiteral("DROP SCHEMA %1 CASCADE").arg(schema));
    }
    for (const auto& m : responder->shown) std::printf("message: %s\n", qPrintable(m.text));
    return 0;
}
