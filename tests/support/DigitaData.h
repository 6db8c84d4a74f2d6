#pragma once
// A date typed into a date box as a user types it, on an empty box and on one holding a date:
// the rows every screen with a date box runs, and the keys that type them (into any box).
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include <QApplication>
#include <QClipboard>
#include <QDate>
#include <QLineEdit>
#include <QtTest>

namespace pcptest {

// The date a box holds before the rows that type over one.
inline QDate dataAnterior() { return QDate(2025, 3, 4); }

// Columns: the date before (invalid: empty box), how the box is entered ("tab": Tab into it, the
// text selected; "ctrl+a": clicked at its end, then Ctrl+A; "colar": Ctrl+A and Ctrl+V; "apagar":
// Tab in and Delete), the text, the date stored (invalid: NULL) and whether it is refused. With
// `primeiros` (engines, or boxes), a first column by that name and every row on each of them.
inline void linhasDeData(const QStringList& primeiros = {}, const char* coluna = "engine")
{
    if (!primeiros.isEmpty()) QTest::addColumn<QString>(coluna);
    QTest::addColumn<QDate>("antes");
    QTest::addColumn<QString>("modo");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QDate>("gravada");
    QTest::addColumn<bool>("recusada");
    const QDate dez(2026, 12, 15), fev(2026, 2, 1);
    for (const QString& e : primeiros.isEmpty() ? QStringList{QString()} : primeiros)
    for (const QDate& antes : {QDate(), dataAnterior()}) {
        const QByteArray a = (e.isEmpty() ? QByteArray() : e.toLatin1() + ", ") + (antes.isValid() ? "holding a date: " : "empty: ");
        auto newRow = [&e](const QByteArray& nome) -> QTestData& {
            QTestData& d = QTest::newRow(nome.constData());
            if (!e.isEmpty()) d << e;
            return d;
        };
        newRow(a + "15/12/2026") << antes << QStringLiteral("tab") << QStringLiteral("15/12/2026") << dez << false;
        newRow(a + "digits alone") << antes << QStringLiteral("tab") << QStringLiteral("15122026") << dez << false;
        newRow(a + "1/2/26") << antes << QStringLiteral("tab") << QStringLiteral("1/2/26") << fev << false;
        newRow(a + "no such day") << antes << QStringLiteral("tab") << QStringLiteral("31/02/2026") << antes << true;
        newRow(a + "a word") << antes << QStringLiteral("tab") << QStringLiteral("hoje") << antes << true;
        newRow(a + "after Ctrl+A") << antes << QStringLiteral("ctrl+a") << QStringLiteral("15/12/2026") << dez << false;
        newRow(a + "pasted") << antes << QStringLiteral("colar") << QStringLiteral(" 15/12/2026 ") << dez << false;
        newRow(a + "Delete") << antes << QStringLiteral("apagar") << QString() << QDate() << false;
    }
}

// Puts the text into the box with the keys of a way in (the modes above; a date box or any other).
inline void digitaComo(QLineEdit* box, const QString& modo, const QString& texto)
{
    box->window()->activateWindow();
    box->setFocus(Qt::TabFocusReason);
    if (modo == QStringLiteral("tab")) {
        box->selectAll();      // as Tab leaves a line edit
        QTest::keyClicks(box, texto);
    } else if (modo == QStringLiteral("ctrl+a")) {
        box->end(false);
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(box, texto);
    } else if (modo == QStringLiteral("colar")) {
        QApplication::clipboard()->setText(texto);
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
    } else {
        box->selectAll();
        QTest::keyClick(box, Qt::Key_Delete);
    }
}

// The refusal of the row's text, as the box's caption leads it.
inline QString recusaDeData(const QString& legenda, const QString& texto)
{
    return legenda + QStringLiteral(": '") + texto.trimmed() + QStringLiteral("' não é uma data válida");
}

// The date a query's first column reads back (invalid for NULL).
inline QDate dataLida(pcp::db::Database& db, const QString& sql)
{
    pcp::db::Query q(db, sql);
    q.Open();
    if (q.Eof() || q.Fields(0).IsNull()) return QDate();
    return q.Fields(0).AsDate();
}

} // namespace pcptest
