#pragma once
// The permission checks as screens ask them: the warning of a check goes to the user.
#include "core/Permissoes.h"

namespace pcp {

// consultaPermissao for screens: the warning is shown when `mostraMensagem`, an error always.
bool VerificaPermissao(const QString& dirLogin, const QString& filial, const QString& usuario,
                       const QString& nome, const QString& nivel, bool mostraMensagem);
bool VerificaPermissao(pcp::db::Database& login, const QString& filial, const QString& usuario,
                       const QString& nome, const QString& nivel, bool mostraMensagem);

// For screens: whether the action may go on for the user the launcher started the program with
// (login folder, branch, user and level of the run). A run without such a user has no checks.
// A permission must be held; a block must not be held.
bool PermiteAcao(const QString& nome, bool mostraMensagem = true);
bool PermiteAcao(const QString& nome, const QString& nivel, bool mostraMensagem);

} // namespace pcp
