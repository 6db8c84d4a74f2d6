#include "products/ImpostoImportacao.h"

#include "platform/db/Database.h"
#include "platform/db/Linhas.h"
#include "platform/text/Convert.h"

using namespace Qt::Literals::StringLiterals;

namespace pcp::products {

QStringList ErrosAliquotaImportacao(const QString& pais, const QString& nomePais, const QString& aliquota)
{
    QStringList l;
    if (pais.trimmed().isEmpty()) l << u"Codigo do Pais em branco"_s;
    if (nomePais.trimmed().isEmpty()) l << u"Nome do Pais em branco"_s;
    if (aliquota.trimmed().isEmpty()) {
        l << u"Aliquota em branco"_s;
    } else {
        try {
            ToFloat(aliquota);
        } catch (const ConvertError& e) {
            l << e.message();
        }
    }
    return l;
}

QString MensagemErrosGravacao(const QStringList& linhas)
{
    QString m = u"Erros encontrados impedem a gravação do registro : \n\n"_s;
    for (qsizetype i = 0; i < linhas.size(); ++i) m += (i ? u"\n "_s : u" "_s) + linhas[i];
    return m + u"\n\nFavor conferir e tentar novamente"_s;
}

QList<Pais> LePaises(db::Database& db)
{
    QList<Pais> r;
    db::cadaLinha(db, u"SELECT CODIGO, NOME FROM PAISES ORDER BY COALESCE(NOME, ''), CODIGO"_s, {},
                  {db::FieldKind::String, db::FieldKind::String},
                  [&r](const QVariantList& v) { r << Pais{v[0].toString(), v[1].toString()}; });
    return r;
}

QString NomePais(db::Database& db, const QString& codigo)
{
    if (codigo.trimmed().isEmpty()) return {};
    return db.scalar(u"SELECT NOME FROM PAISES WHERE CODIGO = ?"_s, {codigo.trimmed()}).toString();
}

QString TextoLogImportacao(QChar operacao, const QString& pais)
{
    const QString o = operacao == u'I' ? u"Inclusão"_s : operacao == u'A' ? u"Alteração"_s : u"Exclusão"_s;
    return o + u" de Aliquota de Imp de Importação  |Pais "_s + pais;
}

QString AcaoLogImportacao(QChar operacao)
{
    return operacao == u'I' ? u"I"_s : operacao == u'A' ? u"E"_s : u"X"_s;
}

} // namespace pcp::products
