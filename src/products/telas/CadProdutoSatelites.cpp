// The product register's searches, satellite registers, inquiries, spreadsheet export and
// picture file: the controls that open them and their handlers.
#include "core/PermissoesAviso.h"
#include "core/RunState.h"
#include "platform/gui/ControlBehaviours.h"
#include "platform/gui/DBGrid.h"
#include "platform/gui/DataControls.h"
#include "platform/gui/MessageService.h"
#include "platform/gui/MostraFalha.h"
#include "platform/gui/Screens.h"
#include "platform/gui/Widgets.h"
#include "printing/ExportaRelatorioExcel.h"
#include "products/ExportaProdutos.h"
#include "products/ImagemProduto.h"
#include "products/PesquisaProdutos.h"
#include "products/telas/CadMarkup.h"
#include "products/telas/AbreConsultasEstoque.h"
#include "products/telas/CadProduto.h"
#include "products/telas/PesquisaProdutos.h"
#include "products/telas/RecebeObsFornProd.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace pcp::products {

using gui::Messages;
using gui::Protegido;

// Finds the slot of the existing BotaoPesquisa in the search row and places the two new buttons
// around it, so the visual order follows that button wherever the row has put it.
void TFoCadProduto::botoesPesquisa(QWidget* pai, QHBoxLayout* busca)
{
    // "Pesquisa Avançada", "Pesquisa", "Pesquisa por Observações"
    const int i = busca->indexOf(pai->findChild<QPushButton*>(u"BotaoPesquisa"_s));
    auto* avancada = gui::button(pai, u"Button9"_s, u"Pesquisa Avançada"_s, [this] { Protegido([&] { Button9Click(); }); });
    auto* obs = gui::button(pai, u"BotaoPesquisaObs"_s, u"Pesquisa por Observações"_s,
                            [this] { Protegido([&] { BotaoPesquisaObsClick(); }); });
    // A negative index means BotaoPesquisa is not in this layout, and the buttons then go at the
    // end. Otherwise, with BotaoPesquisa at 2, the first insertion takes slot 2 and pushes it to
    // 3, so i + 2 = 4 lands directly after it. Swapping the two insertions would break this
    // arithmetic.
    if (i < 0) {
        busca->addWidget(avancada);
        busca->addWidget(obs);
    } else {
        busca->insertWidget(i, avancada);
        busca->insertWidget(i + 2, obs);
    }
    botoes_.insert(u"Button9"_s, avancada);
    botoes_.insert(u"BotaoPesquisaObs"_s, obs);
}

void TFoCadProduto::botoesPrincipal(QWidget* pai, gui::FieldGrid& g)
{
    auto* imagem = new QHBoxLayout;
    imagem->addWidget(botaoTela(pai, "BotaoTrocaImagem", "Troca Imagem", &TFoCadProduto::TrocaImagem));
    imagem->addWidget(botaoTela(pai, "BotaoExcluirImagem", "Excluir Imagem", &TFoCadProduto::ExcluirImagem));
    auto* consultas = new QHBoxLayout;
    consultas->addWidget(gui::button(pai, u"BotaoMovimentacao"_s, u"Movimentação"_s,
                                     [this] { Protegido([&] { AbreComando(ComandoCadastro::ConsultaMovimentacao); }); }));
    consultas->addWidget(gui::button(pai, u"BotaoEntradasCustos"_s, u"Entradas e Custos"_s,
                                     [this] { Protegido([&] { AbreComando(ComandoCadastro::EntradasCustos); }); }));
    // addWide takes one widget, so both button rows are stacked inside w. The row layouts are
    // created without a parent and become owned by v in addLayout, which also moves their buttons
    // from pai to w.
    auto* w = new QWidget(pai);
    auto* v = new QVBoxLayout(w);
    v->setContentsMargins(0, 0, 0, 0);
    v->addLayout(imagem);
    v->addLayout(consultas);
    g.addWide(w);
}

// Looks the boxes up by object name, edCod_For1 to edCod_For6, so it has to run after they have
// been created. A name that is not found is skipped.
void TFoCadProduto::ligaSatelites()
{
    // the six supplier code boxes share one double click
    for (int k = 1; k <= 6; ++k)
        if (auto* e = findChild<gui::DBEdit*>(u"edCod_For%1"_s.arg(k)))
            gui::onDoubleClick(e, [this] { Protegido([&] { DBEdit71DblClick(); }); });
}

