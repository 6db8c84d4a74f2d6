#include "planning/BaixasPrevisao.h"
#include "core/Instalacoes.h"
#include "core/RecordHelpers.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"
#include "platform/gui/MessageService.h"
#include "platform/text/Dates.h"
#include <cmath>

namespace pcp::planning {

using db::Database;
using gui::Messages;

double Arredonda4(double v)
{
    return std::round(v * 10000.0) / 10000.0;
}

QString ValidaLancamento(const Lancamento& l, int fatModNf, CampoBaixa* foco)
{
    auto falha = [&](CampoBaixa c, const char* texto) {
        if (foco) *foco = c;
        return QString::fromUtf8(texto);
    };
    if (foco) *foco = CampoBaixa::Nenhum;
    if (!l.ini.isValid()) return falha(CampoBaixa::Inicio, "Data Início inválida!");
    if (!l.fim.isValid() && fatModNf != instalacao::Tolvek) return falha(CampoBaixa::Fim, "Data Fim inválida!");
    if (Arredonda4(l.qtd) == 0 && fatModNf != instalacao::Tolvek) return falha(CampoBaixa::Quantidade, "Qtd.Produzida inválida!");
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
    bool abrePrevisao(const ChavePrevisao& k)
    {
        prev_.Open();
        if (!prev_.FindKey(k.valores())) {
            Messages::error(QStringLiteral("Previsão não encontrada: talão %1, seq %2.").arg(k.numTalao).arg(k.seqPrev));
            return false;
        }
        return EditaRegistro(prev_);
    }
    bool abreBaixa(const ChavePrevisao& k, int seq)
    {
        bx_.Open();
        if (!bx_.FindKey(k.valores() << seq)) {
            Messages::error(QStringLiteral("Baixa não encontrada: seq %1.").arg(seq));
            return false;
        }
        return EditaRegistro(bx_);
    }
    // Moves the balance stored now, read inside the transaction that writes it.
    void moveSaldo(const ChavePrevisao& k, double delta)
    {
        const QVariant atual = db_.scalar(QStringLiteral("SELECT Qtd_Saldo FROM PREVPRO2 WHERE Filial = ? AND Num_Progr = ? "
                                                         "AND Num_Talao = ? AND Cod_Reduz = ? AND Seq_Prev = ?"),
                                          k.valores());
        prev_[QStringLiteral("Qtd_Saldo")] = Arredonda4(atual.toDouble() + delta);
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
    bx[QStringLiteral("Qtd_Produz")] = Arredonda4(l.qtd);
}

} // namespace

bool GravaBaixa(Database& db, const ChavePrevisao& k, int seqBaixa, const Lancamento& l)
{
    try {
        EdicaoBaixa e(db);
        if (!e.abrePrevisao(k)) return false;
        double delta = 0;
        if (seqBaixa > 0) {
            if (!e.abreBaixa(k, seqBaixa)) return false;
            const int dep = e.bx()[QStringLiteral("Cod_Deposi")].AsInteger();   // a posting keeps its sector
            if (SetorAbate(db, k.filial, dep)) delta = e.bx()[QStringLiteral("Qtd_Produz")].AsFloat() - l.qtd;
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
        if (delta != 0) e.moveSaldo(k, delta);
        e.prev().Post();
        e.bx().Post();
        tr.commit();
        return true;
    } catch (const db::DbError& err) {
        Messages::error(err.message());
        return false;
    }
}

bool ExcluiBaixa(Database& db, const ChavePrevisao& k, int seqBaixa)
{
    try {
        EdicaoBaixa e(db);
        if (!e.abrePrevisao(k) || !e.abreBaixa(k, seqBaixa)) return false;
        db::Transaction tr(db);
        if (SetorAbate(db, k.filial, e.bx()[QStringLiteral("Cod_Deposi")].AsInteger()))
            e.moveSaldo(k, e.bx()[QStringLiteral("Qtd_Produz")].AsFloat());
        e.prev().Post();
        e.bx().Cancel();
        e.bx().Delete();
        tr.commit();
        return true;
    } catch (const db::DbError& err) {
        Messages::error(err.message());
        return false;
    }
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
        struct Novo { QVariantList pk; double saldo; };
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
                const double saldo = Arredonda4(q.Fields(5).AsFloat() - q.Fields(7).AsFloat());
                if (!q.Fields(6).IsNull() && Arredonda4(q.Fields(6).AsFloat()) == saldo) continue;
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
            db.exec(upd, QVariantList{n.saldo} + n.pk);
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
