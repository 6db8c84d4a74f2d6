#pragma once
// "Cadastro de Filiais": edits the current branch record, its complementary row and the branch's
// settings row of the running module, guarded by the per-operation passwords 9 (open) and 51
// (save). It serves every module of the suite, so the settings table follows cSistemaAtivo.
#include "core/Register.h"
#include "platform/db/Table.h"
#include <memory>

class QLineEdit;

namespace pcp::gui { class DBImage; }

namespace pcp::app {

class TFoCadFilial : public RegisterScreen {
    Q_OBJECT
public:
    explicit TFoCadFilial(QWidget* parent = nullptr);
    explicit TFoCadFilial(db::Database& db, QWidget* parent = nullptr);
    ~TFoCadFilial() override;
    static RegisterConfig configuracao();
    // The settings table of a module name ("FATURAMENTO" -> "FATURCFG" ...).
    static QString tabelaConfiguracao(const QString& sistema);

    db::Table& complemento() const { return *compl_; }
    db::Table* configuracaoFilial() const { return conf_.get(); }
    db::Table& codEnquadIPI() const { return *enquad_; }
    db::Table& sociosTitulares() const { return *socios_; }
    db::Table& rendimentos() const { return *rendimentos_; }
    bool senhaNegada() const { return negada_; }

public Q_SLOTS:
    void aplicarNosProdutos();
    void escolherLogo();
    void salvarLogo();
    void limparLogo();

protected:
    void formShow() override;
    void formClose() override;
    bool validate() override;
    std::optional<RecusaGravacao> postRecord() override;
    void afterSave() override;

private:
    void montaPaginas();
    void pesquisa(QLineEdit* edit, db::Dataset& ds, const QString& campo, const QString& select,
                  const QString& where, const QString& ordem, const QString& campoCodigo,
                  const QString& campoDescricao);
    void cancelaDemais();
    void abreSocios();
    bool abreConfiguracao();

    db::Table* compl_ = nullptr;
    std::unique_ptr<db::Table> conf_;
    db::Table* enquad_ = nullptr;
    db::Table* socios_ = nullptr;        // Y600
    db::Table* rendimentos_ = nullptr;   // Y611
    gui::DBImage* logo_ = nullptr;
    QWidget* dataSistema_ = nullptr;
    bool negada_ = false;
};

// The screen while it exists (it frees itself on close).
TFoCadFilial* FoCadFilial();

} // namespace pcp::app
