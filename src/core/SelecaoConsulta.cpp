/*
 * Builds the SQL text of a selection list in two steps. The first swaps a select on a known table
 * for a fixed one whose code and description come back as Codigo and Descricao. The second appends
 * the caller's condition, the typed search and the order, and hands back the value to bind beside
 * the text.
 */
#include "core/SelecaoConsulta.h"
#include <QRegularExpression>
#include "core/Instalacoes.h"
#include "platform/db/TextSearch.h"

using namespace Qt::Literals::StringLiterals;

namespace pcp {

namespace {
bool contem(const QString& sqlUpper, const char* nome) { return sqlUpper.contains(QLatin1String(nome)); }
}

QString selecaoSelectFixo(const QString& sqlSelect)
{
    const QString u = sqlSelect.toUpper();
    // Tables are found by substring, so the longer names that contain ESTPROMA must be ruled out
    // here or they would get the product select.
    if (contem(u, "ESTPROMA") && !contem(u, "ESTPROMANCM") && !contem(u, "ESTPROMASITTRIBPISCOFINS"))
        return u" SELECT Cod_Reduz as Codigo, Nome1 as Descricao, Unid_Pad, Marca, Referencia, Filial, Situacao, "
               "RefFornec, NOME2, LOCALIZA, OBSERV1, QTD_FIS FROM ESTPROMA "_s;
    if (contem(u, "CLIFOR"))
        return u" SELECT Cod_Clifor as Codigo, Nome as Descricao, FANTASIA, CIDADE, BAIRRO, ENDERECO, NUMERO, "
               "COMPLEMENTO, CGC, TELEFONE1, TELEFONE2, E_Mail, Observacao, Observa2 FROM CLIFOR "_s;
    if (contem(u, "MANUTEQUIP"))
        return u" SELECT Codigo, Descricao, Modelo, Referencia, Cod_Reduz FROM MANUTEQUIP "_s;
    if (contem(u, "NATUOPER"))
        return u" SELECT Cod_NatOpe as Codigo, DESC_NATOP as Descricao, COMPLNATOP FROM NATUOPER "_s;
    return sqlSelect;
}

PesquisaSelecao montaPesquisaSelecao(pcp::db::Database& db, const QString& select, const QString& where, const QString& ordem,
                                     const QString& campo, const QString& campoResultado, const QVariant& valor,
                                     bool inicio, int nFatModNf, const QString& chave)
{
    PesquisaSelecao r;
    QString condicao;
    if (!campo.isEmpty() && valor.isValid()) {
        // The type of the value picks the comparison: a LongLong compares as a number, while the
        // text "12" is matched as a pattern against the column cast to text.
        if (valor.typeId() == QMetaType::LongLong) {
            condicao = campo + u" = :valor"_s;
            r.valor = valor;
        } else {
            condicao = db::foldedLikeSql(db, u"CAST("_s + campo + u" AS TEXT)"_s, u":valor"_s);
            r.valor = db::likePattern(valor.toString(), inicio ? db::TextMatch::Prefix : db::TextMatch::Contains);
        }
    }
    QString ordemFinal = ordem;
    if (nFatModNf == instalacao::Instalacao163 && select.toUpper().contains(u"CLIFOR"_s)
        && campoResultado.compare(u"ENDERECO"_s, Qt::CaseInsensitive) == 0)
        ordemFinal = u"Order by Endereco, Numero, Complemento"_s;
    if (!chave.isEmpty()) {
        static const QRegularExpression umaColuna(u"^\\s*ORDER\\s+BY\\s+([A-Za-z_][A-Za-z0-9_.]*)\\s*$"_s,
                                                  QRegularExpression::CaseInsensitiveOption);
        const QRegularExpressionMatch m = umaColuna.match(ordemFinal);
        // With the key Codigo, "Order by Nome" becomes "ORDER BY Nome NULLS FIRST, Codigo", "ORDER
        // BY Nome DESC" gets ", Codigo" added, and "ORDER BY Codigo" stays as it is.
        if (ordemFinal.trimmed().isEmpty()) ordemFinal = u"ORDER BY "_s + chave;
        else if (m.hasMatch() && m.captured(1).compare(chave, Qt::CaseInsensitive) != 0)
            ordemFinal = u"ORDER BY "_s + m.captured(1) + u" NULLS FIRST, "_s + chave;
        else if (!m.hasMatch() && !ordemFinal.trimmed().endsWith(chave, Qt::CaseInsensitive))
            ordemFinal += u", "_s + chave;
    }

    r.sql = select;
    if (!where.trimmed().isEmpty()) r.sql += u' ' + where;
    // The caller's condition brings its own WHERE word, so the search joins it with "and" and
    // writes WHERE itself when there is none.
    if (!condicao.isEmpty()) r.sql += (where.trimmed().isEmpty() ? u" WHERE "_s : u" and "_s) + condicao;
    if (!ordemFinal.trimmed().isEmpty()) r.sql += u' ' + ordemFinal;
    return r;
}

} // namespace pcp
