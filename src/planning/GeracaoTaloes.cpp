#include "planning/GeracaoTaloes.h"
#include "planning/RunSupport.h"
#include "core/SheetHelpers.h"
#include "platform/db/BulkInserter.h"
#include "platform/db/Query.h"
#include "platform/db/Statistics.h"
#include "platform/text/Dates.h"

namespace pcp::planning {

using db::Database;

QString NenhumTalaoGerado(const TalaoRunParams& p)
{
    return QStringLiteral("Nenhum talão gerado nos programas de %1 a %2.").arg(p.programaIni).arg(p.programaFim);
}

std::optional<QList<int>> LeTrilhos(const QString& texto, OrigemTrilhos origem, int produto, QString* erro)
{
    const bool ficha = origem == OrigemTrilhos::Ficha;
    QString e;
    const auto l = SeparaTrilhos(texto, &e);
    if (!l) {
        *erro = ficha ? QStringLiteral("Trilhos da ficha técnica do produto %1: %2").arg(produto).arg(e) : QStringLiteral("Trilhos: ") + e;
        return std::nullopt;
    }
    if (l->size() > MaxTrilhos) {
        *erro = ficha ? QStringLiteral("A ficha técnica do produto %1 tem mais de %2 trilhos.").arg(produto).arg(MaxTrilhos)
                      : QStringLiteral("Informe no máximo %1 trilhos.").arg(MaxTrilhos);
        return std::nullopt;
    }
    return l;
}

namespace {

QString chaveFicha(int produto, const std::optional<QString>& complemento)
{
    return complemento ? QString::number(produto) + QChar(0x1f) + *complemento : QString::number(produto);
}

} // namespace

TrilhosDasFichas::TrilhosDasFichas(Database& db, const TalaoRunParams& p)
{
    db::Query q(db, QStringLiteral("SELECT Cod_Reduz, Trilhos, COMPLFICHA FROM FICHATEC WHERE Filial = :fil AND Cod_Reduz IN "
                                   "(SELECT DISTINCT COD_REDUZ ") + QString::fromLatin1(kItensDaFaixa)
                       + QStringLiteral(") ORDER BY Cod_Reduz DESC, COMPLFICHA DESC"));
    q.SetUniDirectional(true);
    AbreNaFaixa(q, p);
    // read from the last sheet down, so the product's first sheet is the one left under its code
    for (; !q.Eof(); q.Next()) {
        const int produto = q.Fields(0).AsInteger();
        texto_.insert(chaveFicha(produto, q.Fields(2).AsString()), q.Fields(1).AsString());
        texto_.insert(chaveFicha(produto, std::nullopt), q.Fields(1).AsString());
    }
}

std::optional<QList<int>> TrilhosDasFichas::daFicha(int produto, const std::optional<QString>& complemento, QString* erro)
{
    const QString key = chaveFicha(produto, complemento);
    auto it = lidos_.constFind(key);
    if (it != lidos_.constEnd()) return *it;
    const auto l = LeTrilhos(texto_.value(key), OrigemTrilhos::Ficha, produto, erro);
    if (l) lidos_.insert(key, *l);
    return l;
}

namespace {

QString avisoSemTrilhos(OrigemTrilhos origem, int produto)
{
    return origem == OrigemTrilhos::Digitados ? QStringLiteral("Os trilhos não foram informados, não gerou previsão de produção.")
                                              : QStringLiteral("Produto: %1 sem trilhos na ficha técnica!").arg(produto);
}

// What a run deletes, by the generator's deletion rule and the typed request.
struct Apaga {
    bool taloesDaFaixa;      // the range's talões
    bool previsoesDaFaixa;   // the range's forecasts and postings
    bool previsoesDoTalao;   // per talão written with forecasts, its old forecasts and postings
};

Apaga apagaPor(Exclusao regra, const TalaoRunParams& p)
{
    if (regra == Exclusao::Faixa) return {true, true, false};
    return {p.excluirExistentes, false, p.excluirExistentes};
}

// Forecasts of a run: Filial, Num_Progr, Num_Talao, Cod_Reduz, Seq_Prev.
// Every talão of the proposal with its number, in order; a cut made again that fails stops the
// run (it read the same rows, so it does not).
template <typename Fn>
void paraCadaTalao(const TalaoRunParams& p, const PropostaTaloes& proposta, Fn fn)
{
    int numero = p.talaoIni;
    const QString erro = proposta.paraCada([&](const TalaoProposto& t) { fn(t, numero++); });
    if (!erro.isEmpty()) throw GeracaoRecusada(erro);
}

template <typename Fn>
void paraCadaPrevisao(const TalaoRunParams& p, const PropostaTaloes& proposta, Fn fn)
{
    paraCadaTalao(p, proposta, [&](const TalaoProposto& t, int numero) {
        if (t.previsoes)
            for (int i = 0; i < t.previsoes->trilhos.size(); ++i) fn(t, numero, i);
    });
}

// Nothing the run deletes or edits is held by another user, and the numbers it takes are free.
void verifica(Database& db, const TalaoRunParams& p, const PropostaTaloes& proposta, const Apaga& apaga)
{
    // on request, only what the run may delete is checked: the talões of the range and the
    // forecasts and postings of the range (those of talões written again are among them)
    VerificaBloqueios(db, p, apaga.taloesDaFaixa);
    // and the forecasts it writes, which it edits where they exist (their keys gathered only
    // when another user holds a forecast at all)
    if (db.othersHoldLocks(QStringLiteral("PREVPRO2"))) {
        QList<QVariantList> previsoes;
        paraCadaPrevisao(p, proposta, [&](const TalaoProposto& t, int numero, int i) {
            previsoes << QVariantList{p.filial, t.numProgr, numero, t.codReduz, i + 1};
        });
        VerificaPrevisoes(db, previsoes);
    }
    VerificaNumerosLivres(db, p, proposta.total(), apaga.taloesDaFaixa);
}

// Runs `sql` (ending in "WHERE ... AND") for the rows whose fields `campos` hold one of the keys
// given, a few hundred keys a statement, so the keys are never all held.
class PorChaves {
public:
    PorChaves(Database& db, const QString& sql, const QVariantList& binds, const QStringList& campos)
        : db_(db), sql_(sql), binds_(binds)
    {
        QStringList iguais;
        for (const QString& c : campos) iguais << c + QStringLiteral(" = ?");
        termo_ = QLatin1Char('(') + iguais.join(QStringLiteral(" AND ")) + QLatin1Char(')');
    }
    void add(const QVariantList& chave)
    {
        termos_ << termo_;
        b_ << chave;
        if (termos_.size() == kPorComando) flush();
    }
    void flush()
    {
        if (termos_.isEmpty()) return;
        db_.exec(sql_ + QStringLiteral(" (") + termos_.join(QStringLiteral(" OR ")) + QLatin1Char(')'), binds_ + b_);
        termos_.clear();
        b_.clear();
    }

private:
    static constexpr int kPorComando = 200;
    Database& db_;
    QString sql_, termo_;
    QVariantList binds_, b_;
    QStringList termos_;
};

// Per talão written with forecasts, its old forecasts and their postings.
void apagaPrevisoesDosTaloes(Database& db, const TalaoRunParams& p, const PropostaTaloes& proposta)
{
    const QStringList campos{QStringLiteral("Num_Progr"), QStringLiteral("Num_Talao"), QStringLiteral("Cod_Reduz")};
    for (const char* tabela : {"BXPRVPR2", "PREVPRO2"}) {
        PorChaves apaga(db, QStringLiteral("DELETE FROM %1 WHERE Filial = ? AND").arg(QLatin1String(tabela)), {p.filial}, campos);
        paraCadaTalao(p, proposta, [&](const TalaoProposto& t, int numero) {
            if (t.previsoes) apaga.add({t.numProgr, numero, t.codReduz});
        });
        apaga.flush();
    }
}

// Whether a forecast the run writes may exist already (and is then edited in place): not when
// the run deleted the forecasts of every talão it writes them for.
bool previsoesPodemExistir(const TalaoRunParams& p, const PropostaTaloes& proposta, const Apaga& apaga)
{
    if (apaga.previsoesDoTalao) return false;
    if (!apaga.previsoesDaFaixa) return true;
    bool fora = false;
    paraCadaTalao(p, proposta, [&](const TalaoProposto& t, int) {
        fora = fora || (t.previsoes && (t.numProgr < p.programaIni || t.numProgr > p.programaFim));
    });
    return fora;
}

void escreve(Database& db, db::Table* filial, const TalaoRunParams& p, const PropostaTaloes& proposta, const Apaga& apaga,
             OrigemTrilhos origem, RunResult& res)
{
    const QVariantList range{p.filial, p.programaIni, p.programaFim};
    if (apaga.taloesDaFaixa) db.exec(QStringLiteral("DELETE FROM LOTE2PCP WHERE Filial = ? AND Num_Progr BETWEEN ? AND ?"), range);
    if (apaga.previsoesDaFaixa) {
        db.exec(QStringLiteral("DELETE FROM BXPRVPR2 WHERE Filial = ? AND Num_Progr BETWEEN ? AND ?"), range);
        db.exec(QStringLiteral("DELETE FROM PREVPRO2 WHERE Filial = ? AND Num_Progr BETWEEN ? AND ?"), range);
    }
    // the talões' old forecasts and their postings make way for the new ones
    if (apaga.previsoesDoTalao) apagaPrevisoesDosTaloes(db, p, proposta);
    auto lotesW = EscritorTaloes(db);
    auto prevW = EscritorPrevisoes(db, previsoesPodemExistir(p, proposta, apaga));
    db::BulkInserter& lotes = *lotesW;
    db::BulkInserter& prev = *prevW;

    // the talões, then their forecasts: each table's rows go in one stream
    const qint64 geracao = NovaGeracaoTaloes();
    paraCadaTalao(p, proposta, [&](const TalaoProposto& t, int numero) {
        for (const LinhaTalao& l : t.linhas) {
            lotes.integer(p.filial).integer(t.numProgr).integer(numero).text(l.tamanho).integer(t.codReduz).integer(l.item.codClifor)
                .integer(l.item.numPdcp).integer(l.item.sequencia).integer(l.item.numItem).real(l.quantidade);
            if (l.seqTalao.isEmpty()) lotes.null();
            else lotes.text(l.seqTalao);
            lotes.integer(geracao).endRow();
            ++res.linhasTalao;
        }
    });
    lotes.flush();
    paraCadaTalao(p, proposta, [&](const TalaoProposto& t, int numero) {
        if (t.previsoes) {
            const PrevisoesTalao& pv = *t.previsoes;
            if (pv.trilhos.isEmpty()) res.avisos << avisoSemTrilhos(origem, t.codReduz);
            // a forecast starts at 07:00 of the delivery day
            const QVariant inicio = pv.entrega.isValid() ? QVariant(WallClock(pv.entrega, QTime(7, 0))) : QVariant();
            for (int i = 0; i < pv.trilhos.size(); ++i) {
                prev.integer(p.filial).integer(t.numProgr).integer(numero).integer(t.codReduz).integer(i + 1).integer(pv.codCliFor)
                    .integer(pv.trilhos[i]).currency(pv.pares).currency(pv.pares).value(inicio).value(inicio).boolean(false).endRow();
                ++res.previsoes;
            }
        }
        ++res.taloes;
    });
    prev.flush();
    if (!proposta.marcados) {
        db.exec(QStringLiteral("UPDATE PDCPI SET GEROU_LOTE = 'S' WHERE FILIAL = ? AND SISTEMA = '0' AND NUM_PROGR BETWEEN ? AND ?"),
                range);
    } else {
        PorChaves marca(db, QStringLiteral("UPDATE PDCPI SET GEROU_LOTE = 'S' WHERE FILIAL = ? AND SISTEMA = '0' AND"), {p.filial},
                        {QStringLiteral("NUM_PDCP"), QStringLiteral("COD_CLIFOR"), QStringLiteral("NUM_ITEM")});
        for (const OrderItemRef& item : *proposta.marcados) marca.add({item.numPdcp, item.codClifor, item.numItem});
        marca.flush();
    }
    res.ultimoTalao = int(p.talaoIni + proposta.total() - 1);
    GravaContador(db, filial, p.filial, res.ultimoTalao);
    db::keepStatistics(db, QStringLiteral("LOTE2PCP"), res.linhasTalao);
    db::keepStatistics(db, QStringLiteral("PREVPRO2"), res.previsoes);
}

} // namespace

RunResult GeradorTaloes::run(const TalaoRunParams& p)
{
    const CorteTaloes& c = corte();
    RunResult res;
    res.error = c.validate(p);
    if (!res.error.isEmpty()) return res;
    PropostaTaloes proposta;
    try {
        res.error = c.propoe(db_, p, proposta);
    } catch (const db::DbError& e) {
        res.error = e.message();
    }
    if (!res.error.isEmpty()) return res;
    const Apaga apaga = apagaPor(c.exclusao(), p);
    RunResult r = ExecutaGeracao(db_, filial_, p.filial, [&](RunResult& out) {
        verifica(db_, p, proposta, apaga);
        escreve(db_, filial_, p, proposta, apaga, c.origemTrilhos(), out);
    });
    if (r.ok) r.avisos = proposta.avisos + r.avisos;
    return r;
}

} // namespace pcp::planning
