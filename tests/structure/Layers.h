#pragma once
// The include rules of the source tree, checked on file texts so that a fixture can show each
// fault. Arrows point down only: app -> subsystems -> core / data / printing -> platform; the
// subsystems never include each other; the engine (platform/db, platform/text, platform/sys) and
// the libraries built without Qt Widgets never reach the widget layer, not even through a header,
// nor the message service: logic gives its failures back and its screen shows them. A subsystem
// folder (and the report engine's) holds its logic at the top and its screens in telas/.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QHash>
#include <QLibraryInfo>
#include <QList>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>

namespace pcptest::layers {

// Folders of src/ and the folders each may include besides itself.
inline const QMap<QString, QStringList>& allowedIncludes()
{
    static const QMap<QString, QStringList> m = [] {
        const QStringList platform{QStringLiteral("platform/text"), QStringLiteral("platform/db"), QStringLiteral("platform/sys"),
                                   QStringLiteral("platform/gui"), QStringLiteral("platform/report")};
        const QStringList shared = platform + QStringList{QStringLiteral("core"), QStringLiteral("data"), QStringLiteral("printing")};
        QMap<QString, QStringList> r;
        r[QStringLiteral("platform/text")] = {};
        r[QStringLiteral("platform/db")] = {QStringLiteral("platform/text")};
        r[QStringLiteral("platform/sys")] = {QStringLiteral("platform/text")};
        r[QStringLiteral("platform/gui")] = {QStringLiteral("platform/text"), QStringLiteral("platform/db"), QStringLiteral("platform/sys")};
        r[QStringLiteral("platform/report")] = {QStringLiteral("platform/text"), QStringLiteral("platform/db"), QStringLiteral("platform/sys"),
                                                QStringLiteral("platform/gui")};
        r[QStringLiteral("core")] = platform;
        r[QStringLiteral("data")] = platform + QStringList{QStringLiteral("core")};
        r[QStringLiteral("printing")] = platform + QStringList{QStringLiteral("core")};
        for (const char* s : {"techsheet", "planning", "talao", "products", "shipping"}) r[QString::fromLatin1(s)] = shared;
        r[QStringLiteral("app")] = shared + QStringList{QStringLiteral("techsheet"), QStringLiteral("planning"), QStringLiteral("talao"),
                                                        QStringLiteral("products"), QStringLiteral("shipping")};
        return r;
    }();
    return m;
}

// Folders whose every file stays clear of the widget layer, whatever library they build into.
inline const QStringList& engineFolders()
{
    static const QStringList f{QStringLiteral("platform/text"), QStringLiteral("platform/db"), QStringLiteral("platform/sys")};
    return f;
}

// Folders whose top holds logic only, their screens in their telas/.
inline const QStringList& shapedFolders()
{
    static const QStringList f{QStringLiteral("techsheet"), QStringLiteral("planning"), QStringLiteral("talao"),
                               QStringLiteral("products"),  QStringLiteral("shipping"), QStringLiteral("platform/report")};
    return f;
}

// The header of the message boxes and questions, for screens only.
inline const QString& messageService()
{
    static const QString h{QStringLiteral("platform/gui/MessageService.h")};
    return h;
}

// The folder of a path below src/ ("planning/TalaoRun.h" -> "planning"); empty when it has none.
inline QString folderOf(const QString& path)
{
    const QStringList parts = path.split(QLatin1Char('/'));
    if (parts.size() < 2) return {};
    if (parts[0] == QLatin1String("platform")) return parts.size() < 3 ? QString() : parts[0] + QLatin1Char('/') + parts[1];
    return parts[0];
}

// Whether a path below src/ lies in the telas/ of its folder ("planning/telas/Tela.h").
inline bool inScreens(const QString& path)
{
    const QString folder = folderOf(path);
    return !folder.isEmpty() && path.startsWith(folder + QStringLiteral("/telas/"));
}

struct Include {
    QString name;
    bool angle = false;
    int line = 0;
};

inline QList<Include> includesOf(const QString& text)
{
    static const QRegularExpression re(QStringLiteral(R"(^[ \t]*#[ \t]*include[ \t]*([<"])([^>"]+)[>"])"),
                                       QRegularExpression::MultilineOption);
    QList<Include> r;
    auto it = re.globalMatch(text);
    while (it.hasNext()) {
        const auto m = it.next();
        r.append({m.captured(2).trimmed(), m.captured(1) == QLatin1String("<"), int(text.left(m.capturedStart()).count(QLatin1Char('\n'))) + 1});
    }
    return r;
}

