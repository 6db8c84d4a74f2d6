// Production orders built from an order item: the quantity rule by installation, the formula
// arithmetic, the numbering of exploded sub-assembly lines, kept lines and the refusal of a cycle;
// then the run on both engines: one order per number, kept lines, and a refused or interrupted
// run that leaves every production order as it was.
#include "core/Instalacoes.h"
#include "data/Tabelas.h"
#include "support/Estatisticas.h"
#include "support/TestDb.h"
#include "techsheet/FichaTecnica.h"
#include "techsheet/OrdensProducao.h"
#include <QSqlError>
#include <QSqlRecord>
#include <QtTest>
#include <limits>
#include <map>
#include <optional>

using namespace pcp;
using namespace pcp::techsheet;
using namespace Qt::Literals::StringLiterals;
using pcptest::TestDb;

namespace {

double num(const char* s) { return QString::fromLatin1(s).toDouble(); }
QString texto(double v) { return QString::number(v, 'g', 12); }

// Sheets, formulas and products in memory.
class Fonte : public FonteOrdens {
public:
    std::map<std::pair<qint64, QString>, FichaOrdem> fichas;
    std::map<QString, FormulaOrdem> formulas;
    std::map<qint64, QString> producoes;
    QSet<int> mantidas;

    const FichaOrdem* ficha(qint64 p, const QString& c) override
    {
        auto it = fichas.find({p, c});
        return it == fichas.end() ? nullptr : &it->second;
    }
    const FormulaOrdem* formula(const QString& c) override
    {
        auto it = formulas.find(c);
        return it == formulas.end() ? nullptr : &it->second;
    }
    const QString* producao(qint64 p) override
    {
        auto it = producoes.find(p);
        return it == producoes.end() ? nullptr : &it->second;
    }
    bool aplicacaoMantida(int a) override { return mantidas.contains(a); }

    // A sheet: `cabecalho` false for a sub-assembly's lines without a header.
    FichaOrdem& poe(qint64 produto, QList<std::tuple<int, qint64, const char*>> linhas, const QString& compl_ = {},
                    int aplicacao = 1)
    {
        FichaOrdem f;
        f.temCabecalho = true;
        f.referencia = u"REF"_s + QString::number(produto);
        for (auto [ord, comp, qtd] : linhas) {
            LinhaFichaOrdem l;
            l.ordComp = ord;
            l.componente = comp;
            l.quantidade = num(qtd);
            l.aplicacao = aplicacao;
            l.setor = 7;
            f.linhas << l;
        }
        return fichas[{produto, compl_}] = f;
    }
};

ItemOrdem item(qint64 numero = 9, qint64 produto = 100, const char* qtd = "3")
{
    ItemOrdem it;
    it.numOrdServ = numero;
    it.sequencia = 1;
    it.pedido = 55;
    it.cliente = 7;
    it.produto = produto;
    it.quantidade = num(qtd);
    it.programa = 4;
    return it;
}

// "ordComp:produto>componente=quantidade" of each new line.
QStringList linhas(const OrdemMontada& o)
{
    QStringList out;
    for (const LinhaOrdem& l : o.linhas)
        out << u"%1:%2>%3=%4"_s.arg(l.ordComp).arg(l.produto).arg(l.componente).arg(texto(l.quantidade));
    return out;
}

// ---------------------------------------------------------------- database fixture

void tabelas(db::Database& db)
{
    db.ensureTables({data::PDCPS(), data::PDCPI(), data::FICHATEC(), data::FICHATIT(), data::APLICA(), data::ESTPROMA(),
                     data::FORMULA(), data::FORMULAI(), data::OS(), data::OSI()});
    db.exec(u"INSERT INTO APLICA (Cod_Aplica, DESC_APLIC, CONFIRMA) VALUES (1, 'CABEDAL', 'N'), (2, 'CONFIRMADA', 'P')"_s);
}

void pedido(db::Database& db, int numero, int cliente = 7, const char* sistema = "0")
{
    db.exec(u"INSERT INTO PDCPS (Filial, SISTEMA, Cod_Clifor, Num_PdCp) VALUES (1, ?, ?, ?)"_s,
            {QString::fromLatin1(sistema), cliente, numero});
}

void itemPedido(db::Database& db, int pedido, int numItem, int sequencia, int produto, double qtd, int os, const QVariant& programa,
                const char* sistema = "0", int cliente = 7)
{
    db.exec(u"INSERT INTO PDCPI (Filial, SISTEMA, Num_Pdcp, Cod_Clifor, Num_Item, Sequencia, Cod_Reduz, COMPLFICHA, QUANTIDADE, "
            "NumOrdServ, Num_Progr, DT_ENTPREV, TAMANHO) VALUES (1, ?, ?, ?, ?, ?, ?, '', ?, ?, ?, ?, ?)"_s,
            {QString::fromLatin1(sistema), pedido, cliente, numItem, sequencia, produto, qtd, os, programa,
             db.toStorage(db::FieldKind::Date, QDate(2026, 3, 10)), QString::number(33 + numItem)});
}

void ficha(db::Database& db, int produto, const QList<std::tuple<int, int, double, int>>& ls, bool cabecalho = true)
{
    if (cabecalho)
        db.exec(u"INSERT INTO FICHATEC (Filial, Cod_Reduz, COMPLFICHA, REFERENCIA, COR, NAVALHA, OBSERV1) "
                "VALUES (1, ?, '', ?, 'PRETO', 'N-1', 'OBS')"_s,
                {produto, u"R%1"_s.arg(produto)});
    for (auto [ord, comp, qtd, apl] : ls)
        db.exec(u"INSERT INTO FICHATIT (Filial, Cod_Reduz, COMPLFICHA, OrdComp, Componente, QUANTIDADE, APLICACAO, OBSERV, "
                "QTD_OPERAR, IMT, Setor) VALUES (1, ?, '', ?, ?, ?, ?, 'LIN', 2, 'I1', 5)"_s,
                {produto, ord, comp, qtd, apl});
}

void linhaOs(db::Database& db, int os, int ord, int comp, double qtd, int apl, const char* obs)
{
    db.exec(u"INSERT INTO OSI (Filial, NumOrdServ, OrdComp, Componente, Quantidade, Aplicacao, Observ) VALUES (1, ?, ?, ?, ?, ?, ?)"_s,
            {os, ord, comp, qtd, apl, QString::fromLatin1(obs)});
}

QStringList linhasOs(db::Database& db, int os)
{
    QStringList out;
    QSqlQuery q(db.sql());
    q.prepare(u"SELECT OrdComp, Cod_Reduz, Componente, Quantidade, Observ, Pedido FROM OSI WHERE Filial = 1 AND NumOrdServ = ? "
              "ORDER BY OrdComp"_s);
    q.addBindValue(os);
    if (!q.exec()) qWarning() << q.lastError().text();
    while (q.next())
        out << u"%1:%2>%3=%4 %5 p%6"_s.arg(q.value(0).toString(), q.value(1).isNull() ? QString() : q.value(1).toString(),
                                          q.value(2).toString(), Currency::fromDouble(q.value(3).toDouble()).toString(),
                                          q.value(4).toString(), q.value(5).isNull() ? QString() : q.value(5).toString());
    return out;
}

// Every production-order row, as text.
QStringList tudo(db::Database& db)
{
    QStringList out;
    for (const char* t : {"OS", "OSI"}) {
        const db::TableDef* def = db.tableDef(QString::fromLatin1(t));
        QSqlQuery q(db.sql());
        if (!q.exec(u"SELECT * FROM "_s + def->name + u" ORDER BY "_s + def->primaryKey.join(u", "_s))) qWarning() << q.lastError().text();
        while (q.next()) {
            QStringList campos;
            for (int i = 0; i < q.record().count(); ++i) campos << q.value(i).toString();
            out << QString::fromLatin1(t) + u": "_s + campos.join(u"|"_s);
        }
    }
    return out;
}

} // namespace

