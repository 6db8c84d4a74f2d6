#include "talao/TalaoVesk.h"
#include "core/Instalacoes.h"
#include "core/ReservaLote.h"
#include "platform/db/Database.h"
#include "platform/db/Errors.h"
#include "platform/db/Statement.h"
#include "platform/report/Report.h"
#include "platform/text/Rounding.h"
#include "talao/TalaoQuadro.h"

using Qt::StringLiterals::operator""_s;

namespace pcp::talao {

QList<PedidoVesk> LePedidosDesde(db::Database& db, int filial, const QDate& desde)
{
    using db::FieldKind;
    QList<PedidoVesk> r;
    db::Statement& st = db.statement(
        u"SELECT s.Num_PdCp, s.Cod_Clifor, s.DT_EMISSAO, c.NOME, v.NOME_VENDE, s.ImprimiuTalao FROM PDCPS s "
        "LEFT JOIN CLIFOR c ON c.Filial = s.Filial AND c.Cod_Clifor = s.Cod_Clifor "
        "LEFT JOIN VENDEDOR v ON v.Filial = s.Filial AND v.Cod_Vende = s.Cod_Vend1 "
        "WHERE s.Filial = ? AND s.SISTEMA = '0' AND s.DT_EMISSAO >= ? ORDER BY s.DT_EMISSAO DESC, s.Num_PdCp DESC"_s);
    st.bindAll({filial, desde});
    st.exec();
    while (st.next())
        r << PedidoVesk{st.value(0, FieldKind::Integer).toInt(), st.value(1, FieldKind::Integer).toInt(), st.value(2, FieldKind::Date).toDate(),
                        st.value(3, FieldKind::String).toString(), st.value(4, FieldKind::String).toString(),
                        st.value(5, FieldKind::Boolean).toBool()};
    st.finish();
    return r;
}

QList<double> CortaTaloes(double quantidade, int maximo)
{
    const qint64 p = TruncaInteiro(quantidade);
    if (p <= maximo) return {quantidade};
    QList<double> t;
    const qint64 cheios = p / maximo, resto = p % maximo;
    for (qint64 i = 0; i < cheios; ++i) t << double(maximo);
    if (resto > 0) t << double(resto);
    return t;
}

QString CopiaVesk::tituloVia() const { return via == 1 ? u"Via: PEDRAS"_s : u"Via: PRODUÇÃO"_s; }
QString CopiaVesk::referenciaCurta() const { return referencia.startsWith(u"VESK"_s) ? referencia.mid(4) : referencia; }
QString CopiaVesk::foto() const { return referencia.section(u'.', 0, 0); }

TalaoVesk MontaTalaoVesk(const LeituraItens& l, int vias, int maximo)
{
    TalaoVesk r;
    for (const ItemCorte& i : l.itens) {
        const ProdutoTalao p = l.produtos.value(i.produto);
        if (p.nivel1 == u"90"_s) continue;
        const QList<double> taloes = CortaTaloes(i.quantidade, maximo);
        for (int t = 0; t < taloes.size(); ++t)
            for (int v = 1; v <= vias; ++v) {
                CopiaVesk c;
                c.item = i;
                c.talao = t + 1;
                c.via = v;
                c.pares = taloes[t];
                c.referencia = p.referencia;
                c.nomeProduto = p.nome1;
                c.deposito = l.depositos.value(i.deposito);
                c.cliente = l.clientes.value(i.cliente);
                c.ordCompCli = l.ordCompCli.value(chavePedido(i.pedido, i.cliente));
                c.obserFicha = p.cabecalhoDaPrimeiraLinha().observ1.left(70);
                c.linhas = LinhasDeCorte(p, taloes[t], true);
                r.copias << c;
            }
        if (vias > 0 && !r.pedidos.contains(std::pair{i.pedido, i.cliente})) r.pedidos << std::pair{i.pedido, i.cliente};
    }
    return r;
}

QString SufixoPedidoVesk(int inst, const QString& nomeFilial)
{
    if (inst != instalacao::Vesk198) return {};
    return nomeFilial.contains(u"VESK"_s) ? u"/B"_s : u"/F"_s;
}

std::unique_ptr<report::Report> RelatorioTalaoVesk(const TalaoVesk& t, const ImpressaoVesk& imp)
{
    using namespace report;
    auto copias = std::make_shared<MemoryRowSource>(QStringList{u"Chave"_s, u"Via"_s, u"Referencia"_s, u"RefCurta"_s, u"Foto"_s, u"Banho"_s,
                                                                u"Cod_Reduz"_s, u"NOME1"_s, u"Pedido"_s, u"OrdCompCli"_s, u"QUANTIDADE"_s,
                                                                u"Cliente"_s, u"DT_ENTINI"_s, u"Observacao"_s, u"ObserFicha"_s});
    auto linhas = std::make_shared<MemoryRowSource>(QStringList{u"Chave"_s, u"Descricao"_s, u"Referencia"_s, u"Unid_Consumo"_s,
                                                                u"UnidPorCorte"_s, u"NumCortes"_s, u"ConsumoUnit"_s, u"ConsumoTotal"_s,
                                                                u"UnidEstoque"_s, u"Observacao"_s});
    int n = 0;
    for (const CopiaVesk& c : t.copias) {
        ++n;
        copias->addRow({n, c.tituloVia(), c.referencia, c.referenciaCurta(), c.foto(), c.deposito, c.item.produto, c.nomeProduto,
                        QString::number(c.item.pedido) + imp.sufixoPedido, c.ordCompCli, c.pares, c.cliente,
                        c.item.entIni.isValid() ? QVariant(c.item.entIni) : QVariant(), c.item.observacao, c.obserFicha});
        for (const LinhaCorte& l : c.linhas)
            linhas->addRow({n, l.descricao, l.referencia, l.unidConsumo, l.unidPorCorte, l.numCortes, l.consumoUnit, l.consumoTotal(),
                            l.unidEstoque, l.observacao});
    }
    auto rep = std::make_unique<Report>(u"Rep1"_s);
    rep->title = u"Impressão de Talões"_s;
    rep->setPaper(Paper::Letter);
    rep->setMargins(10, 10, 10, 10);
    rep->font = FontSpec{u"Arial"_s, 10};
    rep->setSource(copias);
    Band& b = rep->detail(u"QRBand2"_s, 101.9);
    b.addField(u"dbVia"_s, {2, 13.8, 80, 6}, u"Via"_s).font = FontSpec{u"Arial"_s, 14, true};
    auto par = [&](const QString& nome, const QString& rotulo, const QString& campo, double x, double y, double w, const QString& mascara = {}) {
        b.addLabel(u"lb"_s + nome, {x, y, 2.1 * double(rotulo.size()), 5}, rotulo).font.bold = true;
        return &b.addField(u"db"_s + nome, {x + 2.1 * double(rotulo.size()), y, w, 5}, campo, mascara);
    };
    par(u"Referencia"_s, u"REFERÊNCIA: "_s, u"Referencia"_s, 2, 22.8, 50);
    par(u"Banho"_s, u"BANHO: "_s, u"Banho"_s, 78.3, 22.8, 40);
    Image& foto = b.addImage(u"imgFoto"_s, {134.4, 22.8, 57.1, 32.5});
    foto.fit = ImageFit::Stretch;
    foto.clearEachBand = true;
    par(u"Codigo"_s, u"CÓDIGO: "_s, u"Cod_Reduz"_s, 2, 28.6, 30);
    par(u"Descricao"_s, u"DESCRIÇÃO: "_s, u"NOME1"_s, 2, 34.1, 105);
    par(u"Pedido"_s, u"PEDIDO: "_s, u"Pedido"_s, 2, 39.7, 25);
    par(u"OC"_s, u"O.C.: "_s, u"OrdCompCli"_s, 45, 39.7, 35);
    par(u"Quant"_s, u"QUANT.: "_s, u"QUANTIDADE"_s, 92, 39.7, 20);
    par(u"Cliente"_s, u"CLIENTE: "_s, u"Cliente"_s, 2, 45.2, 110);
    par(u"Entrega"_s, u"ENTREGA: "_s, u"DT_ENTINI"_s, 2, 50.5, 40);
    b.addField(u"dbObsItem"_s, {62.4, 50.5, 70, 5}, u"Observacao"_s);
    par(u"ObserFicha"_s, u"OBSERV.: "_s, u"ObserFicha"_s, 2, 55.8, 125);
    b.addLabel(u"lbImpressao"_s, {2, 61.1, 25, 5}, u"IMPRESSÃO: "_s).font.bold = true;
    b.addLabel(u"lbHoje"_s, {27, 61.1, 30, 5}, imp.hoje.toString(u"dd/MM/yyyy"_s));
    b.addHLine(u"lnDestaca"_s, 0, 80, 196, 0.2);
    par(u"RefCurta"_s, u"REFERÊNCIA: "_s, u"RefCurta"_s, 2, 82.0, 50);
    par(u"Banho2"_s, u"BANHO: "_s, u"Banho"_s, 78.3, 82.0, 40);
    par(u"Pedido2"_s, u"PEDIDO: "_s, u"Pedido"_s, 2, 88.4, 25);
    par(u"OC2"_s, u"O.C.: "_s, u"OrdCompCli"_s, 45, 88.4, 35);
    par(u"Quant2"_s, u"QUANT.: "_s, u"QUANTIDADE"_s, 92, 88.4, 20);
    const QList<std::pair<QString, double>> cab{{u"Matéria-Prima"_s, 2}, {u"Referência"_s, 62}, {u"Un.Cons"_s, 92}, {u"Qt.p/Corte"_s, 106},
                                                {u"Nº Cortes"_s, 124}, {u"Cons.Un"_s, 141}, {u"Cons.Tot"_s, 160}, {u"Un.Est"_s, 182}};
    b.addRect(u"shComponentes"_s, {1, 96.6, 195, 5.2});
    // each title in its own column, small enough to be read whole there
    for (int i = 0; i < cab.size(); ++i) {
        const double fim = i + 1 < cab.size() ? cab[i + 1].second : 196;
        b.addLabel(u"lbCol"_s + QString::number(i + 1), {cab[i].second, 97.1, fim - cab[i].second - 0.5, 4.6}, cab[i].first).font =
            FontSpec{u"Arial"_s, 8, true};
    }
    b.beforePrint = [dir = imp.dirFotos](BandContext& c) { CarregaFoto(c.element<Image>(u"imgFoto"_s), dir, c.text(u"Foto"_s)); };

    SubDetail& sd = rep->addSubDetail(u"QRSubDetail1"_s, linhas, 4.5, {u"Chave"_s}, {u"Chave"_s});
    Band& s = *sd.band;
    auto col = [&](const QString& campo, int i, double w, const QString& mascara, bool direita) {
        FieldText& f = s.addField(u"db"_s + campo, {cab[i].second, 0, w, 4.4}, campo, mascara);
        if (direita) f.align = Qt::AlignRight;
    };
    col(u"Descricao"_s, 0, 59, {}, false);
    col(u"Referencia"_s, 1, 29, {}, false);
    col(u"Unid_Consumo"_s, 2, 13, {}, false);
    col(u"UnidPorCorte"_s, 3, 16, u"#,##0.0"_s, true);
    col(u"NumCortes"_s, 4, 15, {}, true);
    col(u"ConsumoUnit"_s, 5, 17, u"#,##0.0000"_s, true);
    col(u"ConsumoTotal"_s, 6, 20, u"#,##0.0000"_s, true);
    col(u"UnidEstoque"_s, 7, 12, {}, false);
    s.addField(u"dbObsLinha"_s, {2, 4.5, 190, 4.4}, u"Observacao"_s);
    Line& rule = s.addHLine(u"lnLinha"_s, 1, 4.4, 195);
    // one line high without the line's note, two with it
    s.beforePrint = [&rule](BandContext& c) {
        const bool obs = !c.text(u"Observacao"_s).isEmpty();
        c.band.height = obs ? 9.0 : 4.5;
        rule.rect.moveTop(obs ? 8.9 : 4.4);
        c.element<Element>(u"dbObsLinha"_s).visible = obs;
    };
    return rep;
}

void MarcaPedidosImprimiuTalao(db::Database& db, int filial, const QList<std::pair<int, int>>& pedidos, std::optional<int> programa)
{
    constexpr qsizetype kPorComando = 200;
    if (pedidos.isEmpty()) return;
    db::Transaction tx(db);
    EsperaComoOcupado(db);
    for (qsizetype de = 0; de < pedidos.size(); de += kPorComando) {
        QVariantList binds{filial};
        QString onde = u" WHERE Filial = ? AND SISTEMA = '0'"_s;
        if (programa) {
            onde += u" AND Num_Progr = ?"_s;
            binds << *programa;
        }
        QStringList termos;
        for (const auto& [pedido, cliente] : pedidos.mid(de, kPorComando)) {
            termos << u"(Num_PdCp = ? AND Cod_Clifor = ?)"_s;
            binds << pedido << cliente;
        }
        onde += u" AND ("_s + termos.join(u" OR "_s) + u") AND (ImprimiuTalao IS NULL OR ImprimiuTalao <> ?)"_s;   // not twice
        binds << true;
        ReservaParaLote(db, u"PDCPS"_s, u"SELECT Filial, SISTEMA, Num_PdCp, Cod_Clifor FROM PDCPS"_s + onde, binds);
        db.exec(u"UPDATE PDCPS SET ImprimiuTalao = ?"_s + onde, QVariantList{true} + binds);
    }
    tx.commit();
}

} // namespace pcp::talao