// Qt headers of the widget layer: the Widgets modules and print support (which needs them).
class QtHeaders {
public:
    explicit QtHeaders(const QString& root = QLibraryInfo::path(QLibraryInfo::HeadersPath)) : root_(root) {}
    bool found() const { return QFileInfo::exists(root_ + QStringLiteral("/QtWidgets/QWidget")); }
    static bool widgetModule(const QString& module)
    {
        return module.startsWith(QLatin1String("Qt")) && (module.endsWith(QLatin1String("Widgets")) || module == QLatin1String("QtPrintSupport"));
    }
    // The widget module that provides an angle include, or empty.
    QString widgetModuleOf(const QString& name) const
    {
        const int slash = name.indexOf(QLatin1Char('/'));
        if (slash > 0) return widgetModule(name.left(slash)) ? name.left(slash) : QString();
        if (widgetModule(name)) return name;
        if (!name.startsWith(QLatin1Char('Q'))) return {};
        if (auto it = cache_.constFind(name); it != cache_.constEnd()) return *it;
        QString module;
        for (const QString& m : QDir(root_).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
            if (widgetModule(m) && QFileInfo::exists(root_ + QLatin1Char('/') + m + QLatin1Char('/') + name)) module = m;
        cache_.insert(name, module);
        return module;
    }

private:
    QString root_;
    mutable QHash<QString, QString> cache_;
};

// A library as the build declares it.
struct Library {
    QString name;
    bool withoutWidgets = false;
    QStringList links;     // the libraries it links, by target name
    QStringList sources;   // below src/
};

struct Tree {
    QMap<QString, QString> files;   // path below src/ -> text
    QList<Library> libraries;
};

class Checker {
public:
    Checker(const Tree& tree, const QtHeaders& qt) : tree_(tree), qt_(qt)
    {
        for (auto it = tree.files.constBegin(); it != tree.files.constEnd(); ++it) includes_[it.key()] = includesOf(it.value());
    }

    QStringList violations() const
    {
        QStringList v;
        for (auto it = tree_.files.constBegin(); it != tree_.files.constEnd(); ++it) v << layerFaults(it.key());
        QSet<QString> clean;
        for (const QString& path : tree_.files.keys())
            if (engineFolders().contains(folderOf(path))) clean.insert(path);
        for (const Library& lib : tree_.libraries) {
            if (!lib.withoutWidgets) continue;
            for (const QString& s : lib.sources) clean.insert(s);
            const QStringList chain = widgetLink(lib.name, {});
            if (!chain.isEmpty())
                v << QStringLiteral("%1 is built without Qt Widgets but links %2").arg(lib.name, chain.join(QStringLiteral(" -> ")));
        }
        QStringList cleanList(clean.begin(), clean.end());
        cleanList.sort();
        for (const QString& path : cleanList) {
            const QString chain = widgetChain(path);
            if (!chain.isEmpty()) v << QStringLiteral("%1 must stay clear of the widget layer: %2").arg(path, chain);
        }
        // The library of the service itself is the one exception.
        QSet<QString> service;
        for (const Library& lib : tree_.libraries)
            if (lib.sources.contains(messageService())) service.unite(QSet<QString>(lib.sources.begin(), lib.sources.end()));
        for (const QString& path : cleanList) {
            if (service.contains(path)) continue;
            const QString chain = headerChain(path, messageService());
            if (!chain.isEmpty()) v << QStringLiteral("%1 is logic and shows no message: %2").arg(path, chain);
        }
        return v;
    }

    // The shape of the given folders that hold files: a telas/ for the screens and, at the top,
    // only logic, which includes no screen of its folder, stays clear of the widget layer and
    // builds into libraries declared without Qt Widgets.
    QStringList shapeFaults(const QStringList& folders) const
    {
        QStringList v;
        for (const QString& folder : folders) {
            bool screens = false, any = false;
            for (auto it = tree_.files.constBegin(); it != tree_.files.constEnd(); ++it) {
                const QString& path = it.key();
                if (folderOf(path) != folder) continue;
                any = true;
                if (inScreens(path)) {
                    screens = true;
                    continue;
                }
                for (const Include& inc : includes_.value(path))
                    if (!inc.angle && inScreens(inc.name) && folderOf(inc.name) == folder)
                        v << QStringLiteral("%1:%2 includes \"%3\": the logic of %4 may not include its screens")
                                 .arg(path).arg(inc.line).arg(inc.name, folder);
                if (const QString chain = widgetChain(path); !chain.isEmpty())
                    v << QStringLiteral("%1 uses the widget layer, so its place is %2/telas/: %3").arg(path, folder, chain);
                for (const Library& lib : tree_.libraries)
                    if (!lib.withoutWidgets && lib.sources.contains(path))
                        v << QStringLiteral("%1 is logic but builds into %2, which is not declared NO_WIDGETS").arg(path, lib.name);
            }
            if (any && !screens) v << QStringLiteral("%1 has no telas/ for its screens").arg(folder);
        }
        return v;
    }