void TFoCadProduto::menuSatelites(QMenu& m)
{
    const std::pair<const char*, ComandoCadastro> consultas[] = {
        {"Consulta Saldo Produto", ComandoCadastro::ConsultaSaldoProduto},
        {"Consulta Ficha de Estoque", ComandoCadastro::ConsultaFichaEstoque},
        {"Consulta Movimentação do Produto", ComandoCadastro::ConsultaMovimentacao},
        {"Consulta Entradas e Custos", ComandoCadastro::EntradasCustos},
        {"Consulta Log de Alteração de Descrição do Produto", ComandoCadastro::LogDescricao}};
    for (const auto& consulta : consultas) {
        // The command is copied so that the lambda can hold it by value. The table is local to
        // this method and no longer exists when the user picks the action.
        const ComandoCadastro c = consulta.second;
        m.addAction(QString::fromUtf8(consulta.first), this, [this, c] { Protegido([&] { AbreComando(c); }); });
    }
    m.addAction(u"Exportar Dados"_s, this, [this] { Protegido([&] { ExportarDados(); }); });
}

// ---------------------------------------------------------------- searches

void TFoCadProduto::posicionaPesquisado(int codigo)
{
    // the order "Codigo" and the code in the search box: the incremental search finds it, or the
    // nearest code of the branch
    ComboBox1->setCurrentText(u"Codigo"_s);
    // The text is set after the order, so whatever reacts to the text change already sees "Codigo"
    // and does not look the number up under the previous order.
    EdProduto->setText(QString::number(codigo));
}

// Hands the typed text to the advanced search and takes the choice back through the shared
// Pesquisados() record. The code there is read only after mrOk, so cancelling leaves the register
// where it was and a value from an earlier search is not picked up.
void TFoCadProduto::Button9Click()
{
    const QString texto = EdProduto->text();
    if (texto.isEmpty()) return;
    auto* d = gui::Screens::instance<TfoPesqAvancadaProdutos>(db_);
    d->pesquisa(texto);
    if (d->showModal() == gui::mrOk) posicionaPesquisado(Pesquisados().nCodProdutoPesq);
}

// The modal result is not looked at here: a code above zero in Pesquisados() is the sign that
// something was chosen. It is therefore cleared first, or closing the search without a choice
// would repeat the previous one.
void TFoCadProduto::BotaoPesquisaObsClick()
{
    Pesquisados().nCodObsProduto = 0;
    gui::Screens::instance<TfoPesquisaObsProduto>(db_)->showModal();
    if (Pesquisados().nCodObsProduto > 0) posicionaPesquisado(Pesquisados().nCodObsProduto);
}

// ---------------------------------------------------------------- inquiries and satellites

void TFoCadProduto::DBEdit71DblClick() { AbreComando(ComandoCadastro::ObsFornecedores); }

// Common path of the buttons, menu entries and supplier double click. AberturaDoComando turns the
// command into a screen and a permission name, depending on the installation's nFatModNf and
// today's date. The method returns without opening anything when there is no such screen, when no
// product is current (code 0) or when the permission is refused.
void TFoCadProduto::AbreComando(ComandoCadastro c)
{
    const auto a = AberturaDoComando(c, Run().nFatModNf, QDate::currentDate());
    if (!a) return;
    const int codigo = codigoAtual();
    if (codigo == 0) return;
    // An empty permission name means the screen is open to everyone, and PermiteAcao is then not
    // called at all.
    if (!a->permissao.isEmpty() && !PermiteAcao(a->permissao)) return;
    switch (a->tela) {
    case TelaCadastro::SaldosPorProduto: AbreConsultaSaldoProduto(db_, codigo); break;
    // Both ledger variants go through the same call, which receives only the database and the
    // product.
    case TelaCadastro::FichaEstoque:
    case TelaCadastro::FichaEstoqueCorTamanho: AbreConsultaFichaEstoque(db_, codigo); break;
    case TelaCadastro::MovimentacaoProduto: AbreConsultaMovProduto(db_, codigo); break;
    case TelaCadastro::EntradasProduto: AbreConsultaEntradasCustos(db_, Run().nFilialAtual, codigo); break;
    case TelaCadastro::ObsFornecedores: AbreObsFornecedores(db_, Run().nFilialAtual, codigo); break;
    case TelaCadastro::LogDescricao: mostraLogDescricao(); break;
    case TelaCadastro::ImpostoImportacao: AbreImpostoImportacao(); break;
    case TelaCadastro::Markup: {
        auto* t = new TfoCadMarkup(db_, this);
        // The form has the register as its parent, and this flag makes it a window of its own
        // instead of a widget drawn inside the register.
        t->setWindowFlag(Qt::Window);
        t->showModal();
        break;
    }
    }
}

