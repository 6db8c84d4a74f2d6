#include "planning/TalaoRun.h"
#include "planning/LimitesGeracao.h"
#include "planning/RunSupport.h"
#include "core/SheetHelpers.h"
#include "platform/db/Query.h"
#include "platform/text/Rounding.h"
#include <algorithm>
#include <map>
#include <memory>
#include <vector>

namespace pcp::planning {

using db::Database;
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

TalaoRun::TalaoRun(Database& db, const TalaoVariant* variant)
    : GeradorTaloes(db), corte_(variant ? *variant : defaultVariant())
{
}

QString CortePorGrade::validate(const TalaoRunParams& p) const { return TalaoRun::validate(p); }

QString TalaoRun::validate(const TalaoRunParams& p)
{
    if (p.paresTalao <= 0) return QStringLiteral("Pares p/ Talão deve ser maior que zero.");
    if (p.limitePerc < 0 || p.limitePerc > 99) return QStringLiteral("% Limite a Maior deve ficar entre 0 e 99.");
    if (p.talaoIni <= 0) return QStringLiteral("Talão Inicial deve ser maior que zero.");
    if (p.programaIni > p.programaFim) return QStringLiteral("Programa Inicial maior que o Programa Final.");
    return {};
}

namespace {

// Where an order item stands in the key order of the order items (the branch and the system are
// those of the range).
struct PosicaoItem {
    int numPdcp = 0;
    int codClifor = 0;
    int numItem = 0;
    auto operator<=>(const PosicaoItem&) const = default;
};

// A size of a group: its pairs, and the order item that brings it first in key order.
struct TamanhoGrupo {
    QString tamanho;
    qint64 pares = 0;
    PosicaoItem primeiro;
    OrderItemRef item;
    int codReduz = 0;     // of that item's row, for the message of a 41st size
    int numProgr = 0;
};

// One group of the range: its sizes, and what its talões take from its last row. The rows may
// come in any order: what the cut takes from them is decided by their place in the key order of
// the order items, so the engine needs no sort. A group holds its sizes, never its rows, and a
// long programme of the same products takes no more memory than a short one.
struct Grupo {
    QVariantList key;
    QVector<TamanhoGrupo> tamanhos;
    std::optional<PosicaoItem> erroEm;   // the first row whose quantity the run refuses
    QString erro;
    PosicaoItem ultimo;
    bool vazio = true;
    int numProgr = 0;
    int codReduz = 0;
    int codClifor = 0;
    QDate dtEntItem;
    QString complFicha;

