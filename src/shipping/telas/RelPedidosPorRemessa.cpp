#include "shipping/telas/RelPedidosPorRemessa.h"
#include "shipping/PedidosPorRemessa.h"
#include "shipping/telas/TelasExpedicao.h"
#include <QLineEdit>

using Qt::StringLiterals::operator""_s;

namespace pcp::shipping {

TfoRelPedidosPorRemessa::TfoRelPedidosPorRemessa(db::Database* db, int filial, QWidget* parent)
    : ReportScreen(u"TfoRelPedidosPorRemessa"_s, u"Pedidos por remessa"_s, {u"Button1"_s, u"OK"_s, u"Button2"_s, u"Cancelar"_s}, parent),
      db_(db), filial_(filial)
{
    Edit1 = campoTexto(u"Remessa inicial"_s, u"Edit1"_s, 9, u"0"_s);
    Edit2 = campoTexto(u"Remessa final"_s, u"Edit2"_s, 9, u"999999"_s);
    Button1 = botaoExecuta();
    Button2 = botaoFecha();
}

void TfoRelPedidosPorRemessa::formShow() { Edit1->setFocus(); }

void TfoRelPedidosPorRemessa::executa()
{
    // the range as programme numbers before anything is asked
    int ini = 0, fim = 0;
    if (!leInteiro(Edit1, &ini) || !leInteiro(Edit2, &fim)) return;
    db::Database* db = db_;
    int filial = filial_;
    if (!ConectaFilial(db, filial)) return;
    const QString titulo = u"RELATORIO DE PEDIDOS POR REMESSA DE "_s + Edit1->text() + u" A "_s + Edit2->text();
    Emissao e;
    e.fechaAoFim = true;
    emite(e, [&](RelatorioTexto& rel) { EscrevePedidosPorRemessa(rel, LePedidosPorRemessa(*db, filial, ini, fim), titulo); });
}

} // namespace pcp::shipping
