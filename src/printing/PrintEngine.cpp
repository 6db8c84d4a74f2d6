#include "printing/PrintEngine.h"

#include "core/RunState.h"
#include "platform/gui/MessageService.h"
#include "printing/JobFile.h"
#include "printing/PrintDevice.h"
#include "printing/PrintFolders.h"
#include "printing/PrintPaths.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QUrl>

namespace pcp {

// ---- settings ----------------------------------------------------------------------------

namespace {
PrintSettings& settings() { static PrintSettings s; return s; }
PrintHooks& hooks() { static PrintHooks h; return h; }
} // namespace

PrintSettings& Print() { return settings(); }
PrintHooks& Hooks() { return hooks(); }

namespace {
std::shared_ptr<PrintDevice>& dispositivo()
{
    static std::shared_ptr<PrintDevice> d;
    return d;
}
} // namespace

void InstalaDispositivoImpressao(std::shared_ptr<PrintDevice> d) { dispositivo() = std::move(d); }
PrintDevice* DispositivoImpressao() { return dispositivo().get(); }

QStringList ImpressorasSistema()
{
    if (Hooks().impressorasSistema) return Hooks().impressorasSistema();
    if (PrintDevice* d = DispositivoImpressao()) return d->impressoras();
    return {};
}

void ResetPrintSettings()
{
    auto& s = settings();
    s.cTipoImpressao = QChar();
    s.cCompressao.clear();
    s.cOrientacao = QChar();
    s.nLinhasPorPagina = 0;
    s.cDestinoImpressao = QChar();
    s.nLinhasPag = 0;
    s.nColunasPag = 0;
    s.cUnidadeClienteTS.clear();
    s.cImpressoraGrafica.clear();
    s.aPagina.release();
}

// ---- the open job ------------------------------------------------------------------------

namespace {

// Any value above every lines-per-page less margin: the first line of a report then always
// finds its header due.
constexpr int kForcaCabecalho = 1000000;

struct Job {
    std::unique_ptr<QFile> file;
    QString alvo;            // what was opened (file or device path)
    QString erroAbertura;    // set when opening failed
    bool aberto = false;     // AbreImpressao ran in text mode
    bool windows1252 = false;
    QString fila;            // CUPS queue of a printer job
    QString arquivo;         // job file (empty for a device)
    bool ts = false;         // terminal-server job
    bool progresso = false;  // the device shows the job's progress window
    QByteArray linha;
};

Job& job() { static Job j; return j; }

QDateTime agora() { return Hooks().agora ? Hooks().agora() : QDateTime::currentDateTime(); }

bool modoTexto() { return Print().cTipoImpressao != u'G'; }

bool destinoArquivo(QChar d)
{
    return d == kDestVisualizar || d == kDestClienteTS || d == kDestBrowser || d == kDestExcel;
}

void fechaProgresso()
{
    Job& j = job();
    if (j.progresso)
        if (PrintDevice* d = DispositivoImpressao()) d->fechaProgresso();
    j.progresso = false;
}

void terminaJob()
{
    Job& j = job();
    if (j.file) {
        j.file->close();
        j.file.reset();
    }
    fechaProgresso();
    j = Job{};
}

// A port name ("LPT1", "PRN") stands for a local device; a setting of the program's
// "ConfigQuarvo.ini" ([DispositivosImpressao], key = port) may name another one.
QString dispositivoPorta(const QString& porta)
{
    static const QRegularExpression lpt(QStringLiteral("^(LPT([1-9])|PRN):?$"), QRegularExpression::CaseInsensitiveOption);
    const auto m = lpt.match(porta.trimmed());
    if (!m.hasMatch()) return {};
    const QString nome = m.captured(1).toUpper();
    const int n = m.captured(2).isEmpty() ? 1 : m.captured(2).toInt();
    const QString ini = QDir(printpaths::pastaPrograma()).filePath(QStringLiteral("ConfigQuarvo.ini"));
    return printpaths::leIni(ini, QStringLiteral("DispositivosImpressao"), nome,
                             QStringLiteral("/dev/lp") + QString::number(n - 1));
}

// Queue name of a printer target: the target itself, or the last part of a shared-printer path.
QString filaDoAlvo(const QString& alvo)
{
    QString t = alvo.trimmed();
    if (t.startsWith(QStringLiteral("\\\\")) || t.startsWith(QStringLiteral("//"))) {
        t.replace(u'\\', u'/');
        t = t.section(u'/', -1, -1, QString::SectionSkipEmpty);
    }
    return t;
}

QString nomeUnico(const QString& pasta, const QString& nome)
{
    QDir dir(pasta);
    if (!dir.exists(nome)) return nome;
    const QString base = nome.left(nome.size() - 4);
    for (int i = 2;; ++i) {
        const QString n = base + QString::number(i) + QStringLiteral(".IMP");
        if (!dir.exists(n)) return n;
    }
}

void mostraProgresso(const QString& caminho)
{
    if (PrintDevice* d = DispositivoImpressao()) {
        d->mostraProgresso(caminho);
        job().progresso = true;
    }
}

void escreveBytes(const QByteArray& bytes)
{
    Job& j = job();
    if (!j.file) {
        throw PrintError(j.erroAbertura.isEmpty()
                             ? QStringLiteral("Erro de entrada/saída: a impressão não foi aberta.")
                             : j.erroAbertura);
    }
    if (j.file->write(bytes) != bytes.size() || !j.file->flush()) {
        throw PrintError(QStringLiteral("Erro de entrada/saída ao gravar em %1: %2")
                             .arg(QDir::toNativeSeparators(j.alvo), j.file->errorString()));
    }
}

void codifica(QStringView texto, QByteArray& out)
{
    if (job().windows1252) out += CodificaWindows1252(texto);
    else out += texto.toUtf8();
}

void emitePaginaTexto()
{
    auto& ps = Print();
    auto& run = Run();
    Job& j = job();
    const int linhas = qBound(0, ps.nLinhasPag, PageBuffer::kLinhas);
    const int colunas = qBound(0, ps.nColunasPag, PageBuffer::kColunas);
    if (!ps.cCompressao.isEmpty()) {
        j.linha.clear();
        codifica(QString(ps.cCompressao + kEsc + u'2'), j.linha);
        escreveBytes(j.linha);
    }
    const bool progresso = j.ts && j.progresso;
    QString texto;
    texto.reserve(colunas + 8);
    for (int l = 1; l <= linhas; ++l) {
        texto.clear();
        ps.aPagina.joinLine(l, colunas, texto);
        bool branco = true;
        for (QChar c : std::as_const(texto))
            if (c != u' ') { branco = false; break; }
        j.linha.clear();
        if (branco) j.linha += ' ';
        else codifica(texto, j.linha);
        j.linha += "\r\n";
        escreveBytes(j.linha);
        if (progresso) {
            if (PrintDevice* d = DispositivoImpressao()) d->progresso(QStringLiteral("Pagina: %1   Linha: %2").arg(run.nPagina).arg(l));
        }
    }
}

void emitePaginaGrafica()
{
    auto& ps = Print();
    PrintDevice* d = DispositivoImpressao();
    if (!d) throw PrintError(QStringLiteral("Não foi possível imprimir na impressora %1.").arg(ps.cImpressoraGrafica));
    d->imprimePagina(ps.aPagina, qBound(0, ps.nLinhasPag, PageBuffer::kLinhas), qBound(0, ps.nColunasPag, PageBuffer::kColunas),
                     ps.cOrientacao == u'R', Run().cModulo);
}

void abreVisualizador(const QString& arquivo)
{
    if (Hooks().visualizador) {
        Hooks().visualizador(arquivo);
        return;
    }
    // No desktop to open it on (tests, batch runs): the job file stays in the job folder.
    const QString plataforma = QGuiApplication::platformName();
    if (plataforma == u"offscreen" || plataforma == u"minimal" || plataforma.isEmpty()) return;
    QDesktopServices::openUrl(QUrl::fromLocalFile(arquivo));
}

void enviaFila(const QString& fila, const QString& arquivo)
{
    QStringList args{QStringLiteral("-d"), fila, QStringLiteral("-o"), QStringLiteral("raw")};
    if (!Run().cModulo.isEmpty()) args << QStringLiteral("-t") << Run().cModulo;
    args << arquivo;
    QProcess lp;
    lp.start(QStringLiteral("lp"), args);
    if (!lp.waitForStarted(10000))
        throw PrintError(QStringLiteral("Não foi possível enviar o relatório para a impressora %1: %2")
                             .arg(fila, lp.errorString()));
    lp.closeWriteChannel();
    if (!lp.waitForFinished(120000)) {
        lp.kill();
        lp.waitForFinished(1000);
        throw PrintError(QStringLiteral("A impressora %1 não respondeu.").arg(fila));
    }
    if (lp.exitStatus() != QProcess::NormalExit || lp.exitCode() != 0) {
        const QString erro = QString::fromLocal8Bit(lp.readAllStandardError()).trimmed();
        throw PrintError(QStringLiteral("Não foi possível enviar o relatório para a impressora %1: %2")
                             .arg(fila, erro.isEmpty() ? QStringLiteral("código %1").arg(lp.exitCode()) : erro));
    }
    QFile::remove(arquivo);
}

} // namespace

// ---- routines -----------------------------------------------------------------------------

void AbreImpressao()
{
    auto& run = Run();
    auto& ps = Print();
    // The report asked for a new page (nLinhaAtual 99) and none has started: make sure its first
    // line finds the header due even with 100 or more lines per page.
    if (run.nPagina == 0 && run.nLinhaAtual >= 99) run.nLinhaAtual = kForcaCabecalho;
    if (!modoTexto()) return;

    terminaJob();
    Job& j = job();
    j.aberto = true;
    LeDiretoriosImpressao();

    const QChar destino = ps.cDestinoImpressao;
    const QDateTime momento = agora();
    const QString nome = NomeArquivoImpressao(momento);

    if (destinoArquivo(destino)) {
        QString pasta;
        j.ts = run.lTermServ;
        if (j.ts) {
            const QString raiz = PastaClienteTS();
            run.cDirClienteTS.clear();
            QFile imp(QDir(raiz).filePath(QStringLiteral("C/ImpTmp.txt")));
            if (imp.open(QIODevice::ReadOnly | QIODevice::Text)) {
                QString l = QString::fromLocal8Bit(imp.readLine()).trimmed();
                const int dp = l.indexOf(u':');
                if (dp >= 0) l.remove(dp, 1);
                run.cDirClienteTS = l;
            }
            QString sub = run.cDirClienteTS.isEmpty() ? ps.cUnidadeClienteTS : run.cDirClienteTS;
            sub.replace(u'\\', u'/');
            pasta = QDir(raiz).filePath(sub);
            QDir().mkpath(pasta);
            RemoveArquivosImpressao(pasta);
        } else {
            pasta = run.cDirImpTmp;
            QDir().mkpath(pasta);
            RemoveArquivosImpressao(pasta, PrefixoDiaImpressao(nome));
        }
        j.arquivo = QDir(pasta).filePath(nomeUnico(pasta, nome));
        j.alvo = j.arquivo;
        j.windows1252 = destino == kDestClienteTS;
        run.cArqImpressao = j.arquivo;
        if (j.ts) mostraProgresso(QDir::toNativeSeparators(j.arquivo));
    } else {
        // Printer or port.
        const QString alvo = run.cArqImpressao.trimmed().isEmpty() ? QStringLiteral("LPT1") : run.cArqImpressao;
        j.windows1252 = true;
        const QString dispositivo = dispositivoPorta(alvo);
        if (!dispositivo.isEmpty()) {
            j.alvo = dispositivo;
        } else if (alvo.startsWith(u'/')) {
            j.alvo = alvo;
        } else {
            j.fila = filaDoAlvo(alvo);
            const QString pasta = run.cDirImpTmp;
            QDir().mkpath(pasta);
            RemoveArquivosImpressao(pasta, PrefixoDiaImpressao(nome));
            j.arquivo = QDir(pasta).filePath(nomeUnico(pasta, nome));
            j.alvo = j.arquivo;
        }
    }

    auto f = std::make_unique<QFile>(j.alvo);
    if (f->open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered)) {
        j.file = std::move(f);
    } else {
        j.erroAbertura = QStringLiteral("Erro de entrada/saída ao abrir %1: %2")
                             .arg(QDir::toNativeSeparators(j.alvo), f->errorString());
    }
}

