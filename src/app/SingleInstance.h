#pragma once
// One running program per user and desktop: the first start listens on a local socket named
// after the user's runtime folder and the display; a later start finds it, asks it to come to
// the front and ends.
#include <QObject>
#include <QString>
#include <memory>

class QLocalServer;

namespace pcp::app {

class SingleInstance : public QObject {
    Q_OBJECT
public:
    explicit SingleInstance(QString name = defaultName(), QObject* parent = nullptr);
    ~SingleInstance() override;

    // The socket name of this user and display.
    static QString defaultName();

    // True when this process is the one that runs; false when another one answered (it was
    // asked to come to the front).
    bool claim();
    bool isPrimary() const { return server_ != nullptr; }

Q_SIGNALS:
    // Another start asked this program to come to the front.
    void activationRequested();

private:
    bool askRunning();
    QString name_;
    std::unique_ptr<QLocalServer> server_;
};

// Brings the program's most recent window to the front.
void bringToFront();

} // namespace pcp::app
