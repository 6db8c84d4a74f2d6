#include "techsheet/OrdensProducao.h"
#include "techsheet/FichaTecnica.h"
#include "core/Instalacoes.h"
#include "data/FieldList.h"
#include "platform/db/BulkInserter.h"
#include "platform/db/FieldRange.h"
#include "platform/db/Linhas.h"
#include "platform/db/RegravaPorChave.h"
#include "platform/db/Statistics.h"
#include "platform/text/Rounding.h"
#include <algorithm>
#include <map>
#include <memory>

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
    // order, the lines it appends too.
    std::map<int, Passo> ordem;
    for (const LinhaMantida& m : mantidas) ordem.emplace(m.ordComp, Passo{m.ordComp, m.componente, m.quantidade, {item.produto}});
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
        ordem.emplace(fl.ordComp, Passo{fl.ordComp, fl.componente, q, {item.produto}});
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
        const QString chave = QString::number(produto) + QChar(0x1f) + complemento;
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
        QSqlQuery& h = db_.prepared(QStringLiteral(
            "SELECT REFERENCIA, COR, CLASSICLI, NAVALHA, CARIMBO, OBSERV1, OBSERV2, OBSERV3, OBSERV4 FROM FICHATEC "
            "WHERE Filial = ? AND Cod_Reduz = ? AND COMPLFICHA = ?"));
        db::Database::bindAll(h, {filial_, produto, complemento});
        if (!h.exec()) db_.raise(h);
        const bool cabecalho = h.next();
        if (cabecalho) {
            f->temCabecalho = true;
            f->referencia = h.value(0).toString();
            f->cor = h.value(1).toString();
            f->classiCli = h.value(2).toString();
            f->navalha = h.value(3).toString();
            f->carimbo = h.value(4).toString();
            for (int i = 0; i < 4; ++i) f->observ[i] = h.value(5 + i).toString();
        }
        h.finish();
        QSqlQuery& q = db_.prepared(QStringLiteral(
            "SELECT OrdComp, Componente, QUANTIDADE, QTD_OPERAR, APLICACAO, UTILIZACAO, IMT, OBSERV, EmitirOrdServ, ImprimirOS, "
            "QtdCurso, Operacoes, Comprimento, Setor FROM FICHATIT WHERE Filial = ? AND Cod_Reduz = ? AND COMPLFICHA = ? "
            "ORDER BY OrdComp"));
        db::Database::bindAll(q, {filial_, produto, complemento});
        if (!q.exec()) db_.raise(q);
        while (q.next()) {
            LinhaFichaOrdem l;
            l.ordComp = q.value(0).toInt();
            l.componente = q.value(1).toLongLong();
            l.quantidade = q.value(2).toDouble();
            l.qtdOperar = q.value(3).toInt();
            l.aplicacao = q.value(4).toInt();
            l.utilizacao = q.value(5).toString();
            l.imt = q.value(6).toString();
            l.observ = q.value(7).toString();
            l.emitirOrdServ = q.value(8).toString();
            l.imprimirOS = q.value(9).toString();
            l.qtdCurso = q.value(10).toDouble();
            l.operacoes = q.value(11).toString();
            l.comprimento = q.value(12).toDouble();
            l.setor = q.value(13).toInt();
            f->linhas << l;
        }
        q.finish();
        if (!cabecalho && f->linhas.isEmpty()) return {};
        return f;
    }

    db::Database& db_;
    int filial_;
    QSet<int> mantidas_;
    QHash<QString, std::shared_ptr<FichaOrdem>> fichas_;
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

// An OSI row of an order, every column in the declaration's order, given to `s` one value after
// another: s.inteiro, s.real, s.texto (never a null text) or s.nulo. One description serves the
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

// The new line against the stored row `lido` (read by the kinds of `regrava`).
struct ComparaLinha {
    const db::RegravaPorChave& regrava;
    const QVariantList& lido;
    int i = 0;
    bool igual = true;
    void inteiro(qint64 v) { real(double(v)); }
    void real(double v)
    {
        igual = igual && regrava.mesmoNumero(i, lido[i], v);
        ++i;
    }
    void texto(const QString& v)
    {
        igual = igual && regrava.mesmoTexto(i, lido[i], v);
        ++i;
    }
    void nulo()
    {
        igual = igual && db::RegravaPorChave::nulo(lido[i]);
        ++i;
    }
};

// The new line into the writer, value by value.
struct EscreveLinha {
    db::BulkInserter& w;
    void inteiro(qint64 v) { w.integer(v); }
    void real(double v) { w.real(v); }
    void texto(const QString& v) { w.text(v); }
    void nulo() { w.null(); }
};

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

