#include "talao/TalaoYvosk.h"
#include "platform/report/Report.h"
#include "platform/text/Format.h"

using Qt::StringLiterals::operator""_s;

namespace pcp::talao {

QList<TicketYvosk> MontaTalaoYvosk(const LeituraItens& l)
{
    QList<TicketYvosk> t;
    for (const ItemCorte& i : l.itens) {
        const ProdutoTalao p = l.produtos.value(i.produto);
        t << TicketYvosk{i, p.nome1, l.clientes.value(i.cliente), Format(u"%6.6d"_s, {i.produto}), LinhasDeCorte(p, i.quantidade, false)};
    }
    return t;
}

std::unique_ptr<report::Report> RelatorioTalaoYvosk(const QList<TicketYvosk>& t, const QString& dirFotos)
{
    using namespace report;
    auto itens = std::make_shared<MemoryRowSource>(
        QStringList{u"Chave"_s, u"NOME1"_s, u"Num_Pdcp"_s, u"NOME"_s, u"DT_ENTINI"_s, u"Foto"_s});
    auto linhas = std::make_shared<MemoryRowSource>(QStringList{u"Chave"_s, u"Descricao"_s, u"Unid_Consumo"_s, u"UnidPorCorte"_s,
                                                                u"NumCortes"_s, u"ConsumoUnit"_s, u"QtdPed"_s, u"ConsumoTotal"_s,
                                                                u"UnidEstoque"_s});
    int n = 0;
    for (const TicketYvosk& x : t) {
        ++n;
        itens->addRow({n, x.nomeProduto, x.item.pedido, x.nomeCliente, x.item.entIni.isValid() ? QVariant(x.item.entIni) : QVariant(), x.foto});
        for (const LinhaCorte& c : x.linhas)
            linhas->addRow({n, c.descricao, c.unidConsumo, c.unidPorCorte, c.numCortes, c.consumoUnit, c.qtdPed, c.consumoTotal(), c.unidEstoque});
        // the table prints also without sheet lines: its ruled line, empty
        if (x.linhas.isEmpty()) linhas->addRow({n, {}, {}, {}, {}, {}, {}, {}, {}});
    }
    auto rep = std::make_unique<Report>(u"Rep1"_s);
    rep->title = u"Impressão de Talões"_s;
    rep->setPaper(Paper::Letter);
    rep->setMargins(10, 10, 10, 10);
    rep->font = FontSpec{u"Arial"_s, 11};
    rep->setSource(itens);
    Band& b = rep->detail(u"QRBand2"_s, 45.2);
    auto linha = [&](const QString& nome, const QString& rotulo, const QString& campo, double y) {
        Label& l = b.addLabel(u"lb"_s + nome, {2.6, y, 24.5, 5}, rotulo);
        l.font.pointSize = 10;
        b.addField(u"db"_s + nome, {27.1, y, 115, 5}, campo);
    };
    linha(u"Referencia"_s, u"REFERÊNCIA: "_s, u"NOME1"_s, 2.6);
    linha(u"Pedido"_s, u"PEDIDO: "_s, u"Num_Pdcp"_s, 7.7);
    linha(u"Cliente"_s, u"CLIENTE: "_s, u"NOME"_s, 13.1);
    linha(u"Entrega"_s, u"ENTREGA: "_s, u"DT_ENTINI"_s, 18.5);
    Image& foto = b.addImage(u"imgFoto"_s, {145.0, 2.6, 35.3, 33.7});
    foto.fit = ImageFit::Stretch;
    foto.clearEachBand = true;
    const QList<std::pair<QString, double>> cab{{u"Matéria-Prima"_s, 2.6}, {u"Un.Cons."_s, 79.6},  {u"Qtd.p/Corte"_s, 95.8},
                                                {u"Num.Cortes"_s, 115.6},  {u"Cons.Unit."_s, 135.7}, {u"Pedido"_s, 153.7},
                                                {u"Cons.Tot."_s, 166.4},   {u"Un.Est."_s, 183.1}};
    b.addRect(u"shCabecalho"_s, {2, 40.0, 193, 5});
    for (int i = 0; i < cab.size(); ++i) {
        const double fim = i + 1 < cab.size() ? cab[i + 1].second : 195.0;
        b.addLabel(u"lbCol"_s + QString::number(i + 1), {cab[i].second, 40.2, fim - cab[i].second - 0.5, 4.6}, cab[i].first).font.pointSize = 10;
    }
    b.beforePrint = [dirFotos](BandContext& c) { CarregaFoto(c.element<Image>(u"imgFoto"_s), dirFotos, c.text(u"Foto"_s)); };

    SubDetail& sd = rep->addSubDetail(u"QRSubDetail1"_s, linhas, 4.8, {u"Chave"_s}, {u"Chave"_s});
    Band& s = *sd.band;
    s.font.pointSize = 10;
    auto col = [&](const QString& campo, int i, const QString& mascara, bool direita) {
        const double x = cab[i].second, fim = i + 1 < cab.size() ? cab[i + 1].second : 195.0;
        FieldText& f = s.addField(u"db"_s + campo, {x, 0, fim - x - 1, 4.6}, campo, mascara);
        if (direita) f.align = Qt::AlignRight;
    };
    col(u"Descricao"_s, 0, {}, false);
    col(u"Unid_Consumo"_s, 1, {}, false);
    col(u"UnidPorCorte"_s, 2, u"#,##0.0"_s, true);
    col(u"NumCortes"_s, 3, {}, true);
    col(u"ConsumoUnit"_s, 4, u"#,##0.0000"_s, true);
    col(u"QtdPed"_s, 5, {}, true);
    col(u"ConsumoTotal"_s, 6, u"#,##0.0000"_s, true);
    col(u"UnidEstoque"_s, 7, {}, false);
    s.addHLine(u"lnLinha"_s, 2, 4.7, 193);
    rep->addBand(BandKind::PageFooter, u"QRBand3"_s, 15.1);
    return rep;
}

} // namespace pcp::talao
