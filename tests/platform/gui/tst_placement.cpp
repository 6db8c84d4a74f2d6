// Where windows open: a dialog centred on the window it belongs to, a screen below the menu bar,
// screens opened one after another in a cascade, nothing over the bar.
#include "platform/gui/Form.h"
#include "platform/gui/Placement.h"
#include "platform/gui/QtResponder.h"
#include <QInputDialog>
#include <QMessageBox>
#include <QDialog>
#include <QScreen>
#include <QTimer>
#include <QtTest>
#include <memory>

using namespace pcp::gui;
using namespace Qt::Literals::StringLiterals;

class TstPlacement : public QObject {
    Q_OBJECT
    std::unique_ptr<Form> bar_;

    QRect desk() const { return QGuiApplication::primaryScreen()->availableGeometry(); }
    int belowBar() const { return bar_->frameGeometry().bottom() + 1; }

    static void shows(QWidget& w)
    {
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
    }

private slots:
    void init()
    {
        // the menu bar of the program: a thin window at the top-left corner, placed by itself
        bar_ = std::make_unique<Form>();
        bar_->setObjectName(u"MenuPcp"_s);
        bar_->setGeometry(0, 0, 800, 55);
        Placement::setMenuBar(bar_.get());
        shows(*bar_);
    }
    void cleanup()
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w != bar_.get()) w->hide();
        bar_.reset();
    }

    void screenOpensBelowTheBar();
    void screensInARowCascade();
    void dialogCentredOnItsParent_data();
    void dialogCentredOnItsParent();
    void modalDialogCentredOnTheWindowItCameFrom();
    void maximisedWindowFillsTheDesktopBelowTheBar();
    void messagesAndInputsCentredOnTheirWindow_data();
    void messagesAndInputsCentredOnTheirWindow();
    void shownAgainStaysWhereItWas();
    void centredScreenClearOfTheBar();
};

void TstPlacement::screenOpensBelowTheBar()
{
    Form screen;
    screen.resize(400, 300);
    shows(screen);
    QCOMPARE(screen.frameGeometry().topLeft(), QPoint(desk().left(), belowBar()));
    QVERIFY(!screen.frameGeometry().intersects(bar_->frameGeometry()));
}

void TstPlacement::screensInARowCascade()
{
    Form first, second, third;
    for (Form* f : {&first, &second, &third}) {
        f->resize(400, 300);
        shows(*f);
    }
    const QPoint step(Placement::kCascadeStep, Placement::kCascadeStep);
    QCOMPARE(second.pos(), first.pos() + step);
    QCOMPARE(third.pos(), second.pos() + step);
    // a place left free is taken again
    second.hide();
    Form fourth;
    fourth.resize(400, 300);
    shows(fourth);
    QCOMPARE(fourth.pos(), first.pos() + step);
}

void TstPlacement::dialogCentredOnItsParent_data()
{
    QTest::addColumn<bool>("form");     // one of the program's screens, or a plain Qt dialog
    QTest::addColumn<QSize>("size");
    QTest::newRow("screen's dialog") << true << QSize(200, 120);
    QTest::newRow("Qt dialog") << false << QSize(200, 120);
    QTest::newRow("dialog larger than its parent") << false << QSize(600, 500);
}

void TstPlacement::dialogCentredOnItsParent()
{
    QFETCH(bool, form);
    QFETCH(QSize, size);
    Form parent;
    parent.setGeometry(150, 200, 400, 300);
    shows(parent);
    std::unique_ptr<QWidget> dlg;
    if (form) dlg = std::make_unique<Form>(&parent);
    else dlg = std::make_unique<QDialog>(&parent);
    dlg->resize(size);
    shows(*dlg);
    const QRect got = dlg->frameGeometry();
    const QPoint centre = parent.frameGeometry().center();
    // centred on the parent, as the desktop below the bar allows
    QVERIFY2(got.top() >= belowBar(), qPrintable(u"%1,%2"_s.arg(got.left()).arg(got.top())));
    QVERIFY(desk().contains(got));
    QCOMPARE(got.center().x(), centre.x());
    if (got.top() > belowBar()) QVERIFY(std::abs(got.center().y() - centre.y()) <= 1);
}

