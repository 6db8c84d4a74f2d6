#include "planning/TalaoRun.h"
#include "planning/LimitesGeracao.h"
#include "planning/RunSupport.h"
#include "core/SheetHelpers.h"
#include "data/Taloes.h"
#include "platform/db/BulkInserter.h"
#include "platform/db/Query.h"
#include <algorithm>
#include <cmath>

namespace pcp::planning {

using db::BulkInserter;
using db::Database;
using db::DbError;
using db::Query;

QVariantList TalaoVariant::groupKey(const WorkRow& r) const
{
    return {r.numProgr, r.codReduz, r.cabedal, r.referencia, r.etiqueta, r.caixa};
}

namespace {

const TalaoVariant& defaultVariant()
{
    static const TalaoVariant v;
    return v;
}

int compareKeys(const QVariantList& a, const QVariantList& b)
{
    for (int i = 0; i < a.size() && i < b.size(); ++i) {
        const QVariant& x = a[i];
        const QVariant& y = b[i];
        int c;
        if (x.typeId() == QMetaType::QString || y.typeId() == QMetaType::QString) c = QString::compare(x.toString(), y.toString());
        else c = x.toLongLong() < y.toLongLong() ? -1 : (x.toLongLong() > y.toLongLong() ? 1 : 0);
        if (c) return c < 0 ? -1 : 1;
    }
    return 0;
}

} // namespace

TalaoRun::TalaoRun(Database& db, const TalaoVariant* variant) : db_(db), variant_(variant ? variant : &defaultVariant()) {}

QString TalaoRun::validate(const TalaoRunParams& p)
{
    if (p.paresTalao <= 0) return QStringLiteral("Pares p/ Talão deve ser maior que zero.");
    if (p.limitePerc < 0 || p.limitePerc > 99) return QStringLiteral("% Limite a Maior deve ficar entre 0 e 99.");
    if (p.talaoIni <= 0) return QStringLiteral("Talão Inicial deve ser maior que zero.");
    if (p.programaIni > p.programaFim) return QStringLiteral("Programa Inicial maior que o Programa Final.");
    return {};
}

QVector<WorkRow> TalaoRun::workRows(const TalaoRunParams& p, QString* erro)
{
    auto bindRange = [&](Query& q) {
        q.SetParam(QStringLiteral("fil"), p.filial);
        q.SetParam(QStringLiteral("ini"), p.programaIni);
        q.SetParam(QStringLiteral("fim"), p.programaFim);
    };
    const QString products = QStringLiteral("(SELECT DISTINCT COD_REDUZ ") + QString::fromLatin1(kItensDaFaixa) + QLatin1Char(')');

    // upper, label and box of every product of the range: a later sheet line overwrites; a
    // component missing from the product register gives an empty name
    struct Materials {
        QString cab, etq, cxa;
        bool temCab = false, temEtq = false, temCxa = false;
    };
    QHash<int, Materials> mats;
    {
        Query q(db_, QStringLiteral("SELECT t.Cod_Reduz AS PRODUTO, a.DESC_APLIC, c.NOME1 FROM FICHATIT t "
                                    "LEFT JOIN APLICA a ON a.Cod_Aplica = t.APLICACAO "
                                    "LEFT JOIN ESTPROMA c ON c.Filial = t.Filial AND c.Cod_Reduz = t.Componente "
                                    "WHERE t.Filial = :fil AND t.Cod_Reduz IN ") + products
                        + QStringLiteral(" ORDER BY t.Filial, t.Cod_Reduz, t.COMPLFICHA, t.OrdComp"));
        bindRange(q);
        q.SetUniDirectional(true);
        q.Open();
        for (; !q.Eof(); q.Next()) {
            Materials& m = mats[q.Fields(0).AsInteger()];
            const QString d = q.Fields(1).AsString();
            const QString nome = q.Fields(2).AsString();
            const bool todas = variant_->procuraEtiquetaECaixa();
            if (AplicacaoE(d, aplicacao::Cabedal)) { m.cab = nome; m.temCab = true; }
            else if (todas && (AplicacaoE(d, aplicacao::Etiqueta) || AplicacaoE(d, aplicacao::Carimbo))) { m.etq = nome; m.temEtq = true; }
            else if (todas && AplicacaoE(d, aplicacao::Caixinha)) { m.cxa = nome; m.temCxa = true; }
        }
    }
    const QString sem = QStringLiteral("SEM CADASTRO");

    QVector<WorkRow> rows;
    Query q(db_, QStringLiteral("SELECT i.FILIAL, i.SISTEMA, i.NUM_PDCP, i.COD_CLIFOR, i.SEQUENCIA, i.GEROU_LOTE, i.QUANTIDADE, "
                                "i.TAMANHO, i.NUM_ITEM, i.COD_REDUZ, i.NUM_PROGR, i.DT_ENTITEM, p.Cod_Reduz AS PRODUTO, p.REFERENCIA, "
                                "h.ORDCOMPCLI, i.COMPLFICHA "
                                "FROM PDCPI i LEFT JOIN ESTPROMA p ON p.Filial = i.FILIAL AND p.Cod_Reduz = i.COD_REDUZ "
                                "LEFT JOIN PDCPS h ON h.Filial = i.FILIAL AND h.SISTEMA = i.SISTEMA AND h.Num_PdCp = i.NUM_PDCP "
                                "AND h.Cod_Clifor = i.COD_CLIFOR "
                                "WHERE i.FILIAL = :fil AND i.SISTEMA = '0' AND i.NUM_PROGR BETWEEN :ini AND :fim "
                                "ORDER BY i.FILIAL, i.SISTEMA, i.NUM_PDCP, i.COD_CLIFOR, i.NUM_ITEM"));
    bindRange(q);
    q.SetUniDirectional(true);
    q.Open();
    int seq = 0;
    for (; !q.Eof(); q.Next()) {
        WorkRow r;
        r.seq = ++seq;
        r.filial = q.Fields(0).AsInteger();
        r.sistema = q.Fields(1).AsString();
        r.numPdcp = q.Fields(2).AsInteger();
        r.codClifor = q.Fields(3).AsInteger();
        r.sequencia = q.Fields(4).AsInteger();
        r.gerouLote = q.Fields(5).AsString();
        r.quantidade = q.Fields(6).AsFloat();
        r.tamanho = q.Fields(7).AsString();
        r.numItem = q.Fields(8).AsInteger();
        r.itemCodReduz = q.Fields(9).AsInteger();
        r.numProgr = q.Fields(10).AsInteger();
        r.dtEntItem = q.Fields(11).AsDate();
        r.codReduz = !variant_->produtoDoCadastro() ? r.itemCodReduz : q.Fields(12).IsNull() ? 0 : q.Fields(12).AsInteger();
        r.complFicha = q.Fields(15).AsString();
        r.referencia = q.Fields(13).AsString();
        r.ordCompCli = q.Fields(14).AsString();
        r.itemNumPdcp = r.numPdcp;
        const Materials m = mats.value(r.itemCodReduz);
        r.cabedal = m.temCab ? m.cab : sem;
        r.etiqueta = m.temEtq ? m.etq : sem;
        r.caixa = m.temCxa ? m.cxa : sem;
        const QString e = variant_->complete(r);
        if (!e.isEmpty()) {
            if (erro) *erro = e;
            return {};
        }
        rows.append(r);
    }
    // the rows of a group adjacent, in the order they were read
    QVector<QVariantList> keys(rows.size());
    for (int i = 0; i < rows.size(); ++i) keys[i] = variant_->groupKey(rows[i]);
    QVector<int> order(rows.size());
    for (int i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return compareKeys(keys[a], keys[b]) < 0; });
    QVector<WorkRow> sorted;
    sorted.reserve(rows.size());
    for (int i : order) sorted.append(rows[i]);
    return sorted;
}

