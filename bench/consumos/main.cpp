// The sheet maintenance runs over a company's sheets: the rebuild of every line's consumption
// per size, the correction of the rows, the cost correction of the branch. Sheets of 30 lines on
// products of 20 sizes, each line with its rows. SQLite always; PostgreSQL too when PCP_TEST_PG
// is set. Usage: bench_consumos [sheets] (default 1,000: 30,000 lines, 600,000 rows)
#include "data/Tabelas.h"
#include "platform/db/BulkInserter.h"
#include "techsheet/CustoFicha.h"
#include "techsheet/ReparaConsumos.h"
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QUuid>
#include <cstdio>

using namespace pcp;

namespace {

// 30 lines by 20 sizes make 600 consumption rows a sheet. The 30 lines must stay below the 500
// components, or one would come twice in a sheet.
constexpr int kLinhas = 30;
constexpr int kTamanhos = 20;

// Creates the tables and fills them in one transaction. Codes from 100000 on are the sheets'
// products and codes from 900000 on the components, which keeps them apart up to 800,000 sheets.
void prepara(db::Database& db, int fichas)
{
    db.ensureTables({data::FICHATEC(), data::FICHATIT(), data::CONSUMO(), data::APLICA(), data::TAMANHO(), data::ESTPROMA()});
    db::Transaction t(db);
    // The two applications differ in ImprConsumoEmGrade. Its values go through toStorage so that
    // each engine gets a Boolean in its own form.
    db.exec(QStringLiteral("INSERT INTO APLICA (Cod_Aplica, DESC_APLIC, ImprConsumoEmGrade) VALUES (1, 'CABEDAL', ?), (2, 'ETIQUETA', ?)"),
            {db.toStorage(db::FieldKind::Boolean, false), db.toStorage(db::FieldKind::Boolean, true)});
    db::BulkInserter produtos(db, data::ESTPROMA(), {QStringLiteral("Filial"), QStringLiteral("Cod_Reduz"), QStringLiteral("ULTIMOCUST")});
    db::BulkInserter tamanhos(db, data::TAMANHO(), {QStringLiteral("Filial"), QStringLiteral("Cod_Reduz"), QStringLiteral("TAMANHO")});
    db::BulkInserter cabecalhos(db, data::FICHATEC(), {QStringLiteral("Filial"), QStringLiteral("Cod_Reduz"), QStringLiteral("COMPLFICHA")});
    db::BulkInserter linhas(db, data::FICHATIT(),
                            {QStringLiteral("Filial"), QStringLiteral("Cod_Reduz"), QStringLiteral("COMPLFICHA"), QStringLiteral("OrdComp"),
                             QStringLiteral("Componente"), QStringLiteral("QUANTIDADE"), QStringLiteral("APLICACAO")});
    db::BulkInserter consumos(db, data::CONSUMO(),
                              {QStringLiteral("Filial"), QStringLiteral("Cod_Reduz"), QStringLiteral("Componente"), QStringLiteral("OrdComp"),
                               QStringLiteral("COMPLFICHA"), QStringLiteral("TAMANHO"), QStringLiteral("CONSUMO")});
    // Costs from 1.25 to 6.24, each component its own, so that the cost correction has differing
    // values to work with.
    for (int c = 0; c < 500; ++c) produtos.add({1, 900000 + c, 1.25 + c / 100.0});
    for (int f = 0; f < fichas; ++f) {
        const int cod = 100000 + f;
        produtos.add({1, cod, 0.0});
        cabecalhos.add({1, cod, QStringLiteral("")});
        // The sizes are 100 and 21 to 39, held as text. 100 comes before 21 in text order but
        // after 39 in number order.
        for (int s = 0; s < kTamanhos; ++s) tamanhos.add({1, cod, s == 0 ? QStringLiteral("100") : QString::number(20 + s)});
        for (int l = 1; l <= kLinhas; ++l) {
            // Goes through the 500 components in turn: the first sheet takes 900001 to 900030, the
            // second goes on from 900031, and after 900499 it starts at 900000 again.
            const int componente = 900000 + (f * kLinhas + l) % 500;
            linhas.add({1, cod, QStringLiteral(""), l, componente, 0.1234 * l, l % 10 == 0 ? 2 : 1});
            // The sizes must be spelt as in the product's size rows above. The stored 0.5 equals
            // none of the line quantities, which are multiples of 0.1234.
            for (int s = 0; s < kTamanhos; ++s)
                consumos.add({1, cod, componente, l, QStringLiteral(""), s == 0 ? QStringLiteral("100") : QString::number(20 + s), 0.5});
        }
    }
    for (db::BulkInserter* b : {&produtos, &tamanhos, &cabecalhos, &linhas, &consumos}) b->flush();
    t.commit();
}

// Times the three runs one after the other on the same data, without the filling. Each one finds
// the tables as the run before left them, so another order would measure something else.
void run(const char* engine, db::Database& db, int fichas)
{
    prepara(db, fichas);
    QElapsedTimer t;
    t.start();
    const techsheet::ResultadoReparo rg = techsheet::RegravaConsumos(db, 0, 999999);
    const double regrava = double(t.elapsed()) / 1000.0;
    t.restart();
    const techsheet::ResultadoReparo cc = techsheet::CorrigeConsumos(db);
    const double corrige = double(t.elapsed()) / 1000.0;
    t.restart();
    const techsheet::ResultadoCorrecaoCusto cu = techsheet::CorrigeCustoFichas(db, 1);
    const double custo = double(t.elapsed()) / 1000.0;
    // A failed run is only reported; the figures are still printed, so read them together with
    // this line.
    if (!rg.ok || !cc.ok || !cu.ok) std::printf("%s failed: %s%s%s\n", engine, qPrintable(rg.erro), qPrintable(cc.erro), qPrintable(cu.erro));
    std::printf("%-10s rebuild %6.2f s (%d lines, %d rows)   correction %6.2f s   cost of %d sheets %6.2f s\n", engine, regrava,
                rg.linhas, rg.gravados, corrige, cu.fichas, custo);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // A text that is no number gives 0, and then no sheets are made.
    const int fichas = argc > 1 ? QByteArray(argv[1]).toInt() : 1000;
    {
        // Declared before the database, so it is destroyed after it: the file is closed before its
        // folder goes.
        QTemporaryDir dir;
        auto db = db::Database::openSqlite(dir.filePath(QStringLiteral("quarvo.db")));
        run("SQLite", *db, fichas);
    }
    const QString pg = qEnvironmentVariable("PCP_TEST_PG");
    if (!pg.isEmpty()) {
        // The schema is new for each run, so prepara finds it empty and the company's own tables
        // are not touched.
        const QString schema = QStringLiteral("b_") + QUuid::createUuid().toString(QUuid::Id128).left(16);
        auto db = db::Database::openPostgres(pg, schema);
        run("PostgreSQL", *db, fichas);
        db->exec(QStringLiteral("DROP SCHEMA %1 CASCADE").arg(schema));
    }
    return 0;
}
