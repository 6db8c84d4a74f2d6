#include "products/PesquisaProdutos.h"
#include "platform/db/TextSearch.h"

using namespace Qt::Literals::StringLiterals;

namespace pcp::products {

CodigosPesquisados& Pesquisados()
{
    static CodigosPesquisados c;
    return c;
}

void PreparaPesquisaAvancada(db::Query& q, const QString& texto)
{
    q.Close();
    q.ClearParams();
    q.SetSQL(u"SELECT FILIAL, COD_REDUZ, NOME1, UNID_PAD FROM ESTPROMA WHERE "_s
             + db::foldedLikeSql(q.database(), u"NOME1"_s, u":nome"_s) + u" ORDER BY FILIAL, COD_REDUZ"_s);
    q.SetParam(u"nome"_s, db::likePattern(texto, db::TextMatch::Contains));
}

std::optional<QList<int>> CodigosDaLista(const QString& texto)
{
    QList<int> r;
    for (const QString& peca : texto.split(u',')) {
        const QString p = peca.trimmed();
        if (p.isEmpty()) continue;
        for (QChar c : p)
            if (c < u'0' || c > u'9') return std::nullopt;
        bool ok = false;
        const int n = p.toInt(&ok);
        if (!ok) return std::nullopt;   // beyond any code
        r << n;
    }
    return r;
}

QString MensagemCodigosInvalidos(const QString& texto)
{
    return u"Código inválido: \""_s + texto + u"\". Informe apenas números inteiros separados por vírgula (ex.: 10,20,30)."_s;
}

std::optional<QString> PreparaPesquisaObs(db::Query& q, int filial, const FiltroObsProduto& f, const QString& ordem)
{
    static const QStringList kCampos{u"Filial"_s, u"Cod_Reduz"_s, u"NOME1"_s, u"MARCA"_s, u"OBSERV1"_s, u"REFERENCIA"_s, u"Observacao"_s};
    std::optional<QList<int>> codigos;
    if (!f.codigos.trimmed().isEmpty()) {
        codigos = CodigosDaLista(f.codigos);
        if (!codigos) return MensagemCodigosInvalidos(f.codigos.trimmed());
    }
    QString sql = u"SELECT e.Filial, e.Cod_Reduz, e.NOME1, e.MARCA, e.OBSERV1, e.REFERENCIA, o.Observacao "
                  "FROM ESTPROMA e LEFT OUTER JOIN OBSEPROD o ON o.Filial = e.Filial AND o.Cod_Reduz = e.Cod_Reduz "
                  "WHERE e.Filial = :filial"_s;
    q.Close();
    q.ClearParams();
    q.SetParam(u"filial"_s, filial);
    if (codigos) {
        // a list of commas alone names no code: nothing is found
        if (codigos->isEmpty()) codigos->append(-1);
        sql += u" AND e.Cod_Reduz IN (:codigos)"_s;
        QVariantList v;
        for (int c : *codigos) v << c;
        q.SetParamList(u"codigos"_s, v);
    }
    const std::pair<const QString*, const char*> contem[] = {{&f.nome, "e.NOME1"},         {&f.marca, "e.MARCA"},
                                                             {&f.observacao, "o.Observacao"}, {&f.observacaoFixa, "e.OBSERV1"},
                                                             {&f.referencia, "e.REFERENCIA"}};
    int n = 0;
    for (const auto& [valor, campo] : contem) {
        if (valor->isEmpty()) continue;
        const QString p = u"t%1"_s.arg(++n);
        sql += u" AND "_s + db::foldedLikeSql(q.database(), QString::fromLatin1(campo), u":"_s + p);
        q.SetParam(p, db::likePattern(*valor, db::TextMatch::Contains));
    }
    QString por;
    for (const QString& c : kCampos)
        if (c.compare(ordem, Qt::CaseInsensitive) == 0) por = (c == u"Observacao"_s ? u"o."_s : u"e."_s) + c + u", "_s;
    q.SetSQL(sql + u" ORDER BY "_s + por + u"e.Cod_Reduz, o.Sequencia"_s);
    return std::nullopt;
}

} // namespace pcp::products
