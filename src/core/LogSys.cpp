#include "core/LogSys.h"
#include "core/TabelasMensais.h"
#include "platform/db/Errors.h"
#include <QThread>

using namespace pcp::db;

namespace pcp {

namespace {
std::function<Database&()> g_db;
std::function<QDateTime()> g_relogio;
int g_antes = 500, g_depois = 100;

QDateTime agora() { return g_relogio ? g_relogio() : QDateTime::currentDateTime(); }
} // namespace

void SetLogSysDatabase(std::function<Database&()> f) { g_db = std::move(f); }
void SetLogSysRelogio(std::function<QDateTime()> f) { g_relogio = std::move(f); }
void SetLogSysPausas(int antes, int depois) { g_antes = antes; g_depois = depois; }
int LogSysPausaAntes() { return g_antes; }

const TabelaMensal& LogSysMensal()
{
    // month and year as the date format "dd/mm/yyyy" writes them, four digits of the year
    static const TabelaMensal m{QStringLiteral("LogSys_"), QStringLiteral("MM_yyyy"), &LogSysDef};
    return m;
}

QString LogSysTabela(const QDate& d) { return LogSysMensal().nome(d); }

TableDef LogSysDef(const QString& nome)
{
    TableDef d(nome);
    d.add(QStringLiteral("Filial"), FieldKind::Integer, 0, true)
        .add(QStringLiteral("Data"), FieldKind::Date, 0, true)
        .add(QStringLiteral("Hora"), FieldKind::Time, 0, true)
        .add(QStringLiteral("Janela"), FieldKind::String, 60, true)
        .add(QStringLiteral("Acao"), FieldKind::String, 1, true)
        .add(QStringLiteral("Usuario"), FieldKind::String, 6, true)
        .add(QStringLiteral("AutoInc"), FieldKind::Integer, 0, true)
        .add(QStringLiteral("Tabela"), FieldKind::String, 30)
        .add(QStringLiteral("Log"), FieldKind::String, 250);
    d.key({QStringLiteral("Filial"), QStringLiteral("Data"), QStringLiteral("Hora"), QStringLiteral("Janela"),
           QStringLiteral("Acao"), QStringLiteral("Usuario"), QStringLiteral("AutoInc")});
    return d;
}

const TableDef& LogSysTiposDef()
{
    static const TableDef t = [] {
        TableDef d(QStringLiteral("LogSys_Tipos"));
        d.str(QStringLiteral("Tipo"), 1).str(QStringLiteral("Campo"), 60);
        return d;
    }();
    return t;
}

QString LogSysPalavra(const QString& acao)
{
    static const QHash<QString, QString> palavras{
        {QStringLiteral("L"), QStringLiteral("Login")},    {QStringLiteral("A"), QStringLiteral("Acesso")},
        {QStringLiteral("C"), QStringLiteral("Consulta")}, {QStringLiteral("E"), QStringLiteral("Editar")},
        {QStringLiteral("X"), QStringLiteral("Excluir")},  {QStringLiteral("I"), QStringLiteral("Inserir")},
        {QStringLiteral("S"), QStringLiteral("Autentica Senha")}, {QStringLiteral("R"), QStringLiteral("Relatorio")}};
    return palavras.value(acao);
}

void registraLogSistema(Database& db, int filial, const QString& janela, const QString& acao, const QString& usuario,
                        const QString& tabela, const QString& log)
{
    if (g_antes > 0) QThread::msleep(g_antes);
    struct Depois {
        ~Depois() { if (g_depois > 0) QThread::msleep(g_depois); }
    } depois;
    gravaLinhaLogSistema(db, filial, janela, acao, usuario, tabela, log);
}

void gravaLinhaLogSistema(Database& db, int filial, const QString& janela, const QString& acao, const QString& usuario,
                          const QString& tabela, const QString& log)
{
    const QString palavra = LogSysPalavra(acao);
    const QString usu = usuario.isEmpty() ? QStringLiteral("Nenhum") : usuario;
    const QDateTime momento = agora();
    const QString nome = LogSysTabela(momento.date());
    if (nome.isEmpty()) throw DbError(QStringLiteral("Nome de tabela de log inválido"));
    // the dictionary is one of the company's tables; a table a month cannot be declared ahead, so
    // the month's table is made by its first row, from its one declaration
    db.declare(LogSysTiposDef());
    LogSysMensal().abre(db, nome);

    // The counter ends the key: the next number inside the same transaction, tried again when
    // another station took it first.
    const QTime hora = QTime(momento.time().hour(), momento.time().minute(), momento.time().second());
    for (int tentativa = 0;; ++tentativa) {
        try {
            Transaction t(db);
            const int prox = db.scalar(QStringLiteral("SELECT COALESCE(MAX(AutoInc), 0) + 1 FROM ") + nome).toInt();
            db.exec(QStringLiteral("INSERT INTO ") + nome
                        + QStringLiteral(" (Filial, Data, Hora, Janela, Acao, Usuario, AutoInc, Tabela, Log) "
                                         "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                    {filial, db.toStorage(FieldKind::Date, momento.date()),
                     db.toStorage(FieldKind::Time, hora), janela.left(60), acao.left(1), usu.left(6), prox,
                     tabela.left(30), log.left(250)});
            t.commit();
            break;
        } catch (const KeyViolation&) {
            if (tentativa >= 4) throw;
        }
    }

    const QStringList tipos{QStringLiteral("J"), QStringLiteral("A"), QStringLiteral("T")};
    const QStringList campos{janela.left(60), palavra, tabela.left(60)};
    for (int i = 0; i < 3; ++i) {
        // an empty name is kept as NULL by the data layer
        const QVariant n = campos[i].isEmpty()
            ? db.scalar(QStringLiteral("SELECT COUNT(*) FROM LogSys_Tipos WHERE Campo IS NULL OR Campo = ''"))
            : db.scalar(QStringLiteral("SELECT COUNT(*) FROM LogSys_Tipos WHERE Campo = ?"), {campos[i]});
        if (n.toInt() == 0)
            db.exec(QStringLiteral("INSERT INTO LogSys_Tipos (Tipo, Campo) VALUES (?, ?)"), {tipos[i], campos[i]});
    }
}

Database* logSysDatabase() { return g_db ? &g_db() : nullptr; }

} // namespace pcp
