/*
 * Turns a printed text report into an .xlsx workbook. ExportaRelatorioExcel takes the line of
 * column titles from the job, DetectaColunasExcel puts an @ around each title, and the window lets
 * the user edit those marks. Exportar turns the marks into column widths, stores them under the
 * report's title for the next export, splits the job into pages and hands them to
 * GravaPlanilhaRelatorio, which cuts each body line by the widths and writes numbers, dates and
 * texts as such. The marks must be in eColunasSeparadas before prepara runs, because it keeps them
 * for Restaura and may then replace them with the stored ones. The hooks in HooksExcel can take
 * the place of the modal window and of opening the finished workbook.
 */
#include "printing/ExportaRelatorioExcel.h"
#include "core/Layouts.h"
#include "core/RunState.h"
#include "platform/gui/MessageService.h"
#include "platform/sys/GravaArquivo.h"
#include "platform/sys/Paths.h"
#include "platform/text/Format.h"
#include "printing/JobFile.h"
#include "printing/PlanilhaTexto.h"
#include <QCheckBox>
#include <QDate>
#include <QDesktopServices>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QTextStream>
#include <QUrl>
#include <QVBoxLayout>
#include <xlsxwriter.h>

namespace pcp {

namespace {

constexpr QChar kMarca = u'@';

// Serves two names made from the title: the layout file drops blanks as well, the proposed
// workbook name keeps them.
QString semSeparadores(QString t, bool tambemBrancos)
{
    for (QChar c : {u'/', u'.', u';', u':'})
        t.remove(c);
    if (tambemBrancos)
        t.remove(u' ');
    return t;
}

// A number as the reports print it ("1.234,50", "-12", "0,5"); codes with leading zeros stay text.
std::optional<double> numeroDaCelula(const QString& t, int& decimais, bool& milhar)
{
    // Points are accepted only as complete groups of three, so "1.234,50" is a number while
    // "12.34", "007" and ",5" are not. The outputs are set only after a match.
    static const QRegularExpression re(QStringLiteral("^-?(0|[1-9]\\d{0,2}(\\.\\d{3})+|[1-9]\\d*)(,\\d+)?$"));
    if (!re.match(t).hasMatch())
        return std::nullopt;
    const qsizetype v = t.indexOf(u',');
    // For "1.234,50" the size is 8 and the comma is at 5, which gives 8 - 5 - 1 = 2 decimals.
    decimais = v < 0 ? 0 : int(t.size() - v - 1);
    milhar = t.contains(u'.');
    return StrToFloat(t);
}

// A date as the reports print it ("24/12/2026").
std::optional<QDate> dataDaCelula(const QString& t)
{
    static const QRegularExpression re(QStringLiteral("^(\\d{2})/(\\d{2})/(\\d{4})$"));
    const auto m = re.match(t);
    if (!m.hasMatch())
        return std::nullopt;
    const QDate d(m.captured(3).toInt(), m.captured(2).toInt(), m.captured(1).toInt());
    // The pattern checks only the digits; a day that does not exist, such as 31/02/2026, is
    // refused here and ends up as text.
    if (!d.isValid())
        return std::nullopt;
    return d;
}

} // namespace

// The one set of hooks, created at the first call and returned by reference, so a change made by
// any caller holds for later exports.
ExportaExcelHooks& HooksExcel()
{
    static ExportaExcelHooks h;
    return h;
}

void AbrePlanilha(const QString& planilha)
{
    if (HooksExcel().abrePlanilha)
        HooksExcel().abrePlanilha(planilha);
    else
        QDesktopServices::openUrl(QUrl::fromLocalFile(planilha));
}

// Each title keeps the blanks that follow it, so its length is the width of the column: "Codigo
// Descricao Qtd" becomes "@Codigo  @Descricao @Qtd@". Every blank separates, so a title of two
// words starts out as two columns until the user deletes the @ between them.
QString DetectaColunasExcel(const QString& amostra)
{
    QString s = amostra, m, anterior;
    while (!s.isEmpty()) {
        const qsizetype b = s.indexOf(u' ');
        const QString w = (b < 0 ? s : s.left(b)).trimmed();
        // Two equal words in a row end the detection, and the second one gets no column. A line
        // that starts with a blank stops here too: its first word is empty, as anterior still is,
        // and the result is an empty text.
        if (w == anterior)
            break;
        qsizetype fim = b < 0 ? s.size() : b;
        while (fim < s.size() && s[fim] == u' ')
            ++fim;
        m += s.left(fim) + kMarca;
        s = s.mid(fim);
        if (w.isEmpty())
            break;
        anterior = w;
    }
    return m.isEmpty() ? QString() : kMarca + m;
}

// Reads the marks back as columns: "@Codigo  @Qtd@" gives widths 8 and 3. Text before the first
// mark or after the last one is ignored, and a blank segment ends the list.
QList<ColunaExcel> ColunasExcel(const QString& marcas)
{
    QList<ColunaExcel> r;
    QString s = marcas;
    for (;;) {
        const qsizetype a = s.indexOf(kMarca);
        if (a < 0)
            break;
        s = s.mid(a + 1);
        const qsizetype b = s.indexOf(kMarca);
        if (b < 0)
            break;   // text after the last mark
        const QString seg = s.left(b);
        if (seg.trimmed().isEmpty())
            break;
        // Only the title is cut to 50 characters. The width keeps the whole segment, otherwise the
        // columns after a long one would be read from the wrong position.
        r.append({seg.left(50), int(seg.size())});
        // The closing mark stays in s because it also opens the next column.
        s = s.mid(b);
    }
    return r;
}

QString LimpaCelulaTexto(const QString& texto)
{
    QString r;
    r.reserve(texto.size());
    for (qsizetype i = 0; i < texto.size(); ++i) {
        const QChar c = texto[i];
        if (c.unicode() == 0x1B) {   // ESC and the letter of its sequence
            // The character after ESC is dropped with it; left in, it would show up as a stray
            // letter in the cell.
            if (i + 1 < texto.size())
                ++i;
            continue;
        }
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            continue;
        r += c;
    }
    return r;
}

// Gives one entry per column even when the line is short, since mid past the end returns an empty
// text. Characters beyond the last column are left out.
QStringList FatiaLinhaExcel(const QString& linha, const QList<ColunaExcel>& colunas)
{
    QStringList r;
    int pos = 0;
    for (const auto& c : colunas) {
        // The line is cut first and cleaned after. The widths count the characters of the raw
        // line, so removing control characters beforehand would shift the columns that follow.
        r.append(LimpaCelulaTexto(linha.mid(pos, c.Tamanho)).trimmed());
        pos += c.Tamanho;
    }
    return r;
}

// The path depends on the title alone, so every export of a report with the same title finds the
// same marks.
QString ArquivoLayoutExcel(const QString& titulo)
{
    return RelCfgDir() + semSeparadores(titulo, true) + QStringLiteral(".cfg");
}

bool GravaPlanilhaRelatorio(const QString& arquivo, const QString& titulo, const QStringList& primeirasLinhas,
                            const QList<PaginaTexto>& paginas, const QList<ColunaExcel>& colunas, bool manterCabecalho,
                            const std::function<void()>& passo, QString* erro)
{
    lxw_workbook* wb = workbook_new(QFile::encodeName(arquivo).constData());
    if (!wb) {
        if (erro)
            *erro = QStringLiteral("Não foi possível criar a planilha %1").arg(arquivo);
        return false;
    }
    lxw_worksheet* ws = workbook_add_worksheet(wb, nullptr);
    lxw_format* negrito = workbook_add_format(wb);
    format_set_bold(negrito);
    // Formats belong to the workbook and are kept by pattern, so all cells of one kind share a
    // format instead of adding one each.
    QMap<QString, lxw_format*> formatos;
    // Two decimals with thousands give "#,##0.00". The pattern uses the comma and point of the
    // file format whatever the language; Excel shows the separators of the user's own settings.
    auto formatoNumero = [&](int decimais, bool milhar) {
        const QString k = (milhar ? QStringLiteral("#,##0") : QStringLiteral("0"))
                          + (decimais > 0 ? QStringLiteral(".") + QString(decimais, u'0') : QString());
        auto it = formatos.find(k);
        if (it == formatos.end()) {
            lxw_format* f = workbook_add_format(wb);
            format_set_num_format(f, k.toUtf8().constData());
            it = formatos.insert(k, f);
        }
        return *it;
    };
    lxw_format* data = nullptr;
    // Created at the first date, so a report without dates adds no date format.
    auto formatoData = [&] {
        if (!data) {
            data = workbook_add_format(wb);
            format_set_num_format(data, "dd/mm/yyyy");
        }
        return data;
    };
    // Widest text of each column, in characters; mede ignores a column outside the list.
    QVector<int> largura(std::max<qsizetype>(1, colunas.size()), 0);
    auto mede = [&](int col, const QString& t) {
        if (col < largura.size())
            largura[col] = std::max(largura[col], int(t.size()));
    };
    lxw_row_t r = 0;
    if (manterCabecalho) {
        // Three rows are used even when the job has fewer lines, so the column titles then stand
        // in the fourth row. Each is merged over the first 16 columns, which lets long header
        // lines show without widening the first one.
        for (int i = 0; i < 3; ++i, ++r) {
            // the printer prefix of the first line stays out of the cells
            const QString t = LimpaCelulaTexto(i < primeirasLinhas.size() ? primeirasLinhas[i] : QString());
            worksheet_merge_range(ws, r, 0, r, 15, t.toUtf8().constData(), negrito);
        }
    } else {
        worksheet_write_string(ws, r++, 0, LimpaCelulaTexto(titulo).toUtf8().constData(), negrito);
    }
    for (int c = 0; c < colunas.size(); ++c) {
        const QString t = colunas[c].Codigo.trimmed();
        worksheet_write_string(ws, r, lxw_col_t(c), t.toUtf8().constData(), negrito);
        mede(c, t);
    }
    ++r;
    for (const auto& p : paginas) {
        // Every body line takes a row, blank ones included, and the pages follow one another
        // without a gap.
        for (const auto& l : p.corpo) {
            const QStringList cel = FatiaLinhaExcel(l, colunas);
            for (int c = 0; c < cel.size(); ++c) {
                if (cel[c].isEmpty())
                    continue;
                int dec = 0;
                bool mil = false;
                // Number first, then date, then text. The two patterns cannot match the same cell,
                // and whatever fits neither, such as the code "00123", is written as printed and
                // keeps its zeros.
                if (auto n = numeroDaCelula(cel[c], dec, mil)) {
                    worksheet_write_number(ws, r, lxw_col_t(c), *n, formatoNumero(dec, mil));
                } else if (auto d = dataDaCelula(cel[c])) {
                    lxw_datetime dt{d->year(), uint8_t(d->month()), uint8_t(d->day()), 0, 0, 0};
                    worksheet_write_datetime(ws, r, lxw_col_t(c), &dt, formatoData());
                }
                else {
                    worksheet_write_string(ws, r, lxw_col_t(c), cel[c].toUtf8().constData(), nullptr);
                }
                // Measures the printed text rather than the stored value, so "1.234,50" counts as
                // 8.
                mede(c, cel[c]);
            }
            ++r;
        }
        if (passo)
            passo();
    }
    // fitted to the widest value, as the old export's AutoFit did (merged header rows aside)
    largura.resize(colunas.size());
    return FechaPlanilha(wb, ws, largura, titulo, arquivo, erro);
}

// ---- window ---------------------------------------------------------------------------------

TfoExportarRelExcel::TfoExportarRelExcel(const QString& titulo, QWidget* parent) : gui::Form(parent), titulo_(titulo)
{
    setObjectName(QStringLiteral("TfoExportarRelExcel"));
    setWindowTitle(QStringLiteral("Quarvo - Exportar relatório txt para Excel:"));
    setCloseAction(gui::CloseAction::Free);
    setCentered(true);
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(new QLabel(QStringLiteral("Títulos das colunas:"), this));
    eColunasSeparadas = new QLineEdit(this);
    eColunasSeparadas->setObjectName(QStringLiteral("eColunasSeparadas"));
    eColunasSeparadas->setMinimumWidth(640);
    eColunasSeparadas->setFont(QFont(QStringLiteral("Liberation Mono"), 9));
    lay->addWidget(eColunasSeparadas);
    lbExplicacao = new QLabel(QStringLiteral("Cada caractere @ marca o fim de uma coluna. Apagando um @ entre duas palavras, "
                                             "as duas ficam numa coluna só."), this);
    lbExplicacao->setObjectName(QStringLiteral("lbExplicacao"));
    lbExplicacao->setWordWrap(true);
    lay->addWidget(lbExplicacao);
    auto* caixas = new QHBoxLayout;
    cbVisualizarExcel = new QCheckBox(QStringLiteral("Visualizar no Excel"), this);
    cbVisualizarExcel->setObjectName(QStringLiteral("cbVisualizarExcel"));
    cbVisualizarExcel->setChecked(true);
    cbManterCabecalho = new QCheckBox(QStringLiteral("Manter cabeçalho do relatório"), this);
    cbManterCabecalho->setObjectName(QStringLiteral("cbManterCabecalho"));
    cbManterCabecalho->setChecked(true);
    caixas->addWidget(cbVisualizarExcel);
    caixas->addWidget(cbManterCabecalho);
    caixas->addStretch(1);
    lay->addLayout(caixas);
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setValue(0);
    lay->addWidget(ProgressBar1);
    auto* botoes = new QHBoxLayout;
    btnRestaura = new QPushButton(QStringLiteral("  Restaura"), this);
    btnRestaura->setObjectName(QStringLiteral("btnRestaura"));
    btnExportar = new QPushButton(QStringLiteral("  Exportar e Salvar em Excel"), this);
    btnExportar->setObjectName(QStringLiteral("btnExportar"));
    btnFechar = new QPushButton(QStringLiteral("  Close"), this);
    btnFechar->setObjectName(QStringLiteral("btnFechar"));
    botoes->addWidget(btnRestaura);
    botoes->addStretch(1);
    botoes->addWidget(btnExportar);
    botoes->addWidget(btnFechar);
    lay->addLayout(botoes);
    // Never shown: it carries the path of the job from ExportaRelatorioExcel to Exportar, which
    // reads the file and removes it at the end.
    eNomeArqRelTxt = new QLineEdit(this);
    eNomeArqRelTxt->setObjectName(QStringLiteral("eNomeArqRelTxt"));
    eNomeArqRelTxt->setVisible(false);

    connect(btnRestaura, &QPushButton::clicked, this, [this] { Restaura(); });
    connect(btnExportar, &QPushButton::clicked, this, [this] { Exportar(); });
    connect(btnFechar, &QPushButton::clicked, this, [this] { close(); });

    arquivoLayout_ = ArquivoLayoutExcel(titulo_);
    // Comes after the widgets are built and named, since the entries refer to the check boxes by
    // object name.
    RestauraPosicaoForm(QStringLiteral("TfoExportarRelExcel"), *this,
                        {QStringLiteral("cbVisualizarExcel.checked"), QStringLiteral("cbManterCabecalho.checked")});
}

void TfoExportarRelExcel::formShow()
{
    // Prepares only once, so showing the window again does not overwrite marks the user has
    // edited, and a window already prepared for the hook is left alone.
    if (!preparado_)
        prepara();
}

void TfoExportarRelExcel::prepara()
{
    preparado_ = true;
    // Must come before the stored layout is read: Restaura goes back to the detected marks, not to
    // the stored ones.
    propostas_ = eColunasSeparadas->text();
    QFile f(arquivoLayout_);
    if (f.open(QIODevice::ReadOnly)) {
        // Only the first line counts. A missing file or an empty line leaves the detected marks in
        // place.
        QString linha = QString::fromUtf8(f.readLine());
        while (linha.endsWith(u'\n') || linha.endsWith(u'\r'))
            linha.chop(1);
        if (!linha.isEmpty())
            eColunasSeparadas->setText(linha);
    }
}

void TfoExportarRelExcel::Restaura()
{
    eColunasSeparadas->setText(propostas_);
}

// Returns false when nothing could be exported; the window and the job then stay, so the user can
// correct the marks or try another destination. Cancelling the file dialog counts as finished: the
// job is removed, the window closes and the result is true.
bool TfoExportarRelExcel::Exportar()
{
    const auto& run = Run();
    const QString marcas = eColunasSeparadas->text();
    const QString job = eNomeArqRelTxt->text();
    const QList<ColunaExcel> colunas = ColunasExcel(marcas);
    // Checked before the layout is written, so marks that give no column never replace the stored
    // ones.
    if (colunas.isEmpty()) {
        gui::Messages::error(QStringLiteral("Nenhuma coluna definida: marque com @ o fim de cada coluna."));
        eColunasSeparadas->setFocus();
        return false;
    }
    // 1. the marks become the report's layout
    EnsureDir(RelCfgDir());
    // the export goes on with these marks; the user learns they were not kept for the next one
    QString motivo;
    if (!GravaArquivo(arquivoLayout_, marcas.toUtf8() + "\r\n", &motivo))
        gui::Messages::warning(QStringLiteral("Não foi possível gravar o arquivo %1: %2").arg(arquivoLayout_, motivo));
    // 2. pages of the job
    const QStringList linhas = LeArquivoImpressao(job);
    // No lines alone is not an error, because the job may exist and be empty; only a missing file
    // stops the export.
    if (linhas.isEmpty() && !QFileInfo(job).isFile()) {
        gui::Messages::error(QStringLiteral("Arquivo temporário de impressão não foi localizado...\r\r") + job);
        return false;
    }
    const QList<PaginaTexto> paginas = SeparaPaginasTexto(linhas, run.cModulo);
    // 8. where to save
    QString nome = semSeparadores(titulo_, false).trimmed();
    // A title made only of separators and blanks leaves nothing to propose.
    if (nome.isEmpty())
        nome = QStringLiteral("relatorio");
    const auto escolhido = gui::Messages::file(gui::FileDialogKind::Save, QStringLiteral("Salvar planilha"),
                                               nome + QStringLiteral(".xlsx"), QStringLiteral("Planilha Excel (*.xlsx)"));
    if (escolhido && !escolhido->isEmpty()) {
        QString destino = *escolhido;
        if (!destino.endsWith(QLatin1String(".xlsx"), Qt::CaseInsensitive))
            destino += QStringLiteral(".xlsx");
        // At least 1, because a QProgressBar with both limits at 0 shows a busy indicator. The
        // callback below moves it one step per page.
        ProgressBar1->setRange(0, std::max<int>(1, int(paginas.size())));
        ProgressBar1->setValue(0);
        QString erro;
        const bool ok = GravaPlanilhaRelatorio(destino, titulo_, linhas.mid(0, 3), paginas, colunas,
                                               cbManterCabecalho->isChecked(),
                                               [this] { ProgressBar1->setValue(ProgressBar1->value() + 1); }, &erro);
        if (!ok) {
            gui::Messages::error(erro);
            return false;
        }
        if (cbVisualizarExcel->isChecked()) {
            AbrePlanilha(destino);
        }
    }
    // 9. the job is done either way
    QFile::remove(job);
    close();
    return true;
}

void ExportaRelatorioExcel(const QString& arquivo, const QString& tituloJob)
{
    const auto& run = Run();
    if (!QFileInfo(arquivo).isFile()) {
        gui::Messages::error(QStringLiteral("Arquivo temporário de impressão não foi localizado...\r\r") + arquivo);
        return;
    }
    const QStringList linhas = LeArquivoImpressao(arquivo);
    // The index counts from 0 and a negative setting means the first line; the message below shows
    // n + 1. An index past the end gives an empty sample and leads to that same message.
    const int n = std::max(0, run.nLinhaAmostra);
    const QString amostra = n < linhas.size() ? linhas[n] : QString();
    const QString marcas = DetectaColunasExcel(amostra);
    if (marcas.isEmpty()) {
        gui::Messages::info(QStringLiteral("Não há colunas para exportar: a linha de títulos do relatório (linha %1) "
                                           "está vazia ou começa com espaço.").arg(n + 1));
        return;
    }
    QString titulo = tituloJob;
    // Without a title from the job, the first 60 characters of the third line serve, cleaned of
    // control characters. The title also decides which stored layout is loaded.
    if (titulo.isEmpty() && linhas.size() >= 3)
        titulo = LimpaCelulaTexto(linhas[2].left(60)).trimmed();
    auto* janela = new TfoExportarRelExcel(titulo);
    janela->eColunasSeparadas->setText(marcas);
    janela->eNomeArqRelTxt->setText(arquivo);
    // The hook may close the window and the object may be destroyed with it. QPointer then turns
    // null, so close() is called only on a window that still exists.
    QPointer<TfoExportarRelExcel> guarda(janela);
    if (HooksExcel().janela) {
        // The hook gets the window without showModal, so the stored marks are loaded here instead
        // of waiting for formShow.
        janela->prepara();
        HooksExcel().janela(*janela);
        if (guarda)
            guarda->close();
    } else {
        janela->showModal();
    }
}

} // namespace pcp
