#include <QApplication>
#include <QLabel>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("PCP"));
    QLabel l(QStringLiteral("PCP"));
    l.show();
    return app.exec();
}
