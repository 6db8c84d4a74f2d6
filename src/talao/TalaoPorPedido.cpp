#include "talao/TalaoPorPedido.h"
#include "platform/db/Database.h"
#include "platform/db/Statement.h"
#include "platform/report/Report.h"
#include "platform/text/Convert.h"
#include <QSet>
#include <map>
#include <tuple>

using Qt::StringLiterals::operator""_s;

namespace pcp::talao {

LeituraPorPedido LeItensPorPedido(db::Database& db, int filial, int programa)
{
    using db::FieldKind;
    LeituraPorPedido r;
    db::Statement& st = db.statement(
        u"SELECT i.Cod_Reduz, i.Cod_Clifor, i.Num_Progr, i.TAMANHO, i.QUANTIDADE, s.ORDCOMPCLI, i.Num_PdCp, i.Num_Item FROM PDCPI i "
        "JOIN PDCPS s ON s.Filial = i.Filial AND s.SISTEMA = i.SISTEMA AND s.Num_PdCp = i.Num_PdCp AND s.Cod_Clifor = i.Cod_Clifor "
        "WHERE i.Filial = ? AND i.Num_Progr = ? ORDER BY i.Cod_Reduz, i.Num_PdCp, i.Num_Item"_s);
    st.bindAll({filial, programa});
    st.exec();
    while (st.next())
        r.itens << ItemPedidoTalao{st.value(0, FieldKind::Integer).toInt(), st.value(1, FieldKind::Integer).toInt(),
                                   st.value(2, FieldKind::Integer).toInt(), st.value(3, FieldKind::String).toString(),
                                   st.value(4, FieldKind::Float).toDouble(), st.value(5, FieldKind::String).toString(),
                                   st.value(6, FieldKind::Integer).toInt(), st.value(7, FieldKind::Integer).toInt()};
    st.finish();
    OQueLer ler;
    for (const ItemPedidoTalao& i : r.itens) {
        if (!r.produtos.contains(i.produto)) r.produtos.insert(i.produto, LeProduto(db, filial, i.produto, ler));
        if (!r.clientes.contains(i.cliente)) r.clientes.insert(i.cliente, LeNomeCliente(db, filial, i.cliente));
    }
    return r;
}

std::optional<int> NumeroPedidoCliente(const QString& ordCompCli)
{
    const QString t = ordCompCli.trimmed();
    if (t.isEmpty()) return 0;
    const auto n = parseInteger(t);
    if (!n || *n < INT_MIN || *n > INT_MAX) return std::nullopt;
    return int(*n);
}

double LinhaTalaoPorPedido::total() const
{
    double t = 0;
    for (double v : q) t += v;
    return t;
}

TalaoPorPedido MontaTalaoPorPedido(const LeituraPorPedido& l, int ini, int fim)
{
    TalaoPorPedido r;
    for (const ItemPedidoTalao& i : l.itens)
        if (!NumeroPedidoCliente(i.ordCompCli)) {
            r.erro = u"O pedido %1 tem o pedido do cliente \"%2\", que não é um número inteiro. Nada foi impresso."_s.arg(i.pedido).arg(
                i.ordCompCli.trimmed());
            return r;
        }
    using Chave = std::tuple<int, QString, QString, int, QString, int>;
    std::map<Chave, LinhaTalaoPorPedido> linhas;
    QHash<int, SlotsMateriais> slotsDe;
    for (const ItemPedidoTalao& i : l.itens) {
        const int numero = *NumeroPedidoCliente(i.ordCompCli);
        if (numero < ini || numero > fim) continue;
        const auto t = TamanhoInteiro(i.tamanho);
        if (!t) {
            // its pairs would vanish from the ticket and its total
            r.erro = u"O item %1 do pedido %2 tem o tamanho \"%3\", que não é um número inteiro. Nada foi impresso."_s.arg(i.numItem)
                         .arg(i.pedido)
                         .arg(i.tamanho.trimmed());
            return r;
        }
        if (!slotsDe.contains(i.produto)) {
            SlotsMateriais s = CortaSlots(PreencheSlots(l.produtos.value(i.produto).linhas));
            s.avesso.clear();   // this ticket has no reverse-side slot
            slotsDe.insert(i.produto, s);
        }
        const SlotsMateriais& s = slotsDe[i.produto];
        const ProdutoTalao pr = l.produtos.value(i.produto);
        const Chave k{numero, pr.referencia.left(20), s.cor, i.produto, s.material, i.cliente};
        auto it = linhas.find(k);
        if (it == linhas.end()) {
            LinhaTalaoPorPedido r;
            r.numPdcp = numero;
            r.modelo = std::get<1>(k);
            r.cor = std::get<2>(k);
            r.produto = i.produto;
            r.cliente = i.cliente;
            r.remessa = QString::number(i.programa);
            r.cabedal = l.clientes.value(i.cliente).left(30);
            r.materiais = s;
            it = linhas.emplace(k, r).first;
        }
        if (*t >= 33 && *t <= 40) it->second.q[*t - 33] += i.pares;
    }
    for (auto& [k, v] : linhas) r.linhas << v;
    return r;
}

std::unique_ptr<report::Report> RelatorioTalaoPorPedido(const QList<LinhaTalaoPorPedido>& linhas)
{
    using namespace report;
    QStringList campos{u"Num_Pdcp"_s, u"Remessa"_s, u"Etiqueta"_s, u"Material"_s, u"Modelo"_s, u"Capa"_s, u"Salto"_s, u"Sola"_s,
                       u"Palmilha"_s, u"Forro"_s, u"Fivela"_s, u"Debrum"_s, u"Enfeite"_s, u"Cabedal"_s, u"Cor"_s, u"Total"_s};
    for (int s = 33; s <= 40; ++s) campos << u"Q"_s + QString::number(s);
    auto fonte = std::make_shared<MemoryRowSource>(campos);
    for (const LinhaTalaoPorPedido& r : linhas) {
        const SlotsMateriais& s = r.materiais;
        QVariantList v{r.numPdcp, r.remessa, s.etiqueta, s.material, r.modelo, s.capa, s.salto, s.sola,
                       s.palmilha, s.forro, s.fivela, s.debrum, s.enfeite, r.cabedal, r.cor, r.total()};
        for (double q : r.q) v << q;
        fonte->addRow(v);
    }
    auto rep = std::make_unique<Report>(u"Rep1"_s);
    rep->title = u"Impressão de Talões por Pedido"_s;
    rep->setPaper(Paper::Letter);
    rep->font = FontSpec{u"Arial"_s, 14};
    rep->setSource(fonte);
    Band& b = rep->detail(u"QRBand1"_s, 68.1);
    CamposMateriais(b, {{9.9, 15.2, 27.1, 32.4, 38.0, 43.7, 49.3}, 10.6, 58.2, 96.2, 5.0, 96.2, 32.0, 148.4,
                        u"PEDIDO: "_s, u"Num_Pdcp"_s, u"DEB./BIQ:"_s, u"Cliente: "_s, u"Cabedal"_s});
    const double gx = 5.0, gy = 54.8, cw = 11.0, rh = 5.95;
    b.addRect(u"shGrade"_s, {gx, gy, 106.1, 2 * rh}, 0.3);
    b.addHLine(u"lnGrade"_s, gx, gy + rh, 106.1);
    for (int s = 33; s <= 40; ++s) {
        const double x = gx + (s - 33) * cw;
        const QString n = QString::number(s);
        b.addLabel(u"lb"_s + n, {x, gy, cw, rh}, n).align = Qt::AlignHCenter;
        // no display format: a size without pairs prints "0"
        b.addField(u"QRDBQ"_s + n, {x, gy + rh, cw, rh}, u"Q"_s + n).align = Qt::AlignHCenter;
        b.addVLine(u"lnCol"_s + n, x + cw, gy, 2 * rh);
    }
    b.addLabel(u"lbTotal"_s, {gx + 8 * cw, gy, 18, rh}, u"TOTAL"_s).align = Qt::AlignHCenter;
    b.addField(u"QRExprTotal"_s, {gx + 8 * cw, gy + rh, 18, rh}, u"Total"_s, u"###0"_s).align = Qt::AlignHCenter;
    return rep;
}

} // namespace pcp::talao
