#pragma once
// Where a file dialog of the program starts, kept per kind of file between runs.
#include "platform/gui/MessageService.h"

namespace pcp::gui {

// An absolute `dir` as given; a name (or nothing) in the folder used last for that kind of file
// (the name's or the filter's extension), else in the user's documents folder.
QString PastaInicialDoDialogo(FileDialogKind kind, const QString& dir, const QString& filter);
// Keeps the folder of the file chosen in a dialog for the next one of its kind.
void LembraPastaDoDialogo(FileDialogKind kind, const QString& dir, const QString& filter, const QString& chosen);

} // namespace pcp::gui
