// The talão road on the demo installation: company, branch, programmes, talão generation and
// the talão print, all through the menu bar and the shared current branch record.
#include "ShellFixture.h"
#include "app/MenuEmpresa.h"
#include "app/MenuFilial.h"
#include "app/MenuPcp.h"
#include "app/Startup.h"
#include "data/DMFilial.h"
#include "data/Demo.h"
#include "planning/telas/GeraTaloesTolvek.h"
#include "planning/telas/ProgramaPedidos.h"
#include "platform/db/Query.h"
#include "platform/gui/MaskEdit.h"
#include "platform/gui/MessageService.h"
#include "platform/gui/Screens.h"
#include "platform/report/Painter.h"
#include "platform/report/telas/Preview.h"
#include "talao/telas/TelasTalao.h"
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QComboBox>
#include <QLineEdit>
#include <QtTest>

using namespace pcp::app;
using namespace shelltest;
using Qt::StringLiterals::operator""_s;

class TestTalaoRoad : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void road()
    {
        pcp::ResetRunState();
        pcp::LiberaParametros();
        TfoMenuEmpresa::timerInterval() = 0;
        Installation inst;
        pcp::data::criaInstalacaoDemo(inst.install, inst.root, inst.program);
        pcp::gui::ScopedScript script;
        Shell shell(QStringList{});
        shell.create();
        bool walked = false, ended = false;
        QObject::connect(foMenuEmpresa, &pcp::gui::Form::closed, foMenuEmpresa, [&] { ended = true; });
        onceShown(foMenuEmpresa, [&] { foMenuEmpresa->ok(); });
        onceShown(MenuFilial, [&] {
            QComboBox* cb = MenuFilial->filiais();
            for (int i = 0; i < cb->count(); ++i)
                if (cb->itemText(i).contains(u"TOLVEK"_s)) cb->setCurrentIndex(i);
            MenuFilial->ok();
            QCOMPARE(pcp::Run().nFatModNf, 168);
            pcp::db::Table& filial = pcp::data::FilialAtual();
            const int before = filial[u"NumLotePcp"_s].AsInteger();

            // every order of the branch into programme 3
            MenuPcp->choose(u"miMovProgramaPedidos"_s);
            auto* prog = pcp::gui::Screens::find<pcp::planning::TfoProgramaPedidos>();
            QVERIFY(prog && prog->isVisible());
            int orders = 0;
            for (prog->list()->First(); !prog->list()->Eof(); prog->list()->Next()) ++orders;
            QVERIFY(orders > 0);
            for (int i = 0; i < orders; ++i) {
                prog->list()->First();
                prog->list()->MoveBy(i);
                prog->edProgramar->setText(u"3"_s);
                prog->GravaClick();
            }
            prog->close();

            // "Gerar Talões" opens this installation's generator, proposing the next number
            MenuPcp->choose(u"miMovGerarTaloes"_s);
            QPointer<pcp::planning::TfoGeraTaloesTolvek> gera = pcp::gui::Screens::find<pcp::planning::TfoGeraTaloesTolvek>();
            QVERIFY(gera && gera->isVisible());
            QCOMPARE(gera->meTalaoIni->integer(false), std::optional<int>(before + 1));
            gera->Edit1->setText(u"3"_s);
            gera->Edit2->setText(u"3"_s);
            gera->meParesTalao->setInteger(12);
            gera->MaskEdit1->setInteger(10);
            script->answer(pcp::gui::MsgButton::Yes);
            gera->btnOKClick();
            QTRY_VERIFY(gera.isNull());

            pcp::db::Database& db = filial.database();
            const int taloes = db.scalar(u"SELECT COUNT(DISTINCT Num_Talao) FROM LOTE2PCP WHERE Filial = 1"_s).toInt();
            QVERIFY(taloes > 0);
            QCOMPARE(filial[u"NumLotePcp"_s].AsInteger(), before + taloes);   // the shared record shows it
            QCOMPARE(db.scalar(u"SELECT MAX(Num_Talao) FROM LOTE2PCP WHERE Filial = 1"_s).toInt(), before + taloes);
            QVERIFY(db.scalar(u"SELECT COUNT(*) FROM PREVPRO2 WHERE Filial = 1"_s).toInt() >= taloes);
            QCOMPARE(db.scalar(u"SELECT COUNT(*) FROM PDCPI WHERE Filial = 1 AND SISTEMA = '0' AND GEROU_LOTE = 'S'"_s).toInt(),
                     db.scalar(u"SELECT COUNT(*) FROM PDCPI WHERE Filial = 1 AND SISTEMA = '0'"_s).toInt());

            // "Relatórios" > "Talão" prints them, four a page
            MenuPcp->choose(u"miRelTalao"_s);
            QPointer<pcp::talao::TfoRelTalaoTolvek> talao = pcp::gui::Screens::find<pcp::talao::TfoRelTalaoTolvek>();
            QVERIFY(talao && talao->isVisible());
            talao->Edit1->setText(u"3"_s);
            talao->Edit4->setText(u"CORTE"_s);
            pcp::report::Document doc;
            {
                pcp::report::ScopedPreviewCapture cap;
                talao->Button1Click();
                QCOMPARE(cap.documents.size(), 1);
                doc = cap.last();
            }
            QTRY_VERIFY(talao.isNull());
            QCOMPARE(doc.pageCount(), (taloes + 3) / 4);
            QCOMPARE(doc.pages[0].texts(u"QRDBNum_Talao"_s).first(), QString::number(before + 1));
            // the picture of the README, when asked for
            if (const QString docs = qEnvironmentVariable("PCP_DOCS_TALAO"); !docs.isEmpty()) {
                QTemporaryDir out;
                const QString pdf = out.filePath(u"taloes-168.pdf"_s);
                QVERIFY(pcp::report::writePdf(doc, pdf));
                QProcess ppm;
                ppm.start(u"pdftoppm"_s, {u"-r"_s, u"200"_s, u"-png"_s, u"-f"_s, u"1"_s, u"-l"_s, u"1"_s, u"-singlefile"_s, pdf, out.filePath(u"pagina1"_s)});
                QVERIFY(ppm.waitForFinished(60000) && ppm.exitCode() == 0);
                QFile::remove(docs);
                QVERIFY(QFile::copy(out.filePath(u"pagina1.png"_s), docs));
            }

            walked = true;
            script->answer(pcp::gui::MsgButton::Yes);   // "Deseja encerrar do programa?"
            MenuFilial->close();
            QTimer::singleShot(0, foMenuEmpresa, [] { foMenuEmpresa->close(); });
        });
        foMenuEmpresa->show();
        QVERIFY(QTest::qWaitFor([&] { return ended; }, 20000));
        QVERIFY(walked);
    }
};

QTEST_MAIN(TestTalaoRoad)
#include "TestTalaoRoad.moc"
