#include "shipping/telas/TelasExpedicao.h"
#include "core/SelecaoRegistros.h"
#include "data/DMFilial.h"
#include "platform/db/Table.h"
#include "platform/gui/MessageService.h"
#include "platform/gui/MostraFalha.h"
#include "platform/gui/ControlBehaviours.h"
#include "shipping/ArquivoTexto.h"
#include "shipping/Selecoes.h"
#include <QEvent>
#include <QFileInfo>
#include <QRadioButton>
#include <QVBoxLayout>
#include <QWidget>

using Qt::StringLiterals::operator""_s;

namespace pcp::shipping {

bool ConectaFilial(db::Database*& db, int& filial)
{
    try {
        if (!db) db = &data::FilialAtual().database();
        if (filial < 0) filial = data::FilialAtual().FieldByName(u"Filial"_s).AsInteger();
        return true;
    } catch (const Falha& e) {
        gui::MostraFalha(e);
        return false;
    }
}

GrupoOpcoes::GrupoOpcoes(QWidget* parent, const QString& nome, const QString& legenda, const QStringList& itens, int atual)
    : QGroupBox(legenda, parent)
{
    setObjectName(nome);
    auto* l = new QVBoxLayout(this);
    for (int i = 0; i < itens.size(); ++i) {
        auto* r = new QRadioButton(itens[i], this);
        r->setObjectName(nome + u'_' + QString::number(i));
        l->addWidget(r);
        opcoes_ << r;
    }
    setItemIndex(atual);
}

int GrupoOpcoes::itemIndex() const
{
    for (int i = 0; i < opcoes_.size(); ++i)
        if (opcoes_[i]->isChecked()) return i;
    return -1;
}

void GrupoOpcoes::setItemIndex(int i)
{
    if (i >= 0 && i < opcoes_.size()) opcoes_[i]->setChecked(true);
}

void EscolheCliente(db::Database*& db, int& filial, QLineEdit* campo)
{
    if (!ConectaFilial(db, filial)) return;
    try {
        const SelecaoLista c = SelecaoClientes(filial);
        SelecaoMultipla(*db, c.select, c.where, QString(), u"Cod_Clifor"_s, u"Nome"_s, u"Codigo"_s, QString(), campo, 1);
    } catch (const Falha& f) {
        gui::MostraFalha(f);
    }
}

void AoDuploClique(QWidget* w, std::function<void()> acao) { gui::onDoubleClick(w, std::move(acao)); }

bool GravaArquivoPedidos(const QString& nome, const std::function<void(ArquivoTexto&)>& escreve)
{
    const auto escolhido = gui::Messages::file(gui::FileDialogKind::Save, u"Gravar arquivo em"_s, nome);
    if (!escolhido || escolhido->trimmed().isEmpty()) return false;
    const QString caminho = *escolhido;
    if (QFileInfo::exists(caminho)
        && !gui::Messages::okCancel(u"Arquivo "_s + caminho + u" já existe. Regravar ? "_s, u"REGRAVAR"_s, gui::MsgKind::Warning))
        return false;
    if (!gui::Messages::yesNo(u"Confirma Geração?"_s)) return false;
    try {
        ArquivoTexto arq(caminho);
        escreve(arq);
        arq.conclui();
        return true;
    } catch (const FalhaArquivo& f) {
        gui::Messages::warning(f.message());
    } catch (const Falha& f) {
        gui::MostraFalha(f);
    }
    return false;
}

} // namespace pcp::shipping
