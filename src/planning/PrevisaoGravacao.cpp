#include "planning/PrevisaoGravacao.h"
#include "planning/LimitesGeracao.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/text/Convert.h"
#include "platform/text/Rounding.h"
#include <QHash>

namespace pcp::planning {

using db::Database;

namespace {

struct LinhaPlanejada {
    const LinhaPedido* linha = nullptr;
    int numItemPed = 0;
    QVector<int> lotes;
    QList<int> trilhos;
};

QVariantList chaveLinha(const LinhaPedido& l)
{
    return {l.filial, l.sistema, l.codClifor, l.numPdcp, l.sequencia};
}

// Another planner's run reached these lines first (seen by its mark, or by its forecast keys
// on PostgreSQL, where both runs read the lines before either wrote).
const QString kOutraGeracao = QStringLiteral("Outro usuário gerou previsões destes itens. Nada foi gravado: mostre os itens novamente.");

const QString kDaLinha = QStringLiteral(" WHERE Filial = ? AND Sistema = ? AND Cod_CliFor = ? AND Num_PdCp = ? AND Sequencia = ?");

QStringList chaves(Database& db, const QString& sql, const QVariantList& binds)
{
    QStringList out;
    db::Query q(db, sql);
    for (int i = 0; i < binds.size(); ++i) q.SetParam(QStringLiteral("p%1").arg(i), binds[i]);
    q.Open();
    for (; !q.Eof(); q.Next()) {
        QVariantList pk;
        for (int i = 0; i < q.FieldCount(); ++i) pk << q.Fields(i).Value();
        out << Database::lockKeyOf(pk);
    }
    return out;
}

} // namespace

PrevisoesResult GeraPrevisoes(Database& db, const QList<LinhaPedido>& linhas, const PrevisoesParams& p)
{
    PrevisoesResult res;
    if (linhas.isEmpty()) {
        res.erro = QStringLiteral("Nenhum item selecionado");
        return res;
    }
    if (p.nMax <= 0) {
        res.erro = QStringLiteral("Máx.p/Talão deve ser maior que zero!");
        return res;
    }
    try {
        QHash<int, DadosTrilho> trilhos;
        auto trilho = [&](int codigo) {
            auto it = trilhos.find(codigo);
            if (it != trilhos.end()) return *it;
            DadosTrilho t;
            db::Query q(db, QStringLiteral("SELECT QtdHora, Externo FROM TRILHO WHERE Filial = :fil AND Cod_Trilho = :cod"));
            q.SetParam(QStringLiteral("fil"), p.filial);
            q.SetParam(QStringLiteral("cod"), codigo);
            q.Open();
            if (!q.IsEmpty()) {
                t.existe = true;
                t.qtdHora = q.Fields(0).AsFloat();
                t.externo = q.Fields(1).AsBoolean();
            }
            trilhos.insert(codigo, t);
            return t;
        };

        // Everything is planned before anything is written.
        QList<LinhaPlanejada> plano;
        QList<QVariantList> apagar;   // lines generated again: their old forecasts go
        qint64 total = 0;             // forecasts of the run
        QStringList chavesPrev, chavesItens;
        for (const LinhaPedido& l : linhas) {
            const QVariant ficha = db.scalar(QStringLiteral("SELECT Trilhos FROM FICHATEC WHERE Filial = ? AND Cod_Reduz = ? "
                                                            "ORDER BY Filial, Cod_Reduz, COMPLFICHA"),
                                             {l.filial, l.codReduz});
            const QString texto = ficha.toString();
            if (texto.trimmed().isEmpty()) {
                res.avisos << QStringLiteral("Produto: %1 sem trilhos na ficha técnica!").arg(l.codReduz);
                continue;
            }
            QString peca;
            const auto codigos = LeTrilhos(texto, &peca);
            if (!codigos) {
                res.erro = QStringLiteral("Produto: %1 - trilhos \"%2\" da ficha técnica: ").arg(l.codReduz).arg(texto)
                           + invalidIntegerText(peca);
                return res;
            }
            // the pairs and the lots are checked before any lot is made
            QString fora = QuantidadeForaDoLimite(l.quantidade, TruncaInteiro(l.quantidade), l.codReduz, l.numPdcp);
            if (fora.isEmpty()) {
                total += QtdLotesDaLinha(l.quantidade, p.nMin, p.nMax) * codigos->size();
                fora = PrevisoesForaDoLimite(total, l.codReduz, l.numPdcp);
            }
            if (!fora.isEmpty()) {
                res.erro = fora;
                return res;
            }
            LinhaPlanejada lp;
            lp.linha = &l;
            lp.numItemPed = db.scalar(QStringLiteral("SELECT MIN(Num_Item) FROM PDCPI WHERE Filial = ? AND SISTEMA = ? AND Num_Pdcp = ? "
                                                     "AND Cod_Clifor = ? AND Sequencia = ?"),
                                      {l.filial, l.sistema, l.numPdcp, l.codClifor, l.sequencia}).toInt();
            lp.lotes = LotesDaLinha(l.quantidade, p.nMin, p.nMax);
            lp.trilhos = *codigos;
            for (int c : lp.trilhos) trilho(c);   // the rail records are read before the write
            const bool apaga = p.regerar && l.gerouLote == QLatin1String("S");
            if (apaga && !apagar.contains(chaveLinha(l))) {
                apagar << chaveLinha(l);
                chavesPrev << chaves(db, QStringLiteral("SELECT Filial, Sistema, Cod_CliFor, Num_PdCp, Sequencia, Seq_Prev FROM PREVPROD "
                                                        "WHERE Filial = :p0 AND Sistema = :p1 AND Cod_CliFor = :p2 AND Num_PdCp = :p3 "
                                                        "AND Sequencia = :p4"), chaveLinha(l));
            }
            chavesItens << chaves(db, QStringLiteral("SELECT FILIAL, SISTEMA, NUM_PDCP, COD_CLIFOR, NUM_ITEM FROM PDCPI WHERE FILIAL = :p0 "
                                                     "AND SISTEMA = :p1 AND NUM_PDCP = :p2 AND COD_CLIFOR = :p3 AND SEQUENCIA = :p4"),
                                  {l.filial, l.sistema, l.numPdcp, l.codClifor, l.sequencia});
            plano << lp;
        }
        // Nothing is changed under another user's open edit.
        if (!db.lockedByOthers(QStringLiteral("PREVPROD"), chavesPrev).isEmpty()
            || !db.lockedByOthers(QStringLiteral("PDCPI"), chavesItens).isEmpty())
            throw db::RecordLocked();

        db::Transaction tr(db);
        // Each line's items are marked first, before its forecasts: a second planner's run on the
        // same line waits here for this one to end and then finds nothing left to generate. A
        // count read before writing would let both runs through on PostgreSQL, each numbering
        // its forecasts after the other's.
        QList<QVariantList> marcadas;
        QList<QVariantList> novas;   // lines with items not generated yet
        for (const LinhaPlanejada& lp : plano) {
            const QVariantList k = chaveLinha(*lp.linha);
            if (!marcadas.contains(k)) marcadas << k;
            if (lp.linha->gerouLote != QLatin1String("S") && !novas.contains(k)) novas << k;
        }
        for (const QVariantList& k : std::as_const(marcadas)) {
            if (novas.contains(k)) {
                if (db.exec(QStringLiteral("UPDATE PDCPI SET GEROU_LOTE = 'S'") + kDaLinha
                                + QStringLiteral(" AND (GEROU_LOTE <> 'S' OR GEROU_LOTE IS NULL)"),
                            k) == 0) {
                    res = PrevisoesResult{};
                    res.erro = kOutraGeracao;
                    return res;
                }
            } else {
                db.exec(QStringLiteral("UPDATE PDCPI SET GEROU_LOTE = 'S'") + kDaLinha, k);
            }
        }
        const QString insert = QStringLiteral("INSERT INTO PREVPROD (Filial, Sistema, Cod_CliFor, Num_PdCp, Sequencia, Seq_Prev, Num_Lote, "
                                              "Cod_Trilho, NumItemPed, Quantidade, Qtd_Saldo, Qtd_Hora, Tempo_Fixo) "
                                              "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
        // A line can come as two list rows, one per mark (a size added after generation): its old
        // forecasts go once, before any forecast of this run is written for it.
        for (const QVariantList& linha : std::as_const(apagar)) db.exec(QStringLiteral("DELETE FROM PREVPROD") + kDaLinha, linha);
        for (const LinhaPlanejada& lp : plano) {
            const LinhaPedido& l = *lp.linha;
            // numbered after the forecasts the line holds now: those kept and those of its other row
            const int ultimo = db.scalar(QStringLiteral("SELECT COALESCE(MAX(Seq_Prev), 0) FROM PREVPROD") + kDaLinha, chaveLinha(l)).toInt();
            for (const PrevisaoPlanejada& pv : PlanejaLinha(lp.lotes, lp.trilhos, trilho, p.fatModNf, ultimo)) {
                QVariantList v = chaveLinha(l);
                v << pv.seqPrev << l.numProgr << pv.trilho << lp.numItemPed << pv.quantidade << pv.quantidade
                  << (pv.qtdHora ? QVariant(*pv.qtdHora) : QVariant())
                  << db.toStorage(db::FieldKind::Boolean, pv.tempoFixo);
                db.exec(insert, v);
                ++res.previsoes;
            }
            ++res.linhas;
        }
        tr.commit();
        res.ok = true;
    } catch (const db::KeyViolation&) {
        res = PrevisoesResult{};
        res.erro = kOutraGeracao;
    } catch (const db::DbError& e) {
        res = PrevisoesResult{};
        res.erro = e.message();
    }
    return res;
}

std::unique_ptr<db::Query> AbreProgramas(db::Database& db, int filial, int ordem)
{
    // ended by the order's key, and an empty date or name first, so both engines list alike
    static const char* const kOrdem[] = {" ORDER BY A.NUM_PROGR, A.NUM_PDCP, A.COD_CLIFOR",
                                         " ORDER BY A.DT_EMISSAO NULLS FIRST, B.FANTASIA NULLS FIRST, A.NUM_PROGR, A.NUM_PDCP, A.COD_CLIFOR",
                                         " ORDER BY B.FANTASIA NULLS FIRST, A.NUM_PROGR, A.NUM_PDCP, A.COD_CLIFOR"};
    QString sql = QStringLiteral("SELECT A.NUM_PROGR, A.DT_EMISSAO, B.FANTASIA FROM PDCPS A, CLIFOR B WHERE A.FILIAL = :fil "
                                 "AND A.SISTEMA = '0' AND A.NUM_PROGR > 0 AND B.FILIAL = A.FILIAL AND B.COD_CLIFOR = A.COD_CLIFOR");
    if (ordem >= 0 && ordem <= 2) sql += QString::fromLatin1(kOrdem[ordem]);
    auto q = std::make_unique<db::Query>(db, sql);
    q->SetParam(QStringLiteral("fil"), filial);
    q->Open();
    return q;
}

std::unique_ptr<db::Query> AbreLinhasDoPrograma(db::Database& db, int filial, int programa, bool tambemGeradas)
{
    QString sql = QStringLiteral("SELECT Filial, Sistema, Num_PdCp, Num_Progr, Cod_Clifor, Sequencia, Cod_Reduz, Descr_Prod, Gerou_Lote, "
                                 "SUM(Quantidade) AS Quantidade FROM PDCPI WHERE FILIAL = :fil AND SISTEMA = '0' AND NUM_PROGR = :prg");
    if (!tambemGeradas) sql += QStringLiteral(" AND (GEROU_LOTE <> 'S' OR GEROU_LOTE IS NULL)");
    sql += QStringLiteral(" GROUP BY Filial, Sistema, Num_PdCp, Num_Progr, Cod_Clifor, Sequencia, Cod_Reduz, Descr_Prod, Gerou_Lote"
                          " ORDER BY Num_PdCp, Cod_Clifor, Sequencia, Gerou_Lote");
    auto q = std::make_unique<db::Query>(db, sql);
    q->SetParam(QStringLiteral("fil"), filial);
    q->SetParam(QStringLiteral("prg"), programa);
    q->Open();
    return q;
}

LinhaPedido LinhaPedidoDe(db::Query& q)
{
    LinhaPedido l;
    l.filial = q[QStringLiteral("Filial")].AsInteger();
    l.sistema = q[QStringLiteral("Sistema")].AsString();
    l.numPdcp = q[QStringLiteral("Num_PdCp")].AsInteger();
    l.codClifor = q[QStringLiteral("Cod_Clifor")].AsInteger();
    l.sequencia = q[QStringLiteral("Sequencia")].AsInteger();
    l.numProgr = q[QStringLiteral("Num_Progr")].AsInteger();
    l.codReduz = q[QStringLiteral("Cod_Reduz")].AsInteger();
    l.gerouLote = q[QStringLiteral("Gerou_Lote")].AsString();
    l.quantidade = q[QStringLiteral("Quantidade")].AsFloat();
    return l;
}

} // namespace pcp::planning
