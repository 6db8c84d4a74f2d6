#include "core/RecordHelpers.h"
#include "platform/gui/MessageService.h"

namespace pcp {

using gui::Messages;
using gui::MsgButton;
using gui::MsgKind;

namespace {
// True when the user asks to try a held record again.
bool tentaDeNovo()
{
    return Messages::show(MsgKind::Warning, QStringLiteral("Existe outro usuário alterando este registro"),
                          MsgButton::Ok | MsgButton::Cancel, QStringLiteral("Registro bloqueado"))
        == MsgButton::Ok;
}
} // namespace

bool EditaRegistro(db::Dataset& ds)
{
    for (;;) {
        try {
            ds.Edit();
            return true;
        } catch (...) {
            // any failure, not only a lock: the user decides whether to try again
        }
        if (!tentaDeNovo()) return false;
    }
}

bool EscreveComRetentativa(const std::function<void()>& escrita)
{
    for (;;) {
        try {
            escrita();
            return true;
        } catch (const db::RecordLocked&) {
        } catch (const db::Abort&) {
            return false;   // the handler that stopped it has said why
        } catch (const db::DbError& e) {
            Messages::error(e.message());
            return false;
        }
        if (!tentaDeNovo()) return false;
    }
}

bool GravaRegistro(db::Dataset& ds)
{
    try {
        ds.Post();
        return true;
    } catch (const db::Abort&) {
        return false;   // the handler that stopped the post has said why
    } catch (const db::KeyViolation& e) {
        Messages::show(MsgKind::Information,
                       QStringLiteral("Registro ja existe - ") + e.message() + QLatin1Char('\r') + QStringLiteral("Tabela : ")
                           + ds.TableName(),
                       int(MsgButton::Ok));
        return false;
    } catch (const db::DbError& e) {
        // the engine's text never comes alone: it is often English
        Messages::show(MsgKind::Error,
                       QStringLiteral("Erro ao gravar o registro - ") + e.message() + QLatin1Char('\r')
                           + QStringLiteral("Tabela : ") + ds.TableName(),
                       int(MsgButton::Ok));
        return false;
    }
}

namespace {

// A dataset in editing as the user left it before a post that may be undone.
struct Digitado {
    db::Dataset* ds;
    bool inserindo;
    db::Bookmark onde;   // the edited row's place (edits)
    db::Row valores;
};

// After the transaction was undone: the dataset in editing again with the typed values.
void voltaAEditar(const Digitado& d)
{
    db::Dataset& ds = *d.ds;
    if (ds.State() == db::DsState::Edit || ds.State() == db::DsState::Insert) return;   // never posted
    if (d.inserindo) {
        ds.Refresh();   // the row posted is gone with the transaction
        ds.Append();
    } else {
        ds.Refresh();
        if (!d.onde.isEmpty()) ds.GotoBookmark(d.onde);
        if (!EditaRegistro(ds)) return;
    }
    for (int i = 0; i < ds.FieldCount() && i < d.valores.size(); ++i)
        if (!ds.isCalcField(i)) ds.Fields(i).SetValue(d.valores[i]);
}

} // namespace

bool GravaRegistros(db::Database& db, const QList<db::Dataset*>& datasets)
{
    QList<Digitado> digitados;
    for (db::Dataset* ds : datasets) {
        if (!ds || (ds->State() != db::DsState::Edit && ds->State() != db::DsState::Insert)) continue;
        digitados << Digitado{ds, ds->State() == db::DsState::Insert, ds->GetBookmark(), ds->currentRow()};
    }
    bool gravou = true;
    try {
        db::Transaction t(db);
        for (const Digitado& d : std::as_const(digitados)) {
            if (!GravaRegistro(*d.ds)) {
                gravou = false;
                break;
            }
        }
        if (gravou) t.commit();
    } catch (const db::DbError& e) {
        gravou = false;
        Messages::show(MsgKind::Error, QStringLiteral("Erro ao gravar os registros - ") + e.message(), int(MsgButton::Ok));
    }
    if (gravou) return true;
    for (const Digitado& d : std::as_const(digitados)) {
        try {
            voltaAEditar(d);
        } catch (const db::DbError& e) {
            Messages::show(MsgKind::Error,
                           QStringLiteral("Erro ao voltar à edição - ") + e.message() + QLatin1Char('\r')
                               + QStringLiteral("Tabela : ") + d.ds->TableName(),
                           int(MsgButton::Ok));
        }
    }
    return false;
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
