/*
 * Builds one box label per talão and lays the labels out on a printable sheet. LeRotulosPorTalao
 * gathers rows, colours, order lists and addresses, passes them to MontaRotulosPorTalao, which
 * needs no database, and then adds the sender. The building walks the rows once, opens a label
 * whenever talão, order or customer changes, and writes sizes into the latest label.
 * RelatorioRotulosPorTalao copies the labels into a memory source and leaves the photos to a
 * callback that runs as bands print. The list kTamanhos fixes both where a size is stored and the
 * title above it.
 */
#include "shipping/RotulosPorTalao.h"
#include "shipping/EtiquetasBarras.h"
#include "platform/report/Report.h"
#include "shipping/Pixels.h"
#include "platform/sys/Photo.h"
#include "platform/text/Format.h"
#include <QMap>
#include <cmath>

namespace pcp::shipping {

namespace {

// The position here is the index into RotuloTalao::pares: "33" is 0 and "40" is 7. Another size
// would also need a longer array, one more QtdTam field and another grid cell.
const QStringList kTamanhos{QStringLiteral("33"), QStringLiteral("34"), QStringLiteral("35"), QStringLiteral("36"),
                            QStringLiteral("37"), QStringLiteral("38"), QStringLiteral("39"), QStringLiteral("40")};

} // namespace

int RotuloTalao::total() const
{
    int t = 0;
    for (int p : pares) t += p;
    return t;
}

// Rows of one talão, order and customer must be adjacent, because only the previous row's key is
// remembered; a key that returned later would open a second label.
RotulosPorTalao MontaRotulosPorTalao(const data::LeituraTalao& leitura, const QHash<QString, CorDoItem>& cores,
                                     const QHash<QString, QList<int>>& taloesDosPedidos,
                                     const QHash<int, std::optional<Endereco>>& clientes)
{
    RotulosPorTalao out;
    // A QMap keeps the warnings in ascending customer number, whatever the order of the rows.
    QMap<int, QStringList> semCliente;   // customer -> its talões
    int talao = 0, pedido = 0, cliente = 0;
    for (const data::LinhaLote& r : leitura.linhas) {
        // The empty test makes the first row open a label even if its key equals the initial
        // zeros, so last() below has something to return.
        if (out.rotulos.isEmpty() || r.talao != talao || r.pedido != pedido || r.cliente != cliente) {
            talao = r.talao;
            pedido = r.pedido;
            cliente = r.cliente;
            const data::ProdutoTalao& p = data::produtoDe(leitura, r.produto);
            const QList<int> doPedido = taloesDosPedidos.value(data::chavePedido(r.pedido, r.cliente));
            RotuloTalao l;
            l.talao = QString::number(r.talao);
            l.pedido = QString::number(r.pedido);
            // With order talões 101, 105 and 109, talão 105 has index 1 and prints "2/3". If the
            // order has no list, indexOf gives -1 and the text is "0/0".
            l.caixa = QStringLiteral("%1/%2").arg(doPedido.indexOf(r.talao) + 1).arg(doPedido.size());
            l.referencia = p.referencia;
            l.codigo = CodigoEtiqueta(r.produto);
            l.material1 = cores.value(data::chaveItem(r.pedido, r.cliente, r.numItem)).descricao;
            l.cliente = r.cliente;
            // value() gives an empty optional both for a customer absent from the hash and for one
            // stored without an address, so both cases end in the warning.
            const std::optional<Endereco> e = clientes.value(r.cliente);
            if (e) l.destinatario = e->linhas();
            else semCliente[r.cliente] << l.talao;
            out.rotulos.append(l);
        }
        // The size text must match exactly. Any other size gives -1 and is left out of the columns
        // and so of the total. Fractions are cut toward zero, 7.9 becoming 7, and the count is set
        // rather than added, which relies on one row per size in a label.
        const int i = int(kTamanhos.indexOf(r.tamanho));
        if (i >= 0) out.rotulos.last().pares[size_t(i)] = int(std::trunc(r.pares));
    }
    for (auto it = semCliente.cbegin(); it != semCliente.cend(); ++it)
        out.avisos << QStringLiteral("Cliente %1 não encontrado: os rótulos dos talões %2 saem sem destinatário.")
                          .arg(QString::number(it.key()), it.value().join(QStringLiteral(", ")));
    return out;
}

RotulosPorTalao LeRotulosPorTalao(db::Database& db, int filial, int programa, int talaoIni, int talaoFim)
{
    const data::FaixaTaloes faixa = data::FaixaTaloes::doPrograma(programa, talaoIni, talaoFim);
    data::OQueLer ler;
    ler.ficha = false;
    const data::LeituraTalao l = data::LeTaloes(db, filial, faixa, ler);
    QHash<int, std::optional<Endereco>> clientes;
    // Each customer is looked up once, however many rows it has. One that is not found is stored
    // too, as an empty optional, so it is not queried again.
    for (const data::LinhaLote& r : l.linhas)
        if (!clientes.contains(r.cliente)) clientes.insert(r.cliente, LeEnderecoCliente(db, filial, r.cliente));
    // The order lists are read for the whole programme, not for faixa, so printing a single talão
    // still gives it the same box number as a full run.
    RotulosPorTalao out = MontaRotulosPorTalao(l, LeCoresDosItens(db, filial, faixa), LeTaloesDosPedidos(db, filial, programa), clientes);
    // If the branch has no address the list stays empty, and the report then prints blank sender
    // lines.
    if (const std::optional<Endereco> f = LeEnderecoFilial(db, filial)) out.remetente = f->linhas();
    return out;
}

std::unique_ptr<report::Report> RelatorioRotulosPorTalao(const RotulosPorTalao& r, const QString& notaFiscal, const QString& pastaFotos)
{
    using namespace report;
    auto rep = std::make_unique<Report>(QStringLiteral("Report1"));
    rep->title = QStringLiteral("Rótulos Caixa Corrugada");
    rep->setPaper(Paper::Letter);
    rep->setMargins(20, 20, 20, 20);
    rep->font.family = QStringLiteral("Arial");
    rep->font.pointSize = 10;
    // The names stand in the order of the values added per row below: ten fixed ones, then QtdTam1
    // to QtdTam8 from pares.
    QStringList campos{QStringLiteral("Talao"), QStringLiteral("Pedido"), QStringLiteral("Caixa"), QStringLiteral("Referencia"),
                       QStringLiteral("Material1"), QStringLiteral("Codigo"), QStringLiteral("Dest1"), QStringLiteral("Dest2"),
                       QStringLiteral("Dest3"), QStringLiteral("Total")};
    for (int i = 1; i <= 8; ++i) campos << QStringLiteral("QtdTam%1").arg(i);
    auto src = std::make_shared<MemoryRowSource>(campos);
    for (const RotuloTalao& l : r.rotulos) {
        // value() returns empty text for a line that does not exist, so a label without addressee
        // needs no special case.
        QVariantList v{l.talao, l.pedido, l.caixa, l.referencia, l.material1, l.codigo, l.destinatario.value(0),
                       l.destinatario.value(1), l.destinatario.value(2), l.total()};
        for (int p : l.pares) v << p;
        src->addRow(v);
    }
    rep->setSource(src);
    // The frame ends at 366 of the 435 pixels; the rest is the gap before the next label.
    Band& b = rep->detail(QStringLiteral("RLBand1"), 435 * kPx);
    b.addRect(QStringLiteral("frRotulo"), px(3, 3, 658, 363), 0.3);
    // header strip: four cells of 160
    const QStringList titulos{QStringLiteral("TALÃO"), QStringLiteral("PEDIDO"), QStringLiteral("NOTA FISCAL"), QStringLiteral("CAIXA")};
    const QStringList valores{QStringLiteral("Talao"), QStringLiteral("Pedido"), QStringLiteral("NotaFiscal"), QStringLiteral("Caixa")};
    const double celulas[4] = {5, 168, 331, 495};
    for (int i = 0; i < 4; ++i) {
        Label& t = b.addLabel(QStringLiteral("lb") + valores[i], px(celulas[i], 5, 160, 22), titulos[i]);
        t.font.pointSize = pontos(19);
        t.align = Qt::AlignHCenter;
        TextElement* v = nullptr;
        // The invoice number is the same on every label and is not in the row source, so it is a
        // fixed label where the other three cells are fields.
        if (i == 2) v = &b.addLabel(valores[i], px(celulas[i], 30, 160, 22), notaFiscal);   // as typed
        else v = &b.addField(valores[i], px(celulas[i], 30, 160, 22), valores[i]);
        v->font.pointSize = pontos(19);
        v->align = Qt::AlignHCenter;
    }
    for (double x : {167.0, 330.0, 493.0}) b.addVLine(QStringLiteral("rgCab%1").arg(int(x)), x * kPx, 3 * kPx, 50 * kPx);
    b.addHLine(QStringLiteral("rgTitulos"), 3 * kPx, 28 * kPx, 658 * kPx);
    b.addHLine(QStringLiteral("rgValores"), 3 * kPx, 53 * kPx, 658 * kPx);
    // addressee and sender
    b.addLabel(QStringLiteral("lbDestinatario"), px(6, 56, 200, 18), QStringLiteral("DESTINATÁRIO")).font.bold = true;
    for (int i = 0; i < 3; ++i)
        b.addField(QStringLiteral("Dest%1").arg(i + 1), px(32, 80 + 16 * i, 620, 16), QStringLiteral("Dest%1").arg(i + 1));
    b.addHLine(QStringLiteral("rgDestinatario"), 3 * kPx, 133 * kPx, 658 * kPx);
    b.addLabel(QStringLiteral("lbRemetente"), px(6, 136, 200, 18), QStringLiteral("REMETENTE")).font.bold = true;
    // Fixed labels serve here because every label has the same sender, while the addressee comes
    // from the row.
    for (int i = 0; i < 3; ++i)
        b.addLabel(QStringLiteral("Rem%1").arg(i + 1), px(32, 160 + 16 * i, 620, 16), r.remetente.value(i));
    b.addHLine(QStringLiteral("rgRemetente"), 3 * kPx, 213 * kPx, 658 * kPx);
    // product
    b.addLabel(QStringLiteral("lbModelo"), px(6, 216, 99, 18), QStringLiteral("MODELO: "));
    b.addField(QStringLiteral("Referencia"), px(105, 216, 440, 18), QStringLiteral("Referencia"));
    b.addLabel(QStringLiteral("lbMaterial1"), px(6, 240, 129, 18), QStringLiteral("MATERIAL 1: "));
    b.addField(QStringLiteral("Material1"), px(135, 240, 410, 18), QStringLiteral("Material1"));
    b.addLabel(QStringLiteral("lbMaterial2"), px(6, 264, 129, 18), QStringLiteral("MATERIAL 2: "));
    b.addLabel(QStringLiteral("lbMaterial3"), px(6, 288, 129, 18), QStringLiteral("MATERIAL 3: "));
    b.addVLine(QStringLiteral("rgFoto"), 551 * kPx, 213 * kPx, 99 * kPx);
    Image& foto = b.addImage(QStringLiteral("Foto"), px(555, 225, 101, 77));
    foto.fit = ImageFit::Stretch;
    foto.center = true;
    b.addHLine(QStringLiteral("rgProduto"), 3 * kPx, 312 * kPx, 658 * kPx);
    // size grid: nine cells, rules between them
    const double grade[10] = {3, 76, 148, 220, 292, 364, 437, 510, 583, 661};
    // Cell i runs from grade[i] to grade[i + 1], so nine cells need ten edges. Only the inner
    // eight get a rule; 3 and 661 are the sides of the frame.
    for (int i = 1; i <= 8; ++i) b.addVLine(QStringLiteral("rgGrade%1").arg(i), grade[i] * kPx, 312 * kPx, 54 * kPx);
    b.addHLine(QStringLiteral("rgGrade"), 3 * kPx, 338 * kPx, 658 * kPx);
    for (int i = 0; i < 9; ++i) {
        const double w = grade[i + 1] - grade[i];
        Label& t = b.addLabel(QStringLiteral("lbTam%1").arg(i + 1), px(grade[i], 315, w, 20), i < 8 ? kTamanhos[i] : QStringLiteral("TOTAL"));
        t.align = Qt::AlignHCenter;
        // Cell 0 puts title "33" above QtdTam1, which holds pares[0]; the ninth cell is the total.
        const QString campo = i < 8 ? QStringLiteral("QtdTam%1").arg(i + 1) : QStringLiteral("Total");
        b.addField(campo, px(grade[i], 341, w, 20), campo).align = Qt::AlignHCenter;
    }
    // The folder is captured by value because the callback runs after this function has returned.
    b.beforePrint = [pastaFotos](BandContext& c) {
        Image& f = c.element<Image>(QStringLiteral("Foto"));
        // The same element serves every label, so it is hidden and emptied first, and no photo
        // carries over from the label before.
        f.visible = false;
        f.clear();
        // Codigo has no element in the band; the row carries it for this lookup. A null picture
        // leaves the image hidden.
        f.picture = loadPhoto(pastaFotos, c.text(QStringLiteral("Codigo")));
        f.visible = !f.picture.isNull();
    };
    return rep;
}

} // namespace pcp::shipping
