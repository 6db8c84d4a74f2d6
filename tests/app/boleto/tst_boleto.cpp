// "Gera Boleto Web BB" in its embedded browser, against local pages standing in for the bank's
// portal, bill request form and bill page.
#include "app/BoletoWebBB.h"
#include "app/GeraBoletoWebBB.h"
#include "platform/gui/MessageService.h"
#include "platform/gui/Snapshot.h"
#include "platform/sys/Paths.h"
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QPrintPreviewDialog>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QWebEngineHistory>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <QtTest>

using namespace Qt::StringLiterals;
using namespace pcp::app;

namespace {

void escreve(const QString& arquivo, const QString& texto)
{
    QFile f(arquivo);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(texto.toUtf8());
}

// What a script gives back in the page's own world, waited for.
QVariant avalia(QWebEngineView* v, const QString& script)
{
    QVariant r;
    bool pronto = false;
    v->page()->runJavaScript(script, [&](const QVariant& x) { r = x; pronto = true; });
    if (!QTest::qWaitFor([&] { return pronto; }, 20000)) return u"<no answer>"_s;
    return r;
}

QString valorDe(QWebEngineView* v, const QString& id)
{
    const QString arr = QString::fromUtf8(QJsonDocument(QJsonArray{id}).toJson(QJsonDocument::Compact));
    return avalia(v, u"document.getElementById(%1[0]).value"_s.arg(arr)).toString();
}

} // namespace

