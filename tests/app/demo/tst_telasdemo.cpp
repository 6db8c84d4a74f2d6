// The newer chapters' screens on the demo, offscreen, as a new user walks them: the stock card
// of the current month shows its lines, the box distribution of the demo programme prints its
// boxes, the box summary finds the month's sales and the order file of the programme is written;
// on SQLite and, when PCP_TEST_PG names a server, with the demo's companies as schemas there.
// With PCP_SCREENS_DIR set, the card and the distribution's preview become pictures.
#include "core/RunState.h"
#include "data/Alias.h"
#include "data/Demo.h"
#include "data/Esquema.h"
#include "platform/db/Database.h"
#include "platform/gui/MaskEdit.h"
#include "platform/gui/MessageService.h"
#include "platform/gui/Screens.h"
#include "platform/gui/Snapshot.h"
#include "platform/report/Painter.h"
#include "platform/report/telas/Preview.h"
#include "printing/TextCapture.h"
#include "printing/VisualizaRelatorioTexto.h"
#include "platform/gui/PageControl.h"
#include "products/telas/AbreConsultasEstoque.h"
#include "products/telas/CadProduto.h"
#include "products/telas/ConsFichaEstoque.h"
#include "shipping/telas/GeraArqPedidosPorRemessa.h"
#include "shipping/telas/TelasCaixas.h"
#include "support/BaseNoServidor.h"
#include "support/TestDb.h"
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;
using namespace pcp;
using gui::MsgButton;

namespace {

QString texto(QWidget* w, const QString& nome)
{
    auto* e = w->findChild<QLineEdit*>(nome);
    return e ? e->text().trimmed() : QString();
}

// Page 1 of a preview as a picture.
void salvaPagina(const report::Document& d, const QString& arquivo)
{
    QVERIFY(!d.pages.isEmpty());
    const double pxPorMm = 110 / 25.4;
    const QSizeF mm = d.format.size();
    QImage img(QSize(int(mm.width() * pxPorMm), int(mm.height() * pxPorMm)), QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    report::paintPage(p, d.pages[0], pxPorMm);
    p.end();
    QVERIFY(img.save(arquivo));
}

} // namespace

class TstTelasDemo : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    std::unique_ptr<pcptest::BaseNoServidor> servidor_;
    std::unique_ptr<db::Database> db_;
    std::shared_ptr<gui::ScriptedResponder> r_;
    QString fotos_;   // PCP_SCREENS_DIR, on SQLite only

private Q_SLOTS:
    void initTestCase_data() { pcptest::engineRows(); }
    void init()
    {
        QFETCH_GLOBAL(QString, engine);
        if (!db_ || db_->engine() != (engine == u"pg"_s ? db::Engine::PostgreSQL : db::Engine::SQLite)) {
            db_.reset();
            servidor_.reset();
            data::AliasConfig cfg;
            cfg.root = dir_.filePath(engine + u"/dados"_s);
            if (engine == u"pg"_s) {
                servidor_ = std::make_unique<pcptest::BaseNoServidor>();
                cfg.engine = db::Engine::PostgreSQL;
                cfg.conninfo = servidor_->conninfo();
            }
            data::criaInstalacaoDemo(dir_.filePath(engine + u"/install"_s), cfg, QString());
            const QString pasta = QString::fromLatin1(data::DemoEmpresa1);
            db_ = data::abreBaseEmpresa(data::companyParams(cfg, pasta), pasta);
        }
        fotos_ = engine == u"sqlite"_s ? qEnvironmentVariable("PCP_SCREENS_DIR") : QString();
        ResetRunState();
        Run().nFilialAtual = 1;
        Run().cFilialAtual = u"1"_s;
        Run().nFatModNf = 168;
        Run().cNomeFilial = u"TOLVEK CALCADOS LTDA"_s;
        Run().cFantasiaFilial = u"TOLVEK"_s;
        Run().cModulo = u"PCP"_s;
        Run().cDirIni = dir_.filePath(u"ini"_s);
        r_ = std::make_shared<gui::ScriptedResponder>();
        gui::Messages::install(r_);
    }
    void cleanup()
    {
        gui::Screens::destroyAll();
        gui::Messages::install(nullptr);
    }
    void cleanupTestCase()
    {
        db_.reset();
        servidor_.reset();
    }

    // the product register consults a demo product with its observation lines
    void observacoesDoProduto()
    {
        auto* s = gui::Screens::open<products::TFoCadProduto>(*db_);
        s->resize(1028, 708);
        s->show();
        QCoreApplication::processEvents();
        s->produtos().First();
        while (!s->produtos().Eof() && s->produtos()[u"Cod_Reduz"_s].AsInteger() != 1) s->produtos().Next();
        QCOMPARE(s->produtos()[u"Cod_Reduz"_s].AsInteger(), 1);
        s->BotaoConsultarClick();
        s->paginas()->setActivePage(u"Observacoes"_s);
        QCOMPARE(s->observacoes().RecordCount(), 2);
        QCOMPARE(r_->texts(), QStringList{});
        if (!fotos_.isEmpty()) QVERIFY(gui::saveSnapshot(*s, fotos_ + u"/TFoCadProduto-observacoes-demo.png"_s));
        s->BotaoCancelarClick();
    }

