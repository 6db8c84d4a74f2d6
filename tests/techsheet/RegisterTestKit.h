#pragma once
// Small helpers for driving the registers of the technical-sheet subsystem by object name.
#include "core/Register.h"
#include "platform/gui/DBGrid.h"
#include "platform/gui/PageControl.h"
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QtTest>

namespace sheettest {

inline QPushButton* btn(QWidget* s, const QString& name) { return s->findChild<QPushButton*>(name); }
inline QLineEdit* edit(QWidget* s, const QString& name) { return s->findChild<QLineEdit*>(name); }

// Another window comes to the front and then this one again, as when the user switches away
// and back.
inline bool switchesAwayAndBack(QWidget* w)
{
    QWidget other;
    other.show();
    QApplication::setActiveWindow(&other);
    if (!QTest::qWaitForWindowActive(&other)) return false;
    QApplication::setActiveWindow(w);
    return QTest::qWaitForWindowActive(w);
}

// Clicks a button that must be there and enabled.
inline bool click(QWidget* s, const QString& name)
{
    QPushButton* b = btn(s, name);
    if (!b || !b->isEnabled()) return false;
    b->click();
    return true;
}

inline void type(QLineEdit* e, const QString& text)
{
    QVERIFY(e);
    e->setFocus();
    e->selectAll();
    QTest::keyClicks(e, text);
}

inline QStringList enabledButtons(pcp::RegisterScreen& s)
{
    QStringList l;
    for (const char* n : {"BotaoIncluir", "BotaoAlterar", "BotaoExcluir", "BotaoGravar", "BotaoCancelar", "BotaoFechar"})
        if (s.button(QString::fromLatin1(n))->isEnabled()) l << QString::fromLatin1(n).mid(5);
    return l;
}

// The rows the grid shows, its first `cols` columns joined by "|".
inline QStringList shownRows(pcp::gui::DBGrid* g, int cols = 2)
{
    QStringList l;
    auto* m = g->model();
    for (int r = 0; r < m->rowCount(); ++r) {
        QStringList c;
        for (int i = 0; i < cols; ++i) c << m->index(r, i).data().toString();
        l << c.join(u'|');
    }
    return l;
}

inline QStringList headers(pcp::gui::DBGrid* g)
{
    QStringList l;
    for (int i = 0; i < g->model()->columnCount(); ++i) l << g->model()->headerData(i, Qt::Horizontal).toString();
    return l;
}

inline QStringList column(pcp::db::Database& db, const QString& sql)
{
    QStringList l;
    QSqlQuery q(db.sql());
    if (!q.exec(sql)) qWarning() << sql;
    while (q.next()) {
        QStringList c;
        for (int i = 0; i < q.record().count(); ++i) c << q.value(i).toString();
        l << c.join(u'|');
    }
    return l;
}

} // namespace sheettest
