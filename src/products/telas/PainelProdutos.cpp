#include "products/telas/PainelProdutos.h"
#include "core/RecordHelpers.h"
#include "platform/gui/ControlBehaviours.h"
#include "platform/gui/DBGrid.h"
#include "platform/gui/MessageService.h"
#include "platform/gui/MostraFalha.h"
#include "platform/gui/Widgets.h"
#include "platform/text/Convert.h"
#include "products/ListaProdutos.h"
#include <QGridLayout>
#include <QLineEdit>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace pcp::products {

PainelProdutos::PainelProdutos(db::Database& db, int filial, const ConfigPainelProdutos& c, QWidget* parent)
    : QWidget(parent), filial_(filial), tabela_(c.todasAsFiliais ? ListaProdutosTodasFiliais(db) : ListaProdutosFilial(db, filial)),
      limpaTodos_(c.limpaTodos)
{
    setObjectName(u"pnProdutos"_s);
    tabela_->setObjectName(u"tbProdutos"_s);
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    grade_ = new gui::DBGrid(tabela_.get(), c.colunas, this);
    grade_->setObjectName(u"grdProdutos"_s);
    grade_->setRowSelect(true);
    grade_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    v->addWidget(grade_, 1);
    auto* g = new QGridLayout;
    codigo_ = gui::edit(this, c.codigo);
    nome_ = gui::edit(this, c.nome);
    referencia_ = gui::edit(this, c.referencia);
    g->addWidget(gui::label(this, u"lb"_s + c.codigo, c.rotuloCodigo), 0, 0);
    g->addWidget(gui::label(this, u"lb"_s + c.referencia, c.rotuloReferencia), 0, 1);
    g->addWidget(gui::label(this, u"lb"_s + c.nome, c.rotuloNome), 0, 2);
    g->addWidget(codigo_, 1, 0);
    g->addWidget(referencia_, 1, 1);
    g->addWidget(nome_, 1, 2);
    g->setColumnStretch(2, 1);
    v->addLayout(g);
    for (QLineEdit* e : {codigo_, nome_, referencia_}) gui::onEnter(e, [this, e] { entra(e); });
    connect(codigo_, &QLineEdit::textChanged, this, &PainelProdutos::buscaCodigo);
    connect(nome_, &QLineEdit::textEdited, this, &PainelProdutos::buscaTexto);
    connect(referencia_, &QLineEdit::textEdited, this, &PainelProdutos::buscaTexto);
    connect(tabela_.get(), &db::Dataset::recordChanged, this, &PainelProdutos::produtoMudou);
    try {
        tabela_->Open();
    } catch (const db::DbError& e) {
        gui::MostraFalha(e);
    }
}

PainelProdutos::~PainelProdutos()
{
    // the grid lets go of the list before it closes
    grade_->setDataset(nullptr);
}

int PainelProdutos::produtoAtual()
{
    if (!tabela_->Active() || tabela_->IsEmpty()) return 0;
    return tabela_->FieldByName(u"Cod_Reduz"_s).AsInteger();
}

void PainelProdutos::posicionaCodigo(int codigo)
{
    entra(codigo_);
    codigo_->setText(QString::number(codigo));
}

void PainelProdutos::entra(QLineEdit* campo)
{
    const QString indice = campo == codigo_ ? kIndiceCodigo : campo == nome_ ? kIndiceNome : kIndiceReferencia;
    MudaIndice(*tabela_, indice);
    const QSignalBlocker b(codigo_);
    if (limpaTodos_) {
        for (QLineEdit* e : {codigo_, nome_, referencia_}) e->clear();
    } else {
        campo->clear();
    }
}

void PainelProdutos::buscaCodigo(const QString& texto)
{
    if (texto.trimmed().isEmpty() || !tabela_->Active()) return;
    const auto n = parseInteger(texto.trimmed());
    if (!n || *n > std::numeric_limits<int>::max() || *n < std::numeric_limits<int>::min()) {
        gui::Messages::error(invalidIntegerText(texto.trimmed()));
        return;
    }
    try {
        if (tabela_->IndexName() != kIndiceCodigo) MudaIndice(*tabela_, kIndiceCodigo);
        tabela_->FindKey({filial_, qlonglong(*n)});
    } catch (const db::DbError& e) {
        gui::MostraFalha(e);
    }
}

void PainelProdutos::buscaTexto(const QString& texto)
{
    if (!tabela_->Active()) return;
    try {
        tabela_->FindNearest({filial_, texto});
    } catch (const db::DbError& e) {
        gui::MostraFalha(e);
    }
}

} // namespace pcp::products
