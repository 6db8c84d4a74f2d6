// The copy of a large company to a PostgreSQL server: a demo company of 2,000 products with
// sizes and sheets and 20,000 orders a branch (about a million rows in all) copied into a
// database of its own on the server, and the time it takes, in rows per second (and the processor
// time of the program's side: reading, checking and sending the rows).
//   bench_copia [SERVIDOR]   (default: PCP_TEST_PG, else the local test server)
#include "data/CopiaParaPostgreSQL.h"
#include "data/Demo.h"
#include "platform/db/Database.h"
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QUuid>
#include <cstdio>
#include <sys/resource.h>

using Qt::StringLiterals::operator""_s;

namespace {

// This process's processor time, apart from the server's.
double cpuSegundos()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_utime.tv_sec + u.ru_stime.tv_sec + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QString servidor = argc > 1 ? QString::fromLocal8Bit(argv[1]) : qEnvironmentVariable("PCP_TEST_PG");
    if (servidor.isEmpty()) servidor = u"host=127.0.0.1 port=55432 user=postgres dbname=postgres"_s;
    QTemporaryDir tmp;
    const QString install = tmp.filePath(u"install"_s), root = tmp.filePath(u"dados"_s), program = tmp.filePath(u"program"_s);
    pcp::data::DemoOptions opt;
    opt.produtos = 2000;
    opt.produtosComGrade = 2000;
    opt.pedidos = 20000;
    QElapsedTimer t;
    t.start();
    pcp::data::criaInstalacaoDemo(install, root, program, opt);
    std::printf("demo built in %.1f s\n", t.nsecsElapsed() / 1e9);

    // a database of its own, so nothing else on the server is touched
    const QString base = u"pcp_b_"_s + QUuid::createUuid().toString(QUuid::Id128).left(12);
    auto adm = pcp::db::Database::openPostgres(servidor, u"public"_s);
    adm->exec(u"CREATE DATABASE %1"_s.arg(base));
    QStringList partes;
    for (const QString& p : servidor.split(u' ', Qt::SkipEmptyParts))
        if (!p.startsWith(u"dbname="_s)) partes << p;
    partes << u"dbname="_s + base;
    int rc = 0;
    for (int vez = 1; vez <= 2; ++vez) {
        const QString pasta = QString::fromUtf8(pcp::data::DemoEmpresa1);
        auto destino = pcp::db::Database::openPostgres(partes.join(u' '), u"public"_s);
        destino->exec(u"DROP SCHEMA IF EXISTS %1 CASCADE"_s.arg(pasta.toLower()));
        destino.reset();
        t.restart();
        const double cpu = cpuSegundos();
        const pcp::data::CopiaEmpresa r = pcp::data::copiaEmpresaParaPostgreSQL(root, pasta, partes.join(u' '));
        const double s = t.nsecsElapsed() / 1e9;
        if (!r.ok) {
            std::printf("copy failed: %s\n", qPrintable(r.erro));
            rc = 1;
            break;
        }
        std::printf("copy %d: %lld rows in %d tables, %.2f s (%.2f s of this process), %.0f rows/s\n", vez,
                    static_cast<long long>(r.registros()), int(r.contagens.size()), s, cpuSegundos() - cpu, r.registros() / s);
    }
    try { adm->exec(u"DROP DATABASE IF EXISTS %1 WITH (FORCE)"_s.arg(base)); } catch (...) {}
    return rc;
}
