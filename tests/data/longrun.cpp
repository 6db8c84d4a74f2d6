// Another planner's talão run: opens the company as the program does, writes talões in one
// transaction and holds it until told to go on (or 30 s), then marks the order items and the
// branch counter and commits. Arguments: sqlite <file> | pg <conninfo> <schema>.
// Prints "writing" once the first rows are written, "committed" at the end, "erro: ..." on failure.
#include "data/Esquema.h"
#include <QCoreApplication>
#include <cstdio>
#include <poll.h>
#include <unistd.h>

using namespace pcp;

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList a = app.arguments();
    db::ConnectionParams p;
    if (a.value(1) == QLatin1String("pg")) {
        p.engine = db::Engine::PostgreSQL;
        p.conninfo = a.value(2);
        p.schema = a.value(3);
    } else {
        p.file = a.value(2);
    }
    try {
        auto db = data::abreBaseEmpresa(p, QStringLiteral("TESTE"));
        db::Transaction run(*db);
        for (int talao = 1; talao <= 200; ++talao)
            db->exec(QStringLiteral("INSERT INTO LOTE2PCP (Filial, Num_Progr, Num_Talao, TAMANHO, Cod_Reduz, QUANTIDADE) "
                                    "VALUES (1, 1, ?, '38', 1, 12)"),
                     {talao});
        std::printf("writing\n");
        std::fflush(stdout);
        pollfd in{STDIN_FILENO, POLLIN, 0};
        ::poll(&in, 1, 30000);
        db->exec(QStringLiteral("UPDATE PDCPI SET GEROU_LOTE = 'S', Num_Progr = 1 WHERE Filial = 1"));
        db->exec(QStringLiteral("UPDATE FILIAL SET NumLotePcp = 200 WHERE Filial = 1"));
        run.commit();
        std::printf("committed\n");
        std::fflush(stdout);
        return 0;
    } catch (const db::DbError& e) {
        std::printf("erro: %s\n", e.message().toUtf8().constData());
        std::fflush(stdout);
        return 1;
    }
}
