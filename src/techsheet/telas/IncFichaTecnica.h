#pragma once
// "Inclusão de Ficha Técnica": the complement of a new sheet of the product chosen in the sheet
// editor. "OK" creates the header (with the rails the installation starts with) unless the
// product has a sheet with that complement.
#include "platform/db/Database.h"
#include "platform/gui/Form.h"

class QLabel;
class QLineEdit;

namespace pcp::techsheet {

class TfoIncFichaTecnica : public gui::Form {
    Q_OBJECT
public:
    explicit TfoIncFichaTecnica(db::Database& db, QWidget* parent = nullptr);
    void setProduto(int codigo, const QString& nome);
    QString complemento() const;

protected:
    void formShow() override;

private:
    void ok();
    db::Database& db_;
    int produto_ = 0;
    QLabel* lbProduto_ = nullptr;
    QLineEdit* edComplemento_ = nullptr;
};

} // namespace pcp::techsheet
