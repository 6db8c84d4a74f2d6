#include "shipping/DistribuicaoCaixas.h"
#include "core/SheetHelpers.h"
#include "core/Tamanhos.h"
#include "data/CaixasPedido.h"
#include "platform/db/BulkInserter.h"
#include "platform/db/ChavesInteiras.h"
#include "platform/db/Linhas.h"
#include "platform/db/RegravaPorChave.h"
#include "platform/db/Statistics.h"
#include "platform/text/Falha.h"
#include "platform/text/Format.h"
#include "printing/PrintEngine.h"
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QVarLengthArray>
#include <algorithm>
#include <array>
#include <limits>
#include <memory>
#include <numeric>
#include <tuple>
#include <utility>

using Qt::StringLiterals::operator""_s;

namespace pcp::shipping {

namespace {

// Every row of the orders with an item in the range, an order's rows in key order; Num_Progr
// says which rows are of the range.
const QString kLinhasDaFaixa =
    u"SELECT i.Num_Pdcp, i.Cod_Clifor, i.Sequencia, i.TAMANHO, i.QUANTIDADE, i.NumOrdServ, i.Num_Progr, i.Cod_Reduz, i.Num_Item "
    "FROM PDCPI i WHERE i.Filial = ? AND i.SISTEMA = '0' AND (i.Num_Pdcp, i.Cod_Clifor) IN "
    "(SELECT Num_Pdcp, Cod_Clifor FROM PDCPI WHERE Filial = ? AND SISTEMA = '0' AND Num_Progr >= ? AND Num_Progr <= ?) "
    "ORDER BY i.Filial, i.SISTEMA, i.Num_Pdcp, i.Cod_Clifor, i.Num_Item"_s;

// The same columns of every row of the branch, in the table's own order.
const QString kLinhasDaFilial =
    u"SELECT Num_Pdcp, Cod_Clifor, Sequencia, TAMANHO, QUANTIDADE, NumOrdServ, Num_Progr, Cod_Reduz, Num_Item FROM PDCPI "
    "WHERE Filial = ? AND SISTEMA = '0'"_s;

const QList<db::FieldKind> kTiposLinha{db::FieldKind::Integer, db::FieldKind::Integer, db::FieldKind::Integer, db::FieldKind::String,
                                       db::FieldKind::Float,   db::FieldKind::Integer, db::FieldKind::Integer, db::FieldKind::Integer,
                                       db::FieldKind::Integer};

constexpr int kSem = std::numeric_limits<int>::min();   // a row without product, production order or programme

// An order's key (number and customer) as one number, for sets and hashes.
quint64 chavePedido(int pedido, int cliente) { return (quint64(quint32(pedido)) << 32) | quint32(cliente); }

// One order-item row as read.
struct LinhaLida {
    int pedido, cliente, numItem, sequencia;
    QString tamanho;
    int pares, ordemServico, programa, produto;   // kSem when NULL
};

} // namespace
} // namespace pcp::shipping

// Moved in memory as they are: the list of a long read grows without moving each row.
Q_DECLARE_TYPEINFO(pcp::shipping::LinhaLida, Q_RELOCATABLE_TYPE);

