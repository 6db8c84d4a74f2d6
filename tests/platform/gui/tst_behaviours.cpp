// A search field cleared on entering it: which focus changes count as entering.
#include "platform/gui/ControlBehaviours.h"
#include <QFocusEvent>
#include <QLineEdit>
#include <QtTest>

using namespace pcp::gui;
using Qt::StringLiterals::operator""_s;

// Checks which focus reasons make a line edit lose its text once `clearOnEnter` is installed on
// it. Each row gives a reason, whether only entering by the user counts, and the text that must
// remain after a focus event with that reason.
class TstBehaviours : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void clearOnEnter_data()
    {
        QTest::addColumn<int>("reason");
        QTest::addColumn<bool>("byUserOnly");
        QTest::addColumn<QString>("left");
        QTest::newRow("tab") << int(Qt::TabFocusReason) << false << QString();
        QTest::newRow("backtab") << int(Qt::BacktabFocusReason) << false << QString();
        QTest::newRow("click") << int(Qt::MouseFocusReason) << false << QString();
        QTest::newRow("shortcut") << int(Qt::ShortcutFocusReason) << false << QString();
        QTest::newRow("program") << int(Qt::OtherFocusReason) << false << QString();
        // In this and the next two rows focus comes back to the field from a window, popup or
        // menu, which does not count as entering, so the text stays.
        QTest::newRow("window back to the front") << int(Qt::ActiveWindowFocusReason) << false << u"abc"_s;
        QTest::newRow("popup closed") << int(Qt::PopupFocusReason) << false << u"abc"_s;
        QTest::newRow("menu bar left") << int(Qt::MenuBarFocusReason) << false << u"abc"_s;
        QTest::newRow("by user: click") << int(Qt::MouseFocusReason) << true << QString();
        QTest::newRow("by user: program") << int(Qt::OtherFocusReason) << true << u"abc"_s;
        QTest::newRow("by user: window back") << int(Qt::ActiveWindowFocusReason) << true << u"abc"_s;
    }
    void clearOnEnter()
    {
        QFETCH(int, reason);
        QFETCH(bool, byUserOnly);
        QFETCH(QString, left);
        QLineEdit e;
        // Qualified because the slot of the same name hides the function inside the class.
        pcp::gui::clearOnEnter(&e, byUserOnly ? Entering::ByUser : Entering::Any);
        e.setText(u"abc"_s);
        QFocusEvent in(QEvent::FocusIn, Qt::FocusReason(reason));
        // Sent straight to the widget, so the reason is exact and no window has to be shown.
        QApplication::sendEvent(&e, &in);
        QCOMPARE(e.text(), left);
    }
};

QTEST_MAIN(TstBehaviours)
#include "tst_behaviours.moc"
