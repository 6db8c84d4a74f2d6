#include "planning/BaixasPrevisao.h"
#include "core/Instalacoes.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"
#include "platform/text/Dates.h"

namespace pcp::planning {

using db::Database;

QString ValidaLancamento(const Lancamento& l, int fatModNf, CampoBaixa* foco)
{
    auto falha = [&](CampoBaixa c, const char* texto) {
        if (foco) *foco = c;
        return QString::fromUtf8(texto);
    };
    if (foco) *foco = CampoBaixa::Nenhum;
    if (!l.ini.isValid()) return falha(CampoBaixa::Inicio, "Data Início inválida!");
    if (!l.fim.isValid() && fatModNf != instalacao::Tolvek) return falha(CampoBaixa::Fim, "Data Fim inválida!");
    if (l.qtd.isZero() && fatModNf != instalacao::Tolvek) return falha(CampoBaixa::Quantidade, "Qtd.Produzida inválida!");
    if (l.fim.isValid() && WallClockMs(l.ini) >= WallClockMs(l.fim)) return falha(CampoBaixa::Fim, "Data Início e Fim incompatíveis!");
    if (l.deposito == 0) return falha(CampoBaixa::Setor, "Depósito inválido!");
    return {};
}

bool SetorAbate(Database& db, int filial, int deposito)
{
    db::Query q(db, QStringLiteral("SELECT AbateSaldo FROM DEPOSITO WHERE Filial = :fil AND Cod_Deposi = :dep"));
    q.SetParam(QStringLiteral("fil"), filial);
    q.SetParam(QStringLiteral("dep"), deposito);
    q.Open();
    return !q.IsEmpty() && q.Fields(0).AsBoolean();
}

int ProximaBaixa(Database& db, const ChavePrevisao& k)
{
    return db.scalar(QStringLiteral("SELECT COALESCE(MAX(Seq_Baixa), 0) + 1 FROM BXPRVPR2 WHERE Filial = ? AND Num_Progr = ? "
                                    "AND Num_Talao = ? AND Cod_Reduz = ? AND Seq_Prev = ?"),
                     k.valores()).toInt();
}

namespace {

// Both records in edit mode first (with the retry), then one transaction for both posts.
class EdicaoBaixa {
public:
    EdicaoBaixa(Database& db) : db_(db), prev_(db, QStringLiteral("PREVPRO2")), bx_(db, QStringLiteral("BXPRVPR2")) {}
    ~EdicaoBaixa()
    {
        for (db::Table* t : {&bx_, &prev_})
            try { if (t->Active() && t->State() != db::DsState::Browse) t->Cancel(); } catch (...) {}
    }
    db::Table& prev() { return prev_; }
    db::Table& bx() { return bx_; }
    void abrePrevisao(const ChavePrevisao& k)
    {
        prev_.Open();
        if (!prev_.FindKey(k.valores())) {
            throw RegistroNaoEncontrado(QStringLiteral("Previsão não encontrada: talão %1, seq %2.").arg(k.numTalao).arg(k.seqPrev));
        }
        prev_.Edit();
    }
    void abreBaixa(const ChavePrevisao& k, int seq)
    {
        bx_.Open();
        if (!bx_.FindKey(k.valores() << seq)) {
            throw RegistroNaoEncontrado(QStringLiteral("Baixa não encontrada: seq %1.").arg(seq));
        }
        bx_.Edit();
    }
    // Moves the balance stored now, read inside the transaction that writes it.
    void moveSaldo(const ChavePrevisao& k, Currency delta)
    {
        db::Query atual(db_, QStringLiteral("SELECT Qtd_Saldo FROM PREVPRO2 WHERE Filial = :f AND Num_Progr = :p "
                                            "AND Num_Talao = :t AND Cod_Reduz = :c AND Seq_Prev = :s"));
        const QVariantList kv = k.valores();
        const char* const nomes[] = {"f", "p", "t", "c", "s"};
        for (int i = 0; i < kv.size(); ++i) atual.SetParam(QString::fromLatin1(nomes[i]), kv[i]);
        atual.Open();
        prev_[QStringLiteral("Qtd_Saldo")].SetCurrency(atual.Fields(0).AsCurrency() + delta);
    }

private:
    Database& db_;
    db::Table prev_;
    db::Table bx_;
};

void setLancamento(db::Table& bx, const Lancamento& l)
{
    bx[QStringLiteral("Ini_Prod")] = l.ini;
    if (l.fim.isValid()) bx[QStringLiteral("Fim_Prod")] = l.fim;
    else bx[QStringLiteral("Fim_Prod")].Clear();
    bx[QStringLiteral("Qtd_Produz")].SetCurrency(l.qtd);
}

} // namespace

void GravaBaixa(Database& db, const ChavePrevisao& k, int seqBaixa, const Lancamento& l)
{
    // its reads before the transaction are the save's: a lost connection there lost the posting
    const Database::Saving gravando(db);
    EdicaoBaixa e(db);
    e.abrePrevisao(k);
    Currency delta;
    if (seqBaixa > 0) {
        e.abreBaixa(k, seqBaixa);
        const int dep = e.bx()[QStringLiteral("Cod_Deposi")].AsInteger();   // a posting keeps its sector
        if (SetorAbate(db, k.filial, dep)) delta = e.bx()[QStringLiteral("Qtd_Produz")].AsCurrency() - l.qtd;
        setLancamento(e.bx(), l);
    } else {
        if (SetorAbate(db, k.filial, l.deposito)) delta = -l.qtd;
        e.bx().Open();
        e.bx().Append();
        const QVariantList kv = k.valores();
        const QStringList nomes{QStringLiteral("Filial"), QStringLiteral("Num_Progr"), QStringLiteral("Num_Talao"),
                                QStringLiteral("Cod_Reduz"), QStringLiteral("Seq_Prev")};
        for (int i = 0; i < nomes.size(); ++i) e.bx()[nomes[i]] = kv[i];
        e.bx()[QStringLiteral("Cod_Deposi")] = l.deposito;
        setLancamento(e.bx(), l);
    }
    // The forecast's lock is held to the end of this transaction: the number and the balance
    // read here are the ones no other user can change before this posting is committed.
    db::Transaction tr(db);
    if (seqBaixa == 0) e.bx()[QStringLiteral("Seq_Baixa")] = ProximaBaixa(db, k);
    if (!delta.isZero()) e.moveSaldo(k, delta);
    e.prev().Post();
    e.bx().Post();
    tr.commit();
}

void ExcluiBaixa(Database& db, const ChavePrevisao& k, int seqBaixa)
{
    const Database::Saving gravando(db);
    EdicaoBaixa e(db);
    e.abrePrevisao(k);
    e.abreBaixa(k, seqBaixa);
    db::Transaction tr(db);
    if (SetorAbate(db, k.filial, e.bx()[QStringLiteral("Cod_Deposi")].AsInteger()))
        e.moveSaldo(k, e.bx()[QStringLiteral("Qtd_Produz")].AsCurrency());
    e.prev().Post();
    e.bx().Cancel();
    e.bx().Delete();
    tr.commit();
}

std::unique_ptr<db::Query> AbreTrilhosDaFilial(Database& db, int filial)
{
    auto q = std::make_unique<db::Query>(db, QStringLiteral("SELECT Cod_Trilho, Descricao FROM TRILHO WHERE Filial = :fil ORDER BY Cod_Trilho"));
    q->SetParam(QStringLiteral("fil"), filial);
    q->Open();
    return q;
}

std::unique_ptr<db::Query> AbrePrevisoesParaBaixa(Database& db, int filial, int trilho, int ordem)
{
    // ended by the key, and an empty name first, so both engines list alike
    static const char* const kOrdem[] = {" ORDER BY A.NUM_PROGR, A.NUM_TALAO, A.SEQ_PREV, A.COD_REDUZ",
                                         " ORDER BY A.NUM_TALAO, A.SEQ_PREV, A.NUM_PROGR, A.COD_REDUZ",
                                         " ORDER BY B.FANTASIA NULLS FIRST, A.NUM_PROGR, A.NUM_TALAO, A.SEQ_PREV, A.COD_REDUZ"};
    QString sql = QStringLiteral("SELECT A.*, B.FANTASIA, C.NOME1 FROM PREVPRO2 A "
                                 "LEFT JOIN CLIFOR B ON B.FILIAL = A.FILIAL AND B.COD_CLIFOR = A.COD_CLIFOR "
                                 "LEFT JOIN ESTPROMA C ON C.FILIAL = A.FILIAL AND C.COD_REDUZ = A.COD_REDUZ "
                                 "WHERE A.FILIAL = :fil AND A.COD_TRILHO = :tri");
    sql += QString::fromLatin1(kOrdem[qBound(1, ordem, 3) - 1]);
    auto q = std::make_unique<db::Query>(db, sql);
    q->SetParam(QStringLiteral("fil"), filial);
    q->SetParam(QStringLiteral("tri"), trilho);
    q->Open();
    return q;
}

std::unique_ptr<db::Query> AbreBaixas(Database& db, const ChavePrevisao& k)
{
    auto q = std::make_unique<db::Query>(db, QStringLiteral(
        "SELECT Seq_Baixa, Qtd_Produz, Ini_Prod, Fim_Prod, Cod_Deposi FROM BXPRVPR2 WHERE Filial = :f AND Num_Progr = :p "
        "AND Num_Talao = :t AND Cod_Reduz = :c AND Seq_Prev = :s ORDER BY Seq_Baixa"));
    q->SetParam(QStringLiteral("f"), k.filial);
    q->SetParam(QStringLiteral("p"), k.numProgr);
    q->SetParam(QStringLiteral("t"), k.numTalao);
    q->SetParam(QStringLiteral("c"), k.codReduz);
    q->SetParam(QStringLiteral("s"), k.seqPrev);
    q->Open();
    return q;
}

QList<Setor> LeSetores(Database& db, int filial)
{
    db::Query q(db, QStringLiteral("SELECT Cod_Deposi, DESC_DEPOS FROM DEPOSITO WHERE Filial = :fil ORDER BY DESC_DEPOS"));
    q.SetParam(QStringLiteral("fil"), filial);
    QList<Setor> res;
    for (q.Open(); !q.Eof(); q.Next()) res.append({q.Fields(0).AsInteger(), q.Fields(1).AsString()});
    return res;
}

QList<QList<BaixaLida>> LeBaixasDasPrevisoes(Database& db, const QList<ChavePrevisao>& chaves)
{
    db::Query post(db, QStringLiteral("SELECT Qtd_Produz, Ini_Prod, Fim_Prod FROM BXPRVPR2 WHERE Filial = :fil AND Num_Progr = :prog "
                                      "AND Num_Talao = :tal AND Cod_Reduz = :prod AND Seq_Prev = :seq ORDER BY Seq_Baixa"));
    QList<QList<BaixaLida>> res;
    res.reserve(chaves.size());
    for (const ChavePrevisao& k : chaves) {
        post.Close();
        post.SetParam(QStringLiteral("fil"), k.filial);
        post.SetParam(QStringLiteral("prog"), k.numProgr);
        post.SetParam(QStringLiteral("tal"), k.numTalao);
        post.SetParam(QStringLiteral("prod"), k.codReduz);
        post.SetParam(QStringLiteral("seq"), k.seqPrev);
        QList<BaixaLida> baixas;
        for (post.Open(); !post.Eof(); post.Next()) {
            BaixaLida b;
            b.pares = post.Fields(0).AsCurrency();
            if (!post.Fields(1).IsNull()) b.ini = post.Fields(1).AsDateTime();
            if (!post.Fields(2).IsNull()) b.fim = post.Fields(2).AsDateTime();
            baixas.append(b);
        }
        res.append(baixas);
    }
    return res;
}

AtualizaSaldosResult AtualizaSaldos(Database& db, const std::function<void(int, int)>& progresso)
{
    AtualizaSaldosResult res;
    try {
        const QString sql = QStringLiteral(
            "SELECT p.Filial, p.Num_Progr, p.Num_Talao, p.Cod_Reduz, p.Seq_Prev, p.Quantidade, p.Qtd_Saldo, "
            "(SELECT SUM(b.Qtd_Produz) FROM BXPRVPR2 b, DEPOSITO d WHERE b.Filial = p.Filial AND b.Num_Progr = p.Num_Progr "
            "AND b.Num_Talao = p.Num_Talao AND b.Cod_Reduz = p.Cod_Reduz AND b.Seq_Prev = p.Seq_Prev "
            "AND d.Filial = b.Filial AND d.Cod_Deposi = b.Cod_Deposi AND d.AbateSaldo = :sim) AS Baixado "
            "FROM PREVPRO2 p ORDER BY p.Filial, p.Num_Progr, p.Num_Talao, p.Cod_Reduz, p.Seq_Prev");
        struct Novo { QVariantList pk; Currency saldo; };
        QList<Novo> novos;
        QStringList chaves;
        // Read under the transaction that writes, with the forecasts held: no posting can start
        // on one of them until the new balances are committed.
        db::Transaction tr(db);
        db.lockTable(QStringLiteral("PREVPRO2"));
        {
            db::Query q(db, sql);
            q.SetParam(QStringLiteral("sim"), db.toStorage(db::FieldKind::Boolean, true));
            q.SetUniDirectional(true);
            q.Open();
            for (; !q.Eof(); q.Next()) {
                ++res.previsoes;
                const Currency saldo = q.Fields(5).AsCurrency() - q.Fields(7).AsCurrency();
                if (!q.Fields(6).IsNull() && q.Fields(6).AsCurrency() == saldo) continue;
                QVariantList pk;
                for (int i = 0; i < 5; ++i) pk << q.Fields(i).Value();
                chaves << Database::lockKeyOf(pk);
                novos.append({pk, saldo});
            }
        }
        if (!db.lockedByOthers(QStringLiteral("PREVPRO2"), chaves).isEmpty()) throw db::RecordLocked();
        const QString upd = QStringLiteral("UPDATE PREVPRO2 SET Qtd_Saldo = ? WHERE Filial = ? AND Num_Progr = ? AND Num_Talao = ? "
                                           "AND Cod_Reduz = ? AND Seq_Prev = ?");
        int pos = 0;
        for (const Novo& n : novos) {
            db.exec(upd, QVariantList{QVariant::fromValue(n.saldo)} + n.pk);
            ++res.alteradas;
            if (progresso) progresso(++pos, int(novos.size()));
        }
        tr.commit();
        res.ok = true;
    } catch (const db::DbError& e) {
        res = AtualizaSaldosResult{};
        res.erro = e.message();
    }
    return res;
}

} // namespace pcp::planning
