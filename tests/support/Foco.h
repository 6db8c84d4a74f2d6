#pragma once
// The focus events a search field gets as the window system gives them: its window coming back
// to the front while the field holds the focus, or the user tabbing into it.
#include <QApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <QStringList>
#include <QWidget>

namespace pcptest {

inline void focoVolta(QWidget* campo, Qt::FocusReason porque)
{
    QFocusEvent sai(QEvent::FocusOut, porque);
    QApplication::sendEvent(campo, &sai);
    QFocusEvent entra(QEvent::FocusIn, porque);
    QApplication::sendEvent(campo, &entra);
}

// The window left for another and brought back: a field that held the focus gets it again.
inline void janelaVoltaAFrente(QWidget* campo) { focoVolta(campo, Qt::ActiveWindowFocusReason); }

// The user tabs into the field.
inline void entraComTab(QWidget* campo) { focoVolta(campo, Qt::TabFocusReason); }

// What a search field holds after its window comes back to the front, then after the user tabs
// into it: the typed text, then nothing.
inline QStringList buscaAoVoltarEAoEntrar(QLineEdit* campo)
{
    QStringList r;
    janelaVoltaAFrente(campo);
    r << campo->text();
    entraComTab(campo);
    r << campo->text();
    return r;
}

} // namespace pcptest