// Builds the history dialog on the stack and runs it modally, so everything in it is gone on
// return. The code is not checked for zero here, as AbreComando has already refused that case
// before calling.
void TFoCadProduto::mostraLogDescricao()
{
    const int codigo = codigoAtual();
    gui::Form dlg(this);
    dlg.setObjectName(u"foLogDescricaoProduto"_s);
    dlg.setWindowTitle(u"Produto : "_s + QString::number(codigo) + u" - "_s + (*TEstProma)[u"NOME1"_s].AsString());
    dlg.setCentered(true);
    dlg.resize(545, 400);
    auto* v = new QVBoxLayout(&dlg);
    auto* topo = new QFrame(&dlg);
    topo->setFixedHeight(46);
    auto* tv = new QHBoxLayout(topo);
    auto* titulo = gui::label(topo, u"lbLogDescricao"_s, u"Log de Alteração da Descrição do Produto :"_s);
    QFont f = titulo->font();
    f.setBold(true);
    titulo->setFont(f);
    tv->addWidget(titulo);
    v->addWidget(topo);
    // log is declared after dlg and so is released before it, while the grid, a child of dlg,
    // lives until dlg itself is destroyed. This order is why the dataset must be detached at the
    // end.
    const auto log = LogDescricaoProduto(db_, Run().nFilialAtual, codigo, &dlg);
    auto* grid = new gui::DBGrid(log.get(), {{u"DataAlteracao"_s, u"Data Altera"_s, 95}, {u"Descricao"_s, u"Descrição Anterior"_s, 380}},
                                 &dlg);
    grid->setObjectName(u"gridLogDescricao"_s);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    v->addWidget(grid, 1);
    dlg.showModal();
    // Without this the grid would keep a pointer to the dataset between the release of log and the
    // destruction of dlg.
    grid->setDataset(nullptr);
}

// ---------------------------------------------------------------- export and picture

void TFoCadProduto::ExportarDados()
{
    // The spreadsheet follows the grid: hidden columns are left out, the order is the grid's, and
    // a column without a title uses its field name as heading, so an untitled NOME1 is exported as
    // "NOME1".
    QList<ColunaExportada> colunas;
    for (const gui::ColumnSpec& c : DbGrid_FoCadProduto->columns())
        if (c.visible) colunas.append({c.field, c.title.isEmpty() ? c.field : c.title});
    const auto escolhido = Messages::file(gui::FileDialogKind::Save, u"Exportar Dados"_s, kTituloExportacaoProdutos + u".xlsx"_s,
                                          u"Planilha Excel (*.xlsx)"_s);
    // No value and an empty path both count as a cancelled dialog.
    if (!escolhido || escolhido->isEmpty()) return;
    QString destino = *escolhido;
    // A typed "lista" becomes "lista.xlsx", while "lista.XLSX" stays as it is because case is
    // ignored.
    if (!destino.endsWith(u".xlsx"_s, Qt::CaseInsensitive)) destino += u".xlsx"_s;
    QString erro;
    // On failure the reason comes back in erro, and the return keeps AbrePlanilha from being
    // called on a file that was not written properly.
    if (!ExportaListaProdutos(*TEstProma, colunas, destino, &erro)) {
        Messages::error(erro);
        return;
    }
    AbrePlanilha(destino);
}

void TFoCadProduto::TrocaImagem()
{
    const int codigo = codigoAtual();
    if (codigo == 0) return;
    const auto escolhido = Messages::file(gui::FileDialogKind::Open, u"Troca Imagem"_s, Run().cDirImagens, u"Imagem JPEG (*.jpg)"_s);
    if (!escolhido || escolhido->isEmpty()) return;
    // The result is an error text, and an empty one means success. The picture belongs to the
    // product code read before the dialog opened.
    const QString falha = TrocaImagemProduto(Run().cDirImagens, codigo, *escolhido);
    if (!falha.isEmpty()) Messages::error(falha);
    // Runs after a failure too, so the form shows the picture as it now stands and not as it was
    // assumed to be.
    mostraImagem();
}

void TFoCadProduto::ExcluirImagem()
{
    const int codigo = codigoAtual();
    if (codigo == 0) return;
    // The question comes after the product check, so the user is not asked to confirm when there
    // is no current product.
    if (!Messages::yesNo(u"Deseja excluir a imagem do produto?"_s)) return;
    const QString falha = ExcluiImagemProduto(Run().cDirImagens, codigo);
    if (!falha.isEmpty()) Messages::error(falha);
    mostraImagem();
}

} // namespace pcp::products
