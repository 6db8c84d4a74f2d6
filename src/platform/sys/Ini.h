#pragma once
// Ini files as Windows programs keep them: sections and keys found without regard to case,
// everything else in the file (comments, blank lines, order, other keys) left as it was.
#include <QString>
#include <QStringList>

namespace pcp {

class IniFile {
public:
    // Reads the file now; a missing or unreadable file reads as empty. Text is UTF-8, or
    // Windows-1252 when the bytes are not valid UTF-8 (such a file is written back in
    // Windows-1252 as long as the text fits).
    explicit IniFile(const QString& path);

    const QString& path() const { return m_path; }
    bool exists() const { return m_exists; }
    // The file exists but could not be read (errorString() says why).
    bool unreadable() const { return m_unreadable; }

    // Values are trimmed and lose one pair of enclosing quotes; keys before the first section
    // belong to no section and are not found. The first of repeated sections or keys counts.
    QString ReadString(const QString& section, const QString& key, const QString& def = {}) const;
    // The value as a whole number, def when missing or not a number.
    int ReadInteger(const QString& section, const QString& key, int def) const;
    // "0"/"1" as written by WriteBool, also "true"/"false"; def otherwise.
    bool ReadBool(const QString& section, const QString& key, bool def) const;

    // Writes "key=value", creating the section at the end of the file or the key after the
    // last key of its section. Line breaks in the value become blanks; a key or section name
    // that would break the file (empty, with "=", "[" "]" or line breaks) is refused.
    // Returns false when refused or the file cannot be written.
    bool WriteString(const QString& section, const QString& key, const QString& value);
    bool WriteInteger(const QString& section, const QString& key, int value);
    bool WriteBool(const QString& section, const QString& key, bool value);

    QStringList Sections() const;
    QStringList ReadSection(const QString& section) const;   // its keys, in file order
    bool SectionExists(const QString& section) const;
    bool ValueExists(const QString& section, const QString& key) const;
    bool EraseSection(const QString& section);
    bool DeleteKey(const QString& section, const QString& key);

    // With auto-save (the default) every change goes to disk at once, re-reading the file
    // first under a lock so that changes of another program are kept. Without it, changes
    // stay in memory until Save().
    void setAutoSave(bool on) { m_autoSave = on; }
    bool Save();
    void Reload();
    const QString& errorString() const { return m_error; }

private:
    struct Range { int header = -1; int end = -1; };   // header line, one past the last line
    Range findSection(const QString& section) const;
    int findKey(const Range& r, const QString& key, QString* value = nullptr) const;
    template <typename F> bool change(F apply);
    bool writeLines();

    QString m_path;
    QStringList m_lines;
    QString m_eol = QStringLiteral("\n");
    bool m_win1252 = false;
    bool m_exists = false;
    bool m_unreadable = false;
    bool m_autoSave = true;
    QString m_error;
};

// The value of the key, "" when the file, section or key is missing.
QString LeIni(const QString& Arquivo, const QString& Secao, const QString& Chave);
// Writes the value into Pasta + Arquivo (a "/" is put between them when Pasta lacks it),
// creating the folder, file, section or key as needed. False when it could not be written.
bool GravaIni(const QString& Valor, const QString& Secao, const QString& Chave, const QString& Pasta,
              const QString& Arquivo);

} // namespace pcp
