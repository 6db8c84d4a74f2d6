#include "app/GeraBoletoWebBB.h"
#include "platform/gui/MessageService.h"
#include "platform/sys/Paths.h"
#include <QEventLoop>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineView>
#include <unistd.h>

namespace pcp::app {

TfoGeraBoletoWebBB* foGeraBoletoWebBB = nullptr;

TfoGeraBoletoWebBB::TfoGeraBoletoWebBB(QWidget* parent) : Form(parent)
{
    setObjectName(QStringLiteral("foGeraBoletoWebBB"));
    setWindowTitle(QStringLiteral("Gera Boleto Web BB"));
    setCloseAction(pcp::gui::CloseAction::Free);
    resize(1024, 700);   // when the window comes out of its maximised state
    auto* top = new QVBoxLayout(this);
    area_ = new QVBoxLayout;
    top->addLayout(area_, 1);
    auto* painel = new QHBoxLayout;
    auto* campos = new QFormLayout;
    auto edit = [this](const QString& name) {
        auto* e = new QLineEdit(this);
        e->setObjectName(name);
        e->setMinimumWidth(e->fontMetrics().horizontalAdvance(QStringLiteral("00.000.000/0000-00")) + 16);
        return e;
    };
    edCnpjCedente = edit(QStringLiteral("edCnpjCedente"));
    edCnpjSacado = edit(QStringLiteral("edCnpjSacado"));
    edNumTitulo = edit(QStringLiteral("edNumTitulo"));
    campos->addRow(QStringLiteral("CNPJ Cedente"), edCnpjCedente);
    campos->addRow(QStringLiteral("CNPJ Sacado"), edCnpjSacado);
    campos->addRow(QStringLiteral("Número do Título"), edNumTitulo);
    painel->addLayout(campos);
    btNavegar = new QPushButton(QStringLiteral("Navegar"), this);
    btNavegar->setObjectName(QStringLiteral("btNavegar"));
    btSair = new QPushButton(QStringLiteral("Sair"), this);
    btSair->setObjectName(QStringLiteral("btSair"));
    painel->addWidget(btNavegar);
    painel->addWidget(btSair);
    painel->addStretch(1);
    top->addLayout(painel);

    connect(btNavegar, &QPushButton::clicked, this, [this] { navegar(); });
    connect(btSair, &QPushButton::clicked, this, [this] { close(); });
}

TfoGeraBoletoWebBB::~TfoGeraBoletoWebBB()
{
    if (foGeraBoletoWebBB == this) foGeraBoletoWebBB = nullptr;
}

QWebEngineView* TfoGeraBoletoWebBB::criaNavegador()
{
    if (navegador_) return navegador_;
    // The browser engine will not start as root with its sandbox on; a root session gets it off.
    if (::geteuid() == 0 && !qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    navegador_ = new QWebEngineView(this);
    navegador_->setObjectName(QStringLiteral("WebBrowser1"));
    area_->addWidget(navegador_);
    connect(navegador_, &QWebEngineView::loadFinished, this, &TfoGeraBoletoWebBB::aoCarregar);
    return navegador_;
}

bool TfoGeraBoletoWebBB::navegar()
{
    enderecos_ = leEnderecosBoletoBB(pcp::ProgramDir());
    for (const QString& e : {enderecos_.portal, enderecos_.pedido}) {
        const QUrl url(e, QUrl::StrictMode);
        if (!url.isValid() || url.scheme().isEmpty()) {
            pcp::gui::Messages::error(QStringLiteral("Endereço da página do banco inválido: \"%1\".").arg(e));
            return false;
        }
    }
    QWebEngineView* v = criaNavegador();
    vaiAoPedido_ = true;
    v->load(QUrl(enderecos_.portal));
    return true;
}

void TfoGeraBoletoWebBB::aoCarregar(bool)
{
    const QUrl atual = navegador_->url();
    if (vaiAoPedido_ && atual != QUrl(enderecos_.pedido)) {
        // the portal is done (or failed): on to the request page
        vaiAoPedido_ = false;
        navegador_->load(QUrl(enderecos_.pedido));
        return;
    }
    vaiAoPedido_ = false;
    const AcaoBoleto acao = acaoAoCarregar(enderecos_, atual);
    if (acao.preencheFormulario) {
        // in a world of its own, so the page's scripts cannot stand between the values and the form
        QPointer<TfoGeraBoletoWebBB> self(this);
        navegador_->page()->runJavaScript(scriptPreenchimento(camposPedidoBoleto(edCnpjSacado->text(), edNumTitulo->text())),
                                          QWebEngineScript::ApplicationWorld, [self](const QVariant&) {
                                              if (self) Q_EMIT self->formularioPreenchido();
                                          });
    }
    // the preview waits on the browser: it opens once this signal has returned
    if (acao.visualizaImpressao) QTimer::singleShot(0, this, &TfoGeraBoletoWebBB::visualizaImpressao);
}

void TfoGeraBoletoWebBB::imprimePagina(QPrinter* printer)
{
    QEventLoop espera;
    connect(navegador_, &QWebEngineView::printFinished, &espera, &QEventLoop::quit);
    navegador_->print(printer);
    espera.exec();
}

void TfoGeraBoletoWebBB::visualizaImpressao()
{
    if (!navegador_) return;
    QPrinter printer(QPrinter::HighResolution);
    QPrintPreviewDialog dlg(&printer, this);
    dlg.setObjectName(QStringLiteral("PrintPreview"));
    connect(&dlg, &QPrintPreviewDialog::paintRequested, this, &TfoGeraBoletoWebBB::imprimePagina);
    Q_EMIT visualizacaoAberta();
    dlg.exec();
}

void TfoGeraBoletoWebBB::formShow()
{
    // maximised as it opens, not when start-up makes it: a window state set earlier would give the
    // screen a window of its own for the whole run, before anyone uses it
    if (!(windowState() & Qt::WindowMaximized)) setWindowState(windowState() | Qt::WindowMaximized);
    navegar();
}

} // namespace pcp::app
