#include "techsheet/telas/RelConsumoPorPedido.h"
#include "core/RunState.h"
#include "platform/gui/MessageService.h"
#include "platform/gui/Widgets.h"
#include "platform/text/Convert.h"
#include "printing/PrintEngine.h"
#include "techsheet/Cadastros.h"
#include "techsheet/ConsumoPelquin.h"
#include "techsheet/ConsumoPorPedido.h"
#include "techsheet/telas/RelConsumoGeral.h"
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

namespace pcp::techsheet {

using gui::Messages;

TfoRelConsumoPorPedido::TfoRelConsumoPorPedido(QWidget* parent) : TfoRelConsumoPorPedido(bancoEmpresa(), parent) {}

TfoRelConsumoPorPedido::TfoRelConsumoPorPedido(db::Database& db, QWidget* parent)
    : ReportScreen(QStringLiteral("TfoRelConsumoPorPedido"), QStringLiteral("Emite consumo por pedido"), okCancelar(), parent), db_(db)
{
    edPedidoIni = campoTexto(QStringLiteral("Pedido inicial"), QStringLiteral("edPedidoIni"), 9, QStringLiteral("0"));
    edPedidoFim = campoTexto(QStringLiteral("Pedido final"), QStringLiteral("edPedidoFim"), 9, QStringLiteral("999999"));
    auto* itens = gui::groupBox(areaCampos(), QStringLiteral("gbItens"), QStringLiteral(" Itens "));
    auto* h = new QHBoxLayout(itens);
    h->addWidget(gui::label(itens, QStringLiteral("lbItemIni"), QStringLiteral("Inicial")));
    edItemIni = gui::edit(itens, QStringLiteral("edItemIni"), 3, QStringLiteral("000"));
    h->addWidget(edItemIni);
    h->addWidget(gui::label(itens, QStringLiteral("lbItemFim"), QStringLiteral("Final")));
    edItemFim = gui::edit(itens, QStringLiteral("edItemFim"), 3, QStringLiteral("999"));
    h->addWidget(edItemFim);
    campoLargo(itens);
    btnOK = botaoExecuta();
    btnCancelar = botaoFecha();
}

void TfoRelConsumoPorPedido::executa()
{
    CriteriosPorPedido c;
    int ini = 0, fim = 0;
    if (!leInteiro(edPedidoIni, &ini) || !leInteiro(edPedidoFim, &fim) || !leInteiro(edItemIni, &c.itemIni) || !leInteiro(edItemFim, &c.itemFim))
        return;
    c.pedidoIni = ini;
    c.pedidoFim = fim;
    if (c.itemIni != 0) edPedidoFim->setText(edPedidoIni->text());   // an item range: the first order only
    const QString textoIni = edPedidoIni->text(), textoFim = edPedidoFim->text();
    Print().cCompressao = kNormal;
    Print().cTipoImpressao = QLatin1Char('T');
    Emissao e;
    e.fechaAoFim = true;
    QStringList faltas;
    const int filial = Run().nFilialAtual;
    emite(e, [&](RelatorioTexto& rel) {
        const ConsumoPorPedido r = LeConsumoPorPedido(db_, filial, c);
        GravaTrabalhoConsumo(db_, r.linhas);
        faltas = r.faltas;
        EscreveConsumoPorPedido(rel, r, LeCadastrosConsumo(db_, filial, r.linhas, false), LeCoresComponentes(db_, filial, r.linhas), textoIni,
                                textoFim);
    });
    // every row left out, in one message at the end
    if (!faltas.isEmpty()) Messages::plain(faltas.join(QLatin1Char('\n')));
}

TfoRelConsumoGeralPelquin::TfoRelConsumoGeralPelquin(QWidget* parent) : TfoRelConsumoGeralPelquin(bancoEmpresa(), parent) {}

TfoRelConsumoGeralPelquin::TfoRelConsumoGeralPelquin(db::Database& db, QWidget* parent)
    : ReportScreen(QStringLiteral("TfoRelConsumoGeralPelquin"), QStringLiteral("Relatorio do Consumo"), okCancelar(), parent), db_(db)
{
    setCloseAction(gui::CloseAction::Hide);
    edCliente = campoTexto(QStringLiteral("Cliente"), QStringLiteral("edCliente"), 9, QStringLiteral("000000"));
    ClienteAoSair(edCliente, db_);
    edPedido = campoTexto(QStringLiteral("Pedido"), QStringLiteral("edPedido"), 9, QStringLiteral("000000"));
    campoLargo(CriaRemessas(areaCampos(), &edProg));
    edAplicacao = campoTexto(QStringLiteral("Aplicação"), QStringLiteral("edAplicacao"), 6, QStringLiteral("0"));
    lbAplicacao = gui::label(areaCampos(), QStringLiteral("lbAplicacao"), QStringLiteral("Nome da aplicacao"));
    campoLargo(lbAplicacao);
    NomeAoDigitar(edAplicacao, lbAplicacao, db_, false);
    btnOK = botaoExecuta();
    btnFechar = botaoFecha();
    btnFechar->setText(QStringLiteral("Fechar"));
}

void TfoRelConsumoGeralPelquin::formShow()
{
    for (QLineEdit* e : edProg) e->clear();
    lbAplicacao->clear();
}

void TfoRelConsumoGeralPelquin::executa()
{
    CriteriosPelquin c;
    QList<qint64> programas;
    int cliente = 0, pedido = 0;
    // the subtitle shows the fields as typed, before the empty ones take the first's text
    QStringList digitados;
    for (const QLineEdit* e : edProg) digitados << e->text();
    const QString titulo = SubtituloRemessas(digitados);
    if (!LeRemessas(edProg, &programas)) return;
    // the application is read here, once, not at each keystroke
    if (!leInteiro(edCliente, &cliente) || !leInteiro(edPedido, &pedido) || !leInteiro(edAplicacao, &c.aplicacao)) return;
    c.cliente = cliente;
    c.pedido = pedido;
    c.programas = programas;
    Emissao e;
    e.textoComprimido = true;
    e.fechaAoFim = true;
    const int filial = Run().nFilialAtual;
    emite(e, [&](RelatorioTexto& rel) {
        const QList<LinhaConsumo> linhas = LeConsumoPelquin(db_, filial, c, [](const QString& t) { Messages::plain(t); });
        GravaTrabalhoConsumo(db_, linhas);
        EscreveConsumoPelquin(rel, linhas, LeCadastrosConsumo(db_, filial, linhas, false), titulo);
    });
}

} // namespace pcp::techsheet
