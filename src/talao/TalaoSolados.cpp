#include "talao/TalaoSolados.h"
#include "core/ReservaLote.h"
#include "platform/db/Database.h"
#include "platform/db/Errors.h"
#include "platform/report/Report.h"
#include "platform/sys/Photo.h"
#include "platform/text/Format.h"
#include "platform/text/Rounding.h"
#include <cmath>

using Qt::StringLiterals::operator""_s;

namespace pcp::talao {

QString CupomSolado::textoTamanho() const { return tamanho.isEmpty() ? QString() : u"Nº"_s + tamanho; }

QString CupomSolado::textoPares() const
{
    if (tamanho.isEmpty()) return {};
    const bool inteiro = quantidade == std::trunc(quantidade);
    const QString pares = inteiro ? QString::number(TruncaInteiro(quantidade)) : Currency::fromDouble(quantidade).toText(2);
    return pares + materialA.mid(27, 3);
}

QString CupomSolado::textoOC() const { return tamanho.isEmpty() ? QString() : u"OC:"_s + oc; }

QString CupomSolado::textoEntrega() const { return tamanho.isEmpty() || !entrega.isValid() ? QString() : entrega.toString(u"dd/MM/yy"_s); }

QString BarrasSolado(int programa, int talao, int produto)
{
    const QString b = Format(u"%9.9d%6.6d%6.6d"_s, {programa, talao, produto}) + u"001"_s;
    if (b.size() != 24) return {};
    for (QChar c : b)
        if (!c.isDigit()) return {};
    return b;
}

TalaoSolados MontaTalaoSolados(const LeituraTalao& l)
{
    TalaoSolados t;
    t.lidos = l.lidos;
    std::optional<CupomSolado> pendente;
    // the list row being filled, and the order item line and row it belongs to
    std::optional<LinhaEmbalamento> linha;
    QString itemAtual, linhaAtual;
    int contador = 0;
    for (const LinhaLote& r : l.linhas) {
        if (r.impresso) t.jaImpresso = true;
        const ProdutoTalao pr = l.produtos.value(r.produto);
        QString massa, material, cor;
        for (const LinhaFicha& f : pr.linhas) {
            if (AplicacaoE(f.descAplic, aplicacao::Massa)) {
                massa = f.nome2;
                material = f.nome1;
            } else if (AplicacaoE(f.descAplic, u"PINTURA"_s))
                cor = f.nome1;
        }
        const PedidoTalao ped = l.pedidos.value(chavePedido(r.pedido, r.cliente));
        const ItemTalao it = l.itens.value(chaveItem(r.pedido, r.cliente, r.numItem));
        const QString cliente = l.fantasias.value(r.cliente).left(30);

        // the packing list: a row per order item and size, grouped on the whole order-item key
        const QString item = chaveItem(r.pedido, r.cliente, r.sequencia);
        const QString deLinha = chaveItem(r.pedido, r.cliente, r.numItem);
        if (item != itemAtual || deLinha != linhaAtual) {
            if (linha) t.lista << *linha;
            LinhaEmbalamento e;
            e.item = r.sequencia;
            e.tamanho = r.tamanho.left(3);
            e.pedido = QString::number(r.pedido).left(8);
            e.codCliente = r.cliente;
            e.ref = pr.referencia.left(7);
            e.cliente = cliente;
            e.material = material.left(30);
            e.massa = massa.left(30);
            e.cor = cor.left(20);
            e.entrega = it.entPrev;
            e.obsPedido = it.observacao.left(60);
            if (item != itemAtual) e.quantidade = Currency::fromDouble(l.paresDoItem.value(item));
            linha = e;
            itemAtual = item;
            linhaAtual = deLinha;
            contador = 0;
        }
        ++contador;
        linha->quantTam += Currency::fromInt(TruncaInteiro(r.pares));
        linha->observacao += QString::number(contador) + u"  "_s;

        CupomSolado c;
        c.talao = r.talao;
        c.item = r.sequencia;
        c.seq = r.seqTalao.left(7);
        c.ref = pr.referencia.left(20);
        c.tamanho = r.tamanho.left(4);
        c.quantidade = r.pares;
        c.materialA = Format(u"%-27.27s"_s, {massa}) + u' ' + pr.unidade;
        c.materialA = c.materialA.left(30);
        c.materialB = material.left(30);
        c.oc = ped.ordCompCli.left(10);
        c.remessa = QString::number(r.talao).left(15);
        c.cor = cor.left(20);
        c.entrega = it.entPrev;
        c.repres = ped.representante.left(20);
        c.cliente = cliente;
        c.observ = it.observacao.left(60);
        c.peso = pr.lista6.contains(r.tamanho) ? Arredonda(4, r.pares * pr.lista6.value(r.tamanho)) : 0;
        c.barras = BarrasSolado(r.programa, r.talao, r.produto);
        if (c.barras.isEmpty() && t.erro.isEmpty())
            t.erro = u"O código de barras do talão %1 não cabe em 24 dígitos (programa %2, produto %3): nada foi impresso."_s.arg(r.talao)
                         .arg(r.programa)
                         .arg(r.produto);
        if (!pendente) pendente = c;
        else {
            t.cupons << std::pair{*pendente, std::optional<CupomSolado>(c)};
            pendente.reset();
        }
    }
    if (pendente) t.cupons << std::pair{*pendente, std::optional<CupomSolado>()};
    if (linha) t.lista << *linha;
    return t;
}

namespace {

using namespace report;

QStringList camposCupom(int lado)
{
    QStringList c;
    for (const char* n : {"Seq", "Ref", "Tamanho", "Quant", "MaterialA", "MaterialB", "OC", "Remessa", "Cor", "Entrega", "Repres",
                          "Cliente", "Observ", "Item", "Peso", "Barras", "TextoTam", "TextoPares", "TextoOC"})
        c << QString::fromLatin1(n) + QString::number(lado);
    return c;
}

QVariantList valoresCupom(const std::optional<CupomSolado>& c)
{
    if (!c) return QVariantList(19);
    return {c->seq, c->ref, c->tamanho, c->quantidade, c->materialA, c->materialB, c->oc, c->remessa, c->cor,
            c->textoEntrega(), c->repres, c->cliente, c->observ, c->item,
            c->peso, c->barras, c->textoTamanho(), c->textoPares(), c->textoOC()};
}

// One coupon at `dx` from the band's left, of side `lado`.
void cupom(Band& b, int lado, double dx, const QImage& logo)
{
    const QString s = QString::number(lado);
    auto campo = [&](const QString& nome, const QRectF& r, double pt, bool negrito, Qt::Alignment al = Qt::AlignLeft) -> FieldText& {
        FieldText& f = b.addField(u"db"_s + nome + s, r.translated(dx, 0), nome + s);
        f.font = FontSpec{u"Arial"_s, pt, negrito};
        f.align = al;
        return f;
    };
    auto rotulo = [&](const QString& nome, const QRectF& r, const QString& texto, double pt = 10) -> Label& {
        Label& l = b.addLabel(u"lb"_s + nome + s, r.translated(dx, 0), texto);
        l.font = FontSpec{u"Arial"_s, pt, true};
        return l;
    };
    rotulo(u"Ref"_s, {2.1, 1.1, 28, 7}, u"Ref:"_s, 18).align = Qt::AlignHCenter;
    campo(u"Ref"_s, {2.1, 7.9, 28, 7}, 18, false, Qt::AlignHCenter);
    b.addHLine(u"lnRef"_s + s, 2.1 + dx, 15.1, 28.6);
    b.addVLine(u"lnBox"_s + s, 30.7 + dx, 0.3, 29.6);
    campo(u"TextoTam"_s, {2.1, 15.9, 28, 7}, 18, false, Qt::AlignHCenter);
    campo(u"TextoPares"_s, {2.1, 22.8, 28, 7}, 18, false, Qt::AlignHCenter);
    Image& l = b.addImage(u"imgLogo"_s + s, {33.9 + dx, 0.8, 61.1, 17.7});
    l.picture = logo;
    l.fit = ImageFit::Stretch;
    b.addHLine(u"lnLogo"_s + s, 30.7 + dx, 18.8, 67.2);
    b.addBarcode(u"bcBarras"_s + s, {31.5 + dx, 19.3, 66.1, 7.7}, Symbology::Interleaved2of5, u"Barras"_s + s);
    campo(u"Barras"_s, {31.5, 27.0, 66.1, 3}, 7, false, Qt::AlignHCenter);
    rotulo(u"Massa"_s, {2.1, 31.2, 12, 5}, u"Massa:"_s);
    campo(u"MaterialA"_s, {14.3, 31.2, 23.3, 5}, 10, true);
    rotulo(u"Cor"_s, {38.4, 31.2, 8, 5}, u"Cor:"_s);
    campo(u"Cor"_s, {46.6, 31.2, 50, 5}, 10, true);
    rotulo(u"Mat"_s, {2.1, 38.4, 9, 5}, u"Mat:"_s);
    campo(u"MaterialB"_s, {11, 38.4, 22.5, 5}, 10, true);
    rotulo(u"Rep"_s, {33.9, 38.4, 9, 5}, u"Rep:"_s);
    campo(u"Repres"_s, {43, 38.4, 29.5, 5}, 10, true);
    rotulo(u"Peso"_s, {72.8, 38.4, 10, 5}, u"Peso:"_s);
    FieldText& peso = campo(u"Peso"_s, {82.8, 38.4, 14, 5}, 10, true);
    peso.mask = u"##0.000"_s;
    rotulo(u"Ent"_s, {2.1, 45.2, 9, 5}, u"Ent:"_s);
    campo(u"Entrega"_s, {11, 45.2, 18, 5}, 10, true);
    campo(u"TextoOC"_s, {29.9, 45.2, 23, 5}, 10, true);
    rotulo(u"Tal"_s, {53.4, 45.2, 8, 5}, u"Tal:"_s);
    campo(u"Remessa"_s, {61.4, 45.2, 11, 5}, 10, true);
    campo(u"Item"_s, {72.8, 45.2, 8, 5}, 10, true);
    campo(u"Seq"_s, {81.0, 45.2, 16, 5}, 10, true);
    rotulo(u"Obs"_s, {2.1, 52.1, 11, 5}, u"OBS: "_s);
    campo(u"Observ"_s, {13.1, 52.1, 85.2, 5}, 10, true);
    campo(u"Cliente"_s, {0.5, 58.5, 96, 7}, 18, false, Qt::AlignHCenter);
}

} // namespace

std::unique_ptr<report::Report> RelatorioCuponsSolados(const TalaoSolados& t, const ImpressaoSolados& imp)
{
    auto fonte = std::make_shared<MemoryRowSource>(camposCupom(1) + camposCupom(2));
    for (const auto& [a, b] : t.cupons) fonte->addRow(valoresCupom(a) + valoresCupom(b));
    auto rep = std::make_unique<Report>(u"RLReport1"_s);
    rep->title = u"Impressão de Talões"_s;
    rep->setPaper(Paper::Letter);
    rep->setMargins(10, 5, 10, 5);
    rep->font = FontSpec{u"Arial"_s, 10, true};
    rep->setSource(fonte);
    Band& b = rep->detail(u"RLBand1"_s, 66.1);
    b.addRect(u"shMoldura"_s, {0.3, 0.3, 193.9, 65.6});
    b.addVLine(u"lnMeio"_s, 97.9, 0.3, 65.6);
    for (double y : {29.9, 36.8, 43.7, 50.5, 57.4}) b.addHLine(u"lnH"_s + QString::number(y), 0.3, y, 193.9);
    const QImage logo = decodeImage(imp.logo);
    cupom(b, 1, 0, logo);
    cupom(b, 2, 96.8, logo);
    return rep;
}

std::unique_ptr<report::Report> RelatorioEmbalamento(const TalaoSolados& t, const ImpressaoSolados& imp)
{
    auto fonte = std::make_shared<MemoryRowSource>(QStringList{u"item"_s, u"tamanho"_s, u"pedido"_s, u"ref"_s, u"cliente"_s, u"material"_s,
                                                               u"massa"_s, u"cor"_s, u"entrega"_s, u"quantidade"_s, u"obspedido"_s,
                                                               u"tamanho2"_s, u"observacao"_s, u"observacao2"_s, u"QuantTam"_s,
                                                               u"Cod_Clifor"_s});
    for (const LinhaEmbalamento& e : t.lista)
        fonte->addRow({e.item, e.tamanho, e.pedido, e.ref, e.cliente, e.material, e.massa, e.cor,
                       e.entrega.isValid() ? QVariant(e.entrega) : QVariant(), e.quantidade ? QVariant(e.quantidade->toDouble()) : QVariant(),
                       e.obsPedido, e.tamanho, e.observacao, e.observacao, e.quantTam.toDouble(), e.codCliente});
    auto rep = std::make_unique<Report>(u"Rep2"_s);
    rep->title = u"Embalamento"_s;
    rep->setPaper(Paper::A4);
    rep->setMargins(5, 10, 5, 10);
    rep->font = FontSpec{u"Arial"_s, 9, true};
    rep->setSource(fonte);
    Band& ph = rep->addBand(BandKind::PageHeader, u"QRBand4"_s, 5.6);
    ph.addLabel(u"lbPedido"_s, {1.3, 0, 45, 5.6}, u"PEDIDO: "_s).font.pointSize = 10;
    ph.addLabel(u"lbCliente"_s, {46.6, 0, 150, 5.6}, u"CLIENTE: "_s).font.pointSize = 10;
    ph.beforePrint = [](BandContext& c) {
        c.element<Label>(u"lbPedido"_s).caption = u"PEDIDO: "_s + c.text(u"pedido"_s);
        c.element<Label>(u"lbCliente"_s).caption = u"CLIENTE: "_s + c.text(u"cliente"_s);
    };
    // an item number repeats in every order: the group is the order's item
    Group& g = rep->addGroup(u"QRGroup1"_s, {u"pedido"_s, u"Cod_Clifor"_s, u"item"_s});
    Band& gh = rep->addGroupHeader(g, u"QRGroupItem"_s, 25.9);
    auto campo = [&](const QString& nome, const QString& rotulo, const QString& f, double x, double y, double w, const QString& mascara = {}) {
        gh.addLabel(u"lb"_s + nome, {x, y, 2.0 * double(rotulo.size()), 4.5}, rotulo);
        gh.addField(u"db"_s + nome, {x + 2.0 * double(rotulo.size()), y, w, 4.5}, f, mascara);
    };
    campo(u"Item"_s, u"Item: "_s, u"item"_s, 1, 0, 8);
    campo(u"Ref"_s, u"Ref.: "_s, u"ref"_s, 20, 0, 18);
    campo(u"Mat"_s, u"Mat.: "_s, u"material"_s, 50, 0, 45);
    campo(u"Massa"_s, u"Massa: "_s, u"massa"_s, 105, 0, 40);
    campo(u"Cor"_s, u"Cor: "_s, u"cor"_s, 160, 0, 35);
    gh.addLabel(u"lbRemessa"_s, {1, 5.3, 45, 4.5}, u"Remessa: "_s + imp.programa);
    campo(u"TotPares"_s, u"Tot. Pares: "_s, u"quantidade"_s, 50, 5.3, 20, u"##0"_s);
    campo(u"Ent"_s, u"Ent.: "_s, u"entrega"_s, 105, 5.3, 25);
    campo(u"Obs"_s, u"Obs.: "_s, u"obspedido"_s, 1, 10.1, 180);
    gh.addVLine(u"lnBlocos"_s, 99.7, 15, 10.9);
    gh.addLabel(u"lbEmbalamento"_s, {1.1, 15.2, 97.4, 4.5}, u"EMBALAMENTO"_s).align = Qt::AlignHCenter;
    gh.addLabel(u"lbAferimento"_s, {101.1, 15.2, 97.4, 4.5}, u"AFERIMENTO"_s).align = Qt::AlignHCenter;
    for (auto [lado, x] : {std::pair{1, 1.1}, {2, 101.1}}) {
        const QString s = QString::number(lado);
        gh.addLabel(u"lbTam"_s + s, {x, 20.5, 12, 4.5}, u"TAM"_s).align = Qt::AlignHCenter;
        gh.addLabel(u"lbQtd"_s + s, {x + 12, 20.5, 14, 4.5}, u"QTD"_s).align = Qt::AlignRight;
        gh.addLabel(u"lbTaloes"_s + s, {x + 30, 20.5, 60, 4.5}, u"TALÕES"_s);
    }
    Band& d = rep->detail(u"QRBand1"_s, 5.6);
    d.font.bold = false;
    for (auto [lado, x] : {std::pair{1, 1.1}, {2, 101.1}}) {
        const QString s = QString::number(lado);
        d.addField(u"dbTamanho"_s + s, {x, 0.5, 12, 4.6}, lado == 1 ? u"tamanho"_s : u"tamanho2"_s).align = Qt::AlignHCenter;
        d.addField(u"dbQuantTam"_s + s, {x + 12, 0.5, 14, 4.6}, u"QuantTam"_s, u"##0.0"_s).align = Qt::AlignRight;
        d.addField(u"dbObservacao"_s + s, {x + 30, 0.5, 66, 4.6}, lado == 1 ? u"observacao"_s : u"observacao2"_s);
    }
    return rep;
}

QByteArray LeLogomarca(db::Database& db, int filial)
{
    return db.scalar(u"SELECT Logomarca FROM FILIAL WHERE Filial = ?"_s, {filial}).toByteArray();
}

void MarcaTaloesImpressos(db::Database& db, const TaloesLidos& lidos)
{
    // the range as read, narrowed to the runs that wrote what was read: a talão written again
    // since carries another run's mark; a few hundred runs a statement
    constexpr qsizetype kPorComando = 500;
    if (lidos.geracoes.isEmpty()) return;
    db::Transaction tx(db);
    EsperaComoOcupado(db);
    for (qsizetype de = 0; de < lidos.geracoes.size(); de += kPorComando) {
        QVariantList binds{lidos.filial, lidos.faixa.programaIni, lidos.faixa.programaFim, lidos.faixa.talaoIni, lidos.faixa.talaoFim};
        QStringList termos, marcas;
        for (const qint64 g : lidos.geracoes.mid(de, kPorComando)) {
            if (g == 0) termos << u"Geracao IS NULL"_s;
            else {
                marcas << u"?"_s;
                binds << g;
            }
        }
        if (!marcas.isEmpty()) termos << u"Geracao IN ("_s + marcas.join(u", "_s) + u')';
        // rows marked already are not written again (a reprint writes nothing)
        binds << true;
        const QString onde = u" WHERE Filial = ? AND Num_Progr BETWEEN ? AND ? AND Num_Talao BETWEEN ? AND ? AND ("_s + termos.join(u" OR "_s)
                             + u") AND (Impresso IS NULL OR Impresso <> ?)"_s;
        ReservaParaLote(db, u"LOTE2PCP"_s, u"SELECT Filial, Num_Progr, Num_Talao, TAMANHO FROM LOTE2PCP"_s + onde, binds);
        db.exec(u"UPDATE LOTE2PCP SET Impresso = ?"_s + onde, QVariantList{true} + binds);
    }
    tx.commit();
}

} // namespace pcp::talao
