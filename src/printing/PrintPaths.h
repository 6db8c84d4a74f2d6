#pragma once
// The folders and ini reads the print engine depends on, in one place.
#include <QString>

namespace pcp::printpaths {

QString pastaPrograma();     // "ConfigQuarvo.ini", "SERVIDOR.TXT", "RelCfg/"
QString pastaInstalacao();   // the suite's install folder ("ConfigQuarvo.ini" with DirImpTmp)
QString pastaTrabalhos();    // default job folder (per user)
QString pastaCliente();      // the terminal-server client drive root (holds "C/ImpTmp.txt")
// The machine-wide root whose "Printers.txt" comes before the data folder's: PCP_PRINTERS_ROOT,
// else the install folder.
QString raizPrinters();
void setRaizPrinters(const QString& pasta);   // tests; empty returns to the default
// The key's value, or `padrao` when the file, section or key is missing or the value empty.
QString leIni(const QString& arquivo, const QString& secao, const QString& chave, const QString& padrao);

// Folder with a trailing separator.
QString comBarra(const QString& pasta);

} // namespace pcp::printpaths
