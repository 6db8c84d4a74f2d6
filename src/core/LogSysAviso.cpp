// The audit log as screens write it: a failure to write is shown and the screen goes on.
#include "core/LogSysAviso.h"
#include "platform/db/Errors.h"
#include "platform/gui/MessageService.h"

namespace pcp {

namespace {
void mostraFalha(const QString& motivo)
{
    gui::Messages::error(QStringLiteral("Erro ao gravar log de sistema : ") + QStringLiteral("\r\n") + motivo + QStringLiteral("\r\n"));
}

QString motivoDe(const std::exception& e)
{
    const auto* de = dynamic_cast<const pcp::db::DbError*>(&e);
    return de ? de->message() : QString::fromLocal8Bit(e.what());
}
} // namespace

void GravaLogSistema(pcp::db::Database& db, int filial, const QString& janela, const QString& acao, const QString& usuario,
                     const QString& tabela, const QString& log)
{
    try {
        registraLogSistema(db, filial, janela, acao, usuario, tabela, log);
    } catch (const std::exception& e) {
        mostraFalha(motivoDe(e));
    }
}

void GravaLogSistema(int filial, const QString& janela, const QString& acao, const QString& usuario,
                     const QString& tabela, const QString& log)
{
    try {
        pcp::db::Database* db = logSysDatabase();
        if (!db) {
            mostraFalha(QStringLiteral("Base de dados não aberta"));
            return;
        }
        GravaLogSistema(*db, filial, janela, acao, usuario, tabela, log);
    } catch (const std::exception& e) {
        mostraFalha(motivoDe(e));
    }
}

} // namespace pcp
