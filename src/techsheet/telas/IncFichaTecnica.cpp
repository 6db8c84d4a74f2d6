/*
 * Asks for the complement of a new sheet and creates the sheet's header. The caller names the
 * product with setProduto before showing the form, and after mrOk reads the complement back to
 * complete the key of branch, product and complement.
 */
#include "techsheet/telas/IncFichaTecnica.h"
#include "core/RunState.h"
#include "platform/gui/MessageService.h"
#include "platform/gui/MostraFalha.h"
#include "platform/gui/Widgets.h"
#include "techsheet/CadFichaTecnicaDados.h"
#include "techsheet/FichaRegras.h"
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace pcp::techsheet {

TfoIncFichaTecnica::TfoIncFichaTecnica(db::Database& db, QWidget* parent) : gui::Form(parent), db_(db)
{
    setObjectName(u"TfoIncFichaTecnica"_s);
    setWindowTitle(u"Inclusão de Ficha Técnica"_s);
    // CustomizeWindowHint with just the title hint leaves the close button out of the title bar.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setCentered(true);
    setEnterMovesFocus(true);
    auto* l = new QVBoxLayout(this);
    gui::FieldGrid g(new QGridLayout);
    lbProduto_ = gui::label(this, u"lbProduto"_s, QString());
    g.row(u"Produto"_s, lbProduto_);
    edComplemento_ = gui::edit(this, u"edComplemento"_s, 2);
    edComplemento_->setMaximumWidth(50);
    g.row(u"Complemento"_s, edComplemento_);
    l->addLayout(g.layout());
    l->addLayout(gui::buttonRow({gui::button(this, u"BotaoOK"_s, u"OK"_s, [this] { ok(); }),
                                 gui::button(this, u"BotaoCancelar"_s, u"Cancelar"_s, [this] { setModalResult(gui::mrCancel); })}));
    // The size follows the layout but is at least 380 by 130: a hint of 300 by 150 gives 380 by
    // 150.
    setFixedSize(sizeHint().expandedTo(QSize(380, 130)));
}

void TfoIncFichaTecnica::setProduto(int codigo, const QString& nome)
{
    produto_ = codigo;
    lbProduto_->setText(u"%1 - %2"_s.arg(codigo).arg(nome));
    edComplemento_->clear();
}

QString TfoIncFichaTecnica::complemento() const { return edComplemento_->text(); }

void TfoIncFichaTecnica::formShow() { edComplemento_->setFocus(); }

void TfoIncFichaTecnica::ok()
{
    const ChaveFicha k{Run().nFilialAtual, produto_, edComplemento_->text()};
    try {
        // A false result means the key is taken: the form stays open for another complement. A
        // database error keeps it open too, so mrOk implies that CriaFicha succeeded.
        if (!CriaFicha(db_, k, TrilhosIniciais(Run().nFatModNf))) {
            gui::Messages::info(u"Produto já possui ficha técnica cadastrada"_s);
            edComplemento_->setFocus();
            return;
        }
    } catch (const db::DbError& e) {
        gui::MostraFalha(e);
        return;
    }
    setModalResult(gui::mrOk);
}

} // namespace pcp::techsheet
