// Another planner posting produced pairs: `count` postings of one pair on one forecast, each
// retried while the forecast is held, as the planner would answer "Registro bloqueado".
// Arguments: sqlite <file> | pg <conninfo> <schema>; talão; sector; count; "uma" for postings
// tried once each, as a planner who gives up at "Registro bloqueado". Starts on a line of input;
// exit status: the number of postings refused.
#include "core/RecordHelpers.h"
#include "data/Tabelas.h"
#include "planning/BaixasPrevisao.h"
#include "platform/db/Database.h"
#include "platform/gui/MessageService.h"
#include <QCoreApplication>
#include <cstdio>

using namespace pcp;

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList a = app.arguments();
    const bool umaVez = a.last() == QLatin1String("uma");
    if (umaVez) a.removeLast();
    const int n = int(a.size());
    std::unique_ptr<db::Database> db = a[1] == QLatin1String("pg") ? db::Database::openPostgres(a[2], a[3]) : db::Database::openSqlite(a[2]);
    for (const db::TableDef& t : data::sharedTables()) db->declare(t);
    planning::ChavePrevisao k;
    k.filial = 1;
    k.numProgr = 5;
    k.numTalao = a[n - 3].toInt();
    k.codReduz = 100;
    k.seqPrev = 1;
    planning::Lancamento l;
    l.fim = QDateTime(QDate(2026, 12, 2), QTime(10, 0));
    l.ini = l.fim.addSecs(-3600);
    l.qtd = pcp::Currency::fromInt(1);
    l.deposito = a[n - 2].toInt();
    gui::ScopedScript s;   // answers OK to every retry
    std::printf("ready\n");
    std::fflush(stdout);
    char line[16];
    if (!std::fgets(line, sizeof line, stdin)) return 100;   // both start together on "go"
    int refused = 0;
    for (int i = a[n - 1].toInt(); i > 0; --i) {
        if (umaVez) {
            try {
                planning::GravaBaixa(*db, k, 0, l);
            } catch (const db::DbError&) {
                ++refused;
            }
        } else if (!EscreveComRetentativa([&] { planning::GravaBaixa(*db, k, 0, l); })) {
            ++refused;
        }
    }
    for (const gui::ShownMessage& m : s->shown)
        if (m.text != QLatin1String("Existe outro usuário alterando este registro")) std::fprintf(stderr, "%s\n", qPrintable(m.text));
    return refused;
}
