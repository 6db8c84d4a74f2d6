#include "shipping/ArquivoPedidos.h"
#include "platform/db/Linhas.h"
#include "platform/db/Query.h"
#include "platform/text/Rounding.h"
#include "platform/text/StrUtil.h"
#include "shipping/ArquivoTexto.h"
#include "shipping/Caixas.h"
#include <algorithm>
#include <vector>

using Qt::StringLiterals::operator""_s;

namespace pcp::shipping {

QString NomeArquivoPedidos(const QDate& dia) { return u"PED"_s + dia.toString(u"ddMMyy"_s) + u".TXT"_s; }

namespace {
const QHash<QString, int>& colunasComponente()
{
    static const QHash<QString, int> colunas{
        {u"CABEDAL"_s, -1},       {u"PALMILHA"_s, 0},     {u"SOLA"_s, 1},     {u"SOLA 1"_s, 1},
        {u"CAPA DE SALTO"_s, 2},  {u"CAPA DE SALTO1"_s, 2}, {u"DEBRUM/ BIQUEIRA"_s, 3}, {u"ETIQUETA"_s, 4},
        {u"FIVELA"_s, 5},         {u"ENFEITE"_s, 6},      {u"CAIXINHA"_s, 7}, {u"FORRO"_s, 8},
        {u"TACAO"_s, 9},          {u"TACAO 1"_s, 9}};
    return colunas;
}
} // namespace

int ColunaComponente(const QString& d) { return colunasComponente().value(d, -2); }

namespace {

// What both selections read of an item row and its linked rows, in this order.
const QString kCampos = u"SELECT i.Num_Progr, i.Num_Pdcp, i.Cod_Clifor, i.Sequencia, i.Num_Item, i.Cod_Reduz, i.NumOrdServ, "
                        "c.NOME, c.FANTASIA, p.REFERENCIA, p.NOME1, i.TAMANHO, i.QUANTIDADE, i.QT_ENTREGE, i.PRECO_UNIT, "
                        "i.DT_ENTITEM, i.DT_FATURA, s.COMIS1, s.DT_EMISSAO, v.NOME_VENDE, n.Num_Nota, t.TR_NOME "_s;

// The representative of the header and the invoice of the item: the invoice is sought by its
// whole key, so at most one row joins.
const QString kLigados = u"LEFT JOIN VENDEDOR v ON v.Filial = s.Filial AND v.Cod_Vende = s.Cod_Vend1 "
                         "LEFT JOIN NOTAS n ON n.Filial = i.Filial AND n.Num_Nota = i.NotaFiscal AND n.Tipo_Nota = 1 "
                         "AND n.Cod_Clifor = i.Cod_Clifor AND n.DT_ENTRADA = i.DT_FATURA "
                         "LEFT JOIN TRANSPOR t ON t.Tr_Codigo = n.Tr_Codigo "_s;

const QString kCabecalho = u"s.Filial = i.Filial AND s.SISTEMA = i.SISTEMA AND s.Num_PdCp = i.Num_Pdcp AND s.Cod_Clifor = i.Cod_Clifor"_s;

// What every row of an order line has of its own: the keys that tell the lines apart, its size
// and quantity.
void leChave(db::Query& q, ItemPedido& r)
{
    r.programa = q.Fields(0).AsInteger();
    r.pedido = q.Fields(1).AsInteger();
    r.cliente = q.Fields(2).AsInteger();
    r.sequencia = q.Fields(3).AsInteger();
    r.numItem = q.Fields(4).AsInteger();
    r.produto = q.Fields(5).AsInteger();
    r.nome = q.Fields(7).AsString();
    r.referencia = q.Fields(9).AsString();
    r.tamanho = q.Fields(11).AsString();
    r.quantidade = q.Fields(12).AsFloat();
}

// The rest, which the lines take from their first row.
void leResto(db::Query& q, ItemPedido& r)
{
    r.ordemServico = q.Fields(6).AsInteger();
    r.fantasia = q.Fields(8).AsString();
    r.descricao = q.Fields(10).AsString();
    r.entregue = q.Fields(13).AsFloat();
    r.precoUnit = q.Fields(14).AsFloat();
    r.entrega = q.Fields(15).AsDate();
    r.fatura = q.Fields(16).AsDate();
    r.comissao = q.Fields(17).AsFloat();
    r.emissao = q.Fields(18).AsDate();
    r.representante = q.Fields(19).AsString();
    r.notaAchada = !q.Fields(20).IsNull();
    r.nota = q.Fields(20).AsInteger();
    r.transportador = q.Fields(21).AsString();
}

QList<ItemPedido> leItens(db::Query& q)
{
    QList<ItemPedido> itens;
    q.SetUniDirectional(true);
    for (q.Open(); !q.Eof(); q.Next()) {
        ItemPedido r;
        leChave(q, r);
        // the rest only where an order line may begin
        const ItemPedido* a = itens.isEmpty() ? nullptr : &itens.last();
        if (!a || a->programa != r.programa || a->pedido != r.pedido || a->sequencia != r.sequencia || a->produto != r.produto
            || a->nome != r.nome || a->referencia != r.referencia)
            leResto(q, r);
        itens.append(std::move(r));
    }
    q.Close();
    return itens;
}

// The cells both files take from the first row of an order line: representative, commission,
// unit price, the two dates, and NF, DATA NF and TRANSPORTADOR under the invoice rule.
struct Comuns {
    QString transp, repres, comissao, vlrUnit, entrada, entrega, nota, dataNota;
};

Comuns comuns(const ItemPedido& r)
{
    Comuns c;
    c.repres = r.representante;
    c.comissao = Valor10(r.comissao);
    c.vlrUnit = Valor10(r.precoUnit);
    c.entrada = DataArquivo(r.emissao);
    c.entrega = DataArquivo(r.entrega);
    // the invoice counts only when some of the item was delivered
    if (r.notaAchada && r.entregue > 0) {
        c.nota = QString::number(r.nota);
        c.dataNota = DataArquivo(r.fatura);
        c.transp = r.transportador;
    }
    return c;
}

void colunasComuns(LinhaFixa& l, const QString& pares, const Comuns& c)
{
    l.coluna(pares, 5).coluna(c.transp, 40).coluna(c.repres, 35).coluna(c.comissao, 10).coluna(c.vlrUnit, 10)
        .coluna(c.entrada, 10).coluna(c.entrega, 10).coluna(c.nota, 10).coluna(c.dataNota, 10);
}

void titulosComuns(LinhaFixa& l)
{
    colunasComuns(l, u"PARES"_s,
                  Comuns{u"TRANSPORTADOR"_s, u"REPRESENTANTE"_s, u"  COMISSAO"_s, u" VLR.UNIT."_s, u"DT.ENTRADA"_s,
                         u"DT.ENTREGA"_s, u"NF"_s, u"DATA NF"_s});
}

const std::array<QString, 10>& titulosComponentes()
{
    static const std::array<QString, 10> t{u"PALMILHA"_s, u"SOLA"_s,    u"CAPA DE SALTO"_s, u"DEBRUM/BIQUEIRA"_s, u"ETIQUETA"_s,
                                           u"FIVELA"_s,   u"ENFEITE"_s, u"CAIXINHA"_s,      u"FORRO"_s,           u"TACAO"_s};
    return t;
}

} // namespace

std::unique_ptr<db::Query> SelecaoItensPorRemessa(db::Database& db, int filial, const QList<int>& programas)
{
    QVariantList progs;
    for (int p : programas) progs << p;
    auto q = std::make_unique<db::Query>(
        db, kCampos +
                u"FROM PDCPI i JOIN CLIFOR c ON c.Filial = i.Filial AND c.Cod_Clifor = i.Cod_Clifor "
                "JOIN ESTPROMA p ON p.Filial = i.Filial AND p.Cod_Reduz = i.Cod_Reduz "
                "LEFT JOIN PDCPS s ON "_s + kCabecalho + u' ' + kLigados +
                u"WHERE i.Filial = :fil AND i.SISTEMA = '0' AND i.Num_Progr IN (:progs) "
                "ORDER BY i.Num_Progr, COALESCE(c.NOME, ''), COALESCE(p.REFERENCIA, ''), i.Num_Pdcp, i.Num_Item, i.Cod_Clifor"_s);
    q->SetParam(u"fil"_s, filial);
    q->SetParamList(u"progs"_s, progs);
    return q;
}

LeituraRemessas LeItensPorRemessa(db::Database& db, int filial, const QList<int>& programas)
{
    using db::FieldKind;
    LeituraRemessas l;
    {
        // the rows gathered into the file's lines as they come: an order line is the rows of one
        // programme, order, item line, customer name and reference
        const auto q = SelecaoItensPorRemessa(db, filial, programas);
        q->SetUniDirectional(true);
        LinhaArquivoRemessa* a = nullptr;
        for (q->Open(); !q->Eof(); q->Next()) {
            const int programa = q->Fields(0).AsInteger(), pedido = q->Fields(1).AsInteger(), sequencia = q->Fields(3).AsInteger();
            const QString nome = q->Fields(7).AsString(), referencia = q->Fields(9).AsString();
            if (!a || a->item.programa != programa || a->item.pedido != pedido || a->item.sequencia != sequencia
                || a->item.nome != nome || a->item.referencia != referencia) {
                LinhaArquivoRemessa n;
                leChave(*q, n.item);
                leResto(*q, n.item);
                n.inicio = n.fim = qsizetype(l.tamanhos.size());
                l.linhas.append(std::move(n));
                a = &l.linhas.last();
            }
            l.tamanhos.push_back({q->Fields(11).AsString(), q->Fields(12).AsFloat()});
            a->fim = qsizetype(l.tamanhos.size());
        }
        q->Close();
    }

    // the applications that have a column (compared exactly), read whole: the table is small
    QHash<int, int> colunaDaAplicacao;
    db::cadaLinha(db, u"SELECT Cod_Aplica, DESC_APLIC FROM APLICA"_s, {}, {FieldKind::Integer, FieldKind::String},
                  [&](const QVariantList& v) {
                      const int coluna = ColunaComponente(v[1].toString());
                      if (coluna != -2) colunaDaAplicacao.insert(v[0].toInt(), coluna);
                  });
    if (colunaDaAplicacao.isEmpty()) return l;
    QVariantList aplicacoes;
    for (auto it = colunaDaAplicacao.cbegin(); it != colunaDaAplicacao.cend(); ++it) aplicacoes << it.key();

    // the component lines of the items' production orders in the table's key order (a later line
    // of the same application wins), in one statement whatever the number of orders
    struct Linha {
        int ordem, coluna, componente;
        bool temComponente;
    };
    std::vector<Linha> linhas;
    QList<int> componentes;
    // "?, ?, ?" for a list of values ("NULL" for none, as the queries bind an empty list)
    auto marcas = [](qsizetype n) { return n ? QStringList(n, u"?"_s).join(u", "_s) : u"NULL"_s; };
    const QString sql = u"SELECT o.NumOrdServ, o.Aplicacao, o.Componente FROM OSI o WHERE o.Filial = ? AND o.Aplicacao IN (%1) "
                        "AND o.NumOrdServ IN (SELECT i.NumOrdServ FROM PDCPI i WHERE i.Filial = ? AND i.SISTEMA = '0' "
                        "AND i.Num_Progr IN (%2)) ORDER BY o.NumOrdServ, o.OrdComp"_s
                            .arg(marcas(aplicacoes.size()), marcas(programas.size()));
    QVariantList binds = QVariantList{filial} + aplicacoes;
    binds << filial;
    for (int p : programas) binds << p;
    db::cadaLinha(db, sql, binds, {FieldKind::Integer, FieldKind::Integer, FieldKind::Integer}, [&](const QVariantList& v) {
        const bool tem = !v[2].isNull();
        linhas.push_back({v[0].toInt(), colunaDaAplicacao.value(v[1].toInt()), v[2].toInt(), tem});
        if (tem) componentes << v[2].toInt();
    });
    std::sort(componentes.begin(), componentes.end());
    componentes.erase(std::unique(componentes.begin(), componentes.end()), componentes.end());

    // the names of the components, each sought once by its key
    QHash<int, std::pair<QString, QString>> nomes;
    for (int c : std::as_const(componentes))
        db::cadaLinha(db, u"SELECT NOME1, NOME2 FROM ESTPROMA WHERE Filial = ? AND Cod_Reduz = ?"_s, {filial, c},
                      {FieldKind::String, FieldKind::String},
                      [&](const QVariantList& v) { nomes.insert(c, {v[0].toString(), v[1].toString()}); });

    for (const Linha& x : linhas) {
        ComponentesOS& c = l.componentes[x.ordem];
        const auto n = x.temComponente ? nomes.constFind(x.componente) : nomes.cend();
        if (x.coluna == -1) c.cor = n == nomes.cend() ? QString() : n->second;
        else c.nomes[size_t(x.coluna)] = n == nomes.cend() ? QString() : n->first;
    }
    return l;
}

void EscreveArquivoPorRemessa(ArquivoTexto& arq, const LeituraRemessas& l, const QString& fantasiaFilial,
                              const std::function<void(int, int)>& progresso)
{
    static const QStringList tamanhos{u"33"_s, u"34"_s, u"35"_s, u"36"_s, u"37"_s, u"38"_s, u"39"_s, u"40"_s, u"41"_s};
    {
        LinhaFixa t;
        // the trade name is not filled: with one character the later titles start one left
        t.texto(u"REMESSA "_s + CortaTexto(fantasiaFilial, 2));
        t.coluna(u"CLIENTE"_s, 40).coluna(u"FANTASIA"_s, 40).coluna(u"MODELO"_s, 10).coluna(u"DESCRICAO"_s, 45)
            .coluna(u"COR"_s, 40).coluna(u"PEDIDO"_s, 10);
        for (const QString& s : tamanhos) t.coluna(s, 5);
        titulosComuns(t);
        for (const QString& c : titulosComponentes()) t.coluna(c, 45);
        arq.gravaLinha(t.linha());
    }
    const int n = l.itens();
    static const ComponentesOS semComponentes;
    for (const LinhaArquivoRemessa& linhaPedido : l.linhas) {
        const ItemPedido& p = linhaPedido.item;
        ParesPorTamanho pares;
        for (qsizetype j = linhaPedido.inicio; j < linhaPedido.fim; ++j) {
            const TamanhoLinhaArquivo& r = l.tamanhos[size_t(j)];
            pares.soma(r.tamanho, TruncaInteiro(r.quantidade));
            if (progresso) progresso(int(j) + 1, n);
        }
        if (pares.contados() == 0) continue;
        std::array<QString, 9> q;
        for (std::size_t t = 0; t < q.size(); ++t)
            if (pares.temTamanho(tamanhos[t])) q[t] = Numero5(pares.doTamanho(tamanhos[t]));
        const auto c = l.componentes.constFind(p.ordemServico);
        const ComponentesOS& comp = c == l.componentes.constEnd() ? semComponentes : *c;
        LinhaFixa linha;
        linha.coluna(QString::number(p.programa), 10).coluna(p.nome, 40).coluna(p.fantasia, 40).coluna(p.referencia, 10)
            .coluna(p.descricao, 45).coluna(comp.cor, 40).coluna(QString::number(p.pedido), 10);
        for (const QString& s : q) linha.coluna(s, 5);
        colunasComuns(linha, Numero5(pares.liquido()), comuns(p));
        for (const QString& s : comp.nomes) linha.coluna(s, 45);
        arq.gravaLinha(linha.linha());
    }
}

LeituraClienteData LeItensPorClienteData(db::Database& db, int filial, const FaixaClienteData& f)
{
    const QString filtro = u"WHERE i.Filial = :fil AND i.SISTEMA = '0' AND i.Cod_Clifor >= :cini AND i.Cod_Clifor <= :cfim "
                           "AND s.DT_EMISSAO >= :dini AND s.DT_EMISSAO <= :dfim "_s;
    auto liga = [&](db::Query& q) {
        q.SetParam(u"fil"_s, filial);
        q.SetParam(u"cini"_s, f.clienteIni);
        q.SetParam(u"cfim"_s, f.clienteFim);
        q.SetParam(u"dini"_s, f.emissaoIni);
        q.SetParam(u"dfim"_s, f.emissaoFim);
    };
    LeituraClienteData l;
    // the sizes of the period, also of items whose customer is not registered
    db::Query t(db, u"SELECT DISTINCT i.TAMANHO FROM PDCPI i JOIN PDCPS s ON "_s + kCabecalho + u' ' + filtro);
    liga(t);
    t.SetUniDirectional(true);
    for (t.Open(); !t.Eof(); t.Next()) {
        const QString s = t.Fields(0).AsString();   // no size is the empty size
        if (!l.tamanhos.contains(s)) l.tamanhos << s;
    }
    t.Close();
    std::sort(l.tamanhos.begin(), l.tamanhos.end());

    db::Query q(db, kCampos +
                        u"FROM PDCPI i JOIN CLIFOR c ON c.Filial = i.Filial AND c.Cod_Clifor = i.Cod_Clifor "
                        "JOIN PDCPS s ON "_s + kCabecalho +
                        u" LEFT JOIN ESTPROMA p ON p.Filial = i.Filial AND p.Cod_Reduz = i.Cod_Reduz "_s + kLigados + filtro +
                        u"ORDER BY COALESCE(c.NOME, ''), i.Cod_Reduz, i.Num_Pdcp, i.Num_Item, i.Cod_Clifor"_s);
    liga(q);
    l.itens = leItens(q);
    return l;
}

void EscreveArquivoPorClienteData(ArquivoTexto& arq, const LeituraClienteData& l, const std::function<void(int, int)>& progresso)
{
    const int nTam = int(l.tamanhos.size());
    QHash<QString, int> coluna;
    for (int i = 0; i < nTam; ++i) coluna.insert(l.tamanhos[i], i);
    auto inicio = [](LinhaFixa& x, const QString& cli, const QString& fan, const QString& mod, const QString& desc, const QString& ped) {
        // four blanks after the description
        x.coluna(cli, 40).coluna(fan, 40).coluna(mod, 10).coluna(desc, 45).separador(u"    "_s).coluna(ped, 10);
    };
    {
        LinhaFixa t;
        inicio(t, u"CLIENTE"_s, u"FANTASIA"_s, u"MODELO"_s, u"DESCRICAO"_s, u"PEDIDO"_s);
        for (const QString& s : l.tamanhos) t.coluna(CortaTexto(s, 5), 5);
        titulosComuns(t);
        arq.gravaLinha(t.linha());
    }
    const auto& itens = l.itens;
    const int n = int(itens.size());
    QStringList q;
    for (int i = 0; i < n;) {
        const ItemPedido& p = itens[i];
        q.fill(QString(), nTam);
        ParesPorTamanho pares;
        int j = i;
        for (; j < n; ++j) {
            const ItemPedido& r = itens[j];
            if (r.pedido != p.pedido || r.sequencia != p.sequencia || r.nome != p.nome || r.produto != p.produto) break;
            pares.soma(r.tamanho, TruncaInteiro(r.quantidade));
            if (progresso) progresso(j + 1, n);
        }
        i = j;
        if (pares.contados() == 0) continue;
        for (const ParesPorTamanho::Tamanho& t : pares.tamanhos()) {
            const auto c = coluna.constFind(t.tamanho);
            if (c != coluna.constEnd()) q[*c] = Numero5(t.pares);
        }
        LinhaFixa linha;
        inicio(linha, p.nome, p.fantasia, p.referencia, p.descricao, QString::number(p.pedido));
        for (const QString& s : q) linha.coluna(s, 5);
        colunasComuns(linha, Numero5(pares.liquido()), comuns(p));
        arq.gravaLinha(linha.linha());
    }
}

} // namespace pcp::shipping
