#pragma once
// "Copia Ficha Técnica": a new sheet of the branch as a copy of one in the list, under another
// product and/or complement.
#include "platform/gui/Form.h"
#include "techsheet/CopiaFicha.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace pcp::db { class Database; }
namespace pcp::gui { class ProgressBar; }

namespace pcp::techsheet {

class TfoCopiaFichaTecnica : public gui::Form {
    Q_OBJECT
public:
    explicit TfoCopiaFichaTecnica(db::Database* db = nullptr, QWidget* parent = nullptr);

    QTableWidget* grFichas = nullptr;
    QComboBox* cbOrdem = nullptr;
    QLineEdit* edPesquisa = nullptr;
    QPushButton* btnSelecionar = nullptr;
    QLineEdit* edCodigo = nullptr;
    QLineEdit* edComplemento = nullptr;
    gui::ProgressBar* pbProgresso = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancelar = nullptr;

    void MontaLista();
    void SelecionarClick();
    void OKClick();
    // The sheet the list stands on; nullptr when the list is empty.
    const FichaDaLista* fichaAtual() const;

protected:
    void formShow() override;

private:
    db::Database& db() const;
    void pesquisa(const QString& texto);
    db::Database* db_;
    QList<FichaDaLista> lista_;
};

} // namespace pcp::techsheet
