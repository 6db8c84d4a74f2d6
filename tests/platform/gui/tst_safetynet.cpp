// The application object's safety net: a failure thrown from an event handler that nobody caught
// is shown through the failure helper, and the event loop goes on.
#include "platform/db/Errors.h"
#include "platform/gui/Aplicacao.h"
#include "platform/gui/MessageService.h"
#include "platform/gui/Widgets.h"
#include <QPushButton>
#include <QTimer>
#include <QtTest>
#include <functional>
#include <stdexcept>

using namespace pcp::gui;
using namespace Qt::Literals::StringLiterals;

Q_DECLARE_METATYPE(std::function<void()>)
Q_DECLARE_METATYPE(pcp::gui::MsgKind)

class TstSafetyNet : public QObject {
    Q_OBJECT
private slots:
    void failureFromHandlerIsShown_data();
    void failureFromHandlerIsShown();
    void mouseClickThatThrows();
};

void TstSafetyNet::failureFromHandlerIsShown_data()
{
    QTest::addColumn<std::function<void()>>("lanca");
    QTest::addColumn<QStringList>("mostrado");
    QTest::addColumn<MsgKind>("tipo");
    QTest::newRow("failure of the system") << std::function<void()>([] { throw pcp::db::KeyViolation(); })
                                           << QStringList{u"Key violation."_s} << MsgKind::Error;
    QTest::newRow("record held by another user") << std::function<void()>([] { throw pcp::db::RecordLocked(); })
                                                 << QStringList{u"Existe outro usuário alterando este registro"_s}
                                                 << MsgKind::Warning;
    QTest::newRow("other exception") << std::function<void()>([] { throw std::runtime_error("disco cheio"); })
                                     << QStringList{u"disco cheio"_s} << MsgKind::Error;
    QTest::newRow("not an exception") << std::function<void()>([] { throw 42; }) << QStringList{u"Erro inesperado."_s}
                                      << MsgKind::Error;
    QTest::newRow("silent abort") << std::function<void()>([] { throw pcp::db::Abort(); }) << QStringList{} << MsgKind::Error;
}

// The button is pressed from the event loop, as a user's click would be; a timer set after it
// still fires, and the same button works again.
void TstSafetyNet::failureFromHandlerIsShown()
{
    QFETCH(std::function<void()>, lanca);
    QFETCH(QStringList, mostrado);
    QFETCH(MsgKind, tipo);
    ScopedScript script;
    QWidget w;
    int cliques = 0;
    QPushButton* b = button(&w, u"btnFalha"_s, u"Falha"_s, [&] {
        ++cliques;
        lanca();
    });
    w.show();
    bool depois = false;
    QMetaObject::invokeMethod(b, &QPushButton::click, Qt::QueuedConnection);
    QTimer::singleShot(0, this, [&] { depois = true; });
    QVERIFY(QTest::qWaitFor([&] { return depois; }));
    QCOMPARE(cliques, 1);
    QCOMPARE(script->texts(), mostrado);
    for (const ShownMessage& m : script->shown) QCOMPARE(m.kind, tipo);

    script->clear();
    QMetaObject::invokeMethod(b, &QPushButton::click, Qt::QueuedConnection);
    QVERIFY(QTest::qWaitFor([&] { return cliques == 2; }));
    QCOMPARE(script->texts(), mostrado);
}

// An input event goes through the application too: the button comes back up and takes the next click.
void TstSafetyNet::mouseClickThatThrows()
{
    ScopedScript script;
    QWidget w;
    int cliques = 0;
    QPushButton* b = button(&w, u"btnFalha"_s, u"Falha"_s, [&] {
        if (++cliques == 1) throw pcp::db::KeyViolation();
    });
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QTest::mouseClick(b, Qt::LeftButton);
    QCOMPARE(script->texts(), QStringList{u"Key violation."_s});
    QVERIFY(!b->isDown());
    QTest::mouseClick(b, Qt::LeftButton);
    QCOMPARE(cliques, 2);
    QCOMPARE(script->texts(), QStringList{u"Key violation."_s});
}

int main(int argc, char** argv)
{
    Aplicacao app(argc, argv);
    TstSafetyNet t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_safetynet.moc"
