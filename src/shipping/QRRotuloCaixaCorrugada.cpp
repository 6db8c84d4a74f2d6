/*
 * Two box labels are drawn once onto a single band, and each run then fills that band with one
 * data row per page. An upper and a lower copy of every element share a base name and differ by
 * the suffix "1" or "2", which also links them to their fields in the row. Prepara builds the
 * rows, attaches them, has the document prepared and detaches them again. While printing, the
 * band's hook hides the lower copy and halves the band height when the row has no second label.
 */
#include "shipping/QRRotuloCaixaCorrugada.h"
#include "platform/report/Report.h"

using Qt::StringLiterals::operator""_s;

namespace pcp::shipping {

// The constructor does not set this pointer, so code using it has to allow for null.
TQRRotuloCaixaCorrugada* QRRotuloCaixaCorrugada = nullptr;

namespace {

constexpr double u = UnidadeRotulo;
// Band heights in layout units: about 134 mm for one label and 268 mm for two.
constexpr double kUmRotulo = 380, kDoisRotulos = 760;

QRectF r(double x, double y, double w, double h) { return {x * u, y * u, w * u, h * u}; }

// The fields of a page's row: the upper label's end in "1", the lower's in "2".
const QStringList& campos()
{
    // Built on first use: twelve names for the upper label, then the same twelve for the lower.
    // valores() must return its values in this order.
    static const QStringList c = [] {
        QStringList l;
        for (const QString& s : {u"1"_s, u"2"_s})
            for (const char* n : {"Empresa", "Nota", "OrdCompCli", "Caixa", "Dest1", "Dest2", "Dest3", "Dest4", "Peso", "Descricao",
                                  "Tamanhos", "Pares"})
                l << QString::fromLatin1(n) + s;
        return l;
    }();
    return c;
}

QVariantList valores(const RotuloCaixa* rc, const QString& empresa, const std::optional<Destinatario>& d)
{
    // A missing label still has to fill its twelve places. The null values also leave "Caixa2"
    // empty, which is how the print hook recognises a single label.
    if (!rc) return QVariantList(12);
    // The box text reads like "2/5" for the second of five boxes, so it is never empty for a label
    // that exists.
    QVariantList v{empresa, rc->nota, rc->ordCompCli, u"%1/%2"_s.arg(rc->numero).arg(rc->caixas)};
    // Always adds four values, with empty text for a missing recipient, so the later fields keep
    // their places.
    for (int i = 0; i < 4; ++i) v << (d ? d->linhas.value(i) : QString());
    v << QString() << rc->descricao << rc->linhaTamanhos() << rc->linhaPares();
    return v;
}

// One label; `topo(a, b)` is the upper label's top a, or the lower's b.
void rotulo(report::Band& b, bool inferior)
{
    using namespace report;
    const QString s = inferior ? u"2"_s : u"1"_s;
    // Both tops are given for each element because the distance between the labels is not
    // constant: the order frame moves by 306 units (33 to 339), the description by 314 (182 to
    // 496).
    auto y = [&](double sup, double inf) { return inferior ? inf : sup; };
    const FontSpec arial{u"Arial"_s, 8};
    auto texto = [&](const QString& nome, const QRectF& rect, const QString& caption, double pt, bool bold = false) -> Label& {
        Label& l = b.addLabel(nome + s, rect, caption);
        l.font = arial;
        l.font.pointSize = pt;
        l.font.bold = bold;
        return l;
    };
    auto campo = [&](const QString& nome, const QRectF& rect, const QString& field, const FontSpec& f) -> FieldText& {
        FieldText& t = b.addField(nome + s, rect, field + s);
        t.font = f;
        return t;
    };
    // One font is altered step by step and copied into each field, so the order of the blocks
    // below matters: bold set for the company stays on until it is cleared before the weight.
    FontSpec f = arial;

    f.pointSize = 12;
    f.bold = true;
    campo(u"qrlEmpresa"_s, r(42, y(16, 323), 338, 16), u"Empresa"_s, f);
    b.addHLine(u"lnEmpresa"_s + s, 14 * u, y(33, 339) * u, 410 * u, 0.3);

    texto(u"qrlProduto"_s, r(65, y(35, 342), 60, 12), u"PRODUTO"_s, 7, true);
    b.addImage(u"imgProduto"_s + s, r(14, y(49, 356), 130, 48));   // stays empty

    texto(u"qrlNotaFiscal"_s, r(42, y(106, 416), 80, 12), u"NOTA FISCAL"_s, 7, true);
    f.pointSize = 20;
    campo(u"qrlNota"_s, r(38, y(122, 432), 73, 26), u"Nota"_s, f).align = Qt::AlignHCenter;

    b.addRect(u"shPedido"_s + s, r(188, y(33, 339), 238, 129), 0.3);
    b.addRect(u"shPedidoTitulo"_s + s, r(188, y(33, 339), 238, 14), 0.3);
    b.addVLine(u"lnPedido"_s + s, 304 * u, y(33, 339) * u, 51 * u);
    texto(u"qrlPedidoCliente"_s, r(208, y(34, 341), 90, 12), u"PEDIDO CLIENTE"_s, 7, true);
    f.pointSize = 14;
    campo(u"qrlOrdCompCli"_s, r(228, y(59, 365), 74, 20), u"OrdCompCli"_s, f);
    texto(u"qrlPedidoVolume"_s, r(329, y(35, 341), 90, 12), u"PEDIDO VOLUME"_s, 7, true);
    campo(u"qrlCaixa"_s, r(357, y(59, 365), 68, 20), u"Caixa"_s, f);

    b.addRect(u"shDestinoTitulo"_s + s, r(145, y(84, 390), 282, 15), 0.3);
    texto(u"qrlPeso"_s, r(152, y(85, 391), 36, 12), u"PESO"_s, 7, true);
    texto(u"qrlDestinatario"_s, r(253, y(86, 392), 100, 12), u"DESTINATÁRIO"_s, 7, true);
    b.addRect(u"shPeso"_s + s, r(145, y(98, 405), 44, 63), 0.3);
    f.pointSize = 10;
    f.bold = false;
    campo(u"qrlPesoValor"_s, r(151, y(122, 429), 34, 14), u"Peso"_s, f);
    // The flag serves as the row index: false picks the upper label's tops, true the lower's.
    const double topos[2][4] = {{102, 116, 132, 146}, {410, 424, 438, 452}};
    for (int i = 0; i < 4; ++i) campo(u"qrlDest%1"_s.arg(i + 1), r(193, topos[inferior][i], 224, 14), u"Dest%1"_s.arg(i + 1), f);

    b.addRect(u"shDiscriminacao"_s + s, r(13, y(161, 467), 414, 14), 0.3);
    texto(u"qrlDiscriminacao"_s, r(18, y(162, 468), 120, 12), u"DISCRIMINAÇÃO"_s, 7, true);
    f.pointSize = 9;
    campo(u"qrlDescricao"_s, r(10, y(182, 496), 394, 13), u"Descricao"_s, f);
    // fixed-width columns: 15 sizes and the total fit in 82 characters of 8-point Courier
    const FontSpec courier{u"Courier New"_s, 8, true};
    campo(u"qrlTamanhos"_s, r(9, y(198, 511), 420, 12), u"Tamanhos"_s, courier);
    campo(u"qrlPares"_s, r(9, y(210, 523), 420, 12), u"Pares"_s, courier);
}

} // namespace

TQRRotuloCaixaCorrugada::TQRRotuloCaixaCorrugada(QObject* parent) : QObject(parent), rep_(std::make_unique<report::Report>(u"QuickRep1"_s))
{
    setObjectName(u"QRRotuloCaixaCorrugada"_s);
    using namespace report;
    rep_->title = u"Rotulo caixa corrugada"_s;
    rep_->setPaper(Paper::Letter);
    rep_->setOrientation(Orientation::Portrait);
    rep_->setMargins(10, 1, 10, 1);
    Band& b = rep_->detail(u"TitleBand1"_s, kDoisRotulos * u);
    rotulo(b, false);
    rotulo(b, true);
    // a page without a lower label is one label high and prints the upper label alone
    b.beforePrint = [](BandContext& c) {
        // Set in both directions for each row, because the band is reused and would otherwise keep
        // the height and visibility left by the page before.
        const bool inferior = !c.text(u"Caixa2"_s).isEmpty();
        c.band.height = (inferior ? kDoisRotulos : kUmRotulo) * u;
        // The suffix is the last character of every name, so the upper label's "qrlDest21" stays
        // visible while "qrlDest12" belongs to the lower one.
        for (const auto& e : c.band.elements())
            if (e->name.endsWith(u'2')) e->visible = inferior;
    };
}

// Defined here because the header only declares Report, and unique_ptr needs the complete type to
// delete it.
TQRRotuloCaixaCorrugada::~TQRRotuloCaixaCorrugada() = default;

report::Document TQRRotuloCaixaCorrugada::Prepara(const QList<PaginaRotulos>& paginas, const QString& empresa,
                                                  const std::optional<Destinatario>& destino)
{
    auto fonte = std::make_shared<report::MemoryRowSource>(campos());
    // Upper and lower values joined make one row of 24, matching campos(). Company and recipient
    // are the same on every label of the run.
    for (const PaginaRotulos& p : paginas)
        fonte->addRow(valores(&p.superior, empresa, destino) + valores(p.inferior ? &*p.inferior : nullptr, empresa, destino));
    rep_->setSource(fonte);
    report::Document d = rep_->prepare();
    // The report lives on between runs, so it lets go of this run's rows once the document has
    // been prepared.
    rep_->setSource(static_cast<report::RowSource*>(nullptr));
    return d;
}

} // namespace pcp::shipping
