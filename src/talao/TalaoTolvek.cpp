#include "talao/TalaoTolvek.h"
#include "platform/report/Report.h"
#include "platform/text/Format.h"

using Qt::StringLiterals::operator""_s;

namespace pcp::talao {

TalaoTolvek MontaTalaoTolvek(const LeituraTalao& l)
{
    TalaoTolvek t;
    t.colunas = MontaColunas(l.tamanhos, ColunasTolvek);
    QList<int> semColuna;
    // one product's slots serve all its talões (their texts shared)
    QHash<int, SlotsMateriais> slotsDe;
    for (const Talao& ta : AgrupaTaloes(l.linhas)) {
        const LinhaLote& p = ta.primeira();
        const ProdutoTalao& pr = produtoDe(l, p.produto);
        auto s = slotsDe.find(p.produto);
        if (s == slotsDe.end()) {
            s = slotsDe.insert(p.produto, CortaSlots(PreencheSlots(pr.linhas)));
        }
        LinhaTalaoTolvek r;
        r.numTalao = ta.numero;
        r.modelo = pr.referencia.left(20);
        r.remessa = QString::number(p.programa).left(15);
        r.materiais = *s;
        r.grade = GradeDoTalao(ta, t.colunas);
        if (r.grade.temSemColuna) semColuna << ta.numero;
        t.taloes << std::move(r);
    }
    if (!semColuna.isEmpty()) t.avisos.textos << AvisoTamanhosSemColuna(t.colunas, semColuna);
    return t;
}

namespace {

QStringList camposTolvek()
{
    QStringList campos{u"Num_Talao"_s, u"Remessa"_s, u"Modelo"_s, u"Etiqueta"_s, u"Material"_s, u"Capa"_s, u"Salto"_s, u"Sola"_s,
                       u"Palmilha"_s, u"Forro"_s, u"Fivela"_s, u"Debrum"_s, u"Enfeite"_s, u"Avesso"_s, u"Cor"_s, u"Total"_s};
    for (int i = 1; i <= ColunasTolvek; ++i) campos << Format(u"Q%2.2d"_s, {i});
    return campos;
}

QVariantList valoresTolvek(const LinhaTalaoTolvek& r)
{
    const SlotsMateriais& s = r.materiais;
    QVariantList v{r.numTalao, r.remessa, r.modelo, s.etiqueta, s.material, s.capa, s.salto, s.sola, s.palmilha, s.forro,
                   s.fivela, s.debrum, s.enfeite, s.avesso, s.cor, r.grade.total};
    for (double q : r.grade.colunas) v << q;
    return v;
}

std::unique_ptr<report::Report> relatorioTolvek(const ColunasTamanhos& colunas, std::shared_ptr<report::RowSource> fonte, const QString& setor)
{
    using namespace report;
    auto rep = std::make_unique<Report>(u"Rep1"_s);
    rep->title = u"Impressão de Talões"_s;
    rep->setPaper(Paper::Letter);
    rep->font = FontSpec{u"Arial"_s, 14};
    rep->setSource(std::move(fonte));
    Band& b = rep->detail(u"QRBand1"_s, 67.9);
    CamposMateriais(b, {{6.2, 11.9, 23.4, 29.1, 34.4, 40.1, 45.9}, 13.2, 57.3, 96.1, 4.9, 110.2, 32.2, 178,
                        u"TALÃO: "_s, u"Num_Talao"_s, u"DEB./BIQ: "_s, u"AVESSO:"_s, u"Avesso"_s});

    // size grid: 13 columns of 11.9 mm and the total, heads above, pairs below
    const double gx = 4.9, gy = 52.9, cw = 11.9, rh = 6.2, tw = 17.2;
    b.addRect(u"shGrade"_s, {gx, gy, 173.7, 2 * rh}, 0.3);
    b.addHLine(u"lnGrade"_s, gx, gy + rh, 173.7);
    for (int i = 1; i <= ColunasTolvek; ++i) {
        const double x = gx + (i - 1) * cw;
        const QString n = Format(u"%2.2d"_s, {i});
        Label& cab = b.addLabel(u"QRLT"_s + n, {x, gy, cw, rh}, colunas.cabeca(i - 1));
        cab.align = Qt::AlignHCenter;
        FieldText& q = b.addField(u"QRDBQ"_s + n, {x, gy + rh, cw, rh}, u"Q"_s + n, u"###"_s);
        q.align = Qt::AlignHCenter;
        b.addVLine(u"lnCol"_s + n, x + cw, gy, 2 * rh);
    }
    const double xt = gx + ColunasTolvek * cw;
    b.addLabel(u"lbTotal"_s, {xt, gy, tw, rh}, u"TOTAL"_s).align = Qt::AlignHCenter;
    b.addField(u"QRExprTotal"_s, {xt, gy + rh, tw, rh}, u"Total"_s, u"###0"_s).align = Qt::AlignHCenter;
    b.addLabel(u"lbSetor"_s, {180.4, gy + rh / 2, 35, 5.6}, setor);
    return rep;
}

} // namespace

std::unique_ptr<report::Report> RelatorioTalaoTolvek(const TalaoTolvek& t, const QString& setor)
{
    return relatorioTolvek(t.colunas, std::make_shared<report::ListRowSource<LinhaTalaoTolvek>>(t.taloes, camposTolvek(), valoresTolvek), setor);
}

EmissaoTalao EmiteTalaoTolvek(db::Database& db, int filial, int programa, int talaoIni, int talaoFim, const QString& setor, int porFatia)
{
    const MembroEmFatias<LinhaTalaoTolvek> m{OQueLer{}, ColunasTolvek, [](const LeituraTalao& l) { return MontaTalaoTolvek(l).taloes; },
                                             camposTolvek(), valoresTolvek,
                                             [setor](const ColunasTamanhos& c, std::shared_ptr<report::RowSource> f, int) {
                                                 return relatorioTolvek(c, std::move(f), setor);
                                             }};
    return EmiteEmFatias(db, filial, programa, talaoIni, talaoFim, m, porFatia);
}

} // namespace pcp::talao
