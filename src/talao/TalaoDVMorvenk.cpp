#include "talao/TalaoDVMorvenk.h"
#include "platform/report/Report.h"

using Qt::StringLiterals::operator""_s;

namespace pcp::talao {

namespace {

struct Slot {
    QString descricao, campo, rotulo;
};

// Upper-cased description, field, printed caption; "CAPA SALTO" fills `Forma` on DVMorvenk only.
const QList<Slot>& slotsFicha()
{
    static const QList<Slot> s{
        {u"CABEDAL"_s, u"Cabedal"_s, u"Cabedal: "_s},         {u"CABEDAL 1"_s, u"Cabedal1"_s, u"Cabedal 1: "_s},
        {u"CABEDAL 2"_s, u"Cabedal2"_s, u"Cabedal 2: "_s},    {u"CABEDAL 3"_s, u"Cabedal3"_s, u"Cabedal 3: "_s},
        {u"FORRO"_s, u"Forro"_s, u"Forro: "_s},               {u"AVESSO"_s, u"Avesso"_s, u"Avesso: "_s},
        {u"DEBRUM/BIQUEIRA"_s, u"Palmilha"_s, u"Debrum/Biq: "_s}, {u"LINHA 1"_s, u"Linha1"_s, u"Linha 1: "_s},
        {u"LINHA 2"_s, u"Linha2"_s, u"Linha 2: "_s},          {u"LINHA 3"_s, u"Linha3"_s, u"Linha 3: "_s},
        {u"FIO CELEIRO"_s, u"FioCeleiro"_s, u"Fio Celeiro: "_s}, {u"LACO"_s, u"Laco"_s, u"Laço: "_s},
        {u"BEIRA/TACAO"_s, u"BeiraTacao"_s, u"Beira/Tacão: "_s}, {u"METAL 1"_s, u"Metal1"_s, u"Metal 1: "_s},
        {u"METAL 2"_s, u"Metal2"_s, u"Metal 2: "_s},          {u"METAL 3"_s, u"Metal3"_s, u"Metal 3: "_s},
        {u"ZIPPER"_s, u"Zipper"_s, u"Zipper: "_s},            {u"PUXADOR"_s, u"Puxador"_s, u"Puxador: "_s},
        {u"ELASTICO"_s, u"Elastico"_s, u"Elástico: "_s},      {u"PESPONTO"_s, u"Pesponto"_s, u"Pesponto: "_s},
        {u"ETIQUETA"_s, u"Etiqueta"_s, u"Etiqueta: "_s},      {u"SOLA"_s, u"Sola"_s, u"Sola: "_s},
        {u"SALTO"_s, u"Salto"_s, u"Salto: "_s},               {u"CAPA SALTO"_s, u"Forma"_s, u"Capa Salto: "_s},
        {u"CARIMBO"_s, u"Carimbo"_s, u"Carimbo: "_s},         {u"TALONEIRA"_s, u"Taloneira"_s, u"Taloneira: "_s}};
    return s;
}

} // namespace

const QStringList& SlotsFichaProducao()
{
    static const QStringList c = [] {
        QStringList l{u"Cabedal"_s, u"Cabedal1"_s, u"Cabedal2"_s, u"Cabedal3"_s, u"Forro"_s,  u"Avesso"_s,   u"Palmilha"_s,
                      u"Linha1"_s,  u"Linha2"_s,   u"Linha3"_s,   u"FioCeleiro"_s, u"Laco"_s, u"Metal1"_s,   u"Metal2"_s,
                      u"Metal3"_s,  u"Zipper"_s,   u"Puxador"_s,  u"Elastico"_s, u"Pesponto"_s, u"Etiqueta"_s, u"Sola"_s,
                      u"Salto"_s,   u"Forma"_s,    u"Carimbo"_s,  u"BeiraTacao"_s, u"Taloneira"_s};
        return l;
    }();
    return c;
}

OQueLer LeituraFichaProducao(ModeloFicha m)
{
    OQueLer ler;
    ler.pedidos = ler.clientes = true;
    ler.itens = m == ModeloFicha::DVMorvenk;
    ler.cabecalhos = ler.pedidoDoCliente = m == ModeloFicha::Brinor;
    return ler;
}

QList<FichaProducao> MontaFichaProducao(const LeituraTalao& l, int copias, ModeloFicha m)
{
    // one sheet per talão, repeated for every copy
    QList<FichaProducao> umaVia;
    for (const Talao& ta : AgrupaTaloes(l.linhas)) {
        const LinhaLote& p = ta.primeira();
        const ProdutoTalao pr = l.produtos.value(p.produto);
        FichaProducao f;
        f.numTalao = ta.numero;
        f.produto = p.produto;
        f.modelo = pr.referencia.left(20);
        f.remessa = QString::number(p.programa).left(15);
        f.cliente = l.clientes.value(p.cliente).left(45);
        const QString kp = chavePedido(p.pedido, p.cliente);
        if (l.pedidos.contains(kp)) {
            const PedidoTalao ped = l.pedidos.value(kp);
            f.temPedido = true;
            f.numPdcp = p.pedido;
            f.entrega = ped.entrega;
            if (m == ModeloFicha::Brinor) f.observacao = ped.obser1.left(60);
        }
        if (m == ModeloFicha::DVMorvenk) f.observacao = l.itens.value(chaveItem(p.pedido, p.cliente, p.numItem)).observacao.left(60);
        else f.textos[u"Forma"_s] = pr.cabecalhoDaPrimeiraLinha().forma.left(30);
        for (const LinhaFicha& x : pr.linhas)
            for (const Slot& s : slotsFicha())
                if (AplicacaoE(x.descAplic, s.descricao) && !(m == ModeloFicha::Brinor && s.campo == u"Forma"_s))
                    f.textos[s.campo] = x.nome1.left(30);
        for (const LinhaLote* x : ta.linhas) {
            f.total += x->pares;
            if (const auto t = TamanhoInteiro(x->tamanho); t && *t >= 33 && *t <= 40) f.q[size_t(*t - 33)] = x->pares;
        }
        umaVia << std::move(f);
    }
    QList<FichaProducao> r;
    for (int v = 1; v <= copias; ++v)
        for (FichaProducao f : umaVia) {
            f.via = v;
            r << std::move(f);
        }
    return r;
}

std::unique_ptr<report::Report> RelatorioFichaProducao(const QList<FichaProducao>& fichas, ModeloFicha m, const QString& dirFotos)
{
    using namespace report;
    QStringList campos{u"Num_Talao"_s, u"Num_Via"_s, u"Cod_Reduz"_s, u"Modelo"_s, u"Remessa"_s, u"Cliente"_s, u"Entrega"_s,
                       u"Observacao"_s, u"Num_Pdcp"_s, u"QTot"_s};
    campos << SlotsFichaProducao();
    for (int s = 33; s <= 40; ++s) campos << u"Q"_s + QString::number(s);
    auto fonte = std::make_shared<MemoryRowSource>(campos);
    for (const FichaProducao& f : fichas) {
        QVariantList v{f.numTalao, f.via, f.produto, f.modelo, f.remessa, f.cliente, f.entrega.isValid() ? QVariant(f.entrega) : QVariant(),
                       f.observacao, f.temPedido ? QVariant(f.numPdcp) : QVariant(), f.total};
        for (const QString& s : SlotsFichaProducao()) v << f.textos.value(s);
        for (const auto& q : f.q) v << (q ? QVariant(*q) : QVariant());
        fonte->addRow(v);
    }
    const bool brinor = m == ModeloFicha::Brinor;
    auto rep = std::make_unique<Report>(u"Rep1"_s);
    rep->title = u"Impressão de Talões"_s;
    rep->setPaper(Paper::A4);
    rep->setMargins(10, 10, 10, 10);
    rep->font = FontSpec{u"Arial"_s, 12};
    rep->setSource(fonte);
    Band& b = rep->detail(u"QRBand2"_s, 135.2);
    Image& foto = b.addImage(u"imgFoto"_s, {0.3, 0.3, 27.3, 18.3});
    foto.fit = ImageFit::Stretch;
    foto.clearEachBand = true;
    Label& titulo = b.addLabel(u"lbTitulo"_s, {31.0, 1.1, 154.8, 8}, u"FICHA DE PRODUÇÃO"_s);
    titulo.font = FontSpec{u"Arial"_s, 18, true};
    titulo.align = Qt::AlignHCenter;
    b.addHLine(u"lnTitulo"_s, 31.0, 9.5, 154.8);
    Label& firma = b.addLabel(u"lbFirma"_s, {31.0, 10.6, 154.8, 8}, brinor ? u"BRINOR CALÇADOS LTDA."_s : u"DVMORVENK LTDA."_s);
    firma.font = FontSpec{u"Arial"_s, 18, true};
    firma.align = Qt::AlignHCenter;
    b.addHLine(u"lnFirma"_s, 0, 18.5, 190);
    auto cabeca = [&](const QString& nome, const QString& rotulo, const QString& campo, double xr, double xv, double y, double w) {
        b.addLabel(u"lb"_s + nome, {xr, y, xv - xr, 5}, rotulo);
        b.addField(u"db"_s + nome, {xv, y, w, 5}, campo).font = FontSpec{u"Arial"_s, 12, true};
    };
    cabeca(u"Talao"_s, u"Talão: "_s, u"Num_Talao"_s, 1, 23.5, 19.1, 30);
    if (brinor) {
        cabeca(u"Modelo"_s, u"Modelo: "_s, u"Modelo"_s, 55, 69.8, 19.1, 44);
        cabeca(u"Pedido"_s, u"Pedido: "_s, u"Num_Pdcp"_s, 100, 116.4, 19.1, 30);
        cabeca(u"Entrega"_s, u"Entrega: "_s, u"Entrega"_s, 146, 163.0, 19.1, 27);
        cabeca(u"Cliente"_s, u"Cliente: "_s, u"Cliente"_s, 1, 23.5, 25.1, 160);
    } else {
        cabeca(u"Modelo"_s, u"Modelo: "_s, u"Modelo"_s, 58, 76.2, 19.1, 60);
        cabeca(u"Entrega"_s, u"Entrega: "_s, u"Entrega"_s, 142, 160.9, 19.1, 29);
        cabeca(u"Cliente"_s, u"Cliente: "_s, u"Cliente"_s, 1, 23.5, 25.1, 115);
        cabeca(u"Pedido"_s, u"Pedido:"_s, u"Num_Pdcp"_s, 142, 160.9, 25.1, 29);
    }
    b.addHLine(u"lnCab1"_s, 0, 24.6, 190);
    b.addHLine(u"lnCab2"_s, 0, 30.7, 190);
    // two columns of 13 textos, captions right-aligned before their values
    const QStringList esquerda{u"Cabedal"_s, u"Cabedal1"_s, u"Cabedal2"_s, u"Cabedal3"_s, u"Forro"_s, u"Avesso"_s, u"Palmilha"_s,
                               u"Linha1"_s, u"Linha2"_s, u"Linha3"_s, u"FioCeleiro"_s, u"Laco"_s, u"BeiraTacao"_s};
    const QStringList direita{u"Metal1"_s, u"Metal2"_s, u"Metal3"_s, u"Zipper"_s, u"Puxador"_s, u"Elastico"_s, u"Pesponto"_s,
                              u"Etiqueta"_s, u"Sola"_s, u"Salto"_s, u"Forma"_s, u"Carimbo"_s, u"Taloneira"_s};
    auto rotuloDe = [&](const QString& campo) {
        if (campo == u"Forma"_s) return brinor ? u"Forma: "_s : u"Capa Salto: "_s;
        for (const Slot& s : slotsFicha())
            if (s.campo == campo) return s.rotulo;
        return QString();
    };
    for (int i = 0; i < 13; ++i) {
        const double y = 33.1 + i * 5;
        b.addLabel(u"lb"_s + esquerda[i], {1, y, 26.8, 5}, rotuloDe(esquerda[i])).align = Qt::AlignRight;
        b.addField(u"db"_s + esquerda[i], {28.0, y, 67.5, 5}, esquerda[i]);
        b.addLabel(u"lb"_s + direita[i], {94, y, 26.9, 5}, rotuloDe(direita[i])).align = Qt::AlignRight;
        b.addField(u"db"_s + direita[i], {brinor ? 119.1 : 121.2, y, brinor ? 67.5 : 66.1, 5}, direita[i]);
    }
    b.addLabel(u"lbObs"_s, {1, 101.1, 14, 5}, u"Obs.: "_s).font.bold = true;
    b.addField(u"dbObservacao"_s, {15, 101.1, 160.6, 5}, u"Observacao"_s).font.bold = true;
    // sizes 33 to 40 and the total
    const double gx = 33.9, cw = 13;
    b.addRect(u"shGrade"_s, {gx, 109.3, 122.8, 15.8});
    b.addHLine(u"lnGrade"_s, gx, 117.2, 122.8);
    for (int s = 33; s <= 41; ++s) {
        const double x = gx + (s - 33) * cw;
        const QString n = s <= 40 ? QString::number(s) : u"Tot"_s;
        Label& h = b.addLabel(u"lbQ"_s + n, {x, 110.1, s <= 40 ? cw : 18, 7}, s <= 40 ? n : u"TOTAL"_s);
        h.font.pointSize = 16;
        h.align = Qt::AlignHCenter;
        FieldText& q = b.addField(u"dbQ"_s + n, {x, 118.0, s <= 40 ? cw : 18, 7}, s <= 40 ? u"Q"_s + n : u"QTot"_s);
        q.font.pointSize = 16;
        q.align = Qt::AlignHCenter;
        if (s > 33) b.addVLine(u"lnQ"_s + n, x, 109.3, 15.8);
    }
    b.beforePrint = [dirFotos](BandContext& c) { CarregaFoto(c.element<Image>(u"imgFoto"_s), dirFotos, c.text(u"Modelo"_s)); };
    return rep;
}

} // namespace pcp::talao
