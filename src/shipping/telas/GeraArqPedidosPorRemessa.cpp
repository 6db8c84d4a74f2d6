#include "shipping/telas/GeraArqPedidosPorRemessa.h"
#include "core/RunState.h"
#include "platform/gui/MessageService.h"
#include "platform/gui/Progress.h"
#include "shipping/ArquivoPedidos.h"
#include "shipping/telas/TelasExpedicao.h"
#include <QDate>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using Qt::StringLiterals::operator""_s;

namespace pcp::shipping {

TfoGeraArqPedidosPorRemessa::TfoGeraArqPedidosPorRemessa(db::Database* db, int filial, QWidget* parent)
    : ReportScreen(u"TfoGeraArqPedidosPorRemessa"_s, u"Gera Arquivo de Pedidos por Remessa"_s,
                   {u"btnOK"_s, u"OK"_s, u"btnFechar"_s, u"Fechar"_s}, parent),
      db_(db), filial_(filial)
{
    auto* rotulo = new QLabel(u"Remessas"_s, areaCampos());
    campoLargo(rotulo);
    auto* caixas = new QWidget(areaCampos());
    auto* grade = new QGridLayout(caixas);
    grade->setContentsMargins(0, 0, 0, 0);
    for (int i = 0; i < 20; ++i) {
        auto* e = new QLineEdit(caixas);
        e->setObjectName(u"Edit"_s + QString::number(21 + i));
        e->setMaxLength(10);   // a whole number of the Integer range
        grade->addWidget(e, i / 5, i % 5);
        remessas << e;
    }
    campoLargo(caixas);
    ProgressBar1 = new gui::ProgressBar(areaCampos());
    ProgressBar1->setObjectName(u"ProgressBar1"_s);
    campoLargo(ProgressBar1);
    btnOK = botaoExecuta();
    btnFechar = botaoFecha();
    // row by row, then the buttons
    for (int i = 0; i + 1 < remessas.size(); ++i) setTabOrder(remessas[i], remessas[i + 1]);
    setTabOrder(remessas.last(), btnOK);
    setTabOrder(btnOK, btnFechar);
}

void TfoGeraArqPedidosPorRemessa::formShow()
{
    for (QLineEdit* e : remessas) e->clear();
    remessas.first()->setFocus();
}

void TfoGeraArqPedidosPorRemessa::executa()
{
    QLineEdit* primeira = remessas.first();
    if (primeira->text().trimmed().isEmpty()) {
        gui::Messages::info(u"1ª Remessa em branco."_s);
        primeira->setFocus();
        return;
    }
    for (QLineEdit* e : remessas)
        if (e->text().trimmed().isEmpty()) e->setText(primeira->text());
    // every box a programme number before anything is asked or written
    QList<int> programas;
    for (QLineEdit* e : remessas) {
        int v = 0;
        if (!leInteiro(e, &v)) return;
        if (!programas.contains(v)) programas << v;
    }
    db::Database* db = db_;
    int filial = filial_;
    if (!ConectaFilial(db, filial)) return;
    const QString fantasia = Run().cFantasiaFilial;
    btnOK->setEnabled(false);
    bool vazio = false;
    const bool feito = GravaArquivoPedidos(NomeArquivoPedidos(QDate::currentDate()), [&](ArquivoTexto& arq) {
        const LeituraRemessas l = LeItensPorRemessa(*db, filial, programas);
        vazio = l.linhas.isEmpty();
        ProgressBar1->setRange(0, std::max<int>(1, l.itens()));
        ProgressBar1->setPosition(0);
        int mostrado = 0;
        EscreveArquivoPorRemessa(arq, l, fantasia, [&](int feitos, int total) {
            // a step of the bar every hundredth
            if (feitos == total || (feitos - mostrado) * 100 >= total) {
                ProgressBar1->setPosition(feitos);
                mostrado = feitos;
            }
        });
    });
    btnOK->setEnabled(true);
    // the file of no order holds its title line alone: said, and the screen stays for other programmes
    if (feito && vazio) gui::Messages::info(u"Nenhum pedido nas remessas informadas: o arquivo foi gravado só com o cabeçalho."_s);
    else if (feito) close();
}

} // namespace pcp::shipping
