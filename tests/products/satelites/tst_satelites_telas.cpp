// The register's satellites driven offscreen: the two searches hand their code back to the list,
// the supplier observations' dialog (the close box is "Cancelar"), a refused permission, the
// export of the list as shown and a picture copy that fails.
#include "core/LogSys.h"
#include "core/Parametros.h"
#include "core/Permissoes.h"
#include "core/RunState.h"
#include "data/Tabelas.h"
#include "data/TabelasProdutos.h"
#include "platform/db/Table.h"
#include "platform/gui/DBGrid.h"
#include "platform/gui/DataControls.h"
#include "platform/gui/MessageService.h"
#include "platform/gui/Screens.h"
#include "platform/gui/Snapshot.h"
#include "printing/ExportaRelatorioExcel.h"
#include "products/telas/CadProduto.h"
#include "products/telas/ConsFichaEstoque.h"
#include "products/telas/ConsSaldosPorProduto.h"
#include "products/PesquisaProdutos.h"
#include "products/telas/PesquisaProdutos.h"
#include "products/telas/RecebeObsFornProd.h"
#include "support/PlanilhaXlsx.h"
#include "support/TestDb.h"
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

using namespace pcp;
using namespace pcp::products;
using namespace pcp::gui;
using namespace Qt::Literals::StringLiterals;

class TstSatelitesTelas : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<pcptest::TestDb> test_;
    db::Database* db_ = nullptr;
    std::shared_ptr<ScriptedResponder> r_;

    TFoCadProduto* abre()
    {
        auto* s = Screens::open<TFoCadProduto>(*db_);
        QCoreApplication::processEvents();
        return s;
    }
    // Runs `passo` on the modal dialog T once it shows.
    template <class T> void noDialogo(std::function<void(T&)> passo)
    {
        QTimer::singleShot(0, [passo] {
            T* d = Screens::find<T>();
            QVERIFY(d);
            QVERIFY(d->isShowingModal());
            passo(*d);
            // a step that failed leaves the dialog open: it closes, so the test goes on to report
            if (d->isShowingModal()) d->close();
        });
    }
    QLineEdit* busca(TFoCadProduto* s) { return s->findChild<QLineEdit*>(u"EdProduto"_s); }