class TestOrdensProducao : public QObject {
    Q_OBJECT
private slots:
    void regraDaQuantidade_data()
    {
        QTest::addColumn<int>("instalacao");
        QTest::addColumn<QString>("producao");   // "-": no product record
        QTest::addColumn<QString>("daFicha");    // sheet line 0.5 on an item of 3
        QTest::addColumn<QString>("explodida");  // sub-assembly line 0.25 under it
        // the sub-assembly 200 itself is made in the factory; the rule is about each line's component
        QTest::newRow("62 fabricado") << int(instalacao::Instalacao62) << u""_s << u"1.5"_s << u"0.375"_s;
        QTest::newRow("74 fabricado") << int(instalacao::Instalacao74) << u"F"_s << u"1.5"_s << u"0.375"_s;
        QTest::newRow("113 fabricado") << int(instalacao::KLVT) << u""_s << u"1.5"_s << u"0.375"_s;
        QTest::newRow("117 sem produto") << int(instalacao::Instalacao117) << u"-"_s << u"1.5"_s << u"0.375"_s;
        QTest::newRow("424 manual") << int(instalacao::Instalacao424) << u"M"_s << u"0.5"_s << u"0.25"_s;
        QTest::newRow("62 manual") << int(instalacao::Instalacao62) << u"M"_s << u"0.5"_s << u"0.25"_s;
        QTest::newRow("outra fabricado") << 1 << u""_s << u"0.5"_s << u"0.25"_s;
        QTest::newRow("outra manual") << 1 << u"M"_s << u"0.5"_s << u"0.25"_s;
        QTest::newRow("168 sem produto") << int(instalacao::Tolvek) << u"-"_s << u"0.5"_s << u"0.25"_s;
    }
    void regraDaQuantidade()
    {
        QFETCH(int, instalacao);
        QFETCH(QString, producao);
        QFETCH(QString, daFicha);
        QFETCH(QString, explodida);
        Fonte f;
        f.poe(100, {{1, 200, "0.5"}});
        f.poe(200, {{1, 300, "0.25"}});
        if (producao != u"-"_s) {
            f.producoes[200] = producao;
            f.producoes[300] = producao;
        }
        const OrdemMontada o = MontaOrdem(item(9, 100, "3"), instalacao, f);
        QCOMPARE(o.estado, OrdemMontada::Montada);
        QCOMPARE(linhas(o), QStringList({u"1:100>200="_s + daFicha, u"1001:200>300="_s + explodida}));
    }

