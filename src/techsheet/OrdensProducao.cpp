#include "techsheet/OrdensProducao.h"
#include "techsheet/FichaTecnica.h"
#include "core/Instalacoes.h"
#include "data/FieldList.h"
#include "platform/db/BulkInserter.h"
#include "platform/db/ChavesInteiras.h"
#include "platform/db/FieldRange.h"
#include "platform/db/Linhas.h"
#include "platform/db/RegravaPorChave.h"
#include "platform/db/Statement.h"
#include "platform/db/Statistics.h"
#include "platform/text/Rounding.h"
#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <memory_resource>

namespace pcp::techsheet {

namespace inst = pcp::instalacao;

bool OrdemPorFormula(int instalacao)
{
    return instalacao == inst::Instalacao95 || instalacao == inst::Instalacao131;
}

bool MultiplicaPelaQuantidade(int instalacao)
{
    switch (instalacao) {
    case inst::Instalacao62:
    case inst::Instalacao74:
    case inst::KLVT:
    case inst::Instalacao117:
    case inst::Instalacao424:
        return true;
    default:
        return false;
    }
}

bool CopiaOperacoes(int instalacao)
{
    return instalacao == inst::KLVT || instalacao == inst::Instalacao424;
}

Currency QuantidadeFormula(double quantidadeItem, double percentual)
{
    const Currency a = Currency::fromDouble(quantidadeItem * 1000);
    const Currency b = Currency::fromDouble(a.toDouble() * percentual);
    return Currency::fromDouble(Arredonda(4, b.toDouble() / 100.0));
}

namespace {

// A line whose component may be a sub-assembly, with the products above it.
struct Passo {
    int ordComp = 0;
    qint64 componente = 0;
    double quantidade = 0;
    QList<qint64> caminho;
};

LinhaOrdem linhaDaFicha(const LinhaFichaOrdem& f, qint64 produto, double quantidade, bool operacoes)
{
    LinhaOrdem l;
    l.produto = produto;
    l.componente = f.componente;
    l.quantidade = quantidade;
    l.aplicacao = f.aplicacao;
    l.temAplicacao = true;
    l.utilizacao = f.utilizacao;
    l.observ = f.observ;
    l.emitirOrdServ = f.emitirOrdServ;
    l.imprimirOS = f.imprimirOS;
    l.qtdCurso = f.qtdCurso;
    if (operacoes) l.operacoes = f.operacoes;
    l.setor = f.setor;
    l.temSetor = true;
    return l;
}

QString caminhoTexto(const QList<qint64>& caminho)
{
    QStringList s;
    for (qint64 p : caminho) s << QString::number(p);
    return s.join(QStringLiteral(" → "));
}

} // namespace

OrdemMontada MontaOrdem(const ItemOrdem& item, int instalacao, FonteOrdens& fonte, const QList<LinhaMantida>& mantidas)
{
    OrdemMontada r;
    CabecalhoOrdem& c = r.cabecalho;
    c.numOrdServ = item.numOrdServ;
    c.item = item.sequencia;
    c.pedido = item.pedido;
    c.cliente = item.cliente;
    c.produto = item.produto;
    c.programa = item.programa;
    c.producao = item.entrega;
    QSet<int> numerosMantidos;
    for (const LinhaMantida& m : mantidas) numerosMantidos.insert(m.ordComp);

    if (OrdemPorFormula(instalacao)) {
        const FormulaOrdem* f = fonte.formula(item.formula);
        if (!f) {
            r.estado = OrdemMontada::SemFicha;
            r.mensagem = QStringLiteral("Produto sem fórmula: ") + item.formula;
            return r;
        }
        c.cor = f->cor;
        for (const LinhaFormulaOrdem& fl : f->linhas) {
            if (numerosMantidos.contains(fl.ordComp)) {
                r.sobrepostas << fl.ordComp;
                continue;
            }
            LinhaOrdem l;
            l.ordComp = fl.ordComp;
            l.doPedido = true;
            l.produto = f->produto;
            l.componente = fl.componente;
            l.quantidade = QuantidadeFormula(item.quantidade, fl.percentual).toDouble();
            r.linhas << l;
        }
        return r;
    }

    const FichaOrdem* f = fonte.ficha(item.produto, item.complemento);
    if (!f || !f->temCabecalho) {
        r.estado = OrdemMontada::SemFicha;
        r.mensagem = QStringLiteral("Produto sem ficha tecnica: ") + QString::number(item.produto);
        return r;
    }
    c.referencia = f->referencia;
    c.cor = f->cor;
    c.classiCli = f->classiCli;
    c.navalha = f->navalha;
    c.carimbo = f->carimbo;
    for (int i = 0; i < 4; ++i) c.observ[i] = f->observ[i];

    const bool multiplica = MultiplicaPelaQuantidade(instalacao);
    const bool operacoes = CopiaOperacoes(instalacao);
    // a component made by hand ("M") takes the sheet's quantity as it is
    auto manual = [&](qint64 componente) {
        const QString* p = fonte.producao(componente);
        return p && *p == QLatin1String("M");
    };

    r.linhas.reserve(f->linhas.size());
    // Every line of the order by number, kept ones included: the explosion walks them in key
    // order, the lines it appends too. Its nodes come from one buffer of the build, and the lines
    // of the item's own sheet share one path.
    std::array<std::byte, 16 << 10> memoria;
    std::pmr::monotonic_buffer_resource nos(memoria.data(), memoria.size());
    std::pmr::map<int, Passo> ordem(&nos);
    const QList<qint64> raiz{item.produto};
    for (const LinhaMantida& m : mantidas) ordem.emplace(m.ordComp, Passo{m.ordComp, m.componente, m.quantidade, raiz});
    for (const LinhaFichaOrdem& fl : f->linhas) {
        if (fl.ordComp > 999) break;
        if (fl.componente == item.produto) continue;
        if (fonte.aplicacaoMantida(fl.aplicacao)) continue;
        if (numerosMantidos.contains(fl.ordComp)) {
            r.sobrepostas << fl.ordComp;
            continue;
        }
        const double q = multiplica && !manual(fl.componente) ? fl.quantidade * item.quantidade : fl.quantidade;
        LinhaOrdem l = linhaDaFicha(fl, item.produto, q, operacoes);
        l.ordComp = fl.ordComp;
        l.doPedido = true;
        l.daFicha = true;
        l.qtdOperar = fl.qtdOperar;
        l.imt = fl.imt;
        if (fl.comprimento != 0) l.comprimento = fl.comprimento;
        r.linhas << std::move(l);
        ordem.emplace(fl.ordComp, Passo{fl.ordComp, fl.componente, q, raiz});
    }

    // Sub-assemblies level after level: the lines the walk appends are walked too.
    int proximo = 1001;
    int atual = 0;
    for (auto at = ordem.begin(); at != ordem.end(); at = ordem.upper_bound(atual)) {
        const Passo p = at->second;   // a copy: the walk appends below
        atual = p.ordComp;
        const FichaOrdem* sub = fonte.ficha(p.componente, QString());
        if (!sub) continue;
        const bool explode = std::any_of(sub->linhas.begin(), sub->linhas.end(),
                                         [&](const LinhaFichaOrdem& s) { return s.componente != p.componente; });
        if (!explode) continue;
        if (p.caminho.contains(p.componente)) {
            r.estado = OrdemMontada::Ciclo;
            r.mensagem = QStringLiteral("Ciclo de subconjuntos na ordem de produção %1: %2.")
                             .arg(item.numOrdServ)
                             .arg(caminhoTexto(p.caminho + QList<qint64>{p.componente}));
            r.linhas.clear();
            return r;
        }
        const QList<qint64> caminho = p.caminho + QList<qint64>{p.componente};
        for (const LinhaFichaOrdem& sl : sub->linhas) {
            if (sl.componente == p.componente) continue;
            const int numero = proximo++;
            if (numerosMantidos.contains(numero)) {
                // the kept line stands for this one, as for a sheet line, and is walked in its place;
                // only a line of another application is a clash worth telling
                if (!fonte.aplicacaoMantida(sl.aplicacao)) r.sobrepostas << numero;
                continue;
            }
            double q = multiplica ? sl.quantidade * p.quantidade : sl.quantidade;
            if (manual(sl.componente)) q = sl.quantidade;
            LinhaOrdem l = linhaDaFicha(sl, p.componente, q, operacoes);
            l.ordComp = numero;
            l.comprimento = sl.comprimento;
            r.linhas << std::move(l);
            ordem.emplace(numero, Passo{numero, sl.componente, q, caminho});
        }
    }
    return r;
}

// ---------------------------------------------------------------- the run on the database

namespace {

const QString& selecao()
{
    static const QString s = QStringLiteral(
        "i.Filial = ? AND i.SISTEMA = '0' AND i.NumOrdServ > 0 AND i.Num_Progr BETWEEN ? AND ?");
    return s;
}

// Sheets, formulas and products read once per run.
class FonteBanco : public FonteOrdens {
public:
    FonteBanco(db::Database& db, int filial) : db_(db), filial_(filial)
    {
        QSqlQuery& q = db_.prepared(QStringLiteral("SELECT Cod_Aplica FROM APLICA WHERE CONFIRMA = 'P'"));
        if (!q.exec()) db_.raise(q);
        while (q.next()) mantidas_.insert(q.value(0).toInt());
        q.finish();
    }

