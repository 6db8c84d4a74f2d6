#pragma once
// The base of every failure the system reports to its user: message() is the text the screen
// shows. Screens catch it by type and show it through gui::MostraFalha.
#include <QString>
#include <stdexcept>

namespace pcp {

class Falha : public std::runtime_error {
public:
    explicit Falha(const QString& msg) : std::runtime_error(msg.toStdString()), msg_(msg) {}
    const QString& message() const { return msg_; }
private:
    QString msg_;
};

} // namespace pcp
