// Where the screens of the demo open, as on a desktop without a window manager: the menu bar at
// the top-left corner, the screens below it in a cascade, "Consumo por Grade" centred on the
// sheet editor it came from, and Qt's own dialogs in Portuguese. With PCP_SCREENS_DIR set, the
// desktop is also saved as pictures for the README.
#include "ShellFixture.h"
#include "app/MenuEmpresa.h"
#include "app/MenuFilial.h"
#include "app/MenuPcp.h"
#include "app/Startup.h"
#include "data/DMFilial.h"
#include "data/Demo.h"
#include "platform/db/Query.h"
#include "platform/gui/Aplicacao.h"
#include "platform/gui/MessageService.h"
#include "platform/gui/Placement.h"
#include "platform/gui/Screens.h"
#include "platform/gui/Snapshot.h"
#include "techsheet/telas/CadConsumoGrade.h"
#include "techsheet/telas/CadFichaTecnica.h"
#include "techsheet/telas/CadGrade.h"
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QPushButton>
#include <QScreen>
#include <QtTest>

using namespace pcp::app;
using namespace shelltest;
using Qt::StringLiterals::operator""_s;

class TestJanelas : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void desktop();
};

void TestJanelas::desktop()
{
    pcp::ResetRunState();
    pcp::LiberaParametros();
    TfoMenuEmpresa::timerInterval() = 0;
    Installation inst;
    pcp::data::criaInstalacaoDemo(inst.install, inst.root, inst.program);
    pcp::gui::ScopedScript script;
    Shell shell(QStringList{});
    shell.create();
    const QString pngs = qEnvironmentVariable("PCP_SCREENS_DIR");
    bool walked = false, ended = false;
    QObject::connect(foMenuEmpresa, &pcp::gui::Form::closed, foMenuEmpresa, [&] { ended = true; });
    onceShown(foMenuEmpresa, [&] { foMenuEmpresa->ok(); });
    onceShown(MenuFilial, [&] {
        MenuFilial->ok();
        QVERIFY(MenuPcp && MenuPcp->isVisible());
        QCOMPARE(pcp::gui::Placement::menuBar(), MenuPcp);
        const QRect desk = MenuPcp->screen()->availableGeometry();
        const int belowBar = MenuPcp->frameGeometry().bottom() + 1;

        // a screen opens below the bar, the next one a step further
        MenuPcp->choose(u"miCadFichaTecnica"_s);
        auto* editor = pcp::gui::Screens::find<pcp::techsheet::TfoCadFichaTecnica>();
        QVERIFY(editor && editor->isVisible());
        QCOMPARE(editor->frameGeometry().topLeft(), QPoint(desk.left(), belowBar));
        MenuPcp->choose(u"miCadGrade"_s);
        auto* grades = pcp::gui::Screens::find<pcp::techsheet::TFoCadGrade>();
        QVERIFY(grades && grades->isVisible());
        const QPoint step(pcp::gui::Placement::kCascadeStep, pcp::gui::Placement::kCascadeStep);
        QCOMPARE(grades->pos(), editor->pos() + step);
        grades->close();

        // "Consumo por Grade" of a line of the sheet editor, centred on it
        pcp::db::Database& db = pcp::data::FilialAtual().database();
        pcp::db::Query linha(db, u"SELECT Filial, Cod_Reduz, COMPLFICHA, OrdComp, Componente FROM CONSUMO ORDER BY Cod_Reduz, OrdComp"_s);
        linha.Open();
        QVERIFY(!linha.IsEmpty());
        auto* cg = pcp::gui::Screens::instance<pcp::techsheet::TfoCadConsumoGrade>(db);
        cg->setLinha({linha.Fields(0).AsInteger(), linha.Fields(1).AsInteger(), linha.Fields(2).AsString()},
                     linha.Fields(3).AsInteger(), linha.Fields(4).AsInteger());
        linha.Close();
        editor->move(editor->pos() + QPoint(40, 20));   // wherever the user left it
        editor->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(editor));
        QRect onde;
        QTimer::singleShot(0, cg, [&] {
            onde = cg->frameGeometry();
            if (!pngs.isEmpty())
                QVERIFY(pcp::gui::saveDesktopSnapshot({MenuPcp, editor, cg}, pngs + u"/dialogo-sobre-tela.png"_s));
            cg->close();
        });
        cg->showModal();
        QVERIFY(!onde.isNull());
        QVERIFY(std::abs(onde.center().x() - editor->frameGeometry().center().x()) <= 1);
        QVERIFY(std::abs(onde.center().y() - editor->frameGeometry().center().y()) <= 1);
        QVERIFY(!onde.intersects(MenuPcp->frameGeometry()));

        // Qt's own save dialog, as "Salvar como PDF" opens it: in Portuguese, over its window
        QFileDialog salvar(editor, u"Salvar como PDF"_s, inst.program, u"PDF (*.pdf)"_s);
        salvar.setOption(QFileDialog::DontUseNativeDialog);
        salvar.setAcceptMode(QFileDialog::AcceptSave);
        salvar.selectFile(u"Ficha Tecnica.pdf"_s);
        salvar.show();
        QVERIFY(QTest::qWaitForWindowExposed(&salvar));
        // as near the editor's middle as the desktop below the bar allows
        QVERIFY(editor->frameGeometry().contains(salvar.frameGeometry().center()));
        QVERIFY(!salvar.frameGeometry().intersects(MenuPcp->frameGeometry()));
        auto* botoes = salvar.findChild<QDialogButtonBox*>();
        QVERIFY(botoes);
        if (QFileInfo::exists(QLibraryInfo::path(QLibraryInfo::TranslationsPath) + u"/qtbase_pt_BR.qm"_s))
            QCOMPARE(botoes->button(QDialogButtonBox::Cancel)->text(), u"Cancelar"_s);
        if (!pngs.isEmpty()) QVERIFY(pcp::gui::saveDesktopSnapshot({MenuPcp, editor, &salvar}, pngs + u"/dialogo-qt-traduzido.png"_s));
        salvar.close();
        editor->close();

        walked = true;
        script->answer(pcp::gui::MsgButton::Yes);   // "Deseja encerrar do programa?"
        MenuFilial->close();
        QTimer::singleShot(0, foMenuEmpresa, [] { foMenuEmpresa->close(); });
    });
    foMenuEmpresa->show();
    QVERIFY(QTest::qWaitFor([&] { return ended; }, 20000));
    QVERIFY(walked);
}

int main(int argc, char** argv)
{
    // the program's application object: Qt's dialogs in Portuguese, windows placed on show
    pcp::gui::Aplicacao app(argc, argv);
    TestJanelas t;
    return QTest::qExec(&t, argc, argv);
}

#include "TestJanelas.moc"
