#pragma once
// With PCP_DOCS_PRINTS naming a folder, page 1 of a print as <folder>/<name>.png: the pictures
// of docs/prints are made by the tests that check the prints.
#include "platform/report/DisplayList.h"
#include "platform/report/Painter.h"
#include <QImage>
#include <QPainter>
#include <QtTest>

namespace pcptest {

inline void documenta(const pcp::report::Document& d, const QString& nome)
{
    const QString dir = qEnvironmentVariable("PCP_DOCS_PRINTS");
    if (dir.isEmpty() || d.pages.isEmpty()) return;
    const double pxPorMm = 120 / 25.4;
    const QSizeF mm = d.format.size();
    QImage img(QSize(int(mm.width() * pxPorMm), int(mm.height() * pxPorMm)), QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    pcp::report::paintPage(p, d.pages[0], pxPorMm);
    p.end();
    QVERIFY(img.save(dir + QLatin1Char('/') + nome + QStringLiteral(".png")));
}

} // namespace pcptest
