#include "shipping/ListagemRemessa.h"
#include "platform/text/Format.h"
#include "printing/PrintEngine.h"
#include <cmath>

using Qt::StringLiterals::operator""_s;

namespace pcp::shipping {

namespace {

const QString kTitulosTamanhos =
    u"PARES    33     33,5   34     34,5   35     35,5   36     36,5   37     37,5   38     38,5   39     39,5   40     40,5   41     41,5   "_s;

QString texto(const QString& formato, const QVariant& v) { return Format(formato, {v}); }

// The whole part of a quantity, as text.
QString inteiro(double q) { return QString::number(qint64(std::trunc(q))); }

// Pairs total and the 18 sizes from column `coluna` on, seven apart.
void escrevePares(RelatorioTexto& rel, int linha, int coluna, const LinhaRemessa& l)
{
    rel.Escreve(linha, coluna, texto(u"%-8.8s"_s, inteiro(l.paresTodos())));
    for (int i = 0; i < TamanhosDaRemessa; ++i)
        rel.Escreve(linha, coluna + 9 + 7 * i, texto(u"%-6.6s"_s, inteiro(l.pares[size_t(i)].value_or(0))));
}

} // namespace

void EscreveListagemRemessa(RelatorioTexto& rel, const Remessa& r, const CriteriosRemessa& c)
{
    const bool um = c.modelo == ModeloRemessa::Um;
    const int porTalao = um ? 1 : 2;
    // the title, the talões and a last blank line, emitted as one page; a listing longer than the
    // buffer goes out in blocks of equal size, one after the other with no break between them (the
    // last one ends in a few more blank lines)
    const qint64 total = 2 + qint64(porTalao) * r.linhas.size();
    const qint64 blocos = (total + PageBuffer::kLinhas - 1) / PageBuffer::kLinhas;
    const int porBloco = int((total + blocos - 1) / blocos);
    rel.IniciaRelatorio(PageBuffer::kColunas, porBloco);
    rel.ImprimePagina();   // begins page 1 without a header
    rel.nLinhaAtual = 1;
    // the next line, in a new block when this one is full
    auto proxima = [&] {
        if (rel.nLinhaAtual == porBloco) {
            rel.ImprimePagina();
            rel.LimpaPagina();
            rel.nLinhaAtual = 0;
        }
        return ++rel.nLinhaAtual;
    };

    const QString formatoTitulo = um ? u"%-26.26s"_s : u"%-21.21s"_s;
    QString titulo = um ? u"REMESSA  TALAO    MODELO     "_s : u"TALAO    MODELO     "_s;
    // model 1 names its two applications twice: the talão's and its further upper's
    for (int k = 0; k < 4; ++k) titulo += texto(formatoTitulo, c.aplicacoes.value(um ? k % 2 : k));
    titulo += u"ETIQUETA"_s;
    rel.Escreve(1, 1, titulo);
    rel.Escreve(1, um ? 150 : 126, kTitulosTamanhos);

    for (const LinhaRemessa& l : r.linhas) {
        const int n = proxima();
        const QList<CabedalRemessa>& sub = r.cabedaisDe(l);
        const CabedalRemessa primeiro = sub.isEmpty() ? CabedalRemessa{} : sub.first();
        if (um) {
            rel.Escreve(n, 1, texto(u"%-8.8s"_s, l.remessa));
            rel.Escreve(n, 10, texto(u"%-8.8s"_s, QString::number(l.numTalao)));
            rel.Escreve(n, 19, texto(u"%-10.10s"_s, l.modelo));
            rel.Escreve(n, 30, texto(u"%-25.25s"_s, l.materiais[0]));
            rel.Escreve(n, 56, texto(u"%-25.25s"_s, l.materiais[1]));
            rel.Escreve(n, 82, texto(u"%-25.25s"_s, primeiro.materiais[0]));
            rel.Escreve(n, 108, texto(u"%-25.25s"_s, primeiro.materiais[1]));
            rel.Escreve(n, 134, texto(u"%-15.15s"_s, l.etiqueta));
            escrevePares(rel, n, 150, l);
        } else {
            rel.Escreve(n, 1, texto(u"%-8.8s"_s, QString::number(l.numTalao)));
            rel.Escreve(n, 10, texto(u"%-10.10s"_s, l.modelo));
            for (int k = 0; k < 4; ++k) rel.Escreve(n, 21 + 21 * k, texto(u"%-20.20s"_s, l.materiais[size_t(k)]));
            rel.Escreve(n, 105, texto(u"%-15.15s"_s, l.etiqueta));
            escrevePares(rel, n, 126, l);
            const int s = proxima();
            for (int k = 0; k < 4; ++k) rel.Escreve(s, 21 + 21 * k, texto(u"%-20.20s"_s, primeiro.materiais[size_t(k)]));
        }
    }
    rel.ImprimePagina();
    rel.FechaImpressao();
}

} // namespace pcp::shipping
