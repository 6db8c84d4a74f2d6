#include "printing/JobFile.h"
#include "platform/text/Win1252.h"

#include <QDir>
#include <QFile>
#include <QStringDecoder>

namespace pcp {

QString NomeArquivoImpressao(const QDateTime& momento)
{
    const qint64 dias = QDate(1899, 12, 30).daysTo(momento.date());
    const double fracao = momento.time().msecsSinceStartOfDay() / 86400000.0;
    QString f = QString::number(fracao, 'f', 15);
    while (f.endsWith(u'0') && f.size() > 1 && f.contains(u'.')) f.chop(1);
    if (f.endsWith(u'.')) f.chop(1);
    f.remove(u'.');
    f.remove(u',');
    return QStringLiteral("TMP") + QString::number(dias) + f + QStringLiteral(".IMP");
}

QString PrefixoDiaImpressao(const QString& nomeArquivo)
{
    return nomeArquivo.left(8).toUpper();
}

int RemoveArquivosImpressao(const QString& pasta, const QString& manterPrefixo)
{
    QDir dir(pasta);
    if (pasta.isEmpty() || !dir.exists()) return 0;
    int removidos = 0;
    const auto nomes = dir.entryList({QStringLiteral("Tmp*.IMP")}, QDir::Files);
    for (const QString& nome : nomes) {
        if (!nome.startsWith(u"tmp", Qt::CaseInsensitive) || !nome.endsWith(u".imp", Qt::CaseInsensitive))
            continue;
        if (!manterPrefixo.isEmpty() && nome.left(8).compare(manterPrefixo, Qt::CaseInsensitive) == 0)
            continue;
        if (dir.remove(nome)) ++removidos;
    }
    return removidos;
}

QByteArray CodificaWindows1252(QStringView texto)
{
    return ToWin1252(texto.toString());
}

QString DecodificaWindows1252(const QByteArray& bytes)
{
    return FromWin1252(bytes);
}

QStringList LeArquivoImpressao(const QString& caminho)
{
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly)) return {};
    const QByteArray bytes = f.readAll();
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (utf8.hasError()) text = DecodificaWindows1252(bytes);
    if (text.isEmpty()) return {};
    QStringList lines = text.split(u'\n');
    if (lines.last().isEmpty()) lines.removeLast();
    for (QString& l : lines)
        if (l.endsWith(u'\r')) l.chop(1);
    return lines;
}

namespace {

// The page of `n` lines from line `i` on, without the printer prefix (compression + ESC "2").
QStringList paginaDoArquivo(const QStringList& lines, qsizetype i, qsizetype n)
{
    QStringList page = lines.mid(i, n);
    if (!page.isEmpty()) {
        QString& first = page.first();
        if (first.size() >= 3 && first.at(0).unicode() < u' ' && first.at(1).unicode() == 0x1B && first.at(2) == u'2')
            first.remove(0, 3);
    }
    return page;
}

} // namespace

QList<QStringList> PaginasArquivoImpressao(const QString& caminho, int linhasPorPagina)
{
    QList<QStringList> pages;
    if (linhasPorPagina < 1) return pages;
    const QStringList lines = LeArquivoImpressao(caminho);
    for (qsizetype i = 0; i < lines.size(); i += linhasPorPagina) pages.append(paginaDoArquivo(lines, i, linhasPorPagina));
    return pages;
}

QList<QStringList> PaginasArquivoImpressao(const QString& caminho, const QList<int>& linhasDasPaginas)
{
    QList<QStringList> pages;
    const QStringList lines = LeArquivoImpressao(caminho);
    qsizetype i = 0;
    for (int n : linhasDasPaginas) {
        if (i >= lines.size()) break;
        if (n < 1) continue;
        pages.append(paginaDoArquivo(lines, i, n));
        i += n;
    }
    // nothing of the file is dropped, even when it holds more than the pages said
    if (i < lines.size()) pages.append(paginaDoArquivo(lines, i, lines.size() - i));
    return pages;
}

} // namespace pcp
