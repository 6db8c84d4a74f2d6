#pragma once
// What the screens of the talão generators share: the title and the Enter order, the branch
// they work on, the first talão proposed from its counter, the OK and Cancel buttons and the run
// of the typed values, after which a screen closes.
#include "planning/GeracaoTaloes.h"
#include "platform/gui/Form.h"
#include <memory>

class QPushButton;
namespace pcp::gui { class MaskEdit; }

namespace pcp::planning {

class TelaGeracaoTaloes : public gui::Form {
    Q_OBJECT
public:
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancelar = nullptr;

    // Every typed value is read before anything happens.
    void btnOKClick();

protected:
    // `filial`: the current branch record (its table's database is the company's); by default the
    // shared one.
    TelaGeracaoTaloes(const QString& className, db::Table* filial, QWidget* parent);
    // Where the screen's fields go, captions on the left.
    QWidget* campos() const { return campos_; }
    // After the fields: the buttons, and the field that takes the first talão and the one that
    // takes the focus on show.
    void criaBotoes(gui::MaskEdit* talaoIni, QWidget* primeiro);
    db::Table& filial() const;
    void formShow() override;

    // The typed values into `p` (the branch aside); false after the message of the one that fails.
    virtual bool leCampos(TalaoRunParams& p) = 0;
    virtual std::unique_ptr<GeradorTaloes> gerador(db::Database& db) const = 0;

private:
    db::Table* filial_;
    QWidget* campos_;
    gui::MaskEdit* talaoIni_ = nullptr;
    QWidget* primeiro_ = nullptr;
};

} // namespace pcp::planning
