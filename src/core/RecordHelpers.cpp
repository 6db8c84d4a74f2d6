#include "core/RecordHelpers.h"
#include "platform/gui/MessageService.h"

namespace pcp {

using gui::Messages;
using gui::MsgButton;
using gui::MsgKind;

bool EditaRegistro(db::Dataset& ds)
{
    for (;;) {
        try {
            ds.Edit();
            return true;
        } catch (...) {
            // any failure, not only a lock: the user decides whether to try again
        }
        const MsgButton a = Messages::show(MsgKind::Warning, QStringLiteral("Existe outro usuário alterando este registro"),
                                           MsgButton::Ok | MsgButton::Cancel, QStringLiteral("Registro bloqueado"));
        if (a != MsgButton::Ok) return false;
    }
}

bool GravaRegistro(db::Dataset& ds)
{
    try {
        ds.Post();
        return true;
    } catch (const db::Abort&) {
        return false;   // the handler that stopped the post has said why
    } catch (const db::DbError& e) {
        if (e.message() == QLatin1String("Key violation.")) {
            Messages::show(MsgKind::Information,
                           QStringLiteral("Registro ja existe - ") + e.message() + QLatin1Char('\r') + QStringLiteral("Tabela : ")
                               + ds.TableName(),
                           int(MsgButton::Ok));
        } else {
            Messages::show(MsgKind::Error, e.message(), int(MsgButton::Ok));
        }
        return false;
    }
}

bool MudaIndice(db::Table& t, const QString& indice)
{
    if (t.IndexName() == indice && t.Active()) return true;
    int falhas = 0;
    for (;;) {
        try {
            t.Close();
            t.SetIndexName(indice);
            t.Open();
            return true;
        } catch (const db::DbError& e) {
            if (++falhas < 3) continue;
            const MsgButton a = Messages::show(
                MsgKind::Error,
                QStringLiteral("Impossivel mudar chave:") + indice + QStringLiteral(" do arquivo:") + t.TableName()
                    + QStringLiteral(",tentar novamente") + QLatin1Char('\r') + QStringLiteral(" Erro: ") + e.message(),
                MsgButton::Yes | MsgButton::No);
            if (a == MsgButton::Yes) { falhas = 0; continue; }
            Messages::plain(QStringLiteral("Sair do programa e entrar novamente"));
            return false;
        }
    }
}

} // namespace pcp
