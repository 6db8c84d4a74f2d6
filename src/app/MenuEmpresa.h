#pragma once
// The company choice "Seleção da Empresa", the program's main window: decides the company
// (from the suite launcher's command line, at once when there is one, after a group code when
// the companies belong to several groups, or from the list), fills the company part of the run
// state, points the alias at the company's data and opens the branch choice modally. Closing it
// ends the program.
#include "data/Instalacao.h"
#include "platform/db/Table.h"
#include "platform/gui/Form.h"
#include <QStringList>
#include <memory>

class QTimer;
class QPushButton;

namespace pcp::gui { class DBGrid; }

namespace pcp::app {

class TfoMenuEmpresa : public pcp::gui::Form {
    Q_OBJECT
public:
    // `args`: the command line without the program name.
    explicit TfoMenuEmpresa(const QStringList& args, QWidget* parent = nullptr);
    ~TfoMenuEmpresa() override;

    // The timer's work, 2 s after each show (tests call it at once).
    void onTimer();
    // "OK" with the current company row.
    void ok();
    // "Localiza Empresa" of the grid's pop-up menu.
    void localizaEmpresa();

    // Delay of the timer (2000 ms).
    static int& timerInterval();
    // Set while the program ends: the windows closing then start nothing.
    static bool& ending();

    bool launcherMode() const { return osExec_; }
    pcp::db::Table* empresas() const { return empresa_.get(); }
    pcp::gui::DBGrid* grid() const { return grid_; }
    QTimer* timer() const { return timer_; }
    int qtdEmpresas() const { return nQtdEmpresas_; }
    const QString& grupo() const { return cGrupo_; }
    bool onScreen() const;

protected:
    void formShow() override;
    void formClose() override;

private:
    void okImpl();
    void onTimerImpl();
    void localizaEmpresaImpl();
    void formShowImpl();
    void openCompanies();
    void closeCompanies();
    void branchChoice();
    void endOnAccessDenied();

    QStringList args_;
    bool osExec_ = false;
    pcp::data::Instalacao inst_;
    std::unique_ptr<pcp::db::Table> empresa_;
    pcp::gui::DBGrid* grid_ = nullptr;
    QPushButton* btnOk_ = nullptr;
    QPushButton* btnSair_ = nullptr;
    QTimer* timer_ = nullptr;
    unsigned short nQtdEmpresas_ = 0;
    QString cGrupo_;
    int tag_ = 0;
    bool choosing_ = false;
    QPointer<QObject> watched_;   // the branch choice whose end brings this window back
};

extern TfoMenuEmpresa* foMenuEmpresa;

// Group code as the company table shows it ("1", "12").
QString grupoTexto(const QVariant& grupo);

} // namespace pcp::app
