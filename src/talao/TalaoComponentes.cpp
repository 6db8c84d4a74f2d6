#include "talao/TalaoComponentes.h"
#include "platform/report/Report.h"
#include "platform/text/Format.h"
#include "platform/text/Rounding.h"

using Qt::StringLiterals::operator""_s;

namespace pcp::talao {

namespace {

// What both members take from the talão's first row and its product.
LinhaTalaoComponentes cabeca(const LeituraTalao& l, const Talao& ta, const ColunasTamanhos& c, const QString& mascaraFoto)
{
    const LinhaLote& p = ta.primeira();
    const ProdutoTalao& pr = produtoDe(l, p.produto);
    LinhaTalaoComponentes r;
    r.numTalao = ta.numero;
    r.programa = p.programa;
    r.cliente = p.cliente;
    r.modelo = pr.referencia.left(20);
    r.remessa = QString::number(p.programa).left(15);
    r.material = pr.nome1.left(80);
    r.pedido = QString::number(p.pedido).left(10);
    r.nomeCliente = l.clientes.value(p.cliente);
    r.foto = Format(mascaraFoto, {p.produto});
    r.grade = GradeDoTalao(ta, c);
    return r;
}

// What a line of so much a pair consumes in the talão's pairs: the product, rounded to four decimals.
double consumoDoTalao(double porPar, double pares) { return Arredonda(4, porPar * pares); }

template <class Linha>
TalaoComponentes monta(const LeituraTalao& l, const QString& mascaraFoto, const Linha& preenche)
{
    TalaoComponentes t;
    t.colunas = MontaColunas(l.tamanhos, ColunasComponentes);
    QList<int> semColuna;
    for (const Talao& ta : AgrupaTaloes(l.linhas)) {
        LinhaTalaoComponentes r = cabeca(l, ta, t.colunas, mascaraFoto);
        preenche(ta.primeira(), produtoDe(l, ta.primeira().produto), r);
        r.cor = r.cor.left(30);
        if (r.grade.temSemColuna) semColuna << ta.numero;
        t.taloes << std::move(r);
    }
    if (!semColuna.isEmpty()) t.avisos.textos << AvisoTamanhosSemColuna(t.colunas, semColuna);
    return t;
}

} // namespace

TalaoComponentes MontaTalaoVelstrandor(const LeituraTalao& l)
{
    return monta(l, u"%7.7d"_s, [&](const LinhaLote& p, const ProdutoTalao& pr, LinhaTalaoComponentes& r) {
        r.obsPed = pr.observ1.value_or(QString()).left(80);
        // the internal rails of the sheet without complement, in code order
        QList<Trilho> trilhos;
        if (const auto codigos = SeparaTrilhos(pr.trilhosSemComplemento.value_or(QString())))
            for (const Trilho& t : l.trilhos)
                if (!t.externo && codigos->contains(t.codigo)) trilhos << t;
        r.setores = TitulosSetores(trilhos, MaxSetores);
        const double pares = r.grade.total;
        QStringList cores;
        for (const ComponenteOS& c : l.ordens.value(chaveItem(p.pedido, p.cliente, p.numItem))) {
            if (r.componentes.size() < MaxComponentes) {
                double cons = consumoDoTalao(c.quantidade, pares);
                if (cons == 0) cons = pares;
                r.componentes << ComponenteTalao{c.nome1.left(45), cons, c.unidade};
            }
            if (AplicacaoE(c.descAplic, aplicacao::Cabedal)) cores << c.nome2;
        }
        r.cor = cores.join(u'/');
    });
}

TalaoComponentes MontaTalaoBolsas(const LeituraTalao& l)
{
    return monta(l, u"%6.6d"_s, [&](const LinhaLote& p, const ProdutoTalao& pr, LinhaTalaoComponentes& r) {
        const PedidoTalao ped = l.pedidos.value(chavePedido(p.pedido, p.cliente));
        r.obsPed = ped.obser1.left(80);
        r.entrega = ped.entrega;
        QList<Trilho> trilhos;
        if (const auto codigos = SeparaTrilhos(pr.trilhos.value_or(QString())))
            for (int codigo : codigos->mid(0, MaxTrilhos))
                if (l.trilhos.contains(codigo)) trilhos << l.trilhos.value(codigo);
        r.setores = TitulosSetores(trilhos, MaxSetores);
        const double pares = r.grade.total;
        for (const LinhaFicha& f : pr.linhas) {
            if (r.componentes.size() < MaxComponentes) r.componentes << ComponenteTalao{f.nome1.left(45), consumoDoTalao(f.quantidade, pares), f.unidade};
            if (AplicacaoE(f.descAplic, aplicacao::Cabedal)) r.cor = f.nome2;
        }
    });
}

namespace {

using namespace report;

// The work table's fields, in the order rowValues() gives them.
QStringList camposTMP081()
{
    QStringList c{u"Num_Talao"_s, u"Modelo"_s, u"Remessa"_s, u"Material"_s, u"Cor"_s, u"Pedido"_s, u"ObsPed"_s, u"Entrega"_s,
                  u"Cod_Clifor"_s, u"NomeCliente"_s, u"Aplic30"_s, u"Pares"_s};
    for (int i = 1; i <= ColunasComponentes; ++i) c << u"Q"_s + QString::number(32 + i);
    for (int i = 1; i <= MaxComponentes; ++i) c << u"Comp"_s + QString::number(i) << u"Cons"_s + QString::number(i) << u"Un"_s + QString::number(i);
    for (int i = 1; i <= MaxSetores; ++i) c << u"Setor"_s + QString::number(i);
    return c;
}

QVariantList valoresTMP081(const LinhaTalaoComponentes& r)
{
    QVariantList v{r.numTalao, r.modelo, r.remessa, r.material, r.cor, r.pedido, r.obsPed,
                   r.entrega.isValid() ? QVariant(r.entrega) : QVariant(), r.cliente, r.nomeCliente, r.foto, r.grade.total};
    v.reserve(12 + ColunasComponentes + 3 * MaxComponentes + MaxSetores);
    for (double q : r.grade.colunas) v << q;
    for (int i = 0; i < MaxComponentes; ++i) {
        if (i < r.componentes.size()) v << r.componentes[i].nome << r.componentes[i].consumo << r.componentes[i].unidade;
        else v << QVariant() << QVariant() << QVariant();
    }
    for (int i = 0; i < MaxSetores; ++i) v << r.setores.value(i);
    return v;
}

struct Coordenadas {
    double gradeX, gradeY, colW, passoCol, linhaH, totalX;
};

// Heads and cells of the nine size columns (a column without pairs shows 0), and the total of
// all the talão's pairs.
void gradeTamanhos(Band& b, const ColunasTamanhos& colunas, const Coordenadas& c, const QString& mascaraTotal)
{
    for (int i = 1; i <= ColunasComponentes; ++i) {
        const double x = c.gradeX + (i - 1) * c.passoCol;
        b.addLabel(u"lbTam"_s + QString::number(i), {x, c.gradeY, c.colW, c.linhaH}, colunas.cabeca(i - 1)).align = Qt::AlignHCenter;
        b.addField(u"dbQ"_s + QString::number(32 + i), {x, c.gradeY + c.linhaH, c.colW, c.linhaH}, u"Q"_s + QString::number(32 + i))
            .align = Qt::AlignHCenter;
        if (i > 1) b.addVLine(u"lnTam"_s + QString::number(i), x - (c.passoCol - c.colW) / 2, c.gradeY, 2 * c.linhaH);
    }
    // the ninth column ends at a rule too, so its cells stay out of the total's box
    b.addVLine(u"lnTotal"_s, c.gradeX + ColunasComponentes * c.passoCol - (c.passoCol - c.colW) / 2, c.gradeY, 2 * c.linhaH);
    b.addLabel(u"lbTotal"_s, {c.totalX, c.gradeY, 14, c.linhaH}, u"TOTAL"_s).align = Qt::AlignHCenter;
    b.addField(u"dbTotal"_s, {c.totalX, c.gradeY + c.linhaH, 14, c.linhaH}, u"Pares"_s, mascaraTotal).align = Qt::AlignHCenter;
}

// The components in two columns of `porColuna` lines.
void componentes(Band& b, int quantos, int porColuna, double topo, double passo, double xEsq, double xDir, double nomeW, double consW,
                 double unW, double fonte)
{
    for (int n = 1; n <= quantos; ++n) {
        const int i = (n - 1) % porColuna;
        const double x = n <= porColuna ? xEsq : xDir, y = topo + i * passo;
        const QString s = QString::number(n);
        b.addField(u"dbComp"_s + s, {x, y, nomeW, passo}, u"Comp"_s + s).font.pointSize = fonte;
        FieldText& cons = b.addField(u"dbCons"_s + s, {x + nomeW, y, consW, passo}, u"Cons"_s + s, u"##0.000"_s);
        cons.align = Qt::AlignRight;
        cons.font.pointSize = fonte;
        FieldText& un = b.addField(u"dbUn"_s + s, {x + nomeW + consW, y, unW, passo}, u"Un"_s + s);
        un.align = Qt::AlignRight;
        un.font.pointSize = fonte;
    }
}

// Coupon n: the sector's title and three lines, shown only when the talão has that sector.
void cupom(Band& b, int n, double x, double y, double largura, double passo, double tituloPt, double linhaPt, const QString& rotuloModelo)
{
    const QString s = QString::number(n);
    b.addField(u"dbSetor"_s + s, {x, y, largura, 5}, u"Setor"_s + s).font.pointSize = tituloPt;
    auto linha = [&](int k, Expression::Fn fn) {
        Expression& e = b.addExpression(u"lbCupom"_s + s + u"_"_s + QString::number(k), {x, y + 5 + (k - 1) * passo, largura, passo}, std::move(fn));
        e.font.pointSize = linhaPt;
    };
    linha(1, [](const EvalContext& c) {
        return QVariant(u"Remessa: "_s + c.value(u"Remessa"_s).toString() + u"     Talao: "_s + Format(u"%6.6d"_s, {c.value(u"Num_Talao"_s)}));
    });
    linha(2, [rotuloModelo](const EvalContext& c) {
        return QVariant(u"Pares: "_s + QString::number(TruncaInteiro(c.value(u"Pares"_s).toDouble())) + u"     "_s + rotuloModelo +
                        c.value(u"Modelo"_s).toString());
    });
    linha(3, [](const EvalContext& c) { return c.value(u"Material"_s); });
}

// Before each band: the photo, and the coupons of the talão's sectors.
void antesDaBanda(Band& b, int cupons, const ImpressaoTalao& imp)
{
    b.beforePrint = [cupons, dir = imp.dirDados](BandContext& c) {
        CarregaFoto(c.element<Image>(u"imgFoto"_s), dir, c.text(u"Aplic30"_s));
        for (int n = 1; n <= cupons; ++n) {
            const bool tem = !c.text(u"Setor"_s + QString::number(n)).isEmpty();
            for (int k = 1; k <= 3; ++k) c.element<Element>(u"lbCupom"_s + QString::number(n) + u"_"_s + QString::number(k)).visible = tem;
        }
    };
}

std::unique_ptr<Report> relatorio(std::shared_ptr<RowSource> fonte, const QString& nome, double altura, Band*& banda)
{
    auto rep = std::make_unique<Report>(nome);
    rep->title = u"Impressão de Talões"_s;
    rep->setPaper(Paper::A4);
    rep->font = FontSpec{u"Arial"_s, 11};
    rep->setSource(std::move(fonte));
    banda = &rep->detail(u"Detalhe"_s, altura);
    return rep;
}

std::unique_ptr<Report> relatorioVelstrandor(const ColunasTamanhos& colunas, std::shared_ptr<RowSource> fonte, int total,
                                             const ImpressaoTalao& imp)
{
    Band* bp = nullptr;
    auto rep = relatorio(std::move(fonte), u"RLReport1"_s, 143.4, bp);
    Band& b = *bp;
    b.addLabel(u"lbFilial"_s, {7.9, 7.4, 80, 4.8}, imp.nomeFilial);
    b.addLabel(u"lbPedido"_s, {88.9, 7.4, 18, 4.8}, u"PEDIDO: "_s);
    b.addField(u"dbPedido"_s, {107, 7.4, 25, 4.8}, u"Pedido"_s);
    b.addLabel(u"lbEntrega"_s, {132.3, 7.4, 13, 4.8}, u"ENTR: "_s);
    b.addField(u"dbEntrega"_s, {145.3, 7.4, 22, 4.8}, u"Entrega"_s);
    Image& foto = b.addImage(u"imgFoto"_s, {167.7, 7.4, 33.9, 30.7});
    foto.fit = ImageFit::Stretch;
    foto.clearEachBand = true;
    b.addRect(u"shRemessa"_s, {6.6, 12.2, 51, 9.6});
    b.addLabel(u"lbRemessa"_s, {7.5, 12.4, 22, 4.6}, u"REMESSA: "_s);
    b.addField(u"dbRemessa"_s, {30, 12.4, 27, 4.6}, u"Remessa"_s);
    b.addLabel(u"lbTalao"_s, {7.5, 16.9, 22, 4.6}, u"TALÃO: "_s);
    b.addField(u"dbNum_Talao"_s, {30, 16.9, 13, 4.6}, u"Num_Talao"_s);
    b.addExpression(u"lbContador"_s, {43, 16.9, 14.5, 4.6},
                    [total](const EvalContext& c) { return QVariant(QString::number(c.rowNumber) + u'/' + QString::number(total)); })
        .font.pointSize = 9;
    b.addRect(u"shGrade"_s, {59.5, 12.2, 105.8, 9.6});
    b.addHLine(u"lnGrade"_s, 59.5, 17, 105.8);
    gradeTamanhos(b, colunas, {59.5, 12.4, 9.8, 9.8, 4.6, 59.5 + 9 * 9.8 + 1}, u"####0"_s);
    b.addLabel(u"lbRefer"_s, {7.9, 22.2, 20, 4.6}, u"REFER.: "_s);
    b.addField(u"dbModelo"_s, {28, 22.2, 60, 4.6}, u"Modelo"_s);
    b.addLabel(u"lbCabedal"_s, {88.9, 22.2, 22, 4.6}, u"CABEDAL: "_s);
    b.addField(u"dbCor"_s, {111, 22.2, 84.7, 4.6}, u"Cor"_s);
    b.addLabel(u"lbProduto"_s, {7.9, 27, 22, 4.6}, u"PRODUTO: "_s);
    b.addField(u"dbMaterial"_s, {30, 27, 130, 4.6}, u"Material"_s);
    b.addLabel(u"lbConstr"_s, {7.9, 31.8, 22, 4.6}, u"CONSTR.: "_s);
    b.addField(u"dbObsPed"_s, {30, 31.8, 130, 4.6}, u"ObsPed"_s);
    b.addLabel(u"lbCliente"_s, {7.9, 36.5, 22, 4.6}, u"CLIENTE: "_s);
    b.addField(u"dbCliente"_s, {30, 36.5, 130, 4.6}, u"NomeCliente"_s);
    b.addRect(u"shComponentes"_s, {6.6, 43.7, 196.8, 44.9});
    b.addVLine(u"lnComponentes"_s, 105.0, 43.7, 44.9);
    componentes(b, 24, 12, 43.9, 3.7, 7.4, 105.8, 67.2, 13.8, 9, 9);
    for (int n = 1; n <= MaxSetores; ++n)
        cupom(b, n, std::array{8.7, 73.8, 138.9}[(n - 1) % 3], std::array{89.7, 107.4, 125.1}[(n - 1) / 3], 62.7, 3.7, 11, 9, u"Refer.: "_s);
    antesDaBanda(b, MaxSetores, imp);
    return rep;
}

std::unique_ptr<Report> relatorioBolsas(const ColunasTamanhos& colunas, std::shared_ptr<RowSource> fonte, const ImpressaoTalao& imp)
{
    Band* bp = nullptr;
    auto rep = relatorio(std::move(fonte), u"Rep2"_s, 139.2, bp);
    Band& b = *bp;
    b.addLabel(u"lbFilial"_s, {7.9, 6.3, 110, 4.6}, imp.nomeFilial);
    b.addLabel(u"lbPedido"_s, {122.7, 6.3, 19, 4.6}, u"PEDIDO: "_s);
    b.addField(u"dbPedido"_s, {141.6, 6.3, 16, 4.6}, u"Pedido"_s);
    Image& foto = b.addImage(u"imgFoto"_s, {157.8, 6.3, 44.6, 34.7});
    foto.fit = ImageFit::Stretch;
    foto.clearEachBand = true;
    b.addRect(u"shRemessa"_s, {6.3, 11.6, 44.6, 10.3});
    b.addLabel(u"lbRemessa"_s, {6.8, 11.9, 24.2, 4.6}, u"REMESSA: "_s).align = Qt::AlignRight;
    b.addField(u"dbRemessa"_s, {32.7, 11.9, 18, 4.6}, u"Remessa"_s);
    b.addLabel(u"lbTalao"_s, {6.8, 16.5, 24.2, 4.6}, u"TALÃO: "_s).align = Qt::AlignRight;
    b.addField(u"dbNum_Talao"_s, {32.7, 16.5, 18, 4.6}, u"Num_Talao"_s);
    b.addRect(u"shGrade"_s, {53.9, 11.6, 101.9, 10.3});
    b.addHLine(u"lnGrade"_s, 53.9, 16.4, 101.9);
    gradeTamanhos(b, colunas, {54.6, 11.9, 8.3, 9.6, 4.6, 141.9}, u"###0"_s);
    b.addLabel(u"lbModelo"_s, {7.9, 22.2, 24, 4.6}, u"MODELO: "_s);
    b.addField(u"dbModelo"_s, {32.7, 22.2, 73.8, 4.6}, u"Modelo"_s);
    b.addLabel(u"lbEntrega"_s, {112.8, 22.2, 23, 4.6}, u"ENTREGA: "_s);
    b.addField(u"dbEntrega"_s, {135.9, 22.2, 22, 4.6}, u"Entrega"_s);
    b.addLabel(u"lbProduto"_s, {7.9, 26.8, 24, 4.6}, u"PRODUTO: "_s);
    b.addField(u"dbMaterial"_s, {32.7, 26.8, 123, 4.6}, u"Material"_s);
    b.addLabel(u"lbObsPed"_s, {7.9, 31.4, 24, 4.6}, u"OBS.PED.: "_s);
    b.addField(u"dbObsPed"_s, {32.7, 31.4, 123, 4.6}, u"ObsPed"_s);
    b.addLabel(u"lbCliente"_s, {7.9, 36.0, 24, 4.6}, u"CLIENTE: "_s);
    b.addField(u"dbCliente"_s, {32.7, 36.0, 123, 4.6}, u"NomeCliente"_s);
    b.addRect(u"shComponentes"_s, {6.3, 42.0, 196.1, 60.9});
    b.addVLine(u"lnComponentes"_s, 104.2, 42.0, 60.9);
    componentes(b, MaxComponentes, 15, 42.7, 4, 6.8, 104.7, 76.7, 8.9, 7.9, 8);
    for (int n = 1; n <= 6; ++n)
        cupom(b, n, std::array{6.6, 73.1, 139.2}[(n - 1) % 3], std::array{104.2, 121.0}[(n - 1) / 3], 63.2, 3.7, 12, 8, u"Modelo: "_s);
    antesDaBanda(b, 6, imp);
    return rep;
}

std::shared_ptr<RowSource> fonteTMP081(const TalaoComponentes& t)
{
    return std::make_shared<report::ListRowSource<LinhaTalaoComponentes>>(t.taloes, camposTMP081(), valoresTMP081);
}

// The members of one work table read a slice at a time.
MembroEmFatias<LinhaTalaoComponentes> emFatias(OQueLer ler, TalaoComponentes (*monta)(const LeituraTalao&),
                                               MembroEmFatias<LinhaTalaoComponentes>::Layout layout)
{
    return {ler, ColunasComponentes, [monta](const LeituraTalao& l) { return monta(l).taloes; }, camposTMP081(), valoresTMP081,
            std::move(layout)};
}

} // namespace

std::unique_ptr<report::Report> RelatorioTalaoVelstrandor(const TalaoComponentes& t, const ImpressaoTalao& imp)
{
    return relatorioVelstrandor(t.colunas, fonteTMP081(t), int(t.taloes.size()), imp);
}

std::unique_ptr<report::Report> RelatorioTalaoBolsas(const TalaoComponentes& t, const ImpressaoTalao& imp)
{
    return relatorioBolsas(t.colunas, fonteTMP081(t), imp);
}

OQueLer LeituraVelstrandor()
{
    OQueLer ler;
    ler.cabecalhos = ler.trilhos = ler.ordens = ler.clientes = true;
    return ler;
}

OQueLer LeituraBolsas()
{
    OQueLer ler;
    ler.cabecalhos = ler.trilhos = ler.pedidos = ler.pedidoDoCliente = ler.clientes = true;
    return ler;
}

EmissaoTalao EmiteTalaoVelstrandor(db::Database& db, int filial, int programa, int talaoIni, int talaoFim, const ImpressaoTalao& imp, int porFatia)
{
    auto layout = [imp](const ColunasTamanhos& c, std::shared_ptr<RowSource> f, int total) { return relatorioVelstrandor(c, std::move(f), total, imp); };
    return EmiteEmFatias(db, filial, programa, talaoIni, talaoFim, emFatias(LeituraVelstrandor(), MontaTalaoVelstrandor, layout), porFatia);
}

EmissaoTalao EmiteTalaoBolsas(db::Database& db, int filial, int programa, int talaoIni, int talaoFim, const ImpressaoTalao& imp, int porFatia)
{
    auto layout = [imp](const ColunasTamanhos& c, std::shared_ptr<RowSource> f, int) { return relatorioBolsas(c, std::move(f), imp); };
    return EmiteEmFatias(db, filial, programa, talaoIni, talaoFim, emFatias(LeituraBolsas(), MontaTalaoBolsas, layout), porFatia);
}

} // namespace pcp::talao
