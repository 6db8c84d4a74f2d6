#include "app/FilialDados.h"
#include "platform/db/Errors.h"

using namespace Qt::Literals::StringLiterals;

namespace pcp::app {

QString pesquisaMunicipioSql() { return u" SELECT CoMunicipio as Codigo, NoMunicipio as Descricao FROM MUNIC Munic "_s; }

QString pesquisaEnquadramentoIpiSql()
{
    return u" SELECT  Codigo as Codigo, Tipo as Tipo, DescricaoReduzida as Descricao FROM CODENQUADIPI CodEnquadIPI "_s;
}

QString faixaEnquadramentoIpiSql(const QString& de, const QString& ate)
{
    return u"Where Codigo between '%1' and '%2'"_s.arg(de, ate);
}

QString ordemEnquadramentoIpiSql() { return u"oRDER BY DESCRICAO"_s; }

void aplicaEnquadramentoIpi(pcp::db::Database& db, const QList<std::pair<QString, QString>>& colunaCodigo)
{
    static const QStringList colunas{u"EnquadIpiImune"_s, u"EnquadIpiSusp"_s, u"CodEnquadIPI"_s};
    pcp::db::Transaction t(db);
    for (const auto& [coluna, codigo] : colunaCodigo) {
        if (codigo.isEmpty()) continue;
        if (!colunas.contains(coluna)) throw pcp::db::DbError(u"Coluna inválida: "_s + coluna);
        db.exec(u"UPDATE ESTPROMA SET %1 = ? WHERE %1 IS NULL OR %1 = ''"_s.arg(coluna), {codigo});
    }
    t.commit();
}

} // namespace pcp::app
