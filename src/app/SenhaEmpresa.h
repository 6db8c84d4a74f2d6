#pragma once
// "Verificação de Senha": asks the password of the company chosen. The text typed last is kept
// in memory for the run only (never written to disk or to a log); each show empties it.
#include "platform/gui/Form.h"

class QLineEdit;
class QPushButton;

namespace pcp::app {

// The company password typed last in this run.
QString& cSenhaEmpresa();

class TfoSenhaEmpresa : public pcp::gui::Form {
    Q_OBJECT
public:
    explicit TfoSenhaEmpresa(QWidget* parent = nullptr);
    ~TfoSenhaEmpresa() override;

    QLineEdit* edSenha;
    QPushButton *btOK, *btCancelar;

protected:
    void formShow() override;
    void formClose() override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void ok();
    void cancela();
};

// Cleared when the screen frees itself.
extern TfoSenhaEmpresa* foSenhaEmpresa;

} // namespace pcp::app
