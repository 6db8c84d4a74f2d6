#pragma once
// The close box (and Alt+F4) as the window system sends them: a close event to the window's
// handle, which the widget then gets as a spontaneous close. A widget's close() is the program's
// own close, not the user's.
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

} // namespace pcptest
