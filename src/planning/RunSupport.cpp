/*
 * Gives the talão generators their common frame: lock checks, a test for free numbers, bulk
 * writers, the branch counter and the run itself. ExecutaGeracao takes the branch's generator
 * lock, opens a transaction and calls the generator's body, which can use the other functions and
 * stop the run by throwing. Exceptions of the two handled kinds become the error text of the
 * RunResult, so a caller reads the outcome there.
 */
#include "planning/RunSupport.h"
#include "data/Taloes.h"
#include "platform/db/Query.h"
#include <QRandomGenerator>
#include <limits>
#include <memory>

namespace pcp::planning {

using db::Database;

// Begins at FROM so each caller can put its own column list in front; that list has to end with a
// space.
const char* const kItensDaFaixa = "FROM PDCPI WHERE FILIAL = :fil AND SISTEMA = '0' AND NUM_PROGR BETWEEN :ini AND :fim";

namespace {

// Held for the length of a run: two planners of one branch never cut at the same time.
class RunLock {
public:
    // If lockRecord throws, the object never exists and its destructor does not run, so a lock
    // held by someone else is not released from here.
    RunLock(Database& db, int filial) : db_(db), key_(QString::number(filial)) { db_.lockRecord(table(), key_); }
    // Swallows errors because a destructor that throws would end the program, above all while
    // another exception is unwinding.
    ~RunLock() { try { db_.unlockRecord(table(), key_); } catch (...) {} }
    static QString table() { return QStringLiteral("GERATALAO"); }
private:
    Database& db_;
    QString key_;
};

} // namespace

// The SQL must contain all three placeholders. Both ends of the range are included in the
// statements used here, and rows can be read forward only.
void AbreNaFaixa(db::Query& q, const TalaoRunParams& p)
{
    q.SetParam(QStringLiteral("fil"), p.filial);
    q.SetParam(QStringLiteral("ini"), p.programaIni);
    q.SetParam(QStringLiteral("fim"), p.programaFim);
    q.SetUniDirectional(true);
    q.Open();
}

void VerificaBloqueios(Database& db, const TalaoRunParams& p, bool taloesDaFaixa)
{
    // Asks first whether others hold any lock on the table; only then is the range read and its
    // keys built, which spares a full read in the common case. Every selected column goes into the
    // key in its order, so the lists below must hold the key columns and nothing else.
    auto check = [&](const QString& table, const QString& keySql) {
        if (!db.othersHoldLocks(table)) return;
        QStringList keys;
        db::Query q(db, keySql);
        AbreNaFaixa(q, p);
        for (; !q.Eof(); q.Next()) {
            QVariantList pk;
            for (int i = 0; i < q.FieldCount(); ++i) pk << q.Fields(i).Value();
            keys << Database::lockKeyOf(pk);
        }
        if (!db.lockedByOthers(table, keys).isEmpty()) throw db::RecordLocked();
    };
    // The branch key is known without a query, so it is checked directly.
    if (!db.lockedByOthers(QStringLiteral("FILIAL"), {Database::lockKeyOf({p.filial})}).isEmpty()) throw db::RecordLocked();
    check(QStringLiteral("PDCPI"), QStringLiteral("SELECT FILIAL, SISTEMA, NUM_PDCP, COD_CLIFOR, NUM_ITEM ") + QString::fromLatin1(kItensDaFaixa));
    if (!taloesDaFaixa) return;
    const QString range = QStringLiteral(" WHERE Filial = :fil AND Num_Progr BETWEEN :ini AND :fim");
    check(QStringLiteral("LOTE2PCP"), QStringLiteral("SELECT Filial, Num_Progr, Num_Talao, TAMANHO FROM LOTE2PCP") + range);
    check(QStringLiteral("PREVPRO2"), QStringLiteral("SELECT Filial, Num_Progr, Num_Talao, Cod_Reduz, Seq_Prev FROM PREVPRO2") + range);
    check(QStringLiteral("BXPRVPR2"), QStringLiteral("SELECT Filial, Num_Progr, Num_Talao, Cod_Reduz, Seq_Prev, Seq_Baixa FROM BXPRVPR2") + range);
}

void VerificaPrevisoes(Database& db, const QList<QVariantList>& chaves)
{
    QStringList keys;
    keys.reserve(chaves.size());
    for (const QVariantList& c : chaves) keys << Database::lockKeyOf(c);
    if (!db.lockedByOthers(QStringLiteral("PREVPRO2"), keys).isEmpty()) throw db::RecordLocked();
}

// Returns quietly when the numbers are free and throws GeracaoRecusada otherwise. From talão 100
// with a quantity of 50 it looks at 100 to 149. If programme 7 holds 120 to 130 and programme 9
// holds 140, the message gives 120 to 130 for programme 7 and then mentions 9.
void VerificaNumerosLivres(Database& db, const TalaoRunParams& p, qint64 quantidade, bool apagaFaixa)
{
    if (quantidade <= 0) return;
    QString sql = QStringLiteral("SELECT Num_Progr, MIN(Num_Talao), MAX(Num_Talao) FROM LOTE2PCP "
                                 "WHERE Filial = :fil AND Num_Talao BETWEEN :de AND :ate");
    // Talões of the range itself are about to be deleted, so they must not block their own
    // numbers.
    if (apagaFaixa) sql += QStringLiteral(" AND (Num_Progr < :ini OR Num_Progr > :fim)");
    sql += QStringLiteral(" GROUP BY Num_Progr ORDER BY MIN(Num_Talao), Num_Progr");
    db::Query q(db, sql);
    q.SetParam(QStringLiteral("fil"), p.filial);
    q.SetParam(QStringLiteral("de"), qint64(p.talaoIni));
    // Widened before the sum, so a high first number cannot overflow an int.
    q.SetParam(QStringLiteral("ate"), qint64(p.talaoIni) + quantidade - 1);
    if (apagaFaixa) {
        q.SetParam(QStringLiteral("ini"), p.programaIni);
        q.SetParam(QStringLiteral("fim"), p.programaFim);
    }
    q.Open();
    if (q.IsEmpty()) return;
    // The first row is the programme with the lowest number in conflict. Its minimum and maximum
    // are the ends of what it holds, and numbers between them may be free.
    const int programa = q.Fields(0).AsInteger();
    const int de = q.Fields(1).AsInteger();
    const int ate = q.Fields(2).AsInteger();
    QStringList outros;
    for (q.Next(); !q.Eof(); q.Next()) outros << QString::number(q.Fields(0).AsInteger());
    // the counter as another planner's run left it, not as the screen read it when it opened
    const int ultimo = db.scalar(QStringLiteral("SELECT NumLotePcp FROM FILIAL WHERE Filial = ?"), {p.filial}).toInt();
    QString m = de == ate ? QStringLiteral("O talão %1 já pertence ao programa %2 desta filial.").arg(de).arg(programa)
                          : QStringLiteral("Os talões %1 a %2 já pertencem ao programa %3 desta filial.").arg(de).arg(ate).arg(programa);
    if (outros.size() == 1) m += QStringLiteral(" Também há talões desta numeração no programa %1.").arg(outros.first());
    else if (!outros.isEmpty()) m += QStringLiteral(" Também há talões desta numeração nos programas %1.").arg(outros.join(QStringLiteral(", ")));
    m += QStringLiteral(" O último talão gerado na filial é o %1: informe outro Talão Inicial.").arg(ultimo);
    throw GeracaoRecusada(m);
}

// With a table, the row it stands on is edited and codFilial is not used, so the caller must have
// it on the right branch. Without one, codFilial picks the row to update.
void GravaContador(Database& db, db::Table* filial, int codFilial, int ultimo)
{
    if (filial) {
        filial->Edit();
        filial->FieldByName(QStringLiteral("NumLotePcp")) = ultimo;
        filial->Post();
    } else {
        db.exec(QStringLiteral("UPDATE FILIAL SET NumLotePcp = ? WHERE Filial = ?"), {ultimo, codFilial});
    }
}

RunResult ExecutaGeracao(Database& db, db::Table* filial, int codFilial, const std::function<void(RunResult&)>& corpo)
{
    RunResult res;
    try {
        // Declared before the transaction and so destroyed after it: the next planner gets the
        // lock only once this run has been committed or undone.
        std::unique_ptr<RunLock> lock;
        // A separate try, so that a busy generator lock gets its own message instead of the
        // general database one. The body has not started at this point.
        try {
            lock = std::make_unique<RunLock>(db, codFilial);
        } catch (const db::RecordLocked&) {
            res.error = QStringLiteral("Outro usuário está gerando talões nesta filial. Aguarde o fim da outra geração e tente novamente.");
            return res;
        }
        db::Transaction tr(db);
        corpo(res);
        tr.commit();
        // Reached only after the commit, so a failing commit is reported as an error as well.
        res.ok = true;
    } catch (const GeracaoRecusada& e) {
        // A failure between Edit and Post leaves the shared branch record in edit state;
        // cancelling returns it to browsing for the screens that use it.
        if (filial && filial->State() != db::DsState::Browse) filial->Cancel();
        // Drops whatever the body had already filled in, as those rows were not kept.
        res = RunResult{};
        res.error = e.mensagem();
    } catch (const db::DbError& e) {
        if (filial && filial->State() != db::DsState::Browse) filial->Cancel();
        res = RunResult{};
        res.error = e.message();
    }
    return res;
}

// The list names the twelve columns in the order announced to the inserter; change it together
// with the code that feeds the rows.
std::unique_ptr<db::BulkInserter> EscritorTaloes(Database& db)
{
    return std::make_unique<db::BulkInserter>(
        db, data::LOTE2PCP(),
        QStringList{QStringLiteral("Filial"), QStringLiteral("Num_Progr"), QStringLiteral("Num_Talao"), QStringLiteral("TAMANHO"),
                    QStringLiteral("Cod_Reduz"), QStringLiteral("Cod_Clifor"), QStringLiteral("Num_PdCp"), QStringLiteral("Sequencia"),
                    QStringLiteral("Num_Item"), QStringLiteral("QUANTIDADE"), QStringLiteral("Seq_Talao"), QStringLiteral("Geracao")});
}

qint64 NovaGeracaoTaloes()
{
    // positive and never 0, which a reader could take for none
    return qint64(QRandomGenerator::system()->bounded(quint64(1), quint64(std::numeric_limits<qint64>::max())));
}

std::unique_ptr<db::BulkInserter> EscritorPrevisoes(Database& db, bool editaExistentes)
{
    auto w = std::make_unique<db::BulkInserter>(
        db, data::PREVPRO2(),
        QStringList{QStringLiteral("Filial"), QStringLiteral("Num_Progr"), QStringLiteral("Num_Talao"), QStringLiteral("Cod_Reduz"),
                    QStringLiteral("Seq_Prev"), QStringLiteral("Cod_CliFor"), QStringLiteral("Cod_Trilho"), QStringLiteral("Quantidade"),
                    QStringLiteral("Qtd_Saldo"), QStringLiteral("Ini_Prev"), QStringLiteral("Fim_Prev"), QStringLiteral("Tempo_Fixo")});
    if (editaExistentes)
        w->updateOnConflict({QStringLiteral("Cod_Trilho"), QStringLiteral("Quantidade"), QStringLiteral("Qtd_Saldo"), QStringLiteral("Tempo_Fixo")});
    return w;
}

} // namespace pcp::planning