    const FichaOrdem* ficha(qint64 produto, const QString& complemento) override
    {
        const std::pair<qint64, QString> chave = chaveFicha(produto, complemento);
        auto it = fichas_.find(chave);
        if (it == fichas_.end()) it = fichas_.insert(chave, le(produto, ComplementoFicha(complemento)));
        return it->get();
    }

    const FormulaOrdem* formula(const QString& codigo) override
    {
        auto it = formulas_.find(codigo);
        if (it != formulas_.end()) return it->get();
        std::shared_ptr<FormulaOrdem> f;
        QSqlQuery& q = db_.prepared(QStringLiteral("SELECT Cod_Reduz, Cor FROM FORMULA WHERE Filial = ? AND Formula = ?"));
        db::Database::bindAll(q, {filial_, codigo});
        if (!q.exec()) db_.raise(q);
        if (q.next()) {
            f = std::make_shared<FormulaOrdem>();
            f->produto = q.value(0).toLongLong();
            f->cor = q.value(1).toString();
        }
        q.finish();
        if (f) {
            QSqlQuery& l = db_.prepared(QStringLiteral(
                "SELECT OrdComp, Componente, Percentual FROM FORMULAI WHERE Filial = ? AND Formula = ? ORDER BY OrdComp"));
            db::Database::bindAll(l, {filial_, codigo});
            if (!l.exec()) db_.raise(l);
            while (l.next()) f->linhas << LinhaFormulaOrdem{l.value(0).toInt(), l.value(1).toLongLong(), l.value(2).toDouble()};
            l.finish();
        }
        return formulas_.insert(codigo, f)->get();
    }

