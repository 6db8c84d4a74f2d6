#include "planning/telas/GeraTaloesPorItem.h"
#include "planning/telas/ScreenSupport.h"
#include "platform/gui/Widgets.h"

namespace pcp::planning {

TfoGeraTaloesPorItem::TfoGeraTaloesPorItem(const QString& className, TalaoRunPorItem::Modo modo, db::Table* filial, QWidget* parent)
    : TelaGeracaoTaloes(className, filial, parent), modo_(modo)
{
    const bool porQuantidade = modo == TalaoRunPorItem::Modo::QuantidadePorTalao;
    QWidget* fields = campos();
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
    criaBotoes(meTalaoIni, edIni);
}

bool TfoGeraTaloesPorItem::leCampos(TalaoRunParams& p)
{
    if (meQuantTalao) {
        const auto q = meQuantTalao->integer();
        if (!q) return false;
        const auto l = meLimite->integer();
        if (!l) return false;
        p.paresTalao = *q;
        p.limitePerc = *l;
    }
    const auto talao = meTalaoIni->integer();
    if (!talao) return false;
    if (!LeInteiro(edIni, &p.programaIni) || !LeInteiro(edFim, &p.programaFim)) return false;
    p.talaoIni = *talao;
    p.excluirExistentes = cbExcluir && cbExcluir->isChecked();
    return true;
}

std::unique_ptr<GeradorTaloes> TfoGeraTaloesPorItem::gerador(db::Database& db) const
{
    auto g = std::make_unique<TalaoRunPorItem>(db, modo_);
    if (edTrilhos) g->setTrilhos(edTrilhos->text());
    return g;
}

} // namespace pcp::planning
