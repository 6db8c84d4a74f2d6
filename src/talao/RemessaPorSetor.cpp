#include "talao/RemessaPorSetor.h"
#include "platform/report/Report.h"
#include "platform/text/Format.h"
#include "talao/TalaoPorPedido.h"
#include <algorithm>
#include <map>

using Qt::StringLiterals::operator""_s;

namespace pcp::talao {

double LinhaRemessaSetor::total() const
{
    double t = 0;
    for (double v : q) t += v;
    return t;
}

RemessaPorSetor MontaRemessaPorSetor(const LeituraTalao& l, const QString& setores)
{
    RemessaPorSetor r;
    QString erro;
    const auto codigos = SeparaTrilhos(setores, &erro);
    if (!codigos) {
        r.erro = erro;
        return r;
    }
    QList<int> escolhidos = *codigos;
    if (escolhidos.isEmpty())
        for (const Trilho& t : l.trilhos)
            if (t.externo) escolhidos << t.codigo;

    for (const Talao& ta : AgrupaTaloes(l.linhas)) {
        // the components of the product of the talão's first row, every line of them
        const LinhaLote& p = ta.primeira();
        QList<ComponenteSetor> comps;
        for (const LinhaFicha& f : l.produtos.value(p.produto).linhas)
            if (escolhidos.contains(f.setor))
                comps << ComponenteSetor{l.trilhos.value(f.setor).descricao.left(30), f.ordComp, f.complemento, f.nome1.left(40)};
        std::stable_sort(comps.begin(), comps.end(), [](const ComponenteSetor& a, const ComponenteSetor& b) {
            return std::tie(a.setor, a.ordComp, a.complemento) < std::tie(b.setor, b.ordComp, b.complemento);
        });
        std::map<int, LinhaRemessaSetor> porProduto;
        for (const LinhaLote* lt : ta.linhas) {
            auto [it, novo] = porProduto.try_emplace(lt->produto);
            LinhaRemessaSetor& x = it->second;
            if (novo) {
                const ProdutoTalao pr = l.produtos.value(lt->produto);
                x.remessa = lt->programa;
                x.talao = ta.numero;
                x.produto = lt->produto;
                x.referencia = pr.referencia;
                x.nome1 = pr.nome1;
                x.foto = Format(u"%7.7d"_s, {lt->produto});
                x.componentes = comps;
            }
            const auto t = TamanhoInteiro(lt->tamanho);
            if (t && *t >= 33 && *t <= 41) x.q[*t - 33] += lt->pares;
        }
        for (auto& [k, v] : porProduto) r.linhas << v;
    }
    return r;
}

std::unique_ptr<report::Report> RelatorioRemessaPorSetor(const RemessaPorSetor& r, const ImpressaoRemessa& imp)
{
    using namespace report;
    QStringList campos{u"Talao"_s, u"Cod_Reduz"_s, u"Foto"_s, u"Referencia"_s, u"Pares"_s, u"Setores"_s, u"Componentes"_s};
    for (int s = 33; s <= 41; ++s) campos << u"Q"_s + QString::number(s);
    auto fonte = std::make_shared<MemoryRowSource>(campos);
    for (const LinhaRemessaSetor& l : r.linhas) {
        QStringList setores, nomes;
        for (const ComponenteSetor& c : l.componentes) {
            setores << c.setor;
            nomes << c.nome;
        }
        QVariantList v{l.talao, l.produto, l.foto, u"REF.: "_s + l.referencia + u" - "_s + l.nome1, l.total(), setores.join(u'\n'), nomes.join(u'\n')};
        for (double q : l.q) v << q;
        fonte->addRow(v);
    }
    auto rep = std::make_unique<Report>(u"Rep1"_s);
    rep->title = u"Relatório de Remessas"_s;
    rep->setPaper(Paper::Letter);
    rep->setMargins(5, 5, 5, 5);
    rep->font = FontSpec{u"Arial"_s, 7};
    rep->setSource(fonte);
    Band& b = rep->detail(u"QRBand6"_s, 50);
    b.ruleBelow = 0.2;
    const double w = rep->contentWidth();
    b.addHLine(u"lnTopo"_s, 0, 7.9, w);
    Label& filial = b.addLabel(u"lbFilial"_s, {0, 13.0, 150, 4.5}, imp.nomeFilial);
    filial.font = FontSpec{u"Arial"_s, 10, true};
    Image& foto = b.addImage(u"imgFoto"_s, {168.8, 8.5, 32.5, 25.7});
    foto.fit = ImageFit::Stretch;
    foto.clearEachBand = true;
    Label& prog = b.addLabel(u"lbRemessa"_s, {0, 17.5, 150, 4.5}, u"Remessa: "_s + imp.programa);
    prog.font = FontSpec{u"Arial"_s, 10, true};
    SystemValue& data = b.addSystem(u"lbData"_s, {133.6, 25.7, 34, 4.5}, SystemKind::Date, u"Data: "_s);
    data.font = FontSpec{u"Arial"_s, 10};
    data.mask = u"dd/mm/yyyy"_s;
    FieldText& ref = b.addField(u"lbRef"_s, {0, 34.4, w, 4.8}, u"Referencia"_s);
    ref.font = FontSpec{u"Arial"_s, 8, true};
    ref.frame = true;
    struct Coluna { QString titulo; double x, w; };
    QList<Coluna> cols{{u"TALÃO"_s, 0, 14}, {u"PARES"_s, 14, 12}};
    for (int s = 33; s <= 41; ++s) cols << Coluna{QString::number(s), 26 + (s - 33) * 9.0, 9};
    cols << Coluna{u"SETOR"_s, 108, 35} << Coluna{u"DESCRIÇÃO"_s, 143, w - 143};
    b.addRect(u"shTitulos"_s, {0, 40.0, w, 4.8});
    for (const Coluna& c : cols) {
        Label& t = b.addLabel(u"lbTit"_s + c.titulo, {c.x, 40.2, c.w, 4.4}, c.titulo);
        t.font = FontSpec{u"Arial"_s, 8, true};
        t.align = Qt::AlignHCenter;
    }
    b.addField(u"dbTalao"_s, {0, 45.5, 14, 3.5}, u"Talao"_s).align = Qt::AlignHCenter;
    b.addField(u"dbPares"_s, {14, 45.5, 12, 3.5}, u"Pares"_s, u"###0"_s).align = Qt::AlignHCenter;
    for (int s = 33; s <= 41; ++s)
        b.addField(u"dbQ"_s + QString::number(s), {26 + (s - 33) * 9.0, 45.5, 9, 3.5}, u"Q"_s + QString::number(s), u"##0"_s).align =
            Qt::AlignHCenter;
    // one line per component beside its sector: a long name is cut at its column, never wrapped
    b.addMemo(u"mmSetores"_s, {108, 45.5, 35, 3.5}, u"Setores"_s).wordWrap = false;
    b.addMemo(u"mmComponentes"_s, {143, 45.5, w - 143, 3.5}, u"Componentes"_s).wordWrap = false;
    b.beforePrint = [dir = imp.dirDados](BandContext& c) { CarregaFoto(c.element<Image>(u"imgFoto"_s), dir, c.text(u"Foto"_s)); };
    return rep;
}

} // namespace pcp::talao
