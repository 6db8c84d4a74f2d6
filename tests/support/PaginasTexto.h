#pragma once
// Golden pages of text reports: expected lines built by column, the standard header, and the
// first difference between the pages a run printed and the pages expected.
#include <QList>
#include <QString>
#include <QStringList>
#include <initializer_list>
#include <utility>

namespace pcptest {

// A page line of `largura` columns: each text at its column (from 1), trailing blanks removed.
inline QString linha(int largura, std::initializer_list<std::pair<int, QString>> partes)
{
    QString l(largura, QLatin1Char(' '));
    for (const auto& [coluna, texto] : partes) l.replace(coluna - 1, texto.size(), texto);
    while (l.endsWith(QLatin1Char(' '))) l.chop(1);
    return l;
}

// The standard header of branch "FILIAL UM" at 08:00:01 of 05/03/2024, down to its rule.
inline QStringList cabecalhoPadrao(int largura, const QString& titulo, int pagina, const QString& subtitulo = {})
{
    QStringList l{linha(largura, {{1, QStringLiteral("PCP:FILIAL UM")}, {largura - 18, QStringLiteral("DATA.:05/03/2024")}}),
                  linha(largura, {{1, QStringLiteral("SISTEMA: QUARVO INFORMATICA LTDA")}, {largura - 15, QStringLiteral("HORA.:  08:00:01")}}),
                  linha(largura, {{1, titulo}, {largura - 15, QStringLiteral("PAG..:%1").arg(pagina, 10, 10, QLatin1Char('0'))}})};
    if (!subtitulo.isEmpty()) l << subtitulo;
    l << QString(largura, QLatin1Char('-'));
    return l;
}

// The first difference between two runs of pages ("" when they are the same), blank lines at the
// end of each page left out.
inline QString diferenca(QList<QStringList> got, const QList<QStringList>& esperado)
{
    for (QStringList& p : got)
        while (!p.isEmpty() && p.last().isEmpty()) p.removeLast();
    for (int p = 0; p < qMax(got.size(), esperado.size()); ++p)
        for (int i = 0; i < qMax(got.value(p).size(), esperado.value(p).size()); ++i)
            if (got.value(p).value(i) != esperado.value(p).value(i))
                return QStringLiteral("page %1 line %2:\n[%3]\n[%4]").arg(p + 1).arg(i + 1).arg(got.value(p).value(i), esperado.value(p).value(i));
    return {};
}

} // namespace pcptest
