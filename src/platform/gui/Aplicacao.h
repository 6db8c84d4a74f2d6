#pragma once
// The program's application object: a failure that no screen caught and that reaches the event
// loop is shown through MostraFalha, and the loop goes on with the next event.
#include <QApplication>

namespace pcp::gui {

class Aplicacao : public QApplication {
    Q_OBJECT
public:
    Aplicacao(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

} // namespace pcp::gui