private Q_SLOTS:
    void initTestCase_data() { pcptest::engineRows(); }
    void init()
    {
        test_ = std::make_unique<pcptest::TestDb>(pcptest::globalEngine());
        db_ = &test_->db();
        db_->ensureTables(data::sharedTables());
        db_->exec(u"INSERT INTO FILIAL (Filial, NOME) VALUES (1, 'MATRIZ')"_s);
        db_->exec(u"INSERT INTO ESTPROMA (Filial, Cod_Reduz, NOME1, REFERENCIA, SITUACAO) VALUES "
                  "(1, 5, 'CHINELO', '0005', '1'), (1, 12, 'BOTA D''AGUA', '0012', '1'), (1, 30, 'SAPATO', '030', '1'), "
                  "(2, 20, 'BOTA DA OUTRA FILIAL', NULL, '1')"_s);
        db_->exec(u"INSERT INTO OBSEPROD (Filial, Cod_Reduz, Sequencia, Observacao) VALUES "
                  "(1, 30, 1, 'SOLA ''TRATORADA'''), (1, 30, 2, 'COURO')"_s);
        ResetRunState();
        LiberaParametros();
        LiberaPermissoes();
        Run().nFilialAtual = 1;
        Run().cFilialAtual = u"1"_s;
        Run().nFatModNf = 1;
        Run().cUsuario = u"ANA"_s;
        SetLogSysPausas(0, 0);
        r_ = std::make_shared<ScriptedResponder>();
        Messages::install(r_);
    }
    void cleanup()
    {
        Screens::destroyAll();
        Messages::install(nullptr);
        HooksExcel() = {};
        db_ = nullptr;
        test_.reset();
    }

    // "Pesquisa Avançada" lists every branch's BOTA; the one of branch 2 (code 20) puts the list
    // of branch 1 on the nearest code, in the order "Codigo".
    void pesquisaAvancada()
    {
        auto* s = abre();
        busca(s)->setText(u"BOTA"_s);
        int linhas = -1;
        noDialogo<TfoPesqAvancadaProdutos>([&](TfoPesqAvancadaProdutos& d) {
            linhas = d.consulta().RecordCount();
            QVERIFY(d.consulta().Locate(QStringList{u"FILIAL"_s, u"COD_REDUZ"_s}, QVariantList{2, 20}));
            d.DBGrid1DblClick();
        });
        s->botao(u"Button9"_s)->click();
        QCOMPARE(linhas, 2);
        QCOMPARE(Pesquisados().nCodProdutoPesq, 20);
        QCOMPARE(s->findChild<QComboBox*>(u"ComboBox1"_s)->currentText(), u"Codigo"_s);
        QCOMPARE(busca(s)->text(), u"20"_s);
        QCOMPARE(s->produtos()[u"Cod_Reduz"_s].AsInteger(), 30);
        // "Fechar" leaves the list as it was; an empty box opens nothing
        s->findChild<QComboBox*>(u"ComboBox1"_s)->setCurrentText(u"Nome"_s);
        busca(s)->setText(u"CHINELO"_s);
        QCOMPARE(s->produtos()[u"Cod_Reduz"_s].AsInteger(), 5);
        noDialogo<TfoPesqAvancadaProdutos>([](TfoPesqAvancadaProdutos& d) { d.Button1->click(); });
        s->botao(u"Button9"_s)->click();
        QCOMPARE(s->findChild<QComboBox*>(u"ComboBox1"_s)->currentText(), u"Nome"_s);
        QCOMPARE(s->produtos()[u"Cod_Reduz"_s].AsInteger(), 5);
        busca(s)->clear();
        QCoreApplication::processEvents();
        s->Button9Click();
        QVERIFY(!Screens::exists<TfoPesqAvancadaProdutos>());
    }

    // The observation search: a bad code list is answered in words and nothing is lost; a row
    // of a product with two observations hands its code back.
    void pesquisaPorObservacao()
    {
        auto* s = abre();
        r_->clear();
        noDialogo<TfoPesquisaObsProduto>([this](TfoPesquisaObsProduto& d) {
            d.edCodigo->setText(u"30,X"_s);
            d.edObservacao->setText(u"'TRATORADA'"_s);
            d.BotaoPesquisar->click();
            QCOMPARE(r_->shown.size(), 1);
            QVERIFY(r_->shown[0].text.contains(u"30,X"_s));
            QCOMPARE(d.edObservacao->text(), u"'TRATORADA'"_s);
            d.BotaoSelecionar->click();   // no result: nothing happens
            QVERIFY(d.isShowingModal());
            d.edCodigo->setText(u"30"_s);
            d.edObservacao->clear();
            d.BotaoPesquisar->click();
            QCOMPARE(d.resultado().RecordCount(), 2);
            d.resultado().Last();
            d.BotaoSelecionar->click();
        });
        s->botao(u"BotaoPesquisaObs"_s)->click();
        QCOMPARE(Pesquisados().nCodObsProduto, 30);
        QCOMPARE(s->produtos()[u"Cod_Reduz"_s].AsInteger(), 30);
        QCOMPARE(busca(s)->text(), u"30"_s);
        // "Cancelar": nothing chosen, the list stays
        busca(s)->clear();
        noDialogo<TfoPesquisaObsProduto>([](TfoPesquisaObsProduto& d) { d.BotaoCancelar->click(); });
        s->BotaoPesquisaObsClick();
        QCOMPARE(Pesquisados().nCodObsProduto, 0);
        QVERIFY(busca(s)->text().isEmpty());
    }

    // Installation 95: the first double click creates the product's empty row; the close box
    // is "Cancelar" (the typed text goes, the row stays); "Gravar" keeps the text.
    void observacoesFornecedores()
    {
        Run().nFatModNf = 95;
        auto* s = abre();
        s->produtos().Locate(u"Cod_Reduz"_s, 12);
        s->BotaoConsultarClick();
        auto* fornecedor = s->findChild<DBEdit*>(u"edCod_For4"_s);
        QVERIFY(fornecedor);
        noDialogo<TfoRecebeObsFornProd>([](TfoRecebeObsFornProd& d) {
            QCOMPARE(d.observacoes()->State(), db::DsState::Edit);
            auto* e = d.findChild<DBEdit*>(u"edObsForn2"_s);
            QTest::keyClicks(e, u"NÃO GRAVAR"_s);
            e->link().commit(false);
            QCOMPARE(d.observacoes()->FieldByName(u"ObsForn2"_s).AsString(), u"NÃO GRAVAR"_s);
            d.close();
        });
        QTest::mouseDClick(fornecedor, Qt::LeftButton);
        QCOMPARE(db_->scalar(u"SELECT COUNT(*) FROM ObsFornProd WHERE Filial = 1 AND Cod_Reduz = 12"_s).toInt(), 1);
        QVERIFY(db_->scalar(u"SELECT ObsForn2 FROM ObsFornProd WHERE Cod_Reduz = 12"_s).isNull());
        QCoreApplication::processEvents();
        noDialogo<TfoRecebeObsFornProd>([](TfoRecebeObsFornProd& d) {
            auto* e = d.findChild<DBEdit*>(u"edObsForn2"_s);
            QTest::keyClicks(e, u"ENTREGA EM 30 DIAS"_s);
            e->link().commit(false);
            d.JvXPButton1->click();
        });
        s->DBEdit71DblClick();
        QCOMPARE(db_->scalar(u"SELECT ObsForn2 FROM ObsFornProd WHERE Cod_Reduz = 12"_s).toString(), u"ENTREGA EM 30 DIAS"_s);
        QCOMPARE(db_->scalar(u"SELECT COUNT(*) FROM ObsFornProd"_s).toInt(), 1);
        // other installations: nothing
        s->BotaoCancelarClick();
        Screens::destroyAll();
        QCoreApplication::processEvents();
        Run().nFatModNf = 1;
        s = abre();
        s->produtos().Locate(u"Cod_Reduz"_s, 5);
        s->DBEdit71DblClick();
        QVERIFY(!Screens::exists<TfoRecebeObsFornProd>());
        QCOMPARE(db_->scalar(u"SELECT COUNT(*) FROM ObsFornProd WHERE Cod_Reduz = 5"_s).toInt(), 0);
    }

    // A launcher user without "AcessoConsultaFichaEstoque" gets the warning and no card; the
    // balance he may open, on today's month as "MM/YYYY".
    void permissaoRecusada()
    {
        QTemporaryDir login;
        {
            auto l = db::Database::openSqlite(loginDatabaseFile(login.path()));
            l->ensureTables({GruposPorUsuarioDef(), PermissoesPorGrupoDef(), GruposUsuariosDef(), PermissoesDef()});
            l->exec(u"INSERT INTO GruposPorUsuario (CodFilGrupo, CodGrupo, CodUsuario) VALUES (1, 10, 'ANA')"_s);
            l->exec(u"INSERT INTO GruposUsuarios (CodigoGrupo, DescGrupo, Ativo) VALUES (10, 'G', 'S')"_s);
            l->exec(u"INSERT INTO PermissoesPorGrupo (CodGrupoUsuario, Permissao, NomePermissao, DescPermissao) "
                    "VALUES (10, 'S', 'AcessoConsultaSaldoProduto', 'x')"_s);
        }
        auto* s = abre();
        Run().cDirLogin = login.path() + u"/"_s;
        Run().cNivelUsuario = u"USU"_s;
        Run().lOsExec = true;
        Run().lUsuarioLogado = true;
        s->produtos().Locate(u"Cod_Reduz"_s, 12);
        r_->clear();
        s->AbreComando(ComandoCadastro::ConsultaFichaEstoque);
        QVERIFY(!Screens::exists<TFoFichadeEstoque>());
        QCOMPARE(r_->shown.size(), 1);
        QVERIFY2(r_->shown[0].text.startsWith(u"O usuário ANA não possui permissão de acesso para esta função! "_s),
                 qPrintable(r_->shown[0].text));
        s->AbreComando(ComandoCadastro::ConsultaSaldoProduto);
        auto* saldo = Screens::find<TfoConsSaldosPorProduto>();
        QVERIFY(saldo);
        QCOMPARE(saldo->meMesAno->maskText(), QDate::currentDate().toString(u"MM/yyyy"_s));
    }

    // The description log: the product's former names under its code and name; none, an empty grid.
    void logDescricao()
    {
        db_->exec(u"INSERT INTO Sped_AlteraProduto (Filial, Cod_Reduz, DataAlteracao, Descricao) VALUES "
                  "(1, 12, '2026-02-01', 'BOTA'), (1, 30, '2026-02-01', 'OUTRO')"_s);
        auto* s = abre();
        QStringList vistos;
        auto olha = [&] {
            QTimer::singleShot(0, [&] {
                for (QWidget* w : QApplication::topLevelWidgets())
                    if (w->objectName() == u"foLogDescricaoProduto"_s && w->isVisible()) {
                        auto* g = w->findChild<DBGrid*>(u"gridLogDescricao"_s);
                        vistos << w->windowTitle() + u" | "_s + QString::number(g->dataset()->RecordCount());
                        w->close();
                    }
            });
        };
        for (int codigo : {12, 5}) {
            s->produtos().Locate(u"Cod_Reduz"_s, codigo);
            olha();
            s->AbreComando(ComandoCadastro::LogDescricao);
        }
        QCOMPARE(vistos, (QStringList{u"Produto : 12 - BOTA D'AGUA | 1"_s, u"Produto : 5 - CHINELO | 0"_s}));
    }

    // "Exportar Dados": the list's columns as shown, the workbook opened.
    void exportarDados()
    {
        if (!pcptest::temUnzip()) QSKIP("unzip is missing");
        auto* s = abre();
        QTemporaryDir dir;
        const QString arquivo = dir.filePath(u"lista"_s);
        QStringList abertas;
        HooksExcel().abrePlanilha = [&](const QString& p) { abertas << p; };
        s->lista()->setColumnVisible(u"Filial"_s, false);
        r_->answerFile(arquivo);
        QMenu m;
        s->menuSatelites(m);
        QAction* exporta = nullptr;
        for (QAction* a : m.actions())
            if (a->text() == u"Exportar Dados"_s) exporta = a;
        QVERIFY(exporta);
        exporta->trigger();
        QCOMPARE(abertas, QStringList{arquivo + u".xlsx"_s});
        const auto c = pcptest::celulas(abertas[0]);
        QCOMPARE(c.value(u"A1"_s), u"Codigo"_s);
        QCOMPARE(c.value(u"B1"_s), u"Referência"_s);
        QCOMPARE(c.value(u"B2"_s), u"0012"_s);   // the name order: BOTA D'AGUA, CHINELO, SAPATO
        QCOMPARE(c.value(u"B3"_s), u"0005"_s);
        QCOMPARE(c.value(u"C4"_s), u"SAPATO"_s);
        QVERIFY(!c.contains(u"A5"_s));
        QVERIFY2(r_->unscripted == 0, qPrintable(r_->texts().join(u"\n"_s)));
    }

    // "Troca Imagem": a copy that fails is said, with the file named; choosing nothing is no
    // failure; the picture chosen over itself neither.
    void trocaImagem()
    {
        QTemporaryDir fotos;
        Run().cDirImagens = fotos.path();
        auto* s = abre();
        s->produtos().Locate(u"Cod_Reduz"_s, 12);
        s->BotaoConsultarClick();
        r_->clear();
        r_->answerFile(fotos.filePath(u"nao-existe.jpg"_s));
        s->botao(u"BotaoTrocaImagem"_s)->click();
        QCOMPARE(r_->shown.size(), 2);   // the file dialog, then the failure
        QCOMPARE(r_->shown[1].kind, MsgKind::Error);
        QVERIFY2(r_->shown[1].text.contains(u"000012.jpg"_s), qPrintable(r_->shown[1].text));
        r_->clear();
        r_->answerFile(std::nullopt);
        s->botao(u"BotaoTrocaImagem"_s)->click();
        QCOMPARE(r_->shown.size(), 1);
        // "Excluir Imagem" on a product without a picture: nothing deleted, nothing said
        r_->clear();
        r_->answer(MsgButton::Yes);
        s->botao(u"BotaoExcluirImagem"_s)->click();
        QCOMPARE(r_->texts(), QStringList{u"Deseja excluir a imagem do produto?"_s});
    }

    // the two search dialogs as pictures, for the README (PCP_SCREENS_DIR)
    void telas()
    {
        const QString out = qEnvironmentVariable("PCP_SCREENS_DIR");
        if (out.isEmpty() || pcptest::globalEngine() != u"sqlite"_s) QSKIP("PCP_SCREENS_DIR not set");
        auto* s = abre();
        busca(s)->setText(u"BOTA"_s);
        bool avancada = false, obs = false;
        noDialogo<TfoPesqAvancadaProdutos>([&](TfoPesqAvancadaProdutos& d) {
            avancada = saveSnapshot(d, out + u"/TfoPesqAvancadaProdutos.png"_s);
            d.Button1->click();
        });
        s->botao(u"Button9"_s)->click();
        noDialogo<TfoPesquisaObsProduto>([&](TfoPesquisaObsProduto& d) {
            d.edCodigo->setText(u"30"_s);
            d.BotaoPesquisar->click();
            obs = saveSnapshot(d, out + u"/TfoPesquisaObsProduto.png"_s);
            d.BotaoCancelar->click();
        });
        s->BotaoPesquisaObsClick();
        QVERIFY(avancada);
        QVERIFY(obs);
    }
};

QTEST_MAIN(TstSatelitesTelas)
#include "tst_satelites_telas.moc"
