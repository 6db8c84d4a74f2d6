#include "talao/TalaoTanquivelos.h"
#include "platform/report/Report.h"

using Qt::StringLiterals::operator""_s;

namespace pcp::talao {

QList<FichaTanquivelos> MontaTalaoTanquivelos(const LeituraTalao& l)
{
    QList<FichaTanquivelos> f;
    for (const LinhaLote& r : l.linhas) {
        const ItemTalao it = l.itens.value(chaveItem(r.pedido, r.cliente, r.numItem));
        const PedidoTalao ped = l.pedidos.value(chavePedido(r.pedido, r.cliente));
        FichaTanquivelos x;
        x.seq = r.seqTalao.left(7);
        x.ref = QString::number(r.talao).left(20);
        x.unidade = it.unid2.left(4);
        x.quantidade = r.pares;
        x.materialA = it.descrProd.left(30);
        x.materialB = ped.obser1.left(30);
        x.oc = QString::number(r.pedido).left(10);
        x.remessa = QString::number(r.programa).left(15);
        x.cor = it.descrPro2.left(20);
        x.entrada = it.entIni;
        x.repres = ped.representante.left(20);
        x.cliente = l.fantasias.value(r.cliente).left(30);
        x.largura = it.largura2;
        x.saida = it.entPrev;
        x.observ = it.observacao.left(60);
        f << x;
    }
    return f;
}

std::unique_ptr<report::Report> RelatorioTalaoTanquivelos(const QList<FichaTanquivelos>& fichas)
{
    using namespace report;
    const QStringList campos{u"Seq1"_s,   u"Ref1"_s,     u"Tamanho1"_s, u"Quant1"_s,   u"MaterialA1"_s, u"MaterialB1"_s, u"OC1"_s,
                             u"Remessa1"_s, u"Cor1"_s,   u"Entrega1"_s, u"Repres1"_s,  u"Cliente1"_s,   u"Quant2"_s,     u"Entrega2"_s,
                             u"Observ1"_s};
    auto fonte = std::make_shared<MemoryRowSource>(campos);
    auto data = [](const QDate& d) { return d.isValid() ? QVariant(d) : QVariant(); };
    for (const FichaTanquivelos& x : fichas)
        fonte->addRow({x.seq, x.ref, x.unidade, x.quantidade, x.materialA, x.materialB, x.oc, x.remessa, x.cor, data(x.entrada),
                       x.repres, x.cliente, x.largura.toDouble(), data(x.saida), x.observ});

    auto rep = std::make_unique<Report>(u"Rep1"_s);
    rep->title = u"Impressão de Talões"_s;
    rep->setPaper(Paper::A4);
    rep->setMargins(5, 10, 10, 5);
    rep->font = FontSpec{u"Arial"_s, 12};
    rep->setSource(fonte);
    Band& b = rep->detail(u"QRBand1"_s, 136.3);
    const double w = 190;
    int n = 0;
    for (double y : {0.4, 9.7, 18.1, 26.5, 34.8, 43.2, 79.8, 88.6, 97.0, 105.4, 113.8, 122.1, 130.5})
        b.addHLine(u"lnH"_s + QString::number(++n), 0, y, w);
    b.addVLine(u"lnEsq"_s, 0, 0.9, 79.4);
    b.addVLine(u"lnDir"_s, w, 0.9, 79.4);
    auto rotulo = [&](const QString& nome, double x, double y, double larg, const QString& texto) -> Label& {
        Label& l = b.addLabel(nome, {x, y, larg, 3.5}, texto);
        l.font = FontSpec{u"Arial"_s, 7, true};
        return l;
    };
    auto valor = [&](const QString& nome, double x, double y, double larg, const QString& campo, const QString& mascara = {}) -> FieldText& {
        return b.addField(nome, {x, y, larg, 5}, campo, mascara);
    };
    Label& titulo = b.addLabel(u"lbTitulo"_s, {2.6, 0.9, 66, 8}, u"Ficha de Produção"_s);
    titulo.font = FontSpec{u"Arial"_s, 20, true};
    rotulo(u"lbDataEntrada"_s, 71.4, 0.9, 34, u"DATA ENTRADA"_s);
    valor(u"dbEntrega1"_s, 71.4, 4.4, 34, u"Entrega1"_s);
    rotulo(u"lbDataSaida"_s, 107.6, 0.9, 34, u"DATA SAÍDA"_s);
    valor(u"dbEntrega2"_s, 107.6, 4.4, 34, u"Entrega2"_s);
    b.addVLine(u"lnData1"_s, 70.4, 0.4, 9.3);
    b.addVLine(u"lnData2"_s, 106.6, 0.4, 9.3);
    b.addVLine(u"lnData3"_s, 142.8, 0.4, 9.3);
    Label& nro = b.addLabel(u"lbNumero"_s, {143.8, 0.9, 14, 8}, u"Nº "_s);
    nro.font = FontSpec{u"Arial"_s, 20, true};
    FieldText& ref = b.addField(u"dbRef1"_s, {157.8, 0.9, 32, 8}, u"Ref1"_s);
    ref.font = FontSpec{u"Arial"_s, 20, true};
    rotulo(u"lbCliente"_s, 2, 10.1, 40, u"CLIENTE"_s);
    valor(u"dbCliente1"_s, 2, 13.1, 94, u"Cliente1"_s);
    rotulo(u"lbPedido"_s, 97.0, 10.1, 40, u"Nº DO PEDIDO"_s);
    valor(u"dbOC1"_s, 97.0, 13.1, 90, u"OC1"_s);
    b.addVLine(u"lnPedido"_s, 96.0, 9.7, 8.4);
    rotulo(u"lbMaterial"_s, 2, 18.5, 40, u"MATERIAL"_s);
    valor(u"dbMaterialA1"_s, 2, 21.5, 94, u"MaterialA1"_s);
    rotulo(u"lbLargura"_s, 97.0, 18.5, 34, u"LARGURA"_s);
    valor(u"dbQuant2"_s, 97.0, 21.5, 34, u"Quant2"_s, u"#,###,##0.00"_s).align = Qt::AlignRight;
    rotulo(u"lbQuantidade"_s, 132.3, 18.5, 34, u"QUANTIDADE"_s);
    valor(u"dbQuant1"_s, 132.3, 21.5, 34, u"Quant1"_s, u"#,###,##0.00"_s).align = Qt::AlignRight;
    rotulo(u"lbUnid"_s, 167.6, 18.5, 20, u"UNID."_s);
    valor(u"dbTamanho1"_s, 167.6, 21.5, 20, u"Tamanho1"_s);
    for (auto [i, x] : {std::pair{1, 96.0}, {2, 131.3}, {3, 166.6}}) b.addVLine(u"lnMat"_s + QString::number(i), x, 18.1, 8.4);
    rotulo(u"lbCor"_s, 2, 26.9, 40, u"COR"_s);
    valor(u"dbCor1"_s, 2, 29.9, 180, u"Cor1"_s);
    rotulo(u"lbTempo"_s, 2, 35.3, 60, u"TEMPO TINGIMENTO"_s);
    rotulo(u"lbRama"_s, 2, 43.7, 40, u"RAMA"_s);
    b.addVLine(u"lnRama"_s, 95, 43.2, 36.6);
    rotulo(u"lbObservacao"_s, 97, 43.7, 40, u"OBSERVAÇÃO"_s);
    FieldText& obs = valor(u"dbObserv1"_s, 97, 47.2, 91, u"Observ1"_s);
    obs.wordWrap = true;
    obs.rect.setHeight(30);
    const QStringList colunas{u"N.F."_s, u"O.C."_s, u"COD"_s, u"Peso"_s, u"Entrada"_s, u"Rubrica"_s, u"Obs."_s};
    const double cw = w / colunas.size();
    for (int i = 0; i < colunas.size(); ++i) {
        rotulo(u"lbCol"_s + QString::number(i + 1), i * cw + 1, 82.0, cw - 2, colunas[i]).align = Qt::AlignHCenter;
        if (i > 0) b.addVLine(u"lnCol"_s + QString::number(i + 1), i * cw, 79.8, 50.7);
    }
    valor(u"dbMaterialB1"_s, 1, 89.5, cw * 2, u"MaterialB1"_s);
    return rep;
}

} // namespace pcp::talao
