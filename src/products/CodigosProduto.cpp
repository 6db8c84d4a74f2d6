#include "products/CodigosProduto.h"

#include "data/FieldList.h"
#include "platform/db/Errors.h"

#include <QSqlQuery>

using namespace Qt::Literals::StringLiterals;

namespace pcp::products {

using db::Database;

const QList<TabelaCodigo>& TabelasCodigo()
{
    static const QList<TabelaCodigo> t = [] {
        QList<TabelaCodigo> l{
            {u"CodCT"_s, u"CTDubla"_s, u"Codigo"_s, u"Nome"_s, false, true, u"CT não cadastrado!"_s},
            {u"SIT_TRIBUT"_s, u"CST_Origem"_s, u"Codigo"_s, u"Descricao"_s, false, false, u"Origem do produto não cadastrada!"_s},
            {u"TipoItemSped"_s, u"EstProma_TipoProduto"_s, u"Codigo"_s, u"Descricao"_s, false, false,
             u"Tipo do produto não cadastrado!"_s},
            {u"CListServ"_s, u"CodListaServicos"_s, u"CListServ"_s, u"Descricao"_s, false, false,
             u"Código da lista de serviços não cadastrado!"_s},
            {u"CodANP"_s, u"EstpromaANP"_s, u"Codigo"_s, u"SUBSTR(Codigo || '-' || COALESCE(Descrica, ''), 1, 60)"_s, false, false,
             u"Código ANP não cadastrado!"_s},
            {u"Cod_Ferramenta"_s, u"Ferramentas"_s, u"Codigo"_s, u"Descricao"_s, false, true, u"Ferramenta não cadastrada!"_s},
            {u"Codigo_Markup"_s, u"Markup"_s, u"Codigo_Markup"_s, u"Descricao"_s, true, true, u"Markup não cadastrado!"_s},
        };
        for (int n = 1; n <= 5; ++n)
            l << TabelaCodigo{u"Nivel%1"_s.arg(n), u"ESTNIV%1"_s.arg(n), u"Nivel%1"_s.arg(n), u"Descric%1"_s.arg(n), true, false,
                              u"Nivel %1 não cadastrado!"_s.arg(n)};
        for (int n = 1; n <= 6; ++n)
            l << TabelaCodigo{u"Cod_For%1"_s.arg(n), u"CLIFOR"_s, u"Cod_Clifor"_s, u"Nome"_s, true, true,
                              u"Fornecedor não cadastrado!"_s};
        return l;
    }();
    return t;
}

const TabelaCodigo* TabelaDoCampo(const QString& campo)
{
    for (const TabelaCodigo& t : TabelasCodigo())
        if (t.campo.compare(campo, Qt::CaseInsensitive) == 0) return &t;
    return nullptr;
}

namespace {

// The typed code as the table keeps it; nullopt when a whole number is expected and the text is none.
std::optional<QVariant> chave(const TabelaCodigo& t, const QVariant& codigo)
{
    if (!t.inteiro) return QVariant(codigo.toString());
    bool ok = false;
    const qlonglong n = codigo.toString().trimmed().toLongLong(&ok);
    if (!ok) return std::nullopt;
    return QVariant(n);
}

} // namespace

std::optional<QString> DescricaoCodigo(Database& db, const TabelaCodigo& t, int filial, const QVariant& codigo)
{
    const auto k = chave(t, codigo);
    if (!k) return std::nullopt;
    QString sql = u"SELECT "_s + t.descricao + u" FROM "_s + t.tabela + u" WHERE "_s + t.codigo + u" = ?"_s;
    QVariantList v{*k};
    if (t.porFilial) {
        sql += u" AND Filial = ?"_s;
        v << filial;
    }
    QSqlQuery& q = db.prepared(sql);
    Database::bindAll(q, v);
    if (!q.exec()) db.raise(q);
    std::optional<QString> d;
    if (q.next()) d = q.value(0).toString();
    q.finish();
    return d;
}

QString ConfereCodigo(Database& db, int filial, const QString& campo, const QVariant& codigo)
{
    const TabelaCodigo* t = TabelaDoCampo(campo);
    if (!t || codigo.isNull() || codigo.toString().trimmed().isEmpty()) return {};
    return DescricaoCodigo(db, *t, filial, codigo) ? QString() : t->desconhecido;
}

const QList<db::FieldDef>& CamposListaCodigo()
{
    static const QList<db::FieldDef> c = data::parseFieldList("Codigo:t20 Descricao:t255");
    return c;
}

void LeListaCodigo(Database& db, const TabelaCodigo& t, int filial, db::MemTable& lista)
{
    if (!lista.Active()) lista.Open();
    lista.EmptyTable();
    QString sql = u"SELECT "_s + t.codigo + u" AS Codigo, "_s + t.descricao + u" AS Descricao FROM "_s + t.tabela;
    if (t.porFilial) sql += u" WHERE Filial = :filial"_s;
    db::Query q(db, sql + u" ORDER BY 2"_s);
    if (t.porFilial) q.SetParam(u"filial"_s, filial);
    q.Open();
    lista.CopyFrom(q);
    q.Close();
    lista.First();
}

// ---------------------------------------------------------------- code buttons

PesquisaCodigo PesquisaNcm()
{
    return {u"CLAS_FISC"_s, u" SELECT NCM as Codigo, Descricao as Descricao FROM ESTPROMANCM EstpromaNCM "_s, {}, {},
            u"NCM"_s, u"Descricao"_s, {}};
}

PesquisaCodigo PesquisaEnquadramentoIpi(const QString& campo)
{
    // a fixed range of the table per kind, never typed
    QString de = u"301"_s, ate = u"399"_s;
    if (campo == u"EnquadIpiImune"_s) de = u"001"_s, ate = u"099"_s;
    else if (campo == u"EnquadIpiSusp"_s) de = u"101"_s, ate = u"199"_s;
    return {campo,
            u" SELECT  Codigo as Codigo, Tipo as Tipo, DescricaoReduzida as Descricao FROM CODENQUADIPI CodEnquadIPI "_s,
            u"Where Codigo between '%1' and '%2'"_s.arg(de, ate),
            u"oRDER BY DESCRICAO"_s,
            u"Codigo"_s,
            u"DescricaoReduzida"_s,
            {}};
}

PesquisaCodigo PesquisaCest()
{
    return {u"CEST"_s, u" SELECT CEST as Codigo, Descricao as Descricao, Ncm, Descr2, Descr3 FROM CEST Cest "_s, {},
            u"Order By Descricao"_s, u"CEST"_s, u"Descricao"_s, {}};
}

PesquisaCodigo PesquisaContaContabil()
{
    return {u"CodigoContabil"_s, u" SELECT Cod_Reduz as Codigo, Nome as Descricao FROM CONTAS Contas "_s, {}, {},
            u"Cod_Reduz"_s, u"Nome"_s, {}};
}

std::optional<PesquisaCodigo> PesquisaPisCofins(const QString& cst, QString* recusa)
{
    if (cst.trimmed().isEmpty()) {
        if (recusa) *recusa = u"Primeiro informe o CST do Pis e Cofins"_s;
        return std::nullopt;
    }
    return PesquisaCodigo{u"CodAliqZeroPisCofins"_s,
                          u" SELECT Codigo as Codigo, Descricao as Descricao FROM ESTPROMASITTRIBPISCOFINS EstpromaSitTribPisCofins "_s,
                          u"Where Cst = :cst"_s,
                          {},
                          u"Codigo"_s,
                          u"Descricao"_s,
                          {{u"cst"_s, cst.trimmed()}}};
}

QString DescricaoPisCofins(Database& db, const QString& cst, const QString& codigo)
{
    if (cst.isEmpty() || codigo.isEmpty()) return {};
    return db.scalar(u"SELECT Descricao FROM ESTPROMASITTRIBPISCOFINS WHERE Cst = ? AND Codigo = ?"_s, {cst, codigo}).toString();
}

std::optional<QVariant> ValorEscolhido(const QString& campo, const QString& escolhido)
{
    if (campo != u"CodigoContabil"_s) return QVariant(escolhido);
    bool ok = false;
    const int n = escolhido.trimmed().toInt(&ok);
    if (!ok) return std::nullopt;
    return QVariant(n);
}

QString EnderecoConsultaNcm() { return u"https://www4.receita.fazenda.gov.br/simulador/PesquisarNCM.jsp"_s; }

// ---------------------------------------------------------------- import content (FCI)

const QList<db::FieldDef>& CamposFci()
{
    static const QList<db::FieldDef> c =
        data::parseFieldList("DataFCI:d NumeroFCI:t60 NumeroProt:t60 PercConteudoImportado:f PrecoUnit:f");
    return c;
}

void LeFciProduto(Database& db, int filial, int codigo, db::MemTable& linhas)
{
    if (!linhas.Active()) linhas.Open();
    linhas.EmptyTable();
    db::Query q(db, u"SELECT DataFCI, NumeroFCI, NumeroProt, PercConteudoImportado, PrecoUnit FROM ESTPROMA_FCI"
                    " WHERE Filial = :fil AND Cod_Reduz = :prod ORDER BY DataFCI"_s);
    q.SetParam(u"fil"_s, filial);
    q.SetParam(u"prod"_s, codigo);
    q.Open();
    linhas.CopyFrom(q);
    q.Close();
    linhas.First();
}

QList<LinhaFci> LinhasFci(db::MemTable& linhas)
{
    QList<LinhaFci> l;
    if (!linhas.Active()) return l;
    const db::Bookmark onde = linhas.GetBookmark();
    for (linhas.First(); !linhas.Eof(); linhas.Next()) {
        l << LinhaFci{linhas[u"DataFCI"_s].AsDate(), linhas[u"NumeroFCI"_s].AsString(), linhas[u"NumeroProt"_s].AsString(),
                      linhas[u"PercConteudoImportado"_s].AsFloat(), linhas[u"PrecoUnit"_s].AsFloat()};
        if (linhas.IsEmpty()) break;
    }
    linhas.GotoBookmark(onde);
    return l;
}

QString RecusaNovaFci(db::MemTable& linhas)
{
    if (linhas.Active() && !linhas.IsEmpty()) return u"Registro ja existe - \rTabela : ESTPROMA_FCI"_s;
    return {};
}

void GravaFciProduto(Database& db, int filial, int codigo, const QList<LinhaFci>& linhas)
{
    db.exec(u"DELETE FROM ESTPROMA_FCI WHERE Filial = ? AND Cod_Reduz = ?"_s, {filial, codigo});
    for (const LinhaFci& l : linhas)
        db.exec(u"INSERT INTO ESTPROMA_FCI (Filial, Cod_Reduz, DataFCI, NumeroFCI, NumeroProt, PercConteudoImportado, PrecoUnit)"
                " VALUES (?, ?, ?, ?, ?, ?, ?)"_s,
                {filial, codigo, l.dataFci.isValid() ? db.toStorage(db::FieldKind::Date, l.dataFci) : QVariant(), l.numeroFci,
                 l.numeroProt, l.percConteudoImportado, l.precoUnit});
}

} // namespace pcp::products
