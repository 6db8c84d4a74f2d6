#pragma once
// The audit log as screens write it: a failure to write is shown, never raised, and the screen
// goes on.
#include "core/LogSys.h"
#include <QObject>

namespace pcp {

void GravaLogSistema(pcp::db::Database& db, int filial, const QString& janela, const QString& acao,
                     const QString& usuario, const QString& tabela, const QString& log);
// The company database of the alias (see SetLogSysDatabase).
void GravaLogSistema(int filial, const QString& janela, const QString& acao, const QString& usuario,
                     const QString& tabela, const QString& log);
// The row of a screen being opened, written once the pause before it is over while the screen is
// already up and answering: the event loop spends the pause, not the user. A screen closed sooner
// writes it as it closes. Without a pause it is written at once.
void GravaLogSistemaAoAbrir(QObject* tela, pcp::db::Database& db, int filial, const QString& janela,
                            const QString& acao, const QString& usuario, const QString& tabela, const QString& log);

} // namespace pcp
