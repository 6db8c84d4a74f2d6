/*
 * Supplies lookup queries to the registers and deletes application groups together with their
 * items. The queries come back unopened, while the other functions run their statements at once.
 */
#include "techsheet/CadastrosDados.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"

using namespace Qt::Literals::StringLiterals;

namespace pcp::techsheet {

db::Query* NovaConsultaGrupos(db::Database& db, QObject* parent)
{
    return new db::Query(db, u"SELECT CodGrupo, Descricao FROM GrupoApl ORDER BY Descricao, Filial, CodGrupo"_s, parent);
}

db::Query* NovaConsultaAplicacoes(db::Database& db, QObject* parent)
{
    return new db::Query(db, u"SELECT Cod_Aplica, DESC_APLIC FROM APLICA ORDER BY DESC_APLIC, Cod_Aplica"_s, parent);
}

// Empty also when the stored description is NULL, so an empty result does not prove that the code
// is missing.
QString DescricaoAplicacao(db::Database& db, int codigo)
{
    return db.scalar(u"SELECT DESC_APLIC FROM APLICA WHERE Cod_Aplica = ?"_s, {codigo}).toString();
}

void ExcluiGrupoAplicacao(db::Database& db, const QVariant& filial, const QVariant& codigo)
{
    const QVariantList grupo{filial, codigo};
    db::Transaction t(db);
    db.exec(u"DELETE FROM GrpAplIt WHERE Filial = ? AND CodGrupo = ?"_s, grupo);
    db.exec(u"DELETE FROM GrupoApl WHERE Filial = ? AND CodGrupo = ?"_s, grupo);
    t.commit();
}

// The key is read first because Delete takes the table off that group. `grupos` must be open on
// the same `db`, or its deletion falls outside the transaction.
void ExcluiGrupoAplicacao(db::Database& db, db::Table& grupos)
{
    const QVariantList grupo{grupos.FieldByName(u"Filial"_s).Value(), grupos.FieldByName(u"CodGrupo"_s).Value()};
    db::Transaction t(db);
    db.exec(u"DELETE FROM GrpAplIt WHERE Filial = ? AND CodGrupo = ?"_s, grupo);
    grupos.Delete();
    t.commit();
}

bool CorCadastrada(db::Database& db, qint64 codigo)
{
    return db.scalar(u"SELECT COUNT(*) FROM CORES WHERE Codigo = ?"_s, {codigo}).toLongLong() > 0;
}

} // namespace pcp::techsheet
