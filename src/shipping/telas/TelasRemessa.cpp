#include "shipping/telas/TelasRemessa.h"
#include "core/Instalacoes.h"
#include "core/RunState.h"
#include "platform/gui/MostraFalha.h"
#include "platform/report/telas/Preview.h"
#include "platform/report/Report.h"
#include "printing/PrintEngine.h"
#include "printing/PrintSettings.h"
#include "shipping/ListagemRemessa.h"
#include "shipping/RelRemessa.h"
#include "shipping/telas/TelasExpedicao.h"
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

using Qt::StringLiterals::operator""_s;

namespace pcp::shipping {

namespace {

ReportScreen::Botoes botoes() { return {u"Button1"_s, u"Imprimir"_s, u"Button2"_s, u"Fechar"_s}; }

} // namespace

TelaRemessa::TelaRemessa(const QString& nome, ModeloRemessa modelo, db::Database* db, int filial, QWidget* parent)
    : ReportScreen(nome, u"Relatório de Remessas"_s, botoes(), parent), modelo_(modelo), db_(db), filial_(filial)
{
    Button1 = botaoExecuta();
    Button2 = botaoFecha();
    Edit1 = campoTexto(u"Remessa"_s, u"Edit1"_s, 9, u"0"_s);
    Edit6 = campoTexto(u"A"_s, u"Edit6"_s, 9, u"999999"_s);
    Edit2 = campoTexto(u"Talão Inicial"_s, u"Edit2"_s, 9, u"0"_s);
    Edit3 = campoTexto(u"Talão Final"_s, u"Edit3"_s, 9, u"999999"_s);
    Edit4 = campoTexto(u"Aplicação 1"_s, u"Edit4"_s, 30);
    Edit5 = campoTexto(u"Aplicação 2"_s, u"Edit5"_s, 30);
    if (modelo == ModeloRemessa::Dois) {
        Edit7 = campoTexto(u"Aplicação 3"_s, u"Edit7"_s, 30);
        Edit8 = campoTexto(u"Aplicação 4"_s, u"Edit8"_s, 30);
    }
    CheckBox1 = marca(u"CheckBox1"_s, u"Totalizar por Cor"_s);
    CheckBox2 = marca(u"CheckBox2"_s, u"Gerar Arquivo Texto"_s);
}

void TelaRemessa::formShow()
{
    CheckBox2->setVisible(Run().nFatModNf == instalacao::Tolvek);
    Edit1->setFocus();
}

void TelaRemessa::executa()
{
    CriteriosRemessa c;
    c.modelo = modelo_;
    // the ranges are whole numbers before anything is read
    for (auto [e, v] : {std::pair{Edit1, &c.faixa.programaIni}, {Edit6, &c.faixa.programaFim}, {Edit2, &c.faixa.talaoIni},
                        {Edit3, &c.faixa.talaoFim}})
        if (!leInteiro(e, v)) return;
    c.remessaIni = Edit1->text();
    c.remessaFim = Edit6->text();
    for (QLineEdit* e : {Edit4, Edit5, Edit7, Edit8})
        if (e) c.aplicacoes << e->text();
    c.totalizaCor = CheckBox1->isChecked();
    const bool texto = Run().nFatModNf == instalacao::Tolvek && CheckBox2->isChecked();

    Remessa r;
    if (!ConectaFilial(db_, filial_) || !gui::Protegido([&] { r = LeRemessa(*db_, filial_, c); })) return;
    if (texto) {
        Print().cTipoImpressao = u'T';
        Print().cCompressao = kNormal;
        if (!EscolheImpressao()) return;   // the printer dialog cancelled: nothing printed, the screen stays
        RodaRelatorio([&](RelatorioTexto& rel) { EscreveListagemRemessa(rel, r, c); });
    } else {
        report::Document doc;
        if (!gui::Protegido([&] { doc = RelatorioRemessa(r, c, Run().cNomeFilial)->prepare(); })) return;
        doc.previewWholePage = true;
        report::showPreview(doc, this);
    }
    close();
}

TfoRelRemessa::TfoRelRemessa(db::Database* db, int filial, QWidget* parent)
    : TelaRemessa(u"TfoRelRemessa"_s, ModeloRemessa::Um, db, filial, parent)
{
}

TfoRelRemessa2::TfoRelRemessa2(db::Database* db, int filial, QWidget* parent)
    : TelaRemessa(u"TfoRelRemessa2"_s, ModeloRemessa::Dois, db, filial, parent)
{
}

} // namespace pcp::shipping
