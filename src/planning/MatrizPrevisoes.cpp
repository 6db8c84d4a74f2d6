#include "planning/MatrizPrevisoes.h"
#include "planning/BaixasPrevisao.h"
#include "core/SheetHelpers.h"
#include "platform/db/Query.h"
#include "platform/text/Format.h"
#include "printing/PrintEngine.h"
#include <QHash>
#include <algorithm>
#include <cmath>
#include <memory>

namespace pcp::planning {

namespace {

enum Imprimir { EmAberto = 0, Produzidas = 1, Todas = 2 };

// The first posting of a forecast; an invalid date-time is a date not filled.
struct PrimeiraBaixa {
    bool existe = false;
    QDateTime ini, fim;
};

// One rail column of the matrix: the quantities of the open line and the programme totals.
struct Coluna {
    int trilho = 0;
    int col = 0;
    qint64 q1 = 0, q2 = 0;
    qint64 tot1 = 0, tot2 = 0;
};

// The forecast as read for a line.
struct Previsao {
    int progr = 0, talao = 0;
    qint64 quant = 0, saldo = 0;
    QString referencia, nome;
};

QString d4(qint64 v) { return Format(QStringLiteral("%4d"), {v}); }
QString d5(qint64 v) { return Format(QStringLiteral("%5d"), {v}); }

// Day, month and the last two digits of the year, as the matrix cells show them.
QString seisDigitos(const QDateTime& d) { return d.isValid() ? d.toString(QStringLiteral("ddMMyy")) : QString(); }

bool dentro(const QDateTime& d, const QDateTime& ini, const QDateTime& fim) { return d >= ini && d <= fim; }

const QString kQtdeLinha = QStringLiteral("QTDE  INICIO QTDE FIM    QTDE INICIO QTDE FIM    QTDE INICIO QTDE FIM    QTDE INICIO QTDE FIM    "
                                          "QTDE INICIO QTDE FIM    QTDE");

// What each member changes in the shared matrix.
class Estrategia {
public:
    virtual ~Estrategia() = default;
    int maxColunas = 5, colInicial = 85, passo = 24, largura = 203, maxCodigoData = 5;
    QString cabecalhoFixo;