QString TalaoRun::plan(const TalaoRunParams& p, QVector<PlannedGroup>& groups)
{
    QString erroLinhas;
    const QVector<WorkRow> rows = workRows(p, &erroLinhas);
    if (!erroLinhas.isEmpty()) return erroLinhas;

    // the rails of every sheet of the products of the range; the product's first sheet answers
    // when the variant does not name the sheet by the item's complement
    QHash<QString, QString> trilhos;
    auto sheetKey = [](int produto, const QString& complemento) { return QString::number(produto) + QChar(0x1f) + complemento; };
    {
        Query q(db_, QStringLiteral("SELECT Cod_Reduz, Trilhos, COMPLFICHA FROM FICHATEC WHERE Filial = :fil AND Cod_Reduz IN "
                                    "(SELECT DISTINCT COD_REDUZ ") + QString::fromLatin1(kItensDaFaixa)
                        + QStringLiteral(") ORDER BY Cod_Reduz DESC, COMPLFICHA DESC"));
        q.SetParam(QStringLiteral("fil"), p.filial);
        q.SetParam(QStringLiteral("ini"), p.programaIni);
        q.SetParam(QStringLiteral("fim"), p.programaFim);
        q.SetUniDirectional(true);
        q.Open();
        for (; !q.Eof(); q.Next()) {
            trilhos.insert(sheetKey(q.Fields(0).AsInteger(), q.Fields(2).AsString()), q.Fields(1).AsString());
            trilhos.insert(QString::number(q.Fields(0).AsInteger()), q.Fields(1).AsString());
        }
    }
    QHash<QString, QList<int>> rails;
    auto railsOf = [&](int produto, const QString& complemento, QString* erro) -> std::optional<QList<int>> {
        const QString key = variant_->fichaDoComplemento() ? sheetKey(produto, complemento) : QString::number(produto);
        auto it = rails.find(key);
        if (it != rails.end()) return *it;
        QString e;
        const auto l = SeparaTrilhos(trilhos.value(key), &e);
        if (!l) {
            *erro = QStringLiteral("Trilhos da ficha técnica do produto %1: %2").arg(produto).arg(e);
            return std::nullopt;
        }
        if (l->size() > MaxTrilhos) {
            *erro = QStringLiteral("A ficha técnica do produto %1 tem mais de %2 trilhos.").arg(produto).arg(MaxTrilhos);
            return std::nullopt;
        }
        rails.insert(key, *l);
        return l;
    };

    qint64 proximo = p.talaoIni;   // the number the next talão takes
    for (int i = 0; i < rows.size();) {
        const QVariantList key = variant_->groupKey(rows[i]);
        SizeGrid grid;
        const WorkRow* last = &rows[i];
        int j = i;
        for (; j < rows.size() && compareKeys(variant_->groupKey(rows[j]), key) == 0; ++j) {
            const WorkRow& r = rows[j];
            const QString fora = QuantidadeForaDoLimite(r.quantidade, r.itemCodReduz, r.itemNumPdcp);
            if (!fora.isEmpty()) return fora;
            const OrderItemRef ref{r.codClifor, r.numPdcp, r.sequencia, r.numItem};
            if (!grid.add(r.tamanho, std::llround(r.quantidade), ref))
                return QStringLiteral("O produto %1 tem mais de %2 tamanhos no programa %3.")
                    .arg(r.codReduz).arg(SizeGrid::MaxSizes).arg(r.numProgr);
            last = &r;
        }
        PlannedGroup g;
        g.numProgr = last->numProgr;
        g.codReduz = last->codReduz;
        g.codCliFor = last->codClifor;
        g.entrega = last->dtEntItem;
        QString erro;
        const auto l = railsOf(g.codReduz, last->complFicha, &erro);
        if (!l) return erro;
        g.trilhos = *l;
        g.semTrilhos = l->isEmpty();
        // a group is spread only when its talões fit the numbers left
        g.cut = CortaGrupo(grid, p.paresTalao, p.limitePerc, MaxNumeroTalao - proximo + 1);
        const QString excesso = TaloesForaDoLimite(g.cut.qtdTaloes, proximo, g.codReduz, g.numProgr);
        if (!excesso.isEmpty()) return excesso;
        g.primeiro = int(proximo);
        proximo += g.cut.taloes.size();
        groups.append(g);
        i = j;
    }
    return {};
}

