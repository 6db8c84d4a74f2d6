// The road a new user walks on a fresh demo, with no set-up of its own: the demo programme has
// orders, the consumption report of that programme gives rows, the talão run cuts it, the
// scheduler places its forecasts on the calendar's shifts and a posting in the production sector
// lowers a forecast's balance. On SQLite and, when PCP_TEST_PG names a server, with the demo's
// companies as schemas there.
#include "app/DemoCompleta.h"
#include "core/Instalacoes.h"
#include "data/Alias.h"
#include "data/Demo.h"
#include "data/Esquema.h"
#include "planning/BaixasPrevisao.h"
#include "planning/MapaComprasDados.h"
#include "planning/ProgramaPedidosDados.h"
#include "planning/ProgramadorBanco.h"
#include "planning/TalaoRun.h"
#include "products/FichaEstoque.h"
#include "products/SaldosPorProduto.h"
#include "shipping/DistribuicaoCaixas.h"
#include "shipping/ResumoCaixas.h"
#include "shipping/RotuloCorrugado.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "support/BaseNoServidor.h"
#include "support/TestDb.h"
#include "techsheet/ConsumoGeral.h"
#include "talao/TalaoPorPedido.h"
#include "techsheet/OrdensProducao.h"
#include <QDir>
#include <QSet>
#include <QTemporaryDir>
#include <QtTest>
#include <algorithm>
#include <map>

using namespace Qt::StringLiterals;
using namespace pcp;
using planning::ChavePrevisao;
using planning::Previsao;
using planning::Turno;

namespace {

// A fresh demo installation on one engine, and its companies as the program opens them.
class Demo {
public:
    explicit Demo(const QString& engine)
    {
        cfg_.root = dir_.filePath(u"dados"_s);
        if (engine == u"pg"_s) {
            servidor_ = std::make_unique<pcptest::BaseNoServidor>();
            cfg_.engine = db::Engine::PostgreSQL;
            cfg_.conninfo = servidor_->conninfo();
        }
        QDir().mkpath(dir_.filePath(u"program"_s));
        dia_ = QDate::currentDate();
        app::criaDemo(dir_.filePath(u"install"_s), cfg_, dir_.filePath(u"program"_s));
    }
    // The day the demo was made (its dates count from it, or from the next when midnight passed).
    QDate dia() const { return dia_; }
    db::Database& empresa(const QString& pasta)
    {
        auto& db = empresas_[pasta];
        if (!db) db = data::abreBaseEmpresa(data::companyParams(cfg_, pasta), pasta);
        return *db;
    }

private:
    QTemporaryDir dir_;
    std::unique_ptr<pcptest::BaseNoServidor> servidor_;
    data::AliasConfig cfg_;
    QDate dia_;
    std::map<QString, std::unique_ptr<db::Database>> empresas_;
};

// Every row of a table in key order, field by field with NULL told apart from empty text.
QStringList linhas(db::Database& d, const QString& tabela, const QString& ordem)
{
    QStringList out;
    db::Query q(d, u"SELECT * FROM %1 ORDER BY %2"_s.arg(tabela, ordem));
    for (q.Open(); !q.Eof(); q.Next()) {
        QStringList campos;
        for (int i = 0; i < q.FieldCount(); ++i) campos << (q.Fields(i).IsNull() ? u"<null>"_s : q.Fields(i).AsString());
        out << campos.join(u'|');
    }
    return out;
}

// The working time of the shifts between two moments, in seconds.
qint64 segundosEmTurno(const QList<Turno>& turnos, const QDateTime& ini, const QDateTime& fim)
{
    qint64 s = 0;
    for (const Turno& t : turnos) {
        const QDateTime a = std::max(t.ini, ini), b = std::min(t.fim, fim);
        if (a < b) s += a.secsTo(b);
    }
    return s;
}

bool dentroDeTurno(const QList<Turno>& turnos, const QDateTime& fim)
{
    return std::any_of(turnos.begin(), turnos.end(), [&](const Turno& t) { return t.ini < fim && fim <= t.fim; });
}

} // namespace

class TstDemoRoad : public QObject {
    Q_OBJECT

    std::map<QString, std::unique_ptr<Demo>> demos_;
    Demo& demo(const QString& engine)
    {
        auto& d = demos_[engine];
        if (!d) d = std::make_unique<Demo>(engine);
        return *d;
    }

