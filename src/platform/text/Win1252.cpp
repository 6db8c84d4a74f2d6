#include "platform/text/Win1252.h"

#include <QStringDecoder>
#include <QtGlobal>
#include <cerrno>
#include <iconv.h>
#include <optional>

namespace pcp {

namespace {

class Iconv {
public:
    Iconv(const char* to, const char* from) : m_cd(iconv_open(to, from)) {}
    ~Iconv() { if (ok()) iconv_close(m_cd); }
    Iconv(const Iconv&) = delete;
    Iconv& operator=(const Iconv&) = delete;
    bool ok() const { return m_cd != reinterpret_cast<iconv_t>(-1); }
    iconv_t get() const { return m_cd; }
    void reset() { iconv(m_cd, nullptr, nullptr, nullptr, nullptr); }

private:
    iconv_t m_cd;
};

// Converts one whole buffer; `onBad` is called at every byte sequence iconv refuses and
// returns how many input bytes to skip and what to write instead.
template <typename OnBad>
QByteArray convert(Iconv& cd, const QByteArray& in, OnBad onBad)
{
    QByteArray out;
    out.reserve(in.size() + 8);
    char* src = const_cast<char*>(in.constData());
    size_t srcLeft = size_t(in.size());
    char buf[4096];
    while (srcLeft > 0) {
        char* dst = buf;
        size_t dstLeft = sizeof buf;
        const size_t r = iconv(cd.get(), &src, &srcLeft, &dst, &dstLeft);
        out.append(buf, qsizetype(dst - buf));
        if (r == size_t(-1)) {
            if (errno == E2BIG)
                continue;
            // EILSEQ or EINVAL (cut sequence at the end)
            const auto [skip, replacement] = onBad(src, srcLeft);
            out.append(replacement);
            src += skip;
            srcLeft -= skip;
            cd.reset();
        }
    }
    // flush shift state (none for these encodings, but keeps iconv tidy)
    char* dst = buf;
    size_t dstLeft = sizeof buf;
    iconv(cd.get(), nullptr, nullptr, &dst, &dstLeft);
    out.append(buf, qsizetype(dst - buf));
    return out;
}

size_t utf8Length(const char* p, size_t left)
{
    const auto b = static_cast<unsigned char>(*p);
    size_t len = 1;
    if (b >= 0xF0) len = 4;
    else if (b >= 0xE0) len = 3;
    else if (b >= 0xC0) len = 2;
    return qMin(len, left);
}

} // namespace

namespace {

// Below 0x80 and from 0xA0 to 0xFF Windows-1252 is Latin-1: the character is its byte.
bool mesmoByte(char16_t c) { return c < 0x80 || (c >= 0xA0 && c <= 0xFF); }

} // namespace

QByteArray ToWin1252(const QString& input)
{
    if (input.isEmpty())
        return {};
    // text pasted as a letter and its combining accent ("E" + U+0301) has a byte as one letter
    const QString text = input.normalized(QString::NormalizationForm_C);
    // the codec only sees the runs of other characters (a pair of surrogates stays in one run)
    std::optional<Iconv> cd;
    QByteArray out;
    out.reserve(text.size());
    const char16_t* p = reinterpret_cast<const char16_t*>(text.constData());
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n;) {
        qsizetype j = i;
        while (j < n && mesmoByte(p[j]))
            ++j;
        if (j > i) {
            const qsizetype base = out.size();
            out.resize(base + (j - i));
            char* d = out.data() + base;
            for (qsizetype k = i; k < j; ++k)
                *d++ = char(p[k]);
            i = j;
            continue;
        }
        while (j < n && !mesmoByte(p[j]))
            ++j;
        if (!cd) {
            cd.emplace("WINDOWS-1252", "UTF-8");
            if (!cd->ok())
                qWarning("Windows-1252 conversion is not available; writing Latin-1");
        }
        const QString trecho = text.mid(i, j - i);
        if (!cd->ok()) {
            out += trecho.toLatin1();
        } else {
            out += convert(*cd, trecho.toUtf8(), [](const char* q, size_t left) {
                const auto b = static_cast<unsigned char>(*q);
                // C1 controls 81 8D 8F 90 9D have no glyph in Windows-1252 but keep their byte.
                if (left >= 2 && b == 0xC2) {
                    const auto c = static_cast<unsigned char>(q[1]);
                    if (c == 0x81 || c == 0x8D || c == 0x8F || c == 0x90 || c == 0x9D)
                        return std::pair<size_t, QByteArray>(2, QByteArray(1, char(c)));
                }
                return std::pair<size_t, QByteArray>(utf8Length(q, left), QByteArrayLiteral("?"));
            });
            cd->reset();
        }
        i = j;
    }
    return out;
}

QString FromWin1252(const QByteArray& bytes)
{
    if (bytes.isEmpty())
        return {};
    Iconv cd("UTF-8", "WINDOWS-1252");
    if (!cd.ok()) {
        qWarning("Windows-1252 conversion is not available; reading Latin-1");
        return QString::fromLatin1(bytes);
    }
    const QByteArray utf8 = convert(cd, bytes, [](const char* p, size_t) {
        // an undefined byte: the control character of the same code
        return std::pair<size_t, QByteArray>(1, QString(QChar(static_cast<unsigned char>(*p))).toUtf8());
    });
    return QString::fromUtf8(utf8);
}

bool FitsWin1252(const QString& text)
{
    return FromWin1252(ToWin1252(text)) == text.normalized(QString::NormalizationForm_C);
}

QString DecodeUtf8OrWin1252(const QByteArray& bytes, bool* wasUtf8)
{
    QStringDecoder dec(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString s = dec.decode(bytes);
    if (!dec.hasError()) {
        if (s.startsWith(QChar(0xFEFF)))
            s.remove(0, 1);
        if (wasUtf8)
            *wasUtf8 = true;
        return s;
    }
    if (wasUtf8)
        *wasUtf8 = false;
    return FromWin1252(bytes);
}

} // namespace pcp
