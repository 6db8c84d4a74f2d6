#pragma once
// The bank-bill pages of "Gera Boleto Web BB" and what the browser does on each page it loads;
// free of the widget layer, so the screen only wires a browser to it.
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>

namespace pcp::app {

// The bank's pages: keys Portal, Pedido and Boleto of section [BoletoWebBB] in "ConfigQuarvo.ini"
// beside the program, each with the bank's address as default.
struct EnderecosBoletoBB {
    QString portal = QStringLiteral("https://www.bb.com.br/pbb/pagina-inicial");
    QString pedido = QStringLiteral("https://www63.bb.com.br/portalbb/boleto/boletos/hc21e,802,3322,10343.bbx");
    QString boleto = QStringLiteral("https://www63.bb.com.br/portalbb/boleto/boletos/hc21s");
};
EnderecosBoletoBB leEnderecosBoletoBB(const QString& programDir);
// Writes the three keys (installations that change them, tests).
bool gravaEnderecosBoletoBB(const QString& programDir, const EnderecosBoletoBB& e);

// What a loaded document calls for, from the browser's current address.
struct AcaoBoleto {
    bool preencheFormulario = false;   // the request page itself: fill its form
    bool visualizaImpressao = false;   // within the bill page: print preview, asking the user
};
AcaoBoleto acaoAoCarregar(const EnderecosBoletoBB& e, const QUrl& atual);

// The request form's input elements and the typed values they get.
QList<QPair<QString, QString>> camposPedidoBoleto(const QString& cnpjSacado, const QString& numeroTitulo);
// Script that fills them in the page. The values travel as one JSON object, never as script
// text; a missing element is passed over.
QString scriptPreenchimento(const QList<QPair<QString, QString>>& campos);

} // namespace pcp::app
