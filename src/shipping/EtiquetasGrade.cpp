#include "shipping/EtiquetasGrade.h"
#include "platform/text/Convert.h"
#include "printing/PrintEngine.h"
#include "printing/PrintSettings.h"

namespace pcp::shipping {

namespace {

// the width of the texts a label keeps (the branch's CGC field, which the label list borrowed)
constexpr int kTexto = 18;

QString numero4(int v) { return QString::number(v).rightJustified(4, u' '); }

} // namespace

const QStringList& TamanhosGrade()
{
    static const QStringList t{QStringLiteral("33"), QStringLiteral("34"), QStringLiteral("35"), QStringLiteral("36"),
                               QStringLiteral("37"), QStringLiteral("38"), QStringLiteral("39")};
    return t;
}

QList<EtiquetaGrade> NovasEtiquetasGrade(const QString& linha, const QString& material, const QString& item,
                                         const QStringList& pares, const QString& copias)
{
    EtiquetaGrade e;
    e.linha = linha.left(kTexto);
    e.material = material.left(kTexto);
    e.item = item.left(kTexto);
    for (int i = 0; i < int(e.pares.size()); ++i) {
        const QString v = pares.value(i);
        e.pares[size_t(i)] = v.isEmpty() ? 0 : ToInteger(v);
        e.total += e.pares[size_t(i)];
    }
    const int n = ToInteger(copias);
    QList<EtiquetaGrade> out;
    for (int i = 0; i < n; ++i)
        out.append(e);
    return out;
}

void EscreveEtiquetasGrade(RelatorioTexto& rel, const QList<EtiquetaGrade>& etiquetas)
{
    rel.IniciaEtiquetas(40, 9);
    for (const EtiquetaGrade& e : etiquetas) {
        rel.LimpaPagina();
        // a text that begins with a control code takes one cell whole: the bold first line,
        // and the end of bold at column 39
        rel.Escreve(1, 1, kEsc + QStringLiteral("GLINHA/MOD:   ") + e.linha);
        rel.Escreve(2, 1, QStringLiteral("MAT/COR..:   ") + e.material);
        rel.Escreve(3, 1, QStringLiteral("ITEM.....:   ") + e.item);
        rel.Escreve(3, 39, kEsc + QStringLiteral("H"));
        rel.Escreve(4, 1, kNormal);
        rel.Escreve(5, 1, QStringLiteral("  33   34   35   36   37   38   39  PRS"));
        rel.Escreve(6, 1, QString(39, u'-'));
        for (int i = 0; i < int(e.pares.size()); ++i)
            rel.Escreve(7, 1 + 5 * i, numero4(e.pares[size_t(i)]));
        rel.Escreve(7, 36, numero4(e.total));
        rel.ImprimePagina();
    }
    rel.FechaImpressao();
}

} // namespace pcp::shipping
