#pragma once
// "Escolhe Componente": picks the component of the sheet line being edited from the branch's
// products, by code, reference or description, with two "Contendo na descrição" texts; the
// material/operation choice of installation 367 and the balance out for processing of 203 and
// 301. The chosen code and TipoItem go into the line.
#include "platform/db/Query.h"
#include "platform/gui/Form.h"
#include <QHash>

class QLabel;
class QLineEdit;
class QRadioButton;
class QWidget;

namespace pcp::gui { class DBGrid; }

namespace pcp::techsheet {

class TfoEscolheProduto : public gui::Form {
    Q_OBJECT
public:
    // `linha` is the sheet editor's line in edit; it receives Componente and TipoItem.
    TfoEscolheProduto(db::Database& db, db::Dataset* linha, QWidget* parent = nullptr);
    ~TfoEscolheProduto() override;
    void setPesquisa(const QString& texto) { pesquisaInicial_ = texto; }
    int ordem() const { return nOrdem_; }
    db::Query& consulta() { return consulta_; }
    void MontaConsultaComponentes();

protected:
    void formShow() override;
    void formClose() override;

private:
    void escolhe();
    void pesquisa(const QString& texto);
    void mostraSaldo();

    db::Database& db_;
    db::Dataset* linha_;
    db::Query consulta_;
    QHash<int, double> saldos_;
    int nOrdem_ = 2;
    QString pesquisaInicial_;
    gui::DBGrid* grid_ = nullptr;
    QLineEdit* edPesquisa_ = nullptr;
    QLineEdit* edContendo1_ = nullptr;
    QLineEdit* edContendo2_ = nullptr;
    QWidget* rgTipo_ = nullptr;
    QRadioButton* rbMaterial_ = nullptr;
    QRadioButton* rbOperacao_ = nullptr;
    QLabel* lbSaldo_ = nullptr;
    QLabel* lbSaldoValor_ = nullptr;
};

} // namespace pcp::techsheet
