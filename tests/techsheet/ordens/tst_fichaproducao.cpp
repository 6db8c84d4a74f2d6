// Production sheets: made from the technical sheet with the prices of list 1, numbered across
// branches, new lines after the last one with a bounded number of tries, and the print read
// from its display list: the sheet's own product, the line totals and the grand total.
#include "core/RunState.h"
#include "core/Senha.h"
#include "data/Tabelas.h"
#include "platform/db/Table.h"
#include "platform/gui/DBGrid.h"
#include "platform/gui/DataControls.h"
#include "platform/gui/MessageService.h"
#include "platform/gui/PageControl.h"
#include "platform/gui/Snapshot.h"
#include "platform/report/telas/Preview.h"
#include "platform/gui/Screens.h"
#include "support/CaixaDeFechar.h"
#include "support/TestDb.h"
#include "techsheet/telas/CadFichaProducao.h"
#include "techsheet/FichaProducao.h"
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

using namespace pcp;
using namespace pcp::techsheet;
using namespace Qt::Literals::StringLiterals;
using pcptest::TestDb;

namespace {

void prepara(db::Database& db)
{
    db.ensureTables({data::FILIAL(), data::ESTPROMA(), data::FICHATEC(), data::FICHATIT(), data::FICHAPROD(), data::FICHAPRODIT()});
    db.exec(u"INSERT INTO FILIAL (Filial, NOME) VALUES (1, 'FILIAL UM')"_s);
    db.exec(u"INSERT INTO ESTPROMA (Filial, Cod_Reduz, NOME1, REFERENCIA, UNID_PAD, LISTA1) VALUES "
            "(1, 100, 'SAPATO', 'S-100', 'PR', 0), (1, 200, 'BOTA', 'B-200', 'PR', 0), "
            "(1, 500, 'COURO', 'C-500', 'M2', 2.5), (1, 501, 'LINHA', 'L-501', 'M', 0.12345)"_s);
    db.exec(u"INSERT INTO ESTPROMA (Filial, Cod_Reduz, NOME1, UNID_PAD) VALUES (1, 502, 'COLA', 'KG')"_s);   // no price
    db.exec(u"INSERT INTO FICHATEC (Filial, Cod_Reduz, COMPLFICHA) VALUES (1, 100, '')"_s);
    db.exec(u"INSERT INTO FICHATIT (Filial, Cod_Reduz, COMPLFICHA, OrdComp, Componente, QUANTIDADE) VALUES "
            "(1, 100, '', 1, 500, 0.3), (1, 100, '', 2, 501, 2), (1, 100, '', 5, 502, 0.05)"_s);
    // sheets 7 (branch 1) and 9 (branch 2)
    db.exec(u"INSERT INTO FICHAPROD (Filial, Codigo, Cod_Reduz, Quantidade) VALUES (1, 7, 200, 1), (2, 9, 200, 1)"_s);
}

QString texto(const report::Page& p, const QString& elemento, int i = 0)
{
    const QList<const report::DisplayItem*> itens = p.byElement(elemento);
    return i < itens.size() ? itens[i]->text : QString();
}

// Answers the next password dialog with `senha` (OK).
void respondeSenha(const QString& senha)
{
    TFormSenha* f = CriaFormSenha();
    auto* conn = new QMetaObject::Connection;
    *conn = QObject::connect(f, &gui::Form::shown, f, [=] {
        QObject::disconnect(*conn);
        delete conn;
        QTimer::singleShot(0, f, [=] {
            f->EdSenha->setText(senha);
            f->btOk->click();
        });
    });
}

int conta(db::Database& db, const QString& sql) { return db.scalar(sql).toInt(); }

} // namespace