namespace pcp::shipping {
namespace {

// A whole number read as one (or `nulo` for NULL), without a conversion for the usual int.
int inteiro(const QVariant& v, int nulo = 0)
{
    if (v.typeId() == QMetaType::Int) return *static_cast<const int*>(v.constData());
    return v.isNull() ? nulo : v.toInt();
}

// The sizes met so far, each text kept once: a row's size shares the kept text, so the text
// read into the row is not shared and the next row's is written in its room.
class TamanhosLidos {
public:
    QString operator()(const QVariant& v)
    {
        if (v.typeId() != QMetaType::QString) return v.toString();
        const QString& t = *static_cast<const QString*>(v.constData());
        // sizes mostly differ in their last character: the rest compared only when it matches
        for (const QString& s : std::as_const(vistos_))
            if (s.size() == t.size() && (t.isEmpty() || s.back() == t.back()) && s == t) return s;
        // a range has a few sizes; past that many each row keeps its own
        if (vistos_.size() >= 32) return t;
        vistos_.append(QString(t.constData(), t.size()));
        return vistos_.last();
    }

private:
    QVarLengthArray<QString, 32> vistos_;
};

LinhaLida linhaLida(const QVariantList& v, TamanhosLidos& tamanhos)
{
    const double quantidade = v[4].typeId() == QMetaType::Double ? *static_cast<const double*>(v[4].constData()) : v[4].toDouble();
    return {inteiro(v[0]), inteiro(v[1]),      inteiro(v[8]),      inteiro(v[2]),     tamanhos(v[3]),
            ParesComSinal(quantidade), inteiro(v[5], kSem), inteiro(v[6], kSem), inteiro(v[7], kSem)};
}

// The server's estimate of a statement's rows, from its plan (no row is read).
double linhasEstimadas(db::Database& db, const QString& sql, const QVariantList& binds)
{
    const QJsonDocument plano = QJsonDocument::fromJson(db.scalar(u"EXPLAIN (FORMAT JSON) "_s + sql, binds).toString().toUtf8());
    return plano.array().at(0).toObject().value(u"Plan"_s).toObject().value(u"Plan Rows"_s).toDouble();
}

// When the range holds at least half of the branch's rows, one plain read of the branch costs
// less than seeking each order's rows. SQLite counts on the indexes the rows in the range and the
// branch's other rows, each up to a bound raised until one of them is known, so the count costs
// about the smaller of the two (a range of the whole branch or of a few rows is soon told);
// PostgreSQL would read the table to count, so its planner's estimates decide.
bool leFilialInteira(db::Database& db, int filial, int ini, int fim)
{
    const QString faixa = u"SELECT 1 FROM PDCPI WHERE Filial = ? AND SISTEMA = '0' AND Num_Progr >= ? AND Num_Progr <= ?"_s;
    if (db.engine() == db::Engine::PostgreSQL) {
        const double naFaixa = linhasEstimadas(db, faixa, {filial, ini, fim});
        return naFaixa > 0 && 2 * naFaixa >= linhasEstimadas(db, u"SELECT 1 FROM PDCPI WHERE Filial = ? AND SISTEMA = '0'"_s, {filial});
    }
    const QString fora = u"SELECT 1 FROM PDCPI WHERE Filial = ? AND SISTEMA = '0' AND Num_Progr IS NULL UNION ALL "
                         "SELECT 1 FROM PDCPI WHERE Filial = ? AND SISTEMA = '0' AND Num_Progr < ? UNION ALL "
                         "SELECT 1 FROM PDCPI WHERE Filial = ? AND SISTEMA = '0' AND Num_Progr > ?"_s;
    const auto conta = [&](const QString& sql, QVariantList binds, qint64 limite) {
        binds << limite;
        return db.scalar(u"SELECT COUNT(*) FROM ("_s + sql + u" LIMIT ?) t"_s, binds).toLongLong();
    };
    for (qint64 limite = 1024;; limite *= 4) {
        const qint64 dentro = conta(faixa, {filial, ini, fim}, limite);
        if (dentro == 0) return false;
        const qint64 outras = conta(fora, {filial, filial, ini, filial, fim}, limite);
        // the rows in the range are at least half: the others are no more than they
        if (dentro < limite) return outras <= dentro;
        if (outras < limite) return true;
    }
}

// The rows in key order (the key is unique and never NULL). Whatever the plan (the table, an
// index of the branch), an order's rows mostly come together and in item order: those stretches
// are put in key order, and only an order met in several of them has its rows sorted.
void ordenaPorChave(QList<LinhaLida>& r)
{
    const auto antes = [](const LinhaLida& a, const LinhaLida& b) {
        return std::tie(a.pedido, a.cliente, a.numItem) < std::tie(b.pedido, b.cliente, b.numItem);
    };
    if (std::is_sorted(r.cbegin(), r.cend(), antes)) return;
    struct Trecho {
        int pedido, cliente;
        qsizetype de, ate;
    };
    QList<Trecho> trechos;
    for (qsizetype i = 0; i < r.size();) {
        const LinhaLida& x = r.at(i);
        qsizetype f = i + 1;
        while (f < r.size() && r.at(f).pedido == x.pedido && r.at(f).cliente == x.cliente && r.at(f - 1).numItem < r.at(f).numItem) ++f;
        trechos << Trecho{x.pedido, x.cliente, i, f};
        i = f;
    }
    const auto doMesmo = [](const Trecho& a, const Trecho& b) { return a.pedido == b.pedido && a.cliente == b.cliente; };
    std::stable_sort(trechos.begin(), trechos.end(),
                     [](const Trecho& a, const Trecho& b) { return std::pair{a.pedido, a.cliente} < std::pair{b.pedido, b.cliente}; });
    QList<LinhaLida> s;
    s.reserve(r.size());
    for (qsizetype t = 0; t < trechos.size();) {
        const qsizetype de = s.size();
        qsizetype u = t;
        for (; u < trechos.size() && doMesmo(trechos.at(u), trechos.at(t)); ++u)
            for (qsizetype k = trechos.at(u).de; k < trechos.at(u).ate; ++k) s << std::move(r[k]);
        if (u - t > 1) std::sort(s.begin() + de, s.end(), antes);
        t = u;
    }
    r = std::move(s);
}

// The rows of the orders with a row in the range, in key order.
QList<LinhaLida> linhasDaFaixa(db::Database& db, int filial, int ini, int fim)
{
    QList<LinhaLida> r;
    TamanhosLidos tamanhos;
    const auto naFaixa = [&](const LinhaLida& x) { return x.programa != kSem && x.programa >= ini && x.programa <= fim; };
    if (!leFilialInteira(db, filial, ini, fim)) {
        db::cadaLinhaAvulsa(db, kLinhasDaFaixa, {filial, filial, ini, fim}, kTiposLinha,
                            [&](const QVariantList& v) { r << linhaLida(v, tamanhos); });
        return r;
    }
    // in the engine's own order: walking SQLite's key would read Num_Progr, far into each row,
    // from the table, where an index of the branch holds it
    db::cadaLinha(db, kLinhasDaFilial, {filial}, kTiposLinha, [&](const QVariantList& v) { r << linhaLida(v, tamanhos); });
    ordenaPorChave(r);
    // an order's rows are together now: kept when one of them is of the range
    qsizetype fica = 0;
    for (qsizetype i = 0; i < r.size();) {
        qsizetype fimPedido = i;
        bool doPedido = false;
        for (; fimPedido < r.size() && r[fimPedido].pedido == r[i].pedido && r[fimPedido].cliente == r[i].cliente; ++fimPedido)
            doPedido = doPedido || naFaixa(r[fimPedido]);
        if (doPedido && fica == i) fica = fimPedido;
        else if (doPedido)
            for (qsizetype k = i; k < fimPedido; ++k) r[fica++] = std::move(r[k]);
        i = fimPedido;
    }
    r.resize(fica);
    return r;
}

// The statement's rows are at most `maximo`: SQLite counts them up to it on the indexes,
// PostgreSQL's planner estimates them (it would read the table to count).
bool noMaximo(db::Database& db, const QString& sql, QVariantList binds, qint64 maximo)
{
    if (db.engine() == db::Engine::PostgreSQL) return linhasEstimadas(db, sql, binds) <= double(maximo);
    // a row past the first `maximo`: SQLite steps over them on the index without counting them
    binds << maximo;
    bool mais = false;
    db::cadaLinha(db, sql + u" LIMIT 1 OFFSET ?"_s, binds, {db::FieldKind::Integer}, [&](const QVariantList&) { mais = true; });
    return !mais;
}

// Codes gathered row by row (a list takes them for less than a set), then each once, in order.
class Codigos {
public:
    void add(int c) { v_.append(c); }
    const QList<int>& unicos()
    {
        std::sort(v_.begin(), v_.end());
        v_.erase(std::unique(v_.begin(), v_.end()), v_.end());
        return v_;
    }

private:
    QList<int> v_;
};

// One text column of a table by its integer code, for the codes given (read once each).
QHash<int, QString> nomesPorCodigo(db::Database& db, const QString& tabela, const QString& codigo, const QString& nome, int filial,
                                   const QList<int>& codigos)
{
    QHash<int, QString> r;
    if (codigos.isEmpty()) return r;
    db::ChavesInteiras chaves(1);
    for (int c : codigos) chaves.add({c});
    r.reserve(codigos.size());
    db::cadaLinhaAvulsa(db, u"SELECT %1, %2 FROM %3 WHERE Filial = ? AND "_s.arg(codigo, nome, tabela) + chaves.contem(db, codigo),
                        QVariantList{filial} + chaves.binds(db), {db::FieldKind::Integer, db::FieldKind::String},
                        [&](const QVariantList& v) { r.insert(v[0].toInt(), v[1].toString()); });
    return r;
}

} // namespace

LeituraDistribuicao LeDistribuicao(db::Database& db, int filial, int ini, int fim)
{
    LeituraDistribuicao l;
    // an order's rows among those read, and its first programme in the range
    struct Pedido {
        int programa = 0;
        qsizetype de = 0, ate = 0;
    };
    QList<Pedido> pedidos;
    // the codes to read; an item's rows mostly repeat the row before
    Codigos ordensLidas, codigosProduto, codigosCliente;
    int ordemAnterior = kSem, produtoAnterior = kSem;
    QList<LinhaLida> lidas = linhasDaFaixa(db, filial, ini, fim);
    for (qsizetype k = 0; k < lidas.size(); ++k) {
        const LinhaLida& x = lidas[k];
        if (k == 0 || lidas[k - 1].pedido != x.pedido || lidas[k - 1].cliente != x.cliente) {
            pedidos << Pedido{std::numeric_limits<int>::max(), k, k};
            codigosCliente.add(x.cliente);
        }
        Pedido& p = pedidos.last();
        if (x.programa != kSem && x.programa >= ini && x.programa <= fim) p.programa = std::min(p.programa, x.programa);
        ++p.ate;
        if (x.ordemServico != kSem && x.ordemServico != ordemAnterior) ordensLidas.add(x.ordemServico);
        ordemAnterior = x.ordemServico;
        // a row without product matches no code read
        if (x.produto != kSem && x.produto != produtoAnterior) codigosProduto.add(x.produto);
        produtoAnterior = x.produto;
    }
    // the products' references and the customers' names, each read once
    const QHash<int, QString> referencias = nomesPorCodigo(db, u"ESTPROMA"_s, u"Cod_Reduz"_s, u"REFERENCIA"_s, filial, codigosProduto.unicos());
    const QHash<int, QString> clientes = nomesPorCodigo(db, u"CLIFOR"_s, u"Cod_Clifor"_s, u"NOME"_s, filial, codigosCliente.unicos());
    // the orders by their first programme in the range, then order and customer (their key order)
    const auto antes = [](const Pedido& a, const Pedido& b) { return a.programa < b.programa; };
    if (!std::is_sorted(pedidos.cbegin(), pedidos.cend(), antes)) std::stable_sort(pedidos.begin(), pedidos.end(), antes);
    // each row made once, in its place
    l.linhas.reserve(lidas.size());
    for (const Pedido& p : std::as_const(pedidos)) {
        const QString nome = clientes.value(lidas[p.de].cliente);
        int produto = kSem;   // an order's rows mostly repeat the product of the row before
        QString modelo;
        for (qsizetype k = p.de; k < p.ate; ++k) {
            LinhaLida& x = lidas[k];
            if (k == p.de || x.produto != produto) {
                produto = x.produto;
                modelo = referencias.value(produto);
            }
            const bool naFaixa = x.programa != kSem && x.programa >= ini && x.programa <= fim;
            l.linhas.emplace_back(LinhaPedidoCaixa{p.programa, x.pedido, x.cliente, x.sequencia, std::move(x.tamanho), x.pares,
                                                   x.ordemServico == kSem ? 0 : x.ordemServico, modelo, nome,
                                                   x.programa == kSem ? 0 : x.programa, naFaixa});
        }
    }
    lidas = {};
    const QList<int>& ordens = ordensLidas.unicos();
    if (ordens.isEmpty()) return l;

    // the production-order lines of those orders' items, in line order: the upper materials and
    // the shoe box (the last such line wins); the applications and the uppers' names are read
    // once per code, not joined to each line
    // what each application is: an upper, a shoe box, another or none APLICA has
    enum class Tipo { Nenhuma, Outra, Cabedal, Caixinha };
    struct LinhaOS {
        int ordem, aplicacao, componente;
        Tipo tipo = Tipo::Nenhuma;
    };
    QList<LinhaOS> linhasOS;
    QSet<int> aplicacoes;
    const auto linhaOS = [&](const QVariantList& v) {
        if (v[1].isNull()) return;   // no application: it matches none
        const int aplicacao = inteiro(v[1]);
        linhasOS << LinhaOS{inteiro(v[0]), aplicacao, inteiro(v[2], kSem)};
        aplicacoes.insert(aplicacao);
    };
    const QString osi = u"SELECT NumOrdServ, Aplicacao, Componente FROM OSI WHERE Filial = ?"_s;
    const QList<db::FieldKind> tiposOS{db::FieldKind::Integer, db::FieldKind::Integer, db::FieldKind::Integer};
    // A production order has a few lines: when the branch holds at most about four for each of
    // the run's, one plain read of them costs less than seeking each order's (as for the boxes).
    // Counted on the key alone, without reading the lines.
    if (noMaximo(db, u"SELECT 1 FROM OSI WHERE Filial = ?"_s, {filial}, 4 * qint64(ordens.size()))) {
        // the lines come by production order, as the list has them: its place mostly moves on
        qsizetype c = 0;
        db::cadaLinha(db, osi + u" ORDER BY NumOrdServ, OrdComp"_s, {filial}, tiposOS, [&](const QVariantList& v) {
            const int os = inteiro(v[0]);
            if (c > 0 && os < ordens[c - 1]) c = std::lower_bound(ordens.cbegin(), ordens.cend(), os) - ordens.cbegin();
            while (c < ordens.size() && ordens[c] < os) ++c;
            if (c < ordens.size() && ordens[c] == os) linhaOS(v);
        });
    } else {
        db::ChavesInteiras chaves(1);
        for (int os : std::as_const(ordens)) chaves.add({os});
        db::cadaLinhaAvulsa(db, osi + u" AND "_s + chaves.contem(db, u"NumOrdServ"_s) + u" ORDER BY NumOrdServ, OrdComp"_s,
                            QVariantList{filial} + chaves.binds(db), tiposOS, linhaOS);
    }
    if (linhasOS.isEmpty()) return l;
    QHash<int, Tipo> tipos;
    {
        db::ChavesInteiras codigos(1);
        for (int a : std::as_const(aplicacoes)) codigos.add({a});
        db::cadaLinhaAvulsa(db, u"SELECT Cod_Aplica, DESC_APLIC FROM APLICA WHERE "_s + codigos.contem(db, u"Cod_Aplica"_s),
                            codigos.binds(db), {db::FieldKind::Integer, db::FieldKind::String}, [&](const QVariantList& v) {
                                const QString aplic = v[1].toString();
                                tipos.insert(v[0].toInt(), AplicacaoE(aplic, aplicacao::Cabedal)    ? Tipo::Cabedal
                                                           : AplicacaoE(aplic, aplicacao::Caixinha) ? Tipo::Caixinha
                                                                                                    : Tipo::Outra);
                            });
    }
    Codigos cabedais;
    for (LinhaOS& x : linhasOS) {
        x.tipo = tipos.value(x.aplicacao, Tipo::Nenhuma);
        if (x.componente != kSem && x.tipo == Tipo::Cabedal) cabedais.add(x.componente);
    }
    // a component the products lack gives an empty name
    const QHash<int, QString> nomes = nomesPorCodigo(db, u"ESTPROMA"_s, u"Cod_Reduz"_s, u"NOME1"_s, filial, cabedais.unicos());
    // an order's lines come together (read in line order): its item is looked up once
    l.materiais.reserve(ordens.size());
    MateriaisItem* mi = nullptr;
    int ordem = kSem, cabedaisDaOrdem = 0;   // " / " between names, also after an empty one
    for (const LinhaOS& x : std::as_const(linhasOS)) {
        if (x.tipo == Tipo::Nenhuma) continue;
        if (!mi || x.ordem != ordem) {
            mi = &l.materiais[x.ordem];
            ordem = x.ordem;
            cabedaisDaOrdem = 0;
        }
        if (x.tipo == Tipo::Cabedal) {
            if (cabedaisDaOrdem++ > 0) mi->cabedal += u" / "_s;
            if (x.componente != kSem) mi->cabedal += nomes.value(x.componente);
        } else if (x.tipo == Tipo::Caixinha) {
            mi->caixinha = x.componente == kSem ? 0 : x.componente;
        }
    }
    return l;
}

QString RecusaTamanhos(const QStringList& tamanhos)
{
    if (tamanhos.size() <= ColunasDistribuicao) return {};
    // the distribution has ten size columns: pairs of an eleventh size could not be placed
    return u"A distribuição por caixa comporta %1 tamanhos e as remessas escolhidas têm %2: %3. Escolha remessas com até %1 tamanhos."_s
        .arg(ColunasDistribuicao)
        .arg(tamanhos.size())
        .arg(tamanhos.join(u", "_s));
}

QStringList TamanhosDaFaixa(db::Database& db, int filial, int ini, int fim)
{
    QStringList t;
    db::cadaLinhaAvulsa(db,
                        u"SELECT DISTINCT TAMANHO FROM PDCPI WHERE Filial = ? AND SISTEMA = '0' AND Num_Progr >= ? AND Num_Progr <= ?"_s,
                        {filial, ini, fim}, {db::FieldKind::String}, [&](const QVariantList& v) { t << v[0].toString(); });
    // NULL and an empty size are one size, as the distribution counts them
    t.removeDuplicates();
    OrdenaTamanhos(t);
    return t;
}

namespace {

// The texts "n/N" each made once and shared: an order mostly has a few boxes, so a range
// repeats them.
class TextosCorrugado {
public:
    QString operator()(int numero, int total)
    {
        if (total < 1 || total > kMaximo || numero < 1 || numero > total) return TextoCorrugado(numero, total);
        if (feitos_.isEmpty()) feitos_.resize(kMaximo * (kMaximo + 1) / 2);
        QString& t = feitos_[total * (total - 1) / 2 + numero - 1];
        if (t.isNull()) t = TextoCorrugado(numero, total);
        return t;
    }

private:
    static constexpr int kMaximo = 32;
    QList<QString> feitos_;
};

} // namespace

Distribuicao DistribuiPedidos(const LeituraDistribuicao& l)
{
    Distribuicao d;
    // The rows mostly share a few size texts (as read): a text already met, the same characters
    // at the same place, is known without comparing them.
    using Texto = std::pair<const QChar*, qsizetype>;
    const auto texto = [](const QString& t) { return Texto{t.constData(), t.size()}; };
    // the columns: the sizes of the range's rows only
    QSet<QString> vistos;
    QVarLengthArray<Texto, 16> textosVistos;
    for (const LinhaPedidoCaixa& r : l.linhas) {
        if (!r.naFaixa || std::find(textosVistos.cbegin(), textosVistos.cend(), texto(r.tamanho)) != textosVistos.cend()) continue;
        if (!vistos.contains(r.tamanho)) {
            vistos.insert(r.tamanho);
            d.tamanhos << r.tamanho;
        }
        if (textosVistos.size() < 16) textosVistos.append(texto(r.tamanho));
    }
    OrdenaTamanhos(d.tamanhos);
    d.erro = RecusaTamanhos(d.tamanhos);
    if (!d.erro.isEmpty()) return d;
    const ColunasTamanhos colunas = MontaColunas(d.tamanhos, ColunasDistribuicao);
    QVarLengthArray<std::pair<Texto, int>, 16> colunasVistas;
    const auto coluna = [&](const QString& t) {
        for (const auto& [v, c] : colunasVistas)
            if (v == texto(t)) return c;
        const int c = colunas.coluna(t);
        if (colunasVistas.size() < 16) colunasVistas.append({texto(t), c});
        return c;
    };

    struct Item {
        int sequencia = 0;
        int ordemServico = 0;
        const QString* modelo = nullptr;   // of its first row
        std::array<int, ColunasDistribuicao> grade{};
    };
    // kept from order to order, in the room they already have: an order has a few programmes,
    // items and boxes
    QVarLengthArray<int, 8> programas;
    QVarLengthArray<std::pair<int, int>, 8> caixasDoItem;   // an item's boxes so far
    QList<QVarLengthArray<Item, 8>> itensDe;             // per pass
    QVarLengthArray<qsizetype, 8> fimDoItem;                // each item's boxes end in `grades` there
    QList<GradeCaixa> grades;
    QVarLengthArray<int, 32> pares, numeros;
    static const MateriaisItem semMateriais;
    TextosCorrugado corrugados;
    const auto porItem = [](const Item& a, const Item& b) { return a.sequencia < b.sequencia; };
    // each order's rows (together in the list), its boxes made order by order in key order: so
    // they lie in memory as the stored rows come to be compared; a pass keeps its order's place
    // among the list's
    struct Trecho {
        int pedido, cliente;
        qsizetype de, ate;
    };
    QList<Trecho> trechos;
    for (qsizetype i = 0; i < l.linhas.size();) {
        const LinhaPedidoCaixa& p = l.linhas[i];
        qsizetype fim = i;
        while (fim < l.linhas.size() && l.linhas[fim].pedido == p.pedido && l.linhas[fim].cliente == p.cliente) ++fim;
        trechos << Trecho{p.pedido, p.cliente, i, fim};
        i = fim;
    }
    // order, customer and the order's place in the list: sorted as plain numbers
    QList<std::tuple<int, int, qsizetype>> porChave(trechos.size());
    for (qsizetype t = 0; t < trechos.size(); ++t) porChave[t] = {trechos.at(t).pedido, trechos.at(t).cliente, t};
    if (!std::is_sorted(porChave.cbegin(), porChave.cend())) std::sort(porChave.begin(), porChave.end());
    d.pedidos.reserve(trechos.size());
    for (const auto& [pedidoDaChave, clienteDaChave, t] : std::as_const(porChave)) {
        const qsizetype i = trechos[t].de, fim = trechos[t].ate;
        const LinhaPedidoCaixa& p = l.linhas[i];
        PedidoDistribuido ped{p.programa, p.pedido, p.cliente, p.nomeCliente, 0, {}};
        // the order's programmes in the range, one pass each
        programas.clear();
        for (qsizetype k = i; k < fim; ++k)
            if (l.linhas[k].naFaixa && !programas.contains(l.linhas[k].programaDaLinha)) programas.append(l.linhas[k].programaDaLinha);
        std::sort(programas.begin(), programas.end());
        // each pass's items netted per size from its own rows
        while (itensDe.size() < programas.size()) itensDe.emplaceBack();
        for (qsizetype n = 0; n < programas.size(); ++n) {
            auto& itens = itensDe[n];
            itens.clear();
            for (qsizetype k = i; k < fim; ++k) {
                const LinhaPedidoCaixa& r = l.linhas[k];
                if (!r.naFaixa || r.programaDaLinha != programas[n]) continue;
                auto it = std::find_if(itens.begin(), itens.end(), [&](const Item& x) { return x.sequencia == r.sequencia; });
                if (it == itens.end()) {
                    itens.append(Item{r.sequencia, r.ordemServico, &r.modelo, {}});
                    it = itens.end() - 1;
                }
                const int c = coluna(r.tamanho);
                if (c >= 0) it->grade[std::size_t(c)] += r.pares;
            }
        }
        // A correction in one programme takes its size's pairs off the same item in another,
        // the nearest earlier programme first; what it has still to take goes to the nearest
        // pass where the item has pairs, to net there: so an item nets once over the range.
        if (programas.size() > 1) {
            // the other passes of pass n: n-1, n-2, ..., then n+1, n+2, ...
            const auto outra = [&](qsizetype n, qsizetype passo) { return passo <= n ? n - passo : passo; };
            const auto doItem = [](auto& itens, int sequencia) {
                return std::find_if(itens.begin(), itens.end(), [&](const Item& x) { return x.sequencia == sequencia; });
            };
            for (qsizetype n = 0; n < programas.size(); ++n)
                for (Item& it : itensDe[n])
                    for (std::size_t c = 0; c < ColunasDistribuicao; ++c) {
                        for (qsizetype passo = 1; it.grade[c] < 0 && passo < programas.size(); ++passo) {
                            const qsizetype o = outra(n, passo);
                            const auto x = doItem(itensDe[o], it.sequencia);
                            if (x == itensDe[o].end() || x->grade[c] <= 0) continue;
                            const int tira = qMin(x->grade[c], -it.grade[c]);
                            x->grade[c] -= tira;
                            it.grade[c] += tira;
                        }
                        for (qsizetype passo = 1; it.grade[c] < 0 && passo < programas.size(); ++passo) {
                            const qsizetype o = outra(n, passo);
                            const auto x = doItem(itensDe[o], it.sequencia);
                            if (x == itensDe[o].end() || std::accumulate(x->grade.begin(), x->grade.end(), 0) <= 0) continue;
                            x->grade[c] += it.grade[c];
                            it.grade[c] = 0;
                        }
                    }
        }
        // an item split over two programmes goes on numbering its boxes in the later pass
        caixasDoItem.clear();
        for (qsizetype n = 0; n < programas.size(); ++n) {
            PassagemDistribuida pass{programas[n], d.pedidos.size(), 0, {}};
            auto& itens = itensDe[n];
            // the box rows in key order: item, then box
            if (!std::is_sorted(itens.cbegin(), itens.cend(), porItem)) std::stable_sort(itens.begin(), itens.end(), porItem);
            grades.clear();
            fimDoItem.clear();
            for (const Item& it : std::as_const(itens)) {
                DistribuiItem(it.grade, grades);
                fimDoItem.append(grades.size());
            }
            pass.caixas.reserve(grades.size());
            qsizetype g = 0;
            for (qsizetype j = 0; j < itens.size(); ++j) {
                const Item& it = itens[j];
                const auto m = l.materiais.constFind(it.ordemServico);
                const MateriaisItem& mat = m == l.materiais.cend() ? semMateriais : *m;
                auto c = std::find_if(caixasDoItem.begin(), caixasDoItem.end(), [&](const auto& x) { return x.first == it.sequencia; });
                if (c == caixasDoItem.end()) {
                    caixasDoItem.append({it.sequencia, 0});
                    c = caixasDoItem.end() - 1;
                }
                int& seq2 = c->second;
                for (; g < fimDoItem[j]; ++g) {
                    int soma = 0;
                    for (int q : std::as_const(grades[g])) soma += q;
                    // the pass's pairs are those of its boxes: an item netting none adds none
                    pass.pares += soma;
                    pass.caixas.emplace_back(
                        CaixaPedido{ped.pedido, ped.cliente, it.sequencia, ++seq2, *it.modelo, mat.cabedal, mat.caixinha, std::move(grades[g]), soma, {}});
                }
            }
            ped.pares += pass.pares;
            d.passagens << std::move(pass);
        }
        // the order's boxes are numbered once, in key order, whichever pass gave them
        const auto numera = [&](QList<CaixaPedido>& caixas) {
            pares.resize(caixas.size());
            numeros.resize(caixas.size());
            for (qsizetype k = 0; k < caixas.size(); ++k) pares[k] = caixas[k].quantTot;
            const int total = NumeraCorrugados(pares, numeros);
            for (qsizetype k = 0; k < caixas.size(); ++k) caixas[k].corrugado = corrugados(numeros[k], total);
        };
        const auto passagensDoPedido = d.passagens.begin() + (d.passagens.size() - programas.size());
        if (programas.size() == 1) {
            numera(passagensDoPedido->caixas);
            ped.caixas = passagensDoPedido->caixas;   // shared, not copied
        } else if (programas.size() > 1) {
            const auto chaveCaixa = [](const CaixaPedido& a, const CaixaPedido& b) {
                return std::pair{a.sequencia, a.seq2} < std::pair{b.sequencia, b.seq2};
            };
            for (auto p = passagensDoPedido; p != d.passagens.end(); ++p) ped.caixas << p->caixas;
            std::stable_sort(ped.caixas.begin(), ped.caixas.end(), chaveCaixa);
            numera(ped.caixas);
            for (auto p = passagensDoPedido; p != d.passagens.end(); ++p)
                for (CaixaPedido& c : p->caixas) c.corrugado = std::lower_bound(ped.caixas.cbegin(), ped.caixas.cend(), c, chaveCaixa)->corrugado;
        }
        d.pares += ped.pares;
        d.pedidos << std::move(ped);
    }
    // the passes by programme, in each the orders by number (d.pedidos is in key order):
    // programme, order and pass sorted as plain numbers, the passes then moved once
    QList<std::tuple<int, qsizetype, qsizetype>> ordem(d.passagens.size());
    for (qsizetype k = 0; k < d.passagens.size(); ++k) ordem[k] = {d.passagens[k].programa, d.passagens[k].pedido, k};
    if (!std::is_sorted(ordem.cbegin(), ordem.cend())) {
        std::sort(ordem.begin(), ordem.end());
        QList<PassagemDistribuida> passagens;
        passagens.reserve(ordem.size());
        for (const auto& o : std::as_const(ordem)) passagens << std::move(d.passagens[std::get<2>(o)]);
        d.passagens = std::move(passagens);
    }
    return d;
}

namespace {

// A text cut to its field's size (most are shorter: given as they are).
template <class S>
void texto(S& s, const QString& t, qsizetype tamanho)
{
    if (t.size() <= tamanho) s.texto(t);
    else s.texto(t.left(tamanho));
}

// A box as the run writes it, every column of PDCPICX in order, given to `s` value by value
// (db::RegravaPorChave::Compara or Escreve): the texts cut to their fields' sizes.
template <class S>
void linhaCaixa(S& s, int filial, const CaixaPedido& c)
{
    static const QString sistema = u"0"_s;
    s.inteiro(filial);
    s.texto(sistema);
    s.inteiro(c.pedido);
    s.inteiro(c.cliente);
    s.inteiro(c.sequencia);
    s.inteiro(c.seq2);
    texto(s, c.modelo, 20);
    texto(s, c.cabedal, 250);
    s.inteiro(c.caixinha);
    for (int k = 0; k < ColunasDistribuicao; ++k) s.inteiro(k < c.tam.size() ? c.tam[k] : 0);
    s.inteiro(c.quantTot);
    s.texto(c.corrugado);
}

// When the branch's stored boxes are at most about twice the boxes of the run, one plain read of
// them costs less than seeking each order's (as for the order items; see leFilialInteira).
bool guardadasDaFilial(db::Database& db, int filial, qsizetype caixas)
{
    return noMaximo(db, u"SELECT 1 FROM PDCPICX WHERE Filial = ? AND Sistema = '0'"_s, {filial}, 2 * qint64(caixas));
}

} // namespace

void GravaDistribuicao(db::Database& db, int filial, const Distribuicao& d)
{
    const db::TableDef& def = data::PDCPICX();
    db::Transaction t(db, {def.name});
    QHash<quint64, qsizetype> porPedido;   // order and customer -> its place in d.pedidos
    porPedido.reserve(d.pedidos.size());
    QList<qsizetype> inicio(d.pedidos.size() + 1, 0);   // the order's first box among all of them
    for (qsizetype k = 0; k < d.pedidos.size(); ++k) {
        const PedidoDistribuido& p = d.pedidos[k];
        porPedido.insert(chavePedido(p.pedido, p.cliente), k);
        inicio[k + 1] = inicio[k] + p.caixas.size();
    }
    // A rerun mostly finds its orders' rows as it would write them: only the boxes that differ
    // are written (in place of their stored rows), the rows no box stands for deleted, the
    // boxes not stored inserted.
    db::RegravaPorChave grava(def, u"Filial = ? AND Sistema = '0'"_s, {filial},
                              {u"Num_PdCp"_s, u"Cod_Clifor"_s, u"Sequencia"_s, u"Seq2"_s});
    // each box: its stored row read (guardada), and the same as the box (igual)
    QList<bool> guardada(inicio.last(), false), igual(inicio.last(), false);
    // The stored rows mostly come in the orders' order (the key's, as the distribution gives them
    // and writes them) and an order's in its boxes' order: each row is mostly of the order of
    // the row before or of the next one, and the box after the one before; else it is looked up.
    qsizetype k = -1, j = -1;   // the order and the box of the row before
    const auto doPedido = [&](qsizetype x, int pedido, int cliente) {
        return x >= 0 && x < d.pedidos.size() && d.pedidos[x].pedido == pedido && d.pedidos[x].cliente == cliente;
    };
    const auto compara = [&](const QVariantList& v) {
        const int pedido = inteiro(v[2]), cliente = inteiro(v[3]), seq = inteiro(v[4]), seq2 = inteiro(v[5]);
        if (!doPedido(k, pedido, cliente)) {
            j = -1;
            if (doPedido(k + 1, pedido, cliente)) ++k;
            else {
                const auto it = porPedido.constFind(chavePedido(pedido, cliente));
                if (it == porPedido.cend()) {
                    k = -1;
                    return;
                }
                k = *it;
            }
        }
        // the boxes are in key order: item, then box
        const QList<CaixaPedido>& cx = d.pedidos[k].caixas;
        const auto mesma = [&](qsizetype x) { return x < cx.size() && cx[x].sequencia == seq && cx[x].seq2 == seq2; };
        if (mesma(j + 1)) ++j;
        else {
            const auto c = std::lower_bound(cx.begin(), cx.end(), std::pair{seq, seq2}, [](const CaixaPedido& a, std::pair<int, int> b) {
                return std::pair{a.sequencia, a.seq2} < b;
            });
            if (c == cx.end() || c->sequencia != seq || c->seq2 != seq2) {
                grava.apaga({pedido, cliente, seq, seq2});
                return;
            }
            j = c - cx.begin();
        }
        db::RegravaPorChave::Compara linha{grava, v};
        linhaCaixa(linha, filial, cx[j]);
        guardada[inicio[k] + j] = true;
        igual[inicio[k] + j] = linha.igual;
    };
    const QString guardadas = u"SELECT "_s + grava.colunas() + u" FROM PDCPICX o WHERE o.Filial = ? AND o.Sistema = '0'"_s;
    if (!d.pedidos.isEmpty() && guardadasDaFilial(db, filial, inicio.last())) {
        db::cadaLinha(db, guardadas, {filial}, grava.kinds(), compara);
    } else if (!d.pedidos.isEmpty()) {
        // the stored rows are read by order number (an order of the same number and another
        // customer is passed over): one condition the server matches on the key or a hash
        db::ChavesInteiras numeros(1);
        QSet<int> vistos;
        for (const PedidoDistribuido& p : d.pedidos)
            if (!vistos.contains(p.pedido)) {
                vistos.insert(p.pedido);
                numeros.add({p.pedido});
            }
        // planned with the list at each run (see db::cadaLinhaAvulsa)
        db::cadaLinhaAvulsa(db, guardadas + u" AND "_s + numeros.contem(db, u"o.Num_PdCp"_s), QVariantList{filial} + numeros.binds(db),
                            grava.kinds(), compara);
    }
    qsizetype mudadas = grava.apagaLinhas(db);
    // the changed boxes over their stored rows, then the boxes not stored
    for (const bool sobre : {true, false}) {
        const std::unique_ptr<db::BulkInserter> w = sobre ? grava.regravador(db) : grava.escritor(db);
        db::RegravaPorChave::Escreve escreve{*w};
        for (qsizetype k = 0; k < d.pedidos.size(); ++k)
            for (qsizetype j = 0; j < d.pedidos[k].caixas.size(); ++j)
                if (!igual[inicio[k] + j] && guardada[inicio[k] + j] == sobre) {
                    linhaCaixa(escreve, filial, d.pedidos[k].caixas[j]);
                    w->endRow();
                    ++mudadas;
                }
        w->flush();
    }
    db::keepStatistics(db, def.name, mudadas);
    t.commit();
}

Distribuicao ExecutaDistribuicao(db::Database& db, int filial, int ini, int fim)
{
    Distribuicao d = DistribuiPedidos(LeDistribuicao(db, filial, ini, fim));
    if (!d.erro.isEmpty()) throw Falha(d.erro);
    GravaDistribuicao(db, filial, d);
    return d;
}

namespace {

// Where each field of a row goes: the wide layout of installation 168 has the customer's name.
struct Colunas {
    int pedido, cliente, modelo, caixinha, cabedal, tam, pares, corrugado, total, totalPares;
};
constexpr Colunas kLargo{1, 8, 49, 65, 72, 119, 169, 175, 154, 168};
constexpr Colunas kEstreito{1, 0, 8, 15, 22, 69, 119, 125, 104, 118};

} // namespace

void EscreveDistribuicao(RelatorioTexto& rel, const Distribuicao& d, bool largo, const QString& remessaIni, const QString& remessaFim)
{
    const Colunas& c = largo ? kLargo : kEstreito;
    QString titulos;
    for (const QString& t : d.tamanhos) titulos += Format(u"%4s"_s, {t}) + u' ';
    const QString titulo = u"DISTRIBUICAO DE PEDIDOS POR CAIXA CORRUGADA - REMESSA: "_s + remessaIni + u" A "_s + remessaFim;
    auto cabecalho = [&] {
        rel.CabecalhoPagina(titulo, QString());
        ++rel.nLinhaAtual;
        if (largo) {
            rel.Escreve(rel.nLinhaAtual, 1, u"PEDIDO CLIENTE"_s);
            rel.Escreve(rel.nLinhaAtual, 49, u"MODELO          CAIXIN PRODUTO"_s);
        } else {
            rel.Escreve(rel.nLinhaAtual, 1, u"PEDIDO MODELO CAIXIN PRODUTO"_s);
        }
        rel.Escreve(rel.nLinhaAtual, c.tam, titulos);
        rel.Escreve(rel.nLinhaAtual, c.pares, u"PARES CORRUG."_s);
        ++rel.nLinhaAtual;
        rel.Escreve(rel.nLinhaAtual, 1, rel.ReguaPagina());
    };
    auto linha = [&] {
        if (rel.NovaLinha(4)) {
            cabecalho();
            ++rel.nLinhaAtual;
        }
    };
    // a text stops where the next field begins
    auto campo = [&](int coluna, int proxima, const QString& texto) { rel.Escreve(rel.nLinhaAtual, coluna, texto.left(proxima - coluna)); };
    rel.IniciaRelatorio(largo ? 182 : 132);
    bool emBranco = false;   // the current line is the blank one after an order's total
    for (const PassagemDistribuida& passagem : d.passagens) {
        const PedidoDistribuido& p = d.pedidos[passagem.pedido];
        int itemAnterior = 0;
        for (qsizetype k = 0; k < passagem.caixas.size(); ++k) {
            const CaixaPedido& cx = passagem.caixas[k];
            linha();
            emBranco = false;
            // the item's first box of this pass: in a later programme an item goes on from box 2 or more
            if (k == 0 || cx.sequencia != itemAnterior) {
                campo(c.pedido, largo ? c.cliente : c.modelo, QString::number(p.pedido));
                if (largo) campo(c.cliente, c.modelo, p.nomeCliente.left(40));
                campo(c.modelo, c.caixinha, cx.modelo);
                campo(c.caixinha, c.cabedal, QString::number(cx.caixinha));
                campo(c.cabedal, c.tam, cx.cabedal);
            }
            for (int k = 0; k < ColunasDistribuicao; ++k)
                if (cx.tam[k] > 0) rel.Escreve(rel.nLinhaAtual, c.tam + 5 * k, Format(u"%4d"_s, {cx.tam[k]}));
            rel.Escreve(rel.nLinhaAtual, c.pares, Format(u"%5d"_s, {cx.quantTot}));
            rel.Escreve(rel.nLinhaAtual, c.corrugado, cx.corrugado);
            itemAnterior = cx.sequencia;
        }
        if (passagem.pares > 0) {
            linha();
            rel.Escreve(rel.nLinhaAtual, c.total, u"TOTAL PEDIDO:"_s);
            rel.Escreve(rel.nLinhaAtual, c.totalPares, Format(u"%6d"_s, {passagem.pares}));
            ++rel.nLinhaAtual;   // a blank line after the order
            emBranco = true;
        }
    }
    if (d.pares > 0) {
        if (!emBranco) linha();
        rel.Escreve(rel.nLinhaAtual, c.total, u"TOTAL GERAL:"_s);
        rel.Escreve(rel.nLinhaAtual, c.totalPares, Format(u"%6d"_s, {d.pares}));
    }
    rel.ImprimePagina();
    rel.FechaImpressao();
}

} // namespace pcp::shipping