    void formula_data()
    {
        QTest::addColumn<QString>("quantidade");
        QTest::addColumn<double>("percentual");
        QTest::addColumn<QString>("esperada");
        QTest::newRow("2 x 1000 x 25 / 100") << u"2"_s << 25.0 << u"500"_s;
        QTest::newRow("a terça parte") << u"1"_s << 33.3333 << u"333.333"_s;
        QTest::newRow("meio para cima") << u"0.0001"_s << 0.05 << u"0.0001"_s;
        QTest::newRow("abaixo do meio") << u"0.0001"_s << 0.04 << u"0"_s;
        QTest::newRow("percentual com casas") << u"1.5"_s << 12.3456 << u"185.184"_s;
        // the percentage is not held to four decimals before it multiplies: 1000 x 0.00005 = 0.05
        QTest::newRow("percentual de cinco casas") << u"1"_s << 0.00005 << u"0.0005"_s;
        QTest::newRow("meio par") << u"0.5"_s << 10.0 << u"50"_s;
        QTest::newRow("zero") << u"0"_s << 50.0 << u"0"_s;
    }
    void formula()
    {
        QFETCH(QString, quantidade);
        QFETCH(double, percentual);
        QFETCH(QString, esperada);
        Fonte f;
        f.formulas[u"F1"_s] = FormulaOrdem{150, u"AZUL"_s, {{3, 800, percentual}}};
        ItemOrdem it = item(9, 100, "1");
        it.quantidade = quantidade.toDouble();
        it.formula = u"F1"_s;
        for (int inst : {int(instalacao::Instalacao95), int(instalacao::Instalacao131)}) {
            const OrdemMontada o = MontaOrdem(it, inst, f);
            QCOMPARE(o.estado, OrdemMontada::Montada);
            QCOMPARE(o.cabecalho.cor, u"AZUL"_s);
            QCOMPARE(linhas(o), QStringList{u"3:150>800="_s + esperada});
            QVERIFY(o.linhas[0].doPedido);
        }
    }

    void semFichaOuFormula_data()
    {
        QTest::addColumn<int>("instalacao");
        QTest::addColumn<QString>("formula");
        QTest::addColumn<QString>("mensagem");
        QTest::newRow("ficha") << 1 << u"F1"_s << u"Produto sem ficha tecnica: 100"_s;
        QTest::newRow("fórmula") << int(instalacao::Instalacao95) << u"F9"_s << u"Produto sem fórmula: F9"_s;
        QTest::newRow("fórmula vazia") << int(instalacao::Instalacao131) << u""_s << u"Produto sem fórmula: "_s;
    }
    void semFichaOuFormula()
    {
        QFETCH(int, instalacao);
        QFETCH(QString, formula);
        QFETCH(QString, mensagem);
        Fonte f;
        f.formulas[u"F1"_s] = FormulaOrdem{150, u"AZUL"_s, {{1, 800, 10}}};
        // lines of the product's main sheet without a header are not its sheet
        f.poe(100, {{1, 200, "1"}}).temCabecalho = false;
        ItemOrdem it = item();
        it.formula = formula;
        const OrdemMontada o = MontaOrdem(it, instalacao, f);
        QCOMPARE(o.estado, OrdemMontada::SemFicha);
        QCOMPARE(o.mensagem, mensagem);
        QVERIFY(o.linhas.isEmpty());
    }

    // Level after level, numbered from 1001 in the order written; lines 1000 and up and a line of
    // the product itself are not copied from its sheet.
    void explosaoEmDoisNiveis()
    {
        Fonte f;
        f.poe(100, {{1, 200, "1"}, {2, 300, "2"}, {3, 100, "9"}, {1000, 400, "1"}});
        f.poe(200, {{1, 201, "1"}, {2, 202, "1"}, {3, 203, "1"}, {4, 200, "5"}});
        f.poe(300, {{1, 301, "1"}});
        f.poe(202, {{1, 204, "1"}, {2, 205, "1"}});
        f.poe(400, {{1, 401, "1"}});
        const OrdemMontada o = MontaOrdem(item(9, 100, "1"), 1, f);
        QCOMPARE(o.estado, OrdemMontada::Montada);
        QCOMPARE(linhas(o), QStringList({u"1:100>200=1"_s, u"2:100>300=2"_s, u"1001:200>201=1"_s, u"1002:200>202=1"_s,
                                         u"1003:200>203=1"_s, u"1004:300>301=1"_s, u"1005:202>204=1"_s, u"1006:202>205=1"_s}));
        QVERIFY(o.linhas[0].doPedido && o.linhas[0].daFicha);
        QVERIFY(!o.linhas[2].doPedido && !o.linhas[2].daFicha);
        QVERIFY(o.linhas[2].temSetor);
        QCOMPARE(o.cabecalho.referencia, u"REF100"_s);
    }

    // A line of an application confirmed "P" stays and is not written again; a sheet or exploded
    // line whose number it holds is not written either, and its component is exploded like the others.
    void linhasMantidas()
    {
        Fonte f;
        f.mantidas = {2};
        f.poe(100, {{1, 200, "1"}, {3, 500, "1"}, {4, 510, "1"}});
        f.fichas[{100, QString()}].linhas[0].aplicacao = 2;   // line 1 is of a confirmed application
        f.poe(600, {{1, 601, "1"}, {2, 602, "1"}});
        const QList<LinhaMantida> mantidas{{1, 200, 1}, {4, 600, 2}, {1001, 700, 1}};
        const OrdemMontada o = MontaOrdem(item(9, 100, "1"), 1, f, mantidas);
        QCOMPARE(o.estado, OrdemMontada::Montada);
        QCOMPARE(linhas(o), QStringList({u"3:100>500=1"_s, u"1002:600>602=1"_s}));
        QCOMPARE(o.sobrepostas, (QList<int>{4, 1001}));
    }

