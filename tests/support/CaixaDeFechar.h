#pragma once
// The close box (and Alt+F4) as the window system sends them: a close event to the window's
// handle, which the widget then gets as a spontaneous close. A widget's close() is the program's
// own close, not the user's.
#include "support/TestDb.h"
#include <QCloseEvent>
#include <QCoreApplication>
#include <QWidget>
#include <QWindow>

namespace pcptest {

// true when the window let itself be closed
inline bool caixaDeFechar(QWidget* w)
{
    QWindow* janela = w->window()->windowHandle();
    if (!janela) return false;
    QCloseEvent e;
    QCoreApplication::sendEvent(janela, &e);
    QCoreApplication::processEvents();
    return e.isAccepted();
}

// Rows of a test of the question the close box asks: each engine, answered "Sim" and "Não"
// (columns "engine" and "sim").
inline void linhasMotorEResposta()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<bool>("sim");
    for (const QString& e : engines())
        for (bool sim : {true, false}) QTest::addRow("%s, %s", qPrintable(e), sim ? "Sim" : "Não") << e << sim;
}

} // namespace pcptest
