/*
 * Makes the first start of the program listen on a local socket, while later starts send a request
 * to it. claim() gives false when another process answered and true when this one may go on; the
 * listening process reports a request as activationRequested(). The default name depends on user
 * and display, so a second display gets its own instance.
 */
#include "app/SingleInstance.h"
#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QWidget>

namespace pcp::app {

SingleInstance::SingleInstance(QString name, QObject* parent) : QObject(parent), name_(std::move(name)) {}

SingleInstance::~SingleInstance()
{
    if (server_) server_->close();
}

QString SingleInstance::defaultName()
{
    QString display = qEnvironmentVariable("WAYLAND_DISPLAY");
    if (display.isEmpty()) display = qEnvironmentVariable("DISPLAY");
    if (display.isEmpty()) display = qEnvironmentVariable("QT_QPA_PLATFORM", QStringLiteral("console"));
    // Hashing turns the display text into characters fit for a file name, and twelve digits keep
    // the path short, as socket paths have a length limit.
    const QByteArray key = QCryptographicHash::hash(display.toUtf8(), QCryptographicHash::Sha1).toHex().left(12);
    // The runtime folder is the user's own; the temp folder is shared, so the user goes in the name.
    QString dir = qEnvironmentVariable("XDG_RUNTIME_DIR");
    const QString user = qEnvironmentVariable("USER", QStringLiteral("user"));
    if (dir.isEmpty() || !QDir(dir).exists()) dir = QDir::tempPath();
    return QDir(dir).filePath(QStringLiteral("pcp-%1-%2.sock").arg(user, QString::fromLatin1(key)));
}

bool SingleInstance::askRunning()
{
    QLocalSocket s;
    s.connectToServer(name_);
    // A leftover socket file with no listener fails here too and counts as nobody running.
    if (!s.waitForConnected(500)) return false;
    s.write("front\n");
    s.waitForBytesWritten(500);
    s.disconnectFromServer();
    return true;
}

bool SingleInstance::claim()
{
    if (server_) return true;
    if (askRunning()) return false;
    auto srv = std::make_unique<QLocalServer>();
    srv->setSocketOptions(QLocalServer::UserAccessOption);
    if (!srv->listen(name_)) {
        // Another start may have come up just now; otherwise the socket is a leftover.
        if (askRunning()) return false;
        QLocalServer::removeServer(name_);
        if (!srv->listen(name_)) return true;   // run all the same rather than not at all
    }
    server_ = std::move(srv);
    connect(server_.get(), &QLocalServer::newConnection, this, [this] {
        // One signal can stand for several waiting connections, so the queue is emptied.
        while (QLocalSocket* c = server_->nextPendingConnection()) {
            connect(c, &QLocalSocket::disconnected, c, &QObject::deleteLater);
            connect(c, &QLocalSocket::readyRead, this, [this, c] {
                // The content is not examined; arriving data is itself the request.
                c->readAll();
                Q_EMIT activationRequested();
            });
        }
    });
    return true;
}

void bringToFront()
{
    QWidget* target = QApplication::activeModalWidget();
    if (!target) target = QApplication::activeWindow();
    if (!target) {
        const auto tops = QApplication::topLevelWidgets();
        // The loop runs to the end, so the last fitting window is taken; one at x = -1000 or
        // further left is passed over.
        for (QWidget* w : tops)
            if (w->isVisible() && w->x() > -1000) target = w;
    }
    if (!target) return;
    if (target->isMinimized()) target->showNormal();
    target->raise();
    target->activateWindow();
}

} // namespace pcp::app