    // A kept line exploded from a sub-assembly holds its number at the next rebuild: nothing is
    // written for it, the numbers after it stay, and a kept sub-assembly is exploded in its place.
    void explodidaMantida_data()
    {
        QTest::addColumn<QList<int>>("mantidas");   // numbers of the exploded lines kept as they were
        QTest::addColumn<QStringList>("novas");
        QTest::newRow("nenhuma") << QList<int>{} << QStringList({u"1:100>200=2"_s, u"1001:200>201=2"_s, u"1002:200>202=6"_s,
                                                                 u"1003:201>203=4"_s});
        QTest::newRow("a primeira") << QList<int>{1001} << QStringList({u"1:100>200=2"_s, u"1002:200>202=6"_s, u"1003:201>203=4"_s});
        QTest::newRow("as duas") << QList<int>{1001, 1002} << QStringList({u"1:100>200=2"_s, u"1003:201>203=4"_s});
    }
    void explodidaMantida()
    {
        QFETCH(QList<int>, mantidas);
        QFETCH(QStringList, novas);
        Fonte f;
        f.mantidas = {2};
        f.poe(100, {{1, 200, "1"}});
        f.poe(200, {{1, 201, "1"}, {2, 202, "3"}}, {}, 2);
        f.poe(201, {{1, 203, "2"}});
        // as the last rebuild wrote them: 1001 = 201 × 2, 1002 = 202 × 6
        const std::map<int, LinhaMantida> escritas{{1001, {1001, 201, 2}}, {1002, {1002, 202, 6}}};
        QList<LinhaMantida> m;
        for (int n : mantidas) m << escritas.at(n);
        const OrdemMontada o = MontaOrdem(item(9, 100, "2"), instalacao::Instalacao62, f, m);
        QCOMPARE(o.estado, OrdemMontada::Montada);
        QCOMPARE(linhas(o), novas);
        QVERIFY(o.sobrepostas.isEmpty());   // the kept lines are of the confirmed application
    }

    void ciclo_data()
    {
        QTest::addColumn<QString>("caminho");   // empty: no cycle
        QTest::addColumn<bool>("fecha");
        QTest::newRow("A → B → A") << u"100 → 200 → 100"_s << true;
        QTest::newRow("losango sem ciclo") << QString() << false;
    }
    void ciclo()
    {
        QFETCH(QString, caminho);
        QFETCH(bool, fecha);
        Fonte f;
        f.poe(100, {{1, 200, "1"}, {2, 300, "1"}}, u"X"_s);
        f.poe(200, {{1, fecha ? 100 : 400, "1"}});
        f.poe(300, {{1, 400, "1"}});
        f.poe(400, {{1, 401, "1"}});
        f.poe(100, {{1, 200, "1"}});   // the main sheet of the product, reached again from 200
        ItemOrdem it = item(9, 100, "1");
        it.complemento = u"X"_s;
        const OrdemMontada o = MontaOrdem(it, 1, f);
        if (fecha) {
            QCOMPARE(o.estado, OrdemMontada::Ciclo);
            QCOMPARE(o.mensagem, u"Ciclo de subconjuntos na ordem de produção 9: "_s + caminho + u"."_s);
            QVERIFY(o.linhas.isEmpty());
        } else {
            QCOMPARE(o.estado, OrdemMontada::Montada);
            QCOMPARE(linhas(o).size(), 6);   // 200, 300, 400 twice, 401 twice
        }
    }

    // ------------------------------------------------------------ on the database

    void oRun_data() { pcptest::engineRows(); }
    // One order per number from its lowest size row; the selection keeps the branch, SISTEMA "0",
    // a number above 0 and the programme range; an item without its order header is skipped.
    void oRun()
    {
        QFETCH(QString, engine);
        TestDb t(engine);
        db::Database& db = t.db();
        tabelas(db);
        pedido(db, 55);
        pedido(db, 56, 8, "1");
        ficha(db, 100, {{1, 500, 0.5, 1}, {2, 600, 1.0, 1}});
        ficha(db, 600, {{1, 601, 0.1, 1}}, false);
        // order 9: five size rows, the lowest Num_Item carries 4 pairs
        itemPedido(db, 55, 3, 2, 100, 7, 9, 4);
        itemPedido(db, 55, 1, 2, 100, 4, 9, 4);
        itemPedido(db, 55, 2, 2, 100, 6, 9, 4);
        itemPedido(db, 55, 4, 2, 100, 8, 9, 4);
        itemPedido(db, 55, 5, 2, 100, 9, 9, 4);
        itemPedido(db, 55, 6, 3, 100, 1, 0, 4);                  // no production order
        itemPedido(db, 55, 7, 4, 100, 1, 11, 7);                 // programme out of range
        itemPedido(db, 55, 8, 5, 100, 1, 12, QVariant());        // no programme
        itemPedido(db, 56, 1, 1, 100, 1, 13, 4, "1", 8);         // another SISTEMA
        itemPedido(db, 57, 1, 1, 100, 1, 14, 4);                 // no order header
        QCOMPARE(ItensARegravar(db, 1, 0, 5).size(), 1);

        const ResultadoRegravacao r = RegravaOrdensDeProducao(db, 1, instalacao::Instalacao62, 0, 5);
        QVERIFY2(r.ok, qPrintable(r.erro));
        QCOMPARE(r.ordens, 1);
        QCOMPARE(linhasOs(db, 9), QStringList({u"1:100>500=2.0000 LIN p55"_s, u"2:100>600=4.0000 LIN p55"_s,
                                               u"1001:600>601=0.4000 LIN p"_s}));
        QCOMPARE(db.scalar(u"SELECT COUNT(*) FROM OS"_s).toInt(), 1);
        QCOMPARE(db.scalar(u"SELECT Item FROM OS WHERE NumOrdServ = 9"_s).toInt(), 2);
        QCOMPARE(db.scalar(u"SELECT Referencia || '/' || Posicao || '/' || Situacao FROM OS WHERE NumOrdServ = 9"_s).toString(),
                 u"R100/PC/0"_s);
        QCOMPARE(db.fromStorage(db::FieldKind::Date, db.scalar(u"SELECT Dt_Produca FROM OS WHERE NumOrdServ = 9"_s)).toDate(),
                 QDate(2026, 3, 10));
        QCOMPARE(db.scalar(u"SELECT Setor FROM OSI WHERE NumOrdServ = 9 AND OrdComp = 1"_s).toInt(), 5);
        QVERIFY(db.scalar(u"SELECT IMT FROM OSI WHERE NumOrdServ = 9 AND OrdComp = 1001"_s).isNull());

        // a second run writes the same order again, not twice
        QVERIFY(RegravaOrdensDeProducao(db, 1, instalacao::Instalacao62, 0, 5).ok);
        QCOMPARE(linhasOs(db, 9).size(), 3);
    }

