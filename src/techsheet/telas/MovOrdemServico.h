#pragma once
// "Cadastro de Ordens de Serviço": the branch's production orders in a list; an order's programme
// is changed on its own tab and its component lines on a third, one line at a time in a panel.
// A line still being typed when the order is saved or cancelled is posted or, when the user says
// so, dropped: never lost without a word.
#include "platform/gui/Form.h"

class QLineEdit;
class QLabel;
class QPushButton;

namespace pcp::db { class Database; class Query; class Table; }
namespace pcp::gui { class DBGrid; class PageControl; }

namespace pcp::techsheet {

class TfoMovOrdemServico : public gui::Form {
    Q_OBJECT
public:
    explicit TfoMovOrdemServico(QWidget* parent = nullptr);
    explicit TfoMovOrdemServico(db::Database& db, QWidget* parent = nullptr);

    gui::PageControl* PageControl = nullptr;
    gui::DBGrid* gdLista = nullptr;
    gui::DBGrid* gdComponentes = nullptr;
    QLineEdit* edPesquisa = nullptr;
    QLabel* lbPesquisa = nullptr;
    QLineEdit* edCliente = nullptr;
    QWidget* pnComponente = nullptr;

    db::Query& lista() const { return *lista_; }
    db::Table& ordens() const { return *ordens_; }
    db::Table& linhas() const { return *linhas_; }

public Q_SLOTS:
    void AlterarClick();
    void ExcluirClick();
    void GravarClick();
    void CancelarClick();
    void IncluirLinhaClick();
    void AlterarLinhaClick();
    void ExcluirLinhaClick();
    void GravarLinhaClick();
    void CancelarLinhaClick();
    void PesquisaChange(const QString& texto);

protected:
    void formShow() override;
    void formClose() override;

private:
    void abreListaOrdens();
    void editandoLinha(bool sim);
    void fechaDetalhes();
    // A line in the panel when the order is left: posted, or dropped when the user says No.
    bool resolveLinhaPendente();
    bool linhaPendente() const;

    db::Database& db_;
    db::Query* lista_ = nullptr;
    db::Query* produtos_ = nullptr;
    db::Query* aplicacoes_ = nullptr;
    db::Table* ordens_ = nullptr;
    db::Table* linhas_ = nullptr;
    QList<QPushButton*> botoesLinha_;
};

} // namespace pcp::techsheet
