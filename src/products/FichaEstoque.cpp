#include "products/FichaEstoque.h"
#include "core/DataProcessamento.h"
#include "core/Instalacoes.h"
#include "core/SaldoPedidos.h"
#include "platform/db/Query.h"
#include "products/CustoMedio.h"
#include "products/OrdemItens.h"
#include "products/SaldoEstoque.h"
#include "platform/text/Convert.h"
#include "platform/text/Format.h"

using namespace Qt::Literals::StringLiterals;

namespace pcp::products {

bool FiltroFicha::aceita(int deposito, const QString& tam) const
{
    if (depositos && (deposito < depositos->first || deposito > depositos->second)) return false;
    return tamanho.isEmpty() || tam == tamanho;
}

std::optional<std::pair<int, int>> FaixaDepositos(const QString& inicial, const QString& final)
{
    const auto numero = [](const QString& t) { return t.trimmed().isEmpty() ? 0 : ToInteger(t); };
    const int ini = numero(inicial);
    const int fim = numero(final);
    // one empty field: no deposit filter at all
    if (ini == 0 || fim == 0) return std::nullopt;
    return std::pair{ini, qMax(ini, fim)};
}

int CorDoItem(const QString& item)
{
    const qsizetype sep = item.indexOf(u" - "_s);
    const auto n = parseInteger((sep < 0 ? item : item.left(sep)).trimmed());
    return n && *n > 0 && *n <= std::numeric_limits<int>::max() ? int(*n) : 0;
}

QString ItemDaCor(int codigo, const QString& descricao)
{
    return Format(u"%3.3d"_s, {codigo}) + u" - "_s + descricao;
}

bool FichaPorCorTamanho(int instalacao)
{
    using namespace instalacao;
    return instalacao == Instalacao51 || instalacao == Instalacao132 || instalacao == Instalacao148 || instalacao == Instalacao277;
}

bool PeriodoSemAcesso(VarianteFicha v, int instalacao, const QDate& primeiroDia)
{
    using namespace instalacao;
    if (v == VarianteFicha::PorCorTamanho) return instalacao == Instalacao51 && primeiroDia < QDate(2004, 1, 1);
    if (instalacao == Instalacao177) return primeiroDia < QDate(2004, 1, 1);
    if (instalacao == Instalacao160) return primeiroDia < QDate(2008, 1, 1);
    return false;
}

QDate PrimeiroDiaDoMes(const QString& mesAno)
{
    const QString t = mesAno.trimmed();
    if (t.size() != 6) return {};
    const auto mes = parseInteger(t.left(2));
    const auto ano = parseInteger(t.mid(2));
    if (!mes || !ano) return {};
    return QDate(int(*ano), int(*mes), 1);
}

QString ChaveMes(const QDate& primeiroDia)
{
    return Format(u"%4.4d%2.2d"_s, {primeiroDia.year(), primeiroDia.month()});
}

QString MensagemFichaBloqueada(const QString& tabela, int produto, const QDate& primeiroDia)
{
    const QString p = QString::number(produto);
    const QString oque = tabela == u"ESTPROMA"_s ? u"o produto "_s + p
                         : tabela == u"SLDPR"_s  ? u"um saldo do produto "_s + p + u" neste mês"_s
                         : tabela == u"NOTAI"_s  ? u"uma nota do produto "_s + p + u" neste mês"_s
                                                 : u"um registro do produto "_s + p + u" neste mês"_s;
    return u"Registro bloqueado: outro usuário está alterando "_s + oque + u". O custo médio de "_s + primeiroDia.toString(u"MM/yyyy"_s)
           + u" não foi recalculado; a ficha mostra o mês como está gravado."_s;
}

QString MensagemNotaFaltando(const LinhaFicha& l)
{
    return u"Nota nao cadastrada: "_s + QString::number(l.nota) + u"-"_s + QString::number(l.tipoNota) + u" "_s
           + QString::number(l.cliFor) + u" "_s + dateText(l.data);
}

namespace {

// Opening figures: the previous month's rows within the filter.
void leAnterior(db::Database& db, int filial, int produto, const QString& anoMes, const FiltroFicha& f, FichaEstoque& ficha)
{
    db::Query q(db, u"SELECT Tamanho, Cod_Deposi, Fisico, Fisico2, Medio FROM SLDPR "
                    u"WHERE Filial = :fil AND Ano_Mes = :mes AND Cod_Reduz = :prod"_s);
    q.SetParam(u"fil"_s, filial);
    q.SetParam(u"mes"_s, MesAnterior(anoMes));
    q.SetParam(u"prod"_s, produto);
    q.SetUniDirectional(true);
    for (q.Open(); !q.Eof(); q.Next()) {
        if (!f.aceita(q.Fields(1).AsInteger(), q.Fields(0).AsString())) continue;
        ficha.saldoAnterior += f.quant2 ? q.Fields(3).AsFloat() : q.Fields(2).AsFloat();
        ficha.valorAnterior += q.Fields(4).AsFloat();
    }
    const double qt = ficha.saldoAnterior, v = ficha.valorAnterior;
    ficha.medioAnterior = qt != 0 && v != 0 ? v / qt : v;
}

void lePrecos(db::Database& db, int filial, int produto, FichaEstoque& ficha)
{
    db::Query q(db, u"SELECT LISTA1, LISTA2, LISTA3, LISTA4, LISTA5, ULTIMOCUST FROM ESTPROMA "
                    u"WHERE Filial = :fil AND Cod_Reduz = :prod"_s);
    q.SetParam(u"fil"_s, filial);
    q.SetParam(u"prod"_s, produto);
    q.Open();
    if (q.Eof()) return;
    for (int i = 0; i < 5; ++i) ficha.listas[size_t(i)] = q.Fields(i).AsFloat();
    ficha.ultimoCusto = q.Fields(5).AsFloat();
}

} // namespace

FichaEstoque LeFichaEstoque(db::Database& db, int filial, int produto, const QString& anoMes, const FiltroFicha& filtro)
{
    FichaEstoque ficha;
    leAnterior(db, filial, produto, anoMes, filtro, ficha);
    lePrecos(db, filial, produto, ficha);

    // The month's items in the order they are valued: size, deposit, then date and key.
    db::Query q(db, u"SELECT i.DT_ENTRADA, i.Num_Nota, i.Tipo_Nota, i.Cod_Clifor, i.TAMANHO, i.Cod_Deposi, "
                    u"i.QUANTIDADE, i.Quantidade2, i.BT_ICMS, i.BI_ICMS, i.BO_ICMS, i.VLR_MEDIO, "
                    u"s.Filial, s.Est_Hist, s.OC_DOCLIE, h.Param_Hist, c.NOME, c.Cod_Clifor "
                    u"FROM NOTAI i "
                    u"LEFT JOIN NOTAS s ON s.Filial = i.Filial AND s.Num_Nota = i.Num_Nota AND s.Tipo_Nota = i.Tipo_Nota "
                    u"AND s.Cod_Clifor = i.Cod_Clifor AND s.DT_ENTRADA = i.DT_ENTRADA "
                    u"LEFT JOIN HISTEST h ON h.Est_Hist = s.Est_Hist "
                    u"LEFT JOIN CLIFOR c ON c.Filial = i.Filial AND c.Cod_Clifor = i.Cod_Clifor "
                    u"WHERE i.Filial = :fil AND i.ANO_MES = :mes AND i.Cod_Reduz = :prod "
                    u"ORDER BY "_s + OrdemItensMes(u"i."_s));
    q.SetParam(u"fil"_s, filial);
    q.SetParam(u"mes"_s, anoMes);
    q.SetParam(u"prod"_s, produto);
    q.SetUniDirectional(true);
    double saldo = ficha.saldoAnterior;
    double medio = ficha.medioAnterior;
    for (q.Open(); !q.Eof(); q.Next()) {
        LinhaFicha l;
        l.tamanho = q.Fields(4).AsString();
        l.deposito = q.Fields(5).AsInteger();
        if (!filtro.aceita(l.deposito, l.tamanho)) continue;
        l.data = q.Fields(0).AsDate();
        l.nota = q.Fields(1).AsInteger();
        l.tipoNota = q.Fields(2).AsInteger();
        l.cliFor = q.Fields(3).AsInteger();
        l.quantidade = filtro.quant2 ? q.Fields(7).AsFloat() : q.Fields(6).AsFloat();
        const Currency quantidade = Currency::fromDouble(q.Fields(6).AsFloat());
        if (!quantidade.isZero()) {
            const Currency bases = Currency::fromDouble(q.Fields(8).AsFloat()) + Currency::fromDouble(q.Fields(9).AsFloat())
                                   + Currency::fromDouble(q.Fields(10).AsFloat());
            l.precoUnit = bases / quantidade;
        }
        l.custoMedio = q.Fields(11).AsFloat();
        l.notaCadastrada = !q.Fields(12).IsNull();
        if (!q.Fields(17).IsNull()) l.nomeCliFor = q.Fields(16).AsString();
        if (l.notaCadastrada) {
            l.estHist = q.Fields(13).AsInteger();
            l.ordemCompra = q.Fields(14).AsString();
            l.paramHist = q.Fields(15).AsInteger();
        } else {
            ficha.notasFaltando << MensagemNotaFaltando(l);
        }
        // counted as the recalculation before the card counts it
        switch (MovimentoDoItem(l.notaCadastrada, l.paramHist)) {
        case Movimento::Entrada: saldo += l.quantidade; break;
        case Movimento::Saida: saldo -= l.quantidade; break;
        case Movimento::Neutro: break;
        }
        l.saldo = saldo;
        medio = l.custoMedio;
        ficha.linhas << l;
    }
    ficha.saldoFinal = saldo;
    ficha.medioFinal = medio;
    return ficha;
}

FichaEstoque FichaEstoqueDoMes(db::Database& db, int filial, int produto, const QDate& primeiroDia, const FiltroFicha& filtro,
                              int instalacao, QStringList* avisos)
{
    if (VerificaDataProcessamento(db, filial, u"ESTOQUE"_s, primeiroDia, avisos)) {
        try {
            const ResultadoCusto r = RecalculaCustoMedio(db, filial, primeiroDia.toString(u"MMyyyy"_s), produto, produto, instalacao);
            if (avisos) *avisos << r.mensagens;
        } catch (const db::RecordLocked& e) {
            // nothing was written: the month is shown as stored, and the user is told why
            const auto* b = dynamic_cast<const SaldoBloqueado*>(&e);
            if (avisos) *avisos << MensagemFichaBloqueada(b ? b->tabela() : QString(), produto, primeiroDia);
        }
    }
    return LeFichaEstoque(db, filial, produto, ChaveMes(primeiroDia), filtro);
}

PedidosAbertos LePedidosAbertos(db::Database& db, int filial, int produto, int instalacao)
{
    PedidosAbertos p;
    p.vales = SaldoPedidosProduto(db, filial, u"0"_s, u"VAL"_s, produto, instalacao);
    p.compras = SaldoPedidosProduto(db, filial, u"1"_s, QString(), produto, instalacao);
    p.pedidos = SaldoPedidosProduto(db, filial, u"0"_s, QString(), produto, instalacao);
    return p;
}

QList<std::pair<int, QString>> LeCoresFicha(db::Database& db)
{
    QList<std::pair<int, QString>> cores;
    db::Query q(db, u"SELECT Codigo, Descricao FROM CORES ORDER BY Codigo"_s);
    for (q.Open(); !q.Eof(); q.Next()) cores.append({q.Fields(0).AsInteger(), q.Fields(1).AsString()});
    return cores;
}

QStringList LeTamanhosProduto(db::Database& db, int filial, int produto)
{
    QStringList tamanhos;
    db::Query q(db, u"SELECT TAMANHO FROM TAMANHO WHERE Filial = :fil AND Cod_Reduz = :prod ORDER BY TAMANHO"_s);
    q.SetParam(u"fil"_s, filial);
    q.SetParam(u"prod"_s, produto);
    for (q.Open(); !q.Eof(); q.Next()) tamanhos << q.Fields(0).AsString();
    return tamanhos;
}

std::array<QString, 5> TitulosPrecoFicha(int instalacao)
{
    if (instalacao == instalacao::KLVT || instalacao == instalacao::Instalacao424)
        return {u"Pr.Custo"_s, u"% Aumento"_s, u"Pr.vda"_s, QString(), QString()};
    return {u"Lista 1"_s, u"Lista 2"_s, u"Lista 3"_s, u"Lista 4"_s, u"Lista 5"_s};
}

RotulosPreco RotulosPrecoFicha(int instalacao, const std::array<double, 5>& listas, double ultimoCusto)
{
    RotulosPreco r;
    r.titulos = TitulosPrecoFicha(instalacao);
    const auto f = [](const char* padrao, double v) { return Format(QString::fromLatin1(padrao), {v}); };
    if (instalacao == instalacao::Instalacao8) {
        for (size_t i = 0; i < 5; ++i) r.valores[i] = f("%10.2n", listas[i]);
    } else if (instalacao == instalacao::KLVT || instalacao == instalacao::Instalacao424) {
        r.valores[0] = f("%10.4f", ultimoCusto);
        r.valores[1] = f("%10.4f", listas[0]);
        if (ultimoCusto != 0 && listas[0] != 0) r.valores[2] = f("%10.4f", ultimoCusto / listas[0]);
    } else if (instalacao == instalacao::Instalacao191) {
        for (size_t i = 0; i < 4; ++i) r.valores[i] = f("%10.2f", listas[i]);
        r.valores[4] = f("%10.2n", listas[4]);
    }
    return r;
}

} // namespace pcp::products
