// The printed marks of the talão prints (LOTE2PCP.Impresso, PDCPS.ImprimiuTalao): they land on the
// rows as the print read them and on no talão a run wrote again since; a database kept busy by
// another session's write asks whether to try again, and the marks land when the user does.
#include "talao/TalaoFixture.h"
#include "core/RunState.h"
#include "planning/PlanningFixture.h"
#include "planning/TalaoPorItem.h"
#include "platform/db/Errors.h"
#include "platform/gui/MessageService.h"
#include "platform/report/telas/Preview.h"
#include "support/TestDb.h"
#include "talao/TalaoFerun.h"
#include "talao/TalaoSolados.h"
#include "talao/telas/TelasTalao.h"
#include <QLineEdit>
#include <QCheckBox>
#include <QtTest>

using namespace pcp;
using namespace pcp::talao;
using namespace talaotest;
using pcptest::TestDb;

namespace {

// Answers as the scripted responder does; the first message first runs `antes` (another user
// ends the write that kept the database busy while the question is on screen).
class AoPerguntar : public gui::ScriptedResponder {
public:
    std::function<void()> antes;
    gui::MsgButton message(const gui::ShownMessage& m) override
    {
        if (antes) std::exchange(antes, {})();
        return ScriptedResponder::message(m);
    }
};

class ComResposta {
public:
    ComResposta() : prev_(gui::Messages::responder()) { gui::Messages::install(r_); }
    ~ComResposta() { gui::Messages::install(prev_); }
    AoPerguntar* operator->() { return r_.get(); }

private:
    std::shared_ptr<AoPerguntar> r_ = std::make_shared<AoPerguntar>();
    std::shared_ptr<gui::Responder> prev_;
};

// The wait for another session's write, short: the company file's busy timeout on SQLite, the
// session's row wait on PostgreSQL.
void esperaCurta(db::Database& db)
{
    db.setBusyTimeout(300);
    if (db.engine() == db::Engine::PostgreSQL) db.exec(u"SET lock_timeout = 300"_s);
}

int conta(db::Database& db, const QString& sql) { return db.scalar(sql).toInt(); }

QStringList marcados(db::Database& db)
{
    return pcptest::rows(db, u"SELECT Num_Progr, Num_Talao, TAMANHO FROM LOTE2PCP WHERE Impresso = TRUE ORDER BY Num_Progr, Num_Talao, TAMANHO"_s);
}

OQueLer comoOsSolados()
{
    OQueLer ler;
    ler.pedidos = ler.representantes = ler.itens = ler.todasAsLinhas = ler.clientes = ler.tamanhos = ler.paresDosItens = true;
    return ler;
}

// The soles generator over programme 5 from talão `talaoIni`; `excluir` writes the programme's
// talões again in place of the old ones.
void gera(db::Database& db, int talaoIni, bool excluir)
{
    planning::TalaoRunPorItem run(db, planning::TalaoRunPorItem::Modo::ParesDoTamanho);
    planning::TalaoRunParams p;
    p.filial = 1;
    p.programaIni = p.programaFim = 5;
    p.paresTalao = 12;
    p.talaoIni = talaoIni;
    p.excluirExistentes = excluir;
    const planning::RunResult r = run.run(p);
    QVERIFY2(r.ok, qPrintable(r.error));
}

// Programme 5: one order item of sizes 34 and 35, 24 pairs each, two talões of 12 a size.
void umPrograma(db::Database& db)
{
    pcptest::PlanningFixture f(db);
    f.branch(1, 0, 185);
    f.product(1, 100, u"S-1"_s, u"4"_s);
    f.header(1, 500, 77, 5);
    f.order(1, 500, 77, 1, 100, 5, u"34:24 35:24"_s);
    db.exec(u"INSERT INTO TAMANHO (Filial, Cod_Reduz, TAMANHO, ParesTalao) VALUES (1, 100, '34', 12), (1, 100, '35', 12)"_s);
}

// Another user's write that keeps the rows `linhas` selects (every row on SQLite, whose writers
// take the whole file) until it ends.
std::unique_ptr<db::Database> outroEscrevendo(const TestDb& db, const QString& tabela, const QString& linhas)
{
    auto outro = db.another();
    outro->begin();
    outro->exec(u"UPDATE "_s + tabela + u" SET Filial = Filial WHERE "_s + linhas);
    return outro;
}

} // namespace

