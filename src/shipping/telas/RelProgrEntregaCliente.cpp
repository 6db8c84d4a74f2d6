#include "shipping/telas/RelProgrEntregaCliente.h"
#include "platform/gui/MaskEdit.h"
#include "platform/gui/MostraFalha.h"
#include "platform/report/telas/Preview.h"
#include "platform/report/Report.h"
#include "shipping/ProgrEntregaCliente.h"
#include "shipping/telas/TelasExpedicao.h"
#include <QLineEdit>

using Qt::StringLiterals::operator""_s;

namespace pcp::shipping {

TfoRelProgrEntregaCliente::TfoRelProgrEntregaCliente(db::Database* db, int filial, QWidget* parent)
    : ReportScreen(u"TfoRelProgrEntregaCliente"_s, u"Programação de Entrega por Cliente"_s,
                   {u"Button1"_s, u"OK"_s, u"Button2"_s, u"Fechar"_s}, parent),
      db_(db), filial_(filial)
{
    const QString data = u"!99/99/0000"_s;
    MaskEdit3 = campoMascara(u"Data Emissão Inicial"_s, u"MaskEdit3"_s, data);
    MaskEdit4 = campoMascara(u"Data Emissão Final"_s, u"MaskEdit4"_s, data);
    MaskEdit1 = campoMascara(u"Data Entrega Inicial"_s, u"MaskEdit1"_s, data);
    MaskEdit2 = campoMascara(u"Data Entrega Final"_s, u"MaskEdit2"_s, data);
    Edit3 = campoTexto(u"Programa Inicial"_s, u"Edit3"_s, 9, u"0"_s);
    Edit4 = campoTexto(u"Programa Final"_s, u"Edit4"_s, 9, u"999999"_s);
    Button1 = botaoExecuta();
    Button2 = botaoFecha();
}

void TfoRelProgrEntregaCliente::formShow()
{
    // a period the run takes as it stands: orders issued in the last year, delivered from
    // today to a year ahead
    const QDate hoje = QDate::currentDate();
    MaskEdit3->setDate(hoje.addYears(-1));
    MaskEdit4->setDate(hoje);
    MaskEdit1->setDate(hoje);
    MaskEdit2->setDate(hoje.addYears(1));
    MaskEdit3->setFocus();
}

void TfoRelProgrEntregaCliente::executa()
{
    // an empty or wrong date is said before anything is read
    CriteriosProgrEntrega c;
    for (auto [campo, valor] : {std::pair{MaskEdit3, &c.emissaoIni}, {MaskEdit4, &c.emissaoFim}, {MaskEdit1, &c.entregaIni},
                                {MaskEdit2, &c.entregaFim}}) {
        const auto d = campo->date();
        if (!d) return;
        *valor = *d;
    }
    if (!leInteiro(Edit3, &c.programaIni) || !leInteiro(Edit4, &c.programaFim)) return;
    db::Database* db = db_;
    int filial = filial_;
    if (!ConectaFilial(db, filial)) return;
    std::unique_ptr<report::Report> rep;
    try {
        rep = RelatorioProgrEntregaCliente(LeProgrEntregaCliente(*db, filial, c));
    } catch (const Falha& f) {
        gui::MostraFalha(f);
        return;
    }
    report::showPreview(*rep, this);
    close();
}

} // namespace pcp::shipping
