#pragma once
// "Quarvo - Imposto de Importação Por Origem (País) :": the import-tax rates of the register's
// current product, one per country of origin. Modal, left only by "Sair" (hidden while a row is
// entered or edited). The checks and texts are ImpostoImportacao's.
#include "platform/db/Database.h"
#include "platform/db/Table.h"
#include "platform/gui/Form.h"

#include <QHash>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace pcp::gui { class DBGrid; }

namespace pcp::products {

// The product whose rates are kept.
struct ProdutoImportacao {
    int filial = 0;
    int codigo = 0;
    QString nome;
    QString referencia;
};

class TFoCadImpostoImportacaoPorOrigem : public gui::Form {
    Q_OBJECT
public:
    TFoCadImpostoImportacaoPorOrigem(db::Database& db, const ProdutoImportacao& produto, QWidget* parent = nullptr);
    ~TFoCadImpostoImportacaoPorOrigem() override;

    db::Table& aliquotas() const { return *TAliqImportacao; }
    QChar operacao() const { return cOperacaoImp; }

    QLineEdit* edPais = nullptr;
    QComboBox* cbNomePais = nullptr;
    QLineEdit* edPercImpImportacao = nullptr;
    QGroupBox* gbDados = nullptr;
    QPushButton* BtnIncluir = nullptr;
    QPushButton* BtnAlterar = nullptr;
    QPushButton* BtnExcluir = nullptr;
    QPushButton* BtnSair = nullptr;
    QPushButton* BtnGravar = nullptr;
    QPushButton* BtnCancelar = nullptr;
    gui::DBGrid* grid = nullptr;

public Q_SLOTS:
    void BtnIncluirClick();
    void BtnAlterarClick();
    void BtnGravarClick();
    void BtnCancelarClick();
    void BtnExcluirClick();
    void BtnSairClick() { close(); }

protected:
    void formClose() override;

private:
    void navegando();
    void editando();
    void paisDigitado();
    void nomeEscolhido(int indice);

    db::Database& db_;
    ProdutoImportacao produto_;
    db::Table* TAliqImportacao = nullptr;
    QHash<QString, QString> nomesPaises_;
    QChar cOperacaoImp = u' ';
};

} // namespace pcp::products
