#include "planning/telas/GeraTaloesTolvek.h"
#include "planning/telas/ScreenSupport.h"
#include "platform/gui/Widgets.h"

namespace pcp::planning {

TfoGeraTaloesTolvek::TfoGeraTaloesTolvek(db::Table* filial, QWidget* parent)
    : TfoGeraTaloesTolvek(QStringLiteral("TfoGeraTaloesTolvek"), false, filial, parent)
{
}

TfoGeraTaloesTolvek::TfoGeraTaloesTolvek(const QString& className, bool caixaExcluir, db::Table* filial, QWidget* parent)
    : TelaGeracaoTaloes(className, filial, parent)
{
    QWidget* fields = campos();
    gui::FieldGrid grid(fields);
    Edit1 = grid.row(QStringLiteral("Programa Inicial"), gui::edit(fields, QStringLiteral("Edit1"), 9));
    Edit2 = grid.row(QStringLiteral("Programa Final"), gui::edit(fields, QStringLiteral("Edit2"), 9));
    meParesTalao = grid.row(QStringLiteral("Pares p/ Talão"), gui::maskEdit(fields, QStringLiteral("meParesTalao"), QStringLiteral("9999;0; ")));
    MaskEdit1 = grid.row(QStringLiteral("% Limite a Maior"), gui::maskEdit(fields, QStringLiteral("MaskEdit1"), QStringLiteral("999999;0; ")));
    meTalaoIni = grid.row(QStringLiteral("Talão Inicial"), gui::maskEdit(fields, QStringLiteral("meTalaoIni"), QStringLiteral("999999;0; ")));
    if (caixaExcluir)
        cbExcluir = gui::checkBox(fields, QStringLiteral("cbExcluir"), QStringLiteral("Excluir Lotes Já Existentes"));
    if (cbExcluir) grid.addWide(cbExcluir);
    criaBotoes(meTalaoIni, Edit1);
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

bool TfoGeraTaloesTolvek::leCampos(TalaoRunParams& p)
{
    const auto pares = meParesTalao->integer();
    if (!pares) return false;
    const auto talao = meTalaoIni->integer();
    if (!talao) return false;
    const auto limite = MaskEdit1->integer();
    if (!limite) return false;
    if (!LeInteiro(Edit1, &p.programaIni) || !LeInteiro(Edit2, &p.programaFim)) return false;
    p.paresTalao = *pares;
    p.talaoIni = *talao;
    p.limitePerc = *limite;
    p.excluirExistentes = cbExcluir && cbExcluir->isChecked();
    return true;
}

std::unique_ptr<GeradorTaloes> TfoGeraTaloesTolvek::gerador(db::Database& db) const
{
    return std::make_unique<TalaoRun>(db, variant());
}

} // namespace pcp::planning