void IniciaRelatorio(int colunas)
{
    Run().nPagina = 0;
    Print().nLinhasPag = Print().nLinhasPorPagina;
    Print().nColunasPag = colunas;
    Run().nLinhaAtual = 99;
    AbreImpressao();
    LimpaPagina();
}

void LimpaPagina()
{
    Print().aPagina.clear();
}

void LiberaPagina()
{
    Print().aPagina.release();
    Run().cTituloRel.clear();
}

void Escreve(int Linha, int Coluna, const QString& Texto)
{
    Print().aPagina.write(Linha, Coluna, Texto);
}

QString ReguaPagina()
{
    return QString(qBound(0, Print().nColunasPag, PageBuffer::kColunas), u'-');
}

void CabecalhoPagina(const QString& Titulo, const QString& Subtitulo)
{
    auto& run = Run();
    const int w = Print().nColunasPag;
    ImprimePagina();
    LimpaPagina();
    if (!Titulo.isEmpty() && run.cTituloRel.isEmpty()) run.cTituloRel = Titulo;
    const QDateTime m = agora();
    Escreve(1, 1, run.cModulo + u':' + run.cNomeFilial);
    Escreve(1, w - 18, QStringLiteral("DATA.:") + m.date().toString(QStringLiteral("dd/MM/yyyy")));
    Escreve(2, 1, QStringLiteral("SISTEMA: QUARVO INFORMATICA LTDA"));
    Escreve(2, w - 15, QStringLiteral("HORA.:  ") + m.time().toString(QStringLiteral("HH:mm:ss")));
    Escreve(3, 1, Titulo);
    Escreve(3, w - 15, QStringLiteral("PAG..:") + QString::number(run.nPagina).rightJustified(10, u'0'));
    int linha = 4;
    if (!Subtitulo.isEmpty()) Escreve(linha++, 1, Subtitulo);
    Escreve(linha, 1, ReguaPagina());
    run.nLinhaAtual = linha;
}

