#include "techsheet/telas/CopiaFichaTecnica.h"
#include "core/RunState.h"
#include "techsheet/Cadastros.h"
#include "platform/gui/MessageService.h"
#include "platform/gui/MostraFalha.h"
#include "platform/gui/Progress.h"
#include "platform/gui/Widgets.h"
#include "platform/text/Convert.h"
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <limits>

namespace pcp::techsheet {

TfoCopiaFichaTecnica::TfoCopiaFichaTecnica(db::Database* db, QWidget* parent) : gui::Form(parent), db_(db)
{
    setObjectName(QStringLiteral("TfoCopiaFichaTecnica"));
    setWindowTitle(QStringLiteral("Copia Ficha Técnica"));
    setCloseAction(gui::CloseAction::Free);
    setEnterMovesFocus(true);
    resize(640, 480);
    auto* box = new QVBoxLayout(this);

    auto* busca = new QHBoxLayout;
    cbOrdem = gui::comboBox(this, QStringLiteral("cbOrdem"),
                            {QStringLiteral("Codigo"), QStringLiteral("Nome"), QStringLiteral("Referencia")});
    cbOrdem->setCurrentIndex(2);
    edPesquisa = gui::edit(this, QStringLiteral("edPesquisa"));
    busca->addWidget(gui::label(this, QStringLiteral("lbOrdem"), QStringLiteral("Ordem")));
    busca->addWidget(cbOrdem);
    busca->addWidget(gui::label(this, QStringLiteral("lbPesquisa"), QStringLiteral("Pesquisa")));
    busca->addWidget(edPesquisa, 1);
    box->addLayout(busca);

    grFichas = new QTableWidget(this);
    grFichas->setObjectName(QStringLiteral("grFichas"));
    grFichas->setColumnCount(5);
    grFichas->setHorizontalHeaderLabels({QStringLiteral("Filial"), QStringLiteral("Código"), QStringLiteral("Compl"),
                                         QStringLiteral("Nome"), QStringLiteral("Referência")});
    grFichas->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grFichas->setSelectionBehavior(QAbstractItemView::SelectRows);
    grFichas->setSelectionMode(QAbstractItemView::SingleSelection);
    grFichas->verticalHeader()->hide();
    grFichas->horizontalHeader()->setStretchLastSection(true);
    for (const auto& [coluna, largura] : {std::pair{0, 50}, {1, 70}, {2, 50}, {3, 270}}) grFichas->setColumnWidth(coluna, largura);
    box->addWidget(grFichas, 1);

    btnSelecionar = gui::button(this, QStringLiteral("btnSelecionar"), QStringLiteral("Selecionar"), [this] { SelecionarClick(); });
    auto* destino = gui::groupBox(this, QStringLiteral("gbDestino"), QStringLiteral(" Código e Complemento da nova ficha "));
    auto* grade = new QGridLayout(destino);
    edCodigo = gui::edit(destino, QStringLiteral("edCodigo"), 9);
    edComplemento = gui::edit(destino, QStringLiteral("edComplemento"), 2);
    grade->addWidget(gui::label(destino, QStringLiteral("lbCodigo"), QStringLiteral("Código")), 0, 0);
    grade->addWidget(edCodigo, 0, 1);
    grade->addWidget(gui::label(destino, QStringLiteral("lbComplemento"), QStringLiteral("Complemento")), 0, 2);
    grade->addWidget(edComplemento, 0, 3);
    auto* meio = new QHBoxLayout;
    meio->addWidget(btnSelecionar);
    meio->addWidget(destino, 1);
    box->addLayout(meio);

    pbProgresso = new gui::ProgressBar(this);
    pbProgresso->setObjectName(QStringLiteral("pbProgresso"));
    box->addWidget(pbProgresso);
    btnOK = gui::button(this, QStringLiteral("btnOK"), QStringLiteral("OK"), [this] { OKClick(); });
    btnCancelar = gui::button(this, QStringLiteral("btnCancelar"), QStringLiteral("Cancelar"), [this] { close(); });
    box->addLayout(gui::buttonRow({btnOK, btnCancelar}));

    connect(cbOrdem, &QComboBox::currentIndexChanged, this, [this] {
        edPesquisa->clear();
        MontaLista();
    });
    connect(edPesquisa, &QLineEdit::textEdited, this, [this](const QString& t) { pesquisa(t); });
}

db::Database& TfoCopiaFichaTecnica::db() const { return db_ ? *db_ : bancoEmpresa(); }

void TfoCopiaFichaTecnica::formShow()
{
    MontaLista();
    edPesquisa->setFocus();
}

void TfoCopiaFichaTecnica::MontaLista()
{
    static constexpr OrdemFichas ordens[] = {OrdemFichas::Codigo, OrdemFichas::Nome, OrdemFichas::Referencia};
    try {
        lista_ = ListaFichasParaCopia(db(), Run().nFilialAtual, ordens[qBound(0, cbOrdem->currentIndex(), 2)]);
    } catch (const db::DbError& e) {
        lista_.clear();
        gui::Messages::error(QStringLiteral("Erro ao ler as fichas técnicas - ") + e.message());
    }
    grFichas->setRowCount(int(lista_.size()));
    for (int i = 0; i < lista_.size(); ++i) {
        const FichaDaLista& f = lista_[i];
        const QStringList celulas{QString::number(f.filial), QString::number(f.codReduz), f.complemento, f.nome, f.referencia};
        for (int c = 0; c < celulas.size(); ++c) grFichas->setItem(i, c, new QTableWidgetItem(celulas[c]));
    }
    if (!lista_.isEmpty()) grFichas->selectRow(0);
}

void TfoCopiaFichaTecnica::pesquisa(const QString& texto)
{
    const int i = PosicaoFichaNaLista(lista_, texto);
    if (i < 0) return;
    grFichas->selectRow(i);
    grFichas->scrollToItem(grFichas->item(i, 0));
}

const FichaDaLista* TfoCopiaFichaTecnica::fichaAtual() const
{
    const int i = grFichas->currentRow();
    return i >= 0 && i < lista_.size() ? &lista_[i] : nullptr;
}

void TfoCopiaFichaTecnica::SelecionarClick()
{
    if (const FichaDaLista* f = fichaAtual()) {
        edCodigo->setText(QString::number(f->codReduz));
        edComplemento->setText(f->complemento);
    }
}

void TfoCopiaFichaTecnica::OKClick()
{
    if (!gui::Messages::yesNo(QStringLiteral("Confirma cópia desta ficha técnica"))) return;
    const auto codigo = parseInteger(edCodigo->text());
    if (!codigo || *codigo < std::numeric_limits<int>::min() || *codigo > std::numeric_limits<int>::max()) {
        gui::Messages::error(invalidIntegerText(edCodigo->text()));
        edCodigo->setFocus();
        return;
    }
    const FichaDaLista* f = fichaAtual();
    const ChaveFicha origem = f ? ChaveFicha{f->filial, f->codReduz, f->complemento} : ChaveFicha{Run().nFilialAtual, 0, QString()};
    ResultadoCopia r;
    try {
        r = CopiaFicha(db(), origem, int(*codigo), edComplemento->text(), QDate::currentDate(), [this](int ord, int total) {
            pbProgresso->setRange(0, total);
            pbProgresso->setPosition(ord);
        });
    } catch (const Falha& f) {
        // the checks before the copy read the database too: nothing was written
        pbProgresso->setPosition(0);
        gui::MostraFalha(f);
        return;
    }
    pbProgresso->setPosition(0);
    switch (r.estado) {
    case EstadoCopia::Copiada: break;
    case EstadoCopia::ProdutoNaoCadastrado:
    case EstadoCopia::FichaJaExiste: gui::Messages::info(r.mensagem); return;
    case EstadoCopia::FichaNaoCadastrada: gui::Messages::info(r.mensagem); MontaLista(); return;
    case EstadoCopia::Recusada: gui::Messages::error(r.mensagem); return;
    }
    MontaLista();
}

} // namespace pcp::techsheet
