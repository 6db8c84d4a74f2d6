#include "printing/ImpressoraDesktop.h"

#include "printing/PrintDevice.h"
#include "printing/PrintEngine.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFont>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QScreen>
#include <QWidget>
#include <memory>

namespace pcp {

namespace {

class ImpressoraDesktop : public PrintDevice {
public:
    ~ImpressoraDesktop() override { fechaProgresso(); }

    QStringList impressoras() const override { return QPrinterInfo::availablePrinterNames(); }
    QString impressoraPadrao() const override { return QPrinterInfo::defaultPrinterName(); }

    void imprimePagina(const PageBuffer& pagina, int linhas, int colunas, const PrintSettings& cfg,
                       const QString& documento) override
    {
        std::unique_ptr<QPrinter> printer = novaImpressora(cfg.cImpressoraGrafica);
        printer->setPageOrientation(cfg.cOrientacao == u'R' ? QPageLayout::Portrait : QPageLayout::Landscape);
        printer->setDocName(documento);
        // a page printed to a PDF file names its maker, as the graphic reports' PDFs do
        printer->setCreator(QStringLiteral("PCP"));
        QPainter p;
        if (!p.begin(printer.get())) {
            const QString nome = printer->printerName().isEmpty() ? printer->outputFileName() : printer->printerName();
            throw PrintError(nome.isEmpty() ? QStringLiteral("Não há impressora para a impressão gráfica.")
                                            : QStringLiteral("Não foi possível imprimir na impressora %1.").arg(nome));
        }
        DesenhaPagina(p, pagina, linhas, colunas, FonteGrafica(cfg));
        p.end();
    }

    void mostraProgresso(const QString& titulo) override
    {
        fechaProgresso();
        if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return;
        auto w = std::make_unique<QWidget>(nullptr, Qt::Dialog | Qt::WindowTitleHint);
        w->setObjectName(QStringLiteral("foProgresso"));
        w->setWindowTitle(titulo);
        w->setFixedSize(300, 32);
        if (QScreen* s = QGuiApplication::primaryScreen()) w->move(s->geometry().center() - QPoint(150, 16));
        w->show();
        janela_ = std::move(w);
    }

    void progresso(const QString& texto) override
    {
        if (!janela_) return;
        janela_->setWindowTitle(texto);
        QCoreApplication::processEvents();
    }

    void fechaProgresso() override
    {
        if (janela_) janela_->close();
        janela_.reset();
    }

private:
    static std::unique_ptr<QPrinter> novaImpressora(const QString& escolhida)
    {
        if (Hooks().novaImpressoraGrafica) return Hooks().novaImpressoraGrafica();
        auto p = std::make_unique<QPrinter>(QPrinter::HighResolution);
        const QString nome = escolhida.isEmpty() ? QPrinterInfo::defaultPrinterName() : escolhida;
        if (!nome.isEmpty()) p->setPrinterName(nome);
        return p;
    }

    std::unique_ptr<QWidget> janela_;
};

} // namespace

void InstalaImpressoraDesktop()
{
    if (!dynamic_cast<ImpressoraDesktop*>(DispositivoImpressao())) InstalaDispositivoImpressao(std::make_shared<ImpressoraDesktop>());
}

} // namespace pcp
