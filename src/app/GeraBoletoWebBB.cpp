#include "app/GeraBoletoWebBB.h"
#include "platform/gui/MessageService.h"
#include <QDesktopServices>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace pcp::app {

TfoGeraBoletoWebBB* foGeraBoletoWebBB = nullptr;

EnderecosBoletoBB& enderecosBoletoBB()
{
    static EnderecosBoletoBB e;
    return e;
}

namespace {
// A value as a script string literal; "</" is broken so it cannot end an enclosing script tag.
QString literal(const QString& v)
{
    QString s = QString::fromUtf8(QJsonDocument(QJsonArray{v}).toJson(QJsonDocument::Compact));
    s = s.mid(1, s.size() - 2);
    s.replace(QStringLiteral("</"), QStringLiteral("<\\/"));
    return s;
}
}

TfoGeraBoletoWebBB::TfoGeraBoletoWebBB(QWidget* parent) : Form(parent)
{
    setObjectName(QStringLiteral("foGeraBoletoWebBB"));
    setWindowTitle(QStringLiteral("Gera Boleto Web BB"));
    setCloseAction(pcp::gui::CloseAction::Free);
    setWindowState(Qt::WindowMaximized);
    auto* top = new QVBoxLayout(this);
    lblEndereco = new QLabel(this);
    lblEndereco->setObjectName(QStringLiteral("lblEndereco"));
    lblEndereco->setWordWrap(true);
    lblEndereco->setTextInteractionFlags(Qt::TextSelectableByMouse);
    top->addWidget(lblEndereco, 1);
    auto* painel = new QHBoxLayout;
    auto* campos = new QFormLayout;
    auto edit = [this](const QString& name) {
        auto* e = new QLineEdit(this);
        e->setObjectName(name);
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
    top->addLayout(painel);

    connect(btNavegar, &QPushButton::clicked, this, [this] { navegar(); });
    connect(btSair, &QPushButton::clicked, this, [this] { close(); });
}

TfoGeraBoletoWebBB::~TfoGeraBoletoWebBB()
{
    if (foGeraBoletoWebBB == this) foGeraBoletoWebBB = nullptr;
}

TfoGeraBoletoWebBB::Acao TfoGeraBoletoWebBB::acaoAoCarregar(const QUrl& atual)
{
    const EnderecosBoletoBB& e = enderecosBoletoBB();
    const QString a = atual.toString();
    Acao r;
    r.preencheFormulario = !e.pedido.isEmpty() && a == e.pedido;
    r.visualizaImpressao = !e.boleto.isEmpty() && a.contains(e.boleto);
    return r;
}

QList<QPair<QString, QString>> TfoGeraBoletoWebBB::valoresFormulario() const
{
    return {{QStringLiteral("formulario:j_id33"), edCnpjSacado->text()},
            {QStringLiteral("formulario:nrTitCbr"), edNumTitulo->text()}};
}

QString TfoGeraBoletoWebBB::scriptPreenchimento() const
{
    QString s;
    for (const auto& [id, valor] : valoresFormulario())
        s += QStringLiteral("try { document.getElementById(%1).value = %2; } catch (e) {}\n").arg(literal(id), literal(valor));
    return s;
}

bool TfoGeraBoletoWebBB::navegar()
{
    const QUrl url(enderecosBoletoBB().pedido, QUrl::StrictMode);
    if (!url.isValid() || url.scheme().isEmpty()) {
        pcp::gui::Messages::error(QStringLiteral("Endereço da página de boletos inválido: \"%1\".").arg(enderecosBoletoBB().pedido));
        return false;
    }
    ultimo_ = url;
    lblEndereco->setText(url.toString());
    if (!QDesktopServices::openUrl(url)) {
        pcp::gui::Messages::error(QStringLiteral("Não foi possível abrir o navegador com o endereço %1").arg(url.toString()));
        return false;
    }
    return true;
}

void TfoGeraBoletoWebBB::formShow() { navegar(); }

} // namespace pcp::app
