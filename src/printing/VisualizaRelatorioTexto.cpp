#include "printing/VisualizaRelatorioTexto.h"
#include "core/RunState.h"
#include "platform/gui/MessageService.h"
#include "platform/report/Fonts.h"
#include "platform/report/telas/Preview.h"
#include "platform/sys/GravaArquivo.h"
#include "printing/ExportaRelatorioExcel.h"
#include "printing/JobFile.h"
#include "printing/PlanilhaTexto.h"
#include "printing/PrintEngine.h"
#include <QFile>
#include <QFileInfo>
#include <xlsxwriter.h>
#include <algorithm>

namespace pcp {

namespace {

const QString kPrefixoCompressao = QStringLiteral("\x0F\x1B" "2");

bool vazia(const QString& l)
{
    return l.trimmed().isEmpty();
}

QString nomeSemSeparadores(QString t)
{
    for (QChar c : {u'/', u'.', u';', u':', u'\\'})
        t.remove(c);
    return t.trimmed();
}

QString rtfEscapa(const QString& s)
{
    QString r;
    for (QChar c : s) {
        if (c == u'\\' || c == u'{' || c == u'}')
            r += u'\\' + QString(c);
        else if (c.unicode() < 0x20)
            continue;
        else if (c.unicode() > 0x7e)
            r += QStringLiteral("\\u%1?").arg(qint16(c.unicode()));
        else
            r += c;
    }
    return r;
}

// The preview's sheet: A4 upright, 10 mm on every side.
constexpr double kMargemMm = 10;

// The widest line and the longest page, in characters and lines.
std::pair<int, int> medidas(const QList<PaginaTexto>& paginas)
{
    int largura = 1, altura = 1;
    for (const auto& p : paginas) {
        for (const auto& l : p.cabecalho + p.corpo)
            largura = std::max(largura, int(l.size()));
        altura = std::max(altura, int(p.cabecalho.size() + p.corpo.size()));
    }
    return {largura, altura};
}

// The size that lets the widest line and the longest page fit the sheet (10 pt at most).
double fonteQueCabe(int largura, int alturaPagina)
{
    using namespace report;
    PageFormat folha;
    folha.paper = Paper::A4;
    const double w = folha.size().width() - 2 * kMargemMm, h = folha.size().height() - 2 * kMargemMm - 1;
    const FontSpec dez{QStringLiteral("Courier New"), 10};
    const double larguraDez = TextMeasure::width(dez, QString(largura, u'M'));
    const double alturaDez = TextMeasure::lineHeight(dez) * alturaPagina;
    const double f = std::clamp(std::min({10.0, 10.0 * w / larguraDez, 10.0 * h / alturaDez}), 4.0, 10.0);
    return std::floor(f * 10) / 10;
}

int twips(double mm) { return int(std::lround(mm * 1440.0 / 25.4)); }

// The pages as the preview shows them: the same sheet, margins and font size, each line a
// paragraph at the preview's line height, so a word processor neither wraps nor repaginates.
QByteArray rtfDasPaginas(const QList<PaginaTexto>& paginas, const QString& titulo)
{
    using namespace report;
    const auto [largura, altura] = medidas(paginas);
    // half points, rounded down so the widest line still fits
    const int meiosPontos = std::max(8, int(std::floor(fonteQueCabe(largura, altura) * 2)));
    const double linhaMm = TextMeasure::lineHeight(FontSpec{QStringLiteral("Courier New"), meiosPontos / 2.0});
    PageFormat folha;
    folha.paper = Paper::A4;
    const QString w = QString::number(twips(folha.size().width())), h = QString::number(twips(folha.size().height()));
    const QString m = QString::number(twips(kMargemMm));
    QString r = QStringLiteral("{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1{\\fonttbl{\\f0\\fmodern\\fprq1\\fcharset0 Courier New;}}\n");
    if (!titulo.isEmpty())
        r += QStringLiteral("{\\info{\\title ") + rtfEscapa(titulo) + QStringLiteral("}{\\author PCP}}\n");
    r += QStringLiteral("\\paperw%1\\paperh%2\\margl%3\\margr%3\\margt%3\\margb%3\\viewkind1\n"
                        "\\sectd\\pgwsxn%1\\pghsxn%2\\marglsxn%3\\margrsxn%3\\margtsxn%3\\margbsxn%3\n")
             .arg(w, h, m);
    r += QStringLiteral("\\pard\\plain\\nowidctlpar\\ql\\sb0\\sa0\\sl-%1\\slmult0\\f0\\fs%2\n")
             .arg(twips(linhaMm))
             .arg(meiosPontos);
    // no paragraph mark after the last line: an empty paragraph there could open one sheet more
    QStringList linhas;
    for (int i = 0; i < paginas.size(); ++i) {
        bool primeira = i > 0;
        auto poe = [&](const QString& texto) {
            linhas << (primeira ? QStringLiteral("\\page ") : QString()) + texto;
            primeira = false;
        };
        for (const auto& l : paginas[i].cabecalho)
            poe(QStringLiteral("{\\b ") + rtfEscapa(l) + u'}');
        for (const auto& l : paginas[i].corpo)
            poe(rtfEscapa(l));
    }
    r += linhas.join(QStringLiteral("\\par\n"));
    r += QStringLiteral("}\n");
    return r.toLatin1();
}

bool gravaTexto(const QString& arquivo, const QByteArray& dados, QString* erro)
{
    QString motivo;
    if (!GravaArquivo(arquivo, dados, &motivo)) {
        if (erro)
            *erro = QStringLiteral("Não foi possível gravar o arquivo %1: %2").arg(arquivo, motivo);
        return false;
    }
    return true;
}

} // namespace

QString RemovePrefixoCompressao(const QString& linha)
{
    const qsizetype i = linha.indexOf(kPrefixoCompressao);
    if (i < 0)
        return linha;
    QString l = linha;
    l.remove(i, kPrefixoCompressao.size());
    return l;
}

QString SemCodigosImpressora(const QString& linha)
{
    QString l;
    l.reserve(linha.size());
    for (qsizetype i = 0; i < linha.size(); ++i) {
        const QChar c = linha[i];
        if (c == u'\x1B') {
            ++i;   // ESC and the letter of its command ("2", "G", "H" ...)
            continue;
        }
        if (c.unicode() < 0x20 || c.unicode() == 0x7F) continue;
        l += c;
    }
    return l;
}

namespace {

// A rule the reports draw under their headers: dashes from the first column.
bool regua(const QString& l)
{
    const QString t = l.trimmed();
    return t.size() >= 10 && l.startsWith(u'-') && t.count(u'-') == t.size();
}

// A line's form: digits, letters and blanks by column.
QString forma(const QString& l)
{
    QString f = l;
    for (QChar& c : f)
        c = c.isDigit() ? u'9' : c.isLetter() ? u'A' : c;
    while (f.endsWith(u' '))
        f.chop(1);
    return f;
}

// A row of the body: a line with figures whose next line has its form, as rows of a listing
// have; titles do not repeat the row under them.
bool linhaDeDados(const QStringList& p, qsizetype i)
{
    if (!std::any_of(p[i].cbegin(), p[i].cend(), [](QChar c) { return c.isDigit(); }))
        return false;
    qsizetype j = i + 1;
    while (j < p.size() && vazia(p[j]))
        ++j;
    return j < p.size() && forma(p[j]) == forma(p[i]);
}

// How many lines of a page (from its line with the module) are its header: the standard three
// lines, an optional subtitle and the rule, then the report's own titles down to the rule under
// them, which is as wide as the header's: a shorter one closes a subtotal of the body, and one
// under rows closes a total. Titles without such a rule are one line (and the blank ones before
// it), unless that line is a row. A page without the standard rule keeps the six lines of old.
qsizetype linhasDoCabecalho(const QStringList& p)
{
    constexpr qsizetype kAntigo = 6;
    qsizetype r1 = -1;
    for (qsizetype i = 3; i <= 4 && i < p.size(); ++i) {
        if (regua(p[i])) {
            r1 = i;
            break;
        }
    }
    if (r1 < 0)
        return std::min(kAntigo, p.size());
    const qsizetype largura = p[r1].trimmed().size();
    int titulos = 0;
    for (qsizetype j = r1 + 1; j < p.size() && j <= r1 + 7; ++j) {
        if (vazia(p[j])) {
            if (titulos > 0)
                break;
            continue;
        }
        if (regua(p[j]) && p[j].trimmed().size() >= largura)
            return j + 1;
        if (linhaDeDados(p, j))
            break;
        ++titulos;
    }
    qsizetype k = r1 + 1;
    while (k < p.size() && vazia(p[k]))
        ++k;
    if (k < p.size() && linhaDeDados(p, k))
        return r1 + 1;
    return std::min(k + 1, p.size());
}

} // namespace

QList<PaginaTexto> SeparaPaginasTexto(const QStringList& linhas, const QString& modulo)
{
    // the lines of each page as the job has them, the first one from its module on
    QList<QStringList> brutas;
    QList<bool> comCabecalho;
    const QString marca = modulo + u':';
    for (QString l : linhas) {
        const qsizetype m = modulo.isEmpty() ? -1 : l.indexOf(marca);
        if (m >= 0) {
            brutas.append({l.mid(m).left(255)});
            comCabecalho.append(true);
        } else if (brutas.isEmpty()) {
            if (vazia(l))
                continue;
            // text before any header is body
            brutas.append({l});
            comCabecalho.append(false);
        } else {
            brutas.last().append(l);
        }
    }
    QList<PaginaTexto> paginas;
    for (qsizetype i = 0; i < brutas.size(); ++i) {
        const QStringList& b = brutas[i];
        const qsizetype n = comCabecalho[i] ? linhasDoCabecalho(b) : 0;
        PaginaTexto p;
        // blank lines of the header count among its lines but are kept in neither part
        for (qsizetype j = 0; j < b.size(); ++j)
            if (!vazia(b[j]))
                (j < n ? p.cabecalho : p.corpo).append(b[j]);
        paginas.append(p);
    }
    return paginas;
}

TfoImprimeRelTxtGrafico::TfoImprimeRelTxtGrafico(const QList<PaginaTexto>& paginas, const QString& titulo)
    : paginas_(paginas), rep_(QStringLiteral("RLReport1"))
{
    using namespace report;
    tabela_ = std::make_shared<MemoryRowSource>(QStringList{QStringLiteral("TextoCabecalho"), QStringLiteral("TextoPag")});
    for (const auto& p : paginas_)
        tabela_->addRow({p.cabecalho.join(u'\n'), p.corpo.join(u'\n')});
    const auto [largura, alturaPagina] = medidas(paginas_);
    rep_.title = titulo;
    rep_.setPaper(Paper::A4);
    rep_.setMargins(kMargemMm, kMargemMm, kMargemMm, kMargemMm);
    rep_.setSource(tabela_);
    fonte_ = fonteQueCabe(largura, alturaPagina);
    const double w = rep_.contentWidth();

    FontSpec normal{QStringLiteral("Courier New"), fonte_};
    FontSpec negrito = normal;
    negrito.bold = true;
    auto& cab = rep_.addBand(BandKind::PageHeader, QStringLiteral("RLBand1"), 1);
    auto& mc = cab.addMemo(QStringLiteral("RLDBMemo1"), {0, 0, w, 1}, QStringLiteral("TextoCabecalho"));
    mc.font = negrito;
    mc.wordWrap = false;
    auto& det = rep_.detail(QStringLiteral("RLBand2"), 1);
    det.forceNewPage = true;
    auto& md = det.addMemo(QStringLiteral("RLDBMemo2"), {0, 0, w, 1}, QStringLiteral("TextoPag"));
    md.font = normal;
    md.wordWrap = false;
}

void TfoImprimeRelTxtGrafico::Preview()
{
    using namespace report;
    const Document doc = rep_.prepare();
    if (previewHook()) {
        showPreview(doc);
        return;
    }
    PreviewWindow w(doc);
    w.setPrinterName(Print().cImpressoraGrafica);
    const QList<PaginaTexto> pags = paginas_;
    const QString titulo = rep_.title;
    auto salva = [pags, titulo](FormatoTexto f, const QString& legenda, const QString& ext, const QString& filtro) {
        const auto nome = gui::Messages::file(gui::FileDialogKind::Save, legenda,
                                              (nomeSemSeparadores(titulo).isEmpty() ? QStringLiteral("relatorio")
                                                                                    : nomeSemSeparadores(titulo)) + ext,
                                              filtro);
        if (!nome || nome->isEmpty())
            return;
        QString arq = *nome;
        if (!arq.endsWith(ext, Qt::CaseInsensitive))
            arq += ext;
        QString erro;
        if (!SalvaPaginasTexto(pags, titulo, f, arq, &erro))
            gui::Messages::error(erro);
    };
    w.addButton(QStringLiteral("Formato RichText"), QStringLiteral("btnSalvarRtf"), [salva] {
        salva(FormatoTexto::RichText, QStringLiteral("Formato RichText"), QStringLiteral(".rtf"), QStringLiteral("Formato RichText (*.rtf)"));
    });
    w.addButton(QStringLiteral("Página da Web"), QStringLiteral("btnSalvarHtml"), [salva] {
        salva(FormatoTexto::PaginaWeb, QStringLiteral("Página da Web"), QStringLiteral(".html"), QStringLiteral("Página da Web (*.html *.htm)"));
    });
    w.addButton(QStringLiteral("Planilha Excel"), QStringLiteral("btnSalvarXls"), [salva] {
        salva(FormatoTexto::Planilha, QStringLiteral("Planilha Excel"), QStringLiteral(".xlsx"), QStringLiteral("Planilha Excel (*.xlsx)"));
    });
    w.setWindowModality(Qt::ApplicationModal);
    w.showMaximized();
    w.exec();
}

bool SalvaPaginasTexto(const QList<PaginaTexto>& paginas, const QString& titulo, FormatoTexto formato,
                       const QString& arquivo, QString* erro)
{
    if (formato == FormatoTexto::RichText)
        return gravaTexto(arquivo, rtfDasPaginas(paginas, titulo), erro);
    if (formato == FormatoTexto::PaginaWeb) {
        auto limpa = [](const QString& l) {
            QString s;
            for (QChar c : l)
                if (c.unicode() >= 0x20)
                    s += c;
            return s.toHtmlEscaped();
        };
        QString h = QStringLiteral("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>") + titulo.toHtmlEscaped()
                    + QStringLiteral("</title><style>pre{font-family:'Courier New','Liberation Mono',monospace;"
                                     "page-break-after:always}</style></head><body>\n");
        for (const auto& p : paginas) {
            h += QStringLiteral("<pre><b>");
            for (const auto& l : p.cabecalho)
                h += limpa(l) + u'\n';
            h += QStringLiteral("</b>");
            for (const auto& l : p.corpo)
                h += limpa(l) + u'\n';
            h += QStringLiteral("</pre>\n");
        }
        h += QStringLiteral("</body></html>\n");
        return gravaTexto(arquivo, h.toUtf8(), erro);
    }
    // spreadsheet: one line a row in column A, the headers in bold
    lxw_workbook* wb = workbook_new(QFile::encodeName(arquivo).constData());
    if (!wb) {
        if (erro)
            *erro = QStringLiteral("Não foi possível gravar o arquivo %1").arg(arquivo);
        return false;
    }
    lxw_worksheet* ws = workbook_add_worksheet(wb, nullptr);
    lxw_format* normal = workbook_add_format(wb);
    format_set_font_name(normal, "Courier New");
    lxw_format* negrito = workbook_add_format(wb);
    format_set_font_name(negrito, "Courier New");
    format_set_bold(negrito);
    lxw_row_t linha = 0;
    int largura = 10;
    for (const auto& p : paginas) {
        for (const auto& l : p.cabecalho) {
            worksheet_write_string(ws, linha++, 0, LimpaCelulaTexto(l).toUtf8().constData(), negrito);
            largura = std::max(largura, int(l.size()));
        }
        for (const auto& l : p.corpo) {
            worksheet_write_string(ws, linha++, 0, LimpaCelulaTexto(l).toUtf8().constData(), normal);
            largura = std::max(largura, int(l.size()));
        }
    }
    // the title and author in the properties, as the other workbooks
    return FechaPlanilha(wb, ws, {largura}, titulo, arquivo, erro);
}

bool MostraArquivoTexto(const QString& arquivo, const QString& titulo)
{
    if (!QFileInfo(arquivo).isFile()) {
        gui::Messages::error(QStringLiteral("Arquivo temporário de impressão não foi localizado...\r\r") + arquivo);
        return false;
    }
    QStringList linhas = LeArquivoImpressao(arquivo);
    // the printer's codes of any pitch mean nothing on the screen
    for (QString& l : linhas)
        l = SemCodigosImpressora(RemovePrefixoCompressao(l));
    TfoImprimeRelTxtGrafico janela(SeparaPaginasTexto(linhas, Run().cModulo), titulo);
    janela.Preview();
    return true;
}

void VisualizaRelatorioTexto(const QString& arquivo, const QString& titulo)
{
    if (MostraArquivoTexto(arquivo, titulo)) QFile::remove(arquivo);
}

void InstalaDestinosGraficos()
{
    // graphic reports and their previews print on the printer chosen in the print dialog
    report::setApplicationPrinter([] { return Print().cImpressoraGrafica; });
    auto& h = Hooks();
    if (!h.visualizaRelatorioTexto)
        h.visualizaRelatorioTexto = [](const RelatorioTexto& job) { VisualizaRelatorioTexto(job.arquivo(), job.cTituloRel()); };
    if (!h.visualizaArquivoTexto)
        h.visualizaArquivoTexto = [](const RelatorioTexto& job) { MostraArquivoTexto(job.arquivo(), job.cTituloRel()); };
    if (!h.exportaRelatorioExcel)
        h.exportaRelatorioExcel = [](const RelatorioTexto& job) { ExportaRelatorioExcel(job.arquivo(), job.cTituloRel()); };
}

} // namespace pcp
