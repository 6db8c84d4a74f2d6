#pragma once
// Print folders and the printer list of the print dialog.
#include <QList>
#include <QString>
#include <QStringList>

namespace pcp {

// Fills cDirImpTmp (key Dir of [DirImpTmp] in the install folder's "ConfigQuarvo.ini", default the
// per-user job folder), cDirImpTmpTS (key Dir of [DirImpTmpTS] in the program folder's
// "ConfigQuarvo.ini") and cUnidadeClienteTS (cDirImpTmpTS when set, else the branch parameter
// DirImpTmp, else "C").
void LeDiretoriosImpressao();

// Name of the current system printer (the one chosen for graphic jobs, else the default), or
// empty when there is none.
QString ImpressoraAtual();

struct EntradaImpressora {
    QString texto;   // shown in the list
    QString alvo;    // where text jobs go (queue, device path or port)
};

// Target of a system printer: the text after the first " on " (at most 50 characters) with every
// ":" removed ("EPSON LX-300 on LPT1:" -> "LPT1"); a name without " on " is the queue itself.
QString AlvoImpressora(const QString& nome);

// Entries of the print dialog, in order: the lines of "Printers.txt" in the printers root, else
// the lines of "Printers.txt" in the data folder, else the system printers; then "LPT1",
// "BROWSER", "EXCEL" and "VISUALIZAR".
QList<EntradaImpressora> EntradasImpressora();

// Folder of the terminal-server client drive that stands for "\\tsclient\".
QString PastaClienteTS();

} // namespace pcp