class TstMarcas : public QObject {
    Q_OBJECT
private slots:
    void initTestCase_data() { pcptest::engineRows(); }
    void init() { pcp::ResetRunState(); }

    // The rows of the range are marked, in one go; the other talões and programmes are not.
    void marcaAsLinhasLidas()
    {
        TestDb db(pcptest::globalEngine());
        criaTabelas(*db);
        for (int talao : {1, 2, 3}) {
            lote(*db, 7, talao, u"35"_s, 10);
            lote(*db, 7, talao, u"36"_s, 10);
        }
        lote(*db, 8, 4, u"35"_s, 10);
        const TalaoSolados t = MontaTalaoSolados(LeTaloes(*db, 1, 7, 2, 3, comoOsSolados()));
        MarcaTaloesImpressos(*db, t.lidos);
        QCOMPARE(marcados(*db), (QStringList{u"7 2 35"_s, u"7 2 36"_s, u"7 3 35"_s, u"7 3 36"_s}));
        // printed again while another user edits a row printed before: nothing is left to write
        // there, so nothing stops the marks
        auto outro = db.another();
        outro->lockRecord(u"LOTE2PCP"_s, db::Database::lockKeyOf({1, 7, 2, u"35"_s}));
        lote(*db, 7, 3, u"37"_s, 10);
        MarcaTaloesImpressos(*db, MontaTalaoSolados(LeTaloes(*db, 1, 7, 2, 3, comoOsSolados())).lidos);
        QCOMPARE(marcados(*db), (QStringList{u"7 2 35"_s, u"7 2 36"_s, u"7 3 35"_s, u"7 3 36"_s, u"7 3 37"_s}));
    }

    // A programme written again after the print read it keeps its new talões unmarked, though
    // they carry the same numbers and sizes; talões a run added to the programme after the
    // reading stay unmarked while the ones read are marked.
    void talaoGeradoDeNovoNaoEMarcado()
    {
        TestDb db(pcptest::globalEngine());
        umPrograma(*db);
        gera(*db, 1, false);
        QCOMPARE(conta(*db, u"SELECT COUNT(*) FROM LOTE2PCP"_s), 4);
        const TalaoSolados lido = MontaTalaoSolados(LeTaloes(*db, 1, 5, 0, 999999, comoOsSolados()));

        gera(*db, 1, true);   // written again: talões 1 to 4, as before
        QCOMPARE(conta(*db, u"SELECT COUNT(*) FROM LOTE2PCP"_s), 4);
        MarcaTaloesImpressos(*db, lido.lidos);
        QCOMPARE(marcados(*db), QStringList{});

        const TalaoSolados relido = MontaTalaoSolados(LeTaloes(*db, 1, 5, 0, 999999, comoOsSolados()));
        gera(*db, 11, false);   // talões 11 to 14 join the programme
        QCOMPARE(conta(*db, u"SELECT COUNT(*) FROM LOTE2PCP"_s), 8);
        MarcaTaloesImpressos(*db, relido.lidos);
        QCOMPARE(marcados(*db), (QStringList{u"5 1 34"_s, u"5 2 34"_s, u"5 3 35"_s, u"5 4 35"_s}));
    }

    void ocupadoPerguntaEMarcaDepois_data()
    {
        QTest::addColumn<bool>("tentaDeNovo");
        QTest::newRow("OK: tried again, marked") << true;
        QTest::newRow("Cancel: unmarked") << false;
    }

