// The permission checks as screens ask them: the warning of a check goes to the user.
#include "core/PermissoesAviso.h"
#include "core/RunState.h"
#include "platform/gui/MessageService.h"

namespace pcp {

namespace {
bool mostra(const ConsultaPermissao& c, bool mostraMensagem)
{
    if (c.erro) gui::Messages::error(c.aviso);
    else if (mostraMensagem && !c.aviso.isEmpty()) gui::Messages::warning(c.aviso);
    return c.resultado;
}
} // namespace

bool VerificaPermissao(pcp::db::Database& login, const QString& filial, const QString& usuario, const QString& nome,
                       const QString& nivel, bool mostraMensagem)
{
    return mostra(consultaPermissao(login, filial, usuario, nome, nivel), mostraMensagem);
}

bool VerificaPermissao(const QString& dirLogin, const QString& filial, const QString& usuario, const QString& nome,
                       const QString& nivel, bool mostraMensagem)
{
    return mostra(consultaPermissao(dirLogin, filial, usuario, nome, nivel), mostraMensagem);
}

bool PermiteAcao(const QString& nome, const QString& nivel, bool mostraMensagem)
{
    const RunState& run = Run();
    if (!run.lOsExec || !run.lUsuarioLogado) return true;
    const QString filial = run.cFilialAtual.trimmed().isEmpty() ? QString::number(run.nFilialAtual) : run.cFilialAtual;
    const bool r = VerificaPermissao(run.cDirLogin, filial, run.cUsuario, nome, nivel, mostraMensagem);
    return EhBloqueio(nome) ? !r : r;
}

bool PermiteAcao(const QString& nome, bool mostraMensagem)
{
    return PermiteAcao(nome, Run().cNivelUsuario, mostraMensagem);
}

} // namespace pcp
