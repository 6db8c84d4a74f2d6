#include "products/telas/RecebeObsFornProd.h"
#include "core/RecordHelpers.h"
#include "platform/gui/DataControls.h"
#include "platform/gui/MostraFalha.h"
#include "platform/gui/Screens.h"
#include "platform/gui/Widgets.h"
#include "products/AberturasCadProduto.h"
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace pcp::products {

TfoRecebeObsFornProd::TfoRecebeObsFornProd(db::Database& db, QWidget* parent) : gui::Form(parent), db_(db)
{
    setObjectName(u"foRecebeObsFornProd"_s);
    setWindowTitle(u"Observações dos Fornecedores do Produto"_s);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint);
    setCloseAction(gui::CloseAction::Free);
    setCentered(true);
    setEnterMovesFocus(true);
    resize(560, 260);
}

TfoRecebeObsFornProd::~TfoRecebeObsFornProd() = default;

bool TfoRecebeObsFornProd::abreProduto(int filial, int codigo)
{
    tabela_ = ObsFornecedoresProduto(db_, filial, codigo, this);
    tabela_->setObjectName(u"TObsFornProd"_s);
    auto* v = new QVBoxLayout(this);
    auto* caixas = new QWidget(this);
    gui::FieldGrid g(caixas);
    for (int k = 1; k <= 6; ++k) {
        auto* e = new gui::DBEdit(tabela_.get(), u"ObsForn%1"_s.arg(k), caixas);
        e->setObjectName(u"edObsForn%1"_s.arg(k));
        g.row(u"Fornecedor %1"_s.arg(k), e);
    }
    v->addWidget(caixas);
    JvXPButton1 = gui::button(this, u"JvXPButton1"_s, u"Gravar"_s, [this] { gui::Protegido([&] { JvXPButton1Click(); }); });
    btnCancelar = gui::button(this, u"btnCancelar"_s, u"Cancelar"_s, [this] { gui::Protegido([&] { btnCancelarClick(); }); });
    v->addLayout(gui::buttonRow({JvXPButton1, btnCancelar}));
    return EditaRegistro(*tabela_);
}

void TfoRecebeObsFornProd::JvXPButton1Click()
{
    if (!gui::updateRecord(*tabela_)) return;
    if (tabela_->State() != db::DsState::Browse && !GravaRegistro(*tabela_)) return;
    setModalResult(gui::mrOk);
}

void TfoRecebeObsFornProd::btnCancelarClick()
{
    if (tabela_ && tabela_->State() != db::DsState::Browse) tabela_->Cancel();
    setModalResult(gui::mrCancel);
}

bool TfoRecebeObsFornProd::formCloseQuery()
{
    // the close box is "Cancelar": what was typed goes, and the row's lock with it
    gui::Protegido([&] {
        if (tabela_ && tabela_->State() != db::DsState::Browse) tabela_->Cancel();
    });
    return true;
}

void TfoRecebeObsFornProd::formClose()
{
    if (tabela_ && tabela_->Active()) tabela_->Close();
}

int AbreObsFornecedores(db::Database& db, int filial, int codigo)
{
    if (codigo <= 0) return gui::mrNone;
    auto* d = gui::Screens::instance<TfoRecebeObsFornProd>(db);
    if (!d->abreProduto(filial, codigo)) {
        d->close();
        return gui::mrNone;
    }
    return d->showModal();
}

} // namespace pcp::products
