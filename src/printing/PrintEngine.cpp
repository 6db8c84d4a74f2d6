#include "printing/PrintEngine.h"

#include "core/RunState.h"
#include "printing/JobFile.h"
#include "printing/PrintDevice.h"
#include "printing/PrintFolders.h"
#include "printing/PrintPaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>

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
    s.cUnidadeClienteTS.clear();
    s.cImpressoraGrafica.clear();
}

// ---- helpers of a job ----------------------------------------------------------------------

namespace {

// Any value above every lines-per-page less margin: the first line of a report then always
// finds its header due.
constexpr int kForcaCabecalho = 1000000;

QDateTime agora() { return Hooks().agora ? Hooks().agora() : QDateTime::currentDateTime(); }

bool destinoArquivo(QChar d)
{
    return d == kDestVisualizar || d == kDestClienteTS || d == kDestBrowser || d == kDestExcel;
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

// "VISUALIZAR" shows the job in the program's own text preview, which every station has: a
// desktop program for the job file may be missing, and its start says nothing of whether it
// opened the file. The job file stays in the job folder, as it stayed for a viewer.
QString abreVisualizador(const RelatorioTexto& rel)
{
    auto& h = Hooks();
    if (h.visualizador) {
        h.visualizador(rel);
        return {};
    }
    if (h.visualizaArquivoTexto) {
        h.visualizaArquivoTexto(rel);
        return {};
    }
    // No preview in this run (tests, batch runs): the job file stays in the job folder.
    const QString plataforma = QGuiApplication::platformName();
    if (plataforma == u"offscreen" || plataforma == u"minimal" || plataforma.isEmpty()) return {};
    return QStringList{QStringLiteral("O arquivo do relatório está em"), QStringLiteral(" "),
                       QDir::toNativeSeparators(QFileInfo(rel.arquivo()).absoluteFilePath())}
        .join(QStringLiteral("\r\n"));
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

// ---- the job ------------------------------------------------------------------------------

RelatorioTexto::RelatorioTexto()
    : RelatorioTexto(Print())
{
}

RelatorioTexto::RelatorioTexto(const PrintSettings& configuracao)
    : cfg_(configuracao), alvoEscolhido_(Run().cArqImpressao), linhasPag_(configuracao.nLinhasPorPagina)
{
}

RelatorioTexto::~RelatorioTexto()
{
    terminaJob();
}

void RelatorioTexto::fechaProgresso()
{
    if (progresso_)
        if (PrintDevice* d = DispositivoImpressao()) d->fechaProgresso();
    progresso_ = false;
}

void RelatorioTexto::terminaJob()
{
    if (file_) {
        file_->close();
        file_.reset();
    }
    fechaProgresso();
    erroAbertura_.clear();
    aberto_ = false;
    windows1252_ = false;
    fila_.clear();
    ts_ = false;
}

void RelatorioTexto::mostraProgresso(const QString& caminho)
{
    if (PrintDevice* d = DispositivoImpressao()) {
        d->mostraProgresso(caminho);
        progresso_ = true;
    }
}

void RelatorioTexto::escreveBytes(const QByteArray& bytes)
{
    if (!file_) {
        throw PrintError(erroAbertura_.isEmpty()
                             ? QStringLiteral("Erro de entrada/saída: a impressão não foi aberta.")
                             : erroAbertura_);
    }
    if (file_->write(bytes) != bytes.size() || !file_->flush()) {
        throw PrintError(QStringLiteral("Erro de entrada/saída ao gravar em %1: %2")
                             .arg(QDir::toNativeSeparators(alvo_), file_->errorString()));
    }
}

void RelatorioTexto::codifica(QStringView texto, QByteArray& out) const
{
    if (windows1252_) out += CodificaWindows1252(texto);
    else out += texto.toUtf8();
}

void RelatorioTexto::emitePaginaTexto()
{
    const int linhas = qBound(0, linhasPag_, PageBuffer::kLinhas);
    const int colunas = qBound(0, colunasPag_, PageBuffer::kColunas);
    if (!cfg_.cCompressao.isEmpty()) {
        linha_.clear();
        codifica(QString(cfg_.cCompressao + kEsc + u'2'), linha_);
        escreveBytes(linha_);
    }
    const bool progresso = ts_ && progresso_;
    QString texto;
    texto.reserve(colunas + 8);
    for (int l = 1; l <= linhas; ++l) {
        texto.clear();
        buffer_.joinLine(l, colunas, texto);
        bool branco = true;
        for (QChar c : std::as_const(texto))
            if (c != u' ') { branco = false; break; }
        linha_.clear();
        if (branco) linha_ += ' ';
        else codifica(texto, linha_);
        linha_ += "\r\n";
        escreveBytes(linha_);
        if (progresso) {
            if (PrintDevice* d = DispositivoImpressao()) d->progresso(QStringLiteral("Pagina: %1   Linha: %2").arg(pagina_).arg(l));
        }
    }
    linhasDasPaginas_.append(linhas);
}

void RelatorioTexto::emitePaginaGrafica()
{
    PrintDevice* d = DispositivoImpressao();
    if (!d) throw PrintError(QStringLiteral("Não foi possível imprimir na impressora %1.").arg(cfg_.cImpressoraGrafica));
    d->imprimePagina(buffer_, qBound(0, linhasPag_, PageBuffer::kLinhas), qBound(0, colunasPag_, PageBuffer::kColunas),
                     cfg_, Run().cModulo);
}

void RelatorioTexto::AbreImpressao()
{
    auto& run = Run();
    // The report asked for a new page (nLinhaAtual 99) and none has started: make sure its first
    // line finds the header due even with 100 or more lines per page.
    if (pagina_ == 0 && nLinhaAtual >= 99) nLinhaAtual = kForcaCabecalho;
    if (!modoTexto()) return;

    terminaJob();
    aberto_ = true;
    linhasDasPaginas_.clear();
    LeDiretoriosImpressao();

    const QChar destino = cfg_.cDestinoImpressao;
    const QDateTime momento = agora();
    const QString nome = NomeArquivoImpressao(momento);
    arquivo_.clear();

    if (destinoArquivo(destino)) {
        QString pasta;
        ts_ = run.lTermServ;
        if (ts_) {
            const QString raiz = PastaClienteTS();
            run.cDirClienteTS.clear();
            QFile imp(QDir(raiz).filePath(QStringLiteral("C/ImpTmp.txt")));
            if (imp.open(QIODevice::ReadOnly | QIODevice::Text)) {
                QString l = QString::fromLocal8Bit(imp.readLine()).trimmed();
                const int dp = l.indexOf(u':');
                if (dp >= 0) l.remove(dp, 1);
                run.cDirClienteTS = l;
            }
            // The print folders were read again just now.
            QString sub = run.cDirClienteTS.isEmpty() ? Print().cUnidadeClienteTS : run.cDirClienteTS;
            sub.replace(u'\\', u'/');
            pasta = QDir(raiz).filePath(sub);
            QDir().mkpath(pasta);
            RemoveArquivosImpressao(pasta);
        } else {
            pasta = run.cDirImpTmp;
            QDir().mkpath(pasta);
            RemoveArquivosImpressao(pasta, PrefixoDiaImpressao(nome));
        }
        arquivo_ = QDir(pasta).filePath(nomeUnico(pasta, nome));
        alvo_ = arquivo_;
        windows1252_ = destino == kDestClienteTS;
        if (ts_) mostraProgresso(QDir::toNativeSeparators(arquivo_));
    } else {
        // Printer or port.
        const QString alvo = alvoEscolhido_.trimmed().isEmpty() ? QStringLiteral("LPT1") : alvoEscolhido_;
        windows1252_ = true;
        const QString dispositivo = dispositivoPorta(alvo);
        if (!dispositivo.isEmpty()) {
            alvo_ = dispositivo;
        } else if (alvo.startsWith(u'/')) {
            alvo_ = alvo;
        } else {
            fila_ = filaDoAlvo(alvo);
            const QString pasta = run.cDirImpTmp;
            QDir().mkpath(pasta);
            RemoveArquivosImpressao(pasta, PrefixoDiaImpressao(nome));
            arquivo_ = QDir(pasta).filePath(nomeUnico(pasta, nome));
            alvo_ = arquivo_;
        }
    }

    auto f = std::make_unique<QFile>(alvo_);
    if (f->open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered)) {
        file_ = std::move(f);
    } else {
        erroAbertura_ = QStringLiteral("Erro de entrada/saída ao abrir %1: %2")
                            .arg(QDir::toNativeSeparators(alvo_), f->errorString());
    }
}

void RelatorioTexto::IniciaRelatorio(int colunas)
{
    IniciaRelatorio(colunas, cfg_.nLinhasPorPagina);
}

void RelatorioTexto::IniciaRelatorio(int colunas, int linhasPag)
{
    pagina_ = 0;
    linhasPag_ = linhasPag;
    colunasPag_ = colunas;
    nLinhaAtual = 99;
    AbreImpressao();
    LimpaPagina();
}

void RelatorioTexto::IniciaEtiquetas(int colunas, int linhasPag)
{
    IniciaRelatorio(colunas, linhasPag);
    pagina_ = 1;
    nLinhaAtual = 1;
}

void RelatorioTexto::LimpaPagina()
{
    buffer_.clear();
}

void RelatorioTexto::LiberaPagina()
{
    buffer_.release();
    titulo_.clear();
}

void RelatorioTexto::Escreve(int Linha, int Coluna, const QString& Texto)
{
    buffer_.write(Linha, Coluna, Texto);
}

QString RelatorioTexto::ReguaPagina() const
{
    return QString(qBound(0, colunasPag_, PageBuffer::kColunas), u'-');
}

void RelatorioTexto::CabecalhoPagina(const QString& Titulo, const QString& Subtitulo)
{
    const auto& run = Run();
    const int w = colunasPag_;
    ImprimePagina();
    LimpaPagina();
    if (!Titulo.isEmpty() && titulo_.isEmpty()) titulo_ = Titulo;
    const QDateTime m = agora();
    Escreve(1, 1, run.cModulo + u':' + run.cNomeFilial);
    Escreve(1, w - 18, QStringLiteral("DATA.:") + m.date().toString(QStringLiteral("dd/MM/yyyy")));
    Escreve(2, 1, QStringLiteral("SISTEMA: QUARVO INFORMATICA LTDA"));
    Escreve(2, w - 15, QStringLiteral("HORA.:  ") + m.time().toString(QStringLiteral("HH:mm:ss")));
    Escreve(3, 1, Titulo);
    Escreve(3, w - 15, QStringLiteral("PAG..:") + QString::number(pagina_).rightJustified(10, u'0'));
    int linha = 4;
    if (!Subtitulo.isEmpty()) Escreve(linha++, 1, Subtitulo);
    Escreve(linha, 1, ReguaPagina());
    nLinhaAtual = linha;
}

void RelatorioTexto::ImprimePagina()
{
    if (pagina_ != 0) {
        if (modoTexto()) emitePaginaTexto();
        else emitePaginaGrafica();
    }
    ++pagina_;
}

bool RelatorioTexto::NovaLinha(int margem)
{
    ++nLinhaAtual;
    return pagina_ == 0 || nLinhaAtual > cfg_.nLinhasPorPagina - margem;
}

void RelatorioTexto::FechaImpressao()
{
    if (!modoTexto()) {
        LiberaPagina();
        return;
    }
    aviso_.clear();
    const QString erroAbertura = aberto_ && !file_ ? erroAbertura_ : QString();
    if (file_) {
        file_->close();
        file_.reset();
    }
    const QChar destino = cfg_.cDestinoImpressao;
    const bool houvePagina = pagina_ >= 1;

    struct Fim {
        RelatorioTexto& rel;
        ~Fim() { rel.terminaJob(); rel.LiberaPagina(); }
    } fim{*this};

    // A job that never opened must not be handed on as if it had printed.
    if (!erroAbertura.isEmpty()) throw PrintError(erroAbertura);

    if (destino == kDestVisualizar) {
        if (houvePagina) aviso_ = abreVisualizador(*this);
    } else if (destino == kDestBrowser) {
        if (houvePagina) {
            if (Hooks().visualizaRelatorioTexto) Hooks().visualizaRelatorioTexto(*this);
            else aviso_ = abreVisualizador(*this);
        }
    } else if (destino == kDestExcel) {
        if (houvePagina) {
            if (Hooks().exportaRelatorioExcel) Hooks().exportaRelatorioExcel(*this);
            else aviso_ = abreVisualizador(*this);
        }
    } else if (destino == kDestClienteTS) {
        const QString pasta = QDir::toNativeSeparators(QFileInfo(arquivo_).absolutePath());
        aviso_ = QStringList{QStringLiteral("O relatorio já pode ser impresso..."), QStringLiteral(" "),
                             QStringLiteral("o arquivo foi gerado na pasta"), QStringLiteral(" "),
                             pasta, QStringLiteral(" "),
                             QStringLiteral("Minimize o Remote Desktop, e dê um duplo clique no"),
                             QStringLiteral(" "), QStringLiteral("ícone ImpTmp do seu desktop.")}
                     .join(QStringLiteral("\r\n"));
    } else if (!fila_.isEmpty()) {
        enviaFila(fila_, arquivo_);
    }
}

void RelatorioTexto::CancelaImpressao()
{
    terminaJob();
    LiberaPagina();
}

QString ExecutaRelatorio(const std::function<void(RelatorioTexto&)>& corpo)
{
    RelatorioTexto rel;
    try {
        corpo(rel);
        return rel.aviso();
    } catch (const Falha&) {
        rel.CancelaImpressao();
        throw;
    } catch (const std::exception& e) {
        rel.CancelaImpressao();
        throw Falha(QString::fromUtf8(e.what()));
    }
}

QFont FonteGrafica(const PrintSettings& ps)
{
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
