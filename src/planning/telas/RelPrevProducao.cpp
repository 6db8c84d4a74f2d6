#include "planning/telas/RelPrevProducao.h"
#include "planning/ProgramacaoProducao.h"
#include "planning/telas/ScreenSupport.h"
#include "core/Instalacoes.h"
#include "core/RunState.h"
#include "platform/gui/MaskEdit.h"
#include "platform/gui/MessageService.h"
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

namespace pcp::planning {

using gui::Messages;

TfoRelPrevProducao::TfoRelPrevProducao(db::Database* db, int filial, QWidget* parent)
    : ReportScreen(QStringLiteral("TfoRelPrevProducao"), QStringLiteral("Relatório Previsões de Produção"), {}, parent), db_(db),
      filial_(filial)
{
    const QString mascara = QStringLiteral("!99/99/0000 90:00");
    edTrilhoIni = campoTexto(QStringLiteral("Trilho Inicial"), QStringLiteral("edTrilhoIni"), 3, QStringLiteral("000"));
    edTrilhoFim = campoTexto(QStringLiteral("Trilho Final"), QStringLiteral("edTrilhoFim"), 3, QStringLiteral("999"));
    meDataIni = campoMascara(QStringLiteral("Data Inicial"), QStringLiteral("meDataIni"), mascara);
    meDataFim = campoMascara(QStringLiteral("Data Final"), QStringLiteral("meDataFim"), mascara);
    edProgIni = campoTexto(QStringLiteral("Progr.Inicial"), QStringLiteral("edProgIni"), 9, QStringLiteral("0"));
    edProgFim = campoTexto(QStringLiteral("Progr. Final"), QStringLiteral("edProgFim"), 9, QStringLiteral("999999"));
    cbImprimir = campoLista(QStringLiteral("Imprimir"), QStringLiteral("cbImprimir"),
                            {QStringLiteral("Em Aberto"), QStringLiteral("Produzidas"), QStringLiteral("Todas")}, 2);
    ckBaixas = marca(QStringLiteral("ckBaixas"), QStringLiteral("Imprimir Baixas"));
    connect(cbImprimir, &QComboBox::currentIndexChanged, this, [this](int i) {
        // postings exist only for forecasts with production
        if (i == 0) ckBaixas->setChecked(false);
        ckBaixas->setEnabled(i != 0);
    });
    btnImprimir = botaoExecuta();
    btnFechar = botaoFecha();
}

void TfoRelPrevProducao::executa()
{
    CriteriosProgramacao c;
    for (auto [e, v] : {std::pair{edTrilhoIni, &c.trilhoIni}, {edTrilhoFim, &c.trilhoFim}, {edProgIni, &c.progIni}, {edProgFim, &c.progFim}})
        if (!leInteiro(e, v)) return;
    if (c.trilhoFim < c.trilhoIni) {
        Messages::plain(QStringLiteral("Trilho Final maior que Inicial!"));
        edTrilhoFim->setFocus();
        return;
    }
    const auto dataIni = meDataIni->dateTime();
    if (!dataIni) return;
    const auto dataFim = meDataFim->dateTime();
    if (!dataFim) return;
    if (*dataFim < *dataIni) {
        Messages::plain(QStringLiteral("Data Final maior que Inicial!"));
        meDataFim->setFocus();
        return;
    }
    db::Database* db = db_;
    int filial = filial_;
    if (!EmpresaEFilial(db, filial)) return;
    c.dataIni = *dataIni;
    c.dataFim = *dataFim;
    c.imprimir = cbImprimir->currentIndex();
    FormatoProgramacao f;
    f.compacto = Run().nFatModNf == instalacao::Pelquin;
    f.baixas = ckBaixas->isChecked();
    f.nome1 = Run().nFatModNf == instalacao::Tanquivelos;
    c.porTalao = f.compacto;
    c.lerBaixas = f.baixas || f.compacto;
    const QString titulo = QStringLiteral("RELATORIO DE PROGRAMACAO DE PRODUCAO:  ") + meDataIni->text().left(16) + QStringLiteral(" A ")
                           + meDataFim->text().left(16);
    Emissao e;
    e.pergunta = QStringLiteral("Confirma emissão ?");
    e.textoComprimido = true;
    emite(e, [&](RelatorioTexto& rel) { EscreveProgramacao(rel, LeProgramacao(*db, filial, c), titulo, f); });
}

} // namespace pcp::planning
