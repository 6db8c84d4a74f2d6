#include "shipping/telas/GeraArqPedidosPorClienteData.h"
#include "platform/gui/MaskEdit.h"
#include "platform/gui/MessageService.h"
#include "platform/gui/MostraFalha.h"
#include "platform/gui/Progress.h"
#include "shipping/ArquivoPedidos.h"
#include "shipping/telas/TelasExpedicao.h"
#include <QDate>
#include <QLineEdit>
#include <QPushButton>

using Qt::StringLiterals::operator""_s;

namespace pcp::shipping {

TfoGeraArqPedidosPorClienteData::TfoGeraArqPedidosPorClienteData(db::Database* db, int filial, QWidget* parent)
    : ReportScreen(u"TfoGeraArqPedidosPorClienteData"_s, u"Gera Arquivo de Pedidos por Cliente e Data"_s,
                   {u"btnOK"_s, u"OK"_s, u"btnFechar"_s, u"Fechar"_s}, parent),
      db_(db), filial_(filial)
{
    Edit1 = campoTexto(u"Cliente Inicial"_s, u"Edit1"_s, 10, u"0"_s);
    Edit2 = campoTexto(u"Cliente Final"_s, u"Edit2"_s, 10, u"999999"_s);
    MaskEdit1 = campoMascara(u"Emissão Inicial"_s, u"MaskEdit1"_s, u"!99/99/0000"_s);
    MaskEdit2 = campoMascara(u"Emissão Final"_s, u"MaskEdit2"_s, u"!99/99/0000"_s);
    for (auto [nome, barra] : {std::pair{u"ProgressBar1"_s, &ProgressBar1}, {u"ProgressBar2"_s, &ProgressBar2}}) {
        *barra = new gui::ProgressBar(areaCampos());
        (*barra)->setObjectName(nome);
        (*barra)->setRange(0, 100);
        campoLargo(*barra);
    }
    btnOK = botaoExecuta();
    btnFechar = botaoFecha();
    AoDuploClique(Edit1, [this] { Edit1DblClick(); });
}

void TfoGeraArqPedidosPorClienteData::formShow()
{
    const QDate hoje = QDate::currentDate();
    MaskEdit1->setDate(hoje.addDays(-30));
    MaskEdit2->setDate(hoje);
    Edit1->setFocus();
}

void TfoGeraArqPedidosPorClienteData::Edit1DblClick()
{
    EscolheCliente(db_, filial_, Edit1);
}

void TfoGeraArqPedidosPorClienteData::executa()
{
    // the range and the period are checked before anything is asked or written
    FaixaClienteData f;
    if (!leInteiro(Edit1, &f.clienteIni) || !leInteiro(Edit2, &f.clienteFim)) return;
    const auto ini = MaskEdit1->date();
    if (!ini) return;
    const auto fim = MaskEdit2->date();
    if (!fim) return;
    f.emissaoIni = *ini;
    f.emissaoFim = *fim;
    db::Database* db = db_;
    int filial = filial_;
    if (!ConectaFilial(db, filial)) return;
    btnOK->setEnabled(false);
    bool vazio = false;
    const bool feito = GravaArquivoPedidos(NomeArquivoPedidos(QDate::currentDate()), [&](ArquivoTexto& arq) {
        const LeituraClienteData l = LeItensPorClienteData(*db, filial, f);
        vazio = l.itens.isEmpty();
        ProgressBar1->setRange(0, std::max<int>(1, int(l.tamanhos.size())));
        ProgressBar1->setPosition(int(l.tamanhos.size()));
        ProgressBar2->setRange(0, std::max<int>(1, int(l.itens.size())));
        ProgressBar2->setPosition(0);
        int mostrado = 0;
        EscreveArquivoPorClienteData(arq, l, [&](int feitos, int total) {
            if (feitos == total || (feitos - mostrado) * 100 >= total) {
                ProgressBar2->setPosition(feitos);
                mostrado = feitos;
            }
        });
    });
    btnOK->setEnabled(true);
    // the file of no order holds its title line alone: said, and the screen stays for another choice
    if (feito && vazio) gui::Messages::info(u"Nenhum pedido dos clientes e do período informados: o arquivo foi gravado só com o cabeçalho."_s);
    else if (feito) close();
}

} // namespace pcp::shipping