class TestFichaProducao : public QObject {
    Q_OBJECT
private slots:
    void numeroLivre_data()
    {
        QTest::addColumn<int>("tomados");      // numbers from 6 on taken by others
        QTest::addColumn<int>("esperado");     // -1: gave up
        QTest::newRow("livre") << 0 << 6;
        QTest::newRow("três tomados") << 3 << 9;
        QTest::newRow("quase todos") << kTentativasNumero - 1 << 6 + kTentativasNumero - 1;
        QTest::newRow("todos") << kTentativasNumero << -1;
        QTest::newRow("sempre") << 1000000 << -1;
    }
    // Two users adding at once: the second takes the next number, and a run of clashes stops.
    void numeroLivre()
    {
        QFETCH(int, tomados);
        QFETCH(int, esperado);
        int tentativas = 0;
        const std::optional<int> n = ProximoNumeroLivre(6, kTentativasNumero, [&](int numero) {
            ++tentativas;
            return numero >= 6 + tomados;
        });
        QCOMPARE(n.value_or(-1), esperado);
        QVERIFY(tentativas <= kTentativasNumero);
    }

    void criacao_data() { pcptest::engineRows(); }
    // Code after the highest of every branch; lines keep the sheet's numbers; prices of list 1;
    // the next line after 5 is 6.
    void criacao()
    {
        QFETCH(QString, engine);
        TestDb t(engine);
        db::Database& db = t.db();
        prepara(db);
        const int codigo = CriaFichaProducao(db, 1, 100, QDate(2026, 4, 2));
        QCOMPARE(codigo, 10);
        QCOMPARE(db.scalar(u"SELECT Descricao FROM FICHAPROD WHERE Codigo = 10"_s).toString(), u"SAPATO"_s);
        const FichaProducaoImpressao f = LeFichaProducao(db, 1, codigo);
        QStringList linhas;
        for (const LinhaFichaProducao& l : f.linhas)
            linhas << u"%1 %2 %3 %4 %5 %6"_s.arg(l.numItem).arg(l.componente).arg(l.unidade, QString::number(l.quantidade, 'f', 4),
                                                                                    l.precoUnit.toString(), QString::number(l.total(), 'f', 4));
        QCOMPARE(linhas, (QStringList{u"1 500 M2 0.3000 2.5000 0.7500"_s, u"2 501 M 2.0000 0.1235 0.2470"_s,
                                      u"5 502 KG 0.0500 0.0000 0.0000"_s}));
        QCOMPARE(IncluiLinhaFichaProducao(db, 1, codigo).value_or(-1), 6);
        QCOMPARE(IncluiLinhaFichaProducao(db, 1, codigo).value_or(-1), 7);
        QCOMPARE(IncluiLinhaFichaProducao(db, 1, 7).value_or(-1), 1);
        QCOMPARE(CriaFichaProducao(db, 2, 200, QDate(2026, 4, 2)), 11);
    }

    void impressao_data() { pcptest::engineRows(); }
    // The print names the sheet's own product, whatever else is chosen on the screen.
    void impressao()
    {
        QFETCH(QString, engine);
        TestDb t(engine);
        db::Database& db = t.db();
        prepara(db);
        const int codigo = CriaFichaProducao(db, 1, 100, QDate(2026, 4, 2));
        const report::Document doc = RelatorioFichaProducao(LeFichaProducao(db, 1, codigo))->prepare();
        QCOMPARE(doc.pageCount(), 1);
        const report::Page& p = doc.pages[0];
        QCOMPARE(texto(p, u"lbTitulo"_s), u"FICHA DE PRODUÇÃO"_s);
        QCOMPARE(texto(p, u"lbNomeFilial"_s), u"FILIAL UM"_s);
        QCOMPARE(texto(p, u"lbProduto"_s), u"COD.: 100  -  REF.: S-100  -  DESCR.: SAPATO"_s);
        QCOMPARE(texto(p, u"lbNum_Item"_s), u"It."_s);
        QCOMPARE(texto(p, u"lbTotal"_s), u"Preço Tot."_s);
        QCOMPARE(texto(p, u"dbNum_Item"_s, 1), u"002"_s);
        QCOMPARE(texto(p, u"dbDescricao"_s, 0), u"COURO"_s);
        QCOMPARE(texto(p, u"dbQuantidade"_s, 0), u"0,300"_s);
        QCOMPARE(texto(p, u"dbPrecoUnit"_s, 1), u"0,12"_s);
        QCOMPARE(texto(p, u"dbTotal"_s, 0), u"0,75"_s);
        QCOMPARE(texto(p, u"dbTotal"_s, 2), u"0,00"_s);
        QCOMPARE(texto(p, u"lbTotalGeral"_s), u"Total Geral: "_s);
        QCOMPARE(texto(p, u"sumTotal"_s), u"1,00"_s);
    }

