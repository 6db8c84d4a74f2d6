#pragma once
// Windows-1252 text for the files that Windows programs of the suite read and write.
#include <QByteArray>
#include <QString>

namespace pcp {

// Characters that Windows-1252 cannot hold become "?". The text is composed first (NFC), so a
// letter followed by its combining accent is written as the accented letter.
QByteArray ToWin1252(const QString& text);
// The five bytes Windows-1252 leaves undefined (81 8D 8F 90 9D) come back as the control
// characters of the same code, as Windows reads them, so nothing is lost.
QString FromWin1252(const QByteArray& bytes);

// True when every character of the composed text has a Windows-1252 byte.
bool FitsWin1252(const QString& text);

// Text of a file: UTF-8 when the bytes are valid UTF-8 (a BOM is dropped), Windows-1252
// otherwise. `wasUtf8`, when given, tells which reading was taken.
QString DecodeUtf8OrWin1252(const QByteArray& bytes, bool* wasUtf8 = nullptr);

} // namespace pcp
