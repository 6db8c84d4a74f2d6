#pragma once
// "Gera Boleto Web BB": the bank's bill pages in an embedded browser. "Navegar" goes to the
// portal and then to the bill request page, whose form is filled with the payer's CNPJ and the
// bill number each time it loads; the bill page itself opens in the print preview.
#include "app/BoletoWebBB.h"
#include "platform/gui/Form.h"

class QLineEdit;
class QPushButton;
class QVBoxLayout;
class QWebEngineView;
class QPrinter;

namespace pcp::app {

class TfoGeraBoletoWebBB : public pcp::gui::Form {
    Q_OBJECT
public:
    explicit TfoGeraBoletoWebBB(QWidget* parent = nullptr);
    ~TfoGeraBoletoWebBB() override;

    // "Navegar": false (with the message shown) when the settings hold no usable address.
    bool navegar();
    // The browser, made at the first show (null before): starting the browser engine is left
    // until the screen is used.
    QWebEngineView* navegador() const { return navegador_; }
    // The addresses of the last "Navegar".
    const EnderecosBoletoBB& enderecos() const { return enderecos_; }

    QLineEdit *edCnpjCedente, *edCnpjSacado, *edNumTitulo;
    QPushButton *btNavegar, *btSair;

Q_SIGNALS:
    // The request form was given the typed values (tests wait for it).
    void formularioPreenchido();
    // The print preview of the bill page is about to open.
    void visualizacaoAberta();

protected:
    void formShow() override;

private:
    QWebEngineView* criaNavegador();
    void aoCarregar(bool ok);
    void visualizaImpressao();
    void imprimePagina(QPrinter* printer);

    QVBoxLayout* area_ = nullptr;
    QWebEngineView* navegador_ = nullptr;
    EnderecosBoletoBB enderecos_;
    bool vaiAoPedido_ = false;   // the portal is loading; the request page comes next
};

// Cleared when the screen frees itself.
extern TfoGeraBoletoWebBB* foGeraBoletoWebBB;

} // namespace pcp::app
