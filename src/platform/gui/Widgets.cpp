/*
 * Builds named controls and lays them out. Parents own the controls, so callers may keep the
 * returned pointers without deleting them. FieldGrid fills a two-column grid from the top, and its
 * row counter moves on with each addition, so the order of calls is the order on screen.
 */
#include "platform/gui/Widgets.h"
#include <QApplication>

namespace pcp::gui {

QPushButton* button(QWidget* parent, const QString& name, const QString& caption, std::function<void()> onClick)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    // In a dialog, push buttons are auto-default, and Enter could press one that merely has the
    // focus.
    b->setAutoDefault(false);
    // An empty std::function throws when called, so it is not connected.
    if (onClick) QObject::connect(b, &QPushButton::clicked, b, [f = std::move(onClick)] { f(); });
    return b;
}

QScrollArea* scrollArea(QWidget* parent, const QString& name, QWidget* content)
{
    auto* sa = new QScrollArea(parent);
    sa->setObjectName(name);
    sa->setWidgetResizable(true);
    sa->setFrameShape(QFrame::NoFrame);
    sa->setWidget(content);
    // the area scrolls by itself only for Tab; Enter and clicks move the focus from outside it
    QObject::connect(qApp, &QApplication::focusChanged, sa, [sa](QWidget*, QWidget* now) {
        if (now && sa->widget() && sa->widget()->isAncestorOf(now)) bringIntoSight(sa, now);
    });
    return sa;
}

void bringIntoSight(QScrollArea* area, QWidget* control)
{
    // mapTo() below requires the content to be an ancestor of the control.
    if (!area || !control || !area->widget() || !area->widget()->isAncestorOf(control)) return;
    const QPoint at = control->mapTo(area->widget(), QPoint(0, 0));
    const int margin = 6;
    // ensureVisible() takes a point and margins around it, so the centre plus half the size covers
    // the control: at x 40 and 100 wide, centre 90 and margin 56 show 34 to 146.
    area->ensureVisible(at.x() + control->width() / 2, at.y() + control->height() / 2, control->width() / 2 + margin,
                        control->height() / 2 + margin);
}

QLabel* label(QWidget* parent, const QString& name, const QString& caption)
{
    auto* l = new QLabel(caption, parent);
    l->setObjectName(name);
    return l;
}

QLineEdit* edit(QWidget* parent, const QString& name, int maxLength, const QString& text)
{
    auto* e = new QLineEdit(text, parent);
    e->setObjectName(name);
    // Zero keeps QLineEdit's own limit.
    if (maxLength > 0) e->setMaxLength(maxLength);
    return e;
}

MaskEdit* maskEdit(QWidget* parent, const QString& name, const QString& mask, const QString& text)
{
    auto* e = new MaskEdit(mask, parent);
    e->setObjectName(name);
    if (!text.isEmpty()) e->setText(text);
    return e;
}

QCheckBox* checkBox(QWidget* parent, const QString& name, const QString& caption, bool checked)
{
    auto* c = new QCheckBox(caption, parent);
    c->setObjectName(name);
    c->setChecked(checked);
    return c;
}

QRadioButton* radio(QWidget* parent, const QString& name, const QString& caption, bool checked)
{
    auto* r = new QRadioButton(caption, parent);
    r->setObjectName(name);
    r->setChecked(checked);
    return r;
}

QComboBox* comboBox(QWidget* parent, const QString& name, const QStringList& items, bool editable)
{
    auto* c = new QComboBox(parent);
    c->setObjectName(name);
    c->setEditable(editable);
    c->addItems(items);
    return c;
}

QGroupBox* groupBox(QWidget* parent, const QString& name, const QString& caption)
{
    auto* g = new QGroupBox(caption, parent);
    g->setObjectName(name);
    return g;
}

FieldGrid::FieldGrid(QWidget* host) : grid_(new QGridLayout(host)) {}

// Rows are counted from 0 whatever the layout already holds.
FieldGrid::FieldGrid(QGridLayout* layout) : grid_(layout) {}

void FieldGrid::addRow(const QString& caption, QWidget* field)
{
    auto* l = new QLabel(caption, grid_->parentWidget());
    // The name is read now, so the field must be named before it is added: "edNome" gives
    // "lbedNome".
    l->setObjectName(QStringLiteral("lb") + field->objectName());
    l->setBuddy(field);
    grid_->addWidget(l, row_, 0, Qt::AlignLeft | Qt::AlignVCenter);
    grid_->addWidget(field, row_, 1);
    ++row_;
}

// Several fields share the caption, so its label gets neither a name nor a buddy.
void FieldGrid::addRow(const QString& caption, QLayout* fields)
{
    auto* l = new QLabel(caption, grid_->parentWidget());
    grid_->addWidget(l, row_, 0, Qt::AlignLeft | Qt::AlignVCenter);
    grid_->addLayout(fields, row_, 1);
    ++row_;
}

void FieldGrid::addWide(QWidget* w)
{
    grid_->addWidget(w, row_, 0, 1, 2);
    ++row_;
}

void FieldGrid::addStretch()
{
    // The empty row takes the spare height and keeps the rows above together at the top.
    grid_->setRowStretch(row_, 1);
    ++row_;
}

QHBoxLayout* buttonRow(const QList<QPushButton*>& buttons, bool left)
{
    // The layout has no parent yet; the caller must add it to one.
    auto* h = new QHBoxLayout;
    if (!left) h->addStretch(1);
    for (QPushButton* b : buttons) h->addWidget(b);
    if (left) h->addStretch(1);
    return h;
}

} // namespace pcp::gui
