/*
 * Pads, cuts, counts, searches and filters QStrings and puts the marks into document numbers.
 * CortaTexto and ContaCaracteres walk the text through proximoCaractere, so a surrogate pair
 * counts as one there, while the other routines work in UTF-16 units. All of them return new
 * values and keep no state.
 */
#include "platform/text/StrUtil.h"

namespace pcp {

QString CompletaEsquerda(const QString& Texto, int Tamanho, QChar Caractere)
{
    if (Texto.size() >= Tamanho)
        return Texto;
    return QString(Tamanho - Texto.size(), Caractere) + Texto;
}

namespace {

// Where the character after the one at i begins.
qsizetype proximoCaractere(const QString& t, qsizetype i)
{
    // The bounds test comes before t[i + 1] is read. A surrogate without its partner counts as one
    // character, so the walk still moves on.
    if (t[i].isHighSurrogate() && i + 1 < t.size() && t[i + 1].isLowSurrogate())
        return i + 2;
    return i + 1;
}

} // namespace

QString CortaTexto(const QString& Texto, int Tamanho)
{
    if (Tamanho <= 0)
        return {};
    qsizetype i = 0;
    for (int n = 0; n < Tamanho && i < Texto.size(); ++n)
        i = proximoCaractere(Texto, i);
    return i < Texto.size() ? Texto.left(i) : Texto;
}

qsizetype ContaCaracteres(const QString& Texto)
{
    qsizetype n = 0;
    for (qsizetype i = 0; i < Texto.size(); i = proximoCaractere(Texto, i))
        ++n;
    return n;
}

QString RemoveCaracter(const QString& Texto, QChar Caractere)
{
    QString s = Texto;
    s.remove(Caractere);
    return s;
}

QString RepeteTexto(const QString& Texto, int Vezes)
{
    if (Vezes <= 0)
        return {};
    return Texto.repeated(Vezes);
}

int PosicaoTexto(const QString& Texto, const QString& Procurado)
{
    // indexOf finds an empty text at 0, which would come out as position 1.
    if (Procurado.isEmpty())
        return 0;
    // indexOf gives -1 when nothing is found, so adding one yields 0.
    return int(Texto.indexOf(Procurado)) + 1;
}

QString SoDigitos(const QString& Texto)
{
    QString s;
    s.reserve(Texto.size());
    for (QChar c : Texto)
        if (c >= u'0' && c <= u'9')
            s += c;
    return s;
}

namespace {

// Groups of the text at the given lengths joined by the marks; stops where the text ends, so
// a short text never gets a mark that nothing follows.
QString groups(const QString& text, std::initializer_list<int> sizes, std::initializer_list<QChar> marks)
{
    QString out;
    qsizetype pos = 0;
    auto mark = marks.begin();
    for (int size : sizes) {
        if (pos >= text.size())
            break;
        // A mark goes before each group but the first, so marks needs one entry fewer than sizes.
        if (pos > 0)
            out += *mark++;
        out += text.mid(pos, size);
        pos += size;
    }
    return out;
}

} // namespace

QString FormataCnpjCpf(const QString& Documento)
{
    if (Documento.size() == 14)
        return groups(Documento, {2, 3, 3, 4, 2}, {u'.', u'.', u'/', u'-'});
    return groups(Documento.left(11), {3, 3, 3, 2}, {u'.', u'.', u'-'});
}

} // namespace pcp
