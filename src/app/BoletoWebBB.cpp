/*
 * Reads and writes the addresses of the bill pages, decides from the browser's address what a
 * loaded page calls for, and builds the script that fills the request form. The form's values go
 * from camposPedidoBoleto to scriptPreenchimento as pairs of element id and text.
 */
#include "app/BoletoWebBB.h"
#include "platform/sys/Ini.h"
#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>

namespace pcp::app {

namespace {
const QString kArquivo = QStringLiteral("ConfigQuarvo.ini");
const QString kSecao = QStringLiteral("BoletoWebBB");
}

EnderecosBoletoBB leEnderecosBoletoBB(const QString& programDir)
{
    const pcp::IniFile ini(QDir(programDir).filePath(kArquivo));
    EnderecosBoletoBB e;
    // The struct's own initial value serves as the default, so a missing key keeps the built-in
    // address.
    e.portal = ini.ReadString(kSecao, QStringLiteral("Portal"), e.portal).trimmed();
    e.pedido = ini.ReadString(kSecao, QStringLiteral("Pedido"), e.pedido).trimmed();
    e.boleto = ini.ReadString(kSecao, QStringLiteral("Boleto"), e.boleto).trimmed();
    return e;
}

bool gravaEnderecosBoletoBB(const QString& programDir, const EnderecosBoletoBB& e)
{
    pcp::IniFile ini(QDir(programDir).filePath(kArquivo));
    // Writing stops at the first key that fails; the keys after it are not tried.
    return ini.WriteString(kSecao, QStringLiteral("Portal"), e.portal) && ini.WriteString(kSecao, QStringLiteral("Pedido"), e.pedido)
        && ini.WriteString(kSecao, QStringLiteral("Boleto"), e.boleto);
}

AcaoBoleto acaoAoCarregar(const EnderecosBoletoBB& e, const QUrl& atual)
{
    AcaoBoleto r;
    if (atual.isEmpty()) return r;
    r.preencheFormulario = !e.pedido.isEmpty() && atual == QUrl(e.pedido);
    // The emptiness test is needed because each string contains the empty one. Containment lets an
    // address that goes on after the configured part match, while the request page above must be
    // equal as a whole.
    r.visualizaImpressao = !e.boleto.isEmpty() && atual.toString().contains(e.boleto);
    return r;
}

QList<QPair<QString, QString>> camposPedidoBoleto(const QString& cnpjSacado, const QString& numeroTitulo)
{
    return {{QStringLiteral("formulario:j_id33"), cnpjSacado}, {QStringLiteral("formulario:nrTitCbr"), numeroTitulo}};
}

QString scriptPreenchimento(const QList<QPair<QString, QString>>& campos)
{
    QJsonObject valores;
    for (const auto& [id, valor] : campos) valores.insert(id, valor);
    // JSON is a script expression of plain data: what was typed can only ever be a string value
    const QString json = QString::fromUtf8(QJsonDocument(valores).toJson(QJsonDocument::Compact));
    // The single arg call does not scan the inserted text again, so a typed "%1" stays as typed.
    // The try stands inside the loop so that one failing element does not stop the others.
    return QStringLiteral("(function (valores) {\n"
                          "  for (const id of Object.keys(valores)) {\n"
                          "    try { const e = document.getElementById(id); if (e) e.value = valores[id]; } catch (x) {}\n"
                          "  }\n"
                          "})(%1);\n")
        .arg(json);
}

} // namespace pcp::app
