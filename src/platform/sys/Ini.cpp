/*
 * Holds an ini file as a list of lines and edits only the lines concerned, which is how comments
 * and order survive. Reads work on the lines in memory: findSection() gives a range, findKey()
 * searches it and splitKey() takes each line apart. Edits are handed as lambdas to change(), which
 * with auto-save on locks, reloads, applies and writes back through GravaArquivo(). With auto-save
 * off they touch only memory until Save().
 */
#include "platform/sys/Ini.h"
#include "platform/sys/GravaArquivo.h"

#include "platform/text/Win1252.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>

namespace pcp {

namespace {

bool isComment(const QString& trimmed)
{
    return trimmed.startsWith(u';') || trimmed.startsWith(u'#');
}

// Section name of a header line, or a null string.
QString headerName(const QString& line)
{
    const QString t = line.trimmed();
    if (!t.startsWith(u'['))
        return {};
    const qsizetype close = t.indexOf(u']');
    if (close < 0)
        return {};
    QString name = t.mid(1, close - 1).trimmed();
    // Callers tell a header from an ordinary line by isNull(), so "[]" must give a name that is
    // empty but not null.
    if (name.isNull())
        name = QStringLiteral("");
    return name;
}

bool splitKey(const QString& line, QString* key, QString* value)
{
    const QString t = line.trimmed();
    if (t.isEmpty() || isComment(t) || t.startsWith(u'['))
        return false;
    const qsizetype eq = t.indexOf(u'=');
    // A line that starts with "=" has no key and is passed over like one without "=".
    if (eq <= 0)
        return false;
    *key = t.left(eq).trimmed();
    if (value) {
        QString v = t.mid(eq + 1).trimmed();
        // The size test keeps a lone quote from counting as both the opening and the closing one.
        // Quotes must match: 'a' gives a, while "a' stays as it is.
        if (v.size() >= 2 && (v.front() == u'"' || v.front() == u'\'') && v.back() == v.front())
            v = v.mid(1, v.size() - 2);
        *value = v;
    }
    return !key->isEmpty();
}

bool same(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

bool validName(const QString& s)
{
    const QString t = s.trimmed();
    return !t.isEmpty() && !t.contains(u'=') && !t.contains(u'[') && !t.contains(u']') && !t.contains(u'\n')
        && !t.contains(u'\r');
}

} // namespace

IniFile::IniFile(const QString& path) : m_path(path)
{
    Reload();
}

void IniFile::Reload()
{
    m_lines.clear();
    m_win1252 = false;
    QFile f(m_path);
    m_exists = f.exists();
    m_unreadable = false;
    if (!m_exists)
        return;
    if (!f.open(QIODevice::ReadOnly)) {
        m_unreadable = true;
        m_error = f.errorString();
        return;
    }
    const QByteArray bytes = f.readAll();
    if (f.error() != QFileDevice::NoError) {
        m_unreadable = true;
        m_error = f.errorString();
        return;
    }
    bool utf8 = true;
    const QString text = DecodeUtf8OrWin1252(bytes, &utf8);
    m_win1252 = !utf8;
    // The first line break decides the ending for the whole file. The loop below takes the "\r"
    // off the lines, so a file with mixed endings is written back with one kind.
    const qsizetype nl = text.indexOf(u'\n');
    if (nl > 0 && text[nl - 1] == u'\r')
        m_eol = QStringLiteral("\r\n");
    m_lines = text.split(u'\n');
    // Text ending in a line break splits into one empty piece too many: "a=1\n" gives "a=1" and
    // "". Kept, it would add a blank line at each write, since writeLines() ends every line with
    // m_eol.
    if (!m_lines.isEmpty() && m_lines.back().isEmpty())
        m_lines.removeLast();
    for (QString& l : m_lines)
        if (l.endsWith(u'\r'))
            l.chop(1);
}

// The range runs from the header to the next header of whatever name, or to the end of the lines.
// With "[a]", "x=1", "[b]", looking for "a" gives header 0 and end 2. A missing section leaves
// header at -1, which callers must test.
IniFile::Range IniFile::findSection(const QString& section) const
{
    Range r;
    const QString wanted = section.trimmed();
    for (int i = 0; i < m_lines.size(); ++i) {
        const QString name = headerName(m_lines[i]);
        if (name.isNull())
            continue;
        if (r.header >= 0) {
            r.end = i;
            return r;
        }
        if (same(name, wanted))
            r.header = i;
    }
    if (r.header >= 0)
        r.end = int(m_lines.size());
    return r;
}

// Returns an index into m_lines, good only until the lines change or are reloaded, or -1 when the
// key or section is missing.
int IniFile::findKey(const Range& r, const QString& key, QString* value) const
{
    if (r.header < 0)
        return -1;
    const QString wanted = key.trimmed();
    for (int i = r.header + 1; i < r.end; ++i) {
        QString k;
        if (splitKey(m_lines[i], &k, value) && same(k, wanted))
            return i;
    }
    return -1;
}

QString IniFile::ReadString(const QString& section, const QString& key, const QString& def) const
{
    QString v;
    // findKey() fills v from each key line it tries, so after a miss v may hold another key's
    // value and must not be returned.
    if (findKey(findSection(section), key, &v) < 0)
        return def;
    return v;
}

int IniFile::ReadInteger(const QString& section, const QString& key, int def) const
{
    bool ok = false;
    // A missing key reads as empty text, which toInt() rejects just as it does "12abc" or a number
    // too large for an int; all of them end in def.
    const int v = ReadString(section, key).toInt(&ok);
    return ok ? v : def;
}

bool IniFile::ReadBool(const QString& section, const QString& key, bool def) const
{
    const QString v = ReadString(section, key).trimmed();
    bool ok = false;
    const int n = v.toInt(&ok);
    // Any number other than 0 is true, "-1" included; the words are tried only when the value is
    // not a number.
    if (ok)
        return n != 0;
    if (same(v, QStringLiteral("true")))
        return true;
    if (same(v, QStringLiteral("false")))
        return false;
    return def;
}

// `apply` edits m_lines and returns whether to go on to writing. It must look up its line indexes
// itself, because the reload just before it may have moved them.
template <typename F>
bool IniFile::change(F apply)
{
    if (!m_autoSave)
        return apply();
    // Read, change and write under a lock so two programs writing the same file lose nothing.
    const QFileInfo fi(m_path);
    // The folder has to exist before the lock is tried, as the lock file sits beside the ini file.
    if (!QDir().mkpath(fi.absolutePath())) {
        m_error = QStringLiteral("Não foi possível criar a pasta ") + fi.absolutePath();
        return false;
    }
    QLockFile lock(m_path + QStringLiteral(".lock"));
    // A lock file older than 10 seconds counts as left over and may be taken; otherwise tryLock()
    // waits up to 5 seconds. The lock is held until this function returns, so it covers the write
    // too.
    lock.setStaleLockTime(10000);
    if (!lock.tryLock(5000)) {
        m_error = QStringLiteral("Arquivo em uso: ") + m_path;
        return false;
    }
    // This replaces the lines in memory, so changes made with auto-save off need a Save() before
    // auto-save is turned on again.
    Reload();
    if (!apply())
        return false;
    return writeLines();
}

bool IniFile::WriteString(const QString& section, const QString& key, const QString& value)
{
    if (!validName(section) || !validName(key)) {
        m_error = QStringLiteral("Nome de seção ou chave inválido: [") + section + QStringLiteral("] ") + key;
        qWarning("%s", qPrintable(m_error));
        return false;
    }
    QString v = value;
    // The pair is replaced first so that "\r\n" becomes one blank and not two.
    v.replace(QStringLiteral("\r\n"), QStringLiteral(" ")).replace(u'\r', u' ').replace(u'\n', u' ');
    return change([&] {
        Range r = findSection(section);
        if (r.header < 0) {
            if (!m_lines.isEmpty() && !m_lines.back().trimmed().isEmpty())
                m_lines << QString();
            m_lines << u'[' + section.trimmed() + u']';
            m_lines << key.trimmed() + u'=' + v;
            return true;
        }
        const int at = findKey(r, key);
        if (at >= 0) {
            QString existing;
            // The key keeps the spelling it has in the file, while blanks around "=" and quotes
            // around the old value go: writing b to "nome" turns Nome = "a" into Nome=b.
            splitKey(m_lines[at], &existing, nullptr);
            m_lines[at] = existing + u'=' + v;
            return true;
        }
        // The new line goes after the last key, ahead of blank lines and comments that close the
        // section. For "[a]", "x=1", "", "[b]" the place is 2; in a section without keys it is
        // right below the header.
        int insertAt = r.header + 1;
        for (int i = r.header + 1; i < r.end; ++i) {
            QString k;
            if (splitKey(m_lines[i], &k, nullptr))
                insertAt = i + 1;
        }
        m_lines.insert(insertAt, key.trimmed() + u'=' + v);
        return true;
    });
}

bool IniFile::WriteInteger(const QString& section, const QString& key, int value)
{
    return WriteString(section, key, QString::number(value));
}

bool IniFile::WriteBool(const QString& section, const QString& key, bool value)
{
    return WriteString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

QStringList IniFile::Sections() const
{
    QStringList out;
    for (const QString& l : m_lines) {
        const QString name = headerName(l);
        if (!name.isNull() && !out.contains(name, Qt::CaseInsensitive))
            out << name;
    }
    return out;
}

QStringList IniFile::ReadSection(const QString& section) const
{
    QStringList out;
    const Range r = findSection(section);
    if (r.header < 0)
        return out;
    for (int i = r.header + 1; i < r.end; ++i) {
        QString k;
        if (splitKey(m_lines[i], &k, nullptr) && !out.contains(k, Qt::CaseInsensitive))
            out << k;
    }
    return out;
}

bool IniFile::SectionExists(const QString& section) const
{
    return findSection(section).header >= 0;
}

bool IniFile::ValueExists(const QString& section, const QString& key) const
{
    return findKey(findSection(section), key) >= 0;
}

bool IniFile::EraseSection(const QString& section)
{
    // Without auto-save the lines in memory settle whether there is anything to erase. With it,
    // only the reload inside change() can tell, since another program may have added the section.
    if (!m_autoSave && !SectionExists(section))
        return true;
    return change([&] {
        // every copy of the section goes
        for (Range r = findSection(section); r.header >= 0; r = findSection(section))
            m_lines.erase(m_lines.begin() + r.header, m_lines.begin() + r.end);
        return true;
    });
}

// A key that is not there counts as deleted. Only the first match goes, so a repeated key further
// down the section becomes the one that is found.
bool IniFile::DeleteKey(const QString& section, const QString& key)
{
    return change([&] {
        const int at = findKey(findSection(section), key);
        if (at >= 0)
            m_lines.removeAt(at);
        return true;
    });
}

// Unlike change(), this does not reload: the lines in memory replace whatever the file holds by
// now. The lock only keeps two writers from overlapping.
bool IniFile::Save()
{
    const QFileInfo fi(m_path);
    if (!QDir().mkpath(fi.absolutePath())) {
        m_error = QStringLiteral("Não foi possível criar a pasta ") + fi.absolutePath();
        return false;
    }
    QLockFile lock(m_path + QStringLiteral(".lock"));
    lock.setStaleLockTime(10000);
    if (!lock.tryLock(5000)) {
        m_error = QStringLiteral("Arquivo em uso: ") + m_path;
        return false;
    }
    return writeLines();
}

bool IniFile::writeLines()
{
    QString text;
    for (const QString& l : m_lines)
        text += l + m_eol;
    // One character outside Windows-1252 turns the whole file to UTF-8, so that no text is lost
    // and the file stays in a single encoding.
    const QByteArray bytes = (m_win1252 && FitsWin1252(text)) ? ToWin1252(text) : text.toUtf8();
    QString motivo;
    if (!GravaArquivo(m_path, bytes, &motivo)) {
        m_error = QStringLiteral("Não foi possível gravar o arquivo ") + m_path + QStringLiteral(": ") + motivo;
        qWarning("%s", qPrintable(m_error));
        return false;
    }
    m_exists = true;
    m_error.clear();
    return true;
}

QString LeIni(const QString& Arquivo, const QString& Secao, const QString& Chave)
{
    return IniFile(Arquivo).ReadString(Secao, Chave);
}

// Auto-save is on by default, so the value is on disk when this returns true.
bool GravaIni(const QString& Valor, const QString& Secao, const QString& Chave, const QString& Pasta,
              const QString& Arquivo)
{
    QString path = Pasta;
    if (!path.isEmpty() && !path.endsWith(u'/') && !path.endsWith(u'\\'))
        path += u'/';
    path += Arquivo;
    IniFile ini(path);
    return ini.WriteString(Secao, Chave, Valor);
}

} // namespace pcp