    void totalGeral_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("linhas");        // quantity x unit price, ";" between lines
        QTest::addColumn<QStringList>("totais");    // each line's "Preço Tot."
        QTest::addColumn<QString>("geral");
        for (const QString& e : pcptest::engines()) {
            auto caso = [&](const char* nome, const char* linhas, const QStringList& totais, const char* geral) {
                QTest::newRow(qPrintable(e + u" "_s + QString::fromUtf8(nome)))
                    << e << QString::fromLatin1(linhas) << totais << QString::fromLatin1(geral);
            };
            caso("abaixo do centavo", "1x0.004;1x0.004;1x0.004", {u"0,00"_s, u"0,00"_s, u"0,00"_s}, "0,01");
            caso("sete linhas", "1x0.003;1x0.003;1x0.003;1x0.003;1x0.003;1x0.003;1x0.003", QStringList(7, u"0,00"_s), "0,02");
            caso("consumo de seis casas", "0.123456x10", {u"1,23"_s}, "1,23");
            caso("centavos inteiros", "2x1.5;0.5x3", {u"3,00"_s, u"1,50"_s}, "4,50");
        }
    }
    // "Total Geral" sums quantity x unit price over the lines, not the line totals shown to cents;
    // the quantity keeps its six decimals.
    void totalGeral()
    {
        QFETCH(QString, engine);
        QFETCH(QString, linhas);
        QFETCH(QStringList, totais);
        QFETCH(QString, geral);
        TestDb t(engine);
        db::Database& db = t.db();
        prepara(db);
        db.exec(u"INSERT INTO FICHAPROD (Filial, Codigo, Cod_Reduz, Quantidade) VALUES (1, 20, 100, 1)"_s);
        int item = 0;
        for (const QString& l : linhas.split(u';')) {
            const QStringList qp = l.split(u'x');
            db.exec(u"INSERT INTO FICHAPRODIT (Filial, Cod_Ficha, Num_Item, Componente, Descricao, Quantidade, PrecoUnit) "
                    "VALUES (1, 20, ?, 500, 'COURO', ?, ?)"_s,
                    {++item, qp[0].toDouble(), qp[1].toDouble()});
        }
        const report::Document doc = RelatorioFichaProducao(LeFichaProducao(db, 1, 20))->prepare();
        QCOMPARE(doc.pageCount(), 1);
        QStringList impressos;
        for (int i = 0; i < totais.size(); ++i) impressos << texto(doc.pages[0], u"dbTotal"_s, i);
        QCOMPARE(impressos, totais);
        QCOMPARE(texto(doc.pages[0], u"sumTotal"_s), geral);
    }

    // The register's main path: a sheet made from the selected product, a line added and typed,
    // the header saved; "Cancelar" of a new sheet takes it away; the deletion asks the password
    // of its operation; the print previews the selected sheet with its own product.
    void tela()
    {
        auto respostas = std::make_shared<gui::ScriptedResponder>();
        gui::Messages::install(respostas);
        ResetRunState();
        Run().nFilialAtual = 1;
        Run().nFatModNf = 168;
        TestDb t(u"sqlite"_s);
        db::Database& db = t.db();
        prepara(db);
        db.ensureTables({data::ACESSO()});
        db.exec(u"INSERT INTO ACESSO (Codigo, Conteudo, Descricao, Inf_Usuario) VALUES (228, 'Fp', 'Excluir ficha de producao', 'N')"_s);
        db.exec(u"INSERT INTO FICHATEC (Filial, Cod_Reduz, COMPLFICHA) VALUES (1, 200, '')"_s);

        auto* w = new TfoCadFichaProducao(db);
        w->show();
        QApplication::setActiveWindow(w);
        QVERIFY(QTest::qWaitForWindowActive(w));
        QCOMPARE(w->PageControl->visiblePages(), QStringList{u"tsLista"_s});
        QCOMPARE(w->cbOrdem->currentText(), u"Nome"_s);
        QCOMPARE(w->produtos().RecordCount(), 2);   // the products with a technical sheet
        w->edPesquisa->setText(u"sap"_s);
        QCOMPARE(w->produtos().FieldByName(u"Cod_Reduz"_s).AsInteger(), 100);
        if (qEnvironmentVariableIsSet("PCP_SCREENS_DIR"))
            gui::saveSnapshot(*w, qEnvironmentVariable("PCP_SCREENS_DIR") + u"/TfoCadFichaProducao-lista.png"_s);

        // "Incluir": the sheet is stored with the technical sheet's lines and opened in edit
        w->IncluirClick();
        QCOMPARE(w->processo(), u"I"_s);
        QCOMPARE(w->PageControl->visiblePages(), QStringList{u"tsFicha"_s});
        QCOMPARE(w->fichas().FieldByName(u"Codigo"_s).AsInteger(), 10);
        QCOMPARE(w->lbNomeProduto->text(), u"SAPATO"_s);
        QCOMPARE(conta(db, u"SELECT COUNT(*) FROM FICHAPRODIT WHERE Cod_Ficha = 10"_s), 3);
        if (qEnvironmentVariableIsSet("PCP_SCREENS_DIR"))
            gui::saveSnapshot(*w, qEnvironmentVariable("PCP_SCREENS_DIR") + u"/TfoCadFichaProducao-ficha.png"_s);
        w->fichas().FieldByName(u"Quantidade"_s).SetValue(12);
        QCOMPARE(w->findChild<QLineEdit*>(u"edQuantidade"_s)->text(), u"12,000"_s);

        // a line after the last one (5): 6, typed in the panel; an unknown component is named
        w->ComponentesClick();
        QCOMPARE(w->PageControl->visiblePages(), QStringList{u"tsComponentes"_s});
        QCOMPARE(w->linhas().RecordCount(), 3);
        QVERIFY(!w->pnLinha->isEnabled());
        w->IncluirLinhaClick();
        QVERIFY(w->pnLinha->isEnabled());
        QVERIFY(!w->dbgLinhas->isEnabled());
        QVERIFY(!w->findChild<QPushButton*>(u"BotaoFinalizar"_s)->isEnabled());
        QCOMPARE(w->linhas().FieldByName(u"Num_Item"_s).AsInteger(), 6);
        auto digita = [&](const QString& codigo) {
            w->edComponente->setFocus();
            w->edComponente->selectAll();
            QTest::keyClicks(w->edComponente, codigo);
            w->findChild<QWidget*>(u"edQuantidadeLinha"_s)->setFocus();   // leaving the field
        };
        digita(u"777"_s);
        QVERIFY(!respostas->texts().isEmpty());
        QCOMPARE(respostas->texts().last(), u"Componente nao Cadastrado : 777"_s);
        digita(u"500"_s);
        QCOMPARE(w->linhas().FieldByName(u"Descricao"_s).AsString(), u"COURO"_s);
        w->linhas().FieldByName(u"Quantidade"_s).SetValue(1.5);
        w->linhas().FieldByName(u"PrecoUnit"_s).SetValue(2);
        w->GravarLinhaClick();
        QVERIFY(w->pnLinha->isEnabled());   // the panel stays for further changes
        QCOMPARE(w->findChild<QLineEdit*>(u"edQuantidadeLinha"_s)->text(), u"1,500"_s);
        QCOMPARE(w->findChild<QLineEdit*>(u"edPrecoUnit"_s)->text(), u"2,00"_s);
        QCOMPARE(conta(db, u"SELECT Componente FROM FICHAPRODIT WHERE Cod_Ficha = 10 AND Num_Item = 6"_s), 500);
        if (qEnvironmentVariableIsSet("PCP_SCREENS_DIR"))
            gui::saveSnapshot(*w, qEnvironmentVariable("PCP_SCREENS_DIR") + u"/TfoCadFichaProducao-componentes.png"_s);
        w->CancelarLinhaClick();
        QVERIFY(!w->pnLinha->isEnabled());
        w->FinalizarClick();
        QCOMPARE(w->PageControl->visiblePages(), QStringList{u"tsFicha"_s});
        w->GravarClick();
        QCOMPARE(w->PageControl->visiblePages(), QStringList{u"tsLista"_s});
        QCOMPARE(conta(db, u"SELECT Quantidade FROM FICHAPROD WHERE Codigo = 10"_s), 12);

        // a sheet made and cancelled leaves nothing
        w->IncluirClick();
        QCOMPARE(w->fichas().FieldByName(u"Codigo"_s).AsInteger(), 11);
        w->CancelarClick();
        QCOMPARE(conta(db, u"SELECT COUNT(*) FROM FICHAPROD WHERE Codigo = 11"_s), 0);
        QCOMPARE(conta(db, u"SELECT COUNT(*) FROM FICHAPRODIT WHERE Cod_Ficha = 11"_s), 0);

        // "Alterar" then "Cancelar" keeps the stored header
        QVERIFY(w->fichas().FindKey({1, 10}));
        w->AlterarClick();
        QCOMPARE(w->processo(), u"A"_s);
        w->fichas().FieldByName(u"Quantidade"_s).SetValue(99);
        w->CancelarClick();
        QCOMPARE(conta(db, u"SELECT Quantidade FROM FICHAPROD WHERE Codigo = 10"_s), 12);
        QCOMPARE(conta(db, u"SELECT COUNT(*) FROM FICHAPROD WHERE Codigo = 10"_s), 1);

        // the print of sheet 10 names its own product while the list stands on another one
        w->edPesquisa->setText(u"bot"_s);
        QCOMPARE(w->produtos().FieldByName(u"Cod_Reduz"_s).AsInteger(), 200);
        {
            report::ScopedPreviewCapture cap;
            w->ImprimirClick();
            QCOMPARE(cap.documents.size(), 1);
            QCOMPARE(texto(cap.last().pages[0], u"lbProduto"_s), u"COD.: 100  -  REF.: S-100  -  DESCR.: SAPATO"_s);
            QCOMPARE(texto(cap.last().pages[0], u"sumTotal"_s), u"4,00"_s);
            // its preview saves the sheet as PDF and as rich text
            report::PreviewWindow preview(cap.last());
            QVERIFY(preview.findChild<QPushButton*>(u"btnSalvarPdf"_s));
            QVERIFY(preview.findChild<QPushButton*>(u"btnSalvarRtf"_s));
        }

        // deletion: No, a wrong password and the right one
        respostas->answer(gui::MsgButton::No);
        w->ExcluirClick();
        QCOMPARE(respostas->texts().last(), u"Confirma exclusão do registro"_s);
        QCOMPARE(conta(db, u"SELECT COUNT(*) FROM FICHAPROD WHERE Codigo = 10"_s), 1);
        respostas->answer(gui::MsgButton::Yes);
        respondeSenha(u"errada"_s);
        w->ExcluirClick();
        QCOMPARE(respostas->texts().last(), u"Senha invalida"_s);
        QCOMPARE(conta(db, u"SELECT COUNT(*) FROM FICHAPROD WHERE Codigo = 10"_s), 1);
        respostas->answer(gui::MsgButton::Yes);
        respondeSenha(u"fp"_s);
        w->ExcluirClick();
        QCOMPARE(conta(db, u"SELECT COUNT(*) FROM FICHAPROD WHERE Codigo = 10"_s), 0);
        QCOMPARE(conta(db, u"SELECT COUNT(*) FROM FICHAPRODIT WHERE Cod_Ficha = 10"_s), 0);
        QCOMPARE(w->fichas().RecordCount(), 2);   // sheets 7 and 9 of the fixture
        w->close();
    }

    void saidasDaInclusao_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("saida");
        QTest::addColumn<int>("resposta");
        QTest::addColumn<bool>("pergunta");
        QTest::addColumn<bool>("sai");
        for (const QString& e : pcptest::engines()) {
            const QByteArray en = e.toLatin1();
            QTest::addRow("%s, close box, Sim", en.constData()) << e << u"close box"_s << int(gui::MsgButton::Yes) << true << true;
            QTest::addRow("%s, close box, Não", en.constData()) << e << u"close box"_s << int(gui::MsgButton::No) << true << false;
            // what the branch choice's end and "Encerrar" do once their one question is answered
            QTest::addRow("%s, the program's end", en.constData()) << e << u"end"_s << int(gui::MsgButton::No) << false << true;
        }
    }
    // A sheet made by "Incluir" is stored at once with its lines: left by the close box it asks
    // first, naming what goes with it; left by any road, the include nobody saved leaves nothing.
    // "Não" keeps the edit, which "Gravar" then saves as typed.
    void saidasDaInclusao()
    {
        QFETCH(QString, engine);
        QFETCH(QString, saida);
        QFETCH(int, resposta);
        QFETCH(bool, pergunta);
        QFETCH(bool, sai);
        gui::ScopedScript respostas;
        respostas->answer(gui::MsgButton(resposta));
        ResetRunState();
        Run().nFilialAtual = 1;
        TestDb t(engine);
        db::Database& db = t.db();
        prepara(db);
        QPointer<TfoCadFichaProducao> w = new TfoCadFichaProducao(db);
        w->show();
        QVERIFY(w->produtos().Locate(u"Cod_Reduz"_s, 100));
        w->IncluirClick();
        QCOMPARE(w->processo(), u"I"_s);
        const int codigo = w->fichas().FieldByName(u"Codigo"_s).AsInteger();
        auto* quantidade = w->findChild<QLineEdit*>(u"edQuantidade"_s);
        quantidade->setFocus();
        quantidade->selectAll();
        QTest::keyClicks(quantidade, u"7"_s);
        if (saida == u"close box") pcptest::caixaDeFechar(w);
        else gui::Screens::closeWindowsExcept({});
        QCoreApplication::processEvents();
        QCOMPARE(bool(w) && w->isVisible(), !sai);
        if (pergunta)
            QCOMPARE(respostas->texts(), QStringList{u"O registro em edição ainda não foi gravado. Cancelar a edição exclui também "
                                                     "a ficha de produção nova e os seus componentes. Deseja cancelar a edição?"_s});
        else
            QCOMPARE(respostas->texts(), QStringList{});
        const QString ficha = u"SELECT COUNT(*) FROM FICHAPROD WHERE Filial = 1 AND Codigo = %1"_s.arg(codigo);
        const QString linhas = u"SELECT COUNT(*) FROM FICHAPRODIT WHERE Cod_Ficha = %1"_s.arg(codigo);
        if (sai) {
            QCOMPARE(conta(db, ficha), 0);
            QCOMPARE(conta(db, linhas), 0);
            return;
        }
        QCOMPARE(w->processo(), u"I"_s);
        QCOMPARE(quantidade->text().left(1), u"7"_s);
        w->GravarClick();
        QCOMPARE(conta(db, u"SELECT Quantidade FROM FICHAPROD WHERE Filial = 1 AND Codigo = %1"_s.arg(codigo)), 7);
        QCOMPARE(conta(db, linhas), 3);
        w->close();
    }

    void exclusao_data() { pcptest::engineRows(); }
    // A sheet goes with its lines in one transaction; another user's edit of a line stops it whole.
    void exclusao()
    {
        QFETCH(QString, engine);
        TestDb t(engine);
        db::Database& db = t.db();
        prepara(db);
        const int codigo = CriaFichaProducao(db, 1, 100, QDate(2026, 4, 2));
        auto outro = t.another();
        outro->declare(data::FICHAPRODIT());
        outro->lockRecord(u"FICHAPRODIT"_s, db::Database::lockKeyOf({1, codigo, 2}));
        QVERIFY_THROWS_EXCEPTION(db::RecordLocked, ExcluiFichaProducao(db, 1, codigo));
        QCOMPARE(conta(db, u"SELECT COUNT(*) FROM FICHAPRODIT WHERE Cod_Ficha = %1"_s.arg(codigo)), 3);
        outro->unlockRecord(u"FICHAPRODIT"_s, db::Database::lockKeyOf({1, codigo, 2}));
        QVERIFY(ExcluiFichaProducao(db, 1, codigo));
        QCOMPARE(conta(db, u"SELECT COUNT(*) FROM FICHAPRODIT WHERE Cod_Ficha = %1"_s.arg(codigo)), 0);
        QVERIFY(!ExcluiFichaProducao(db, 1, codigo));
        QCOMPARE(conta(db, u"SELECT COUNT(*) FROM FICHAPROD"_s), 2);
    }
};

QTEST_MAIN(TestFichaProducao)
#include "tst_fichaproducao.moc"