    void soma(const WorkRow& r);
    // The sizes in the order they first come; gives the message that stops the run, or empty.
    QString grade(SizeGrid& grid) const;
};

PosicaoItem posicao(const WorkRow& r) { return {r.itemNumPdcp, r.codClifor, r.numItem}; }

void Grupo::soma(const WorkRow& r)
{
    const PosicaoItem pos = posicao(r);
    if (vazio || ultimo < pos) {
        vazio = false;
        ultimo = pos;
        numProgr = r.numProgr;
        codReduz = r.codReduz;
        codClifor = r.codClifor;
        dtEntItem = r.dtEntItem;
        complFicha = r.complFicha;
    }
    // the grid counts whole pairs: the item's pairs rounded
    const qint64 pares = ArredondaInteiro(r.quantidade);
    const QString fora = QuantidadeForaDoLimite(r.quantidade, pares, r.itemCodReduz, r.itemNumPdcp);
    if (!fora.isEmpty()) {
        if (!erroEm || pos < *erroEm) {
            erroEm = pos;
            erro = fora;
        }
        return;
    }
    for (TamanhoGrupo& t : tamanhos)
        if (t.tamanho == r.tamanho) {
            t.pares += pares;
            if (pos < t.primeiro) {
                t.primeiro = pos;
                t.item = OrderItemRef{r.codClifor, r.numPdcp, r.sequencia, r.numItem};
                t.codReduz = r.codReduz;
                t.numProgr = r.numProgr;
            }
            return;
        }
    tamanhos.append(TamanhoGrupo{r.tamanho, pares, pos, OrderItemRef{r.codClifor, r.numPdcp, r.sequencia, r.numItem}, r.codReduz, r.numProgr});
}

QString Grupo::grade(SizeGrid& grid) const
{
    QVector<const TamanhoGrupo*> ordem;
    ordem.reserve(tamanhos.size());
    for (const TamanhoGrupo& t : tamanhos) ordem << &t;
    std::sort(ordem.begin(), ordem.end(), [](const TamanhoGrupo* a, const TamanhoGrupo* b) { return a->primeiro < b->primeiro; });
    // a size past the grid's last stops the run unless a refused quantity comes before it
    if (ordem.size() > SizeGrid::MaxSizes) {
        const TamanhoGrupo& demais = *ordem[SizeGrid::MaxSizes];
        if (!erroEm || demais.primeiro < *erroEm)
            return QStringLiteral("O produto %1 tem mais de %2 tamanhos no programa %3.").arg(demais.codReduz).arg(SizeGrid::MaxSizes).arg(demais.numProgr);
    }
    if (erroEm) return erro;
    grid.clear();
    for (const TamanhoGrupo* t : ordem) grid.add(t->tamanho, t->pares, t->item);
    return {};
}

struct MenorChave {
    bool operator()(const QVariantList& a, const QVariantList& b) const { return compareKeys(a, b) < 0; }
};

// The talões of the groups in key order, numbered on from `inicio`, handed to `out` one by one.
QString cortaGrupos(const TalaoVariant& variant, const std::vector<Grupo>& grupos, TrilhosDasFichas& trilhos, const TalaoRunParams& p,
                    qint64 inicio, const PropostaTaloes::Destino& out)
{
    qint64 cortados = 0;
    SizeGrid grid;
    for (const Grupo& g : grupos) {
        const QString falha = g.grade(grid);
        if (!falha.isEmpty()) return falha;
        // the group's rails: of the sheet its complement names, or of the product's first sheet
        QString erro;
        const auto l = trilhos.daFicha(g.codReduz, variant.fichaDoComplemento() ? std::optional(g.complFicha) : std::nullopt, &erro);
        if (!l) return erro;
        // a group is spread only when its talões fit the numbers left
        const qint64 proximo = inicio + cortados;
        const PrevisoesTalao previsoes{g.codClifor, *l, {}, g.dtEntItem};
        const GroupCut cut = CortaGrupo(grid, p.paresTalao, p.limitePerc, MaxNumeroTalao - proximo + 1, [&](CutTalao&& c) {
            TalaoProposto t;
            t.numProgr = g.numProgr;
            t.codReduz = g.codReduz;
            t.linhas.reserve(c.parts.size());
            for (const TalaoPart& part : c.parts) t.linhas.append(LinhaTalao{part.tamanho, part.item, double(part.pares), {}});
            t.previsoes = previsoes;
            t.previsoes->pares = Currency::fromInt(c.total);
            out(t);
            ++cortados;
        });
        const QString excesso = TaloesForaDoLimite(cut.qtdTaloes, proximo, g.codReduz, g.numProgr);
        if (!excesso.isEmpty()) return excesso;
    }
    return {};
}

} // namespace

QString CortePorGrade::propoe(Database& db, const TalaoRunParams& p, PropostaTaloes& out) const
{
    const QString products = QStringLiteral("(SELECT DISTINCT COD_REDUZ ") + QString::fromLatin1(kItensDaFaixa) + QLatin1Char(')');

    // upper, label and box of every product of the range: a later sheet line overwrites; a
    // component missing from the product register gives an empty name
    struct Materials {
        QString cab, etq, cxa;
        bool temCab = false, temEtq = false, temCxa = false;
    };
    QHash<int, Materials> mats;
    {
        Query q(db, QStringLiteral("SELECT t.Cod_Reduz AS PRODUTO, a.DESC_APLIC, c.NOME1 FROM FICHATIT t "
                                    "LEFT JOIN APLICA a ON a.Cod_Aplica = t.APLICACAO "
                                    "LEFT JOIN ESTPROMA c ON c.Filial = t.Filial AND c.Cod_Reduz = t.Componente "
                                    "WHERE t.Filial = :fil AND t.Cod_Reduz IN ") + products
                        + QStringLiteral(" ORDER BY t.Filial, t.Cod_Reduz, t.COMPLFICHA, t.OrdComp"));
        AbreNaFaixa(q, p);
        const bool todas = variant_.procuraEtiquetaECaixa();
        for (; !q.Eof(); q.Next()) {
            Materials& m = mats[q.Fields(0).AsInteger()];
            const QString d = q.Fields(1).AsString();
            const QString nome = q.Fields(2).AsString();
            if (AplicacaoE(d, aplicacao::Cabedal)) { m.cab = nome; m.temCab = true; }
            else if (todas && (AplicacaoE(d, aplicacao::Etiqueta) || AplicacaoE(d, aplicacao::Carimbo))) { m.etq = nome; m.temEtq = true; }
            else if (todas && AplicacaoE(d, aplicacao::Caixinha)) { m.cxa = nome; m.temCxa = true; }
        }
    }
    const QString sem = QStringLiteral("SEM CADASTRO");

    // the order items read once, forward and in no order: each goes into its group and is let go
    std::map<QVariantList, qsizetype, MenorChave> indice;
    auto grupos = std::make_shared<std::vector<Grupo>>();
    Query q(db, QStringLiteral("SELECT i.FILIAL, i.SISTEMA, i.NUM_PDCP, i.COD_CLIFOR, i.SEQUENCIA, i.GEROU_LOTE, i.QUANTIDADE, "
                                "i.TAMANHO, i.NUM_ITEM, i.COD_REDUZ, i.NUM_PROGR, i.DT_ENTITEM, p.Cod_Reduz AS PRODUTO, p.REFERENCIA, "
                                "h.ORDCOMPCLI, i.COMPLFICHA "
                                "FROM PDCPI i LEFT JOIN ESTPROMA p ON p.Filial = i.FILIAL AND p.Cod_Reduz = i.COD_REDUZ "
                                "LEFT JOIN PDCPS h ON h.Filial = i.FILIAL AND h.SISTEMA = i.SISTEMA AND h.Num_PdCp = i.NUM_PDCP "
                                "AND h.Cod_Clifor = i.COD_CLIFOR "
                                "WHERE i.FILIAL = :fil AND i.SISTEMA = '0' AND i.NUM_PROGR BETWEEN :ini AND :fim"));
    AbreNaFaixa(q, p);
    int seq = 0;
    qsizetype anterior = -1;   // the group of the row before, most often the next row's too
    // the first row in key order that the variant refuses stops the run
    std::optional<PosicaoItem> recusaEm;
    QString recusa;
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
        r.codReduz = !variant_.produtoDoCadastro() ? r.itemCodReduz : q.Fields(12).IsNull() ? 0 : q.Fields(12).AsInteger();
        r.complFicha = q.Fields(15).AsString();
        r.referencia = q.Fields(13).AsString();
        r.ordCompCli = q.Fields(14).AsString();
        r.itemNumPdcp = r.numPdcp;
        const auto m = mats.constFind(r.itemCodReduz);
        const bool tem = m != mats.constEnd();
        r.cabedal = tem && m->temCab ? m->cab : sem;
        r.etiqueta = tem && m->temEtq ? m->etq : sem;
        r.caixa = tem && m->temCxa ? m->cxa : sem;
        const QString e = variant_.complete(r);
        if (!e.isEmpty()) {
            if (!recusaEm || posicao(r) < *recusaEm) {
                recusaEm = posicao(r);
                recusa = e;
            }
            continue;
        }
        if (recusaEm) continue;
        QVariantList key = variant_.groupKey(r);
        if (anterior < 0 || compareKeys((*grupos)[anterior].key, key) != 0) {
            auto it = indice.find(key);
            if (it == indice.end()) {
                it = indice.emplace(key, qsizetype(grupos->size())).first;
                grupos->emplace_back();
                grupos->back().key = std::move(key);
            }
            anterior = it->second;
        }
        (*grupos)[anterior].soma(r);
    }
    if (recusaEm) return recusa;
    // the groups in the order of their keys
    {
        std::vector<Grupo> ordem;
        ordem.reserve(grupos->size());
        for (auto& [key, i] : indice) ordem.push_back(std::move((*grupos)[i]));
        *grupos = std::move(ordem);
    }
    auto trilhos = std::make_shared<TrilhosDasFichas>(db, p);
    // the talões are cut from the groups again where the run wants them, and counted now: the
    // checks and the messages come before anything is written
    const TalaoVariant& variant = variant_;
    const qint64 inicio = out.proximo(p);
    out.refaz = [grupos, trilhos, &variant, p, inicio](const PropostaTaloes::Destino& f) {
        return cortaGrupos(variant, *grupos, *trilhos, p, inicio, f);
    };
    qint64 n = 0;
    const QString erro = out.refaz([&n](const TalaoProposto&) { ++n; });
    out.quantidade = n;
    if (!erro.isEmpty()) out.refaz = nullptr;
    return erro;
}

} // namespace pcp::planning
