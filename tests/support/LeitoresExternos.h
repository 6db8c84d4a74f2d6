#pragma once
// Programs that nobody on this project wrote, used in tests to open the files the program writes
// as people and customers' systems open them: iconv, LibreOffice headless, poppler, openpyxl.
// Each finder gives an empty result when its program is absent, so the test can skip.
#include <QByteArray>
#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QUrl>

namespace pcptest {

struct Saida {
    int codigo = -1;        // -1: did not start or did not end in time
    QByteArray out, err;
    bool ok() const { return codigo == 0; }
};

inline Saida roda(const QString& programa, const QStringList& args, const QByteArray& entrada = {}, int segundos = 120)
{
    Saida s;
    QProcess p;
    p.start(programa, args);
    if (!p.waitForStarted(10000))
        return s;
    if (!entrada.isEmpty())
        p.write(entrada);
    p.closeWriteChannel();
    if (!p.waitForFinished(segundos * 1000)) {
        p.kill();
        p.waitForFinished();
        s.err = p.readAllStandardError();
        return s;
    }
    s.out = p.readAllStandardOutput();
    s.err = p.readAllStandardError();
    s.codigo = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    return s;
}

inline QString programa(const QString& nome) { return QStandardPaths::findExecutable(nome); }

// Windows-1252 bytes read by iconv as UTF-8 text; false when iconv refuses them.
inline bool iconvDeWindows1252(const QByteArray& bytes, QString* texto)
{
    const Saida s = roda(programa(QStringLiteral("iconv")), {QStringLiteral("-f"), QStringLiteral("WINDOWS-1252"), QStringLiteral("-t"), QStringLiteral("UTF-8")}, bytes);
    if (!s.ok())
        return false;
    *texto = QString::fromUtf8(s.out);
    return true;
}

// LibreOffice's program ("soffice" of libreoffice-*-nogui), empty when it is not installed.
inline QString libreOffice()
{
    for (const char* n : {"soffice", "libreoffice"}) {
        const QString p = programa(QString::fromLatin1(n));
        if (!p.isEmpty())
            return p;
    }
    return {};
}

// Converts a file with LibreOffice headless ("pdf", "csv", ...) into `pasta`; the converted file's
// path, or empty with the reason in `erro`. Each call has a profile of its own, so tests may run
// side by side.
inline QString converteLibreOffice(const QString& arquivo, const QString& formato, const QString& pasta, QString* erro = nullptr)
{
    QTemporaryDir perfil;
    const QStringList args{QStringLiteral("-env:UserInstallation=") + QUrl::fromLocalFile(perfil.path()).toString(),
                           QStringLiteral("--headless"), QStringLiteral("--norestore"), QStringLiteral("--convert-to"), formato,
                           QStringLiteral("--outdir"), pasta, arquivo};
    const Saida s = roda(libreOffice(), args, {}, 240);
    const QString ext = formato.section(u':', 0, 0);
    const QString saida = QDir(pasta).filePath(QFileInfo(arquivo).completeBaseName() + u'.' + ext);
    if (!s.ok() || !QFileInfo::exists(saida)) {
        if (erro)
            *erro = QStringLiteral("soffice %1 (%2): %3 %4").arg(formato).arg(s.codigo).arg(QString::fromUtf8(s.out), QString::fromUtf8(s.err));
        return {};
    }
    return saida;
}

inline bool temPoppler()
{
    return !programa(QStringLiteral("pdfinfo")).isEmpty() && !programa(QStringLiteral("pdftotext")).isEmpty();
}

// A field of pdfinfo ("Pages", "Creator", "Page size"), empty when absent.
inline QString pdfInfo(const QString& pdf, const QString& campo)
{
    const QString info = QString::fromUtf8(roda(programa(QStringLiteral("pdfinfo")), {pdf}).out);
    const QRegularExpression re(QStringLiteral("^") + QRegularExpression::escape(campo) + QStringLiteral(":[ \\t]*(.*)$"),
                                QRegularExpression::MultilineOption);
    return re.match(info).captured(1).trimmed();
}

// The text of a PDF's pages as pdftotext lays it out; pages are separated by form feeds.
inline QString pdfTexto(const QString& pdf)
{
    return QString::fromUtf8(roda(programa(QStringLiteral("pdftotext")), {QStringLiteral("-layout"), pdf, QStringLiteral("-")}).out);
}

// A python3 that can import openpyxl (Debian's python3-openpyxl), empty when there is none.
inline QString pythonComOpenpyxl()
{
    QStringList candidatos{QStringLiteral("/usr/bin/python3")};
    const QString noPath = programa(QStringLiteral("python3"));
    if (!noPath.isEmpty())
        candidatos.prepend(noPath);
    for (const QString& p : candidatos)
        if (QFileInfo(p).isExecutable() && roda(p, {QStringLiteral("-c"), QStringLiteral("import openpyxl")}, {}, 60).ok())
            return p;
    return {};
}

// Runs a python script (given as text) and reads what it printed as JSON; null with the reason in
// `erro` when it failed.
inline QJsonDocument pythonJson(const QString& python, const QString& script, const QStringList& args, QString* erro = nullptr)
{
    const Saida s = roda(python, QStringList{QStringLiteral("-c"), script} + args, {}, 120);
    QJsonParseError pe;
    const QJsonDocument d = QJsonDocument::fromJson(s.out, &pe);
    if (!s.ok() || d.isNull()) {
        if (erro)
            *erro = QString::fromUtf8(s.err + s.out);
        return {};
    }
    return d;
}

} // namespace pcptest
