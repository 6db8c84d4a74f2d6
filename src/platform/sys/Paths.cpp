/*
 * Works out the program's folders anew at each call, so a changed setting or environment variable
 * shows at the next one. folder() takes the first source that has a value: the path given to a
 * setter, the environment variable, then the default. withSlash() brings all three to the same
 * form. Asking for a folder does not create it; EnsureDir() does.
 */
#include "platform/sys/Paths.h"

#include <QDir>
#include <QStandardPaths>
#include <mutex>

namespace pcp {

namespace {

// The values index overrides, vars[] and names[], so a new folder needs its place in all of them,
// before FolderCount.
enum Folder { Install, Program, Job, Client, FolderCount };

struct Settings {
    std::mutex mutex;
    QString overrides[FolderCount];
};

Settings& settings()
{
    static Settings s;
    return s;
}

QString withSlash(const QString& path)
{
    // cleanPath() drops a closing slash, so one is added afterwards; the root is already "/" and
    // gets no second. With /home/x as current folder, "a/../b" becomes "/home/x/b/".
    QString p = QDir::cleanPath(QDir(QDir::fromNativeSeparators(path)).absolutePath());
    if (!p.endsWith(u'/'))
        p += u'/';
    return p;
}

QString folder(Folder which)
{
    {
        Settings& s = settings();
        std::lock_guard lock(s.mutex);
        if (!s.overrides[which].isEmpty())
            return withSlash(s.overrides[which]);
    }
    static const char* const vars[] = {"PCP_INSTALL_DIR", "PCP_PROGRAM_DIR", "PCP_JOB_DIR", "PCP_CLIENT_DIR"};
    const QString env = qEnvironmentVariable(vars[which]);
    if (!env.isEmpty())
        return withSlash(env);
    switch (which) {
    case Job:
        return withSlash(QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation)
                         + QStringLiteral("/pcp/jobs"));
    case Install:
    case Program:
    case Client:
    default: {
        // Job has returned above, so its entry here only keeps the indexes in step with the enum.
        static const char* const names[] = {"install", "program", "jobs", "client"};
        return withSlash(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
                         + QStringLiteral("/pcp/") + QLatin1StringView(names[which]));
    }
    }
}

void setFolder(Folder which, const QString& path)
{
    Settings& s = settings();
    std::lock_guard lock(s.mutex);
    s.overrides[which] = path;
}

} // namespace

QString InstallDir() { return folder(Install); }
QString ProgramDir() { return folder(Program); }
QString JobDir() { return folder(Job); }
QString ClientDir() { return folder(Client); }

QString IniDir() { return ProgramDir() + QStringLiteral("ini/"); }
QString RelCfgDir() { return ProgramDir() + QStringLiteral("RelCfg/"); }
QString TmpDbDir() { return ProgramDir() + QStringLiteral("TmpDb/"); }

void SetInstallDir(const QString& path) { setFolder(Install, path); }
void SetProgramDir(const QString& path) { setFolder(Program, path); }
void SetJobDir(const QString& path) { setFolder(Job, path); }
void SetClientDir(const QString& path) { setFolder(Client, path); }

bool EnsureDir(const QString& path)
{
    return !path.isEmpty() && QDir().mkpath(path);
}

} // namespace pcp