    // The coupons printed while another user's write keeps the talões: the screen asks whether
    // to try again, and the marks land once the other write ended.
    void ocupadoPerguntaEMarcaDepois()
    {
        QFETCH(bool, tentaDeNovo);
        TestDb db(pcptest::globalEngine());
        criaTabelas(*db);
        db->ensureTables({pcp::data::FILIAL()});
        produto(*db, 100, u"S-1"_s, u"SOLA"_s);
        lote(*db, 7, 1, u"35"_s, 10);
        lote(*db, 7, 2, u"36"_s, 4);
        esperaCurta(*db);
        auto outro = outroEscrevendo(db, u"LOTE2PCP"_s, u"Num_Talao = 2"_s);
        ComResposta r;
        r->antes = [&] { outro->commit(); };
        r->answer(tentaDeNovo ? gui::MsgButton::Ok : gui::MsgButton::Cancel);
        report::ScopedPreviewCapture cap;
        cap.userPrints();
        TfoRelTalaoSolados t(&*db, 1);
        t.show();
        t.Edit1->setText(u"7"_s);
        t.Button1Click();
        QCOMPARE(r->texts(), QStringList{db::DatabaseBusy().message()});
        QCOMPARE(r->shown.first().buttons, gui::MsgButton::Ok | gui::MsgButton::Cancel);
        QCOMPARE(marcados(*db), tentaDeNovo ? (QStringList{u"7 1 35"_s, u"7 2 36"_s}) : QStringList{});
        QCOMPARE(cap.documents.size(), 4);   // the packing list follows either way
    }

    // The orders of the programme are marked as read: one moved to another programme since
    // stays unmarked, and so does one that joined it after the reading.
    void pedidosMarcadosComoLidos()
    {
        TestDb db(pcptest::globalEngine());
        criaTabelas(*db);
        for (int pedido : {300, 301})
            db->exec(u"INSERT INTO PDCPS (Filial, SISTEMA, Num_PdCp, Cod_Clifor, Num_Progr) VALUES (1, '0', ?, 20, 9)"_s, {pedido});
        const std::optional<ControleFerun> c = LeControleFerun(*db, 1, 9, true);
        QVERIFY(c);
        QCOMPARE(c->pedidos.size(), 2);
        db->exec(u"UPDATE PDCPS SET Num_Progr = 10 WHERE Num_PdCp = 301"_s);
        db->exec(u"INSERT INTO PDCPS (Filial, SISTEMA, Num_PdCp, Cod_Clifor, Num_Progr) VALUES (1, '0', 302, 20, 9)"_s);
        MarcaPedidosImprimiuTalao(*db, 1, c->pedidos, c->programa);
        QCOMPARE(pcptest::rows(*db, u"SELECT Num_PdCp FROM PDCPS WHERE ImprimiuTalao = TRUE ORDER BY Num_PdCp"_s), QStringList{u"300"_s});
    }

    // The programme sheet printed while another user's write keeps the orders: asked, tried
    // again, marked.
    void pedidosOcupadoPerguntaEMarcaDepois()
    {
        TestDb db(pcptest::globalEngine());
        criaTabelas(*db);
        db->ensureTables({pcp::data::FILIAL()});
        produto(*db, 100, u"B-1"_s, u"BOLSA"_s);
        db->exec(u"INSERT INTO PDCPS (Filial, SISTEMA, Num_PdCp, Cod_Clifor, Num_Progr) VALUES (1, '0', 300, 20, 9)"_s);
        db->exec(u"INSERT INTO PDCPI (Filial, SISTEMA, Num_Pdcp, Cod_Clifor, Num_Item, Cod_Reduz, QUANTIDADE) VALUES (1, '0', 300, 20, 1, 100, 5)"_s);
        esperaCurta(*db);
        auto outro = outroEscrevendo(db, u"PDCPS"_s, u"Num_PdCp = 300"_s);
        ComResposta r;
        r->antes = [&] { outro->commit(); };
        r->answer(gui::MsgButton::Ok);
        report::ScopedPreviewCapture cap;
        cap.userPrints();
        TfoRelTalaoFerun t(&*db, 1);
        t.show();
        t.Edit1->setText(u"9"_s);
        t.Button1Click();
        QCOMPARE(r->texts(), QStringList{db::DatabaseBusy().message()});
        QCOMPARE(conta(*db, u"SELECT COUNT(*) FROM PDCPS WHERE ImprimiuTalao = TRUE"_s), 1);
    }
};

QTEST_MAIN(TstMarcas)
#include "tst_marcas.moc"
