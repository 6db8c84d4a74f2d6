// The production-order editor: its list per installation, the number of a new line, the deletion
// of a whole order (both engines), and the screen: the programme saved and shown in the list, a
// line being typed never dropped without a word, the list rebuilt after a deletion.
#include "core/Instalacoes.h"
#include "core/RunState.h"
#include "data/Tabelas.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"
#include "platform/gui/DBGrid.h"
#include "platform/gui/DataControls.h"
#include "platform/gui/MessageService.h"
#include "platform/gui/PageControl.h"
#include "support/Foco.h"
#include "support/CaixaDeFechar.h"
#include "support/OutroProcesso.h"
#include "support/TestDb.h"
#include "techsheet/telas/MovOrdemServico.h"
#include "techsheet/OrdemServicoDados.h"
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

using namespace pcp;
using namespace pcp::techsheet;
using namespace Qt::Literals::StringLiterals;
using gui::MsgButton;
using pcptest::TestDb;

namespace {

void prepara(db::Database& db)
{
    db.ensureTables({data::OS(), data::OSI(), data::ESTPROMA(), data::APLICA(), data::CLIFOR()});
    db.exec(u"INSERT INTO ESTPROMA (Filial, Cod_Reduz, NOME1) VALUES (1, 100, 'SAPATO'), (1, 200, 'BOTA'), (1, 500, 'COURO')"_s);
    db.exec(u"INSERT INTO APLICA (Cod_Aplica, DESC_APLIC, CONFIRMA) VALUES (1, 'CABEDAL', 'N'), (2, 'CONFIRMADA', 'P')"_s);
    db.exec(u"INSERT INTO CLIFOR (Filial, Cod_Clifor, NOME) VALUES (1, 7, 'CALCADOS SILVA')"_s);
    // order 30 of order number 9, order 31 of number 5, order 32 of a product without record, and another branch
    db.exec(u"INSERT INTO OS (Filial, NumOrdServ, Item, Pedido, Cod_Clifor, Cod_Reduz, Num_Progr) VALUES "
            "(1, 30, 1, 9, 7, 100, 4), (1, 31, 2, 5, 7, 200, 4), (1, 32, 1, 1, 7, 999, 4), (2, 33, 1, 2, 7, 100, 4)"_s);
    db.exec(u"INSERT INTO OSI (Filial, NumOrdServ, OrdComp, Componente, Quantidade, Aplicacao) VALUES "
            "(1, 30, 1, 500, 2, 1), (1, 30, 2, 500, 1, 2), (1, 31, 1, 500, 3, 1)"_s);
}

QStringList numerosDaLista(db::Query& q)
{
    QStringList out;
    for (q.First(); !q.Eof(); q.Next()) out << q.FieldByName(u"NumOrdServ"_s).AsString();
    return out;
}

} // namespace

class TestMovOrdemServico : public QObject {
    Q_OBJECT
private:
    std::shared_ptr<gui::ScriptedResponder> respostas_;

private slots:
    void init()
    {
        respostas_ = std::make_shared<gui::ScriptedResponder>();
        gui::Messages::install(respostas_);
        ResetRunState();
        Run().nFilialAtual = 1;
        Run().nFatModNf = 168;
    }

