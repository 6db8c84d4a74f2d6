#pragma once
// "Intervalo de Codigos": the first, last and last used code of six kinds of register, and the
// next code of the kind chosen. The caller fills the labels and reads "PRÓXIMO" after OK.
#include "platform/gui/Form.h"

class QButtonGroup;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace pcp::app {

class TLimiteCodigo : public pcp::gui::Form {
    Q_OBJECT
public:
    static constexpr int nItens = 6;
    explicit TLimiteCodigo(QWidget* parent = nullptr);
    ~TLimiteCodigo() override;

    // -1 when no kind is chosen.
    int itemIndex() const;
    void setItemIndex(int i);

    QButtonGroup* rgDescricao;
    QRadioButton* rbItem[nItens];
    QLabel* lblDe[nItens];
    QLabel* lblA[nItens];
    QLabel* lblUltimo[nItens];
    QLineEdit* edProximo;
    QPushButton* btOK;

protected:
    void formShow() override;

private:
    void itemEscolhido(int i);
    void ok();
};

extern TLimiteCodigo* LimiteCodigo;

} // namespace pcp::app
