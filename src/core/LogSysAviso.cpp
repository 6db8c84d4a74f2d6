// The audit log as screens write it: a failure to write is shown and the screen goes on.
#include "core/LogSysAviso.h"
#include "platform/db/Errors.h"
#include "platform/gui/MessageService.h"
#include <QTimer>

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

void gravaMostrandoFalha(const std::function<void()>& grava)
{
    try {
        grava();
    } catch (const std::exception& e) {
        mostraFalha(motivoDe(e));
    }
}

// One row waiting for its pause, a child of its screen.
class LogPendente : public QObject {
public:
    LogPendente(QObject* tela, pcp::db::Database& db, std::function<void()> grava)
        : QObject(tela), db_(db), grava_(std::move(grava))
    {
        timer_.setSingleShot(true);
        connect(&timer_, &QTimer::timeout, this, [this] { tenta(); });
        timer_.start(LogSysPausaAntes());
    }
    ~LogPendente() override
    {
        if (grava_) gravaMostrandoFalha(std::exchange(grava_, {}));
    }

private:
    void tenta()
    {
        // a batch that lets the events run keeps its transaction to itself
        if (db_.inTransaction()) {
            timer_.start(100);
            return;
        }
        gravaMostrandoFalha(std::exchange(grava_, {}));
        deleteLater();
    }

    pcp::db::Database& db_;
    std::function<void()> grava_;
    QTimer timer_;
};

} // namespace

void GravaLogSistemaAoAbrir(QObject* tela, pcp::db::Database& db, int filial, const QString& janela, const QString& acao,
                            const QString& usuario, const QString& tabela, const QString& log)
{
    auto grava = [&db, filial, janela, acao, usuario, tabela, log] {
        gravaLinhaLogSistema(db, filial, janela, acao, usuario, tabela, log);
    };
    if (LogSysPausaAntes() <= 0 || !tela) {
        gravaMostrandoFalha(grava);
        return;
    }
    new LogPendente(tela, db, grava);
}

void GravaLogSistema(pcp::db::Database& db, int filial, const QString& janela, const QString& acao, const QString& usuario,
                     const QString& tabela, const QString& log)
{
    gravaMostrandoFalha([&] { registraLogSistema(db, filial, janela, acao, usuario, tabela, log); });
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
