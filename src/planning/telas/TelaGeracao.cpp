#include "planning/telas/TelaGeracao.h"
#include "planning/telas/ScreenSupport.h"
#include "data/DMFilial.h"
#include "platform/gui/MessageService.h"
#include "platform/gui/MostraFalha.h"
#include "platform/gui/Widgets.h"
#include <QVBoxLayout>

namespace pcp::planning {

TelaGeracaoTaloes::TelaGeracaoTaloes(const QString& className, db::Table* filial, QWidget* parent)
    : gui::Form(parent), filial_(filial)
{
    setObjectName(className);
    setWindowTitle(QStringLiteral("Gera Talões de Produção"));
    setCloseAction(gui::CloseAction::Free);
    setEnterMovesFocus(true);
    setCentered(true);
    auto* box = new QVBoxLayout(this);
    campos_ = new QWidget(this);
    box->addWidget(campos_);
}

void TelaGeracaoTaloes::criaBotoes(gui::MaskEdit* talaoIni, QWidget* primeiro)
{
    talaoIni_ = talaoIni;
    primeiro_ = primeiro;
    btnOK = gui::button(this, QStringLiteral("btnOK"), QStringLiteral("OK"), [this] { btnOKClick(); });
    btnCancelar = gui::button(this, QStringLiteral("btnCancelar"), QStringLiteral("Cancelar"), [this] { close(); });
    static_cast<QVBoxLayout*>(layout())->addLayout(gui::buttonRow({btnOK, btnCancelar}));
}

db::Table& TelaGeracaoTaloes::filial() const { return filial_ ? *filial_ : data::FilialAtual(); }

void TelaGeracaoTaloes::formShow()
{
    PropoeTalaoInicial(talaoIni_, filial());
    primeiro_->setFocus();
}

void TelaGeracaoTaloes::btnOKClick()
{
    TalaoRunParams p;
    if (!leCampos(p)) return;
    try {
        p.filial = filial().FieldByName(QStringLiteral("Filial")).AsInteger();
    } catch (const db::DbError& e) {
        gui::MostraFalha(e);
        return;
    }
    const std::unique_ptr<GeradorTaloes> g = gerador(filial().database());
    g->setFilialRecord(&filial());
    const std::optional<RunResult> r = ConfirmaEGera(this, g->validate(p), [&] { return g->run(p); });
    if (!r) return;
    // A range that gave no talão says so and stays, for the planner to type another.
    if (r->taloes == 0) {
        gui::Messages::plain(NenhumTalaoGerado(p));
        return;
    }
    close();
}

} // namespace pcp::planning
