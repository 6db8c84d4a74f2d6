/*
 * Parses the list of history codes, works out the pairs of one reference that are open, delivered
 * or ordered, as selected, and draws them as a table of size columns. The reader goes in stages:
 * it filters the rows and reduces each to a signed count of pairs, lets negative rows consume
 * positive ones of the same item and size, picks up to ten sizes from what remains, and merges
 * equal date, customer, order and remessa into one line. The report builder takes that result
 * without further queries, adds up its own totals from the lines and places its elements on a
 * pixel grid converted to millimetres.
 */
#include "shipping/ProgrEntregaPorRefData.h"
#include "platform/db/Query.h"
#include "platform/report/Report.h"
#include "shipping/Caixas.h"
#include "shipping/RelatorioPaisagem.h"
#include "platform/text/Convert.h"
#include "platform/text/Rounding.h"
#include "platform/text/StrUtil.h"
#include <algorithm>
#include <limits>
#include <map>
#include <tuple>

using Qt::StringLiterals::operator""_s;

namespace pcp::shipping {

// The two outcomes differ: blank text gives an empty list, which later means no filter, while a
// bad element gives nullopt and fills erro, which must therefore point to a string. Spaces around
// a number are dropped, so "3, 7" gives 3 and 7.
std::optional<QList<int>> LeHistoricos(const QString& texto, QString* erro)
{
    QList<int> codigos;
    if (texto.trimmed().isEmpty()) return codigos;
    for (const QString& parte : texto.split(u',')) {
        const auto v = parseInteger(parte.trimmed());
        // Checked before the narrowing cast below, so 3000000000 is refused instead of wrapping.
        if (!v || *v < std::numeric_limits<int>::min() || *v > std::numeric_limits<int>::max()) {
            *erro = invalidIntegerText(parte.trimmed());
            return std::nullopt;
        }
        codigos << int(*v);
    }
    return codigos;
}

Embalamento LeEmbalamento(db::Database& db, int filial, const CriteriosEmbalamento& c)
{
    struct Linha {
        QString tamanho, observacao, cliente;
        QDate entrega;
        int pedido;
        qint64 pares;
    };
    // the rows read, each with its order item (order, customer, item line)
    QList<Linha> lidas;
    QList<std::tuple<int, int, int>> itemDa;
    // the codes up to the first 0 (a free slot ends the list)
    const QList<int> ativos = c.historicos.mid(0, c.historicos.contains(0) ? c.historicos.indexOf(0) : c.historicos.size());
    // The sort order matters later: corrections are taken off the rows in this sequence. A missing
    // header or customer does not drop a row, a missing product does.
    db::Query q(db, u"SELECT i.TAMANHO, i.QUANTIDADE, i.QT_ENTREGE, i.QT_CANCELA, i.DT_ENTPREV, i.Num_Pdcp, i.Observacao, s.Est_Hist, "
                    "c.FANTASIA, i.Cod_Clifor, i.Sequencia FROM PDCPI i JOIN ESTPROMA p ON p.Filial = i.Filial AND p.Cod_Reduz = i.Cod_Reduz "
                    "LEFT JOIN PDCPS s ON s.Filial = i.Filial AND s.SISTEMA = i.SISTEMA AND s.Num_PdCp = i.Num_Pdcp "
                    "AND s.Cod_Clifor = i.Cod_Clifor LEFT JOIN CLIFOR c ON c.Filial = i.Filial AND c.Cod_Clifor = i.Cod_Clifor "
                    "WHERE i.Filial = :fil AND i.SISTEMA = '0' AND i.DT_ENTPREV >= :dini AND i.DT_ENTPREV <= :dfim "
                    "AND p.REFERENCIA = :ref ORDER BY i.Num_Pdcp, i.Cod_Clifor, i.Num_Item"_s);
    q.SetParam(u"fil"_s, filial);
    q.SetParam(u"dini"_s, c.entregaIni);
    q.SetParam(u"dfim"_s, c.entregaFim);
    q.SetParam(u"ref"_s, c.referencia);
    q.SetUniDirectional(true);
    for (q.Open(); !q.Eof(); q.Next()) {
        const double quantidade = q.Fields(1).AsFloat(), entregue = q.Fields(2).AsFloat(), cancelada = q.Fields(3).AsFloat();
        qint64 pares = 0;
        switch (c.pedidos) {
        // The continue statements here skip the row, not just the switch. 12 ordered with 5
        // delivered and 2 cancelled count 5; 12 with 12 delivered is skipped; a row of -3 with
        // nothing delivered counts -3.
        case PedidosEmbalar::EmAberto:
            // a correction or return row stays: it takes its pairs off what is open of its size
            if (!(quantidade > entregue + cancelada) && !(quantidade < 0)) continue;
            pares = TruncaInteiro(quantidade - (cancelada + entregue));
            break;
        // Counts what was delivered, whatever the ordered quantity; only positive deliveries pass,
        // so no negative rows arise here.
        case PedidosEmbalar::Faturados:
            if (!(entregue > 0)) continue;
            pares = TruncaInteiro(entregue);
            break;
        case PedidosEmbalar::Todos: pares = TruncaInteiro(quantidade); break;
        }
        // An empty list lets every code through; 5, 0, 7 lets only 5 through, and a list starting
        // with 0 lets none through.
        if (!c.historicos.isEmpty() && !ativos.contains(q.Fields(7).AsInteger())) continue;
        lidas.append({q.Fields(0).AsString(), q.Fields(6).AsString(), CortaTexto(q.Fields(8).AsString(), 20), q.Fields(4).AsDate(),
                      q.Fields(5).AsInteger(), pares});
        itemDa.append({q.Fields(5).AsInteger(), q.Fields(9).AsInteger(), q.Fields(10).AsInteger()});
    }
    // Each item's rows netted per size, as its boxes are: a correction row takes its pairs off
    // the rows of its size in their order, each of them keeping its delivery date and remessa;
    // what it has still to take stays on the size's first row. An item netting no pairs is
    // left out.
    std::map<std::tuple<int, int, int>, qsizetype> grupoDo;
    QList<QList<qsizetype>> grupos;   // each item's rows, the items as they first come
    for (qsizetype i = 0; i < lidas.size(); ++i) {
        // grupos.size() is the index the new group will have, as the group is added only
        // afterwards; for a known key the stored index stands.
        const auto [it, novo] = grupoDo.try_emplace(itemDa[i], grupos.size());
        if (novo) grupos.emplaceBack();
        grupos[it->second] << i;
    }
    QList<Linha> linhas;
    for (const QList<qsizetype>& grupo : std::as_const(grupos)) {
        ParesPorTamanho item;
        for (qsizetype k : grupo) item.soma(lidas[k].tamanho, lidas[k].pares);
        if (item.contados() == 0) continue;
        for (const ParesPorTamanho::Tamanho& t : item.tamanhos()) {
            // tirar gathers the negative rows of this size as a positive amount still to take;
            // primeira is the size's first row whatever its sign.
            qint64 tirar = 0;
            qsizetype primeira = -1;
            for (qsizetype k : grupo)
                if (lidas[k].tamanho == t.tamanho) {
                    if (primeira < 0) primeira = k;
                    if (lidas[k].pares < 0) tirar -= lidas[k].pares;
                }
            // With rows 10, 6 and -12, tirar is 12: the first row falls to 0 and is dropped, the
            // second gives 2 and stays with 4.
            for (qsizetype k : grupo) {
                if (lidas[k].tamanho != t.tamanho || lidas[k].pares <= 0) continue;
                Linha l = lidas[k];
                const qint64 tira = qMin(tirar, l.pares);
                l.pares -= tira;
                tirar -= tira;
                if (l.pares != 0) linhas << l;
            }
            // With rows 5 and -8 the 5 is used up and 3 remain, so a row of -3 is kept and the
            // size still nets -3.
            if (tirar > 0) {
                Linha l = lidas[primeira];
                l.pares = -tirar;
                linhas << l;
            }
        }
    }
    Embalamento e;
    // Sizes come from the netted rows, so one whose rows were all used up takes no column.
    for (const Linha& l : linhas)
        if (!e.tamanhos.contains(l.tamanho)) e.tamanhos << l.tamanho;
    std::sort(e.tamanhos.begin(), e.tamanhos.end());
    // the rows of further sizes count nowhere
    e.tamanhos = e.tamanhos.mid(0, 10);
    using Chave = std::tuple<qint64, QString, int, QString>;
    // The map's key order is the order of the result: date, customer, order, remessa. No separate
    // sort follows.
    std::map<Chave, LinhaTmp262> tabela;
    for (const Linha& l : linhas) {
        const int coluna = int(e.tamanhos.indexOf(l.tamanho));
        if (coluna < 0) continue;
        // Skips eight characters; an observation of eight or fewer gives an empty remessa.
        const QString remessa = l.observacao.mid(8, 20);
        auto [it, nova] = tabela.try_emplace(Chave{l.entrega.toJulianDay(), l.cliente, l.pedido, remessa});
        LinhaTmp262& w = it->second;
        if (nova) w = {c.referencia, l.entrega, l.cliente, l.pedido, remessa, 0, QVector<qint64>(10, 0)};
        // Both grow together and rows without a column were skipped above, so the total equals the
        // sum of the ten columns.
        w.qtdTot += l.pares;
        w.qtd[coluna] += l.pares;
    }
    for (auto& [k, w] : tabela) e.linhas << w;
    return e;
}

std::unique_ptr<report::Report> RelatorioEmbalamento(const Embalamento& e)
{
    using namespace report;
    // report pixels at 96 per inch
    auto mm = [](double px) { return px * 25.4 / 96.0; };
    // Six fixed fields come first, so the size fields start at index 6; the detail band below
    // relies on campos[6 + i], and addRow on the same order.
    QStringList campos{u"referencia"_s, u"entrega"_s, u"cliente"_s, u"pedido"_s, u"remessa"_s, u"qtd_tot"_s};
    for (int i = 1; i <= 10; ++i) campos << u"qtd_t%1"_s.arg(i, 2, 10, QChar(u'0'));
    auto fonte = std::make_shared<MemoryRowSource>(campos);
    qint64 totTot = 0;
    QVector<qint64> tot(10, 0);
    for (const LinhaTmp262& l : e.linhas) {
        QVariantList v{l.referencia, l.entrega, l.cliente, l.pedido, l.remessa, l.qtdTot};
        for (int i = 0; i < 10; ++i) v << l.qtd.value(i);
        fonte->addRow(v);
        // the totals come from the rows, not from the bands as they print
        totTot += l.qtdTot;
        for (int i = 0; i < 10; ++i) tot[i] += l.qtd.value(i);
    }
    auto rep = RelatorioPaisagem(u"RLReport1"_s, u"Programação de entrega por referência e data"_s, Paper::A4, fonte);
    const FontSpec negrito{u"Arial"_s, 8, true};
    // In pixels: the tenth size column starts at 515 + 9 * 47 = 938 and ends at 980, five short of
    // the FATURA box at 985.
    const double tamX = 515, tamPasso = 47, tamLarg = 42;

    Band& cab = rep->addBand(BandKind::PageHeader, u"RLBand1"_s, mm(60));
    TituloCentrado(cab, u"RLLabelTitulo"_s, u"PROGRAMAÇÃO DE EMBALAMENTO"_s, mm(tamX), mm(tamPasso * 9 + tamLarg), 11, mm(18));
    struct Titulo {
        QString nome, texto;
        // By default a title fills both heading rows, 22 to 58; stacked ones take 22 to 40 or 40
        // to 58.
        double x, w, y = 22, h = 36;
    };
    QList<Titulo> titulos{{u"RLLabelCliente"_s, u"CLIENTE"_s, 7, 100},    {u"RLLabelEntrega"_s, u"ENTREGA"_s, 112, 70},
                          {u"RLLabelPrior"_s, u"PRIOR"_s, 187, 34},       {u"RLLabelRemessa"_s, u"REMESSA"_s, 225, 90},
                          {u"RLLabelOCompra"_s, u"O.COMPRA"_s, 320, 60},  {u"RLLabelAlma"_s, u"ALMA"_s, 384, 64, 22, 18},
                          {u"RLLabelReq"_s, u"REQ."_s, 384, 30, 40, 18},  {u"RLLabelEntr"_s, u"ENTR."_s, 418, 32, 40, 18},
                          {u"RLLabelTotal"_s, u"TOTAL"_s, 453, 58},       {u"RLLabelGrade"_s, u"GRADE"_s, tamX, tamPasso * 9 + tamLarg, 22, 18},
                          {u"RLLabelFatura"_s, u"FATURA"_s, 985, 44},     {u"RLLabelNF"_s, u"NF"_s, 1034, 44}};
    for (int i = 0; i < 10; ++i)
        titulos << Titulo{u"RLLabelTam%1"_s.arg(i + 1, 2, 10, QChar(u'0')), e.tamanhos.value(i), tamX + tamPasso * i, tamLarg, 40, 18};
    for (const Titulo& x : titulos) {
        cab.addRect(u"RLDraw"_s + x.nome.mid(7), {mm(x.x), mm(x.y), mm(x.w), mm(x.h)});
        Label& l = cab.addLabel(x.nome, {mm(x.x), mm(x.y + 2), mm(x.w), mm(14)}, x.texto);
        // a title keeps clear of its box's edges, as the texts under it do
        l.font = FonteQueCabe(negrito, {x.texto}, mm(x.w - 4));
        l.align = Qt::AlignHCenter;
    }

    Group& g = rep->addGroup(u"RLGroup1"_s, {u"referencia"_s});
    Band& gh = rep->addGroupHeader(g, u"RLBand3"_s, mm(20));
    gh.addLabel(u"RLLabelReferencia"_s, {mm(7), mm(2), mm(100), mm(16)}, u"REFERÊNCIA: "_s).font = negrito;
    gh.addField(u"RLDBTextReferencia"_s, {mm(107), mm(2), mm(300), mm(16)}, u"referencia"_s).font = negrito;

    Band& d = rep->detail(u"RLBand2"_s, mm(18));
    auto campo = [&](const QString& nome, const QString& f, double x, double w, bool centro) -> FieldText& {
        d.addRect(u"RLDrawDet"_s + nome, {mm(x), 0, mm(w), mm(18)});
        FieldText& t = d.addField(nome, {mm(x + 2), mm(2), mm(w - 4), mm(14)}, f);
        if (centro) t.align = Qt::AlignHCenter;
        return t;
    };
    // the trade name's 20 characters whole in their box: smaller letters for a name that needs
    // them, the others as they are
    FieldText& cliente = campo(u"RLDBTextCliente"_s, u"cliente"_s, 7, 100, false);
    // Font and width are captured by value at the start, so each row is fitted from the full size
    // and not from one shrunk for an earlier name.
    d.beforePrint = [fonte = cliente.font, largura = cliente.rect.width()](BandContext& c) {
        c.element<FieldText>(u"RLDBTextCliente"_s).font = FonteQueCabe(fonte, {c.text(u"cliente"_s)}, largura);
    };
    campo(u"RLDBTextEntrega"_s, u"entrega"_s, 112, 70, true);
    campo(u"RLDBTextRemessa"_s, u"remessa"_s, 225, 90, false);
    campo(u"RLDBTextPedido"_s, u"pedido"_s, 320, 60, true);
    campo(u"RLDBTextTotal"_s, u"qtd_tot"_s, 453, 58, true);
    for (int i = 0; i < 10; ++i) campo(u"RLDBTextTam%1"_s.arg(i + 1, 2, 10, QChar(u'0')), campos[6 + i], tamX + tamPasso * i, tamLarg, true);
    // the packers fill these in
    for (const auto& [nome, x, w] : {std::tuple{u"Prior"_s, 187.0, 34.0}, {u"Req"_s, 384.0, 30.0}, {u"Entr"_s, 418.0, 32.0},
                                     {u"Fatura"_s, 985.0, 44.0}, {u"NF"_s, 1034.0, 44.0}})
        d.addRect(u"RLDrawDet"_s + nome, {mm(x), 0, mm(w), mm(18)});

    Band& s = rep->addBand(BandKind::Summary, u"RLBand4"_s, mm(20));
    s.addLabel(u"RLLabelTotalGeral"_s, {mm(349), mm(2), mm(100), mm(16)}, u"TOTAL GERAL: "_s).font = negrito;
    Label& lt = s.addLabel(u"RLLabelTotTot"_s, {mm(453), mm(2), mm(58), mm(16)}, QString::number(totTot));
    lt.align = Qt::AlignHCenter;
    lt.font = negrito;
    // Placed at the same x as the size columns; a column without a size shows 0.
    for (int i = 0; i < 10; ++i) {
        Label& l = s.addLabel(u"RLLabelTotT%1"_s.arg(i + 1, 2, 10, QChar(u'0')), {mm(tamX + tamPasso * i), mm(2), mm(tamLarg), mm(16)},
                              QString::number(tot[i]));
        l.align = Qt::AlignHCenter;
        l.font = negrito;
    }
    return rep;
}

} // namespace pcp::shipping
