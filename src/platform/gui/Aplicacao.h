#pragma once
// The program's application object: a failure that no screen caught and that reaches the event
// loop is shown through MostraFalha, and the loop goes on with the next event. Qt's own dialogs
// (buttons, file and print dialogs) speak Brazilian Portuguese from the start. A connection to
// the server made again after it broke is told to the user.
#include <QApplication>

namespace pcp::gui {

class Aplicacao : public QApplication {
    Q_OBJECT
public:
    Aplicacao(int& argc, char** argv);
    ~Aplicacao() override;
    bool notify(QObject* receiver, QEvent* event) override;
};

// Installs Qt's pt_BR translations from Qt's translations folder on the application, whatever
// the system's language; false when the folder has none (they are a package of their own).
bool CarregaTraducoesQt(QCoreApplication& app);

} // namespace pcp::gui
