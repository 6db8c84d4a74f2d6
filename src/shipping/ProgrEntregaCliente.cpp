/*
 * Fetches the order items that fall within a delivery period, a programme range and an issue
 * period, attaches their observation lines, and lays the result out as a banded report grouped by
 * customer name. The reader runs two queries built from the same join and filter and matches the
 * second to the first through a text key of order, customer and item. The report builder works
 * from the finished list alone: it copies it into two in-memory sources, items and observation
 * lines, tied by a running number, and the bands refer to the fields by name.
 */
#include "shipping/ProgrEntregaCliente.h"
#include "platform/db/Query.h"
#include "platform/report/Report.h"
#include "shipping/RelatorioPaisagem.h"
#include <QHash>

using Qt::StringLiterals::operator""_s;

namespace pcp::shipping {

QList<LinhaProgrEntrega> LeProgrEntregaCliente(db::Database& db, int filial, const CriteriosProgrEntrega& c)
{
    // A null delivery date, programme or issue date satisfies none of these comparisons, so such a
    // row is left out.
    const QString filtro = u"WHERE i.Filial = :fil AND i.SISTEMA = '0' AND i.DT_ENTITEM >= :eini AND i.DT_ENTITEM <= :efim "
                           "AND i.Num_Progr >= :pini AND i.Num_Progr <= :pfim AND s.DT_EMISSAO >= :dini AND s.DT_EMISSAO <= :dfim"_s;
    // Inner joins: an item without its customer record or its order header is not listed.
    const QString juncao = u"FROM PDCPI i JOIN CLIFOR c ON c.Filial = i.Filial AND c.Cod_Clifor = i.Cod_Clifor "
                           "JOIN PDCPS s ON s.Filial = i.Filial AND s.SISTEMA = i.SISTEMA AND s.Num_PdCp = i.Num_Pdcp "
                           "AND s.Cod_Clifor = i.Cod_Clifor "_s;
    auto liga = [&](db::Query& q) {
        q.SetParam(u"fil"_s, filial);
        q.SetParam(u"eini"_s, c.entregaIni);
        q.SetParam(u"efim"_s, c.entregaFim);
        q.SetParam(u"pini"_s, c.programaIni);
        q.SetParam(u"pfim"_s, c.programaFim);
        q.SetParam(u"dini"_s, c.emissaoIni);
        q.SetParam(u"dfim"_s, c.emissaoFim);
        q.SetUniDirectional(true);
    };
    QList<LinhaProgrEntrega> linhas;
    QHash<QString, int> onde;
    // The slashes keep the parts apart: 1, 23, 4 and 12, 3, 4 would both read 1234 without them.
    auto chave = [](int pedido, int cliente, int item) { return u"%1/%2/%3"_s.arg(pedido).arg(cliente).arg(item); };
    // The name comes first in the order because the report groups on NOME; null names sort as
    // empty ones.
    db::Query q(db, u"SELECT c.NOME, i.Num_Pdcp, i.Cod_Clifor, i.Num_Item, s.OBSER1, i.DESCR_PROD, i.Quantid2, i.Unid2, i.Largura2, "
                    "s.DT_EMISSAO, i.DT_ENTITEM, i.Observacao "_s + juncao + filtro +
                        u" ORDER BY COALESCE(c.NOME, ''), i.Num_Pdcp, i.Num_Item, i.Cod_Clifor"_s);
    liga(q);
    for (q.Open(); !q.Eof(); q.Next()) {
        LinhaProgrEntrega l;
        l.cliente = q.Fields(0).AsString();
        l.pedido = q.Fields(1).AsInteger();
        l.codCliente = q.Fields(2).AsInteger();
        l.numItem = q.Fields(3).AsInteger();
        l.obser1 = q.Fields(4).AsString();
        l.descricao = q.Fields(5).AsString();
        l.quantid2 = q.Fields(6).AsFloat();
        l.unid2 = q.Fields(7).AsString();
        if (!q.Fields(8).IsNull()) l.largura2 = q.Fields(8).AsFloat();
        l.emissao = q.Fields(9).AsDate();
        l.entrega = q.Fields(10).AsDate();
        l.observacao = q.Fields(11).AsString();
        // Taken before the append, so the size is the index the row is about to get; a repeated
        // key ends up pointing at the later row.
        onde.insert(chave(l.pedido, l.codCliente, l.numItem), int(linhas.size()));
        linhas.append(l);
    }
    q.Close();
    // the observation lines of the same rows, in their order
    db::Query o(db, u"SELECT b.Num_Pdcp, b.Cod_Clifor, b.Num_Item, b.Observacao FROM ObsPdcpi b WHERE EXISTS (SELECT 1 "_s + juncao + filtro +
                        u" AND b.Filial = i.Filial AND b.SISTEMA = i.SISTEMA AND b.Num_Pdcp = i.Num_Pdcp AND b.Cod_Clifor = i.Cod_Clifor "
                        "AND b.Num_Item = i.Num_Item) ORDER BY b.Num_Pdcp, b.Cod_Clifor, b.Num_Item, b.Linha"_s);
    // Same parameters as the first query, as the filter is repeated inside EXISTS; unlike a join,
    // EXISTS returns each observation line once however many item rows match.
    liga(o);
    for (o.Open(); !o.Eof(); o.Next()) {
        const auto it = onde.constFind(chave(o.Fields(0).AsInteger(), o.Fields(1).AsInteger(), o.Fields(2).AsInteger()));
        if (it != onde.constEnd()) linhas[*it].linhas << o.Fields(3).AsString();
    }
    return linhas;
}

std::unique_ptr<report::Report> RelatorioProgrEntregaCliente(const QList<LinhaProgrEntrega>& linhas)
{
    using namespace report;
    // The order here is the order of the values in each addRow below; a field added to one must be
    // added at the same place in the other.
    const QStringList campos{u"NOME"_s,     u"Chave"_s,     u"OBSER1"_s,    u"DESCR_PROD"_s, u"Quantid2"_s, u"Unid2"_s,
                             u"Largura2"_s, u"Num_Pdcp"_s,  u"Num_Item"_s,  u"DT_EMISSAO"_s, u"Dt_EntItem"_s, u"Observacao"_s};
    auto fonte = std::make_shared<MemoryRowSource>(campos);
    auto obs = std::make_shared<MemoryRowSource>(QStringList{u"Chave"_s, u"Observacao"_s});
    int n = 0;
    for (const LinhaProgrEntrega& l : linhas) {
        // each item row keeps its own lines, also when an order and item repeat under two names
        const int chave = ++n;
        fonte->addRow(QVariantList{l.cliente, chave, l.obser1, l.descricao, l.quantid2, l.unid2, l.largura2 ? QVariant(*l.largura2) : QVariant(), l.pedido, l.numItem,
                                   l.emissao, l.entrega, l.observacao});
        for (const QString& t : l.linhas) obs->addRow(QVariantList{chave, t});
    }
    auto rep = RelatorioPaisagem(u"QuickRep1"_s, u"Programação de Entrega por Cliente"_s, Paper::Letter, fonte);
    // the delivery date ends 268.6 mm from the band's left edge: side margins of 5 mm keep it,
    // and its title, on the page
    rep->setMargins(5, 10, 5, 10);
    // Read after the margins are set: landscape Letter is 279.4 mm wide, less 5 on each side
    // leaves 269.4, just past the 268.6 needed.
    const double w = rep->contentWidth();
    const FontSpec negrito{u"Arial"_s, 8, true};

    Band& titulo = rep->addBand(BandKind::Title, u"QRBand1"_s, 14);
    TituloCentrado(titulo, u"QRLabelTitulo"_s, u"PROGRAMAÇÃO DE ENTREGA POR CLIENTE"_s, 0, w, 12, 6);
    const QList<std::pair<QString, double>> colunas{{u"N.Fiscal"_s, 1.9},  {u"Material"_s, 16.4}, {u"Observação"_s, 74.1},
                                                    {u"Quant"_s, 172.0},   {u"Un"_s, 185.7},      {u"Largura"_s, 193.1},
                                                    {u"Pedido/Item"_s, 207.4}, {u"Emissão"_s, 234.2}, {u"Entrega"_s, 251.6}};
    for (int i = 0; i < colunas.size(); ++i) {
        const double fim = i + 1 < colunas.size() ? colunas[i + 1].second : w;
        Label& c = titulo.addLabel(u"QRLabel"_s + QString::number(i + 1), {colunas[i].second, 8, fim - colunas[i].second, 4}, colunas[i].first);
        c.font = negrito;
    }
    titulo.addHLine(u"QRShape1"_s, 0, 13, w);

    Group& g = rep->addGroup(u"QRGroup1"_s, {u"NOME"_s});
    Band& gh = rep->addGroupHeader(g, u"QRGroupCliente"_s, 5);
    gh.addLabel(u"QRLabelCliente"_s, {1.9, 0.5, 17, 4}, u"CLIENTE: "_s).font = negrito;
    gh.addField(u"QRDBTextNome"_s, {19, 0.5, 150, 4}, u"NOME"_s).font = negrito;

    // two rows when the item has an observation of its own, else one
    Band& d = rep->detail(u"QRBand2"_s, 8.5);
    d.addField(u"QRDBTextObser1"_s, {1.9, 0.2, 13.8, 4}, u"OBSER1"_s);
    d.addField(u"QRDBTextDescr"_s, {16.4, 0.2, 154.5, 4}, u"DESCR_PROD"_s);
    d.addField(u"QRDBTextQuant"_s, {172.0, 0.2, 13, 4}, u"Quantid2"_s);
    d.addField(u"QRDBTextUnid"_s, {185.7, 0.2, 7, 4}, u"Unid2"_s);
    d.addField(u"QRDBTextLargura"_s, {193.1, 0.2, 14, 4}, u"Largura2"_s);
    d.addLabel(u"QRLabelPedItem"_s, {207.4, 0.2, 26.5, 4}, QString());
    d.addField(u"QRDBTextEmissao"_s, {234.2, 0.2, 17, 4}, u"DT_EMISSAO"_s);
    d.addField(u"QRDBTextEntrega"_s, {251.6, 0.2, 17, 4}, u"Dt_EntItem"_s);
    d.addField(u"QRDBTextObs"_s, {16.4, 4.2, 96.8, 4}, u"Observacao"_s);
    // Runs for each row on the same band, so height and visibility are set both ways or the
    // previous row's would remain. The observation lies from 4.2 to 8.2 mm: it fits in 8.5 and
    // must be hidden at 4.5.
    d.beforePrint = [](BandContext& c) {
        const bool obs = !c.text(u"Observacao"_s).isEmpty();
        c.band.height = obs ? 8.5 : 4.5;
        c.element<FieldText>(u"QRDBTextObs"_s).visible = obs;
        c.element<Label>(u"QRLabelPedItem"_s).caption = u"Ped:"_s + c.text(u"Num_Pdcp"_s) + u"  It:"_s + c.text(u"Num_Item"_s);
    };

    // Both field lists name Chave: an item row is followed by the obs rows that carry its number,
    // and by nothing when it has no lines.
    SubDetail& s = rep->addSubDetail(u"QRSubDetail1"_s, obs, 4.5, {u"Chave"_s}, {u"Chave"_s});
    s.band->addField(u"QRDBTextObsLinha"_s, {16.4, 0.2, 154.5, 4}, u"Observacao"_s);
    return rep;
}

} // namespace pcp::shipping
