#include "planning/GeraTaloesPorItem.h"
#include "planning/ScreenSupport.h"
#include "data/DMFilial.h"
#include "platform/gui/Convert.h"
#include "platform/gui/MessageService.h"
#include "platform/gui/Widgets.h"
#include <QVBoxLayout>

namespace pcp::planning {

using gui::Messages;

TfoGeraTaloesPorItem::TfoGeraTaloesPorItem(const QString& className, TalaoRunPorItem::Modo modo, db::Table* filial, QWidget* parent)
    : gui::Form(parent), modo_(modo), filial_(filial)
{
    setObjectName(className);
    setWindowTitle(QStringLiteral("Gera Talões de Produção"));
    setCloseAction(gui::CloseAction::Free);
    setEnterMovesFocus(true);
    setCentered(true);
    const bool porQuantidade = modo == TalaoRunPorItem::Modo::QuantidadePorTalao;

    auto* box = new QVBoxLayout(this);
    auto* fields = new QWidget(this);
    gui::FieldGrid grid(fields);
    edIni = grid.row(porQuantidade ? QStringLiteral("Programa Inicial") : QStringLiteral("Remessa Inicial"),
                     gui::edit(fields, QStringLiteral("edIni"), 9));
    edFim = grid.row(porQuantidade ? QStringLiteral("Programa Final") : QStringLiteral("Remessa Final"),
                     gui::edit(fields, QStringLiteral("edFim"), 9));
    if (porQuantidade) {
        meQuantTalao = grid.row(QStringLiteral("Quant. p/ Talão"), gui::maskEdit(fields, QStringLiteral("meQuantTalao"), QStringLiteral("9999;0; ")));
        meLimite = grid.row(QStringLiteral("% Limite a Maior"), gui::maskEdit(fields, QStringLiteral("meLimite"), QStringLiteral("999999;0; ")));
    }
    meTalaoIni = grid.row(QStringLiteral("Talão Inicial"), gui::maskEdit(fields, QStringLiteral("meTalaoIni"), QStringLiteral("999999;0; ")));
    if (porQuantidade) {
        edTrilhos = grid.row(QStringLiteral("Trilhos"), gui::edit(fields, QStringLiteral("edTrilhos"), 50));
        edTrilhos->setPlaceholderText(QStringLiteral("(1/2/3...)"));
        edTrilhos->setToolTip(QStringLiteral("(1/2/3...)"));
    } else {
        cbExcluir = gui::checkBox(fields, QStringLiteral("cbExcluir"), QStringLiteral("Excluir Talões já Existentes"));
        grid.addWide(cbExcluir);
    }
    box->addWidget(fields);
    btnOK = gui::button(this, QStringLiteral("btnOK"), QStringLiteral("OK"), [this] { btnOKClick(); });
    btnCancelar = gui::button(this, QStringLiteral("btnCancelar"), QStringLiteral("Cancelar"), [this] { close(); });
    box->addLayout(gui::buttonRow({btnOK, btnCancelar}));
}

db::Table& TfoGeraTaloesPorItem::filial() const { return filial_ ? *filial_ : data::FilialAtual(); }

void TfoGeraTaloesPorItem::formShow()
{
    PropoeTalaoInicial(meTalaoIni, filial());
    edIni->setFocus();
}

void TfoGeraTaloesPorItem::btnOKClick()
{
    TalaoRunParams p;
    if (meQuantTalao) {
        const auto q = meQuantTalao->integer();
        if (!q) return;
        const auto l = meLimite->integer();
        if (!l) return;
        p.paresTalao = *q;
        p.limitePerc = *l;
    }
    const auto talao = meTalaoIni->integer();
    if (!talao) return;
    if (!LeInteiro(edIni, &p.programaIni) || !LeInteiro(edFim, &p.programaFim)) return;
    p.talaoIni = *talao;
    p.excluirExistentes = cbExcluir && cbExcluir->isChecked();
    TalaoRunPorItem run(filial().database(), modo_);
    if (edTrilhos) run.setTrilhos(edTrilhos->text());
    try {
        p.filial = filial().FieldByName(QStringLiteral("Filial")).AsInteger();
    } catch (const db::DbError& e) {
        Messages::error(e.message());
        return;
    }
    run.setFilialRecord(&filial());
    if (!ConfirmaEGera(this, run.validate(p), [&] { return run.run(p); })) return;
    close();
}

} // namespace pcp::planning
