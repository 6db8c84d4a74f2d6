#include "products/CustoMedio.h"
#include "core/Instalacoes.h"
#include "platform/text/Format.h"
#include "platform/text/Rounding.h"
#include <QHash>
#include <QSet>
#include <cmath>

namespace pcp::products {

namespace in = pcp::instalacao;

namespace {

// Installations warned of a product whose balance goes negative.
bool avisaSaldoNegativo(int fatModNf)
{
    return fatModNf == in::Instalacao73 || fatModNf == in::Instalacao83 || fatModNf == in::Instalacao221
           || fatModNf == in::Instalacao304;
}

// Installation 135 walks the items without the progress window.
bool mostraAndamento(int fatModNf) { return fatModNf != in::Instalacao135; }

// Installation 131 keeps no balances of the items before the last day of 2003.
bool ignoraItensAntigos(int fatModNf) { return fatModNf == in::Instalacao131; }

double r4(double v) { return Arredonda(4, v); }

// Quantity times a unit cost: both stored amounts at four decimals, the product halves to even.
double produto(double quantidade, double custo)
{
    return ProdutoQuatroDecimais(Currency::fromDouble(quantidade), Currency::fromDouble(custo)).toDouble();
}

// A product, size and deposit (an empty size and none alike, as the stored rows hold them).
struct ChaveLinha {
    int codReduz;
    QString tamanho;
    int codDeposi;
    friend bool operator==(const ChaveLinha&, const ChaveLinha&) = default;
    friend size_t qHash(const ChaveLinha& c, size_t seed = 0) { return qHashMulti(seed, c.codReduz, c.tamanho, c.codDeposi); }
};

ChaveLinha chaveLinha(int codReduz, const QString& tamanho, int codDeposi) { return {codReduz, tamanho, codDeposi}; }

} // namespace

Movimento MovimentoDe(int paramHist)
{
    if (paramHist < 50) return Movimento::Entrada;
    if (paramHist > 50) return Movimento::Saida;
    return Movimento::Neutro;
}

Movimento MovimentoDoItem(bool temCabecalho, int paramHist)
{
    return temCabecalho ? MovimentoDe(paramHist) : Movimento::Neutro;
}

QString AvisoNotaNaoCadastrada(const ChaveItem& c)
{
    return QStringLiteral("Nota nao cadastrada:%1-%2-%3-%4")
        .arg(c.numNota)
        .arg(c.tipoNota)
        .arg(c.codClifor)
        .arg(c.dtEntrada.toString(QStringLiteral("dd/MM/yyyy")));
}

QString MesAnterior(const QString& anoMes)
{
    int ano = anoMes.left(4).toInt();
    int mes = anoMes.mid(4, 2).toInt() - 1;
    if (mes == 0) {
        mes = 12;
        --ano;
    }
    return QStringLiteral("%1%2").arg(ano, 4, 10, QLatin1Char('0')).arg(mes, 2, 10, QLatin1Char('0'));
}

QString AnoMesDe(const QString& mesAno) { return mesAno.mid(2, 4) + mesAno.left(2); }

QString LegendaItem(const ItemMes& i)
{
    return QStringLiteral("%1 %2-%3/%4 %5")
        .arg(i.chave.dtEntrada.toString(QStringLiteral("dd/MM/yyyy")))
        .arg(i.chave.numNota)
        .arg(i.chave.tipoNota)
        .arg(i.chave.numItem)
        .arg(i.chave.codClifor);
}

ResultadoSaldo AtualizaSaldoProduto(const SaldoAnterior& anterior, const QList<ItemMes>& itens, int fatModNf,
                                    const std::function<void(const QString&)>& andamento)
{
    ResultadoSaldo r;
    if (anterior.existe) {
        r.fisico = Currency::fromDouble(anterior.fisico);
        r.fisico2 = Currency::fromDouble(anterior.fisico2);
    }
    const QDate ultimoDia2003(2003, 12, 31);
    for (const ItemMes& i : itens) {
        if (andamento && mostraAndamento(fatModNf)) andamento(LegendaItem(i));
        if (ignoraItensAntigos(fatModNf) && i.chave.dtEntrada < ultimoDia2003) continue;
        if (i.naoAtualizaSaldos) continue;
        if (!i.temCabecalho) r.mensagens << AvisoNotaNaoCadastrada(i.chave);
        switch (MovimentoDoItem(i.temCabecalho, i.paramHist)) {
        case Movimento::Entrada:
            r.fisico += Currency::fromDouble(i.quantidade);
            r.fisico2 += Currency::fromDouble(i.quantidade2);
            break;
        case Movimento::Saida:
            r.fisico -= Currency::fromDouble(i.quantidade);
            r.fisico2 -= Currency::fromDouble(i.quantidade2);
            break;
        case Movimento::Neutro:
            break;
        }
    }
    if (avisaSaldoNegativo(fatModNf) && r.fisico < Currency())
        r.mensagens << QStringLiteral("Produto sem saldo: ") + Format(QStringLiteral("%12.2f"), {r.fisico.toDouble()});
    return r;
}

bool PeriodoFechado(const QString& anoMes, int fatModNf, QString* mensagem)
{
    if (fatModNf == in::Instalacao121 && anoMes <= QLatin1String("200412")) {
        if (mensagem) *mensagem = QStringLiteral("Periodo indisponível");
        return true;
    }
    if ((fatModNf == in::Instalacao74 || fatModNf == in::Instalacao131) && anoMes <= QLatin1String("200312")) return true;
    return false;
}

ResultadoCusto RecalculaCustoMedio(const QString& anoMes, const QList<LinhaSaldo>& linhas, const QList<ItemMes>& itens,
                                   const QList<CustoProduto>& produtos, int fatModNf)
{
    ResultadoCusto r;
    QString aviso;
    if (PeriodoFechado(anoMes, fatModNf, &aviso)) {
        r.periodoFechado = true;
        if (!aviso.isEmpty()) r.mensagens << aviso;
        return r;
    }

    // the items of each product, size and deposit, in their order
    QHash<ChaveLinha, QList<int>> itensDaLinha;
    for (int k = 0; k < itens.size(); ++k)
        itensDaLinha[chaveLinha(itens[k].codReduz, itens[k].tamanho, itens[k].codDeposi)] << k;
    // each product's costs as they stand while its rows are walked
    QHash<int, CustoProduto> custos;
    for (const CustoProduto& p : produtos) custos.insert(p.codReduz, p);
    QList<int> alterados;   // products whose CustoMedio changed, in the order first changed
    QSet<int> jaAlterados;

    for (const LinhaSaldo& l : linhas) {
        double V = l.temAnterior ? l.anteriorMedio : 0;
        double Q = l.temAnterior ? l.anteriorFisico : 0;
        double Q2 = l.temAnterior ? l.anteriorFisico2 : 0;
        CustoProduto& prod = custos[l.codReduz];
        prod.codReduz = l.codReduz;

        for (int k : itensDaLinha.value(chaveLinha(l.codReduz, l.tamanho, l.codDeposi))) {
            const ItemMes& i = itens[k];
            if (!i.temCabecalho) r.mensagens << AvisoNotaNaoCadastrada(i.chave);
            double custo = i.vlrCusto, medio = i.vlrMedio;
            const int P = i.paramHist;
            switch (MovimentoDoItem(i.temCabecalho, P)) {
            case Movimento::Entrada: {
                if (i.custoInf != 0) custo = i.custoInf;
                bool soma = true;
                if (P == 2) {
                    if (V == 0 && Q > 0) {
                        // into a stock without value: the entry's own value becomes the stock's
                        // (not revalued at quantity x V / Q, which would square the quantity)
                        custo = produto(i.quantidade, prod.ultimoCust);
                        if (custo == 0) custo = produto(i.quantidade, prod.custoMedio);
                        V = custo;
                        soma = false;
                    } else {
                        if (V == 0) {
                            custo = produto(i.quantidade, prod.ultimoCust);
                            if (custo == 0) custo = produto(i.quantidade, prod.custoMedio);
                            V = custo;
                        }
                        if (Q > 0) {
                            custo = r4(i.quantidade * V / Q);
                            medio = r4(V / Q);
                        }
                        if (Q < 0) V = 0;
                        soma = Q > 0;
                    }
                }
                if (soma) V += custo;
                Q = r4(Q + i.quantidade);
                Q2 += i.quantidade2;
                medio = 0;
                if (Q != 0 && V > 0) {
                    medio = r4(V / Q);
                    if (medio < 0) medio = 0;
                }
                break;
            }
            case Movimento::Saida:
                if (TruncaQuantidade(i.quantidade) == TruncaQuantidade(Q)) {
                    // the whole stock leaves with its whole value
                    custo = V;
                    if (Q != 0) medio = r4(V / Q);
                    V = 0;
                } else if (Q != 0) {
                    custo = r4(i.quantidade * V / Q);
                    medio = r4(V / Q);
                    V -= custo;
                }
                Q = r4(Q - i.quantidade);
                Q2 -= i.quantidade2;
                break;
            case Movimento::Neutro:
                continue;
            }
            if (custo != i.vlrCusto || medio != i.vlrMedio) r.itens.append({i.chave, custo, medio});
        }

        SaldoFechado s{l.codReduz, l.tamanho, l.codDeposi, r4(Q), r4(Q2), r4(V)};
        if (s.fisico == 0) {
            s.medio = 0;
            s.fisico2 = 0;
        }
        r.saldos << s;
        r.valor = s.medio;
        if (l.codDeposi == 1 && s.medio != 0 && s.fisico != 0 && prod.existe) {
            const double novo = r4(s.medio / s.fisico);
            if (novo != prod.custoMedio) {
                prod.custoMedio = novo;
                if (!jaAlterados.contains(l.codReduz)) {
                    jaAlterados.insert(l.codReduz);
                    alterados << l.codReduz;
                }
            }
        }
    }
    for (int c : alterados) r.produtos << custos.value(c);
    return r;
}

Currency PercMarkup(Currency Custo, Currency Preco)
{
    if (Custo.isZero() || Preco.isZero()) return Currency();
    return Currency::fromDouble(Arredonda(4, (Preco.toDouble() / Custo.toDouble() - 1) * 100));
}

} // namespace pcp::products
