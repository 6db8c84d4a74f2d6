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

// An OSI row of an order, every column in the declaration's order, into `v` (20 values, its room
// kept from row to row).
void valoresLinha(int filial, const CabecalhoOrdem& c, const LinhaOrdem& l, QVariantList& v)
{
    static const QVariant semInteiro = nulo(QMetaType::Int), semTexto = nulo(QMetaType::QString), semNumero = nulo(QMetaType::Double);
    const bool daFichaOuSub = l.temAplicacao;
    v.resize(20);
    v[0] = filial;
    v[1] = c.numOrdServ;
    v[2] = l.ordComp;
    v[3] = l.doPedido ? QVariant(c.cliente) : semInteiro;
    v[4] = l.doPedido ? QVariant(c.pedido) : semInteiro;
    v[5] = l.doPedido ? QVariant(c.item) : semInteiro;
    v[6] = l.produto;
    v[7] = l.componente;
    v[8] = l.quantidade;
    v[9] = l.daFicha ? QVariant(l.qtdOperar) : semInteiro;
    v[10] = l.temAplicacao ? QVariant(l.aplicacao) : semInteiro;
    v[11] = daFichaOuSub ? texto(l.utilizacao) : semTexto;
    v[12] = l.daFicha ? texto(l.imt) : semTexto;
    v[13] = daFichaOuSub ? texto(l.observ) : semTexto;
    v[14] = daFichaOuSub ? texto(l.emitirOrdServ) : semTexto;
    v[15] = daFichaOuSub ? texto(l.imprimirOS) : semTexto;
    v[16] = daFichaOuSub ? QVariant(l.qtdCurso) : semNumero;
    v[17] = l.operacoes.isEmpty() ? semTexto : QVariant(l.operacoes);
    v[18] = l.comprimento ? QVariant(*l.comprimento) : semNumero;
    v[19] = l.temSetor ? QVariant(l.setor) : semInteiro;
}

// A pair of whole numbers as one hash key.
quint64 par(qint64 a, qint64 b) { return (quint64(quint32(a)) << 32) | quint32(b); }

// Brings OS and OSI of the rebuilt orders to what the old rows would become if they were all
// deleted (but the kept lines) and written again, touching only what differs: an unchanged
// order costs its read, a changed line is written in place. `dasOrdens` and `binds` select the
// stored rows of the range's orders (alias o).
void GravaDiferencas(db::Database& db, int filial, const QList<OrdemMontada>& ordens, const QString& dasOrdens,
                     const QVariantList& binds)
{
    const db::TableDef& defOs = *db.tableDef(QStringLiteral("OS"));
    const db::TableDef& defOsi = *db.tableDef(QStringLiteral("OSI"));
    QHash<qint64, qsizetype> porNumero;
    porNumero.reserve(ordens.size());
    for (qsizetype k = 0; k < ordens.size(); ++k) porNumero.insert(ordens[k].cabecalho.numOrdServ, k);

    // a header is written unless it is stored as it is
    db::RegravaPorChave os(defOs, QStringLiteral("Filial = ?"), {filial}, {QStringLiteral("NumOrdServ"), QStringLiteral("Item")});
    QList<bool> cabecalhoMuda(ordens.size(), true);
    QVariantList novo;
    db::cadaLinha(db, QStringLiteral("SELECT ") + os.colunas() + QStringLiteral(" FROM OS o") + dasOrdens, binds, os.kinds(),
                  [&](const QVariantList& v) {
                      const auto at = porNumero.constFind(v[1].toLongLong());
                      if (at == porNumero.cend()) return;   // an order left as it was
                      const CabecalhoOrdem& c = ordens[*at].cabecalho;
                      // the order has one header: one of another item goes
                      if (v[2].toInt() != c.item) {
                          os.apaga({int(c.numOrdServ), v[2].toInt()});
                          return;
                      }
                      valoresCabecalho(filial, c, novo);
                      cabecalhoMuda[*at] = !os.mesmaLinha(v, novo);
                  });

    // likewise a line; a stored line no new one stands for goes
    QHash<quint64, qsizetype> novas;   // order and number -> the line among all of them
    QList<std::pair<qsizetype, qsizetype>> lugar;   // the line's order and place in it
    for (qsizetype k = 0; k < ordens.size(); ++k) {
        const QList<LinhaOrdem>& ls = ordens[k].linhas;
        for (qsizetype j = 0; j < ls.size(); ++j) {
            novas.insert(par(ordens[k].cabecalho.numOrdServ, ls[j].ordComp), lugar.size());
            lugar.append({k, j});
        }
    }
    novas.squeeze();
    QList<bool> igual(lugar.size(), false);
    db::RegravaPorChave osi(defOsi, QStringLiteral("Filial = ?"), {filial}, {QStringLiteral("NumOrdServ"), QStringLiteral("OrdComp")});
    db::cadaLinha(db,
                  QStringLiteral("SELECT ") + osi.colunas() + QStringLiteral(" FROM OSI o") + dasOrdens
                      + QStringLiteral(" AND NOT EXISTS (SELECT 1 FROM APLICA a WHERE a.Cod_Aplica = o.Aplicacao AND a.CONFIRMA = 'P')"),
                  binds, osi.kinds(), [&](const QVariantList& v) {
                      const qint64 numero = v[1].toLongLong();
                      if (!porNumero.contains(numero)) return;
                      const auto nova = novas.constFind(par(numero, v[2].toLongLong()));
                      if (nova == novas.cend()) {
                          osi.apaga({int(numero), v[2].toInt()});
                          return;
                      }
                      const auto [k, j] = lugar[*nova];
                      valoresLinha(filial, ordens[k].cabecalho, ordens[k].linhas[j], novo);
                      igual[*nova] = osi.mesmaLinha(v, novo);
                  });

    qsizetype mudadas = osi.apagaLinhas(db);
    {
        const std::unique_ptr<db::BulkInserter> w = osi.escritor(db);
        for (qsizetype n = 0; n < lugar.size(); ++n) {
            if (igual[n]) continue;
            const auto [k, j] = lugar[n];
            valoresLinha(filial, ordens[k].cabecalho, ordens[k].linhas[j], novo);
            w->add(novo);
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
                valoresCabecalho(filial, ordens[k].cabecalho, novo);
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
        QList<OrdemMontada> ordens;
        ordens.reserve(itens.size());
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
                ordens << std::move(o);
            }
            if (progresso && !progresso(++feitas, int(itens.size()))) throw Interrompida{};
        }

        for (const OrdemMontada& o : ordens) r.linhas += int(o.linhas.size());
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
