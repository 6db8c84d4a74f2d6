#pragma once
// Tabs whose pages can be hidden one by one, found by the page's object name.
#include <QTabWidget>

namespace pcp::gui {

class PageControl : public QTabWidget {
    Q_OBJECT
public:
    explicit PageControl(QWidget* parent = nullptr);

    // Adds a page widget named `name` with the tab caption; returns the page.
    QWidget* addPage(const QString& name, const QString& caption, QWidget* page = nullptr);
    QWidget* page(const QString& name) const;
    int pageIndex(const QString& name) const;

    void setPageVisible(const QString& name, bool visible);
    bool pageVisible(const QString& name) const;
    // Only this page is shown and active.
    void showOnly(const QString& name);
    void showAll();
    QString activePage() const;
    void setActivePage(const QString& name);
    QStringList visiblePages() const;
};

} // namespace pcp::gui
