/*
 * Declares the application groups and their lines, each definition built on its first call and
 * then kept, and counts the technical-sheet lines that use an application.
 */
#include "data/Aplicacoes.h"
#include "data/FieldList.h"

namespace pcp::data {

const db::TableDef& GrupoApl()
{
    static const db::TableDef t = makeTable(QStringLiteral("GrupoApl"), "Filial:s CodGrupo:s Descricao:t20 ",
                                            {QStringLiteral("Filial"), QStringLiteral("CodGrupo")});
    return t;
}

const db::TableDef& GrpAplIt()
{
    static const db::TableDef t =
        makeTable(QStringLiteral("GrpAplIt"), "Filial:s CodGrupo:s Sequencia:s Aplicacao:s ",
                  {QStringLiteral("Filial"), QStringLiteral("CodGrupo"), QStringLiteral("Sequencia")});
    return t;
}

int LinhasComAplicacao(db::Database& db, int codAplica)
{
    // With no matching line COUNT gives 0, not null.
    return db.scalar(QStringLiteral("SELECT COUNT(*) FROM FICHATIT WHERE APLICACAO = ?"), {codAplica}).toInt();
}

} // namespace pcp::data