    // "Consulta Ficha de Estoque" of a product sold this month: "Iniciar" shows its lines,
    // without the processing-date warning, the entries and exits each with their balance
    void fichaDeEstoqueDoMes()
    {
        const QDate hoje = QDate::currentDate();
        const int produto = db_->scalar(u"SELECT MIN(Cod_Reduz) FROM NOTAI WHERE Filial = 1 AND ANO_MES = ? AND TAMANHO <> ''"_s,
                                        {hoje.toString(u"yyyyMM"_s)}).toInt();
        QVERIFY(produto > 0);
        auto* w = qobject_cast<products::TFoFichadeEstoque*>(products::AbreConsultaFichaEstoque(*db_, produto, hoje));
        QVERIFY(w);
        w->resize(w->sizeHint().expandedTo(QSize(900, 600)));
        w->show();
        w->btIniciar->click();
        QCOMPARE(r_->texts(), QStringList{});
        QVERIFY(!texto(w, u"dc1"_s).isEmpty());
        QVERIFY(!texto(w, u"dc3"_s).isEmpty());
        QVERIFY(!texto(w, u"c1"_s).isEmpty());
        if (!fotos_.isEmpty()) QVERIFY(gui::saveSnapshot(*w, fotos_ + u"/TFoFichadeEstoque-demo.png"_s));
        while (w->btProximo->isEnabled()) w->btProximo->click();
        QVERIFY(w->btFechar->isEnabled());
        w->close();
    }

    // "Distribuição de Pedidos por Caixa Corrugada" of the demo programme: accepted, its boxes
    // printed and stored, and shown in the preview
    void distribuicaoDoProgramaDaDemo()
    {
        CapturaRelatorio cap;
        QPointer<shipping::TfoRelDistribPedPorGradeCaixa> w = new shipping::TfoRelDistribPedPorGradeCaixa(db_.get(), 1);
        w->show();
        const QString p = QString::number(data::DemoPrograma);
        w->edRemessaIni->setText(p);
        w->edRemessaFim->setText(p);
        r_->answer(MsgButton::Yes);
        w->Button1Click();
        QCOMPARE(r_->texts(), QStringList{u"Confirma Emissao"_s});
        QCOMPARE(cap.trabalhos.size(), 1);
        QVERIFY(cap.texto().contains(u"TOTAL GERAL"_s));
        QVERIFY(db_->scalar(u"SELECT COUNT(*) FROM PDCPICX WHERE Filial = 1"_s).toInt() > 0);

        QTemporaryDir jobs;
        const QString job = jobs.filePath(u"Tmp.IMP"_s);
        QFile f(job);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(cap.trabalhos[0].bytes);
        f.close();
        report::ScopedPreviewCapture prev;
        QVERIFY(MostraArquivoTexto(job, u"Distribuição de Pedidos"_s));
        QCOMPARE(prev.documents.size(), 1);
        if (!fotos_.isEmpty()) salvaPagina(prev.last(), fotos_ + u"/distribuicao-caixas-demo.png"_s);
        delete w;
    }

    // "Resumo de Caixas Corrugadas" of the months of the demo's invoices finds the sales
    void resumoDasCaixas()
    {
        CapturaRelatorio cap;
        QPointer<shipping::TfoRelResumoCaixaCorrugada> w = new shipping::TfoRelResumoCaixaCorrugada(db_.get(), 1);
        w->show();
        w->meDataIni->setDate(QDate::currentDate().addMonths(-4));
        w->meDataFim->setDate(QDate::currentDate());
        w->edNotaIni->setText(u"0"_s);
        w->edNotaFim->setText(u"999999"_s);
        r_->answer(MsgButton::Yes);
        w->Button1Click();
        QCOMPARE(cap.trabalhos.size(), 1);
        QVERIFY(cap.texto().contains(u"CALCADOS PASSO FIRME"_s) || cap.texto().contains(u"LOJAS PE DE VENTO"_s));
        delete w;
    }

    // "Gerar Arquivo de Pedidos por Remessa" of the demo programme writes the orders' lines
    void arquivoDePedidos()
    {
        QTemporaryDir saida;
        const QString caminho = saida.filePath(u"PED.TXT"_s);
        r_->answerFile(caminho);
        r_->answer(MsgButton::Yes);
        QPointer<shipping::TfoGeraArqPedidosPorRemessa> t = new shipping::TfoGeraArqPedidosPorRemessa(db_.get(), 1);
        t->show();
        t->remessas[0]->setText(QString::number(data::DemoPrograma));
        t->btnOKClick();
        QFile f(caminho);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray b = f.readAll();
        const int pedidosNoPrograma = db_->scalar(u"SELECT COUNT(*) FROM (SELECT DISTINCT Num_Pdcp, Sequencia FROM PDCPI "
                                                  "WHERE Filial = 1 AND Num_Progr = ?) x"_s, {data::DemoPrograma}).toInt();
        QCOMPARE(int(b.count("\r\n")), 1 + pedidosNoPrograma);
        if (t) delete t;
    }
};

QTEST_MAIN(TstTelasDemo)
#include "tst_telasdemo.moc"
