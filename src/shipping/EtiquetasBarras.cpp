#include "shipping/EtiquetasBarras.h"
#include "platform/report/Report.h"
#include "shipping/Pixels.h"
#include "platform/sys/Photo.h"
#include "platform/text/Format.h"
#include <algorithm>
#include <cmath>

namespace pcp::shipping {

namespace {

const QStringList kCampos{QStringLiteral("Ref1"), QStringLiteral("Cod1"), QStringLiteral("Cor1"), QStringLiteral("Tam1"),
                          QStringLiteral("Bar1"), QStringLiteral("Ref2"), QStringLiteral("Cod2"), QStringLiteral("Cor2"),
                          QStringLiteral("Tam2"), QStringLiteral("Bar2")};

} // namespace

QStringList AvisosDaFolha(const QStringList& avisos)
{
    // the texts the barcode drawing gives an invalid value: "<prefix><value> (<why>) (<element>)"
    static const QStringList prefixos{QStringLiteral("Código de barras inválido: "), QStringLiteral("Dígito verificador do EAN-13 inválido: ")};
    QStringList outros, valores;
    QString primeiro;
    for (const QString& a : avisos) {
        const auto p = std::find_if(prefixos.cbegin(), prefixos.cend(), [&](const QString& x) { return a.startsWith(x); });
        if (p == prefixos.cend()) {
            outros << a;
            continue;
        }
        // the same value on the left and the right label is one value
        const QString valor = a.mid(p->size()).section(QStringLiteral(" ("), 0, 0);
        if (valores.contains(valor)) continue;
        if (valores.isEmpty()) primeiro = a;
        valores << valor;
    }
    // the report element's name (the last parenthesis) tells the user nothing
    if (valores.size() == 1) outros << primeiro.left(primeiro.lastIndexOf(QStringLiteral(" ("))) + QStringLiteral(": essa etiqueta sai sem as barras.");
    else if (valores.size() > 1)
        outros << QStringLiteral("%1 códigos de barras inválidos: essas etiquetas saem sem as barras. Por exemplo: %2").arg(valores.size()).arg(valores.first());
    return outros;
}

QString CodigoEtiqueta(int produto) { return Format(QStringLiteral("%6.6d"), {produto}); }

QString BarrasEtiqueta(const QString& referencia, int cor, const QString& tamanho)
{
    return QString(referencia).remove(QLatin1Char('-')) + Format(QStringLiteral("%3.3d"), {cor}) + tamanho;
}

QList<LinhaEtiquetas> MontaEtiquetasBarras(const data::LeituraTalao& leitura, const QHash<QString, CorDoItem>& cores)
{
    QList<LinhaEtiquetas> out;
    int p = 0;
    for (const data::LinhaLote& r : leitura.linhas) {
        const int q = int(std::trunc(r.pares));
        if (q <= 0) continue;
        const data::ProdutoTalao& prod = data::produtoDe(leitura, r.produto);
        const CorDoItem cor = cores.value(data::chaveItem(r.pedido, r.cliente, r.numItem));
        const EtiquetaBarras e{prod.referencia, CodigoEtiqueta(r.produto), cor.descricao, r.tamanho,
                               BarrasEtiqueta(prod.referencia, cor.codigo, r.tamanho)};
        for (int i = 0; i < q; ++i) {
            p = p == 2 ? 1 : p + 1;
            if (p == 1) out.append({e, std::nullopt});
            else out.last().direita = e;
        }
    }
    return out;
}

QList<LinhaEtiquetas> LeEtiquetasBarras(db::Database& db, int filial, const data::FaixaTaloes& faixa)
{
    data::OQueLer ler;
    ler.ficha = false;
    return MontaEtiquetasBarras(data::LeTaloes(db, filial, faixa, ler), LeCoresDosItens(db, filial, faixa));
}

std::unique_ptr<report::Report> RelatorioEtiquetasBarras(const QList<LinhaEtiquetas>& linhas, const QString& pastaFotos)
{
    using namespace report;
    auto r = std::make_unique<Report>(QStringLiteral("Report1"));
    r->title = QStringLiteral("Etiquetas Caixa Individual");
    r->setPaper(Paper::Letter);
    r->setMargins(4, 14, 4, 8);
    r->font.family = QStringLiteral("Arial");
    r->font.pointSize = 10;
    auto src = std::make_shared<MemoryRowSource>(kCampos);
    for (const LinhaEtiquetas& l : linhas) {
        const EtiquetaBarras d = l.direita.value_or(EtiquetaBarras{});
        src->addRow(QVariantList{l.esquerda.referencia, l.esquerda.codigo, l.esquerda.cor, l.esquerda.tamanho, l.esquerda.barras,
                                 d.referencia, d.codigo, d.cor, d.tamanho, d.barras});
    }
    r->setSource(src);
    Band& b = r->detail(QStringLiteral("RLBand1"), 97 * kPx);
    for (int lado = 1; lado <= 2; ++lado) {
        const QString n = QString::number(lado);
        const double x = lado == 1 ? 0 : 404;      // the right label's elements, 404 further
        const double xb = lado == 1 ? 0 : 388;     // its barcode and text, 388 further
        const double xf = lado == 1 ? 0 : 394;     // its photo, 394 further
        Label& cap = b.addLabel(QStringLiteral("lbRef") + n, px(20 + x, 5, 50, 22), QStringLiteral("Ref.: "));
        cap.font.pointSize = pontos(19);
        FieldText& ref = b.addField(QStringLiteral("Ref") + n, px(71 + x, 5, 180, 22), QStringLiteral("Ref") + n);
        ref.font.pointSize = pontos(19);
        b.addField(QStringLiteral("Cor") + n, px(20 + x, 27, 230, 16), QStringLiteral("Cor") + n);
        b.addLabel(QStringLiteral("lbCod") + n, px(20 + x, 43, 25, 16), QStringLiteral("C.: "));
        b.addField(QStringLiteral("Cod") + n, px(45 + x, 43, 75, 16), QStringLiteral("Cod") + n);
        b.addRect(QStringLiteral("frTam") + n, px(20 + x, 59, 53, 33), 2 * kPx);
        FieldText& tam = b.addField(QStringLiteral("Tam") + n, px(23 + x, 62, 47, 28), QStringLiteral("Tam") + n);
        tam.font.pointSize = pontos(24);
        tam.font.bold = true;
        tam.align = Qt::AlignHCenter;
        b.addBarcode(QStringLiteral("Barras") + n, px(124 + xb, 47, 104, 30), Symbology::Ean13AsGiven, QStringLiteral("Bar") + n)
            .frameWhenInvalid = false;
        FieldText& txt = b.addField(QStringLiteral("Bar") + n, px(124 + xb, 78, 104, 14), QStringLiteral("Bar") + n);
        txt.font.pointSize = pontos(11);
        txt.align = Qt::AlignHCenter;
        Image& foto = b.addImage(QStringLiteral("Foto") + n, px(256 + xf, 8, 105, 81));
        foto.fit = ImageFit::Stretch;
        foto.center = true;
    }
    b.beforePrint = [pastaFotos](BandContext& c) {
        for (const QString& n : {QStringLiteral("1"), QStringLiteral("2")}) {
            Image& foto = c.element<Image>(QStringLiteral("Foto") + n);
            foto.visible = false;
            foto.clear();
            if (c.text(QStringLiteral("Ref") + n).isEmpty()) continue;
            foto.picture = loadPhoto(pastaFotos, c.text(QStringLiteral("Cod") + n));
            foto.visible = !foto.picture.isNull();
        }
    };
    return r;
}

} // namespace pcp::shipping