    const QString* producao(qint64 produto) override
    {
        auto it = producoes_.find(produto);
        if (it == producoes_.end()) {
            std::shared_ptr<QString> p;
            QSqlQuery& q = db_.prepared(QStringLiteral("SELECT Producao FROM ESTPROMA WHERE Filial = ? AND Cod_Reduz = ?"));
            db::Database::bindAll(q, {filial_, produto});
            if (!q.exec()) db_.raise(q);
            if (q.next()) p = std::make_shared<QString>(q.value(0).toString());
            q.finish();
            it = producoes_.insert(produto, p);
        }
        return it->get();
    }

    bool aplicacaoMantida(int aplicacao) override { return mantidas_.contains(aplicacao); }

private:
    std::shared_ptr<FichaOrdem> le(qint64 produto, const QString& complemento)
    {
        auto f = std::make_shared<FichaOrdem>();
        QSqlQuery& h = db_.prepared(QStringLiteral("SELECT ") + colunasCabecalho() + QStringLiteral(" FROM FICHATEC "
            "WHERE Filial = ? AND Cod_Reduz = ? AND COMPLFICHA = ?"));
        db::Database::bindAll(h, {filial_, produto, complemento});
        if (!h.exec()) db_.raise(h);
        const bool cabecalho = h.next();
        if (cabecalho) cabecalhoLido(h, *f);
        h.finish();
        QSqlQuery& q = db_.prepared(QStringLiteral("SELECT ") + colunasLinha() + QStringLiteral(" FROM FICHATIT "
            "WHERE Filial = ? AND Cod_Reduz = ? AND COMPLFICHA = ? ORDER BY OrdComp"));
        db::Database::bindAll(q, {filial_, produto, complemento});
        if (!q.exec()) db_.raise(q);
        while (q.next()) f->linhas << linhaLida(q);
        q.finish();
        if (!cabecalho && f->linhas.isEmpty()) return {};
        return f;
    }

public:
    // The sheets of empty complement of the items' products and, level after level, of their
    // components, and the components' Producao, each a read for all of them: the build then
    // asks the database nothing more (a sheet of another complement is still read when asked).
    void carrega(const QList<ItemOrdem>& itens)
    {
        QSet<qint64> pedidos, produtos;
        for (const ItemOrdem& it : itens)
            if (ComplementoFicha(it.complemento).isEmpty()) pedidos.insert(it.produto);
        QList<qint64> nivel(pedidos.begin(), pedidos.end());
        while (!nivel.isEmpty()) {
            QSet<qint64> proximos;
            for (const std::shared_ptr<FichaOrdem>& f : carregaFichas(nivel))
                for (const LinhaFichaOrdem& l : f->linhas) {
                    produtos.insert(l.componente);
                    if (!fichas_.contains(chaveFicha(l.componente, QString()))) proximos.insert(l.componente);
                }
            nivel = QList<qint64>(proximos.begin(), proximos.end());
        }
        carregaProducoes(produtos);
    }

private:
    static std::pair<qint64, QString> chaveFicha(qint64 produto, const QString& complemento) { return {produto, complemento}; }
    static QString colunasCabecalho() { return QStringLiteral("REFERENCIA, COR, CLASSICLI, NAVALHA, CARIMBO, OBSERV1, OBSERV2, OBSERV3, OBSERV4"); }
    static QString colunasLinha()
    {
        return QStringLiteral("OrdComp, Componente, QUANTIDADE, QTD_OPERAR, APLICACAO, UTILIZACAO, IMT, OBSERV, EmitirOrdServ, "
                              "ImprimirOS, QtdCurso, Operacoes, Comprimento, Setor");
    }
    // from the column `de` on
    static void cabecalhoLido(const QSqlQuery& h, FichaOrdem& f, int de = 0)
    {
        f.temCabecalho = true;
        f.referencia = h.value(de).toString();
        f.cor = h.value(de + 1).toString();
        f.classiCli = h.value(de + 2).toString();
        f.navalha = h.value(de + 3).toString();
        f.carimbo = h.value(de + 4).toString();
        for (int i = 0; i < 4; ++i) f.observ[i] = h.value(de + 5 + i).toString();
    }
    static LinhaFichaOrdem linhaLida(const QSqlQuery& q, int de = 0)
    {
        LinhaFichaOrdem l;
        l.ordComp = q.value(de).toInt();
        l.componente = q.value(de + 1).toLongLong();
        l.quantidade = q.value(de + 2).toDouble();
        l.qtdOperar = q.value(de + 3).toInt();
        l.aplicacao = q.value(de + 4).toInt();
        l.utilizacao = q.value(de + 5).toString();
        l.imt = q.value(de + 6).toString();
        l.observ = q.value(de + 7).toString();
        l.emitirOrdServ = q.value(de + 8).toString();
        l.imprimirOS = q.value(de + 9).toString();
        l.qtdCurso = q.value(de + 10).toDouble();
        l.operacoes = q.value(de + 11).toString();
        l.comprimento = q.value(de + 12).toDouble();
        l.setor = q.value(de + 13).toInt();
        return l;
    }
    // The codes a whole-number key list holds; the others are left to the reads one by one.
    static db::ChavesInteiras chaves(const QList<qint64>& codigos)
    {
        db::ChavesInteiras c(1);
        for (qint64 p : codigos)
            if (p >= std::numeric_limits<int>::min() && p <= std::numeric_limits<int>::max()) c.add({int(p)});
        return c;
    }