class TstBoleto : public QObject {
    Q_OBJECT
    QTemporaryDir pasta_;
    EnderecosBoletoBB locais_;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(pasta_.isValid());
        pcp::SetProgramDir(pasta_.path());
        const QString dir = pasta_.path();
        escreve(dir + u"/portal.html"_s, u"<html><body><h1>Portal do banco</h1></body></html>"_s);
        // the request form as the bank's page names its inputs; a script of the page's own notes
        // whether anything else ever ran in it
        escreve(dir + u"/pedido.html"_s,
                u"<html><head><script>window.injetado = false;</script></head><body>"
                "<form id=\"formulario\" action=\"boleto.html\" method=\"get\">"
                "<p>CNPJ do sacado <input type=\"text\" id=\"formulario:j_id33\" name=\"sacado\"></p>"
                "<p>Número do título <input type=\"text\" id=\"formulario:nrTitCbr\" name=\"titulo\"></p>"
                "<input type=\"submit\" value=\"Gerar boleto\"></form></body></html>"_s);
        escreve(dir + u"/boleto.html"_s, u"<html><body><h1>Boleto</h1><p>Linha digitável 00190.00009 01234.567890</p></body></html>"_s);
        locais_.portal = QUrl::fromLocalFile(dir + u"/portal.html"_s).toString();
        locais_.pedido = QUrl::fromLocalFile(dir + u"/pedido.html"_s).toString();
        locais_.boleto = QUrl::fromLocalFile(dir + u"/boleto"_s).toString();
    }
    void init() { QVERIFY(gravaEnderecosBoletoBB(pasta_.path(), locais_)); }
    void cleanupTestCase() { pcp::SetProgramDir({}); }

    void enderecosSaoConfiguracao()
    {
        QTemporaryDir vazia;
        const EnderecosBoletoBB padrao;
        const EnderecosBoletoBB lidos = leEnderecosBoletoBB(vazia.path());
        QCOMPARE(lidos.portal, padrao.portal);
        QCOMPARE(lidos.pedido, padrao.pedido);
        QCOMPARE(lidos.boleto, padrao.boleto);
        QVERIFY(padrao.pedido.startsWith(u"https://"_s));
        const EnderecosBoletoBB aqui = leEnderecosBoletoBB(pasta_.path());
        QCOMPARE(aqui.portal, locais_.portal);
        QCOMPARE(aqui.pedido, locais_.pedido);
        QCOMPARE(aqui.boleto, locais_.boleto);
    }

    void acaoAoCarregar_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("preenche");
        QTest::addColumn<bool>("imprime");
        const EnderecosBoletoBB e;
        QTest::newRow("request page") << e.pedido << true << false;
        QTest::newRow("request page with query") << e.pedido + u"?x=1"_s << false << false;
        QTest::newRow("portal") << e.portal << false << false;
        QTest::newRow("bill page") << e.boleto + u".bbx?tit=1"_s << false << true;
        QTest::newRow("blank") << QString() << false << false;
    }
    void acaoAoCarregar()
    {
        QFETCH(QString, url);
        QFETCH(bool, preenche);
        QFETCH(bool, imprime);
        const AcaoBoleto a = pcp::app::acaoAoCarregar(EnderecosBoletoBB{}, QUrl(url));
        QCOMPARE(a.preencheFormulario, preenche);
        QCOMPARE(a.visualizaImpressao, imprime);
    }

    // The typed values reach the script as one JSON object: whatever they hold, they stay data.
    void scriptLevaValoresComoDados_data()
    {
        QTest::addColumn<QString>("titulo");
        QTest::newRow("plain") << u"123456"_s;
        QTest::newRow("quotes and a script end") << u"1\"); alert('x');</script><script>window.injetado = true;</script>\\"_s;
        QTest::newRow("line breaks") << u"1\n2\u2028\u2029"_s;
    }
    void scriptLevaValoresComoDados()
    {
        QFETCH(QString, titulo);
        const QString s = scriptPreenchimento(camposPedidoBoleto(u"12.345.678/0001-90"_s, titulo));
        const qsizetype ini = s.lastIndexOf(u"})("_s) + 3, fim = s.lastIndexOf(u");"_s);
        QVERIFY(ini > 3 && fim > ini);
        QJsonParseError erro;
        const QJsonObject o = QJsonDocument::fromJson(s.mid(ini, fim - ini).toUtf8(), &erro).object();
        QCOMPARE(erro.error, QJsonParseError::NoError);
        QCOMPARE(o.size(), 2);
        QCOMPARE(o.value(u"formulario:j_id33"_s).toString(), u"12.345.678/0001-90"_s);
        QCOMPARE(o.value(u"formulario:nrTitCbr"_s).toString(), titulo);
        // the script around the values is always the same text
        QCOMPARE(s.left(ini), scriptPreenchimento({}).left(scriptPreenchimento({}).lastIndexOf(u"})("_s) + 3));
    }

    void enderecoInvalido()
    {
        EnderecosBoletoBB e = locais_;
        e.pedido = u"nao e endereco"_s;
        QVERIFY(gravaEnderecosBoletoBB(pasta_.path(), e));
        pcp::gui::ScopedScript script;
        TfoGeraBoletoWebBB f;
        QVERIFY(!f.navegar());
        QVERIFY(!f.navegador());
        QCOMPARE(script->texts().size(), 1);
        QVERIFY(script->texts().first().contains(u"nao e endereco"_s));
    }

    // "Navegar" (at the show) goes through the portal to the request page and fills its two
    // inputs with what was typed, as text, whatever it holds.
    void navegarPreencheFormulario_data()
    {
        QTest::addColumn<QString>("sacado");
        QTest::addColumn<QString>("titulo");
        QTest::newRow("plain") << u"12.345.678/0001-90"_s << u"000123"_s;
        QTest::newRow("quotes and a script end")
            << u"12\"34'56"_s << u"1\"); window.injetado = true; ('</script><script>window.injetado = true;</script>\\"_s;
    }
    void navegarPreencheFormulario()
    {
        QFETCH(QString, sacado);
        QFETCH(QString, titulo);
        pcp::gui::ScopedScript script;
        foGeraBoletoWebBB = new TfoGeraBoletoWebBB;
        QPointer<TfoGeraBoletoWebBB> f = foGeraBoletoWebBB;
        QCOMPARE(f->windowTitle(), u"Gera Boleto Web BB"_s);
        QVERIFY(!f->testAttribute(Qt::WA_WState_Created));   // no window until the screen is used
        QVERIFY(!f->navegador());   // no browser engine until the screen is used
        f->edCnpjSacado->setText(sacado);
        f->edNumTitulo->setText(titulo);
        QSignalSpy preenchido(f.data(), &TfoGeraBoletoWebBB::formularioPreenchido);
        f->show();   // the show navigates
        QVERIFY(f->windowState() & Qt::WindowMaximized);
        QVERIFY(f->navegador());
        QVERIFY(preenchido.wait(30000));
        QWebEngineView* v = f->navegador();
        QCOMPARE(v->url(), QUrl(locais_.pedido));
        const QList<QWebEngineHistoryItem> passos = v->history()->items();
        QVERIFY(passos.size() >= 2);
        QCOMPARE(passos.first().url(), QUrl(locais_.portal));
        QCOMPARE(valorDe(v, u"formulario:j_id33"_s), sacado);
        QCOMPARE(valorDe(v, u"formulario:nrTitCbr"_s), titulo);
        QCOMPARE(avalia(v, u"window.injetado"_s), QVariant(false));
        QVERIFY2(script->shown.isEmpty(), qPrintable(script->texts().join(u'|')));

        // every finished load of the request page fills it again
        f->edNumTitulo->setText(u"777"_s);
        QTest::mouseClick(f->btNavegar, Qt::LeftButton);
        QVERIFY(preenchido.wait(30000));
        QCOMPARE(valorDe(v, u"formulario:nrTitCbr"_s), u"777"_s);

        const QString out = qEnvironmentVariable("PCP_SCREENS_DIR");
        if (!out.isEmpty() && qstrcmp(QTest::currentDataTag(), "plain") == 0) {
            f->edCnpjCedente->setText(u"98.765.432/0001-10"_s);
            QTest::qWait(300);
            QVERIFY(pcp::gui::saveSnapshot(*f, out + u"/TfoGeraBoletoWebBB.png"_s));
        }
        QTest::mouseClick(f->btSair, Qt::LeftButton);
        QTRY_VERIFY(f.isNull());
        QVERIFY(!foGeraBoletoWebBB);
    }

    // The bill the request form gives opens in the print preview; the user decides there.
    void boletoAbreVisualizacao()
    {
        pcp::gui::ScopedScript script;
        TfoGeraBoletoWebBB f;
        f.edCnpjSacado->setText(u"12.345.678/0001-90"_s);
        f.edNumTitulo->setText(u"000123"_s);
        QSignalSpy preenchido(&f, &TfoGeraBoletoWebBB::formularioPreenchido);
        QSignalSpy visualiza(&f, &TfoGeraBoletoWebBB::visualizacaoAberta);
        f.show();
        QVERIFY(preenchido.wait(30000));
        QCOMPARE(visualiza.count(), 0);   // the request page is not printed
        bool viuPreVisualizacao = false;
        QTimer fecha;
        QObject::connect(&fecha, &QTimer::timeout, &fecha, [&] {
            if (auto* d = qobject_cast<QPrintPreviewDialog*>(QApplication::activeModalWidget())) {
                viuPreVisualizacao = true;
                d->reject();
            }
        });
        fecha.start(100);
        // the form sent: the bill page loads
        f.navegador()->page()->runJavaScript(u"document.getElementById('formulario').submit();"_s);
        QVERIFY(visualiza.wait(30000));
        QTRY_VERIFY_WITH_TIMEOUT(viuPreVisualizacao, 30000);
        QVERIFY(f.navegador()->url().toString().startsWith(locais_.boleto));
        QVERIFY(f.navegador()->url().query().contains(u"titulo=000123"_s));
        QTRY_VERIFY(!QApplication::activeModalWidget());
        QVERIFY2(script->shown.isEmpty(), qPrintable(script->texts().join(u'|')));
        f.close();
    }
};

QTEST_MAIN(TstBoleto)
#include "tst_boleto.moc"