// "Consumo por Grade" has no parent: it belongs to the sheet editor it was opened from.
void TstPlacement::modalDialogCentredOnTheWindowItCameFrom()
{
    Form editor;
    editor.setGeometry(300, 250, 420, 360);
    shows(editor);
    editor.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&editor));
    Form dlg;
    dlg.resize(200, 150);
    QRect got;
    QTimer::singleShot(0, &dlg, [&] {
        got = dlg.frameGeometry();
        dlg.setModalResult(mrOk);
    });
    QCOMPARE(dlg.showModal(), int(mrOk));
    QVERIFY(std::abs(got.center().x() - editor.frameGeometry().center().x()) <= 1);
    QVERIFY(std::abs(got.center().y() - editor.frameGeometry().center().y()) <= 1);
}

void TstPlacement::messagesAndInputsCentredOnTheirWindow_data()
{
    QTest::addColumn<bool>("entrada");
    QTest::newRow("message box") << false;
    QTest::newRow("input box") << true;
}

// The boxes of the message service open over the window the user works in, also when another
// window was shown after it and is gone again.
void TstPlacement::messagesAndInputsCentredOnTheirWindow()
{
    QFETCH(bool, entrada);
    Messages::install(std::make_shared<QtResponder>());
    Form editor;
    editor.setGeometry(300, 250, 420, 360);
    shows(editor);
    {
        Form passageira;
        passageira.resize(200, 100);
        shows(passageira);
        passageira.hide();
    }
    QCOMPARE(Placement::dialogOwner(), &editor);
    QRect got;
    QTimer::singleShot(0, &editor, [&] {
        QWidget* box = QApplication::activeModalWidget();
        if (!box) return;
        got = box->frameGeometry();
        if (auto* d = qobject_cast<QDialog*>(box)) d->reject();
    });
    if (entrada) Messages::input(u"Incluir Novo"_s, u"Código :"_s);
    else Messages::info(u"Produto excluido com sucesso!!!"_s);
    Messages::install(nullptr);
    QVERIFY(got.isValid());
    QVERIFY(std::abs(got.center().x() - editor.frameGeometry().center().x()) <= 1);
    QVERIFY(std::abs(got.center().y() - editor.frameGeometry().center().y()) <= 1);
}

void TstPlacement::maximisedWindowFillsTheDesktopBelowTheBar()
{
    Form parent;
    parent.resize(300, 200);
    shows(parent);
    QDialog preview(&parent);
    preview.resize(900, 700);
    preview.showMaximized();
    QVERIFY(QTest::qWaitForWindowExposed(&preview));
    QVERIFY(preview.isMaximized());
    // what the window has until a window manager maximises it
    const QRect normal = preview.normalGeometry();
    QVERIFY2(normal.top() >= belowBar() && normal.top() <= belowBar() + 4, qPrintable(QString::number(normal.top())));
    // (less the frame this platform draws round it)
    QVERIFY2(std::abs(normal.height() - (desk().bottom() - belowBar() + 1)) <= 4, qPrintable(QString::number(normal.height())));
    QVERIFY2(std::abs(normal.width() - desk().width()) <= 4, qPrintable(QString::number(normal.width())));
}

void TstPlacement::shownAgainStaysWhereItWas()
{
    Form screen;
    screen.resize(300, 200);
    shows(screen);
    screen.move(200, 300);
    screen.hide();
    shows(screen);
    QCOMPARE(screen.pos(), QPoint(200, 300));
    // moved over the bar meanwhile: below it again
    screen.hide();
    screen.move(100, 10);
    shows(screen);
    QCOMPARE(screen.frameGeometry().top(), belowBar());
    QCOMPARE(screen.pos().x(), 100);
}

void TstPlacement::centredScreenClearOfTheBar()
{
    Form screen;
    screen.setCentered(true);
    screen.resize(300, desk().height() - 40);   // centred on the whole desktop it would reach the bar
    shows(screen);
    QVERIFY(screen.frameGeometry().top() >= belowBar());
    QCOMPARE(screen.frameGeometry().center().x(), desk().center().x());
}

QTEST_MAIN(TstPlacement)
#include "tst_placement.moc"
