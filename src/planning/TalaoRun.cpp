#include "planning/TalaoRun.h"
#include "planning/LimitesGeracao.h"
#include "planning/RunSupport.h"
#include "core/SheetHelpers.h"
#include "platform/db/Query.h"
#include "platform/text/Rounding.h"
#include <QSet>
#include <algorithm>
#include <memory>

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

// One copy of each text value the rows repeat (sizes, systems, references), shared by the rows.
const QString& unico(QSet<QString>& vistos, const QString& v)
{
    auto it = vistos.constFind(v);
    if (it == vistos.constEnd()) it = vistos.insert(v);
    return *it;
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

namespace {

// The talões of work rows in group order, numbered on from `inicio`, handed to `out` one by one.
QString cortaLinhas(const TalaoVariant& variant, const QVector<WorkRow>& rows, TrilhosDasFichas& trilhos, const TalaoRunParams& p,
                    qint64 inicio, const PropostaTaloes::Destino& out);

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

QVector<WorkRow> CortePorGrade::workRows(Database& db, const TalaoRunParams& p, QString* erro) const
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
        q.SetUniDirectional(true);
        AbreNaFaixa(q, p);
        for (; !q.Eof(); q.Next()) {
            Materials& m = mats[q.Fields(0).AsInteger()];
            const QString d = q.Fields(1).AsString();
            const QString nome = q.Fields(2).AsString();
            const bool todas = variant_.procuraEtiquetaECaixa();
            if (AplicacaoE(d, aplicacao::Cabedal)) { m.cab = nome; m.temCab = true; }
            else if (todas && (AplicacaoE(d, aplicacao::Etiqueta) || AplicacaoE(d, aplicacao::Carimbo))) { m.etq = nome; m.temEtq = true; }
            else if (todas && AplicacaoE(d, aplicacao::Caixinha)) { m.cxa = nome; m.temCxa = true; }
        }
    }
    const QString sem = QStringLiteral("SEM CADASTRO");

    QVector<WorkRow> rows;
    Query q(db, QStringLiteral("SELECT i.FILIAL, i.SISTEMA, i.NUM_PDCP, i.COD_CLIFOR, i.SEQUENCIA, i.GEROU_LOTE, i.QUANTIDADE, "
                                "i.TAMANHO, i.NUM_ITEM, i.COD_REDUZ, i.NUM_PROGR, i.DT_ENTITEM, p.Cod_Reduz AS PRODUTO, p.REFERENCIA, "
                                "h.ORDCOMPCLI, i.COMPLFICHA "
                                "FROM PDCPI i LEFT JOIN ESTPROMA p ON p.Filial = i.FILIAL AND p.Cod_Reduz = i.COD_REDUZ "
                                "LEFT JOIN PDCPS h ON h.Filial = i.FILIAL AND h.SISTEMA = i.SISTEMA AND h.Num_PdCp = i.NUM_PDCP "
                                "AND h.Cod_Clifor = i.COD_CLIFOR "
                                "WHERE i.FILIAL = :fil AND i.SISTEMA = '0' AND i.NUM_PROGR BETWEEN :ini AND :fim "
                                "ORDER BY i.FILIAL, i.SISTEMA, i.NUM_PDCP, i.COD_CLIFOR, i.NUM_ITEM"));
    // read once, row by row: only the work rows stay
    q.SetUniDirectional(true);
    AbreNaFaixa(q, p);
    QSet<QString> textos;
    int seq = 0;
    for (; !q.Eof(); q.Next()) {
        WorkRow r;
        r.seq = ++seq;
        r.filial = q.Fields(0).AsInteger();
        r.sistema = unico(textos, q.Fields(1).AsString());
        r.numPdcp = q.Fields(2).AsInteger();
        r.codClifor = q.Fields(3).AsInteger();
        r.sequencia = q.Fields(4).AsInteger();
        r.gerouLote = unico(textos, q.Fields(5).AsString());
        r.quantidade = q.Fields(6).AsFloat();
        r.tamanho = unico(textos, q.Fields(7).AsString());
        r.numItem = q.Fields(8).AsInteger();
        r.itemCodReduz = q.Fields(9).AsInteger();
        r.numProgr = q.Fields(10).AsInteger();
        r.dtEntItem = q.Fields(11).AsDate();
        r.codReduz = !variant_.produtoDoCadastro() ? r.itemCodReduz : q.Fields(12).IsNull() ? 0 : q.Fields(12).AsInteger();
        r.complFicha = unico(textos, q.Fields(15).AsString());
        r.referencia = unico(textos, q.Fields(13).AsString());
        r.ordCompCli = unico(textos, q.Fields(14).AsString());
        r.itemNumPdcp = r.numPdcp;
        const Materials m = mats.value(r.itemCodReduz);
        r.cabedal = m.temCab ? m.cab : sem;
        r.etiqueta = m.temEtq ? m.etq : sem;
        r.caixa = m.temCxa ? m.cxa : sem;
        const QString e = variant_.complete(r);
        if (!e.isEmpty()) {
            if (erro) *erro = e;
            return {};
        }
        rows.append(std::move(r));
    }
    // the rows of a group adjacent, in the order they were read
    QVector<QVariantList> keys(rows.size());
    for (int i = 0; i < rows.size(); ++i) keys[i] = variant_.groupKey(rows[i]);
    QVector<int> order(rows.size());
    for (int i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return compareKeys(keys[a], keys[b]) < 0; });
    keys = {};
    // the rows put in that order where they are (position j takes the row that was at order[j]),
    // without a second list of them
    for (int i = 0; i < order.size(); ++i) {
        if (order[i] < 0) continue;
        if (order[i] == i) {
            order[i] = -1;
            continue;
        }
        WorkRow first = std::move(rows[i]);
        for (int j = i;;) {
            const int k = order[j];
            order[j] = -1;
            if (k == i) {
                rows[j] = std::move(first);
                break;
            }
            rows[j] = std::move(rows[k]);
            j = k;
        }
    }
    return rows;
}