void ImprimePagina()
{
    auto& run = Run();
    if (run.nPagina != 0) {
        if (modoTexto()) emitePaginaTexto();
        else emitePaginaGrafica();
    }
    ++run.nPagina;
}

bool NovaLinha(int margem)
{
    auto& run = Run();
    ++run.nLinhaAtual;
    return run.nPagina == 0 || run.nLinhaAtual > Print().nLinhasPorPagina - margem;
}

void FechaImpressao()
{
    auto& run = Run();
    auto& ps = Print();
    if (!modoTexto()) {
        LiberaPagina();
        return;
    }
    Job& j = job();
    const QString erroAbertura = j.aberto && !j.file ? j.erroAbertura : QString();
    if (j.file) {
        j.file->close();
        j.file.reset();
    }
    const QString arquivo = j.arquivo;
    const QString fila = j.fila;
    const QChar destino = ps.cDestinoImpressao;
    const bool houvePagina = run.nPagina >= 1;

    struct Fim {
        ~Fim() { terminaJob(); LiberaPagina(); }
    } fim;

    // A job that never opened must not be handed on as if it had printed.
    if (!erroAbertura.isEmpty()) throw PrintError(erroAbertura);

    if (destino == kDestVisualizar) {
        if (houvePagina) abreVisualizador(arquivo);
    } else if (destino == kDestBrowser) {
        if (houvePagina) {
            if (Hooks().visualizaRelatorioTexto) Hooks().visualizaRelatorioTexto(arquivo);
            else abreVisualizador(arquivo);
        }
    } else if (destino == kDestExcel) {
        if (houvePagina) {
            if (Hooks().exportaRelatorioExcel) Hooks().exportaRelatorioExcel(arquivo);
            else abreVisualizador(arquivo);
        }
    } else if (destino == kDestClienteTS) {
        const QString pasta = QDir::toNativeSeparators(QFileInfo(arquivo).absolutePath());
        gui::Messages::info(QStringList{QStringLiteral("O relatorio já pode ser impresso..."), QStringLiteral(" "),
                                        QStringLiteral("o arquivo foi gerado na pasta"), QStringLiteral(" "),
                                        pasta, QStringLiteral(" "),
                                        QStringLiteral("Minimize o Remote Desktop, e dê um duplo clique no"),
                                        QStringLiteral(" "), QStringLiteral("ícone ImpTmp do seu desktop.")}
                                .join(QStringLiteral("\r\n")));
    } else if (!fila.isEmpty()) {
        enviaFila(fila, arquivo);
    }
}

