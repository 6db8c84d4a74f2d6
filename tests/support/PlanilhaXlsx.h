#pragma once
// Reads an .xlsx back in tests: the cells of its first sheet through the unzip tool.
#include <QMap>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QXmlStreamReader>

namespace pcptest {

// Cells of the first sheet of an .xlsx: "A1" -> text (numbers as written in the sheet).
inline QMap<QString, QString> celulas(const QString& xlsx, QString* folha = nullptr)
{
    auto unzip = [&](const QString& parte) {
        QProcess p;
        p.start(QStringLiteral("unzip"), {QStringLiteral("-p"), xlsx, parte});
        p.waitForFinished(30000);
        return p.readAllStandardOutput();
    };
    QStringList compartilhados;
    QXmlStreamReader ss(unzip(QStringLiteral("xl/sharedStrings.xml")));
    QString atual;
    while (!ss.atEnd()) {
        ss.readNext();
        if (ss.isStartElement() && ss.name() == QLatin1String("si"))
            atual.clear();
        else if (ss.isStartElement() && ss.name() == QLatin1String("t"))
            atual += ss.readElementText();
        else if (ss.isEndElement() && ss.name() == QLatin1String("si"))
            compartilhados << atual;
    }
    const QByteArray xml = unzip(QStringLiteral("xl/worksheets/sheet1.xml"));
    if (folha)
        *folha = QString::fromUtf8(xml);
    QMap<QString, QString> r;
    QXmlStreamReader x(xml);
    QString ref, tipo;
    while (!x.atEnd()) {
        x.readNext();
        if (x.isStartElement() && x.name() == QLatin1String("c")) {
            ref = x.attributes().value(QLatin1String("r")).toString();
            tipo = x.attributes().value(QLatin1String("t")).toString();
        } else if (x.isStartElement() && x.name() == QLatin1String("v")) {
            const QString v = x.readElementText();
            r[ref] = tipo == QLatin1String("s") ? compartilhados.value(v.toInt()) : v;
        }
    }
    return r;
}

inline bool temUnzip() { return !QStandardPaths::findExecutable(QStringLiteral("unzip")).isEmpty(); }

} // namespace pcptest
