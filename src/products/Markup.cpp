#include "products/Markup.h"

#include "platform/text/Convert.h"

using namespace Qt::Literals::StringLiterals;

namespace pcp::products {

std::optional<QString> LocalizaMarkup(db::Dataset& markups, const QString& codigo, const QString& descricao)
{
    if (!codigo.isEmpty()) {
        const auto n = parseInteger(codigo);
        if (!n) return invalidIntegerText(codigo);
        markups.Locate(u"Codigo_Markup"_s, qlonglong(*n));
    }
    if (!descricao.isEmpty()) markups.Locate(u"Descricao"_s, descricao, db::LoCaseInsensitive | db::LoPartialKey);
    return std::nullopt;
}

QString AcaoLogMarkup(QChar modo) { return modo == u'I' ? u"I"_s : modo == u'X' ? u"X"_s : u"E"_s; }

QString TextoLogMarkup(QChar modo, int codigo, const QString& descricao)
{
    const QString operacao = modo == u'I' ? u"Inclusão"_s : modo == u'X' ? u"Exclusão"_s : u"Edição"_s;
    return operacao + u" de Markup  |Codigo "_s + QString::number(codigo) + u" |Descrição "_s + descricao;
}

} // namespace pcp::products
