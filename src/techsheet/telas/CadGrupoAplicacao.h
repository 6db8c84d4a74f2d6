#pragma once
// "Cadastro de Grupos de Aplicações": the application groups (GrupoApl) in the tabbed register
// layout, with a third tab for the applications of a group (GrpAplIt) that a talão prints beside
// the size grid of each sector. The group code is typed; deleting a group deletes its items
// with it.
#include "core/Register.h"

namespace pcp::db { class Query; }
namespace pcp::gui { class DBLookupCombo; class DBEdit; }

namespace pcp::techsheet {

class TfoCadGrupoAplicacao : public RegisterScreen {
    Q_OBJECT
public:
    explicit TfoCadGrupoAplicacao(QWidget* parent = nullptr);
    explicit TfoCadGrupoAplicacao(db::Database& db, QWidget* parent = nullptr);
    static RegisterConfig configuracao();

    db::Table& itens() const { return *itens_; }
    gui::DBGrid* gradeItens() const { return gradeItens_; }
    bool editandoItem() const { return editandoItem_; }

public Q_SLOTS:
    // "Aplicações Relacionadas" of the "Cadastro" tab.
    void aplicacoesRelacionadas();
    void incluirItem();
    void alterarItem();
    void excluirItem();
    void gravarItem();
    void cancelarItem();
    void fecharItens();

protected:
    void formShow() override;
    void formClose() override;
    bool validate() override;
    bool deleteRecord() override;
    void afterSave() override;
    void afterCancel() override;

private:
    void estadoItens(bool editando);
    // A new group its include saved for its items goes again, with them; false when there was none.
    bool removeGravadoNaInclusao();

    db::Table* itens_ = nullptr;
    db::Query* aplicacoes_ = nullptr;
    gui::DBGrid* gradeItens_ = nullptr;
    QWidget* painelItens_ = nullptr;
    bool editandoItem_ = false;
    QVariantList gravadoNaInclusao_;   // branch and code of the new group saved for its items
};

} // namespace pcp::techsheet
