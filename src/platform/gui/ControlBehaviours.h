#pragma once
// Small behaviours given to a control from outside, by an event filter that lives as long as it.
#include <functional>

class QEvent;
class QLineEdit;
class QWidget;

namespace pcp::gui {

class DBGrid;

// Runs the action when the control is double-clicked (the click itself goes no further).
void onDoubleClick(QWidget* w, std::function<void()> action);

// Enter in the grid goes to its next visible column, after the last back to the first (the grid
// keeps its Enter on a form where Enter moves the focus).
void enterNextColumn(DBGrid* g);

// The event is the focus coming into the control from within its window (a click, Tab, a
// shortcut, the program's own move), not the window coming back to the front or a closed
// popup giving the focus back: the moments a control's "entering it" means.
bool entersControl(const QEvent* e);

// Who may enter the control for an onEnter action to run: anyone, or not the program's own
// setFocus (a text the program hands over stays until the user goes into the box).
enum class Entering { Any, ByUser };

// Runs the action each time the control is entered (entersControl), before it takes the focus.
void onEnter(QWidget* w, std::function<void()> action, Entering by = Entering::Any);

// A search field: entering it clears it; its window coming back to the front keeps the text.
void clearOnEnter(QLineEdit* w, Entering by = Entering::Any);

} // namespace pcp::gui
