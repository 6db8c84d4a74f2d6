#include "talao/TalaoFerun.h"
#include "platform/db/Database.h"
#include "platform/db/Linhas.h"
#include "platform/report/Report.h"
#include "platform/text/Format.h"
#include "talao/TalaoQuadro.h"
#include <algorithm>
#include <tuple>

using Qt::StringLiterals::operator""_s;

namespace pcp::talao {

using db::FieldKind;
using db::linhas;

std::optional<ControleFerun> LeControleFerun(db::Database& db, int filial, int programa, bool jaImpressos)
{
    QString sql = u"SELECT Num_PdCp, Cod_Clifor, DT_EMISSAO, Cod_Atelier, ORDCOMPCLI FROM PDCPS WHERE Filial = ? AND SISTEMA = '0' AND Num_Progr = ?"_s;
    QVariantList binds{filial, programa};
    if (!jaImpressos) {
        sql += u" AND (ImprimiuTalao IS NULL OR ImprimiuTalao = ?)"_s;
        binds << false;
    }
    sql += u" ORDER BY Num_PdCp, Cod_Clifor"_s;
    const QList<QVariantList> pedidos =
        linhas(db, sql, binds, {FieldKind::Integer, FieldKind::Integer, FieldKind::Date, FieldKind::Integer, FieldKind::String});
    if (pedidos.isEmpty()) return std::nullopt;
    ControleFerun c;
    c.programa = programa;
    const QVariantList& primeiro = pedidos.first();
    c.cliente = LeNomeCliente(db, filial, primeiro[1].toInt()).left(50);
    c.atelier = db.scalar(u"SELECT Descricao FROM TRILHO WHERE Filial = ? AND Cod_Trilho = ?"_s, {filial, primeiro[3].toInt()}).toString().left(50);
    c.dataSolic = primeiro[2].toDate();
    QHash<std::pair<int, QString>, int> porMaterial;
    bool primeiroItem = true;
    for (const QVariantList& p : pedidos) {
        const int pedido = p[0].toInt(), cliente = p[1].toInt();
        c.pedidos << std::pair{pedido, cliente};
        const QList<QVariantList> itens = linhas(
            db,
            u"SELECT i.Cod_Reduz, e.REFERENCIA, i.DESCR_PROD, i.QUANTIDADE, i.PRECO_UNIT, i.DT_ENTITEM, i.NumOrdServ, i.COMPLFICHA FROM PDCPI i "
            "LEFT JOIN ESTPROMA e ON e.Filial = i.Filial AND e.Cod_Reduz = i.Cod_Reduz "
            "WHERE i.Filial = ? AND i.SISTEMA = '0' AND i.Num_Pdcp = ? AND i.Cod_Clifor = ? ORDER BY i.Num_Item"_s,
            {filial, pedido, cliente},
            {FieldKind::Integer, FieldKind::String, FieldKind::String, FieldKind::Float, FieldKind::Float, FieldKind::Date, FieldKind::Integer,
             FieldKind::String});
        for (const QVariantList& i : itens) {
            if (primeiroItem) {
                c.referencia = i[1].toString().left(20);
                c.dataEntrega = i[5].toDate();
                primeiroItem = false;
            }
            const double qtd = i[3].toDouble();
            c.itens << ItemFerun{i[0].toInt(), i[1].toString().left(20), (i[2].toString() + u' ' + p[4].toString()).left(60), qtd,
                                 Currency::fromDouble(i[4].toDouble())};
            const QList<QVariantList> cabedais = linhas(
                db,
                u"SELECT o.OrdComp, o.Componente, c.NOME1, a.DESC_APLIC FROM OSI o LEFT JOIN APLICA a ON a.Cod_Aplica = o.Aplicacao "
                "LEFT JOIN ESTPROMA c ON c.Filial = o.Filial AND c.Cod_Reduz = o.Componente WHERE o.Filial = ? AND o.NumOrdServ = ? ORDER BY o.OrdComp"_s,
                {filial, i[6].toInt()}, {FieldKind::Integer, FieldKind::Integer, FieldKind::String, FieldKind::String});
            for (const QVariantList& o : cabedais) {
                if (!AplicacaoE(o[3].toString(), aplicacao::Cabedal)) continue;
                QString navalha;
                int cortes = 0;
                for (const QVariantList& f : linhas(db,
                                                    u"SELECT OBSERV, NumCortes FROM FICHATIT WHERE Filial = ? AND Cod_Reduz = ? AND COMPLFICHA = ? AND OrdComp = ?"_s,
                                                    {filial, i[0].toInt(), i[7].toString(), o[0].toInt()}, {FieldKind::String, FieldKind::Integer})) {
                    navalha = f[0].toString().left(5);
                    cortes = f[1].toInt();
                }
                const std::pair<int, QString> k{o[1].toInt(), navalha};
                if (!porMaterial.contains(k)) {
                    porMaterial.insert(k, int(c.materiais.size()));
                    c.materiais << MaterialFerun{o[1].toInt(), navalha, o[2].toString().left(45), {}, cortes};
                }
                c.materiais[porMaterial.value(k)].quantidade += qtd;
            }
        }
    }
    // the atelier via lists them as its work table's key reads them: by material, then die
    std::stable_sort(c.materiais.begin(), c.materiais.end(), [](const MaterialFerun& a, const MaterialFerun& b) {
        return std::tie(a.componente, a.navalha) < std::tie(b.componente, b.navalha);
    });
    return c;
}

QString TextoQuantidadeFerun(double v) { return FloatToStr(v); }

QString TextoValorFerun(const Currency& v) { return Format(u"%m"_s, {QVariant::fromValue(v)}); }

QString EnderecoFilial(db::Database& db, int filial)
{
    QString e;
    for (const QVariantList& v : linhas(db, u"SELECT Fil_Endere, Fil_Numero, Fil_Cidade, Fil_Estado, Fil_Fone FROM FILIAL WHERE Filial = ?"_s, {filial},
                                        {FieldKind::String, FieldKind::Integer, FieldKind::String, FieldKind::String, FieldKind::String}))
        e = v[0].toString() + u", "_s + QString::number(v[1].toInt()) + u" - "_s + v[2].toString() + u'/' + v[3].toString() + u"  Fone: "_s +
            v[4].toString();
    return e;
}

std::unique_ptr<report::Report> RelatorioControleFerun(const ControleFerun& c, const ImpressaoFerun& imp)
{
    using namespace report;
    auto vias = std::make_shared<MemoryRowSource>(QStringList{u"Via"_s, u"Programa"_s, u"Cliente"_s, u"Atelier"_s, u"Referencia"_s,
                                                              u"DataSolic"_s, u"DataEntrega"_s, u"DataEnvio"_s});
    auto data = [](const QDate& d) { return d.isValid() ? QVariant(d) : QVariant(); };
    for (int v = 1; v <= 3; ++v) vias->addRow({v, c.programa, c.cliente, c.atelier, c.referencia, data(c.dataSolic), data(c.dataEntrega), data(c.dataSolic)});
    auto itens = std::make_shared<MemoryRowSource>(QStringList{u"Referencia"_s, u"Descricao"_s, u"Quantidade"_s, u"Preco_Unit"_s, u"Valor"_s});
    for (const ItemFerun& i : c.itens)
        itens->addRow({i.referencia, i.descricao, TextoQuantidadeFerun(i.quantidade), TextoValorFerun(i.precoUnit), TextoValorFerun(i.valor())});
    auto materiais = std::make_shared<MemoryRowSource>(QStringList{u"Descricao"_s, u"Navalha"_s, u"NumCortes"_s, u"TotalCortes"_s});
    for (const MaterialFerun& m : c.materiais)
        materiais->addRow({m.descricao, m.navalha, m.numCortes, TextoQuantidadeFerun(m.totalCortes())});
    auto umaLinha = std::make_shared<MemoryRowSource>(QStringList{u"Uma"_s});
    umaLinha->addRow({1});

    auto rep = std::make_unique<Report>(u"RLReport1"_s);
    rep->title = u"Impressão de Talões"_s;
    rep->setPaper(Paper::A4);
    rep->setMargins(10, 10, 10, 10);
    rep->font = FontSpec{u"Arial"_s, 10};
    rep->setSource(vias);
    // the head of each via
    Band& h = rep->detail(u"Fortes_Group_Via1"_s, 52);
    h.forceNewPage = true;
    h.addLabel(u"lbFirma"_s, {0, 0, 90, 6}, u"FERUN DA FLOR"_s).font = FontSpec{u"Arial"_s, 14, true};
    h.addLabel(u"lbTitulo"_s, {0, 7, 120, 6}, u"CONTROLE DE COBRANÇA"_s).font = FontSpec{u"Arial"_s, 12, true};
    h.addExpression(u"lbPrograma"_s, {120, 7, 40, 6}, [](const EvalContext& e) { return QVariant(u"Nº "_s + e.value(u"Programa"_s).toString()); })
        .font = FontSpec{u"Arial"_s, 12, true};
    h.addLabel(u"lbEndereco"_s, {0, 14, 150, 5}, imp.endereco);
    h.addLabel(u"lbCliente"_s, {0, 20, 22, 5}, u"Cliente :"_s);
    h.addField(u"dbCliente"_s, {22, 20, 128, 5}, u"Cliente"_s);
    h.addLabel(u"lbDataSolic"_s, {0, 26, 40, 5}, u"Data da Solicitação :"_s);
    h.addField(u"dbDataSolic"_s, {40, 26, 30, 5}, u"DataSolic"_s);
    h.addLabel(u"lbDataEntrega"_s, {75, 26, 32, 5}, u"Data de Entrega :"_s);
    h.addField(u"dbDataEntrega"_s, {107, 26, 30, 5}, u"DataEntrega"_s);
    Image& foto = h.addImage(u"imgFoto"_s, {152, 0, 38, 38});
    foto.fit = ImageFit::KeepAspect;
    foto.clearEachBand = true;
    h.addRect(u"shFoto"_s, {152, 0, 38, 38});
    const QList<std::pair<QString, double>> cab{{u"Referência"_s, 0}, {u"Descrição"_s, 30}, {u"Quantidade"_s, 120}, {u"Vlr. Unitario"_s, 145}, {u"Vlr Total"_s, 168}};
    for (int i = 0; i < cab.size(); ++i) h.addLabel(u"lbCol"_s + QString::number(i + 1), {cab[i].second, 45, 24, 5}, cab[i].first).font.bold = true;
    h.addHLine(u"lnCab"_s, 0, 50.5, 190);
    h.beforePrint = [dir = imp.dirFotos](BandContext& b) {
        const int via = b.value(u"Via"_s).toInt();
        CarregaFoto(b.element<Image>(u"imgFoto"_s), dir, b.text(u"Referencia"_s));
        b.element<Label>(u"lbTitulo"_s).caption = via == 3 ? u"CONTROLE DE ATELIER"_s : u"CONTROLE DE COBRANÇA"_s;
        for (const char* n : {"lbCliente", "dbCliente", "lbDataSolic", "dbDataSolic"}) b.element<Element>(QString::fromLatin1(n)).visible = via != 3;
        for (const char* n : {"lbDataEntrega", "dbDataEntrega"}) b.element<Element>(QString::fromLatin1(n)).visible = via == 2;
        for (const char* n : {"lbCol4", "lbCol5"}) b.element<Element>(QString::fromLatin1(n)).visible = via != 3;
    };
    SubDetail& si = rep->addSubDetail(u"RLSubDetalheB"_s, itens, 5);
    Band& ib = *si.band;
    ib.addField(u"dbReferencia"_s, {0, 0, 29, 5}, u"Referencia"_s);
    ib.addField(u"dbDescricao"_s, {30, 0, 89, 5}, u"Descricao"_s);
    ib.addField(u"dbQuantidade"_s, {120, 0, 22, 5}, u"Quantidade"_s).align = Qt::AlignRight;
    ib.addField(u"dbPreco_Unit"_s, {145, 0, 21, 5}, u"Preco_Unit"_s).align = Qt::AlignRight;
    ib.addField(u"dbValor"_s, {168, 0, 22, 5}, u"Valor"_s).align = Qt::AlignRight;
    ib.beforePrint = [](BandContext& b) {
        const bool valores = b.master && b.master->value(u"Via"_s).toInt() != 3;
        b.element<Element>(u"dbPreco_Unit"_s).visible = valores;
        b.element<Element>(u"dbValor"_s).visible = valores;
    };
    // the column footer: shipping and signature boxes
    SubDetail& sr = rep->addSubDetail(u"RLRodape"_s, umaLinha, 43);
    Band& r = *sr.band;
    r.addRect(u"shEmbarque"_s, {0, 2, 120, 18});
    r.addLabel(u"lbEmbarque"_s, {2, 3, 60, 5}, u"Data do Embarque :"_s);
    r.addLabel(u"lbTransportador"_s, {2, 10, 60, 5}, u"Transportador :"_s);
    r.addRect(u"shAssinatura"_s, {122, 2, 68, 18});
    r.addLabel(u"lbAssinatura"_s, {124, 3, 60, 5}, u"Assinatura:"_s);
    r.addLabel(u"lbEnvio"_s, {2, 24, 60, 5}, u"Data do Envio :"_s);
    r.addLabel(u"lbPrevista"_s, {70, 24, 60, 5}, u"Entrega Prevista :"_s);
    r.addLabel(u"lbViaFerun"_s, {150, 24, 40, 5}, u"Via Ferun"_s);
    r.beforePrint = [](BandContext& b) {
        const int via = b.master ? b.master->value(u"Via"_s).toInt() : 0;
        b.print = via != 3;
        for (const char* n : {"shAssinatura", "lbAssinatura", "lbEnvio", "lbPrevista", "lbViaFerun"}) b.element<Element>(QString::fromLatin1(n)).visible = via == 2;
    };
    SubDetail& sm = rep->addSubDetail(u"RLB_SubDetalhesC"_s, materiais, 5);
    Band& mh = rep->addSubDetailHeader(sm, u"RLB_TitulosC"_s, 7);
    const QList<std::pair<QString, double>> tm{{u"Descrição"_s, 0}, {u"Navalha"_s, 100}, {u"Num. Cortes"_s, 125}, {u"Total Cortes"_s, 155}};
    for (int i = 0; i < tm.size(); ++i) mh.addLabel(u"lbMat"_s + QString::number(i + 1), {tm[i].second, 1, 30, 5}, tm[i].first).font.bold = true;
    mh.beforePrint = [](BandContext& b) { b.print = b.master && b.master->value(u"Via"_s).toInt() == 3; };
    Band& mb = *sm.band;
    mb.addField(u"dbMatDescricao"_s, {0, 0, 99, 5}, u"Descricao"_s);
    mb.addField(u"dbNavalha"_s, {100, 0, 24, 5}, u"Navalha"_s);
    mb.addField(u"dbNumCortes"_s, {125, 0, 25, 5}, u"NumCortes"_s).align = Qt::AlignRight;
    mb.addField(u"dbTotalCortes"_s, {155, 0, 30, 5}, u"TotalCortes"_s).align = Qt::AlignRight;
    mb.beforePrint = [](BandContext& b) { b.print = b.master && b.master->value(u"Via"_s).toInt() == 3; };
    // the atelier band of vias 2 and 3
    SubDetail& sa = rep->addSubDetail(u"RL_Band_Atelier"_s, umaLinha, 12);
    Band& a = *sa.band;
    a.addExpression(u"lbAtelier"_s, {0, 2, 120, 5}, [](const EvalContext& e) { return QVariant(u"Atelier : "_s + e.value(u"Atelier"_s).toString()); });
    a.addLabel(u"lbAtelierEnvio"_s, {0, 7, 60, 5}, u"Data do Envio :"_s);
    a.addLabel(u"lbAtelierEntrega"_s, {70, 7, 60, 5}, u"Data de Entrega :"_s);
    a.beforePrint = [](BandContext& b) {
        const int via = b.master ? b.master->value(u"Via"_s).toInt() : 0;
        b.print = via != 1;
        b.element<Element>(u"lbAtelierEnvio"_s).visible = via == 3;
        b.element<Element>(u"lbAtelierEntrega"_s).visible = via == 3;
    };
    return rep;
}

} // namespace pcp::talao