    // Files of the folders that reach the widget layer and still hold an SQL statement in a
    // string: a screen reads and writes through a class beside it.
    QStringList sqlInScreens(const QStringList& folders) const
    {
        static const QRegularExpression sql(QStringLiteral(R"re("[^"\n]*\b(SELECT\s|INSERT\s+INTO|UPDATE\s+\S+\s+SET|DELETE\s+FROM)\b)re"),
                                            QRegularExpression::CaseInsensitiveOption);
        QStringList v;
        for (auto it = tree_.files.constBegin(); it != tree_.files.constEnd(); ++it) {
            if (!folders.contains(folderOf(it.key()))) continue;
            const auto m = sql.match(it.value());
            if (!m.hasMatch()) continue;
            const QString chain = widgetChain(it.key());
            if (chain.isEmpty()) continue;
            const int line = int(it.value().left(m.capturedStart()).count(QLatin1Char('\n'))) + 1;
            v << QStringLiteral("%1:%2 holds SQL and uses the widget layer: %3").arg(it.key()).arg(line).arg(chain);
        }
        return v;
    }

private:
    QStringList layerFaults(const QString& path) const
    {
        const QString from = folderOf(path);
        if (!allowedIncludes().contains(from)) return {QStringLiteral("%1: the folder '%2' has no place among the layers").arg(path, from)};
        QStringList v;
        for (const Include& inc : includes_.value(path)) {
            if (inc.angle) continue;
            const QString to = folderOf(inc.name);
            if (to.isEmpty() || to == from || !tree_.files.contains(inc.name)) continue;
            if (!allowedIncludes()[from].contains(to))
                v << QStringLiteral("%1:%2 includes \"%3\": %4 may not include %5").arg(path).arg(inc.line).arg(inc.name, from, to);
        }
        return v;
    }

    // The first way from a file to a header of the tree, "a.cpp -> b.h -> c.h"; empty when none.
    QString headerChain(const QString& start, const QString& header) const
    {
        return chain(start, [&](const Include& inc) { return !inc.angle && inc.name == header ? header : QString(); });
    }

    // The first way from a file to a widget header, "a.cpp -> b.h -> <QWidget>"; empty when none.
    QString widgetChain(const QString& start) const
    {
        return chain(start, [&](const Include& inc) {
            return inc.angle && !qt_.widgetModuleOf(inc.name).isEmpty() ? QString(QLatin1Char('<') + inc.name + QLatin1Char('>')) : QString();
        });
    }

    // Breadth first through the tree's own headers to the first include `end` names (its last
    // link); empty when none.
    template <class End>
    QString chain(const QString& start, End end) const
    {
        QHash<QString, QString> parent;
        QList<QString> queue{start};
        parent.insert(start, QString());
        for (int i = 0; i < queue.size(); ++i) {
            const QString f = queue[i];
            for (const Include& inc : includes_.value(f)) {
                if (const QString last = end(inc); !last.isEmpty()) {
                    QStringList links{last};
                    for (QString p = f; !p.isEmpty(); p = parent.value(p)) links.prepend(p);
                    return links.join(QStringLiteral(" -> "));
                }
                if (inc.angle || parent.contains(inc.name) || !tree_.files.contains(inc.name)) continue;
                parent.insert(inc.name, f);
                queue.append(inc.name);
            }
        }
        return {};
    }

    QStringList widgetLink(const QString& lib, QStringList seen) const
    {
        seen << lib;
        for (const Library& l : tree_.libraries) {
            if (l.name != lib) continue;
            for (const QString& dep : l.links) {
                QString module = dep.section(QStringLiteral("::"), -1);
                if (dep.contains(QStringLiteral("::")) && QtHeaders::widgetModule(QStringLiteral("Qt") + module)) return seen << dep;
                if (seen.contains(dep)) continue;
                const QStringList chain = widgetLink(dep, seen);
                if (!chain.isEmpty()) return chain;
            }
        }
        return {};
    }

    const Tree& tree_;
    const QtHeaders& qt_;
    QHash<QString, QList<Include>> includes_;
};

// Every .h and .cpp below a source root.
inline QMap<QString, QString> readSources(const QString& root)
{
    QMap<QString, QString> files;
    QDirIterator it(root, {QStringLiteral("*.h"), QStringLiteral("*.cpp")}, QDir::Files, QDirIterator::Subdirectories);
    const QDir base(root);
    while (it.hasNext()) {
        QFile f(it.next());
        if (f.open(QIODevice::ReadOnly)) files.insert(base.relativeFilePath(f.fileName()), QString::fromUtf8(f.readAll()));
    }
    return files;
}

// The libraries the build wrote out, one a line: name, "widgets" or "no-widgets", the libraries
// it links and its sources (lists separated by ';'), separated by tabs.
inline QList<Library> readLibraries(const QString& file, const QString& root)
{
    QList<Library> libs;
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) return libs;
    const QDir base(root);
    for (const QString& line : QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QStringList cols = line.split(QLatin1Char('\t'));
        if (cols.size() < 4) continue;
        Library l;
        l.name = cols[0];
        l.withoutWidgets = cols[1] == QLatin1String("no-widgets");
        l.links = cols[2].split(QLatin1Char(';'), Qt::SkipEmptyParts);
        for (const QString& s : cols[3].split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            const QString rel = base.relativeFilePath(QDir::cleanPath(s));
            if (!rel.startsWith(QLatin1String(".."))) l.sources << rel;
        }
        libs.append(l);
    }
    return libs;
}

} // namespace pcptest::layers
