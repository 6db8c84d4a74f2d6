/*
 * Looks pages up by object name among the tabs and shows or hides them without removing them, so
 * indexes stay valid while visibility changes. Unknown names are ignored or give -1, null or
 * false.
 */
#include "platform/gui/PageControl.h"
#include <QTabBar>

namespace pcp::gui {

PageControl::PageControl(QWidget* parent) : QTabWidget(parent) {}

QWidget* PageControl::addPage(const QString& name, const QString& caption, QWidget* page)
{
    if (!page) page = new QWidget;
    page->setObjectName(name);
    addTab(page, caption);
    return page;
}

// With duplicate names the first tab wins.
int PageControl::pageIndex(const QString& name) const
{
    for (int i = 0; i < count(); ++i)
        if (widget(i)->objectName() == name) return i;
    return -1;
}

QWidget* PageControl::page(const QString& name) const
{
    const int i = pageIndex(name);
    return i >= 0 ? widget(i) : nullptr;
}

void PageControl::setPageVisible(const QString& name, bool visible)
{
    const int i = pageIndex(name);
    if (i < 0) return;
    setTabVisible(i, visible);
    // Needed when the current tab is hidden, as when all were: the page just shown becomes the
    // active one.
    if (visible && !isTabVisible(currentIndex())) setCurrentIndex(i);
}

bool PageControl::pageVisible(const QString& name) const
{
    const int i = pageIndex(name);
    return i >= 0 && isTabVisible(i);
}

void PageControl::showOnly(const QString& name)
{
    const int target = pageIndex(name);
    if (target < 0) return;
    // The target is shown and made current before the others are hidden, so hiding them never
    // takes away the current tab and makes Qt pick another.
    setTabVisible(target, true);
    setCurrentIndex(target);
    for (int i = 0; i < count(); ++i)
        if (i != target) setTabVisible(i, false);
}

void PageControl::showAll()
{
    for (int i = 0; i < count(); ++i) setTabVisible(i, true);
}

QString PageControl::activePage() const { return currentWidget() ? currentWidget()->objectName() : QString(); }

void PageControl::setActivePage(const QString& name)
{
    const int i = pageIndex(name);
    // A hidden page is not activated; it must be made visible first.
    if (i >= 0 && isTabVisible(i)) setCurrentIndex(i);
}

QStringList PageControl::visiblePages() const
{
    QStringList l;
    for (int i = 0; i < count(); ++i)
        if (isTabVisible(i)) l << widget(i)->objectName();
    return l;
}

} // namespace pcp::gui
