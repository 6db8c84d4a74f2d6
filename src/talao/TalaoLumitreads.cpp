#include "talao/TalaoLumitreads.h"
#include "platform/report/Report.h"
#include "platform/text/Format.h"

using Qt::StringLiterals::operator""_s;

namespace pcp::talao {

SlotsLumitreads PreencheSlotsLumitreads(const QList<LinhaFicha>& linhas)
{
    SlotsLumitreads s;
    for (const LinhaFicha& l : linhas) {
        const QString d = l.descAplic.toUpper();
        if (d == aplicacao::Cabedal) {
            s.material += l.nome1 + u" / "_s;
            s.cor = l.nome2;
        } else if (d == aplicacao::Sola) s.sola = u"SOLA "_s + l.nome2;
        else if (d == aplicacao::Salto) s.salto = u"SALTO "_s + l.referencia;
        else if (d == aplicacao::Palmilha) s.palmilha = u"PALMILHA "_s + l.referencia;
        else if (d == aplicacao::Forro) s.forro = u"FORRO "_s + l.nome2;
        else if (d == aplicacao::Etiqueta) s.etiqueta = u"ETIQUETA "_s + l.nome2;
        else if (d == aplicacao::Pesponto) s.pesponto = u"PESPONTO "_s + l.nome1;
        else if (d == aplicacao::Taloneira) s.taloneira = u"TALONEIRA "_s + l.nome2;
        else if (d == u"FACHETE"_s) s.fachete = u"FACHETE "_s + l.nome2;
        else if (d == u"CADARCO"_s) s.cadarco = u"CADARÇO "_s + l.nome1 + u" COR "_s + l.nome2;
        else if (d == aplicacao::Carimbo) s.carimbo = u"CARIMBO "_s + l.referencia;
    }
    s.material.chop(2);
    s.material = s.material.left(160);
    s.cadarco = s.cadarco.left(50);
    for (QString* c : {&s.cor, &s.pesponto, &s.forro, &s.taloneira, &s.etiqueta, &s.fachete, &s.sola, &s.carimbo, &s.salto, &s.palmilha})
        *c = c->left(30);
    return s;
}

double CopiaSetor::total() const
{
    double t = 0;
    for (double v : q) t += v;
    return t;
}

QList<CopiaSetor> MontaTalaoLumitreads(const LeituraTalao& l, int setor)
{
    QList<CopiaSetor> r;
    for (const Talao& ta : AgrupaTaloes(l.linhas)) {
        const LinhaLote& p = ta.primeira();
        const ProdutoTalao pr = l.produtos.value(p.produto);
        CopiaSetor c;
        c.numTalao = ta.numero;
        c.produto = p.produto;
        c.modelo = pr.referencia.left(20);
        c.remessa = QString::number(p.programa).left(15);
        c.materiais = PreencheSlotsLumitreads(pr.linhas);
        const QString ki = chaveItem(p.pedido, p.cliente, p.numItem);
        if (l.itens.contains(ki)) {
            c.pedido = p.pedido;
            c.entrega = l.itens.value(ki).entItem;
        }
        for (const LinhaLote* x : ta.linhas)
            if (const auto t = TamanhoInteiro(x->tamanho); t && *t >= 33 && *t <= 40) c.q[size_t(*t - 33)] = x->pares;
        if (setor != 0) {
            c.setor = setor;
            c.nomeSetor = l.trilhos.value(setor).descricao;
            r << c;
        } else
            for (const Trilho& t : l.trilhos) {
                c.setor = t.codigo;
                c.nomeSetor = t.descricao;
                r << c;
            }
    }
    return r;
}

QList<std::pair<QString, int>> ListaSetores(const QList<Trilho>& trilhos)
{
    QList<std::pair<QString, int>> l{{u"00-TODOS"_s, 0}};
    for (const Trilho& t : trilhos) l << std::pair{Format(u"%2.2d"_s, {t.codigo}) + u'-' + t.descricao, t.codigo};
    return l;
}

std::unique_ptr<report::Report> RelatorioTalaoLumitreads(const QList<CopiaSetor>& copias, const QString& dirFotos)
{
    using namespace report;
    QStringList campos{u"Num_Talao"_s, u"Setor"_s, u"Modelo"_s, u"Remessa"_s, u"Material"_s, u"Cor"_s, u"Pesponto"_s, u"Sola"_s,
                       u"Salto"_s, u"Palmilha"_s, u"Forro"_s, u"Fachete"_s, u"Etiqueta"_s, u"Carimbo"_s, u"Taloneira"_s,
                       u"Cadarco"_s, u"Cod_Reduz"_s, u"Pedido"_s, u"Dt_Entrega"_s, u"NomeSetor"_s, u"Total"_s};
    for (int s = 33; s <= 40; ++s) campos << u"Q"_s + QString::number(s);
    auto fonte = std::make_shared<MemoryRowSource>(campos);
    for (const CopiaSetor& c : copias) {
        const SlotsLumitreads& m = c.materiais;
        QVariantList v{c.numTalao, c.setor, c.modelo, c.remessa, m.material, m.cor, m.pesponto, m.sola, m.salto, m.palmilha, m.forro,
                       m.fachete, m.etiqueta, m.carimbo, m.taloneira, m.cadarco, c.produto, c.pedido ? QVariant(*c.pedido) : QVariant(),
                       c.entrega.isValid() ? QVariant(c.entrega) : QVariant(), c.nomeSetor, c.total()};
        for (double q : c.q) v << q;
        fonte->addRow(v);
    }
    auto rep = std::make_unique<Report>(u"Rep1"_s);
    rep->title = u"Impressão de Talões"_s;
    rep->setPaper(Paper::A4);
    rep->font = FontSpec{u"Arial"_s, 10};
    rep->setSource(fonte);
    Band& b = rep->detail(u"QRBand1"_s, 57.1);
    Image& foto = b.addImage(u"imgFoto"_s, {2.9, 1.6, 28.0, 20.6});
    foto.fit = ImageFit::Stretch;
    foto.clearEachBand = true;
    auto par = [&](const QString& nome, const QString& rotulo, const QString& campo, double x, double y, double w) {
        if (!rotulo.isEmpty()) b.addLabel(u"lb"_s + nome, {x, y, 2.1 * double(rotulo.size()), 5}, rotulo).font.bold = true;
        return &b.addField(u"db"_s + nome, {x + 2.1 * double(rotulo.size()), y, w, 5}, campo);
    };
    par(u"Talao"_s, u"TALÃO: "_s, u"Num_Talao"_s, 31.5, 2.6, 30);
    par(u"Pedido"_s, u"PEDIDO: "_s, u"Pedido"_s, 81.2, 2.6, 28);
    par(u"Entrega"_s, u"DT.ENTREGA: "_s, u"Dt_Entrega"_s, 126.2, 2.6, 30);
    par(u"Modelo"_s, u"REF: "_s, u"Modelo"_s, 31.5, 9.5, 40);
    par(u"Material"_s, {}, u"Material"_s, 81.2, 9.5, 109.0)->font.bold = true;
    par(u"Pesponto"_s, {}, u"Pesponto"_s, 31.5, 16.7, 58);
    par(u"Cadarco"_s, {}, u"Cadarco"_s, 91.5, 16.7, 100);
    par(u"Forro"_s, {}, u"Forro"_s, 2.9, 23.8, 60);
    par(u"Taloneira"_s, {}, u"Taloneira"_s, 64.0, 23.8, 60);
    par(u"Etiqueta"_s, {}, u"Etiqueta"_s, 124.9, 23.8, 65);
    par(u"Fachete"_s, {}, u"Fachete"_s, 2.9, 28.8, 60);
    par(u"Sola"_s, {}, u"Sola"_s, 64.0, 28.8, 60);
    par(u"Carimbo"_s, {}, u"Carimbo"_s, 2.9, 33.9, 60);
    par(u"Salto"_s, {}, u"Salto"_s, 64.0, 33.9, 60);
    par(u"Palmilha"_s, {}, u"Palmilha"_s, 124.9, 33.9, 65);
    const double gx = 5.0, gy = 40.7, cw = 130.2 / 9, rh = 6.2;
    b.addRect(u"shGrade"_s, {gx, gy, 130.2, 2 * rh});
    b.addHLine(u"lnGrade"_s, gx, gy + rh, 130.2);
    for (int s = 33; s <= 41; ++s) {
        const double x = gx + (s - 33) * cw;
        const bool tot = s == 41;
        const QString n = tot ? u"Total"_s : QString::number(s);
        b.addLabel(u"lb"_s + n, {x, gy, cw, rh}, tot ? u"TOTAL"_s : n).align = Qt::AlignHCenter;
        b.addField(u"dbQ"_s + n, {x, gy + rh, cw, rh}, tot ? u"Total"_s : u"Q"_s + n, tot ? u"###0"_s : QString()).align = Qt::AlignHCenter;
        if (s > 33) b.addVLine(u"lnQ"_s + n, x, gy, 2 * rh);
    }
    b.addField(u"dbSetor"_s, {137.6, gy + rh, 60, rh}, u"NomeSetor"_s).font.bold = true;
    b.beforePrint = [dirFotos](BandContext& c) {
        CarregaFoto(c.element<Image>(u"imgFoto"_s), dirFotos, Format(u"%6.6d"_s, {c.value(u"Cod_Reduz"_s)}));
    };
    return rep;
}

} // namespace pcp::talao
