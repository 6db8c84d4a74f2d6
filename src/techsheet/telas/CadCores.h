#pragma once
// "Cadastro de Cores": the colour register CORES of the company in the tabbed register layout.
// A new colour is proposed the highest code plus one (10 for the first), which may be typed
// over; a code in use is reported on leaving the field and refused on saving. A colour that an
// invoice, an order or a stock balance of any company of the installation still uses is not
// deleted. Installation 51 writes every saved colour into the stores' registers too.
#include "core/Register.h"

class QLineEdit;

namespace pcp::techsheet {

class TfoCadCores : public RegisterScreen {
    Q_OBJECT
public:
    explicit TfoCadCores(QWidget* parent = nullptr);
    explicit TfoCadCores(db::Database& db, QWidget* parent = nullptr);
    static RegisterConfig configuracao();

    // 1 by code, 2 by description.
    int ordem() const { return nOrdem_; }
    void setOrdem(int ordem);
    void ListaCores();

    QLineEdit* pesquisaCodigo() const { return edPesqCodigo_; }
    QLineEdit* pesquisaDescricao() const { return edPesqDescricao_; }

protected:
    void formShow() override;
    QVariant nextCode() override;
    bool validate() override;
    bool confirmDelete() override;
    void afterSave() override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    bool codigoEmUso(const QString& texto);
    void pesquisaPorCodigo(const QString& texto);
    void pesquisaPorDescricao(const QString& texto);

    QLineEdit* edPesqCodigo_ = nullptr;
    QLineEdit* edPesqDescricao_ = nullptr;
    int nOrdem_ = 1;
};

} // namespace pcp::techsheet