    // The sheets of empty complement of `produtos`, kept as le would read them; the ones read.
    QList<std::shared_ptr<FichaOrdem>> carregaFichas(const QList<qint64>& produtos)
    {
        const db::ChavesInteiras c = chaves(produtos);
        QList<std::shared_ptr<FichaOrdem>> lidas;
        if (c.isEmpty()) return lidas;
        const QString vazio = ComplementoFicha(QString());
        QHash<qint64, std::shared_ptr<FichaOrdem>> novas;
        const auto de = [&](qint64 p) -> FichaOrdem& {
            std::shared_ptr<FichaOrdem>& f = novas[p];
            if (!f) f = std::make_shared<FichaOrdem>();
            return *f;
        };
        const QVariantList binds = QVariantList{filial_, vazio} + c.binds(db_);
        QSqlQuery& h = db_.prepared(QStringLiteral("SELECT Cod_Reduz, ") + colunasCabecalho()
                                    + QStringLiteral(" FROM FICHATEC WHERE Filial = ? AND COMPLFICHA = ? AND ") + c.contem(db_, QStringLiteral("Cod_Reduz")));
        db::Database::bindAll(h, binds);
        if (!h.exec()) db_.raise(h);
        while (h.next()) cabecalhoLido(h, de(h.value(0).toLongLong()), 1);
        h.finish();
        QSqlQuery& q = db_.prepared(QStringLiteral("SELECT Cod_Reduz, ") + colunasLinha()
                                    + QStringLiteral(" FROM FICHATIT WHERE Filial = ? AND COMPLFICHA = ? AND ")
                                    + c.contem(db_, QStringLiteral("Cod_Reduz")) + QStringLiteral(" ORDER BY Cod_Reduz, OrdComp"));
        db::Database::bindAll(q, binds);
        if (!q.exec()) db_.raise(q);
        while (q.next()) de(q.value(0).toLongLong()).linhas << linhaLida(q, 1);
        q.finish();
        for (qint64 p : produtos) {
            if (p < std::numeric_limits<int>::min() || p > std::numeric_limits<int>::max()) continue;
            const std::shared_ptr<FichaOrdem> f = novas.value(p);
            fichas_.insert(chaveFicha(p, QString()), f);
            if (f) lidas << f;
        }
        return lidas;
    }

