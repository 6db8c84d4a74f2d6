#pragma once
// The program's folders. Each is a setting: a setter (tests point them at temporary folders),
// else an environment variable, else a default under the user's XDG folders. Every function
// gives an absolute path ending with "/".
#include <QString>

namespace pcp {

// Company table `Empresa` and "newlogin.ini". PCP_INSTALL_DIR; default ~/.local/share/pcp/install/
QString InstallDir();
// "Login.ini", "Servidor.txt", "ini/", "RelCfg/", "TmpDb/". PCP_PROGRAM_DIR;
// default ~/.local/share/pcp/program/
QString ProgramDir();
// Print job files. PCP_JOB_DIR; default ~/.cache/pcp/jobs/
QString JobDir();
// Stands in for the terminal-server client drive. PCP_CLIENT_DIR; default ~/.local/share/pcp/client/
QString ClientDir();

// Folders inside the program folder.
QString IniDir();      // ProgramDir() + "ini/"
QString RelCfgDir();   // ProgramDir() + "RelCfg/"
QString TmpDbDir();    // ProgramDir() + "TmpDb/"

// An empty path returns the folder to its environment variable or default.
void SetInstallDir(const QString& path);
void SetProgramDir(const QString& path);
void SetJobDir(const QString& path);
void SetClientDir(const QString& path);

// Creates the folder (and its parents) when missing; false when it cannot be created.
bool EnsureDir(const QString& path);

} // namespace pcp
