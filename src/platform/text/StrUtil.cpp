#include "platform/text/StrUtil.h"

namespace pcp {

QString CompletaEsquerda(const QString& Texto, int Tamanho, QChar Caractere)
{
    if (Texto.size() >= Tamanho)
        return Texto;
    return QString(Tamanho - Texto.size(), Caractere) + Texto;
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
    if (Procurado.isEmpty())
        return 0;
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