    // Two orders whose items carry one production-order number and one item number (copied
    // orders): the rebuild takes the lower order's row on both engines, whatever order the rows
    // were written in.
    void numeroRepetidoEmDoisPedidos_data() { pcptest::engineRows(); }
    void numeroRepetidoEmDoisPedidos()
    {
        QFETCH(QString, engine);
        TestDb t(engine);
        db::Database& db = t.db();
        tabelas(db);
        pedido(db, 9105, 9);
        pedido(db, 55);
        itemPedido(db, 9105, 1, 1, 100, 3, 9, 4, "0", 9);
        itemPedido(db, 55, 1, 1, 100, 2, 9, 4);
        db.exec(u"UPDATE PDCPI SET QUANTIDADE = QUANTIDADE WHERE Num_Pdcp = 55"_s);   // moved on its page (PostgreSQL)
        const QList<ItemOrdem> itens = ItensARegravar(db, 1, 0, 5);
        QCOMPARE(itens.size(), 1);
        QCOMPARE(itens[0].pedido, qint64(55));
        QCOMPARE(itens[0].cliente, qint64(7));
    }

    // The progress names each production order as it is done, with the item row it is rebuilt
    // from (the lowest).
    void progressoNomeiaAOrdemEOItem()
    {
        TestDb t(u"sqlite"_s);
        db::Database& db = t.db();
        tabelas(db);
        pedido(db, 55);
        ficha(db, 100, {{1, 500, 0.5, 1}});
        itemPedido(db, 55, 1, 1, 100, 2, 9, 1);
        itemPedido(db, 55, 2, 1, 100, 3, 9, 1);
        itemPedido(db, 55, 3, 2, 100, 2, 10, 1);
        QStringList visto;
        const ResultadoRegravacao r = RegravaOrdensDeProducao(db, 1, 1, 0, 9, [&](int feitas, int total, const ItemOrdem& item) {
            visto << u"%1/%2 %3 %4"_s.arg(feitas).arg(total).arg(item.numOrdServ).arg(item.numItem);
            return true;
        });
        QVERIFY2(r.ok, qPrintable(r.erro));
        QCOMPARE(visto, (QStringList{u"1/2 9 1"_s, u"2/2 10 3"_s}));
    }

    void segundaRegravacaoRecusadaDeImediato_data() { pcptest::engineRows(); }
    // A second rebuild started while one is running is refused with the message of a run held by
    // another user (not after the wait for the first one's write), and the first one lands.
    void segundaRegravacaoRecusadaDeImediato()
    {
        QFETCH(QString, engine);
        TestDb t(engine);
        db::Database& db = t.db();
        tabelas(db);
        pedido(db, 55);
        ficha(db, 100, {{1, 500, 0.5, 1}});
        itemPedido(db, 55, 1, 1, 100, 2, 9, 1);
        itemPedido(db, 55, 2, 2, 100, 2, 10, 1);
        auto outro = t.another();
        for (const db::TableDef& d : {data::PDCPS(), data::PDCPI(), data::FICHATEC(), data::FICHATIT(), data::APLICA(), data::ESTPROMA(),
                                      data::FORMULA(), data::FORMULAI(), data::OS(), data::OSI()})
            outro->declare(d);
        std::optional<ResultadoRegravacao> segunda;
        const ResultadoRegravacao r = RegravaOrdensDeProducao(db, 1, 1, 0, 9, [&](int, int, const ItemOrdem&) {
            if (!segunda) segunda = RegravaOrdensDeProducao(*outro, 1, 1, 0, 9);
            return true;
        });
        QVERIFY2(r.ok, qPrintable(r.erro));
        QVERIFY(segunda);
        QVERIFY(!segunda->ok);
        QCOMPARE(segunda->erro, BloqueadoPorOutroUsuario());
        QCOMPARE(linhasOs(db, 9).size(), 1);
        // once the first is over, the second goes through
        QVERIFY(RegravaOrdensDeProducao(*outro, 1, 1, 0, 9).ok);
    }

    void mantidasNoBanco_data() { pcptest::engineRows(); }
    // Kept lines are still there with their old values and no second line is written for them;
    // every other line is new; an order without a sheet is left as it was.
    void mantidasNoBanco()
    {
        QFETCH(QString, engine);
        TestDb t(engine);
        db::Database& db = t.db();
        tabelas(db);
        pedido(db, 55);
        ficha(db, 100, {{1, 500, 0.5, 1}, {2, 700, 1.0, 2}});
        itemPedido(db, 55, 1, 1, 100, 2, 9, 1);
        itemPedido(db, 55, 2, 2, 999, 2, 10, 1);              // product without a sheet
        linhaOs(db, 9, 1, 555, 9, 1, "VELHA");
        linhaOs(db, 9, 2, 777, 3, 2, "CONFIRMADA");
        linhaOs(db, 10, 1, 888, 1, 1, "SEM FICHA");
        const ResultadoRegravacao r = RegravaOrdensDeProducao(db, 1, 1, 0, 999999);
        QVERIFY2(r.ok, qPrintable(r.erro));
        QCOMPARE(r.ordens, 1);
        QCOMPARE(r.avisos, QStringList{u"Produto sem ficha tecnica: 999"_s});
        QCOMPARE(linhasOs(db, 9), QStringList({u"1:100>500=0.5000 LIN p55"_s, u"2:>777=3.0000 CONFIRMADA p"_s}));
        QCOMPARE(linhasOs(db, 10), QStringList{u"1:>888=1.0000 SEM FICHA p"_s});
    }

