#pragma once
// "Cadastro e Consulta de Markup :": the markups of every branch in one grid, found by code or
// description, included (the branch's highest code plus one, claimed when it is saved, so two
// users including at once get two codes), edited and deleted, each change in the audit log.
#include "core/Register.h"

class QLineEdit;
class QFrame;

namespace pcp::products {

class TfoCadMarkup : public RegisterScreen {
    Q_OBJECT
public:
    explicit TfoCadMarkup(QWidget* parent = nullptr);
    explicit TfoCadMarkup(db::Database& db, QWidget* parent = nullptr);
    static RegisterConfig configuracao();

    QChar modo() const { return cModoMarkup; }
    QLineEdit* codigoBusca() const { return eFtCodigo; }
    QLineEdit* descricaoBusca() const { return eFtDescricao; }

public Q_SLOTS:
    void btnconsultarClick();

protected:
    bool newRecord() override;
    void presetNewRecord(db::Dataset& ds) override;
    void afterSave() override;
    bool deleteRecord() override;

private:
    void ajustaBotoes();
    void registra(QChar modo, int codigo, const QString& descricao);

    QFrame* pnBusca = nullptr;
    QLineEdit* eFtCodigo = nullptr;
    QLineEdit* eFtDescricao = nullptr;
    QChar cModoMarkup = u' ';
};

} // namespace pcp::products
