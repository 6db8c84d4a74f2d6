#pragma once
// Small behaviours given to a control from outside, by an event filter that lives as long as it.
#include <functional>

class QWidget;

namespace pcp::gui {

class DBGrid;

// Runs the action when the control is double-clicked (the click itself goes no further).
void onDoubleClick(QWidget* w, std::function<void()> action);

// Enter in the grid goes to its next visible column, after the last back to the first (the grid
// keeps its Enter on a form where Enter moves the focus).
void enterNextColumn(DBGrid* g);

} // namespace pcp::gui
