#pragma once
// "Gera Boleto Web BB": the bank's bill request page for a bill number and payer CNPJ.
//
// The program has no embedded web browser, so the request page is opened in the user's default
// browser (QDesktopServices::openUrl); what the embedded browser did on each loaded document
// (filling the request form, print preview of the bill) is kept as routines that decide it from
// the address, ready for a browser to run.
#include "platform/gui/Form.h"
#include <QPair>
#include <QUrl>

class QLabel;
class QLineEdit;
class QPushButton;

namespace pcp::app {

// The bank's pages: settings with these defaults (tests and installations may change them).
struct EnderecosBoletoBB {
    QString portal = QStringLiteral("https://www.bb.com.br/pbb/pagina-inicial");
    QString pedido = QStringLiteral("https://www63.bb.com.br/portalbb/boleto/boletos/hc21e,802,3322,10343.bbx");
    QString boleto = QStringLiteral("https://www63.bb.com.br/portalbb/boleto/boletos/hc21s");
};
EnderecosBoletoBB& enderecosBoletoBB();

class TfoGeraBoletoWebBB : public pcp::gui::Form {
    Q_OBJECT
public:
    explicit TfoGeraBoletoWebBB(QWidget* parent = nullptr);
    ~TfoGeraBoletoWebBB() override;

    // What a loaded document calls for, from the browser's current address.
    struct Acao {
        bool preencheFormulario = false;   // the request page: fill its form
        bool visualizaImpressao = false;   // the bill page: print preview, asking the user
    };
    static Acao acaoAoCarregar(const QUrl& atual);
    // The request form's input elements and the values they get.
    QList<QPair<QString, QString>> valoresFormulario() const;
    // Script that fills them in the page; values are quoted as script strings and a missing
    // element is passed over.
    QString scriptPreenchimento() const;

    // "Navegar": opens the request page in the default browser. False (with the message shown)
    // when no browser took the address.
    bool navegar();
    // The address opened last (empty before any).
    QUrl ultimoEndereco() const { return ultimo_; }

    QLineEdit *edCnpjCedente, *edCnpjSacado, *edNumTitulo;
    QPushButton *btNavegar, *btSair;
    QLabel* lblEndereco;

protected:
    void formShow() override;

private:
    QUrl ultimo_;
};

// Cleared when the screen frees itself.
extern TfoGeraBoletoWebBB* foGeraBoletoWebBB;

} // namespace pcp::app