    virtual QString tituloTrilho(const QString& descricao) const { return Format(QStringLiteral("%-23.23s"), {descricao}) + QLatin1Char(' '); }
    virtual bool aceita(const PrimeiraBaixa& b, int imp, const QDateTime& ini, const QDateTime& fim) const = 0;
    virtual void acumula(Coluna& c, const Previsao& p, const PrimeiraBaixa& b, int imp) const = 0;
    virtual void fixas(RelatorioTexto& rel, int linha, const Previsao& p) const
    {
        rel.Escreve(linha, 1, QString::number(p.progr));
        rel.Escreve(linha, 8, QString::number(p.talao));
        rel.Escreve(linha, 15, p.referencia.left(16));
        rel.Escreve(linha, 32, p.nome);
        rel.Escreve(linha, 79, d4(p.quant));
    }
    virtual void celula(RelatorioTexto& rel, int linha, const Coluna& c, const QString& ini, const QString& fim) const
    {
        rel.Escreve(linha, c.col, ini);
        rel.Escreve(linha, c.col + 7, d4(c.q1));
        rel.Escreve(linha, c.col + 12, fim);
        rel.Escreve(linha, c.col + 19, d4(c.q2));
    }
    virtual void totais(RelatorioTexto& rel, int linha, qint64 pares, const QList<Coluna>& cols) const
    {
        rel.Escreve(linha, 70, QStringLiteral("TOTAIS:"));
        rel.Escreve(linha, 78, d5(pares));
        for (const Coluna& c : cols) {
            rel.Escreve(linha, c.col + 6, d5(c.tot1));
            rel.Escreve(linha, c.col + 18, d5(c.tot2));
        }
    }
    // The lines under the standard header, down to the rule.
    virtual void colunas(RelatorioTexto& rel, const QString& cLinha) const
    {
        ++rel.nLinhaAtual;
        rel.Escreve(rel.nLinhaAtual, 85, cLinha);
        ++rel.nLinhaAtual;
        rel.Escreve(rel.nLinhaAtual, 1, cabecalhoFixo);
        rel.Escreve(rel.nLinhaAtual, 79, kQtdeLinha);
        ++rel.nLinhaAtual;
        rel.Escreve(rel.nLinhaAtual, 1, rel.ReguaPagina());
    }
};

// Produced forecasts whose first posting ended within the posting dates.
class EstrategiaBaixas : public Estrategia {
public:
    EstrategiaBaixas() { cabecalhoFixo = QStringLiteral("REMESS TALAO  REFERENCIA       DESCRICAO"); }
    bool aceita(const PrimeiraBaixa& b, int, const QDateTime& ini, const QDateTime& fim) const override
    {
        return b.existe && b.fim.isValid() && dentro(b.fim, ini, fim);
    }
    void acumula(Coluna& c, const Previsao& p, const PrimeiraBaixa&, int) const override
    {
        c.q1 += p.quant;
        c.tot1 += p.quant;
        c.q2 += p.quant - p.saldo;
        c.tot2 += p.quant - p.saldo;
    }
};

class EstrategiaTolvek : public Estrategia {
public:
    EstrategiaTolvek() { cabecalhoFixo = QStringLiteral("REMESS TALAO  REFERENC         CABEDAL"); }
    bool aceita(const PrimeiraBaixa& b, int imp, const QDateTime& ini, const QDateTime& fim) const override
    {
        if (!b.existe) return true;
        if (imp == Produzidas) return !b.fim.isValid() || dentro(b.fim, ini, fim);
        if (imp == Todas) {
            const QDateTime d = b.ini.isValid() ? b.ini : b.fim;
            return !d.isValid() || dentro(d, ini, fim);
        }
        return true;
    }
    void acumula(Coluna& c, const Previsao& p, const PrimeiraBaixa& b, int) const override
    {
        const qint64 pares = b.existe ? p.quant : 0;
        c.q1 += pares;
        c.tot1 += pares;
        c.q2 += p.quant - p.saldo;
        c.tot2 += p.quant - p.saldo;
    }
    void fixas(RelatorioTexto& rel, int linha, const Previsao& p) const override
    {
        Estrategia::fixas(rel, linha, Previsao{p.progr, p.talao, p.quant, p.saldo, p.referencia, p.nome.left(45)});
    }
};

class EstrategiaMorvenk : public Estrategia {
public:
    EstrategiaMorvenk()
    {
        maxColunas = 6;
        colInicial = 24;
        passo = 19;
        largura = 136;
        maxCodigoData = 6;
    }
    QString tituloTrilho(const QString& descricao) const override { return descricao.left(4) + QStringLiteral(" INICIO FIM    "); }
    bool aceita(const PrimeiraBaixa& b, int imp, const QDateTime& ini, const QDateTime& fim) const override
    {
        if (imp == EmAberto || !b.existe || !b.fim.isValid()) return true;
        return dentro(b.fim, ini, fim);
    }
    void acumula(Coluna& c, const Previsao& p, const PrimeiraBaixa& b, int imp) const override
    {
        qint64 v = 0;
        if (imp == EmAberto) v = p.saldo;
        else if (b.existe && b.fim.isValid()) v = p.quant - p.saldo;
        c.q1 += v;
        c.tot1 += v;
    }
    void fixas(RelatorioTexto& rel, int linha, const Previsao& p) const override
    {
        rel.Escreve(linha, 1, QString::number(p.talao));
        rel.Escreve(linha, 8, p.referencia.left(8));
        rel.Escreve(linha, 18, d4(p.quant));
    }
    void celula(RelatorioTexto& rel, int linha, const Coluna& c, const QString& ini, const QString& fim) const override
    {
        rel.Escreve(linha, c.col, d4(c.q1));
        rel.Escreve(linha, c.col + 5, ini + QLatin1Char(' ') + fim);
    }
    void totais(RelatorioTexto& rel, int linha, qint64 pares, const QList<Coluna>& cols) const override
    {
        rel.Escreve(linha, 9, QStringLiteral("TOTAIS:"));
        rel.Escreve(linha, 17, d5(pares));
        for (const Coluna& c : cols) rel.Escreve(linha, c.col - 1, d5(c.tot1));
    }
    void colunas(RelatorioTexto& rel, const QString& cLinha) const override
    {
        ++rel.nLinhaAtual;
        rel.Escreve(rel.nLinhaAtual, 1, QStringLiteral("TALAO  REFERENC  QTDE"));
        rel.Escreve(rel.nLinhaAtual, 24, cLinha);
        ++rel.nLinhaAtual;
        rel.Escreve(rel.nLinhaAtual, 1, rel.ReguaPagina());
    }
};

std::unique_ptr<Estrategia> estrategia(TipoMatriz t)
{
    switch (t) {
    case TipoMatriz::Tolvek: return std::make_unique<EstrategiaTolvek>();
    case TipoMatriz::Morvenk: return std::make_unique<EstrategiaMorvenk>();
    default: return std::make_unique<EstrategiaBaixas>();
    }
}

} // namespace

QList<TrilhoMatriz> LeTrilhosMatriz(db::Database& db, int filial, TipoMatriz tipo, const QList<int>& codigos)
{
    const int maximo = estrategia(tipo)->maxColunas;
    QList<TrilhoMatriz> trilhos;
    db::Query t(db, QStringLiteral("SELECT Descricao FROM TRILHO WHERE Filial = :fil AND Cod_Trilho = :cod"));
    for (const int cod : codigos) {
        if (trilhos.size() >= maximo) break;   // no place on the page
        // a second column of a rail would stay empty
        if (std::any_of(trilhos.cbegin(), trilhos.cend(), [cod](const TrilhoMatriz& x) { return x.codigo == cod; })) continue;
        t.Close();
        t.SetParam(QStringLiteral("fil"), filial);
        t.SetParam(QStringLiteral("cod"), cod);
        t.Open();
        if (t.Eof()) continue;   // a rail the register lacks gets no column
        trilhos.append({cod, t.Fields(0).AsString()});
    }
    return trilhos;
}

QList<LinhaMatriz> LeMatriz(db::Database& db, int filial, const CriteriosMatriz& c)
{
    QString sql = QStringLiteral(
        "SELECT p.Num_Progr, p.Num_Talao, p.Cod_Reduz, p.Seq_Prev, p.Cod_Trilho, p.Quantidade, p.Qtd_Saldo, e.REFERENCIA, e.NOME1 "
        "FROM PREVPRO2 p LEFT JOIN ESTPROMA e ON e.Filial = p.Filial AND e.Cod_Reduz = p.Cod_Reduz "
        "WHERE p.Filial = :fil AND p.Ini_Prev BETWEEN :dini AND :dfim AND p.Cod_Trilho IN (:trilhos)");
    if (!c.programas.isEmpty()) sql += QStringLiteral(" AND p.Num_Progr IN (:progs)");
    if (c.imprimir == EmAberto) sql += QStringLiteral(" AND p.Qtd_Saldo = p.Quantidade");
    else if (c.imprimir == Produzidas) sql += QStringLiteral(" AND p.Qtd_Saldo <> p.Quantidade");
    // key order: the talões of a programme come together
    sql += QStringLiteral(" ORDER BY p.Num_Progr, p.Num_Talao, p.Cod_Reduz, p.Seq_Prev");
    db::Query q(db, sql);
    q.SetParam(QStringLiteral("fil"), filial);
    q.SetParam(QStringLiteral("dini"), c.prevIni);
    q.SetParam(QStringLiteral("dfim"), c.prevFim);
    q.SetParamList(QStringLiteral("trilhos"), c.trilhos);
    if (!c.programas.isEmpty()) q.SetParamList(QStringLiteral("progs"), c.programas);
    db::Query cabedal(db, QStringLiteral("SELECT c.NOME1 FROM FICHATIT f JOIN APLICA a ON a.Cod_Aplica = f.APLICACAO "
                                         "LEFT JOIN ESTPROMA c ON c.Filial = f.Filial AND c.Cod_Reduz = f.Componente "
                                         "WHERE f.Filial = :fil AND f.Cod_Reduz = :prod AND UPPER(a.DESC_APLIC) = :cab "
                                         "ORDER BY f.COMPLFICHA, f.OrdComp"));
    QHash<int, QString> cabedais;   // per product
    QList<LinhaMatriz> linhas;
    QList<ChavePrevisao> chaves;   // of each row
    q.SetUniDirectional(true);
    for (q.Open(); !q.Eof(); q.Next()) {
        LinhaMatriz l;
        chaves.append({filial, q.Fields(0).AsInteger(), q.Fields(1).AsInteger(), q.Fields(2).AsInteger(), q.Fields(3).AsInteger()});
        l.progr = q.Fields(0).AsInteger();
        l.talao = q.Fields(1).AsInteger();
        l.trilho = q.Fields(4).AsInteger();
        l.quant = qint64(std::trunc(q.Fields(5).AsFloat()));
        l.saldo = qint64(std::trunc(q.Fields(6).AsFloat()));
        l.referencia = q.Fields(7).AsString();
        l.nome = q.Fields(8).AsString();
        linhas.append(l);
    }
    q.Close();
    // the first postings and the uppers after the scan: a forward cursor gives way to no other statement
    const QList<QList<BaixaLida>> baixas = LeBaixasDasPrevisoes(db, chaves);
    for (int i = 0; i < linhas.size(); ++i) {
        LinhaMatriz& l = linhas[i];
        if (!baixas[i].isEmpty()) {
            l.temBaixa = true;
            l.baixaIni = baixas[i].first().ini;
            l.baixaFim = baixas[i].first().fim;
        }
        if (c.cabedal) {
            const int produto = chaves[i].codReduz;
            auto it = cabedais.find(produto);
            if (it == cabedais.end()) {
                cabedal.Close();
                cabedal.SetParam(QStringLiteral("fil"), filial);
                cabedal.SetParam(QStringLiteral("prod"), produto);
                // the description as it stands, in capitals, as the generators and prints know the upper
                cabedal.SetParam(QStringLiteral("cab"), aplicacao::Cabedal);
                cabedal.Open();
                it = cabedais.insert(produto, cabedal.Eof() ? QString() : cabedal.Fields(0).AsString());
            }
            l.nome = *it;
        }
    }
    return linhas;
}

void EscreveMatriz(RelatorioTexto& rel, TipoMatriz tipo, const QList<TrilhoMatriz>& trilhos, const QList<LinhaMatriz>& linhas, const QString& titulo,
                   int imp, const QDateTime& baixaIni, const QDateTime& baixaFim)
{
    if (trilhos.isEmpty()) return;   // no rail chosen exists: nothing qualifies
    const std::unique_ptr<Estrategia> est = estrategia(tipo);
    QList<Coluna> cols;
    QString cLinha;
    for (const TrilhoMatriz& t : trilhos) {
        cols << Coluna{t.codigo, est->colInicial + int(cols.size()) * est->passo};
        cLinha += est->tituloTrilho(t.descricao);
    }
    auto cabecalho = [&] {
        rel.CabecalhoPagina(titulo, QString());
        est->colunas(rel, cLinha);
    };
    bool aberta = false;
    int progAnt = 0, talaoAnt = 0, linha = 0;
    qint64 totRemessa = 0;
    QList<QString> dIni(est->maxCodigoData + 1), dFim(est->maxCodigoData + 1);
    auto fechaLinha = [&] {
        for (const Coluna& c : cols) {
            const bool temData = c.trilho >= 1 && c.trilho <= est->maxCodigoData;
            est->celula(rel, linha, c, temData ? dIni[c.trilho] : QString(), temData ? dFim[c.trilho] : QString());
        }
    };
    auto fechaPrograma = [&] {
        ++rel.nLinhaAtual;
        est->totais(rel, rel.nLinhaAtual, totRemessa, cols);
        ++rel.nLinhaAtual;   // a blank line after the programme's totals
        totRemessa = 0;
        for (Coluna& c : cols) c.tot1 = c.tot2 = 0;
    };
    for (const LinhaMatriz& l : linhas) {
        Coluna* coluna = nullptr;
        for (Coluna& c : cols)
            if (c.trilho == l.trilho) { coluna = &c; break; }
        if (!coluna) continue;
        const PrimeiraBaixa b{l.temBaixa, l.baixaIni, l.baixaFim};
        if (!est->aceita(b, imp, baixaIni, baixaFim)) continue;
        const Previsao p{l.progr, l.talao, l.quant, l.saldo, l.referencia, l.nome};
        if (!aberta || p.progr != progAnt || p.talao != talaoAnt) {
            if (!aberta) {
                rel.IniciaRelatorio(est->largura);
            } else {
                fechaLinha();
                if (p.progr != progAnt) fechaPrograma();
            }
            ++rel.nLinhaAtual;
            if (rel.nLinhaAtual > rel.nLinhasPag() - 5) {
                cabecalho();
                ++rel.nLinhaAtual;
            }
            linha = rel.nLinhaAtual;
            est->fixas(rel, linha, p);
            // counted per line, so a talão number reused by another programme still adds up
            totRemessa += p.quant;
            progAnt = p.progr;
            talaoAnt = p.talao;
            aberta = true;
            for (QString& s : dIni) s.clear();
            for (QString& s : dFim) s.clear();
            for (Coluna& c : cols) c.q1 = c.q2 = 0;
        }
        est->acumula(*coluna, p, b, imp);
        if (l.trilho >= 1 && l.trilho <= est->maxCodigoData) {
            dIni[l.trilho] = seisDigitos(b.ini);
            dFim[l.trilho] = seisDigitos(b.fim);
        }
    }
    if (!aberta) return;   // no forecast qualifies: no page
    fechaLinha();
    fechaPrograma();
    rel.ImprimePagina();
    rel.FechaImpressao();
}

} // namespace pcp::planning