    void lista_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<int>("instalacao");
        QTest::addColumn<QStringList>("ordem");
        for (const QString& e : pcptest::engines()) {
            QTest::newRow(qPrintable(e + u" 95"_s)) << e << int(instalacao::Instalacao95) << QStringList{u"30"_s, u"31"_s};
            QTest::newRow(qPrintable(e + u" pedido"_s)) << e << 168 << QStringList{u"31"_s, u"30"_s};
        }
    }
    // The branch's orders whose product has a record, by number for 95, else by order and item.
    void lista()
    {
        QFETCH(QString, engine);
        QFETCH(int, instalacao);
        QFETCH(QStringList, ordem);
        TestDb t(engine);
        prepara(t.db());
        db::Query q(t.db());
        AbreListaOrdens(q, 1, instalacao);
        QCOMPARE(numerosDaLista(q), ordem);
        q.First();
        QCOMPARE(q.FieldByName(u"NOME1"_s).AsString(), ordem.first() == u"30"_s ? u"SAPATO"_s : u"BOTA"_s);
    }

    void novaLinha_data()
    {
        QTest::addColumn<qint64>("ordem");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<int>("estado");
        QTest::addColumn<QString>("mensagem");
        QTest::newRow("livre") << qint64(30) << u"3"_s << int(NovaLinhaOrdem::Valida) << QString();
        QTest::newRow("com brancos") << qint64(30) << u" 1500 "_s << int(NovaLinhaOrdem::Valida) << QString();
        QTest::newRow("já existe") << qint64(30) << u"2"_s << int(NovaLinhaOrdem::Existe) << u"Componente ja existe"_s;
        QTest::newRow("o mesmo em outra ordem") << qint64(31) << u"2"_s << int(NovaLinhaOrdem::Valida) << QString();
        QTest::newRow("letras") << qint64(30) << u"2a"_s << int(NovaLinhaOrdem::Invalida) << u"Codigo do Componente invalido"_s;
        QTest::newRow("vazio") << qint64(30) << u""_s << int(NovaLinhaOrdem::Invalida) << u"Codigo do Componente invalido"_s;
        QTest::newRow("decimal") << qint64(30) << u"1,5"_s << int(NovaLinhaOrdem::Invalida) << u"Codigo do Componente invalido"_s;
        QTest::newRow("negativo") << qint64(30) << u"-1"_s << int(NovaLinhaOrdem::Invalida) << u"Codigo do Componente invalido"_s;
        QTest::newRow("grande demais") << qint64(30) << u"99999999999"_s << int(NovaLinhaOrdem::Invalida)
                                       << u"Codigo do Componente invalido"_s;
    }
    void novaLinha()
    {
        QFETCH(qint64, ordem);
        QFETCH(QString, texto);
        QFETCH(int, estado);
        QFETCH(QString, mensagem);
        TestDb t(u"sqlite"_s);
        prepara(t.db());
        const NovaLinhaOrdem n = ValidaNovaLinha(t.db(), 1, ordem, texto);
        QCOMPARE(int(n.estado), estado);
        QCOMPARE(n.mensagem, mensagem);
    }

    void exclusao_data() { pcptest::engineRows(); }
    // The whole order goes, confirmed lines too; the same list row a second time deletes nothing.
    void exclusao()
    {
        QFETCH(QString, engine);
        TestDb t(engine);
        prepara(t.db());
        QVERIFY(ExcluiOrdemServico(t.db(), 1, 30, 1));
        QCOMPARE(t.db().scalar(u"SELECT COUNT(*) FROM OSI WHERE NumOrdServ = 30"_s).toInt(), 0);
        QCOMPARE(t.db().scalar(u"SELECT COUNT(*) FROM OS WHERE NumOrdServ = 30"_s).toInt(), 0);
        QVERIFY(!ExcluiOrdemServico(t.db(), 1, 30, 1));
        QCOMPARE(t.db().scalar(u"SELECT COUNT(*) FROM OSI"_s).toInt(), 1);
        // another user's edit of a line stops the deletion, which leaves everything
        auto outro = t.another();
        outro->declare(data::OSI());
        outro->lockRecord(u"OSI"_s, db::Database::lockKeyOf({1, 31, 1}));
        QVERIFY_THROWS_EXCEPTION(db::RecordLocked, ExcluiOrdemServico(t.db(), 1, 31, 2));
        QCOMPARE(t.db().scalar(u"SELECT COUNT(*) FROM OS WHERE NumOrdServ = 31"_s).toInt(), 1);
    }

    void quantidadeDigitada_data() { pcptest::engineRows(); }
    // The quantity typed for a line is stored with every decimal, as the rebuild writes it.
    void quantidadeDigitada()
    {
        QFETCH(QString, engine);
        TestDb t(engine);
        prepara(t.db());
        auto* w = new TfoMovOrdemServico(t.db());
        w->show();
        QVERIFY(w->lista().Locate(u"NumOrdServ"_s, 30));
        w->AlterarClick();
        QVERIFY(w->linhas().Locate(u"OrdComp"_s, 1));
        w->AlterarLinhaClick();
        QVERIFY(w->pnComponente->isEnabled());
        auto* ed = w->findChild<QLineEdit*>(u"edQuantidade"_s);
        QVERIFY(ed);
        ed->selectAll();
        QTest::keyClicks(ed, u"0,123456"_s);
        w->GravarLinhaClick();
        QVERIFY(!w->pnComponente->isEnabled());
        const double q = t.db().scalar(u"SELECT Quantidade FROM OSI WHERE NumOrdServ = 30 AND OrdComp = 1"_s).toDouble();
        QVERIFY2(qAbs(q - 0.123456) < 1e-12, qPrintable(QString::number(q, 'g', 12)));
        QCOMPARE(ed->text(), u"0,123456"_s);
        w->close();
    }

    void fechadaDuranteAlteracao_data() { pcptest::linhasMotorEResposta(); }
    // The close box during an order's change asks first: "Sim" cancels it and another user may
    // take the order, "Não" goes back to the typed programme, which "Gravar" saves.
    void fechadaDuranteAlteracao()
    {
        QFETCH(QString, engine);
        QFETCH(bool, sim);
        TestDb t(engine);
        prepara(t.db());
        respostas_->answer(sim ? MsgButton::Yes : MsgButton::No);
        QPointer<TfoMovOrdemServico> w = new TfoMovOrdemServico(t.db());
        w->show();
        QVERIFY(w->lista().Locate(u"NumOrdServ"_s, 30));
        w->AlterarClick();
        auto* programa = w->findChild<QLineEdit*>(u"edNum_Progr"_s);
        QVERIFY(programa);
        programa->setFocus();
        programa->selectAll();
        QTest::keyClicks(programa, u"7"_s);
        pcptest::caixaDeFechar(w);
        QCOMPARE(respostas_->texts(), QStringList{u"O registro em edição ainda não foi gravado. Deseja cancelar a edição?"_s});
        QCOMPARE(bool(w) && w->isVisible(), !sim);
        if (!sim) {
            w->GravarClick();
            w->close();
        }
        QTRY_VERIFY(w.isNull());
        QCOMPARE(t.db().scalar(u"SELECT Num_Progr FROM OS WHERE NumOrdServ = 30"_s).toInt(), sim ? 4 : 7);
        auto outro = t.another();
        outro->declare(data::OS());
        db::Table dele(*outro, u"OS"_s);
        dele.Open();
        QVERIFY(dele.Locate(u"NumOrdServ"_s, 30));
        dele.Edit();
        dele.Cancel();
    }

    void gravaEnquantoOutroProgramaEscreve_data() { pcptest::engineRows(); }
    // The editor stays open on a long list while another user's program writes: the order and
    // its line saved here land.
    void gravaEnquantoOutroProgramaEscreve()
    {
        QFETCH(QString, engine);
        TestDb t(engine);
        prepara(t.db());
        {
            db::Transaction tr(t.db());
            for (int n = 100; n < 250; ++n)   // more than the list reads at once
                t.db().exec(u"INSERT INTO OS (Filial, NumOrdServ, Item, Pedido, Cod_Clifor, Cod_Reduz, Num_Progr) VALUES (1, ?, 1, ?, 7, 100, 4)"_s,
                            {n, n});
            tr.commit();
        }
        pcptest::OutroProcesso outro(QStringLiteral(PCP_LOCKHOLDER), t);
        QVERIFY(outro.pronto());
        auto* w = new TfoMovOrdemServico(t.db());
        w->show();
        QVERIFY(w->lista().Locate(u"NumOrdServ"_s, 30));
        QCOMPARE(outro.escreve(u"UPDATE CLIFOR SET NOME = 'CALCADOS SILVA LTDA' WHERE Filial = 1 AND Cod_Clifor = 7"_s), QByteArray("done"));
        w->AlterarClick();
        QVERIFY(w->linhas().Locate(u"OrdComp"_s, 1));
        w->AlterarLinhaClick();
        w->linhas().FieldByName(u"Quantidade"_s).SetValue(4.5);
        QCOMPARE(outro.escreve(u"UPDATE CLIFOR SET NOME = 'CALCADOS SILVA SA' WHERE Filial = 1 AND Cod_Clifor = 7"_s), QByteArray("done"));
        w->GravarLinhaClick();
        w->ordens().FieldByName(u"Num_Progr"_s).SetValue(12);
        QCOMPARE(outro.escreve(u"UPDATE ESTPROMA SET NOME1 = 'SAPATO SOCIAL' WHERE Filial = 1 AND Cod_Reduz = 100"_s), QByteArray("done"));
        w->GravarClick();
        QCOMPARE(respostas_->texts(), QStringList{});
        QCOMPARE(t.db().scalar(u"SELECT Quantidade FROM OSI WHERE NumOrdServ = 30 AND OrdComp = 1"_s).toDouble(), 4.5);
        QCOMPARE(t.db().scalar(u"SELECT Num_Progr FROM OS WHERE NumOrdServ = 30"_s).toInt(), 12);
        QCOMPARE(t.db().scalar(u"SELECT NOME1 FROM ESTPROMA WHERE Cod_Reduz = 100"_s).toString(), u"SAPATO SOCIAL"_s);
        w->close();
    }

    // The programme is changed and shown in the list; a line added in the panel and left unsaved
    // is asked about when the order is saved.
    void tela()
    {
        TestDb t(u"sqlite"_s);
        prepara(t.db());
        auto* w = new TfoMovOrdemServico(t.db());
        w->show();
        QApplication::setActiveWindow(w);
        QVERIFY(QTest::qWaitForWindowActive(w));
        QCOMPARE(w->PageControl->visiblePages(), QStringList{u"tsLista"_s});
        QCOMPARE(w->lbPesquisa->text(), u"Pedido"_s);
        w->edPesquisa->setText(u"9"_s);
        QCOMPARE(w->lista().FieldByName(u"NumOrdServ"_s).AsInteger(), 30);
        // the window left and brought back keeps the search
        pcptest::janelaVoltaAFrente(w->edPesquisa);
        QCOMPARE(w->edPesquisa->text(), u"9"_s);
        QCOMPARE(w->lista().FieldByName(u"NumOrdServ"_s).AsInteger(), 30);
        // entering the search field again clears it for a new search; the list stays where it is
        w->gdLista->setFocus();
        w->edPesquisa->setFocus();
        QVERIFY(w->edPesquisa->hasFocus());
        QCOMPARE(w->edPesquisa->text(), QString());
        QCOMPARE(w->lista().FieldByName(u"NumOrdServ"_s).AsInteger(), 30);
        w->AlterarClick();
        QCOMPARE(w->PageControl->visiblePages(), (QStringList{u"tsOrdem"_s, u"tsComponentes"_s}));
        QCOMPARE(w->edCliente->text(), u"CALCADOS SILVA"_s);
        QCOMPARE(w->linhas().RecordCount(), 2);
        w->ordens().FieldByName(u"Num_Progr"_s).SetValue(12);

        // "Incluir": a number in use, then a free one; the line is left in the panel
        respostas_->answerInput(u"2"_s);
        w->IncluirLinhaClick();
        QCOMPARE(respostas_->texts().last(), u"Componente ja existe"_s);
        respostas_->answerInput(u"5"_s);
        w->IncluirLinhaClick();
        QVERIFY(w->pnComponente->isEnabled());
        w->linhas().FieldByName(u"Componente"_s).SetValue(500);
        w->linhas().FieldByName(u"Quantidade"_s).SetValue(1.5);

        // saving the order asks about the line; Yes posts it
        respostas_->answer(MsgButton::Yes);
        w->GravarClick();
        QCOMPARE(respostas_->texts().last(), u"O componente em edição ainda não foi gravado. Deseja gravá-lo?"_s);
        QCOMPARE(t.db().scalar(u"SELECT Componente FROM OSI WHERE NumOrdServ = 30 AND OrdComp = 5"_s).toInt(), 500);
        QCOMPARE(t.db().scalar(u"SELECT Num_Progr FROM OS WHERE NumOrdServ = 30"_s).toInt(), 12);
        QCOMPARE(w->PageControl->visiblePages(), QStringList{u"tsLista"_s});
        QVERIFY(w->lista().Locate(u"NumOrdServ"_s, 30));
        QCOMPARE(w->lista().FieldByName(u"Num_Progr"_s).AsInteger(), 12);

        // cancelling with a line typed: No drops it, after the question
        w->AlterarClick();
        respostas_->answerInput(u"6"_s);
        w->IncluirLinhaClick();
        respostas_->answer(MsgButton::No);
        w->CancelarClick();
        QCOMPARE(respostas_->texts().last(), u"O componente em edição ainda não foi gravado. Deseja gravá-lo?"_s);
        QCOMPARE(t.db().scalar(u"SELECT COUNT(*) FROM OSI WHERE NumOrdServ = 30 AND OrdComp = 6"_s).toInt(), 0);

        // "Excluir" rebuilds the list
        QVERIFY(w->lista().Locate(u"NumOrdServ"_s, 31));
        respostas_->answer(MsgButton::Yes);
        w->ExcluirClick();
        QCOMPARE(respostas_->texts().last(), u"Confirma exclusao da OS"_s);
        QCOMPARE(numerosDaLista(w->lista()), QStringList{u"30"_s});
        w->close();
    }
};

QTEST_MAIN(TestMovOrdemServico)
#include "tst_movordemservico.moc"
