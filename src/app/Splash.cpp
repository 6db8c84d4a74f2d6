#include "app/Splash.h"
#include <QGuiApplication>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QScreen>
#include <QVBoxLayout>

namespace pcp::app {

namespace {
QLabel* panel(QWidget* parent, const QString& name, const QString& text)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    l->setAlignment(Qt::AlignCenter);
    l->setFixedHeight(56);
    QFont f = l->font();
    f.setBold(true);
    f.setPixelSize(23);
    l->setFont(f);
    l->setAutoFillBackground(true);
    return l;
}

QPixmap picture()
{
    QPixmap p(400, 265);
    QPainter g(&p);
    QLinearGradient grad(0, 0, 400, 265);
    grad.setColorAt(0, QColor(0x1f, 0x3b, 0x5c));
    grad.setColorAt(1, QColor(0x5a, 0x8f, 0xb8));
    g.fillRect(p.rect(), grad);
    g.setPen(Qt::white);
    QFont f = g.font();
    f.setPixelSize(20);
    g.setFont(f);
    g.drawText(p.rect(), Qt::AlignCenter, QStringLiteral("Planejamento e Controle\nda Produção"));
    return p;
}
} // namespace

TFormSplash::TFormSplash(QWidget* parent) : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("FormSplash"));
    setFixedSize(397, 355);
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);
    lay->addWidget(panel(this, QStringLiteral("pnTopo"), QStringLiteral("PCP")));
    auto* pic = new QLabel(this);
    pic->setObjectName(QStringLiteral("imFigura"));
    pic->setPixmap(picture());
    pic->setAlignment(Qt::AlignCenter);
    lay->addWidget(pic, 1);
    lay->addWidget(panel(this, QStringLiteral("pnRodape"), QStringLiteral("Quarvo Sistemas")));
    if (QScreen* s = QGuiApplication::primaryScreen()) move(s->availableGeometry().center() - rect().center());
}

} // namespace pcp::app
