// Another user of the product register: holds a product (or one of its sizes or regions) in edit
// until told to post. Arguments: sqlite <file> | pg <conninfo> <schema>, then the table
// (ESTPROMA, TAMANHO or ALIQBASE), the branch, the product and, for a size or a region, its
// text. Prints "editando" once it holds the record (or "ausente"); a line "grava" posts what it
// holds and prints "gravado" or the failure; a line "cancela" lets the record go and prints
// "cancelado"; a line starting with 'x' ends it without letting go of anything.
#include "data/Tabelas.h"
#include "platform/db/Database.h"
#include "platform/db/Errors.h"
#include "platform/db/Table.h"
#include <QCoreApplication>
#include <cstdio>

using namespace pcp;

namespace {

void diz(const QByteArray& s)
{
    std::printf("%s\n", s.constData());
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList a = app.arguments();
    const bool pg = a[1] == QLatin1String("pg");
    std::unique_ptr<db::Database> db = pg ? db::Database::openPostgres(a[2], a[3]) : db::Database::openSqlite(a[2]);
    a = a.mid(pg ? 4 : 3);
    const QString tabela = a[0];
    db->declare(tabela == QLatin1String("TAMANHO") ? data::TAMANHO() : tabela == QLatin1String("ALIQBASE") ? data::ALIQBASE() : data::ESTPROMA());
    db::Table t(*db, tabela);
    QStringList campos{QStringLiteral("Filial"), QStringLiteral("Cod_Reduz")};
    QVariantList valores{a[1].toInt(), a[2].toInt()};
    if (a.size() > 3) {
        campos << (tabela == QLatin1String("TAMANHO") ? QStringLiteral("TAMANHO") : QStringLiteral("REGIAOFISC"));
        valores << a[3];
    }
    t.Open();
    if (!t.Locate(campos, valores)) {
        diz("ausente");
        return 2;
    }
    t.Edit();
    diz("editando");
    char linha[64];
    while (std::fgets(linha, sizeof linha, stdin)) {
        if (linha[0] == 'x') std::_Exit(0);
        if (linha[0] == 'c') {
            t.Cancel();
            diz("cancelado");
            continue;
        }
        try {
            t.Post();
            diz("gravado");
        } catch (const db::DbError& e) {
            diz(e.message().toUtf8());
        }
    }
    return 0;
}
