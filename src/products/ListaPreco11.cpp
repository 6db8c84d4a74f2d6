#include "products/ListaPreco11.h"

#include "platform/db/Query.h"
#include "platform/db/TextSearch.h"
#include "platform/report/Report.h"
#include "platform/text/Convert.h"
#include "platform/text/Format.h"
#include "platform/text/Rounding.h"
#include "products/MovimentacaoProduto.h"
#include "products/Precos.h"

using namespace Qt::Literals::StringLiterals;

namespace pcp::products {

const QStringList& ItensOrdemListaPreco11()
{
    static const QStringList l{u"Codigo"_s, u"Descrição"_s, u"Referencia"_s, u"Referencia Fornecedor"_s};
    return l;
}

const QStringList& ItensSituacaoListaPreco11()
{
    static const QStringList l{u"Ativos"_s, u"Inativos"_s, u"Todos"_s};
    return l;
}

const QStringList& ItensListaPreco11()
{
    static const QStringList l = [] {
        QStringList r;
        for (int k = 1; k <= 10; ++k) r << u"Lista%1"_s.arg(k);
        return r;
    }();
    return l;
}

ConsultaSelecao SelecaoFornecedoresListaPreco11(int filial)
{
    return {u" SELECT Cod_Clifor as Codigo, Nome as Descricao FROM CLIFOR Clifor "_s,
            u" Where Filial = %1 and Sistema = '1'"_s.arg(filial), u"Cod_Clifor"_s, u"Nome"_s};
}

ConsultaSelecao SelecaoProdutosListaPreco11(int filial)
{
    return {u" SELECT Cod_Reduz as Codigo, Nome1 as Descricao FROM ESTPROMA Estproma "_s, u" Where Filial = %1"_s.arg(filial),
            u"Cod_Reduz"_s, u"Nome1"_s};
}

ConsultaSelecao SelecaoNivelListaPreco11(int nivel, int filial)
{
    return {u" SELECT Nivel%1 as Codigo, DESCRIC%1 as Descricao FROM ESTNIV%1 "_s.arg(nivel), u" Where Filial = %1"_s.arg(filial),
            u"Nivel%1"_s.arg(nivel), u"DESCRIC%1"_s.arg(nivel)};
}

namespace {

QString ordem(OrdemListaPreco11 o)
{
    // the code last, so that equal names come alike on both engines
    switch (o) {
    case OrdemListaPreco11::Codigo: return u"p.Cod_Reduz"_s;
    case OrdemListaPreco11::Descricao: return u"COALESCE(p.NOME1, ''), p.Cod_Reduz"_s;
    case OrdemListaPreco11::Referencia: return u"COALESCE(p.REFERENCIA, ''), p.Cod_Reduz"_s;
    case OrdemListaPreco11::RefFornecedor: return u"COALESCE(p.RefFornec, ''), p.Cod_Reduz"_s;
    }
    return u"p.Cod_Reduz"_s;
}

} // namespace

QVariantList CodigosListaPreco11(const QString& texto, const QString& caixa)
{
    if (texto.trimmed().isEmpty()) return {};
    try {
        return ListaDeCodigos(texto, false);
    } catch (const ConvertError& e) {
        throw ConvertError(caixa + u": "_s + e.message());
    }
}

QList<LinhaListaPreco11> LeListaPreco11(db::Database& db, int filial, const CriteriosListaPreco11& c,
                                        ProgressoListaPreco11* progresso)
{
    if (c.lista < 1 || c.lista > 10) throw ConvertError(u"Lista Preço: Lista%1 não existe"_s.arg(c.lista));
    // the list's field comes from the fixed choice, never from typed text
    const QString campoLista = u"p.LISTA%1"_s.arg(c.lista);
    QString sql = u"SELECT p.Cod_Reduz, p.REFERENCIA, p.NOME1, p.UNID_PAD, p.CodOutroSistema, "_s + campoLista
                  + u", a.ALIQUOTA, a.PercSubst FROM ESTPROMA p "
                    "LEFT JOIN ALIQBASE a ON a.Filial = p.Filial AND a.Cod_Reduz = p.Cod_Reduz AND a.REGIAOFISC = '1' "
                    "WHERE p.Filial = :fil"_s;
    QHash<QString, QVariant> valores{{u"fil"_s, filial}};
    QHash<QString, QVariantList> listas;
    // both lists are read before anything runs
    const QVariantList produtos = CodigosListaPreco11(c.produtos, u"Produtos"_s);
    const QVariantList fornecedores = CodigosListaPreco11(c.fornecedores, u"Fornecedor"_s);
    if (!produtos.isEmpty()) {
        sql += u" AND p.Cod_Reduz IN (:prod)"_s;
        listas.insert(u"prod"_s, produtos);
    }
    if (!fornecedores.isEmpty()) {
        sql += u" AND (p.Cod_For1 IN (:forn) OR p.Cod_For2 IN (:forn) OR p.Cod_For3 IN (:forn))"_s;
        listas.insert(u"forn"_s, fornecedores);
    }
    if (c.situacao == SituacaoListaPreco11::Ativos) sql += u" AND p.SITUACAO = '1'"_s;
    if (c.situacao == SituacaoListaPreco11::Inativos) sql += u" AND p.SITUACAO = '0'"_s;
    const auto parte = [&](const QString& texto, const QString& campo, const QString& nome, db::TextMatch m) {
        if (texto.isEmpty()) return;
        sql += u" AND "_s + db::foldedLikeSql(db, campo, u":"_s + nome);
        valores.insert(nome, db::likePattern(texto, m));
    };
    parte(c.descricaoIniciando, u"p.NOME1"_s, u"dini"_s, db::TextMatch::Prefix);
    parte(c.descricaoContendo, u"p.NOME1"_s, u"dcon"_s, db::TextMatch::Contains);
    parte(c.referenciaIniciando, u"p.REFERENCIA"_s, u"rini"_s, db::TextMatch::Prefix);
    parte(c.referenciaContendo, u"p.REFERENCIA"_s, u"rcon"_s, db::TextMatch::Contains);
    for (int n = 0; n < 5; ++n) {
        const QString nivel = c.niveis[size_t(n)].trimmed();
        if (nivel.isEmpty()) continue;
        const QString nome = u"niv%1"_s.arg(n + 1);
        sql += u" AND p.Nivel%1 = :"_s.arg(n + 1) + nome;
        valores.insert(nome, nivel);
    }
    sql += u" ORDER BY "_s + ordem(c.ordem);

    db::Query q(db, sql);
    for (auto it = valores.cbegin(); it != valores.cend(); ++it) q.SetParam(it.key(), it.value());
    for (auto it = listas.cbegin(); it != listas.cend(); ++it) q.SetParamList(it.key(), it.value());
    q.Open();
    QList<LinhaListaPreco11> linhas;
    if (progresso) progresso->total(q.RecordCount());
    for (q.First(); !q.Eof(); q.Next()) {
        LinhaListaPreco11 l;
        l.item = int(linhas.size()) + 1;
        l.codigo = q.Fields(0).AsInteger();
        l.referencia = q.Fields(1).AsString();
        l.descricao = q.Fields(2).AsString();
        l.un = q.Fields(3).AsString();
        l.codigoBarras = q.Fields(4).AsString();
        const double preco = q.Fields(5).AsFloat();
        l.precoUnit = QuatroDecimais(preco);
        l.precoTotal = ProdutoQuatroDecimais(l.precoUnit, l.quantidade);
        // no region "1" row reads as NULL rates: nothing is computed
        if (const auto st = CalculaIcmsSt(preco, q.Fields(6).AsFloat(), q.Fields(7).AsFloat())) {
            l.mva = st->Mva;
            l.mvaMaisUnit = st->PrecoComSt;
            l.percSt = st->Aumento;
        }
        linhas << l;
        if (progresso) progresso->feito(int(linhas.size()));
    }
    q.Close();
    return linhas;
}

// ---------------------------------------------------------------- the report

namespace {

using namespace report;

const QString kMascara = u"0.00"_s;

QString dinheiro(Currency v) { return FormatCurr(kMascara, v); }

// A column: its title, its field, its width in mm and how it is aligned.
struct Coluna {
    QString titulo, campo;
    double largura;
    Qt::Alignment alinha = Qt::AlignLeft;
};

const QList<Coluna>& colunas()
{
    static const QList<Coluna> c{
        {u"Código"_s, u"Referencia"_s, 24},           {u"Descrição"_s, u"Descricao"_s, 62},
        {u"Barras"_s, u"CodigoBarras"_s, 24},          {u"Quant"_s, u"Quantidade"_s, 11, Qt::AlignRight},
        {u"Un"_s, u"Un"_s, 8, Qt::AlignHCenter},      {u"Pr. Unit."_s, u"PrecoUnit"_s, 16, Qt::AlignRight},
        {u"% MVA"_s, u"MVA"_s, 14, Qt::AlignRight},    {u"MVA + Un."_s, u"MvaMaisUnit"_s, 17, Qt::AlignRight},
        {u"% ST"_s, u"PercST"_s, 14, Qt::AlignRight},
    };
    return c;
}

const QStringList kCampos{u"Item"_s,  u"Codigo"_s,     u"Referencia"_s,  u"Quantidade"_s, u"Descricao"_s, u"PrecoUnit"_s,
                          u"PrecoTotal"_s, u"Un"_s,    u"MVA"_s,         u"MvaMaisUnit"_s, u"PercST"_s,  u"CodigoBarras"_s};

QVariantList valores(const LinhaListaPreco11& l)
{
    return {FormatFloat(u"000"_s, l.item), QString::number(l.codigo), l.referencia, dinheiro(l.quantidade), l.descricao,
            dinheiro(l.precoUnit), dinheiro(l.precoTotal), l.un, dinheiro(l.mva), dinheiro(l.mvaMaisUnit), dinheiro(l.percSt),
            l.codigoBarras};
}

} // namespace

std::unique_ptr<report::Report> RelatorioListaPreco11(const QList<LinhaListaPreco11>& linhas, const CabecalhoListaPreco11& cab)
{
    auto rep = std::make_unique<Report>(u"QRListaPreco11"_s);
    rep->title = u"Relatório Lista de Preços Modelo 11"_s;
    rep->previewSavesRtf = true;
    rep->setPaper(Paper::A4);
    rep->setOrientation(Orientation::Portrait);
    rep->setMargins(10, 10, 10, 10);
    rep->font = FontSpec{u"Arial"_s, 8};
    if (cab.emissao.isValid()) rep->runDate = QDateTime(cab.emissao, QTime(0, 0));
    rep->setSource(std::make_shared<ListRowSource<LinhaListaPreco11>>(linhas, kCampos, valores));
    const double w = rep->contentWidth();

    Band& topo = rep->addBand(BandKind::PageHeader, u"QRBandCabecalho"_s, 27);
    Label& filial = topo.addLabel(u"lbFilial"_s, {0, 0, 130, 5}, Format(u"%3.3d"_s, {cab.filial}) + u" - "_s + cab.nomeFilial);
    filial.font = FontSpec{u"Arial"_s, 10, true};
    SystemValue& pag = topo.addSystem(u"lbPagina"_s, {w - 50, 0, 50, 4.5}, SystemKind::PageOfPages, u"Página : "_s);
    pag.align = Qt::AlignRight;
    Label& titulo = topo.addLabel(u"lbTitulo"_s, {0, 6, w, 6}, rep->title);
    titulo.font = FontSpec{u"Arial"_s, 12, true};
    titulo.align = Qt::AlignHCenter;
    topo.addLabel(u"lbUsuario"_s, {0, 13, 120, 4.5}, u"Usuário : "_s + cab.usuario + u" - "_s + cab.nomeUsuario);
    SystemValue& emissao = topo.addSystem(u"lbEmissao"_s, {w - 50, 13, 50, 4.5}, SystemKind::Date, u"Emissão : "_s);
    emissao.mask = u"dd/mm/yyyy"_s;
    emissao.align = Qt::AlignRight;
    topo.addHLine(u"lnTopo"_s, 0, 19, w, 0.3);
    double x = 0;
    for (const Coluna& col : colunas()) {
        Label& t = topo.addLabel(u"lbTit"_s + col.campo, {x + 0.5, 20.5, col.largura - 1, 4.5}, col.titulo);
        t.font.bold = true;
        t.align = col.alinha;
        x += col.largura;
    }
    topo.addHLine(u"lnTitulos"_s, 0, 26, w, 0.3);

    Band& det = rep->detail(u"QRBandDetalhe"_s, 4.5);
    x = 0;
    for (const Coluna& col : colunas()) {
        FieldText& f = det.addField(u"QRDB"_s + col.campo, {x + 0.5, 0.5, col.largura - 1, 3.8}, col.campo);
        f.align = col.alinha;
        x += col.largura;
    }
    return rep;
}

} // namespace pcp::products
