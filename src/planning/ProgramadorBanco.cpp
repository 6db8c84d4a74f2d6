/*
 * Reads a rail's shifts and forecasts from the database, has Programa work out a new schedule and
 * writes the result back. GravaPrevisao ties this together: inside one transaction it reads the
 * forecast, the shifts and the other forecasts, asks for a proposal, checks the record locks and
 * only then updates. Deletion takes a similar path, with the check for postings and the DELETE
 * under one lock. The two Abre functions instead hand an open query to the caller, who owns it.
 * The SQL fragments and the key helpers at the top are shared, and their field and bind orders
 * must agree.
 */
#include "planning/ProgramadorBanco.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"

namespace pcp::planning {

using db::Database;
using db::FieldKind;
using db::Query;

namespace {

// previsaoDe reads these columns by position, 0 (Filial) to 10 (Tempo_Fixo), so a change of order
// here needs the same change there.
const QString kCampos = QStringLiteral("Filial, Num_Progr, Num_Talao, Cod_Reduz, Seq_Prev, Quantidade, Qtd_Saldo, Qtd_Hora, Ini_Prev, "
                                       "Fim_Prev, Tempo_Fixo");

Previsao previsaoDe(Query& q)
{
    Previsao p;
    p.chave = {q.Fields(0).AsInteger(), q.Fields(1).AsInteger(), q.Fields(2).AsInteger(), q.Fields(3).AsInteger(), q.Fields(4).AsInteger()};
    p.quantidade = q.Fields(5).AsCurrency();
    p.qtdSaldo = q.Fields(6).AsCurrency();
    p.qtdHora = q.Fields(7).AsFloat();
    // A null start or end leaves the member at its default instead of converting the null.
    if (!q.Fields(8).IsNull()) p.ini = q.Fields(8).AsDateTime();
    if (!q.Fields(9).IsNull()) p.fim = q.Fields(9).AsDateTime();
    // A null Tempo_Fixo counts as not fixed.
    p.fixo = !q.Fields(10).IsNull() && q.Fields(10).AsBoolean();
    return p;
}

// The order of the five values is a contract: it must match the marks of kOndeChave and the names
// :a to :e of kOndeChaveNomeada, and the lock key is built from it too.
QVariantList chaveBinds(const ChavePrevisao& c) { return {c.filial, c.numProgr, c.numTalao, c.codReduz, c.seqPrev}; }

// For positional binds: the five key values go last, after those of the SET list.
const QString kOndeChave = QStringLiteral(" WHERE Filial = ? AND Num_Progr = ? AND Num_Talao = ? AND Cod_Reduz = ? AND Seq_Prev = ?");
// The same for a query of named parameters, which defineChave fills.
const QString kOndeChaveNomeada =
    QStringLiteral(" WHERE Filial = :a AND Num_Progr = :b AND Num_Talao = :c AND Cod_Reduz = :d AND Seq_Prev = :e");

void defineChave(Query& q, const ChavePrevisao& c)
{
    const QVariantList v = chaveBinds(c);
    const char* nomes[] = {"a", "b", "c", "d", "e"};
    for (int i = 0; i < 5; ++i) q.SetParam(QString::fromLatin1(nomes[i]), v[i]);
}

} // namespace

QList<Turno> LeTurnos(Database& db, int filial, int trilho)
{
    QList<Turno> out;
    Query q(db, QStringLiteral("SELECT Hora_Ini, Hora_Fim FROM CALENDAR WHERE Filial = :fil AND Trilho = :tri ORDER BY Data, Turno"));
    q.SetParam(QStringLiteral("fil"), filial);
    q.SetParam(QStringLiteral("tri"), trilho);
    q.Open();
    for (; !q.Eof(); q.Next()) {
        // A row without a start or an end is no working time.
        if (q.Fields(0).IsNull() || q.Fields(1).IsNull()) continue;
        out << Turno{q.Fields(0).AsDateTime(), q.Fields(1).AsDateTime()};
    }
    return out;
}

// `fora` is left out while reading, by comparing keys, so the forecast being edited is not
// scheduled against its own old times.
QList<Previsao> LePrevisoesTrilho(Database& db, int filial, int trilho, const ChavePrevisao& fora)
{
    QList<Previsao> out;
    Query q(db, QStringLiteral("SELECT ") + kCampos + QStringLiteral(" FROM PREVPRO2 WHERE Filial = :fil AND Cod_Trilho = :tri ORDER BY Ini_Prev DESC"));
    q.SetParam(QStringLiteral("fil"), filial);
    q.SetParam(QStringLiteral("tri"), trilho);
    q.Open();
    for (; !q.Eof(); q.Next()) {
        Previsao p = previsaoDe(q);
        if (!(p.chave == fora)) out << p;
    }
    return out;
}

bool LePrevisao(Database& db, const ChavePrevisao& c, Previsao* p)
{
    Query q(db, QStringLiteral("SELECT ") + kCampos + QStringLiteral(" FROM PREVPRO2") + kOndeChaveNomeada);
    defineChave(q, c);
    q.Open();
    // On false, *p is left untouched.
    if (q.IsEmpty()) return false;
    *p = previsaoDe(q);
    return true;
}

QString ChaveBloqueio(const ChavePrevisao& c) { return Database::lockKeyOf(chaveBinds(c)); }

// The result carries the proposal and its focus even when ok is false, so the caller can still
// place the cursor. An early return leaves the transaction without a commit.
Gravacao GravaPrevisao(Database& db, bool externo, int trilho, const ChavePrevisao& chave, Currency saldoAbertura, const Digitado& d)
{
    Gravacao g;
    try {
        db::Transaction tr(db);
        Previsao aberta;
        // Read again inside the transaction, so the proposal starts from the stored row and not
        // from what the screen last showed.
        if (!LePrevisao(db, chave, &aberta)) {
            g.mensagens << QStringLiteral("A previsão não existe mais; outro usuário a excluiu.");
            return g;
        }
        const QList<Turno> turnos = LeTurnos(db, chave.filial, trilho);
        const QList<Previsao> outras = LePrevisoesTrilho(db, chave.filial, trilho, chave);
        g.proposta = Programa(externo, turnos, aberta, saldoAbertura, d, outras);
        g.foco = g.proposta.foco;
        if (!g.proposta.ok) {
            g.mensagens = g.proposta.mensagens;
            return g;
        }
        // The edited forecast and the ones it pushes are checked together before the first UPDATE,
        // so one held record stops the whole change.
        QStringList chaves{ChaveBloqueio(chave)};
        for (const Previsao& m : g.proposta.movidas) chaves << ChaveBloqueio(m.chave);
        if (!db.lockedByOthers(QStringLiteral("PREVPRO2"), chaves).isEmpty()) throw db::RecordLocked();

        const Previsao& e = g.proposta.editada;
        // Six SET values followed by the five key values fill the eleven marks in order. Dates and
        // the boolean go through toStorage to get the form the database stores.
        db.exec(QStringLiteral("UPDATE PREVPRO2 SET Ini_Prev = ?, Fim_Prev = ?, Quantidade = ?, Qtd_Saldo = ?, Qtd_Hora = ?, Tempo_Fixo = ?")
                    + kOndeChave,
                QVariantList{db.toStorage(FieldKind::DateTime, e.ini), db.toStorage(FieldKind::DateTime, e.fim), QVariant::fromValue(e.quantidade),
                             QVariant::fromValue(e.qtdSaldo), e.qtdHora, db.toStorage(FieldKind::Boolean, e.fixo)}
                    + chaveBinds(e.chave));
        // A pushed forecast changes only in time: its quantities and its Tempo_Fixo stay as
        // stored.
        for (const Previsao& m : g.proposta.movidas)
            db.exec(QStringLiteral("UPDATE PREVPRO2 SET Ini_Prev = ?, Fim_Prev = ?") + kOndeChave,
                    QVariantList{db.toStorage(FieldKind::DateTime, m.ini), db.toStorage(FieldKind::DateTime, m.fim)} + chaveBinds(m.chave));
        tr.commit();
        // Set only after the commit has returned, so ok means that the rows are written.
        g.ok = true;
        // A proposal that was accepted can carry messages too; they are handed on for display
        // after the commit.
        g.mensagens = g.proposta.mensagens;
    } catch (const db::DbError& e) {
        // The transaction object is already destroyed when this handler runs. The error text
        // replaces whatever messages there were.
        g.ok = false;
        g.mensagens = QStringList{e.message()};
    }
    return g;
}

namespace {
// Pairs a list column's position with its ORDER BY text. Both the sortable columns and the list's
// query draw on it, so a new entry here serves both.
const QList<std::pair<int, QString>>& ordens()
{
    // ended by the key, and an empty name or start first, so both engines list alike
    static const QString chave = QStringLiteral(", A.NUM_PROGR, A.NUM_TALAO, A.COD_REDUZ, A.SEQ_PREV");
    static const QList<std::pair<int, QString>> o{{0, QStringLiteral("A.NUM_PROGR, A.INI_PREV NULLS FIRST") + chave},
                                                  {1, QStringLiteral("A.NUM_TALAO, A.INI_PREV NULLS FIRST") + chave},
                                                  {3, QStringLiteral("C.NOME1 NULLS FIRST, A.INI_PREV NULLS FIRST") + chave},
                                                  {4, QStringLiteral("B.FANTASIA NULLS FIRST, A.INI_PREV NULLS FIRST") + chave},
                                                  {6, QStringLiteral("A.INI_PREV NULLS FIRST") + chave}};
    return o;
}
} // namespace

const QList<int>& ColunasDeOrdem()
{
    static const QList<int> c = [] {
        QList<int> r;
        // Gives 0, 1, 3, 4, 6: the positions are taken from the table and not kept a second time.
        for (const auto& o : ordens()) r << o.first;
        return r;
    }();
    return c;
}

std::unique_ptr<Query> AbreListaPrevisoes(Database& db, int filial, int trilho, bool soAbertas, int colunaOrdem)
{
    QString sql = QStringLiteral("SELECT A.*, B.FANTASIA, C.NOME1 FROM PREVPRO2 A, CLIFOR B, ESTPROMA C "
                                 "WHERE A.FILIAL = :fil AND A.COD_TRILHO = :tri");
    // A balance equal to the quantity means nothing posted yet: 100 of 100 is listed, 60 of 100 is
    // not.
    if (soAbertas) sql += QStringLiteral(" AND A.QTD_SALDO = A.QUANTIDADE");
    // These are inner joins: a forecast whose customer or product has no row in the branch does
    // not appear in the list.
    sql += QStringLiteral(" AND B.FILIAL = A.FILIAL AND B.COD_CLIFOR = A.COD_CLIFOR AND C.FILIAL = A.FILIAL AND C.COD_REDUZ = A.COD_REDUZ");
    // Positions in the table are unique, so at most one ORDER BY is added.
    for (const auto& [pos, ordem] : ordens())
        if (pos == colunaOrdem) sql += QStringLiteral(" ORDER BY ") + ordem;
    auto q = std::make_unique<Query>(db, sql);
    q->SetParam(QStringLiteral("fil"), filial);
    q->SetParam(QStringLiteral("tri"), trilho);
    q->Open();
    return q;
}

std::unique_ptr<Query> AbreOutrasPrevisoes(Database& db, int trilho, const ChavePrevisao& fora)
{
    // The branch comes from `fora` itself. NULLS LAST puts forecasts without a start at the end,
    // and the key settles equal starts.
    auto q = std::make_unique<Query>(db, QStringLiteral(
        "SELECT * FROM PREVPRO2 WHERE FILIAL = :fil AND COD_TRILHO = :tri AND NOT (NUM_PROGR = :pro AND NUM_TALAO = :tal "
        "AND COD_REDUZ = :red AND SEQ_PREV = :seq) ORDER BY INI_PREV DESC NULLS LAST, NUM_PROGR, NUM_TALAO, COD_REDUZ, SEQ_PREV"));
    q->SetParam(QStringLiteral("fil"), fora.filial);
    q->SetParam(QStringLiteral("tri"), trilho);
    q->SetParam(QStringLiteral("pro"), fora.numProgr);
    q->SetParam(QStringLiteral("tal"), fora.numTalao);
    q->SetParam(QStringLiteral("red"), fora.codReduz);
    q->SetParam(QStringLiteral("seq"), fora.seqPrev);
    q->Open();
    return q;
}

QString RecusaExclusao(Database& db, const ChavePrevisao& c)
{
    Query q(db, QStringLiteral("SELECT Seq_Baixa FROM BXPRVPR2") + kOndeChaveNomeada + QStringLiteral(" ORDER BY Seq_Baixa"));
    defineChave(q, c);
    q.Open();
    QStringList seqs;
    for (; !q.Eof(); q.Next()) seqs << q.Fields(0).AsString();
    // An empty string is the signal that nothing prevents the deletion.
    if (seqs.isEmpty()) return {};
    return QStringLiteral("A previsão tem baixas de produção (seq. %1): exclua as baixas antes de excluir a previsão.")
        .arg(seqs.join(QStringLiteral(", ")));
}

QString ExcluiPrevisao(Database& db, const ChavePrevisao& c, const std::function<void()>& aposVerificar)
{
    db::Transaction tr(db);
    // A posting being written holds the forecast's lock: taken here, no posting comes in between
    // the check and the delete. Let go when the transaction ends.
    const QString chave = ChaveBloqueio(c);
    // When the lock is already held, neither call is made, so a lock taken earlier by the caller
    // is not given up here.
    if (!db.holdsLock(QStringLiteral("PREVPRO2"), chave)) {
        db.lockRecord(QStringLiteral("PREVPRO2"), chave);
        db.unlockRecord(QStringLiteral("PREVPRO2"), chave);
    }
    // Checked again here: another user may have posted since the planner was asked.
    const QString recusa = RecusaExclusao(db, c);
    // Returns before the DELETE and without a commit.
    if (!recusa.isEmpty()) return recusa;
    // Runs inside the transaction with the check already passed; an exception thrown by it skips
    // the DELETE.
    if (aposVerificar) aposVerificar();
    // valores() must give the key in the column order of kOndeChave, since the marks are
    // positional.
    db.exec(QStringLiteral("DELETE FROM PREVPRO2") + kOndeChave, c.valores());
    tr.commit();
    return {};
}

} // namespace pcp::planning