void TalaoRun::check(const TalaoRunParams& p, const QVector<PlannedGroup>& groups)
{
    // on request, only what the run may delete is checked: the talões of the range and the
    // forecasts and postings of the range (those of talões written again are among them)
    const bool apagaFaixa = variant_->exclusao() == TalaoVariant::Exclusao::Faixa || p.excluirExistentes;
    VerificaBloqueios(db_, p, apagaFaixa);
    // and the forecasts it writes, which it edits where they exist
    QList<QVariantList> previsoes;
    qint64 taloes = 0;
    for (const PlannedGroup& g : groups) {
        for (int k = 0; k < g.cut.taloes.size(); ++k)
            for (int i = 0; i < g.trilhos.size(); ++i) previsoes << QVariantList{p.filial, g.numProgr, g.primeiro + k, g.codReduz, i + 1};
        taloes += g.cut.taloes.size();
    }
    VerificaPrevisoes(db_, previsoes);
    VerificaNumerosLivres(db_, p, taloes, apagaFaixa);
}

void TalaoRun::write(const TalaoRunParams& p, const QVector<PlannedGroup>& groups, RunResult& res)
{
    const QVariantList range{p.filial, p.programaIni, p.programaFim};
    const bool faixa = variant_->exclusao() == TalaoVariant::Exclusao::Faixa;
    const bool porTalao = !faixa && p.excluirExistentes;
    if (faixa || porTalao)
        db_.exec(QStringLiteral("DELETE FROM LOTE2PCP WHERE Filial = ? AND Num_Progr BETWEEN ? AND ?"), range);
    if (faixa) {
        db_.exec(QStringLiteral("DELETE FROM BXPRVPR2 WHERE Filial = ? AND Num_Progr BETWEEN ? AND ?"), range);
        db_.exec(QStringLiteral("DELETE FROM PREVPRO2 WHERE Filial = ? AND Num_Progr BETWEEN ? AND ?"), range);
    }
    auto lotesW = EscritorTaloes(db_);
    auto prevW = EscritorPrevisoes(db_);
    db::BulkInserter& lotes = *lotesW;
    db::BulkInserter& prev = *prevW;

    int numero = p.talaoIni;
    for (const PlannedGroup& g : groups) {
        Q_ASSERT(numero == g.primeiro);
        const QVariant inicio = g.entrega.isValid() ? QVariant(QDateTime(g.entrega, QTime(7, 0))) : QVariant();
        for (const CutTalao& t : g.cut.taloes) {
            for (const TalaoPart& part : t.parts) {
                lotes.add({p.filial, g.numProgr, numero, part.tamanho, g.codReduz, part.item.codClifor, part.item.numPdcp,
                           part.item.sequencia, part.item.numItem, double(part.pares), QVariant()});
                ++res.linhasTalao;
            }
            if (porTalao) {
                // the talão's old forecasts and their postings make way for the new ones
                prev.flush();
                const QVariantList key{p.filial, g.numProgr, numero, g.codReduz};
                db_.exec(QStringLiteral("DELETE FROM BXPRVPR2 WHERE Filial = ? AND Num_Progr = ? AND Num_Talao = ? AND Cod_Reduz = ?"), key);
                db_.exec(QStringLiteral("DELETE FROM PREVPRO2 WHERE Filial = ? AND Num_Progr = ? AND Num_Talao = ? AND Cod_Reduz = ?"), key);
            }
            if (g.semTrilhos)
                res.avisos << QStringLiteral("Produto: %1 sem trilhos na ficha técnica!").arg(g.codReduz);
            for (int i = 0; i < g.trilhos.size(); ++i) {
                prev.add({p.filial, g.numProgr, numero, g.codReduz, i + 1, g.codCliFor, g.trilhos[i], double(t.total),
                          double(t.total), inicio, inicio, false});
                ++res.previsoes;
            }
            ++res.taloes;
            ++numero;
        }
    }
    lotes.flush();
    prev.flush();
    db_.exec(QStringLiteral("UPDATE PDCPI SET GEROU_LOTE = 'S' WHERE FILIAL = ? AND SISTEMA = '0' AND NUM_PROGR BETWEEN ? AND ?"),
             range);
    res.ultimoTalao = numero - 1;
    GravaContador(db_, filial_, p.filial, res.ultimoTalao);
}

RunResult TalaoRun::run(const TalaoRunParams& p)
{
    RunResult res;
    res.error = validate(p);
    if (!res.error.isEmpty()) return res;
    QVector<PlannedGroup> groups;
    try {
        res.error = plan(p, groups);   // everything is checked before anything is deleted
    } catch (const DbError& e) {
        res.error = e.message();
    }
    if (!res.error.isEmpty()) return res;
    return ExecutaGeracao(db_, filial_, p.filial, [&](RunResult& r) {
        check(p, groups);
        write(p, groups, r);
    });
}

} // namespace pcp::planning
