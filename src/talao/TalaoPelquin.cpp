#include "talao/TalaoPelquin.h"
#include "platform/report/Report.h"
#include "platform/text/Format.h"
#include "platform/text/Rounding.h"
#include <algorithm>

using Qt::StringLiterals::operator""_s;

namespace pcp::talao {

const QStringList& SlotsPelquin()
{
    static const QStringList s{u"Cor1"_s,   u"Cor2"_s,   u"Cor3"_s,    u"Cor4"_s,     u"Cor5"_s,    u"Cor6"_s,   u"Cor7"_s,
                               u"Forro"_s,  u"Debr"_s,   u"Biq"_s,     u"Salto"_s,    u"1/2Pata"_s, u"Sola"_s,   u"Taco"_s,
                               u"Palm"_s,   u"Taloneira"_s, u"Carimbo"_s, u"Metal1"_s, u"Metal2"_s,  u"Metal3"_s, u"Metal4"_s,
                               u"Metal5"_s, u"Forma"_s};
    return s;
}

namespace {

// The slot of a production-order line's application in the second walk; empty for none.
QString slotDe(const QString& descAplic)
{
    static const QHash<QString, QString> porDescricao = [] {
        QHash<QString, QString> h{{u"FORRO"_s, u"Forro"_s},           {u"DEBRUM"_s, u"Debr"_s},       {u"BIQUEIRA"_s, u"Biq"_s},
                                  {u"CAPA SALTO"_s, u"Salto"_s},      {u"CAPA 1/2 PATA"_s, u"1/2Pata"_s}, {u"CAPA PALMILHA"_s, u"Palm"_s},
                                  {u"SOLA"_s, u"Sola"_s},             {u"TACO"_s, u"Taco"_s},         {u"TALONEIRA"_s, u"Taloneira"_s},
                                  {u"CARIMBO"_s, u"Carimbo"_s},       {u"FORMA"_s, u"Forma"_s}};
        for (int i = 1; i <= 7; ++i) h.insert(u"COR "_s + QString::number(i), u"Cor"_s + QString::number(i));
        for (int i = 1; i <= 5; ++i) h.insert(u"METAL "_s + QString::number(i), u"Metal"_s + QString::number(i));
        return h;
    }();
    return porDescricao.value(descAplic.toUpper());
}

void preencheMateriais(LinhaTalaoPelquin& r, QList<ComponenteOS> linhas, const QHash<QString, double>& paresPorTamanho)
{
    // the production order's lines in key order
    std::stable_sort(linhas.begin(), linhas.end(), [](const ComponenteOS& a, const ComponenteOS& b) { return a.ordComp < b.ordComp; });
    const double pares = r.total;
    QString refSalto, refMeiaPata;
    for (const ComponenteOS& c : linhas) {
        if (AplicacaoE(c.descAplic, u"SALTO"_s)) refSalto = c.referencia;
        else if (AplicacaoE(c.descAplic, u"1/2 PATA"_s)) refMeiaPata = c.referencia;
        else if (AplicacaoE(c.descAplic, u"PALM MONT"_s)) {
            r.textos[u"Palm"_s] = c.referencia;
            r.consumos[u"Palm"_s] = Arredonda(4, c.quantidade * pares);
        }
    }
    for (const ComponenteOS& c : linhas) {
        const QString slot = slotDe(c.descAplic);
        if (slot.isEmpty()) continue;
        // at four decimals, the product and never its factors
        double consumo = Arredonda(4, c.quantidade * pares);
        if (consumo == 0) {
            double porTamanho = 0;
            for (auto it = paresPorTamanho.cbegin(); it != paresPorTamanho.cend(); ++it)
                if (c.consumoPorTamanho.contains(it.key())) porTamanho += c.consumoPorTamanho.value(it.key()) * it.value();
            consumo = Arredonda(4, porTamanho);
        }
        QString texto = c.nome1;
        if (slot == u"Salto"_s) texto = refSalto + u'-' + c.nome1;
        else if (slot == u"1/2Pata"_s) texto = refMeiaPata + u'-' + c.nome1;
        else if (slot == u"Palm"_s) texto = r.textos.value(slot) + u'-' + c.nome1;
        else if (slot == u"Carimbo"_s) texto = c.nome1.mid(8, 30);
        r.textos[slot] = texto.left(30);
        r.consumos[slot] = consumo;
    }
}

} // namespace

QList<LinhaTalaoPelquin> MontaTalaoPelquin(const LeituraTalao& l)
{
    QList<LinhaTalaoPelquin> t;
    for (const Talao& ta : AgrupaTaloes(l.linhas)) {
        const LinhaLote& p = ta.primeira();
        LinhaTalaoPelquin r;
        r.numTalao = ta.numero;
        r.cliente = p.cliente;
        r.referencia = l.produtos.value(p.produto).referencia.left(20);
        r.fantasia = l.fantasias.value(p.cliente);
        const QString ki = chaveItem(p.pedido, p.cliente, p.numItem);
        r.obsPed = l.itens.value(ki).observacao.left(60);
        QHash<QString, double> porTamanho;
        for (const LinhaLote* x : ta.linhas) {
            r.total += x->pares;
            porTamanho[x->tamanho] += x->pares;
            for (int s = 33; s <= 40; ++s)
                if (x->tamanho == QString::number(s)) r.q[s - 33] += x->pares;
        }
        preencheMateriais(r, l.ordens.value(ki), porTamanho);
        t << std::move(r);
    }
    return t;
}

namespace {

using namespace report;

QStringList campos()
{
    QStringList c{u"Num_Talao"_s, u"Referencia"_s, u"ObsPed"_s, u"Cod_Clifor"_s, u"Fantasia"_s, u"QTot"_s};
    for (const QString& s : SlotsPelquin()) c << s << s + u"Cons"_s;
    for (int s = 33; s <= 40; ++s) c << u"Q"_s + QString::number(s);
    return c;
}

// Sizes 33 … 40 and "PRS" over the pairs, at (x, y).
void grade(Band& b, const QString& prefixo, double x, double y, double cw, double h)
{
    for (int s = 33; s <= 40; ++s) {
        const double cx = x + (s - 33) * cw;
        const QString n = QString::number(s);
        b.addLabel(prefixo + u"lbTam"_s + n, {cx, y, cw, h}, n).align = Qt::AlignHCenter;
        b.addField(prefixo + u"dbQ"_s + n, {cx, y + h, cw, h}, u"Q"_s + n, u"##0"_s).align = Qt::AlignHCenter;
    }
    b.addLabel(prefixo + u"lbTamPrs"_s, {x + 8 * cw, y, cw + 2, h}, u"PRS"_s).align = Qt::AlignHCenter;
    b.addField(prefixo + u"dbQTot"_s, {x + 8 * cw, y + h, cw + 2, h}, u"QTot"_s, u"##0"_s).align = Qt::AlignHCenter;
    b.addRect(prefixo + u"shGrade"_s, {x, y, 9 * cw + 2, 2 * h});
    b.addHLine(prefixo + u"lnGrade"_s, x, y + h, 9 * cw + 2);
}

// A coupon: its title, the talão, the reference and the pairs.
void cupom(Band& b, const QString& nome, const QString& titulo, double x, double y)
{
    b.addRect(u"sh"_s + nome, {x, y, 92, 20});
    Label& t = b.addLabel(u"lb"_s + nome, {x + 2, y + 1, 88, 5}, titulo);
    t.font.bold = true;
    b.addExpression(u"lb"_s + nome + u"Talao"_s, {x + 2, y + 7, 40, 5}, [](const EvalContext& c) {
        return QVariant(u"Nº"_s + c.value(u"Num_Talao"_s).toString());
    });
    b.addExpression(u"lb"_s + nome + u"Ref"_s, {x + 2, y + 13, 50, 5}, [](const EvalContext& c) {
        return QVariant(u"REF: "_s + c.value(u"Referencia"_s).toString());
    });
    b.addExpression(u"lb"_s + nome + u"Prs"_s, {x + 55, y + 13, 35, 5}, [](const EvalContext& c) {
        return QVariant(u"PRS: "_s + FormatFloat(u"##0"_s, c.value(u"QTot"_s).toDouble()));
    });
}

} // namespace

std::unique_ptr<report::Report> RelatorioTalaoPelquin(const QList<LinhaTalaoPelquin>& taloes, const ImpressaoPelquin& imp)
{
    auto fonte = std::make_shared<MemoryRowSource>(campos());
    for (const LinhaTalaoPelquin& r : taloes) {
        QVariantList v{r.numTalao, r.referencia, r.obsPed, r.cliente, r.fantasia, r.total};
        for (const QString& s : SlotsPelquin()) {
            v << r.textos.value(s);
            v << (r.consumos.contains(s) ? QVariant(r.consumos.value(s)) : QVariant());
        }
        for (double q : r.q) v << q;
        fonte->addRow(v);
    }
    auto rep = std::make_unique<Report>(u"Rep1"_s);
    rep->title = u"Impressão de Talões"_s;
    rep->setPaper(Paper::A4);
    rep->font = FontSpec{u"Arial"_s, 9};
    rep->setSource(fonte);
    Band& b = rep->detail(u"QRBand1"_s, 280.5);

    Label& filial = b.addLabel(u"lbLogo"_s, {2, 0.8, 90, 6}, imp.nomeFilial);
    filial.font.pointSize = 12;
    filial.font.bold = true;
    Expression& num = b.addExpression(u"lbNumTalao"_s, {150, 0.8, 45, 7}, [](const EvalContext& c) {
        return QVariant(u"Nº"_s + c.value(u"Num_Talao"_s).toString());
    });
    num.font = {u"Arial"_s, 16, true};
    num.align = Qt::AlignRight;

    // left column: colours and form; right column: the other materials, each with its consumption
    const double h = 4.4;
    auto slot = [&](const QString& rotulo, const QString& campo, double x, double y, bool comConsumo) {
        b.addLabel(u"lb"_s + campo, {x, y, 22, h}, rotulo).font.bold = true;
        b.addField(u"db"_s + campo, {x + 22, y, 56, h}, campo);
        if (comConsumo) b.addField(u"db"_s + campo + u"Cons"_s, {x + 78, y, 16, h}, campo + u"Cons"_s, u"##0.000"_s).align = Qt::AlignRight;
    };
    for (int i = 1; i <= 7; ++i) slot(u"COR %1:"_s.arg(i), u"Cor"_s + QString::number(i), 2, 9 + (i - 1) * h, true);
    slot(u"FORMA:"_s, u"Forma"_s, 2, 9 + 7 * h, true);
    const QList<std::pair<QString, QString>> direita{{u"FORRO:"_s, u"Forro"_s}, {u"DEBRUM:"_s, u"Debr"_s},  {u"BIQUEIRA:"_s, u"Biq"_s},
                                                     {u"SALTO:"_s, u"Salto"_s}, {u"1/2 PATA:"_s, u"1/2Pata"_s}, {u"SOLA:"_s, u"Sola"_s},
                                                     {u"TACO:"_s, u"Taco"_s}};
    for (int i = 0; i < direita.size(); ++i) slot(direita[i].first, direita[i].second, 100, 9 + i * h, true);
    b.addLabel(u"lbOutros"_s, {100, 9 + 7 * h, 22, h}, u"OUTROS:"_s).font.bold = true;
    b.addField(u"dbObsPed"_s, {122, 9 + 7 * h, 72, h}, u"ObsPed"_s);
    slot(u"PALMILHA:"_s, u"Palm"_s, 100, 9 + 8 * h, true);
    slot(u"TALONEIRA:"_s, u"Taloneira"_s, 100, 9 + 9 * h, true);
    slot(u"CARIMBO:"_s, u"Carimbo"_s, 100, 9 + 10 * h, true);
    b.addLabel(u"lbMetais"_s, {100, 9 + 11 * h, 22, h}, u"METAIS:"_s).font.bold = true;
    for (int i = 1; i <= 4; ++i) {
        const QString m = u"Metal"_s + QString::number(i);
        b.addField(u"db"_s + m, {122, 9 + (10 + i) * h, 56, h}, m);
        b.addField(u"db"_s + m + u"Cons"_s, {178, 9 + (10 + i) * h, 16, h}, m + u"Cons"_s, u"##0.000"_s).align = Qt::AlignRight;
    }
    grade(b, QString(), 2, 48, 9, 5);
    Image& foto = b.addImage(u"imgFoto"_s, {2, 60, 22.8, 16.4});
    foto.fit = ImageFit::Stretch;
    foto.clearEachBand = true;
    b.addLabel(u"lbCliente"_s, {28, 62, 20, 5}, u"CLIENTE:"_s).font.bold = true;
    b.addField(u"dbFantasia"_s, {48, 62, 50, 5}, u"Fantasia"_s);
    b.addLabel(u"lbRef"_s, {28, 68, 20, 5}, u"REF:"_s).font.bold = true;
    b.addField(u"dbReferencia"_s, {48, 68, 50, 5}, u"Referencia"_s);

    cupom(b, u"Montagem"_s, u"MONTAGEM"_s, 2, 76.7);
    cupom(b, u"Expedicao"_s, u"EXPEDIÇÃO"_s, 100, 76.7);
    cupom(b, u"SaidaCostura"_s, u"SAÍDA COSTURA"_s, 2, 100.0);
    cupom(b, u"EntradaCostura"_s, u"ENTRADA COSTURA"_s, 100, 100.0);
    cupom(b, u"SaidaPreCostura"_s, u"SAÍDA PRÉ/COSTURA"_s, 100, 120.1);
    cupom(b, u"Chanfracao"_s, u"CHNAFRAÇÃO"_s, 100, 143.4);
    cupom(b, u"Corte"_s, u"CORTE"_s, 100, 165.6);
    // the cutting coupons carry the reference and the size grid
    const QList<std::tuple<QString, QString, double>> corte{
        {u"CorteMeiaPata"_s, u"CORTE 1/2 PATA"_s, 120.1}, {u"CorteSalto"_s, u"CORTE/SALTO"_s, 143.4}, {u"CorteDebrBiq"_s, u"CORTE/DEBR/BIQ"_s, 165.6}};
    for (const auto& [nome, titulo, y] : corte) {
        b.addRect(u"sh"_s + nome, {2, y, 92, 21});
        b.addLabel(u"lb"_s + nome, {4, y + 1, 60, 5}, titulo).font.bold = true;
        b.addField(u"db"_s + nome + u"Ref"_s, {60, y + 1, 32, 5}, u"Referencia"_s);
        grade(b, nome, 4, y + 8, 9, 5);
    }
    // the insole and prefabricated stations: size grid, customer and reference, and their materials
    const QList<std::tuple<QString, QString, double, QList<std::pair<QString, QString>>>> estacoes{
        {u"Palmilha"_s, u"PALMILHA"_s, 189.7,
         {{u"CARIMBO:"_s, u"Carimbo"_s}, {u"COR:"_s, u"Cor1"_s}, {u"TALONEIRA:"_s, u"Taloneira"_s}, {u"PALMILHA:"_s, u"Palm"_s}, {u"OUTROS:"_s, u"ObsPed"_s}}},
        {u"PreFabricado"_s, u"PRÉ-FABRICADO"_s, 225.7,
         {{u"SALTO:"_s, u"Salto"_s}, {u"1/2 PATA:"_s, u"1/2Pata"_s}, {u"SOLA:"_s, u"Sola"_s}, {u"TACO:"_s, u"Taco"_s}}}};
    for (const auto& [nome, titulo, y, materiais] : estacoes) {
        b.addRect(u"sh"_s + nome, {2, y, 192, 33});
        b.addLabel(u"lb"_s + nome, {4, y + 1, 60, 5}, titulo).font.bold = true;
        grade(b, nome, 4, y + 8, 9, 5);
        b.addField(u"db"_s + nome + u"Cliente"_s, {4, y + 20, 80, 5}, u"Fantasia"_s);
        b.addField(u"db"_s + nome + u"Ref"_s, {4, y + 26, 80, 5}, u"Referencia"_s);
        for (int i = 0; i < materiais.size(); ++i) {
            const auto& [rotulo, campo] = materiais[i];
            const double my = y + 2 + i * 5.5;
            b.addLabel(u"lb"_s + nome + campo, {100, my, 22, 5}, rotulo).font.bold = true;
            b.addField(u"db"_s + nome + campo, {122, my, 52, 5}, campo);
            if (nome == u"PreFabricado"_s)
                b.addField(u"db"_s + nome + campo + u"Cons"_s, {174, my, 18, 5}, campo + u"Cons"_s, u"##0.000"_s).align = Qt::AlignRight;
        }
    }
    b.beforePrint = [dir = imp.dirFotos](BandContext& c) { CarregaFoto(c.element<Image>(u"imgFoto"_s), dir, c.text(u"Referencia"_s)); };
    return rep;
}

} // namespace pcp::talao
