#pragma once
// Short ways to build a screen: named controls with their captions, a grid of captioned fields
// and a row of buttons. Every control gets its object name, so tests find it.
#include "platform/gui/MaskEdit.h"
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <functional>

namespace pcp::gui {

QPushButton* button(QWidget* parent, const QString& name, const QString& caption, std::function<void()> onClick = {});
QLabel* label(QWidget* parent, const QString& name, const QString& caption);
QLineEdit* edit(QWidget* parent, const QString& name, int maxLength = 0, const QString& text = {});
MaskEdit* maskEdit(QWidget* parent, const QString& name, const QString& mask, const QString& text = {});
QCheckBox* checkBox(QWidget* parent, const QString& name, const QString& caption, bool checked = false);
QRadioButton* radio(QWidget* parent, const QString& name, const QString& caption, bool checked = false);
QComboBox* comboBox(QWidget* parent, const QString& name, const QStringList& items, bool editable = false);
QGroupBox* groupBox(QWidget* parent, const QString& name, const QString& caption);
// A frameless scroll area around `content` whose view follows the focus: the control that takes
// the focus inside it comes into sight, also when Enter moves the focus there.
QScrollArea* scrollArea(QWidget* parent, const QString& name, QWidget* content);
// Scrolls the area so that the whole control shows (the area's own ensureWidgetVisible shows
// only a line edit's cursor).
void bringIntoSight(QScrollArea* area, QWidget* control);

// Captions on the left, fields on the right, one row each.
class FieldGrid {
public:
    explicit FieldGrid(QWidget* host);
    explicit FieldGrid(QGridLayout* layout);
    // Adds "caption" and the field; the caption's label is named "lb" + the field's name and is
    // the field's buddy. Returns the field.
    template <class W> W* row(const QString& caption, W* field) { addRow(caption, field); return field; }
    void addRow(const QString& caption, QWidget* field);
    void addRow(const QString& caption, QLayout* fields);
    void addWide(QWidget* w);               // across both columns
    void addStretch();
    QGridLayout* layout() const { return grid_; }
private:
    QGridLayout* grid_;
    int row_ = 0;
};

// Buttons in a row, pushed to the right unless `left` is set.
QHBoxLayout* buttonRow(const QList<QPushButton*>& buttons, bool left = false);

// A child by object name (nullptr when absent).
template <class T = QWidget> T* child(const QObject* root, const QString& name)
{
    return root->findChild<T*>(name);
}

} // namespace pcp::gui
