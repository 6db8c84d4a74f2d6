#include "planning/GeraTaloesTolvek.h"
#include "planning/ScreenSupport.h"
#include "data/DMFilial.h"
#include "platform/gui/Convert.h"
#include "platform/gui/MessageService.h"
#include "platform/gui/Widgets.h"
#include <QCheckBox>
#include <QVBoxLayout>

namespace pcp::planning {

using gui::Messages;

TfoGeraTaloesTolvek::TfoGeraTaloesTolvek(db::Table* filial, QWidget* parent)
    : TfoGeraTaloesTolvek(QStringLiteral("TfoGeraTaloesTolvek"), false, filial, parent)
{
}

TfoGeraTaloesTolvek::TfoGeraTaloesTolvek(const QString& className, bool caixaExcluir, db::Table* filial, QWidget* parent)
    : gui::Form(parent), filial_(filial)
{
    setObjectName(className);
    setWindowTitle(QStringLiteral("Gera Talões de Produção"));
    setCloseAction(gui::CloseAction::Free);
    setEnterMovesFocus(true);
    setCentered(true);

    auto* box = new QVBoxLayout(this);
    auto* fields = new QWidget(this);
    gui::FieldGrid grid(fields);
    Edit1 = grid.row(QStringLiteral("Programa Inicial"), gui::edit(fields, QStringLiteral("Edit1"), 9));
    Edit2 = grid.row(QStringLiteral("Programa Final"), gui::edit(fields, QStringLiteral("Edit2"), 9));
    meParesTalao = grid.row(QStringLiteral("Pares p/ Talão"), gui::maskEdit(fields, QStringLiteral("meParesTalao"), QStringLiteral("9999;0; ")));
    MaskEdit1 = grid.row(QStringLiteral("% Limite a Maior"), gui::maskEdit(fields, QStringLiteral("MaskEdit1"), QStringLiteral("999999;0; ")));
    meTalaoIni = grid.row(QStringLiteral("Talão Inicial"), gui::maskEdit(fields, QStringLiteral("meTalaoIni"), QStringLiteral("999999;0; ")));
    if (caixaExcluir)
        cbExcluir = gui::checkBox(fields, QStringLiteral("cbExcluir"), QStringLiteral("Excluir Lotes Já Existentes"));
    if (cbExcluir) grid.addWide(cbExcluir);
    box->addWidget(fields);
    btnOK = gui::button(this, QStringLiteral("btnOK"), QStringLiteral("OK"), [this] { btnOKClick(); });
    btnCancelar = gui::button(this, QStringLiteral("btnCancelar"), QStringLiteral("Cancelar"), [this] { close(); });
    box->addLayout(gui::buttonRow({btnOK, btnCancelar}));
    setTabOrder(Edit1, Edit2);
    setTabOrder(Edit2, meParesTalao);
    setTabOrder(meParesTalao, MaskEdit1);
    setTabOrder(MaskEdit1, meTalaoIni);
    if (cbExcluir) {
        setTabOrder(meTalaoIni, cbExcluir);
        setTabOrder(cbExcluir, btnOK);
    } else {
        setTabOrder(meTalaoIni, btnOK);
    }
    setTabOrder(btnOK, btnCancelar);
}

db::Table& TfoGeraTaloesTolvek::filial() const { return filial_ ? *filial_ : data::FilialAtual(); }

void TfoGeraTaloesTolvek::formShow()
{
    PropoeTalaoInicial(meTalaoIni, filial());
    Edit1->setFocus();
}

void TfoGeraTaloesTolvek::btnOKClick()
{
    // every typed value is read before anything happens
    TalaoRunParams p;
    const auto pares = meParesTalao->integer();
    if (!pares) return;
    const auto talao = meTalaoIni->integer();
    if (!talao) return;
    const auto limite = MaskEdit1->integer();
    if (!limite) return;
    if (!LeInteiro(Edit1, &p.programaIni) || !LeInteiro(Edit2, &p.programaFim)) return;
    p.paresTalao = *pares;
    p.talaoIni = *talao;
    p.limitePerc = *limite;
    p.excluirExistentes = cbExcluir && cbExcluir->isChecked();
    try {
        p.filial = filial().FieldByName(QStringLiteral("Filial")).AsInteger();
    } catch (const db::DbError& e) {
        Messages::error(e.message());
        return;
    }
    TalaoRun run(filial().database(), variant());
    run.setFilialRecord(&filial());
    if (!ConfirmaEGera(this, TalaoRun::validate(p), [&] { return run.run(p); })) return;
    close();
}

} // namespace pcp::planning