// The rebuilt orders: their headers, and the new lines of all of them in one list (order k's
// from inicio[k] to inicio[k + 1]), so that a long run holds no list of its own per order.
struct Montadas {
    QList<CabecalhoOrdem> cabecalhos;
    QList<LinhaOrdem> linhas;
    QList<qsizetype> inicio{0};

    qsizetype size() const { return cabecalhos.size(); }
    void add(OrdemMontada&& o)
    {
        cabecalhos << std::move(o.cabecalho);
        for (LinhaOrdem& l : o.linhas) linhas << std::move(l);
        inicio << linhas.size();
    }
};

// Brings OS and OSI of the rebuilt orders to what the old rows would become if they were all
// deleted (but the kept lines) and written again, touching only what differs: an unchanged
// order costs its read, a changed line is written in place. `dasOrdens` and `binds` select the
// stored rows of the range's orders (alias o).
void GravaDiferencas(db::Database& db, int filial, const Montadas& ordens, const QString& dasOrdens,
                     const QVariantList& binds)
{
    const db::TableDef& defOs = *db.tableDef(QStringLiteral("OS"));
    const db::TableDef& defOsi = *db.tableDef(QStringLiteral("OSI"));
    QHash<qint64, qsizetype> porNumero;
    porNumero.reserve(ordens.size());
    for (qsizetype k = 0; k < ordens.size(); ++k) porNumero.insert(ordens.cabecalhos[k].numOrdServ, k);

    // a header is written unless it is stored as it is
    db::RegravaPorChave os(defOs, QStringLiteral("Filial = ?"), {filial}, {QStringLiteral("NumOrdServ"), QStringLiteral("Item")});
    QList<bool> cabecalhoMuda(ordens.size(), true);
    QVariantList novo;
    db::cadaLinha(db, QStringLiteral("SELECT ") + os.colunas() + QStringLiteral(" FROM OS o") + dasOrdens, binds, os.kinds(),
                  [&](const QVariantList& v) {
                      const auto at = porNumero.constFind(v[1].toLongLong());
                      if (at == porNumero.cend()) return;   // an order left as it was
                      const CabecalhoOrdem& c = ordens.cabecalhos[*at];
                      // the order has one header: one of another item goes
                      if (v[2].toInt() != c.item) {
                          os.apaga({int(c.numOrdServ), v[2].toInt()});
                          return;
                      }
                      valoresCabecalho(filial, c, novo);
                      cabecalhoMuda[*at] = !os.mesmaLinha(v, novo);
                  });

    // likewise a line; a stored line no new one stands for goes. The stored lines come in one
    // pass, streamed, each looked for among its order's new lines.
    const QList<qsizetype>& inicio = ordens.inicio;
    const LinhaOrdem* linhas = ordens.linhas.constData();
    QList<bool> ordenadas(ordens.size(), true);
    for (qsizetype k = 0; k < ordens.size(); ++k)
        ordenadas[k] = std::adjacent_find(linhas + inicio[k], linhas + inicio[k + 1], [](const LinhaOrdem& a, const LinhaOrdem& b) {
                           return a.ordComp >= b.ordComp;
                       }) == linhas + inicio[k + 1];
    QList<bool> igual(ordens.linhas.size(), false);
    db::RegravaPorChave osi(defOsi, QStringLiteral("Filial = ?"), {filial}, {QStringLiteral("NumOrdServ"), QStringLiteral("OrdComp")});
    db::cadaLinhaEmFluxo(db,
                         QStringLiteral("SELECT ") + osi.colunas() + QStringLiteral(" FROM OSI o") + dasOrdens
                             + QStringLiteral(" AND NOT EXISTS (SELECT 1 FROM APLICA a WHERE a.Cod_Aplica = o.Aplicacao AND a.CONFIRMA = 'P')"),
                         binds, osi.kinds(), [&](const QVariantList& v) {
                             const qint64 numero = v[1].toLongLong();
                             const auto at = porNumero.constFind(numero);
                             if (at == porNumero.cend()) return;
                             const qsizetype k = *at;
                             const qsizetype j = linhaDeNumero(linhas + inicio[k], linhas + inicio[k + 1], ordenadas[k], v[2].toLongLong());
                             if (j < 0) {
                                 osi.apaga({int(numero), v[2].toInt()});
                                 return;
                             }
                             ComparaLinha c{osi, v};
                             linhaOsi(c, filial, ordens.cabecalhos[k], linhas[inicio[k] + j]);
                             igual[inicio[k] + j] = c.igual;
                         });

    qsizetype mudadas = osi.apagaLinhas(db);
    {
        const std::unique_ptr<db::BulkInserter> w = osi.escritor(db);
        EscreveLinha e{*w};
        for (qsizetype k = 0; k < ordens.size(); ++k)
            for (qsizetype n = inicio[k]; n < inicio[k + 1]; ++n) {
                if (igual[n]) continue;
                linhaOsi(e, filial, ordens.cabecalhos[k], linhas[n]);
                w->endRow();
                ++mudadas;
            }
        w->flush();
    }
    db::keepStatistics(db, defOsi.name, mudadas);
    mudadas = os.apagaLinhas(db);
    {
        const std::unique_ptr<db::BulkInserter> w = os.escritor(db);
        for (qsizetype k = 0; k < ordens.size(); ++k)
            if (cabecalhoMuda[k]) {
                valoresCabecalho(filial, ordens.cabecalhos[k], novo);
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
    QSqlQuery& q = db.prepared(QStringLiteral(
        "SELECT i.NumOrdServ, i.Num_Item, i.Sequencia, i.Num_Pdcp, i.Cod_Clifor, i.Cod_Reduz, i.COMPLFICHA, i.Formula, "
        "i.QUANTIDADE, i.Num_Progr, i.DT_ENTPREV FROM PDCPI i "
        "JOIN PDCPS s ON s.Filial = i.Filial AND s.SISTEMA = i.SISTEMA AND s.Num_PdCp = i.Num_Pdcp AND s.Cod_Clifor = i.Cod_Clifor "
        "WHERE ") + selecao() + QStringLiteral(" ORDER BY i.NumOrdServ, i.Num_Item"));
    db::Database::bindAll(q, {filial, programaInicial, programaFinal});
    if (!q.exec()) db.raise(q);
    QList<ItemOrdem> itens;
    while (q.next()) {
        const qint64 numero = q.value(0).toLongLong();
        if (!itens.isEmpty() && itens.last().numOrdServ == numero) continue;   // one order per number
        ItemOrdem it;
        it.numOrdServ = numero;
        it.numItem = q.value(1).toInt();
        it.sequencia = q.value(2).toInt();
        it.pedido = q.value(3).toLongLong();
        it.cliente = q.value(4).toLongLong();
        it.produto = q.value(5).toLongLong();
        it.complemento = q.value(6).toString();
        it.formula = q.value(7).toString();
        it.quantidade = q.value(8).toDouble();
        it.programa = q.value(9).toLongLong();
        it.entrega = db.fromStorage(db::FieldKind::Date, q.value(10)).toDate();
        itens << it;
    }
    q.finish();
    return itens;
}

ResultadoRegravacao RegravaOrdensDeProducao(db::Database& db, int filial, int instalacao, qint64 programaInicial,
                                            qint64 programaFinal, const std::function<bool(int, int)>& progresso)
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

        QHash<qint64, QList<LinhaMantida>> mantidas;
        {
            QSqlQuery& q = db.prepared(QStringLiteral(
                "SELECT o.NumOrdServ, o.OrdComp, o.Componente, o.Quantidade FROM OSI o JOIN APLICA a ON a.Cod_Aplica = o.Aplicacao")
                + dasOrdens + QStringLiteral(" AND a.CONFIRMA = 'P' ORDER BY o.NumOrdServ, o.OrdComp"));
            db::Database::bindAll(q, binds);
            if (!q.exec()) db.raise(q);
            while (q.next())
                mantidas[q.value(0).toLongLong()] << LinhaMantida{q.value(1).toInt(), q.value(2).toLongLong(), q.value(3).toDouble()};
            q.finish();
        }

        FonteBanco fonte(db, filial);
        Montadas ordens;
        ordens.cabecalhos.reserve(itens.size());
        ordens.inicio.reserve(itens.size() + 1);
        int feitas = 0;
        for (const ItemOrdem& it : itens) {
            OrdemMontada o = MontaOrdem(it, instalacao, fonte, mantidas.value(it.numOrdServ));
            if (o.estado == OrdemMontada::Ciclo) {
                r.erro = o.mensagem + QStringLiteral(" Nenhuma ordem de produção foi alterada.");
                return r;
            }
            if (const QString fora = NumeroForaDaFaixa(o); !fora.isEmpty()) {
                r.erro = fora + QStringLiteral(" Nenhuma ordem de produção foi alterada.");
                return r;
            }
            if (o.estado == OrdemMontada::SemFicha) {
                r.avisos << o.mensagem;
            } else {
                for (int n : o.sobrepostas)
                    r.avisos << QStringLiteral("Ordem de produção %1: a linha %2 confirmada foi mantida no lugar da nova.")
                                    .arg(it.numOrdServ).arg(n);
                ordens.add(std::move(o));
            }
            if (progresso && !progresso(++feitas, int(itens.size()))) throw Interrompida{};
        }

        r.linhas = int(ordens.linhas.size());
        GravaDiferencas(db, filial, ordens, dasOrdens, binds);
        t.commit();
        r.ordens = int(ordens.size());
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
