#pragma once
// "Cadastro de Aplicações": the applications of APLICA (where a component goes in the product
// and how consumption reports, production orders and per-size consumption treat its lines) in
// the one-panel register layout, with the search "Pesquisa", the list by code or description
// and the report "RELATORIO DE APLICACOES". The code of a new application is asked first and
// refused when in use; deleting an application that sheet lines still name warns how many.
#include "core/Register.h"

class QLineEdit;

namespace pcp::db { class Query; }
namespace pcp::gui { class IncrementalSearch; }

namespace pcp::techsheet {

class TfoCadAplicacao : public RegisterScreen {
    Q_OBJECT
public:
    explicit TfoCadAplicacao(QWidget* parent = nullptr);
    explicit TfoCadAplicacao(db::Database& db, QWidget* parent = nullptr);
    static RegisterConfig configuracao(db::Dataset* grupos);

    // 0 code order, 1 description order.
    int ordem() const { return nOrdem_; }
    void setOrdem(int ordem);
    void ListaAplicacoes();
    QLineEdit* pesquisa() const { return edPesquisa_; }
    db::Query* grupos() const { return grupos_; }

    // "Imprimir": the listing of the applications in the list's order.
    void imprime();

protected:
    void formShow() override;
    void formClose() override;
    void presetNewRecord(db::Dataset& ds) override;
    bool confirmDelete() override;

private:
    TfoCadAplicacao(db::Database& db, db::Query* grupos, QWidget* parent);
    void pintaTitulos();

    db::Query* grupos_ = nullptr;
    QLineEdit* edPesquisa_ = nullptr;
    gui::IncrementalSearch* busca_ = nullptr;
    int nOrdem_ = 1;
};

} // namespace pcp::techsheet
