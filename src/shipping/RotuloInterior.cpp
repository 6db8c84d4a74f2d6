/*
 * Turns the order rows of one programme into labels that go inside the boxes and draws them as a
 * report. LeRotulosInteriores reads the rows and upper materials, MontaRotulosInteriores groups
 * the rows by item, packs each item and makes one label per box, and RelatorioRotulosInteriores
 * draws the labels it is given. Only the reading touches the database; the later steps work on
 * plain values. The nine fixed columns set by PrimeiroTamanhoInterior and TamanhosInterior are
 * shared by the building, the field names and the drawn grid, and AvisoTamanhosForaDaGrade reports
 * the pairs they cannot hold.
 */
#include "shipping/RotuloInterior.h"
#include "core/SheetHelpers.h"
#include "core/Tamanhos.h"
#include "platform/db/Query.h"
#include "platform/report/Report.h"
#include "platform/text/Convert.h"
#include "shipping/Caixas.h"
#include "shipping/QRRotuloCaixaCorrugada.h"
#include <map>
#include <tuple>

using Qt::StringLiterals::operator""_s;

namespace pcp::shipping {

LeituraInterior LeRotulosInteriores(db::Database& db, int filial, int programa)
{
    LeituraInterior l;
    // The left joins keep an order row even when its header, product or customer is missing. The
    // fields are read by position below, so the select list and the Fields indexes must change
    // together. The ORDER BY also settles the order of the labels, because MontaRotulosInteriores
    // keeps items as they first appear.
    db::Query q(db, u"SELECT i.Num_Pdcp, i.Cod_Clifor, i.Sequencia, i.Cod_Reduz, i.Num_Progr, i.TAMANHO, i.QUANTIDADE, s.ORDCOMPCLI, "
                    "p.REFERENCIA, p.NOME1, c.NOME, c.FANTASIA FROM PDCPI i "
                    "LEFT JOIN PDCPS s ON s.Filial = i.Filial AND s.SISTEMA = i.SISTEMA AND s.Num_PdCp = i.Num_Pdcp AND s.Cod_Clifor = i.Cod_Clifor "
                    "LEFT JOIN ESTPROMA p ON p.Filial = i.Filial AND p.Cod_Reduz = i.Cod_Reduz "
                    "LEFT JOIN CLIFOR c ON c.Filial = i.Filial AND c.Cod_Clifor = i.Cod_Clifor "
                    "WHERE i.Filial = :fil AND i.Num_Progr = :prg ORDER BY i.Cod_Reduz, i.Num_Pdcp, i.Cod_Clifor, i.Num_Item, i.SISTEMA"_s);
    q.SetParam(u"fil"_s, filial);
    q.SetParam(u"prg"_s, programa);
    q.SetUniDirectional(true);
    for (q.Open(); !q.Eof(); q.Next())
        l.linhas << LinhaInterior{q.Fields(0).AsInteger(), q.Fields(1).AsInteger(), q.Fields(2).AsInteger(), q.Fields(3).AsInteger(),
                                  q.Fields(4).AsInteger(), q.Fields(5).AsString(), ParesComSinal(q.Fields(6).AsFloat()),
                                  q.Fields(7).AsString(), q.Fields(8).AsString(), q.Fields(9).AsString(), q.Fields(10).AsString(),
                                  q.Fields(11).AsString()};
    q.Close();
    // Only products that occur in the programme are read, and the last two sort columns decide the
    // order in which a product's materials are joined.
    db::Query m(db, u"SELECT t.Cod_Reduz, a.DESC_APLIC, e.NOME1 FROM FICHATIT t JOIN APLICA a ON a.Cod_Aplica = t.APLICACAO "
                    "LEFT JOIN ESTPROMA e ON e.Filial = t.Filial AND e.Cod_Reduz = t.Componente "
                    "WHERE t.Filial = :fil AND t.Cod_Reduz IN (SELECT Cod_Reduz FROM PDCPI WHERE Filial = :fil AND Num_Progr = :prg) "
                    "ORDER BY t.Cod_Reduz, t.COMPLFICHA, t.OrdComp"_s);
    m.SetParam(u"fil"_s, filial);
    m.SetParam(u"prg"_s, programa);
    m.SetUniDirectional(true);
    for (m.Open(); !m.Eof(); m.Next()) {
        // The filter on the use runs here rather than in the SQL. A product without an upper never
        // reaches the lookup below, so it gets no entry and its label shows an empty material.
        if (!AplicacaoE(m.Fields(1).AsString(), aplicacao::Cabedal)) continue;
        QString& s = l.materiais[m.Fields(0).AsInteger()];
        if (!s.isEmpty()) s += u" / "_s;
        s += m.Fields(2).AsString();
    }
    return l;
}

QVariant ReferenciaDoPedido(const QString& ordCompCli)
{
    // Text of blanks alone also gives 0. Otherwise "123" becomes the number 123, while "AB12"
    // raises ConvertError and comes back as text.
    if (ordCompCli.trimmed().isEmpty()) return 0;
    try {
        return ToInteger(ordCompCli);
    } catch (const ConvertError&) {
        return ordCompCli;   // a reference with letters prints as typed
    }
}

QList<RotuloInterior> MontaRotulosInteriores(const LeituraInterior& l)
{
    // the items in the order their first row comes; an item's rows stay together
    QList<QList<const LinhaInterior*>> itens;
    // Holds positions in itens, not pointers to its lists, because itens may move them as it
    // grows. Rows of one item need not be adjacent: the reading sorts by product first.
    std::map<std::tuple<int, int, int>, qsizetype> indice;
    QStringList colunas;
    for (const LinhaInterior& r : l.linhas) {
        const auto chave = std::tuple{r.pedido, r.cliente, r.sequencia};
        // For a new key the current size is the position the item is about to take; for a known
        // key try_emplace ignores it and returns the stored one. Keys A, B, A give 0, 1, 0.
        auto [it, novo] = indice.try_emplace(chave, itens.size());
        if (novo) itens.emplaceBack();
        // The pointers aim into l.linhas, which stays unchanged during this call.
        itens[it->second] << &r;
        if (!colunas.contains(r.tamanho)) colunas << r.tamanho;
    }
    // the programme's sizes as the distribution lays them, so each label is one of its boxes
    OrdenaTamanhos(colunas);
    QList<RotuloInterior> rotulos;
    for (const QList<const LinhaInterior*>& item : itens) {
        ParesPorTamanho pares;
        for (const LinhaInterior* r : item) pares.soma(r->tamanho, r->pares);
        // Texts and codes shared by the item come from its first row. There is one, because a list
        // is created just before its first row goes in.
        const LinhaInterior& p = *item.first();
        for (const GradeCaixa& caixa : CaixasDoItem(pares, colunas)) {
            RotuloInterior ro;
            // The number runs on across items: if the first item fills two boxes, the second item
            // starts at 3.
            ro.sequencia = int(rotulos.size()) + 1;
            ro.modelo = p.referencia.left(20);
            ro.material = l.materiais.value(p.produto).left(160);
            ro.pedido = ReferenciaDoPedido(p.ordCompCli);
            ro.remessa = QString::number(p.programa);
            ro.cliente = p.cliente;
            ro.nomeCliente = p.nomeCliente.left(45);
            ro.fantasia = p.fantasia.left(30);
            ro.produto = p.produto;
            ro.nome1 = p.nome1.left(45);
            for (qsizetype k = 0; k < colunas.size(); ++k) {
                // Only zero is skipped; a negative count still goes to its column and to the
                // total.
                if (caixa[k] == 0) continue;
                const QString& t = colunas[k];
                bool ok = false;
                const int n = t.toInt(&ok);
                // Size 33 gives column 0 and 41 gives 8; 42 gives 9 and falls outside the array.
                const int c = n - PrimeiroTamanhoInterior;
                // the column's size text is exact: "33" has one, " 33" or "33,5" none
                if (ok && c >= 0 && c < TamanhosInterior && t == QString::number(n)) ro.pares[c] += caixa[k];
                else ro.semColuna << TamanhoRotulo{t, caixa[k]};
                // Added in both cases, so the total can differ from the sum of the columns: 10
                // pairs of 36 and 2 of 42 print 10 in the grid and 12 as total.
                ro.total += caixa[k];
            }
            rotulos << ro;
        }
    }
    return rotulos;
}

QString AvisoTamanhosForaDaGrade(const QList<RotuloInterior>& rotulos)
{
    QStringList l;
    // Each box has its own entry, so a size without a column is named once for every label it
    // appears on.
    for (const RotuloInterior& r : rotulos)
        for (const TamanhoRotulo& t : r.semColuna)
            l << u"rótulo %1: %2 par(es) do tamanho \"%3\""_s.arg(r.sequencia).arg(t.pares).arg(t.tamanho);
    if (l.isEmpty()) return {};
    return u"Tamanhos fora da grade 33 a 41, contados só no total: "_s + l.join(u"; "_s) + u'.';
}

namespace {

constexpr double u = UnidadeRotulo;
// Scales layout numbers by the label unit. The constant u does not disturb the u"..." literals,
// whose prefix is part of the literal itself.
QRectF r(double x, double y, double w, double h) { return {x * u, y * u, w * u, h * u}; }

QStringList camposInteriores()
{
    // The order must match the values added in RelatorioRotulosInteriores, where the sizes Q33 to
    // Q41 follow the total.
    QStringList c{u"Sequencia"_s, u"Modelo"_s, u"Material"_s, u"Num_Pdcp"_s, u"Remessa"_s, u"Cod_Clifor"_s, u"Cliente"_s,
                  u"Cod_Reduz"_s, u"Fantasia"_s, u"Nome1"_s, u"Total"_s};
    for (int t = 0; t < TamanhosInterior; ++t) c << u"Q%1"_s.arg(PrimeiroTamanhoInterior + t);
    return c;
}

} // namespace

std::unique_ptr<report::Report> RelatorioRotulosInteriores(const QList<RotuloInterior>& rotulos)
{
    using namespace report;
    auto rep = std::make_unique<Report>(u"Rep1"_s);
    rep->title = u"Rótulos para interior da caixa"_s;
    rep->setPaper(Paper::A4);
    rep->setMargins(0, 0, 0, 0);
    rep->font = FontSpec{u"Arial"_s, 10, true};
    auto fonte = std::make_shared<MemoryRowSource>(camposInteriores());
    for (const RotuloInterior& ro : rotulos) {
        // Num_Pdcp receives ro.pedido, the customer's reference, not the internal order number.
        QVariantList v{ro.sequencia, ro.modelo, ro.material, ro.pedido, ro.remessa, ro.cliente, ro.nomeCliente, ro.produto, ro.fantasia,
                       ro.nome1, ro.total};
        for (int q : ro.pares) v << q;
        fonte->addRow(v);
    }
    rep->setSource(fonte);
    Band& b = rep->detail(u"QRBand1"_s, 175 * u);
    b.addLabel(u"QRLabel1"_s, r(48, 30, 68, 16), u"PEDIDO: "_s);
    b.addField(u"QRDBText1"_s, r(117, 30, 88, 16), u"Num_Pdcp"_s);
    b.addLabel(u"QRLabel2"_s, r(208, 30, 45, 16), u"REM.: "_s);
    b.addField(u"QRDBText2"_s, r(254, 30, 78, 16), u"Remessa"_s);
    b.addField(u"QRDBText3"_s, r(335, 30, 231, 16), u"Fantasia"_s);
    b.addLabel(u"QRLabel3"_s, r(31, 48, 85, 16), u"MATERIAL: "_s);
    Memo& mat = b.addMemo(u"QRDBText4"_s, r(117, 48, 449, 35), u"Material"_s);
    mat.stretch = false;   // two lines in the frame
    b.addLabel(u"QRLabel4"_s, r(41, 83, 74, 16), u"MODELO: "_s);
    b.addField(u"QRDBText5"_s, r(116, 83, 200, 16), u"Modelo"_s);
    b.addField(u"QRDBText6"_s, r(316, 83, 250, 16), u"Nome1"_s).align = Qt::AlignRight;
    b.addLabel(u"QRLabel5"_s, r(42, 101, 74, 16), u"CLIENTE: "_s);
    b.addField(u"QRDBText7"_s, r(116, 101, 450, 16), u"Cliente"_s);
    // the grid: nine sizes and the total, titles above, pairs below
    b.addRect(u"QRShape1"_s, r(31, 123, 359, 40), 0.3);
    b.addHLine(u"QRShape2"_s, 31 * u, 141 * u, 359 * u, 0.3);
    for (int t = 0; t < TamanhosInterior; ++t) {
        // The cells are 34 wide: the first starts at 33 and the ninth at 305, so its right-hand
        // rule falls at 339, where the total cell begins.
        const double x = 33 + 34 * t;
        const QString n = QString::number(PrimeiroTamanhoInterior + t);
        b.addLabel(u"lbT"_s + n, r(x, 125, 34, 15), n).align = Qt::AlignHCenter;
        b.addField(u"QRDBQ"_s + n, r(x, 144, 34, 16), u"Q"_s + n).align = Qt::AlignHCenter;
        b.addVLine(u"lnT"_s + n, (x + 34) * u, 123 * u, 40 * u, 0.2);
    }
    b.addLabel(u"lbTotal"_s, r(339, 125, 51, 15), u"TOTAL"_s).align = Qt::AlignHCenter;
    b.addField(u"QRDBTotal"_s, r(339, 144, 51, 16), u"Total"_s).align = Qt::AlignHCenter;
    return rep;
}

} // namespace pcp::shipping
