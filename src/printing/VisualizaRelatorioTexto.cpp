#include "printing/VisualizaRelatorioTexto.h"
#include "core/RunState.h"
#include "platform/gui/MessageService.h"
#include "platform/report/Fonts.h"
#include "platform/report/Preview.h"
#include "platform/sys/GravaArquivo.h"
#include "printing/ExportaRelatorioExcel.h"
#include "printing/JobFile.h"
#include "printing/PrintEngine.h"
#include <QFile>
#include <QFileInfo>
#include <xlsxwriter.h>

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

QList<PaginaTexto> SeparaPaginasTexto(const QStringList& linhas, const QString& modulo)
{
    QList<PaginaTexto> paginas;
    const QString marca = modulo + u':';
    int noCabecalho = 0;
    for (QString l : linhas) {
        const qsizetype m = modulo.isEmpty() ? -1 : l.indexOf(marca);
        if (m >= 0) {
            l = l.mid(m).left(255);
            paginas.append(PaginaTexto());
            noCabecalho = 0;
        } else if (paginas.isEmpty()) {
            if (vazia(l))
                continue;
            paginas.append(PaginaTexto());
            noCabecalho = 6;   // text before any header is body
        }
        // a blank line counts among the six of the header (the standard grid report leaves
        // one under its titles) but is kept in neither part
        PaginaTexto& p = paginas.last();
        if (noCabecalho < 6) {
            ++noCabecalho;
            if (!vazia(l))
                p.cabecalho.append(l);
        } else if (!vazia(l)) {
            p.corpo.append(l);
        }
    }
    return paginas;
}

TfoImprimeRelTxtGrafico::TfoImprimeRelTxtGrafico(const QList<PaginaTexto>& paginas, const QString& titulo)
    : paginas_(paginas), rep_(QStringLiteral("RLReport1"))
{
    using namespace report;
    tabela_ = std::make_shared<MemoryRowSource>(QStringList{QStringLiteral("TextoCabecalho"), QStringLiteral("TextoPag")});
    int largura = 1, alturaPagina = 1;
    for (const auto& p : paginas_) {
        tabela_->addRow({p.cabecalho.join(u'\n'), p.corpo.join(u'\n')});
        for (const auto& l : p.cabecalho + p.corpo)
            largura = std::max(largura, int(l.size()));
        alturaPagina = std::max(alturaPagina, int(p.cabecalho.size() + p.corpo.size()));
    }
    rep_.title = titulo;
    rep_.setPaper(Paper::A4);
    rep_.setMargins(10, 10, 10, 10);
    rep_.setSource(tabela_);

    // the size that lets the widest line and the longest page fit the sheet
    const FontSpec dez{QStringLiteral("Courier New"), 10};
    const double larguraDez = TextMeasure::width(dez, QString(largura, u'M'));
    const double alturaDez = TextMeasure::lineHeight(dez) * alturaPagina;
    const double w = rep_.contentWidth(), h = rep_.format.size().height() - 20 - 1;
    fonte_ = std::clamp(std::min({10.0, 10.0 * w / larguraDez, 10.0 * h / alturaDez}), 4.0, 10.0);
    fonte_ = std::floor(fonte_ * 10) / 10;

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
    if (formato == FormatoTexto::RichText) {
        QString r = QStringLiteral("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fmodern Courier New;}}\\f0\\fs16\n");
        for (int i = 0; i < paginas.size(); ++i) {
            if (i > 0)
                r += QStringLiteral("\\page\n");
            for (const auto& l : paginas[i].cabecalho)
                r += QStringLiteral("{\\b ") + rtfEscapa(l) + QStringLiteral("}\\par\n");
            for (const auto& l : paginas[i].corpo)
                r += rtfEscapa(l) + QStringLiteral("\\par\n");
        }
        r += u'}';
        return gravaTexto(arquivo, r.toLatin1(), erro);
    }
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
    worksheet_set_column(ws, 0, 0, largura, nullptr);
    const lxw_error e = workbook_close(wb);
    if (e != LXW_NO_ERROR) {
        if (erro)
            *erro = QStringLiteral("Não foi possível gravar a planilha %1: %2").arg(arquivo, QString::fromUtf8(lxw_strerror(e)));
        return false;
    }
    return true;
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
