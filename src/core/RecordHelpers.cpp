#include "core/RecordHelpers.h"
#include "platform/gui/MessageService.h"
#include "platform/gui/MostraFalha.h"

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

bool EscreveComRetentativa(const std::function<void()>& escrita, SeOcupado ocupado)
{
    for (;;) {
        try {
            escrita();
            return true;
        } catch (const db::RecordLocked&) {
            if (!tentaDeNovo()) return false;
        } catch (const db::DatabaseBusy& e) {
            if (ocupado == SeOcupado::Mostra) {
                gui::MostraFalha(e);
                return false;
            }
            if (Messages::show(MsgKind::Warning, e.message(), MsgButton::Ok | MsgButton::Cancel) != MsgButton::Ok) return false;
        } catch (const db::Abort&) {
            return false;   // the handler that stopped it has said why
        } catch (const db::DbError& e) {
            gui::MostraFalha(e);
            return false;
        }
    }
}

void MostraRecusa(const RecusaGravacao& r)
{
    if (r.texto.isEmpty()) return;
    Messages::show(r.informacao ? MsgKind::Information : MsgKind::Error, r.texto, int(MsgButton::Ok));
}

bool GravaRegistro(db::Dataset& ds)
{
    const std::optional<RecusaGravacao> r = PostaRegistro(ds);
    if (!r) return true;
    MostraRecusa(*r);
    return false;
}

namespace {

// A dataset in editing as the user left it before a post that may be undone.
struct Digitado {
    db::Dataset* ds;
    EdicaoGuardada edicao;
};

// After the transaction was undone: the dataset in editing again with the typed values.
void voltaAEditar(const Digitado& d) { d.edicao.volta([](db::Dataset& ds) { return EditaRegistro(ds); }); }

QList<Digitado> emEdicao(const QList<db::Dataset*>& datasets)
{
    QList<Digitado> digitados;
    for (db::Dataset* ds : datasets) {
        if (!ds || (ds->State() != db::DsState::Edit && ds->State() != db::DsState::Insert)) continue;
        digitados << Digitado{ds, EdicaoGuardada(*ds)};
    }
    return digitados;
}

// The posts in one transaction, ended (committed or undone) on return.
std::optional<RecusaGravacao> postaTodos(db::Database& db, const QList<Digitado>& digitados)
{
    std::optional<RecusaGravacao> recusa;
    try {
        db::Transaction t(db);
        for (const Digitado& d : digitados) {
            recusa = PostaRegistro(*d.ds);
            if (recusa) break;
        }
        if (!recusa) t.commit();
    } catch (const db::DbError& e) {
        recusa = RecusaGravacao{false, QStringLiteral("Erro ao gravar os registros - ") + e.message()};
    }
    return recusa;
}

QString falhaAoVoltar(const Digitado& d, const db::DbError& e)
{
    return QStringLiteral("Erro ao voltar à edição - ") + e.message() + QLatin1Char('\r') + QStringLiteral("Tabela : ")
           + d.ds->TableName();
}

} // namespace

std::optional<RecusaGravacao> PostaRegistros(db::Database& db, const QList<db::Dataset*>& datasets)
{
    const QList<Digitado> digitados = emEdicao(datasets);
    std::optional<RecusaGravacao> recusa = postaTodos(db, digitados);
    if (!recusa) return std::nullopt;
    for (const Digitado& d : digitados) {
        try {
            voltaAEditar(d);
        } catch (const db::DbError& e) {
            recusa->texto += (recusa->texto.isEmpty() ? QString() : QStringLiteral("\r\r")) + falhaAoVoltar(d, e);
            recusa->informacao = false;
        }
    }
    return recusa;
}

bool GravaRegistros(db::Database& db, const QList<db::Dataset*>& datasets)
{
    const QList<Digitado> digitados = emEdicao(datasets);
    const std::optional<RecusaGravacao> recusa = postaTodos(db, digitados);
    if (!recusa) return true;
    MostraRecusa(*recusa);
    for (const Digitado& d : digitados) {
        try {
            voltaAEditar(d);
        } catch (const db::DbError& e) {
            Messages::show(MsgKind::Error, falhaAoVoltar(d, e), int(MsgButton::Ok));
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
