#include "planning/telas/RelPrevMatriz.h"
#include "planning/telas/ScreenSupport.h"
#include "platform/db/Errors.h"
#include "platform/text/Convert.h"
#include "platform/gui/MaskEdit.h"
#include "platform/gui/MessageService.h"
#include "platform/gui/MostraFalha.h"
#include "platform/gui/Widgets.h"
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace pcp::planning {

using gui::Messages;

TfoRelPrevMatriz::TfoRelPrevMatriz(const QString& nome, Tipo tipo, db::Database* db, int filial, QWidget* parent)
    : ReportScreen(nome,
                   tipo == Tipo::Baixas ? QStringLiteral("Relatório Baixa Previsões de Produção") : QStringLiteral("Relatório Previsões de Produção"),
                   {}, parent),
      tipo_(tipo), db_(db), filial_(filial)
{
    const bool morvenk = tipo == Tipo::Morvenk;
    // six rails at most have a place on the page
    edTrilhos = campoTexto(QStringLiteral("Trilhos"), QStringLiteral("edTrilhos"), morvenk ? 11 : 15,
                           morvenk ? QStringLiteral("1/2/3/4/5/6") : QStringLiteral("1/2/3/4/5"));
    edTrilhos->setReadOnly(!morvenk);
    const QString mascara = QStringLiteral("!99/99/0000 90:00");
    meDataPrevIni = campoMascara(QStringLiteral("Data Prev. Inicial"), QStringLiteral("meDataPrevIni"), mascara);
    meDataPrevFim = campoMascara(QStringLiteral("Data Prev. Final"), QStringLiteral("meDataPrevFim"), mascara);
    meDataBaixaIni = campoMascara(QStringLiteral("Data Baixa Inicial"), QStringLiteral("meDataBaixaIni"), mascara);
    meDataBaixaFim = campoMascara(QStringLiteral("Data Baixa Final"), QStringLiteral("meDataBaixaFim"), mascara);
    if (tipo == Tipo::Tolvek) {
        auto* grupo = gui::groupBox(areaCampos(), QStringLiteral("gbRemessas"), QStringLiteral(" Remessas "));
        auto* gl = new QVBoxLayout(grupo);
        gl->addWidget(gui::label(grupo, QStringLiteral("lbRemessas"), QStringLiteral("Números separados por vírgula")));
        edRemessa = gui::edit(grupo, QStringLiteral("edRemessa"), 0, QStringLiteral("0"));
        gl->addWidget(edRemessa);
        campoLargo(grupo);
    } else if (morvenk) {
        edRemessa = campoTexto(QStringLiteral("Remessa"), QStringLiteral("edRemessa"), 9, QStringLiteral("0"));
    }
    if (tipo != Tipo::Baixas)
        cbImprimir = campoLista(QStringLiteral("Imprimir"), QStringLiteral("cbImprimir"),
                                {QStringLiteral("Em Aberto"), QStringLiteral("Produzidas"), QStringLiteral("Todas")}, 2);
    btnImprimir = botaoExecuta();
    btnFechar = botaoFecha();
}

void TfoRelPrevMatriz::executa()
{
    db::Database* db = db_;
    int filial = filial_;
    if (!EmpresaEFilial(db, filial)) return;
    // rail columns: one digit per rail
    QList<int> codigos;
    for (const QChar ch : edTrilhos->text()) {
        if (ch == QLatin1Char('/')) continue;
        if (!ch.isDigit()) {
            Messages::error(invalidIntegerText(QString(ch)));
            edTrilhos->setFocus();
            return;
        }
        codigos << ch.digitValue();
    }
    QList<TrilhoMatriz> trilhos;
    try {
        trilhos = LeTrilhosMatriz(*db, filial, tipo_, codigos);
    } catch (const db::DbError& e) {
        gui::MostraFalha(e);
        return;
    }
    const auto prevIni = meDataPrevIni->dateTime();
    if (!prevIni) return;
    const auto prevFim = meDataPrevFim->dateTime();
    if (!prevFim) return;
    const auto baixaIni = meDataBaixaIni->dateTime();
    if (!baixaIni) return;
    const auto baixaFim = meDataBaixaFim->dateTime();
    if (!baixaFim) return;
    if (*prevFim < *prevIni) {
        Messages::plain(QStringLiteral("Data Final menor que Inicial!"));
        meDataPrevFim->setFocus();
        return;
    }
    CriteriosMatriz c;
    c.prevIni = *prevIni;
    c.prevFim = *prevFim;
    for (const TrilhoMatriz& t : trilhos) c.trilhos << t.codigo;
    if (tipo_ == Tipo::Tolvek) {
        for (const QString& parte : edRemessa->text().split(QLatin1Char(','))) {
            try {
                c.programas << ToInteger(parte);
            } catch (const ConvertError& e) {
                gui::MostraFalha(e);
                edRemessa->setFocus();
                return;
            }
        }
    } else if (tipo_ == Tipo::Morvenk) {
        int prog = 0;
        if (!leInteiro(edRemessa, &prog)) return;
        c.programas << prog;
    }
    c.imprimir = cbImprimir ? cbImprimir->currentIndex() : 1;
    c.cabedal = tipo_ == Tipo::Tolvek;

    QString titulo;
    if (tipo_ == Tipo::Baixas)
        titulo = QStringLiteral("RELATORIO DE BAIXAS DE PROGRAMACAO DE PRODUCAO: ") + meDataPrevIni->text().left(16) + QStringLiteral(" A ")
                 + meDataPrevFim->text().left(16);
    else
        titulo = QStringLiteral("RELATORIO DE PROGRAMACAO DE PRODUCAO:  ") + meDataPrevIni->text().left(16) + QStringLiteral(" A ")
                 + meDataPrevFim->text().left(16) + QStringLiteral("  -  Remessa: ") + edRemessa->text();
    Emissao e;
    e.pergunta = QStringLiteral("Confirma emissão ?");
    e.textoComprimido = true;
    emite(e, [&](RelatorioTexto& rel) {
        if (trilhos.isEmpty()) return;
        EscreveMatriz(rel, tipo_, trilhos, LeMatriz(*db, filial, c), titulo, c.imprimir, *baixaIni, *baixaFim);
    });
}

TfoRelBaixaPrevProducaoPorDataTolvek::TfoRelBaixaPrevProducaoPorDataTolvek(db::Database* db, int filial, QWidget* parent)
    : TfoRelPrevMatriz(QStringLiteral("TfoRelBaixaPrevProducaoPorDataTolvek"), Tipo::Baixas, db, filial, parent)
{
}

TfoRelPrevProducaoTolvekNew::TfoRelPrevProducaoTolvekNew(db::Database* db, int filial, QWidget* parent)
    : TfoRelPrevMatriz(QStringLiteral("TfoRelPrevProducaoTolvekNew"), Tipo::Tolvek, db, filial, parent)
{
}

TfoRelPrevProducaoDVMorvenk::TfoRelPrevProducaoDVMorvenk(db::Database* db, int filial, QWidget* parent)
    : TfoRelPrevMatriz(QStringLiteral("TfoRelPrevProducaoDVMorvenk"), Tipo::Morvenk, db, filial, parent)
{
}

} // namespace pcp::planning
