#include "products/telas/ListaPreco11.h"

#include "core/Layouts.h"
#include "core/RunState.h"
#include "core/SelecaoRegistros.h"
#include "data/Alias.h"
#include "platform/gui/MessageService.h"
#include "platform/gui/MostraFalha.h"
#include "platform/gui/Widgets.h"
#include "platform/report/telas/Preview.h"
#include "platform/report/Report.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>

using namespace Qt::Literals::StringLiterals;

namespace pcp::products {

namespace {

const QString kAguardando = u"Aguardando comando do usuário..."_s;

// The progress bar follows the rows made, and the screen stays alive meanwhile.
class Andamento : public ProgressoListaPreco11 {
public:
    explicit Andamento(QProgressBar* b) : barra_(b) {}
    void total(int n) override
    {
        barra_->setRange(0, n);
        barra_->setValue(0);
    }
    void feito(int n) override
    {
        barra_->setValue(n);
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }

private:
    QProgressBar* barra_;
};

} // namespace

TfoListaPreco11::TfoListaPreco11(QWidget* parent) : TfoListaPreco11(data::Alias::Quarvo().db(), parent) {}

TfoListaPreco11::TfoListaPreco11(db::Database& db, QWidget* parent)
    : ReportScreen(u"foListaPreco11"_s, u"Quarvo - Listra de Preço Modelo 11:"_s,
                   {u"BotaoImprimir"_s, u"  Imprimir"_s, u"BotaoFechar"_s, u"Fechar"_s}, parent),
      db_(db)
{
    cbOrdem = campoLista(u"Ordem"_s, u"cbOrdem"_s, ItensOrdemListaPreco11(), 1);
    edProdutos = campoTexto(u"Produtos"_s, u"edProdutos"_s, 0);
    edFornecedor = campoTexto(u"Fornecedor"_s, u"edFornecedor"_s, 0);
    cbSituacao = campoLista(u"Situação"_s, u"cbSituacao"_s, ItensSituacaoListaPreco11(), 0);
    cbListaPreco = campoLista(u"Lista Preço"_s, u"cbListaPreco"_s, ItensListaPreco11(), 0);
    const auto grupo = [this](const QString& nome, const QString& legenda, QLineEdit** iniciando, QLineEdit** contendo) {
        auto* g = gui::groupBox(areaCampos(), nome, legenda);
        gui::FieldGrid fg(g);
        *iniciando = fg.row(u"Iniciando"_s, gui::edit(g, nome + u"Iniciando"_s, 45));
        *contendo = fg.row(u"Contendo"_s, gui::edit(g, nome + u"Contendo"_s, 45));
        campoLargo(g);
    };
    grupo(u"edDescricao"_s, u"... parte da descrição "_s, &edDescricaoIniciando, &edDescricaoContendo);
    grupo(u"edReferencia"_s, u"... parte da referencia"_s, &edReferenciaIniciando, &edReferenciaContendo);
    for (int n = 1; n <= 5; ++n) {
        QLineEdit* e = campoTexto(u"Nivel %1"_s.arg(n), u"edNivel%1"_s.arg(n), 6);
        e->setToolTip(u"Clique duas vezes para obter o filtro desejado"_s);
        edNivel[size_t(n - 1)] = e;
    }
    for (QLineEdit* e : {edProdutos, edFornecedor}) e->installEventFilter(this);
    for (QLineEdit* e : edNivel) e->installEventFilter(this);
    ProgressBar1 = new QProgressBar(areaCampos());
    ProgressBar1->setObjectName(u"ProgressBar1"_s);
    ProgressBar1->setValue(0);
    campoLargo(ProgressBar1);
    botaoExecuta();
    StatusBar1 = gui::label(this, u"StatusBar1"_s, kAguardando);
    layout()->addWidget(StatusBar1);
    RestauraPosicaoForm(objectName(), *this);
}

bool TfoListaPreco11::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() == QEvent::MouseButtonDblClick) {
        const int filial = Run().nFilialAtual;
        if (o == edFornecedor) escolhe(edFornecedor, SelecaoFornecedoresListaPreco11(filial), 1);
        if (o == edProdutos) escolhe(edProdutos, SelecaoProdutosListaPreco11(filial), 9999);
        for (int n = 0; n < 5; ++n)
            if (o == edNivel[size_t(n)]) escolhe(edNivel[size_t(n)], SelecaoNivelListaPreco11(n + 1, filial), 1);
    }
    return ReportScreen::eventFilter(o, e);
}

void TfoListaPreco11::escolhe(QLineEdit* campo, const ConsultaSelecao& s, int maximo)
{
    try {
        SelecaoMultipla(db_, s.select, s.where, QString(), s.campoCodigo, s.campoDescricao, u"Codigo"_s, QString(), campo, maximo);
    } catch (const std::exception& e) {
        gui::MostraFalha(e);
    }
}

CriteriosListaPreco11 TfoListaPreco11::criterios() const
{
    CriteriosListaPreco11 c;
    c.ordem = OrdemListaPreco11(std::max(0, cbOrdem->currentIndex()));
    c.produtos = edProdutos->text();
    c.fornecedores = edFornecedor->text();
    c.situacao = SituacaoListaPreco11(std::max(0, cbSituacao->currentIndex()));
    c.lista = std::max(0, cbListaPreco->currentIndex()) + 1;
    c.descricaoIniciando = edDescricaoIniciando->text();
    c.descricaoContendo = edDescricaoContendo->text();
    c.referenciaIniciando = edReferenciaIniciando->text();
    c.referenciaContendo = edReferenciaContendo->text();
    for (size_t n = 0; n < 5; ++n) c.niveis[n] = edNivel[n]->text();
    return c;
}

void TfoListaPreco11::executa()
{
    const CriteriosListaPreco11 c = criterios();
    // a code list that is not whole numbers is refused before anything is asked or read
    for (auto [campo, caixa] : {std::pair{edProdutos, u"Produtos"_s}, {edFornecedor, u"Fornecedor"_s}}) {
        try {
            CodigosListaPreco11(campo->text(), caixa);
        } catch (const Falha& f) {
            gui::MostraFalha(f);
            campo->setFocus();
            return;
        }
    }
    if (!gui::Messages::yesNo(u"Confirma Emissao"_s)) return;
    botaoExecuta()->setEnabled(false);
    botaoFecha()->setEnabled(false);
    StatusBar1->setText(u"Processando..."_s);
    std::unique_ptr<report::Report> rep;
    try {
        Andamento andamento(ProgressBar1);
        const QList<LinhaListaPreco11> linhas = LeListaPreco11(db_, Run().nFilialAtual, c, &andamento);
        // the user's name: nothing in the system fills it, so it prints empty after the code
        rep = RelatorioListaPreco11(linhas, {Run().nFilialAtual, Run().cNomeFilial, Run().cUsuario, QString(), {}});
    } catch (const std::exception& e) {
        gui::MostraFalha(e);
    }
    botaoExecuta()->setEnabled(true);
    botaoFecha()->setEnabled(true);
    StatusBar1->setText(kAguardando);
    if (rep) report::showPreview(*rep, this);
}

} // namespace pcp::products
