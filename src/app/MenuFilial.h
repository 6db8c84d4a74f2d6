#pragma once
// The branch choice "Menu Empresa": lists the company's branches, makes the chosen one the
// current branch of the run and opens the menu bar. It comes back, with the same branch, when
// the menu bar is left; closing it (after a confirmation) closes every other screen.
#include "platform/gui/Form.h"

class QComboBox;
class QPushButton;

namespace pcp::app {

class TMenuFilial : public pcp::gui::Form {
    Q_OBJECT
public:
    explicit TMenuFilial(QWidget* parent = nullptr);
    ~TMenuFilial() override;

    // "OK": the chosen branch becomes current and the menu bar opens.
    void ok();

    QComboBox* filiais() const { return cbFilial_; }

Q_SIGNALS:
    // The window is gone (its destroy): the company choice comes back.
    void destroyedChoice();

protected:
    void formShow() override;
    bool formCloseQuery() override;
    void formClose() override;

private:
    void okImpl();
    void formShowImpl();
    QComboBox* cbFilial_ = nullptr;
    QPushButton* btnOk_ = nullptr;
    QPushButton* btnSair_ = nullptr;
    bool closing_ = false;
};

extern TMenuFilial* MenuFilial;

} // namespace pcp::app
