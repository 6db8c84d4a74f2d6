/*
 * Declares a form with four stacked pages: a rail is picked on the first, its days are listed on
 * the second, and the other two take the entries for a new batch or for the change of one day.
 * Widgets are public pointers, while the tables and the query are private and owned by the form
 * through unique_ptr. One selected rail number is shared by the pages.
 */
#pragma once
// "Cadastro de datas": the shifts of a rail, created in batches for several rails over a range
// of days, changed and deleted one by one.
#include "platform/gui/Form.h"
#include <memory>

// Forward declarations are enough here because the header holds just pointers and references to
// these types.
class QCheckBox;
class QLineEdit;
class QPushButton;
class QStackedWidget;

namespace pcp::db { class Database; class Query; class Table; }
namespace pcp::gui { class DBGrid; class MaskEdit; }

namespace pcp::planning {

class TfoCadCalendario : public gui::Form {
    Q_OBJECT
public:
    // Every argument has a default, so the form can be created with a null database and the branch
    // number -1.
    explicit TfoCadCalendario(db::Database* db = nullptr, int filial = -1, QWidget* parent = nullptr);
    // Declared here and defined in a source file, because the unique_ptr members need the complete
    // Table and Query types when they are destroyed.
    ~TfoCadCalendario() override;

    QStackedWidget* paginas = nullptr;     // chooser, "Datas", "Inclusão", "Alteração"
    QWidget* pnTrilhos = nullptr;
    QWidget* tsDatas = nullptr;
    QWidget* tsInclusao = nullptr;
    QWidget* tsAlteracao = nullptr;
    gui::DBGrid* grTrilhos = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnFecharTrilhos = nullptr;
    gui::DBGrid* grDatas = nullptr;
    QPushButton* btnIncluir = nullptr;
    QPushButton* btnAlterar = nullptr;
    QPushButton* btnExcluir = nullptr;
    QPushButton* btnFechar = nullptr;
    gui::DBGrid* grTrilhosInc = nullptr;
    QLineEdit* edTurno = nullptr;
    gui::MaskEdit* meDataIni = nullptr;
    gui::MaskEdit* meDataFim = nullptr;
    gui::MaskEdit* meHoraIni = nullptr;
    gui::MaskEdit* meQtdHoras = nullptr;
    QCheckBox* cbSabado = nullptr;
    QCheckBox* cbDomingo = nullptr;
    QPushButton* btnGravarInc = nullptr;
    QPushButton* btnCancelarInc = nullptr;
    gui::MaskEdit* meData = nullptr;
    gui::MaskEdit* meHoraIniAlt = nullptr;
    gui::MaskEdit* meHoraFimAlt = nullptr;
    QPushButton* btnGravarAlt = nullptr;
    QPushButton* btnCancelarAlt = nullptr;

    QString cCaption;
    // The form keeps ownership, so the caller must not delete the result. It is null while no
    // query is held.
    db::Query* lista() const { return qrDatas_.get(); }

    void OKClick();
    void IncluirClick();
    void GravarInclusaoClick();
    void AlterarClick();
    void GravarAlteracaoClick();
    void CancelarAlteracaoClick();
    void ExcluirClick();

    // the "Inclusão" of a batch, or the change of a day whose row the screen holds
    bool editOpen() const override;
    void discardEdit() override;

protected:
    void formShow() override;
    void formClose() override;

private:
    void abreLista();
    void mostra(QWidget* pagina, QWidget* foco);
    bool achaLinha();
    db::Database& db() const;
    int filial() const;

    db::Database* db_;
    int filial_;
    // Zero until a rail number is stored.
    int trilho_ = 0;
    std::unique_ptr<db::Table> trilhos_;
    std::unique_ptr<db::Table> trilhosInc_;
    std::unique_ptr<db::Table> calendario_;
    std::unique_ptr<db::Query> qrDatas_;
};

} // namespace pcp::planning