void CancelaImpressao()
{
    terminaJob();
    LiberaPagina();
}

bool ExecutaRelatorio(const std::function<void()>& corpo)
{
    try {
        corpo();
        return true;
    } catch (const PrintError& e) {
        CancelaImpressao();
        gui::Messages::error(e.message());
    } catch (const std::exception& e) {
        CancelaImpressao();
        gui::Messages::error(QString::fromUtf8(e.what()));
    }
    return false;
}

QString ArquivoTrabalhoAtual()
{
    return job().arquivo;
}

QFont FonteGrafica()
{
    const auto& ps = Print();
    int tamanho = 12;
    if (ps.cCompressao == kComprimido) tamanho = ps.cOrientacao == u'R' ? 7 : 8;
    QFont f(QStringLiteral("Liberation Mono"), tamanho);
    f.setStyleHint(QFont::Monospace);
    f.setFixedPitch(true);
    return f;
}

void DesenhaPagina(QPainter& p, const PageBuffer& pagina, int linhas, int colunas, const QFont& fonte)
{
    p.setFont(fonte);
    const QFontMetricsF fm(fonte, p.device());
    const qreal altura = fm.height();
    const qreal larguraM = fm.horizontalAdvance(u'M');
    const qreal ascent = fm.ascent();
    qreal y = 0;
    for (int l = 1; l <= linhas; ++l) {
        qreal x = 0;
        pagina.forEachCell(l, colunas, [&](QStringView cel) {
            // Control sequences move the pen like any text but draw nothing.
            if (!cel.isEmpty() && cel.at(0).unicode() >= u' ' && cel != u" ")
                p.drawText(QPointF(x, y + ascent), cel.toString());
            x += cel.size() * larguraM;
        });
        y += altura;
    }
}

} // namespace pcp