    void quantidadeNoBanco_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<int>("instalacao");
        QTest::addColumn<double>("consumo");     // of the sheet line, per pair
        QTest::addColumn<double>("pares");       // of the order item
        QTest::addColumn<double>("esperada");    // the line's quantity
        QTest::addColumn<double>("explodida");   // its sub-assembly's line of 0.5
        for (const QString& e : pcptest::engines()) {
            auto linha = [&](const char* nome, int inst, double consumo, double pares, double esperada, double explodida) {
                QTest::newRow(qPrintable(e + u" "_s + QString::fromUtf8(nome))) << e << inst << consumo << pares << esperada << explodida;
            };
            linha("0,000125 × 1000 pares", instalacao::Instalacao62, 0.000125, 1000, 0.125, 0.0625);
            linha("0,123456 × 500 pares", instalacao::Instalacao62, 0.123456, 500, 61.728, 30.864);
            linha("0,123456 × meio par", instalacao::Instalacao62, 0.123456, 0.5, 0.061728, 0.030864);
            linha("copiada", 1, 0.123456, 500, 0.123456, 0.5);
        }
    }
    // The sheet's consumption times the pairs as they are stored: no factor is held to four
    // decimals first, and a line copied as it stands keeps its six decimals.
    void quantidadeNoBanco()
    {
        QFETCH(QString, engine);
        QFETCH(int, instalacao);
        QFETCH(double, consumo);
        QFETCH(double, pares);
        QFETCH(double, esperada);
        QFETCH(double, explodida);
        TestDb t(engine);
        db::Database& db = t.db();
        tabelas(db);
        pedido(db, 55);
        ficha(db, 100, {{1, 500, consumo, 1}});
        ficha(db, 500, {{1, 501, 0.5, 1}}, false);
        itemPedido(db, 55, 1, 1, 100, pares, 9, 1);
        const ResultadoRegravacao r = RegravaOrdensDeProducao(db, 1, instalacao, 0, 9);
        QVERIFY2(r.ok, qPrintable(r.erro));
        const double linha = db.scalar(u"SELECT Quantidade FROM OSI WHERE NumOrdServ = 9 AND OrdComp = 1"_s).toDouble();
        const double sub = db.scalar(u"SELECT Quantidade FROM OSI WHERE NumOrdServ = 9 AND OrdComp = 1001"_s).toDouble();
        QVERIFY2(qAbs(linha - esperada) < 1e-9, qPrintable(texto(linha)));
        QVERIFY2(qAbs(sub - explodida) < 1e-9, qPrintable(texto(sub)));
    }

    void tresRegravacoes_data() { pcptest::engineRows(); }
    // A sub-assembly's line of a confirmed application is written by the first rebuild; the next
    // ones keep it with its old values and write no second line for it.
    void tresRegravacoes()
    {
        QFETCH(QString, engine);
        TestDb t(engine);
        db::Database& db = t.db();
        tabelas(db);
        pedido(db, 55);
        ficha(db, 100, {{1, 200, 1.0, 1}});
        ficha(db, 200, {{1, 201, 0.25, 2}, {2, 202, 0.5, 1}}, false);
        itemPedido(db, 55, 1, 1, 100, 2, 9, 1);
        QVERIFY(RegravaOrdensDeProducao(db, 1, 1, 0, 9).ok);
        QCOMPARE(linhasOs(db, 9), QStringList({u"1:100>200=1.0000 LIN p55"_s, u"1001:200>201=0.2500 LIN p"_s,
                                               u"1002:200>202=0.5000 LIN p"_s}));
        db.exec(u"UPDATE OSI SET Quantidade = 0.3, Observ = 'CONFERIDA' WHERE NumOrdServ = 9 AND OrdComp = 1001"_s);
        for (int vez = 2; vez <= 3; ++vez) {
            const ResultadoRegravacao r = RegravaOrdensDeProducao(db, 1, 1, 0, 9);
            QVERIFY2(r.ok, qPrintable(r.erro));
            QCOMPARE(r.avisos, QStringList());
            QCOMPARE(linhasOs(db, 9), QStringList({u"1:100>200=1.0000 LIN p55"_s, u"1001:200>201=0.3000 CONFERIDA p"_s,
                                                   u"1002:200>202=0.5000 LIN p"_s}));
        }
    }

    void foraDaFaixa_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<int>("instalacao");
        QTest::addColumn<double>("consumo");   // of the sheet line
        QTest::addColumn<double>("pares");     // of the order item
        QTest::addColumn<QString>("erro");
        const QString faixa = QStringLiteral(" está fora da faixa permitida, de -922.337.203.685.477,5807 a 922.337.203.685.477,5807. "
                                             "Nenhuma ordem de produção foi alterada.");
        for (const QString& e : pcptest::engines()) {
            auto linha = [&](const char* nome, int inst, double consumo, double pares, const QString& erro) {
                QTest::newRow(qPrintable(e + u" "_s + QString::fromUtf8(nome))) << e << inst << consumo << pares << erro;
            };
            linha("linha de 1e20", 1, 1e20, 2, u"Ordem de produção 9, linha 1 (componente 500): O valor 100.000.000.000.000.000.000"_s + faixa);
            linha("linha de -1e20", 1, -1e20, 2, u"Ordem de produção 9, linha 1 (componente 500): O valor -100.000.000.000.000.000.000"_s + faixa);
            linha("1e300 vezes 1e10 pares: infinito", instalacao::Instalacao62, 1e300, 1e10,
                  u"Ordem de produção 9, linha 1 (componente 500): 'INF' não é um valor de ponto flutuante válido. "
                  "Nenhuma ordem de produção foi alterada."_s);
            linha("1e10 vezes um milhão de pares", instalacao::Instalacao62, 1e10, 1e6,
                  u"Ordem de produção 9, linha 1 (componente 500): O valor 10.000.000.000.000.000"_s + faixa);
            if (e == u"pg"_s)   // SQLite keeps a NaN as NULL
                linha("linha sem número", 1, std::numeric_limits<double>::quiet_NaN(), 2,
                      u"Ordem de produção 9, linha 1 (componente 500): 'NAN' não é um valor de ponto flutuante válido. "
                      "Nenhuma ordem de produção foi alterada."_s);
        }
    }
    // A sheet line whose quantity (or its product with the pairs) the order line cannot hold
    // refuses the whole rebuild with its message: no order is written with the largest amount,
    // zero or NULL in its place, and the ones there stay as they were.
    void foraDaFaixa()
    {
        QFETCH(QString, engine);
        QFETCH(int, instalacao);
        QFETCH(double, consumo);
        QFETCH(double, pares);
        QFETCH(QString, erro);
        TestDb t(engine);
        db::Database& db = t.db();
        tabelas(db);
        pedido(db, 55);
        ficha(db, 100, {{1, 500, consumo, 1}});
        ficha(db, 200, {{1, 300, 1, 1}});
        itemPedido(db, 55, 1, 1, 100, pares, 9, 1);
        itemPedido(db, 55, 2, 2, 200, 2, 10, 1);
        linhaOs(db, 9, 1, 555, 9, 1, "VELHA");
        db.exec(u"INSERT INTO OS (Filial, NumOrdServ, Item, Num_Progr) VALUES (1, 9, 1, 1)"_s);
        const QStringList antes = tudo(db);
        const ResultadoRegravacao r = RegravaOrdensDeProducao(db, 1, instalacao, 0, 9);
        QVERIFY(!r.ok);
        QCOMPARE(r.erro, erro);
        QCOMPARE(tudo(db), antes);
    }

    void nadaMuda_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("caso");
        for (const QString& e : pcptest::engines())
            for (const char* c : {"ciclo", "interrompida", "bloqueada", "recusa do banco"})
                QTest::newRow(qPrintable(e + u" "_s + QString::fromLatin1(c))) << e << QString::fromLatin1(c);
    }
    // A refused or interrupted run leaves every production order as it was, also the ones
    // before the one that stopped it.
    void nadaMuda()
    {
        QFETCH(QString, engine);
        QFETCH(QString, caso);
        TestDb t(engine);
        db::Database& db = t.db();
        tabelas(db);
        pedido(db, 55);
        ficha(db, 100, {{1, 500, 0.5, 1}});
        ficha(db, 200, {{1, 300, 1, 1}});
        itemPedido(db, 55, 1, 1, 100, 2, 9, 1);
        itemPedido(db, 55, 2, 2, 200, 2, 10, 1);
        linhaOs(db, 9, 1, 555, 9, 1, "VELHA");
        linhaOs(db, 10, 1, 556, 9, 1, "VELHA");
        db.exec(u"INSERT INTO OS (Filial, NumOrdServ, Item, Num_Progr) VALUES (1, 9, 1, 1), (1, 10, 2, 1)"_s);
        if (caso == u"ciclo"_s) {
            ficha(db, 300, {{1, 200, 1, 1}}, false);   // 200 → 300 → 200
        }
        std::unique_ptr<db::Database> outro;
        if (caso == u"bloqueada"_s) {
            outro = t.another();
            outro->declare(data::OSI());
            outro->lockRecord(u"OSI"_s, db::Database::lockKeyOf({1, 10, 1}));
        }
        if (caso == u"recusa do banco"_s) {
            if (engine == u"sqlite"_s) {
                db.exec(u"CREATE TRIGGER recusa BEFORE INSERT ON OSI WHEN NEW.NumOrdServ = 10 BEGIN "
                        "SELECT RAISE(ABORT, 'escrita recusada'); END"_s);
            } else {
                db.exec(u"CREATE FUNCTION recusa_escrita() RETURNS trigger AS $$ BEGIN IF NEW.NumOrdServ = 10 THEN "
                        "RAISE EXCEPTION 'escrita recusada'; END IF; RETURN NEW; END $$ LANGUAGE plpgsql"_s);
                db.exec(u"CREATE TRIGGER recusa BEFORE INSERT ON OSI FOR EACH ROW EXECUTE FUNCTION recusa_escrita()"_s);
            }
        }
        const QStringList antes = tudo(db);
        const ResultadoRegravacao r = RegravaOrdensDeProducao(db, 1, 1, 0, 9, [&](int feitas, int, const ItemOrdem&) {
            return caso != u"interrompida"_s || feitas < 2;
        });
        QVERIFY(!r.ok);
        QVERIFY(!r.erro.isEmpty());
        if (caso == u"ciclo"_s) QVERIFY2(r.erro.contains(u"200 → 300 → 200"_s), qPrintable(r.erro));
        QCOMPARE(tudo(db), antes);
        if (outro) {
            // the other user's edit ends; the run then lands
            outro->unlockRecord(u"OSI"_s, db::Database::lockKeyOf({1, 10, 1}));
            QVERIFY(RegravaOrdensDeProducao(db, 1, 1, 0, 9).ok);
            QCOMPARE(linhasOs(db, 10), QStringList{u"1:200>300=1.0000 LIN p55"_s});
        }
    }

    void reexecucao_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QStringList>("mudanca");
        QTest::addColumn<int>("escritas");   // rows of OS and OSI the rerun writes or deletes
        const QList<std::tuple<const char*, QStringList, int>> casos{
            {"nothing changed", {}, 0},
            {"a line's quantity", {u"UPDATE OSI SET Quantidade = 9 WHERE NumOrdServ = 9 AND OrdComp = 1"_s}, 1},
            {"a line's text NULL", {u"UPDATE OSI SET Observ = NULL WHERE NumOrdServ = 10 AND OrdComp = 1001"_s}, 1},
            {"a line's fraction of a whole number", {u"UPDATE OSI SET Qtd_Operar = 2.5 WHERE NumOrdServ = 10 AND OrdComp = 2"_s}, 1},
            {"a line gone", {u"DELETE FROM OSI WHERE NumOrdServ = 10 AND OrdComp = 2"_s}, 1},
            {"a line too many", {u"INSERT INTO OSI (Filial, NumOrdServ, OrdComp, Componente, Aplicacao) VALUES (1, 9, 50, 999, 1)"_s}, 1},
            {"a line too many without application",
             {u"INSERT INTO OSI (Filial, NumOrdServ, OrdComp, Componente) VALUES (1, 9, 51, 999)"_s}, 1},
            {"an order gone", {u"DELETE FROM OSI WHERE NumOrdServ = 10"_s, u"DELETE FROM OS WHERE NumOrdServ = 10"_s}, 4},
            {"a header changed", {u"UPDATE OS SET Referencia = 'X' WHERE NumOrdServ = 9"_s}, 1},
            {"a header of another item", {u"INSERT INTO OS (Filial, NumOrdServ, Item, Num_Progr) VALUES (1, 9, 7, 1)"_s}, 1},
            {"a sheet line new",
             {u"INSERT INTO FICHATIT (Filial, Cod_Reduz, COMPLFICHA, OrdComp, Componente, QUANTIDADE, APLICACAO) "
              "VALUES (1, 100, '', 4, 650, 2, 1)"_s}, 3},
            {"a sheet line gone", {u"DELETE FROM FICHATIT WHERE Cod_Reduz = 100 AND OrdComp = 1"_s}, 3},
            {"a sheet line changed", {u"UPDATE FICHATIT SET QUANTIDADE = 0.75 WHERE Cod_Reduz = 100 AND OrdComp = 1"_s}, 3},
            {"an order item's header gone", {u"DELETE FROM PDCPS WHERE Num_PdCp = 56"_s}, 0},
        };
        for (const QString& e : pcptest::engines())
            for (const auto& [nome, sql, n] : casos) QTest::addRow("%s, %s", qPrintable(e), nome) << e << sql << n;
    }
    // A rerun ends in the rows that deleting the rebuilt orders (but their kept lines) and
    // writing them again gives, whatever the stored rows or the sheets became in between; it
    // writes only the rows that differ, and nothing when nothing changed.
    void reexecucao()
    {
        QFETCH(QString, engine);
        QFETCH(QStringList, mudanca);
        QFETCH(int, escritas);
        TestDb t(engine);
        db::Database& db = t.db();
        tabelas(db);
        pedido(db, 55);
        pedido(db, 56);
        ficha(db, 100, {{1, 500, 0.5, 1}, {2, 600, 1.0, 1}, {3, 700, 1.0, 2}});
        ficha(db, 600, {{1, 601, 0.1, 1}}, false);
        itemPedido(db, 55, 1, 1, 100, 2, 9, 1);
        itemPedido(db, 55, 2, 2, 100, 3, 10, 1);
        itemPedido(db, 55, 3, 3, 999, 1, 11, 1);    // no sheet: left as it is
        itemPedido(db, 56, 1, 1, 100, 4, 12, 1);
        linhaOs(db, 9, 3, 777, 3, 2, "CONFIRMADA");
        linhaOs(db, 11, 1, 888, 1, 1, "SEM FICHA");
        QVERIFY(RegravaOrdensDeProducao(db, 1, instalacao::Instalacao62, 0, 9).ok);
        pcptest::contaEscritas(db, {u"OS"_s, u"OSI"_s});
        for (const QString& sql : mudanca) db.exec(sql);
        pcptest::escritas(db);

        const ResultadoRegravacao r = RegravaOrdensDeProducao(db, 1, instalacao::Instalacao62, 0, 9);
        QVERIFY2(r.ok, qPrintable(r.erro));
        QCOMPARE(pcptest::escritas(db), escritas);
        const QStringList depois = tudo(db);

        // the same orders deleted first and written again
        QStringList numeros;
        for (const ItemOrdem& i : ItensARegravar(db, 1, 0, 9))
            if (i.produto != 999) numeros << QString::number(i.numOrdServ);
        if (!numeros.isEmpty()) {
            const QString em = u" WHERE NumOrdServ IN (%1)"_s.arg(numeros.join(u", "_s));
            db.exec(u"DELETE FROM OSI"_s + em + u" AND NOT EXISTS (SELECT 1 FROM APLICA a WHERE a.Cod_Aplica = OSI.Aplicacao AND "
                                                 "a.CONFIRMA = 'P')"_s);
            db.exec(u"DELETE FROM OS"_s + em);
        }
        const ResultadoRegravacao s = RegravaOrdensDeProducao(db, 1, instalacao::Instalacao62, 0, 9);
        QVERIFY2(s.ok, qPrintable(s.erro));
        QCOMPARE(depois, tudo(db));
        QCOMPARE(r.ordens, s.ordens);
        QCOMPARE(r.linhas, s.linhas);
        QCOMPARE(r.avisos, s.avisos);
    }
};

QTEST_GUILESS_MAIN(TestOrdensProducao)
#include "tst_ordensproducao.moc"