    // Each company and branch of the demo, on each engine.
    static void ramos()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("empresa");
        QTest::addColumn<int>("filial");
        QTest::addColumn<int>("instalacao");
        for (const QString& e : pcptest::engines()) {
            QTest::addRow("%s MATRIZ 1", qPrintable(e)) << e << u"MATRIZ"_s << 1 << int(instalacao::Tolvek);
            QTest::addRow("%s MATRIZ 2", qPrintable(e)) << e << u"MATRIZ"_s << 2 << int(instalacao::DVMorvenk);
            QTest::addRow("%s BOLSAS 1", qPrintable(e)) << e << u"BOLSAS"_s << 1 << int(instalacao::DVMorvenk);
        }
    }

private Q_SLOTS:
    void cleanupTestCase() { demos_.clear(); }

    // The shoes' sizes fit every chapter: each programme's sizes are ten at most (the box
    // distribution takes no more) and within the remessa reports' columns 33 to 41.
    void tamanhosQueCadaCapituloToma_data() { ramos(); }
    void tamanhosQueCadaCapituloToma()
    {
        QFETCH(QString, engine);
        QFETCH(QString, empresa);
        QFETCH(int, filial);
        db::Database& db = demo(engine).empresa(empresa);
        QStringList tamanhos;
        db::Query q(db, u"SELECT DISTINCT TAMANHO FROM PDCPI WHERE Filial = :f AND Num_Progr = :p"_s);
        q.SetParam(u"f"_s, filial);
        q.SetParam(u"p"_s, data::DemoPrograma);
        for (q.Open(); !q.Eof(); q.Next()) tamanhos << q.Fields(0).AsString().trimmed();
        QVERIFY(!tamanhos.isEmpty());
        QVERIFY2(tamanhos.size() <= 10, qPrintable(tamanhos.join(u' ')));
        if (empresa == u"BOLSAS"_s) return;
        for (const QString& t : tamanhos) QVERIFY2(t.toInt() >= 33 && t.toInt() <= 41, qPrintable(t));

        // the box distribution of the demo programme is accepted and packs every pair
        const shipping::Distribuicao d = shipping::DistribuiPedidos(shipping::LeDistribuicao(db, filial, data::DemoPrograma, data::DemoPrograma));
        QVERIFY2(d.erro.isEmpty(), qPrintable(d.erro));
        QVERIFY(!d.pedidos.isEmpty());
        int pares = 0;
        for (const auto& p : d.pedidos)
            for (const auto& c : p.caixas) pares += c.quantTot;
        QCOMPARE(pares, d.pares);
        QCOMPARE(double(pares), db.scalar(u"SELECT SUM(QUANTIDADE) FROM PDCPI WHERE Filial = ? AND SISTEMA = '0' AND Num_Progr = ?"_s,
                                          {filial, data::DemoPrograma}).toDouble());
    }

    // A few months of invoices after the processing date: the stock card of the current month
    // opens without the processing-date warning and shows lines in two deposits with their
    // average cost, the balances are there, and the box chapter and the delivery programme find
    // their data.
    void notasDeAlgunsMeses_data() { ramos(); }
    void notasDeAlgunsMeses()
    {
        QFETCH(QString, engine);
        QFETCH(QString, empresa);
        QFETCH(int, filial);
        QFETCH(int, instalacao);
        db::Database& db = demo(engine).empresa(empresa);
        const QDate hoje = demo(engine).dia();
        const QDate mes(hoje.year(), hoje.month(), 1);
        const int meses = db.scalar(u"SELECT COUNT(DISTINCT ANO_MES) FROM NOTAI WHERE Filial = ?"_s, {filial}).toInt();
        QVERIFY2(meses >= 3, qPrintable(QString::number(meses)));
        const QDate processamento = db.fromStorage(db::FieldKind::Date, db.scalar(u"SELECT Data FROM ESTOQCFG WHERE Filial = ?"_s, {filial})).toDate();
        QVERIFY(db.scalar(u"SELECT COUNT(*) FROM NOTAS WHERE Filial = ? AND DT_ENTRADA < ?"_s,
                          {filial, db.toStorage(db::FieldKind::Date, processamento)}).toInt() == 0);
        // entries, exits and a shipment that moves no stock
        for (const char* faixa : {"p.Param_Hist < 50", "p.Param_Hist = 50", "p.Param_Hist > 50"})
            QVERIFY2(db.scalar(u"SELECT COUNT(*) FROM NOTAS n JOIN HISTEST p ON p.Est_Hist = n.Est_Hist WHERE n.Filial = ? AND "_s
                                   + QLatin1String(faixa), {filial}).toInt() > 0, faixa);

        const int produto = db.scalar(u"SELECT MIN(Cod_Reduz) FROM NOTAI WHERE Filial = ? AND ANO_MES = ? AND TAMANHO <> ''"_s,
                                      {filial, mes.toString(u"yyyyMM"_s)}).toInt();
        QVERIFY(produto > 0);
        QStringList avisos;
        const products::FichaEstoque f = products::FichaEstoqueDoMes(db, filial, produto, mes, {}, instalacao, &avisos);
        QCOMPARE(avisos, QStringList{});
        QVERIFY(!f.linhas.isEmpty());
        QSet<int> depositos;
        for (const auto& l : f.linhas) depositos << l.deposito;
        QVERIFY(depositos.size() >= 2);
        QCOMPARE(f.notasFaltando, QStringList{});
        // every month of invoices has its balances (the month ends were run), so the card carries
        // the average cost on every line that moves stock (a shipment on approval does not) and
        // "Consulta Saldo Produto" shows the month's balances
        QCOMPARE(db.scalar(u"SELECT COUNT(DISTINCT Ano_Mes) FROM SLDPR WHERE Filial = ?"_s, {filial}).toInt(), meses);
        for (const products::LinhaFicha& l : f.linhas)
            if (l.paramHist != 50) QVERIFY2(l.custoMedio > 0, qPrintable(u"%1 %2"_s.arg(l.nota).arg(l.tamanho)));
        products::CriterioSaldos c;
        c.filial = filial;
        c.produto = produto;
        c.anoMes = mes.toString(u"yyyyMM"_s);
        c.instalacao = instalacao;
        const products::SaldosProduto saldos = products::LeSaldosPorProduto(db, c);
        double total = 0;
        for (const auto& l : saldos.linhas)
            for (double q : l.saldo) total += q;
        QVERIFY(total > 0);
        QVERIFY(db.scalar(u"SELECT QTD_FIS FROM ESTPROMA WHERE Filial = ? AND Cod_Reduz = ?"_s, {filial, produto}).toDouble() > 0);

        // the corrugated labels list the exits, the summary finds their boxes
        QVERIFY(!shipping::LeNotasRotulo(db, filial).isEmpty());
        const QList<shipping::NotaResumo> resumo = shipping::LeResumoCaixas(db, filial, processamento, hoje, 0, 999999);
        QVERIFY(!resumo.isEmpty());
        QVERIFY(!resumo.first().linhas.isEmpty());
        QVERIFY(!resumo.first().nomeCliente.isEmpty());
        // the delivery programme prints the second quantity of the order items
        QCOMPARE(db.scalar(u"SELECT COUNT(*) FROM PDCPI WHERE Filial = ? AND (Quantid2 IS NULL OR Quantid2 <= 0)"_s, {filial}).toInt(), 0);
        // "Excluir" of the product register shows
        QVERIFY(db.scalar(u"SELECT ValorBoolean FROM ParametrosEmpresa WHERE Filial = ? AND NomeParametro = 'PermiteExcluirProdutos'"_s,
                          {filial}).toBool());
    }

    // Each chapter shows on the demo what its README line says: the purchase map its materials
    // without a warning (the first-generation forecasts and the references it reads are there),
    // the customer order numbers are whole numbers, the talão per order of the branch that prints
    // it counts every pair, and the sold orders carry their deliveries, invoice and carrier.
    void cadaCapituloComoOReadmeDiz_data() { ramos(); }
    void cadaCapituloComoOReadmeDiz()
    {
        QFETCH(QString, engine);
        QFETCH(QString, empresa);
        QFETCH(int, filial);
        db::Database& db = demo(engine).empresa(empresa);

        // the purchase map of the demo programme
        const planning::MapaComprasDados mapa = planning::CalculaMapaCompras(db, filial, data::DemoPrograma);
        QCOMPARE(mapa.avisos, QStringList{});
        QVERIFY(!mapa.itens.isEmpty());
        QCOMPARE(mapa.totalGeral, db.scalar(u"SELECT SUM(QUANTIDADE) FROM PDCPI WHERE Filial = ? AND SISTEMA = '0' AND Num_Progr = ?"_s,
                                            {filial, data::DemoPrograma}).toDouble());

        // customer order numbers, and the talão per order of the branch with shoes 33 to 40
        db::Query q(db, u"SELECT ORDCOMPCLI FROM PDCPS WHERE Filial = :f"_s);
        q.SetParam(u"f"_s, filial);
        for (q.Open(); !q.Eof(); q.Next()) QVERIFY2(talao::NumeroPedidoCliente(q.Fields(0).AsString()) > 0, qPrintable(q.Fields(0).AsString()));
        q.Close();
        if (empresa == u"MATRIZ"_s && filial == 2) {
            const talao::TalaoPorPedido tickets =
                talao::MontaTalaoPorPedido(talao::LeItensPorPedido(db, filial, data::DemoPrograma), 0, 999999);
            QCOMPARE(tickets.erro, QString());
            double pares = 0;
            for (const auto& t : tickets.linhas) {
                QVERIFY(t.numPdcp > 0);
                pares += t.total();
            }
            QCOMPARE(pares, db.scalar(u"SELECT SUM(QUANTIDADE) FROM PDCPI WHERE Filial = ? AND Num_Progr = ?"_s,
                                      {filial, data::DemoPrograma}).toDouble());
        }

        // the sold orders: delivered by their invoice, which names its carrier
        const int entregues = db.scalar(u"SELECT COUNT(*) FROM PDCPI WHERE Filial = ? AND QT_ENTREGE > 0"_s, {filial}).toInt();
        QVERIFY(entregues > 0);
        QCOMPARE(db.scalar(u"SELECT COUNT(*) FROM PDCPI i JOIN NOTAS n ON n.Filial = i.Filial AND n.Num_Nota = i.NotaFiscal AND "
                           "n.Tipo_Nota = 1 AND n.Cod_Clifor = i.Cod_Clifor AND n.DT_ENTRADA = i.DT_FATURA "
                           "JOIN TRANSPOR t ON t.Tr_Codigo = n.Tr_Codigo WHERE i.Filial = ? AND i.QT_ENTREGE = i.QUANTIDADE"_s,
                           {filial}).toInt(),
                 entregues);
        // as a factory's: no order is invoiced before it was placed, and a product's upper is the
        // leather of its colour
        QCOMPARE(db.scalar(u"SELECT COUNT(*) FROM PDCPI i JOIN PDCPS s ON s.Filial = i.Filial AND s.SISTEMA = i.SISTEMA AND "
                           "s.Num_PdCp = i.Num_Pdcp AND s.Cod_Clifor = i.Cod_Clifor WHERE i.Filial = ? AND i.DT_FATURA < s.DT_EMISSAO"_s,
                           {filial}).toInt(),
                 0);
        QCOMPARE(db.scalar(u"SELECT COUNT(*) FROM FICHATIT t JOIN APLICA a ON a.Cod_Aplica = t.APLICACAO "
                           "JOIN ESTPROMA p ON p.Filial = t.Filial AND p.Cod_Reduz = t.Cod_Reduz "
                           "JOIN ESTPROMA c ON c.Filial = t.Filial AND c.Cod_Reduz = t.Componente "
                           "WHERE t.Filial = ? AND a.DESC_APLIC = 'CABEDAL' AND c.NOME2 <> p.NOME2"_s,
                           {filial}).toInt(),
                 0);
        QVERIFY(db.scalar(u"SELECT COUNT(*) FROM FICHATIT t JOIN APLICA a ON a.Cod_Aplica = t.APLICACAO WHERE t.Filial = ? "
                          "AND a.DESC_APLIC = 'CABEDAL'"_s,
                          {filial}).toInt() > 0);
    }

    // Every order line has its production order, as "Regravar Ordens de Produção" writes it from
    // the sheet: the rebuild over every programme leaves the orders exactly as the demo made them.
    void ordensDeProducaoComoARegravacao_data() { ramos(); }
    void ordensDeProducaoComoARegravacao()
    {
        QFETCH(QString, engine);
        QFETCH(QString, empresa);
        QFETCH(int, filial);
        QFETCH(int, instalacao);
        db::Database& db = demo(engine).empresa(empresa);
        QCOMPARE(techsheet::ItensSemOrdem(db, filial, {0, data::DemoPrograma}), QStringList{});
        const int linhasDePedido =
            db.scalar(u"SELECT COUNT(*) FROM (SELECT DISTINCT Num_Pdcp, Sequencia FROM PDCPI WHERE Filial = ?) x"_s, {filial}).toInt();
        QVERIFY(linhasDePedido > 0);
        QCOMPARE(db.scalar(u"SELECT COUNT(*) FROM OS WHERE Filial = ?"_s, {filial}).toInt(), linhasDePedido);

        const QStringList os = linhas(db, u"OS"_s, u"Filial, NumOrdServ, Item"_s);
        const QStringList osi = linhas(db, u"OSI"_s, u"Filial, NumOrdServ, OrdComp"_s);
        const techsheet::ResultadoRegravacao r = techsheet::RegravaOrdensDeProducao(db, filial, instalacao, 0, 999999);
        QVERIFY2(r.ok, qPrintable(r.erro));
        QCOMPARE(r.avisos, QStringList{});
        QCOMPARE(r.ordens, linhasDePedido);
        QCOMPARE(linhas(db, u"OS"_s, u"Filial, NumOrdServ, Item"_s), os);
        QCOMPARE(linhas(db, u"OSI"_s, u"Filial, NumOrdServ, OrdComp"_s), osi);
    }

    void estrada_data() { ramos(); }
    void estrada()
    {
        QFETCH(QString, engine);
        QFETCH(QString, empresa);
        QFETCH(int, filial);
        QFETCH(int, instalacao);
        db::Database& db = demo(engine).empresa(empresa);
        const QDate hoje = demo(engine).dia();

        // "Programação dos Pedidos": the demo programme holds orders, and keeps them when the
        // screen opens; one order is left to programme.
        planning::NormalizaCabecalhos(db, filial);
        int noPrograma = 0, semPrograma = 0;
        {
            auto q = planning::AbrePedidos(db, filial, 1);
            for (; !q->Eof(); q->Next()) {
                const int prog = q->FieldByName(u"NUM_PROGR"_s).AsInteger();
                if (prog == data::DemoPrograma) ++noPrograma;
                else if (prog == 0) ++semPrograma;
            }
        }
        QVERIFY(noPrograma > 0);
        QCOMPARE(semPrograma, 1);
        const double pares = db.scalar(u"SELECT SUM(QUANTIDADE) FROM PDCPI WHERE Filial = ? AND SISTEMA = '0' AND Num_Progr = ?"_s,
                                       {filial, data::DemoPrograma}).toDouble();
        QVERIFY(pares > 0);

        // "Consumo Geral" for the demo programme over the coming weeks: every order line has its
        // production order, every size its consumption, and the soles come to the programme's pairs.
        QCOMPARE(techsheet::ItensSemOrdem(db, filial, {data::DemoPrograma}), QStringList{});
        techsheet::CriteriosConsumo c;
        c.dataIni = hoje;
        c.dataFim = hoje.addDays(7 * data::DemoSemanasDeTurnos);
        c.programas = techsheet::ProgramasDosCampos({data::DemoPrograma});
        QStringList avisos;
        techsheet::AvisosConsumo a;
        a.aviso = [&](const QString& m) { avisos << m; };
        a.faltaConsumo = [&](const QString& m) { avisos << m; return true; };
        const techsheet::ResultadoConsumo consumo =
            techsheet::LeConsumoGeral(db, filial, c, techsheet::RegrasDoMembro(techsheet::MembroConsumo::Tolvek, instalacao), a);
        QCOMPARE(avisos, QStringList{});
        QVERIFY(!consumo.linhas.isEmpty());
        const qint64 sola = db.scalar(u"SELECT Cod_Reduz FROM ESTPROMA WHERE Filial = ? AND NOME1 = 'SOLA BORRACHA'"_s, {filial}).toLongLong();
        qint64 paresSola = 0;
        for (const techsheet::LinhaConsumo& l : consumo.linhas)
            if (l.codReduz == sola) paresSola += l.pares;
        QCOMPARE(double(paresSola), pares);

        // "Gerar Talões" of the programme.
        planning::TalaoRunParams p;
        p.filial = filial;
        p.programaIni = p.programaFim = data::DemoPrograma;
        p.paresTalao = 12;
        p.limitePerc = 10;
        p.talaoIni = db.scalar(u"SELECT NumLotePcp FROM FILIAL WHERE Filial = ?"_s, {filial}).toInt() + 1;
        planning::TalaoRun run(db);
        const planning::RunResult talao = run.run(p);
        QVERIFY2(talao.ok, qPrintable(talao.error));
        QVERIFY(talao.taloes > 0);
        QVERIFY(talao.previsoes > 0);

        // "Previsão de Produção" on the cutting rail: every rail has shifts from today on for the
        // weeks to come, and the first forecasts, opened one after another, run back to back over
        // the shifts' working time from the first shift on.
        const int trilho = 1;
        for (int t = 1; t <= db.scalar(u"SELECT COUNT(*) FROM TRILHO WHERE Filial = ?"_s, {filial}).toInt(); ++t) {
            const QList<Turno> turnos = planning::LeTurnos(db, filial, t);
            QVERIFY(!turnos.isEmpty());
            QVERIFY(turnos.first().ini.date() >= hoje && turnos.first().ini.date() <= hoje.addDays(3));
            QVERIFY(turnos.last().ini.date() >= hoje.addDays(7 * data::DemoSemanasDeTurnos - 3));
        }
        const QList<Turno> turnos = planning::LeTurnos(db, filial, trilho);
        QVERIFY(!db.scalar(u"SELECT Externo FROM TRILHO WHERE Filial = ? AND Cod_Trilho = ?"_s, {filial, trilho}).toBool());
        const double porHora = db.scalar(u"SELECT QtdHora FROM TRILHO WHERE Filial = ? AND Cod_Trilho = ?"_s, {filial, trilho}).toDouble();
        QList<Previsao> doTrilho = planning::LePrevisoesTrilho(db, filial, trilho, {});
        QVERIFY(doTrilho.size() >= 3);
        std::sort(doTrilho.begin(), doTrilho.end(), [](const Previsao& x, const Previsao& y) { return x.chave.numTalao < y.chave.numTalao; });
        QDateTime inicio = turnos.first().ini;
        for (int i = 0; i < 3; ++i) {
            const Previsao& aberta = doTrilho[i];
            QVERIFY(planning::Aberta(aberta));
            planning::Digitado d;
            d.ini = inicio;
            d.quantidade = aberta.quantidade;
            d.qtdHora = porHora;
            const planning::Gravacao g = planning::GravaPrevisao(db, false, trilho, aberta.chave, aberta.qtdSaldo, d);
            QVERIFY2(g.ok, qPrintable(g.mensagens.join(u" / "_s)));
            Previsao lida;
            QVERIFY(planning::LePrevisao(db, aberta.chave, &lida));
            QCOMPARE(lida.ini, inicio);
            QVERIFY(lida.fim > lida.ini);
            QVERIFY(dentroDeTurno(turnos, lida.fim));
            const double horas = aberta.quantidade.toDouble() / porHora;
            QVERIFY2(qAbs(segundosEmTurno(turnos, lida.ini, lida.fim) - horas * 3600) <= 31,
                     qPrintable(u"%1 → %2 for %3 h"_s.arg(lida.ini.toString(), lida.fim.toString()).arg(horas)));
            inicio = lida.fim;
        }

        // "Baixar Quantidades Produzidas": a posting in the production sector lowers the balance,
        // one in a sector that does not count leaves it; the forecast is then in production.
        int conta = 0, naoConta = 0;
        for (const planning::Setor& s : planning::LeSetores(db, filial))
            (planning::SetorAbate(db, filial, s.codigo) ? conta : naoConta) = s.codigo;
        QCOMPARE(conta, data::DemoSetorProducao);
        QVERIFY(naoConta != 0);
        const ChavePrevisao k = doTrilho.first().chave;
        Previsao antes;
        QVERIFY(planning::LePrevisao(db, k, &antes));
        planning::Lancamento l;
        l.ini = antes.ini;
        l.fim = antes.ini.addSecs(3600);
        l.qtd = Currency::fromInt(5);
        l.deposito = conta;
        QCOMPARE(planning::ValidaLancamento(l, instalacao), QString());
        planning::GravaBaixa(db, k, 0, l);
        l.deposito = naoConta;
        planning::GravaBaixa(db, k, 0, l);
        Previsao depois;
        QVERIFY(planning::LePrevisao(db, k, &depois));
        QCOMPARE(depois.qtdSaldo, antes.qtdSaldo - Currency::fromInt(5));
        QCOMPARE(planning::MotivoNaoAberta(depois), u"Item em produção!"_s);
        QCOMPARE(planning::ProximaBaixa(db, k), 3);
    }
};

QTEST_GUILESS_MAIN(TstDemoRoad)
#include "tst_demoroad.moc"