QString CortePorGrade::propoe(Database& db, const TalaoRunParams& p, PropostaTaloes& out) const
{
    QString erroLinhas;
    auto rows = std::make_shared<const QVector<WorkRow>>(workRows(db, p, &erroLinhas));
    if (!erroLinhas.isEmpty()) return erroLinhas;
    auto trilhos = std::make_shared<TrilhosDasFichas>(db, p);
    // the talões are cut from the rows again where the run wants them, and counted now: the
    // checks and the messages come before anything is written
    const TalaoVariant& variant = variant_;
    const qint64 inicio = out.proximo(p);
    out.refaz = [rows, trilhos, &variant, p, inicio](const PropostaTaloes::Destino& f) {
        return cortaLinhas(variant, *rows, *trilhos, p, inicio, f);
    };
    qint64 n = 0;
    const QString erro = out.refaz([&n](const TalaoProposto&) { ++n; });
    out.quantidade = n;
    if (!erro.isEmpty()) out.refaz = nullptr;
    return erro;
}

namespace {

QString cortaLinhas(const TalaoVariant& variant_, const QVector<WorkRow>& rows, TrilhosDasFichas& trilhos, const TalaoRunParams& p,
                    qint64 inicio, const PropostaTaloes::Destino& out)
{
    qint64 cortados = 0;
    for (int i = 0; i < rows.size();) {
        const QVariantList key = variant_.groupKey(rows[i]);
        SizeGrid grid;
        const WorkRow* last = &rows[i];
        int j = i;
        for (; j < rows.size() && compareKeys(variant_.groupKey(rows[j]), key) == 0; ++j) {
            const WorkRow& r = rows[j];
            // the grid counts whole pairs: the item's pairs rounded
            const qint64 pares = ArredondaInteiro(r.quantidade);
            const QString fora = QuantidadeForaDoLimite(r.quantidade, pares, r.itemCodReduz, r.itemNumPdcp);
            if (!fora.isEmpty()) return fora;
            const OrderItemRef ref{r.codClifor, r.numPdcp, r.sequencia, r.numItem};
            if (!grid.add(r.tamanho, pares, ref))
                return QStringLiteral("O produto %1 tem mais de %2 tamanhos no programa %3.")
                    .arg(r.codReduz).arg(SizeGrid::MaxSizes).arg(r.numProgr);
            last = &r;
        }
        // the group's rails: of the sheet its complement names, or of the product's first sheet
        QString erro;
        const auto l = trilhos.daFicha(last->codReduz, variant_.fichaDoComplemento() ? std::optional(last->complFicha) : std::nullopt, &erro);
        if (!l) return erro;
        // a group is spread only when its talões fit the numbers left
        const qint64 proximo = inicio + cortados;
        const GroupCut cut = CortaGrupo(grid, p.paresTalao, p.limitePerc, MaxNumeroTalao - proximo + 1);
        const QString excesso = TaloesForaDoLimite(cut.qtdTaloes, proximo, last->codReduz, last->numProgr);
        if (!excesso.isEmpty()) return excesso;
        for (const CutTalao& c : cut.taloes) {
            TalaoProposto t;
            t.numProgr = last->numProgr;
            t.codReduz = last->codReduz;
            for (const TalaoPart& part : c.parts) t.linhas.append(LinhaTalao{part.tamanho, part.item, double(part.pares), {}});
            t.previsoes = PrevisoesTalao{last->codClifor, *l, Currency::fromInt(c.total), last->dtEntItem};
            out(t);
            ++cortados;
        }
        i = j;
    }
    return {};
}

} // namespace

} // namespace pcp::planning