    void carregaProducoes(const QSet<qint64>& produtos)
    {
        QList<qint64> faltam;
        for (qint64 p : produtos)
            if (!producoes_.contains(p)) faltam << p;
        const db::ChavesInteiras c = chaves(faltam);
        if (c.isEmpty()) return;
        QHash<qint64, std::shared_ptr<QString>> lidas;
        QSqlQuery& q = db_.prepared(QStringLiteral("SELECT Cod_Reduz, Producao FROM ESTPROMA WHERE Filial = ? AND ")
                                    + c.contem(db_, QStringLiteral("Cod_Reduz")));
        db::Database::bindAll(q, QVariantList{filial_} + c.binds(db_));
        if (!q.exec()) db_.raise(q);
        while (q.next()) lidas.insert(q.value(0).toLongLong(), std::make_shared<QString>(q.value(1).toString()));
        q.finish();
        for (qint64 p : faltam)
            if (p >= std::numeric_limits<int>::min() && p <= std::numeric_limits<int>::max()) producoes_.insert(p, lidas.value(p));
    }

    db::Database& db_;
    int filial_;
    QSet<int> mantidas_;
    QHash<std::pair<qint64, QString>, std::shared_ptr<FichaOrdem>> fichas_;
    QHash<QString, std::shared_ptr<FormulaOrdem>> formulas_;
    QHash<qint64, std::shared_ptr<QString>> producoes_;
};

struct Interrompida {};

// The refusal of the first new line whose numbers the OSI columns do not hold (a sheet line of
// 1e20, or one that times the pairs goes past them); empty when every number fits.
QString NumeroForaDaFaixa(const OrdemMontada& o)
{
    for (const LinhaOrdem& l : o.linhas) {
        for (double v : {l.quantidade, l.qtdCurso, l.comprimento.value_or(0.0)}) {
            if (db::fitsKind(db::FieldKind::Float, v)) continue;
            return QStringLiteral("Ordem de produção %1, linha %2 (componente %3): ")
                       .arg(o.cabecalho.numOrdServ).arg(l.ordComp).arg(l.componente)
                   + db::outOfRangeText(db::FieldKind::Float, v) + QLatin1Char('.');
        }
    }
    return {};
}

QVariant nulo(QMetaType::Type t) { return QVariant(QMetaType(t)); }
QVariant texto(const QString& s) { return s.isEmpty() ? QVariant(QStringLiteral("")) : QVariant(s); }

// The OS row of an order, every column in the declaration's order, into `v` (its room kept from
// row to row).
void valoresCabecalho(int filial, const CabecalhoOrdem& c, QVariantList& v)
{
    v = {filial, c.numOrdServ, c.item, c.pedido, c.cliente, c.produto, c.programa,
         c.producao.isValid() ? QVariant(c.producao) : nulo(QMetaType::QDate), texto(c.referencia), texto(c.cor),
         texto(c.classiCli), texto(c.navalha), texto(c.carimbo), texto(c.observ[0]), texto(c.observ[1]),
         texto(c.observ[2]), texto(c.observ[3]), QStringLiteral("0"), QStringLiteral("PC")};
}

// An OSI row of an order, every column in the declaration's order, given to `s` value by value
// (db::RegravaPorChave::Compara or Escreve; a text never null): one description serves the
// comparison with the stored row and the writing.
template <class S>
void linhaOsi(S& s, int filial, const CabecalhoOrdem& c, const LinhaOrdem& l)
{
    static const QString vazio = QStringLiteral("");
    const auto texto = [&](const QString& t) { s.texto(t.isEmpty() ? vazio : t); };
    const auto inteiroSe = [&](bool tem, qint64 v) { tem ? s.inteiro(v) : s.nulo(); };
    const auto textoSe = [&](bool tem, const QString& t) { tem ? texto(t) : s.nulo(); };
    const bool daFichaOuSub = l.temAplicacao;
    s.inteiro(filial);
    s.inteiro(c.numOrdServ);
    s.inteiro(l.ordComp);
    inteiroSe(l.doPedido, c.cliente);
    inteiroSe(l.doPedido, c.pedido);
    inteiroSe(l.doPedido, c.item);
    s.inteiro(l.produto);
    s.inteiro(l.componente);
    s.real(l.quantidade);
    inteiroSe(l.daFicha, l.qtdOperar);
    inteiroSe(l.temAplicacao, l.aplicacao);
    textoSe(daFichaOuSub, l.utilizacao);
    textoSe(l.daFicha, l.imt);
    textoSe(daFichaOuSub, l.observ);
    textoSe(daFichaOuSub, l.emitirOrdServ);
    textoSe(daFichaOuSub, l.imprimirOS);
    daFichaOuSub ? s.real(l.qtdCurso) : s.nulo();
    l.operacoes.isEmpty() ? s.nulo() : s.texto(l.operacoes);
    l.comprimento ? s.real(*l.comprimento) : s.nulo();
    inteiroSe(l.temSetor, l.setor);
}

// The new line of `linhas` numbered `ordComp`; -1 when none. The lines of an order come in
// number order (the sheet's, then the exploded ones counted up), else they are searched.
qsizetype linhaDeNumero(const LinhaOrdem* de, const LinhaOrdem* ate, bool ordenadas, qint64 ordComp)
{
    const auto numero = [](const LinhaOrdem& l) { return qint64(l.ordComp); };
    if (ordenadas) {
        const LinhaOrdem* at = std::lower_bound(de, ate, ordComp, [&](const LinhaOrdem& l, qint64 n) { return numero(l) < n; });
        return at != ate && numero(*at) == ordComp ? at - de : -1;
    }
    for (const LinhaOrdem* l = de; l != ate; ++l)
        if (numero(*l) == ordComp) return l - de;
    return -1;
}

// A stored line of an application confirmed "P" (read by the kinds of RegravaPorChave, its
// application a number then): it stays as it is.
bool LinhaMantidaLida(const QVariantList& v, FonteOrdens& fonte)
{
    constexpr int kAplicacao = 10;
    if (v[kAplicacao].isNull()) return false;
    const double a = v[kAplicacao].toDouble();
    return a == std::trunc(a) && a >= std::numeric_limits<int>::min() && a <= std::numeric_limits<int>::max()
           && fonte.aplicacaoMantida(int(a));
}

// Brings OS of the rebuilt orders (`cabecalhos`) to what the old rows would become if they were
// all deleted and written again, touching only what differs, and OSI likewise: `osi` names the
// stored lines to delete, `mudadas` the new lines that differ from their stored ones (each
// order's in a list of its own, with the order's place in `cabecalhos`). `dasOrdens` and `binds`
// select the stored rows of the range's orders (alias o).
void GravaDiferencas(db::Database& db, int filial, const QList<CabecalhoOrdem>& cabecalhos,
                     const QList<std::pair<qsizetype, QList<LinhaOrdem>>>& mudadasOsi, db::RegravaPorChave& osi, const QString& dasOrdens,
                     const QVariantList& binds)
{
    const db::TableDef& defOs = *db.tableDef(QStringLiteral("OS"));
    QHash<qint64, qsizetype> porNumero;
    porNumero.reserve(cabecalhos.size());
    for (qsizetype k = 0; k < cabecalhos.size(); ++k) porNumero.insert(cabecalhos[k].numOrdServ, k);

    // a header is written unless it is stored as it is
    db::RegravaPorChave os(defOs, QStringLiteral("Filial = ?"), {filial}, {QStringLiteral("NumOrdServ"), QStringLiteral("Item")});
    QList<bool> cabecalhoMuda(cabecalhos.size(), true);
    QVariantList novo;
    db::cadaLinha(db, QStringLiteral("SELECT ") + os.colunas() + QStringLiteral(" FROM OS o") + dasOrdens, binds, os.kinds(),
                  [&](const QVariantList& v) {
                      const auto at = porNumero.constFind(v[1].toLongLong());
                      if (at == porNumero.cend()) return;   // an order left as it was
                      const CabecalhoOrdem& c = cabecalhos[*at];
                      // the order has one header: one of another item goes
                      if (v[2].toInt() != c.item) {
                          os.apaga({int(c.numOrdServ), v[2].toInt()});
                          return;
                      }
                      valoresCabecalho(filial, c, novo);
                      cabecalhoMuda[*at] = !os.mesmaLinha(v, novo);
                  });

    qsizetype mudadas = osi.apagaLinhas(db);
    {
        const std::unique_ptr<db::BulkInserter> w = osi.escritor(db);
        db::RegravaPorChave::Escreve e{*w};
        for (const auto& [k, linhas] : mudadasOsi)
            for (const LinhaOrdem& l : linhas) {
                linhaOsi(e, filial, cabecalhos[k], l);
                w->endRow();
                ++mudadas;
            }
        w->flush();
    }
    db::keepStatistics(db, QStringLiteral("OSI"), mudadas);
    mudadas = os.apagaLinhas(db);
    {
        const std::unique_ptr<db::BulkInserter> w = os.escritor(db);
        for (qsizetype k = 0; k < cabecalhos.size(); ++k)
            if (cabecalhoMuda[k]) {
                valoresCabecalho(filial, cabecalhos[k], novo);
                w->add(novo);
                ++mudadas;
            }
        w->flush();
    }
    db::keepStatistics(db, defOs.name, mudadas);
}

} // namespace

QList<ItemOrdem> ItensARegravar(db::Database& db, int filial, qint64 programaInicial, qint64 programaFinal)
{
    using K = db::FieldKind;
    QList<ItemOrdem> itens;
    db::cadaLinha(db,
                  QStringLiteral("SELECT i.NumOrdServ, i.Num_Item, i.Sequencia, i.Num_Pdcp, i.Cod_Clifor, i.Cod_Reduz, i.COMPLFICHA, i.Formula, "
                                 "i.QUANTIDADE, i.Num_Progr, i.DT_ENTPREV FROM PDCPI i "
                                 "JOIN PDCPS s ON s.Filial = i.Filial AND s.SISTEMA = i.SISTEMA AND s.Num_PdCp = i.Num_Pdcp AND s.Cod_Clifor = i.Cod_Clifor "
                                 "WHERE ")
                      + selecao() + QStringLiteral(" ORDER BY i.NumOrdServ, i.Num_Item, i.SISTEMA, i.Num_Pdcp, i.Cod_Clifor"),
                  {filial, programaInicial, programaFinal},
                  {K::LargeInt, K::Integer, K::Integer, K::LargeInt, K::LargeInt, K::LargeInt, K::String, K::String, K::Float, K::LargeInt,
                   K::Date},
                  [&](const QVariantList& v) {
                      const qint64 numero = v[0].toLongLong();
                      if (!itens.isEmpty() && itens.last().numOrdServ == numero) return;   // one order per number
                      ItemOrdem it;
                      it.numOrdServ = numero;
                      it.numItem = v[1].toInt();
                      it.sequencia = v[2].toInt();
                      it.pedido = v[3].toLongLong();
                      it.cliente = v[4].toLongLong();
                      it.produto = v[5].toLongLong();
                      it.complemento = v[6].toString();
                      it.formula = v[7].toString();
                      it.quantidade = v[8].toDouble();
                      it.programa = v[9].toLongLong();
                      it.entrega = v[10].toDate();
                      itens << it;
                  });
    return itens;
}

ResultadoRegravacao RegravaOrdensDeProducao(db::Database& db, int filial, int instalacao, qint64 programaInicial,
                                            qint64 programaFinal, const std::function<bool(int, int, const ItemOrdem&)>& progresso)
{
    ResultadoRegravacao r;
    const QVariantList binds{filial, filial, programaInicial, programaFinal};
    const QString dasOrdens = QStringLiteral(" WHERE o.Filial = ? AND o.NumOrdServ IN (SELECT i.NumOrdServ FROM PDCPI i WHERE ")
                              + selecao() + QStringLiteral(")");
    try {
        // held before the write lock: a second rebuild is refused at once, not after the wait
        db::Transaction t(db, {QStringLiteral("OS"), QStringLiteral("OSI")});
        ReservaParaLote(db, QStringLiteral("OS"), QStringLiteral("SELECT o.Filial, o.NumOrdServ, o.Item FROM OS o") + dasOrdens, binds);
        ReservaParaLote(db, QStringLiteral("OSI"), QStringLiteral("SELECT o.Filial, o.NumOrdServ, o.OrdComp FROM OSI o") + dasOrdens,
                        binds);
        const QList<ItemOrdem> itens = ItensARegravar(db, filial, programaInicial, programaFinal);

        FonteBanco fonte(db, filial);
        if (!OrdemPorFormula(instalacao)) fonte.carrega(itens);

        // The stored lines of the orders come in one pass in number order, merged with the
        // items (in the same order): an order is built when its stored lines are in (its kept
        // ones stand in the build), and its other stored lines are compared with the new ones
        // at once, so that only the lines that differ are kept until the writing.
        db::RegravaPorChave osi(*db.tableDef(QStringLiteral("OSI")), QStringLiteral("Filial = ?"), {filial},
                                {QStringLiteral("NumOrdServ"), QStringLiteral("OrdComp")});
        QList<CabecalhoOrdem> cabecalhos;
        cabecalhos.reserve(itens.size());
        // an order's changed lines stay in the list its build made: one list of every changed
        // line of a long run, moved as it grows, costs more per line the longer the run
        QList<std::pair<qsizetype, QList<LinhaOrdem>>> mudadas;
        QList<QVariantList> grupo;   // the stored lines of the order at hand (room kept)
        qsizetype noGrupo = 0;
        qint64 numeroDoGrupo = std::numeric_limits<qint64>::min();
        qsizetype proximo = 0;
        int feitas = 0;
        bool interrompida = false;
        QList<bool> igual;
        const auto monta = [&](const ItemOrdem& it, bool comGrupo) {
            if (interrompida || !r.erro.isEmpty()) return;
            const qsizetype guardadas = comGrupo ? noGrupo : 0;
            QList<LinhaMantida> mantidas;
            for (qsizetype n = 0; n < guardadas; ++n)
                if (LinhaMantidaLida(grupo[n], fonte))
                    mantidas << LinhaMantida{grupo[n][2].toInt(), grupo[n][7].toLongLong(), grupo[n][8].toDouble()};
            OrdemMontada o = MontaOrdem(it, instalacao, fonte, mantidas);
            if (o.estado == OrdemMontada::Ciclo) {
                r.erro = o.mensagem + QStringLiteral(" Nenhuma ordem de produção foi alterada.");
                return;
            }
            if (const QString fora = NumeroForaDaFaixa(o); !fora.isEmpty()) {
                r.erro = fora + QStringLiteral(" Nenhuma ordem de produção foi alterada.");
                return;
            }
            if (o.estado == OrdemMontada::SemFicha) {
                r.avisos << o.mensagem;
            } else {
                for (int n : o.sobrepostas)
                    r.avisos << QStringLiteral("Ordem de produção %1: a linha %2 confirmada foi mantida no lugar da nova.")
                                    .arg(it.numOrdServ).arg(n);
                // a stored line no new one stands for goes, a new one is written unless stored as it is
                const LinhaOrdem* de = o.linhas.constData();
                const LinhaOrdem* ate = de + o.linhas.size();
                const bool ordenadas =
                    std::adjacent_find(de, ate, [](const LinhaOrdem& a, const LinhaOrdem& b) { return a.ordComp >= b.ordComp; }) == ate;
                igual.fill(false, o.linhas.size());
                for (qsizetype n = 0; n < guardadas; ++n) {
                    const QVariantList& v = grupo[n];
                    if (LinhaMantidaLida(v, fonte)) continue;
                    const qsizetype j = linhaDeNumero(de, ate, ordenadas, v[2].toLongLong());
                    if (j < 0) {
                        osi.apaga({int(it.numOrdServ), v[2].toInt()});
                        continue;
                    }
                    db::RegravaPorChave::Compara c{osi, v};
                    linhaOsi(c, filial, o.cabecalho, o.linhas[j]);
                    igual[j] = c.igual;
                }
                r.linhas += int(o.linhas.size());
                qsizetype ficam = 0;
                for (qsizetype j = 0; j < o.linhas.size(); ++j)
                    if (!igual[j]) {
                        if (ficam != j) o.linhas[ficam] = std::move(o.linhas[j]);
                        ++ficam;
                    }
                if (ficam > 0) {
                    o.linhas.resize(ficam);
                    mudadas.append({cabecalhos.size(), std::move(o.linhas)});
                }
                cabecalhos << std::move(o.cabecalho);
            }
            if (progresso && !progresso(++feitas, int(itens.size()), it)) interrompida = true;
        };
        // the items up to number `n`, the ones of the group at hand with its lines
        const auto montaAte = [&](qint64 n) {
            while (proximo < itens.size() && itens[proximo].numOrdServ <= n) {
                const ItemOrdem& it = itens[proximo++];
                monta(it, it.numOrdServ == numeroDoGrupo);
            }
        };
        // streamed, each stored line read into its place in the group (a long read fills the
        // same rows again, without a value made for each column)
        const std::unique_ptr<db::Statement> guardadas = db.newStatement(
            QStringLiteral("SELECT ") + osi.colunas() + QStringLiteral(" FROM OSI o") + dasOrdens + QStringLiteral(" ORDER BY o.NumOrdServ, o.OrdComp"),
            true);
        const QList<db::FieldKind>& kinds = osi.kinds();
        guardadas->bindAll(binds);
        guardadas->exec();
        while (guardadas->next()) {
            const qint64 numero = guardadas->value(1, kinds[1]).toLongLong();
            if (numero != numeroDoGrupo) {
                montaAte(numeroDoGrupo);
                numeroDoGrupo = numero;
                noGrupo = 0;
            }
            if (noGrupo == grupo.size()) grupo.append(QVariantList(kinds.size()));
            guardadas->rowInto(kinds.constData(), int(kinds.size()), grupo[noGrupo].data());
            ++noGrupo;
        }
        guardadas->finish();
        montaAte(numeroDoGrupo);
        numeroDoGrupo = std::numeric_limits<qint64>::min();
        montaAte(std::numeric_limits<qint64>::max());
        if (interrompida) throw Interrompida{};
        if (!r.erro.isEmpty()) return r;

        GravaDiferencas(db, filial, cabecalhos, mudadas, osi, dasOrdens, binds);
        t.commit();
        r.ordens = int(cabecalhos.size());
        r.ok = true;
    } catch (const Interrompida&) {
        r = ResultadoRegravacao();
        r.erro = QStringLiteral("Regravação interrompida: nenhuma ordem de produção foi alterada.");
    } catch (const db::RecordLocked&) {
        r = ResultadoRegravacao();
        r.erro = BloqueadoPorOutroUsuario();
    } catch (const db::DbError& e) {
        r = ResultadoRegravacao();
        r.erro = QStringLiteral("Erro ao regravar as ordens de produção - ") + e.message();
    }
    return r;
}

} // namespace pcp::techsheet
