// The stock inquiry screens offscreen, driven by object names: each opened as the product register
// opens it, walking its main path.
#include "core/RunState.h"
#include "data/Tabelas.h"
#include "platform/db/MemTable.h"
#include "platform/gui/DBGrid.h"
#include "platform/gui/MaskEdit.h"
#include "platform/gui/MessageService.h"
#include "platform/gui/Screens.h"
#include "platform/sys/Paths.h"
#include "products/telas/AbreConsultasEstoque.h"
#include "products/telas/ConsFichaEstoque.h"
#include "products/telas/ConsFichaEstoque2.h"
#include "products/telas/ConsSaldosPorProduto.h"
#include "products/telas/ConsultaEntradasProdutos.h"
#include "products/telas/ConsultaMovProduto.h"
#include "products/telas/PainelProdutos.h"
#include "support/Foco.h"
#include "support/Notas.h"
#include "support/TestDb.h"
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QComboBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

using namespace pcp;
using namespace pcp::products;
using namespace Qt::StringLiterals;
using pcptest::ItemNota;

namespace {

// Drives the stock inquiry windows from code: it fills their fields, clicks their buttons and
// reads the results back from edits, grids and in-memory tables. Before each test the global run
// state is reset, a scripted message responder is installed and a new SQLite database receives the
// same March 2026 movements, so the expected figures can be worked out from that one data set.
// Screens are opened either through the functions that the register uses or by direct
// construction. They work on the test's database, so they have to be gone before it is released.
constexpr int kProduto = 10;

// The edit is looked up by object name and used without a null check, so a renamed control crashes
// the test instead of failing a comparison. Padding around the text is ignored.
QString texto(QWidget* w, const QString& nome) { return w->findChild<QLineEdit*>(nome)->text().trimmed(); }

} // namespace

class TestTelasEstoque : public QObject {
    Q_OBJECT
private:
    // This folder lives as long as the test object, so a file written in it by one test is still
    // there for the next unless it is removed.
    QTemporaryDir programa_;
    std::unique_ptr<pcptest::TestDb> t_;
    // Shared with the message service, so a test can read back the messages that the screens
    // showed.
    std::shared_ptr<gui::ScriptedResponder> r_;

    // The first star opens the unique_ptr, the second asks TestDb for its database.
    db::Database& db() { return **t_; }
    // Twelve movements of the product in March 2026, in deposits 1 and 1234 (two of the latter).
    void movimentos()
    {
        pcptest::Notas n(db());
        n.historicosPadrao();
        // Product 11 gets no movements or sizes; it is there so that a test can move away from the
        // main product.
        n.produto(kProduto, 2.0, 0, u"SAPATO"_s).produto(11, 1.0, 0, u"BOLSA"_s);
        db().exec(u"INSERT INTO CLIFOR (Filial, Cod_Clifor, NOME) VALUES (1, 30, 'FORNECEDOR BETA')"_s);
        // One code is the beginning of the other, so a screen that cut the colour code to three
        // digits would pick the wrong colour.
        db().exec(u"INSERT INTO CORES (Codigo, Descricao) VALUES (123, 'AZUL'), (1234, 'AZUL MARINHO')"_s);
        db().exec(u"INSERT INTO TAMANHO (Filial, Cod_Reduz, TAMANHO) VALUES (1, 10, '33'), (1, 10, '34')"_s);
        // Balance of February, the month before the movements: quantity 100 and value 500 in size
        // 33 of deposit 1. The card for March opens with these figures.
        n.saldo(u"202602"_s, kProduto, 100, 500, 0, u"33"_s, 1);
        // Note 100 + k is dated the k-th of March with quantity 1, so note 105 falls on the 5th. k
        // = 11 and 12 go to 1234, the other ten to 1.
        for (int k = 1; k <= 12; ++k) {
            ItemNota i;
            i.nota = 100 + k;
            i.dia = QDate(2026, 3, k);
            i.produto = kProduto;
            i.quantidade = 1;
            i.tamanho = u"33"_s;
            i.clifor = 30;
            i.deposito = k > 10 ? 1234 : 1;
            n.notaComItem(1, i);
        }
    }

private Q_SLOTS:
    void init()
    {
        // The reset comes first because it would wipe the branch and installation values set right
        // after it.
        ResetRunState();
        Run().nFilialAtual = 1;
        Run().nFatModNf = 1;
        SetProgramDir(programa_.path());
        r_ = std::make_shared<gui::ScriptedResponder>();
        gui::Messages::install(r_);
        t_ = std::make_unique<pcptest::TestDb>(u"sqlite"_s);
        // The tables must exist before movimentos inserts into them.
        db().ensureTables(data::sharedTables());
        movimentos();
    }
    void cleanup()
    {
        // Screens hold on to the database, so they are destroyed before it is. cleanup also runs
        // after a failed test, which takes care of windows left open.
        gui::Screens::destroyAll();
        t_.reset();
    }

    void fichaPorDeposito()
    {
        // The opener picks the window class from the run state; the cast gives null when another
        // class came back, and the check stops the test there.
        auto* w = qobject_cast<TFoFichadeEstoque*>(AbreConsultaFichaEstoque(db(), kProduto, QDate(2026, 3, 16)));
        QVERIFY(w);
        // The month and year come from the date passed in: 16 March 2026 gives 032026.
        QCOMPARE(w->meMesAno->maskText(), u"032026"_s);
        QCOMPARE(w->produtos()->produtoAtual(), kProduto);
        // the five price captions each whole, apart, and their values beside them
        w->show();
        // Forces the layout to place the labels now; otherwise the widths and positions measured
        // below might not be final.
        w->layout()->activate();
        for (size_t i = 0; i < 5; ++i) {
            QVERIFY(w->lbListas[i]->width() >= w->lbListas[i]->sizeHint().width());
            QVERIFY(w->lbPrecos[i]->geometry().left() >= w->lbListas[i]->geometry().right());
            if (i > 0) QVERIFY(w->lbListas[i]->geometry().left() > w->lbPrecos[i - 1]->geometry().right());
        }
        w->meDepIni->setText(u"1"_s);
        w->meDepFim->setText(u""_s);   // one bound empty: every deposit
        w->btIniciar->click();
        // Opening quantity and value are the February balance, 100 and 500.
        QCOMPARE(texto(w, u"Edit1"_s), u"100,0000"_s);
        QCOMPARE(texto(w, u"sa01"_s), u"500,0000"_s);
        QCOMPARE(texto(w, u"d1"_s), u"01"_s);
        // The first page holds eleven movements, so its last row is note 111 and note 112 has to
        // wait.
        QCOMPARE(texto(w, u"dc11"_s), u"111"_s);
        QCOMPARE(texto(w, u"c1"_s), u"30 FORNECEDOR BETA"_s);
        // shown from its first letter, not scrolled to its end
        QCOMPARE(w->findChild<QLineEdit*>(u"c1"_s)->cursorPosition(), 0);
        // Running balance: the opening 100 plus ten entries of 1 gives 110 on the tenth row.
        QCOMPARE(texto(w, u"sf10"_s), u"110,0000"_s);
        QCOMPARE(texto(w, u"sf11"_s), u"111,000"_s);
        // waiting for the next page: only "Proximo", and the screen does not close
        QVERIFY(w->btProximo->isEnabled());
        QVERIFY(!w->btIniciar->isEnabled());
        QVERIFY(!w->btFechar->isEnabled());
        // The closing total stays empty until the last page has been reached.
        QVERIFY(texto(w, u"Edit15"_s).isEmpty());
        // close() returns false when the window refuses, so the pending listing also blocks
        // closing by means other than the button.
        QVERIFY(!w->close());
        w->btProximo->click();
        QCOMPARE(texto(w, u"dc1"_s), u"112"_s);
        // The rows of the previous page must be cleared: with one movement left, the second row
        // has to be empty.
        QVERIFY(texto(w, u"dc2"_s).isEmpty());
        // 100 plus all twelve entries of 1 gives 112.
        QCOMPARE(texto(w, u"Edit15"_s), u"112,0000"_s);
        QCOMPARE(texto(w, u"edPedidos"_s), u"0,0000"_s);
        QVERIFY(!w->btProximo->isEnabled());
        QVERIFY(w->btFechar->isEnabled());
        // a deposit range of 1234 alone
        w->meDepIni->setText(u"1234"_s);
        w->meDepFim->setText(u"1000"_s);
        w->btIniciar->click();
        QCOMPARE(texto(w, u"dc1"_s), u"111"_s);
        QCOMPARE(texto(w, u"dc2"_s), u"112"_s);
        QVERIFY(texto(w, u"dc3"_s).isEmpty());
        // Two movements fit on one page, so the listing ends at once and can be started again
        // without going through btProximo.
        QVERIFY(w->btIniciar->isEnabled());
        QCOMPARE(r_->unscripted, 0);
    }

    void fichaPorCor()
    {
        // Must be set before the opener is called: with 148 the same function returns the card by
        // colour and size instead of the one by deposit. init puts the value back for the next
        // test.
        Run().nFatModNf = 148;
        auto* w = qobject_cast<TfoConsFichaEstoque2*>(AbreConsultaFichaEstoque(db(), kProduto, QDate(2026, 3, 16)));
        QVERIFY(w);
        // Entry 0 stands for all colours, so the two registered ones take positions 1 and 2.
        QCOMPARE(w->cbCor->itemText(0), u"000 - TODAS"_s);
        QCOMPARE(w->cbCor->itemText(2), u"1234 - AZUL MARINHO"_s);
        QCOMPARE(w->cbTam->count(), 1);
        // Sizes are not loaded on opening. This call fills the list for the current product: the
        // "all" entry plus 33 and 34 makes three.
        w->entraTamanhos();
        QCOMPARE(w->cbTam->count(), 3);
        w->cbTam->setCurrentIndex(1);   // "33"
        w->cbCor->setCurrentIndex(2);   // colour 1234, not 123
        w->btIniciar->click();
        QCOMPARE(texto(w, u"dc1"_s), u"111"_s);
        QCOMPARE(texto(w, u"c1"_s), u"FORNECEDOR BETA"_s);
        // Just notes 111 and 112 are in colour 1234, and the opening balance belongs to 1, so the
        // total is 0 + 1 + 1 = 2.
        QCOMPARE(texto(w, u"Edit15"_s), u"2,0000"_s);
        // another product: the size list offers only "TODOS" again
        w->produtos()->posicionaCodigo(11);
        QCOMPARE(w->cbTam->count(), 1);
        // The chosen colour goes back to "all" together with the size list, so no filter of the
        // previous product remains.
        QCOMPARE(w->cbCor->currentIndex(), 0);
    }

    void saldosPorProduto()
    {
        // A balance of 7 in size 34 and colour 1234 for March itself, the month this screen opens
        // with.
        pcptest::Notas(db()).saldo(u"202603"_s, kProduto, 7, 0, 0, u"34"_s, 1234);
        // A product of branch 2, to show that the list is not limited to the current branch: with
        // 10 and 11 it makes three.
        db().exec(u"INSERT INTO ESTPROMA (Filial, Cod_Reduz, NOME1) VALUES (2, 12, 'CINTO')"_s);
        auto* w = qobject_cast<TfoConsSaldosPorProduto*>(AbreConsultaSaldoProduto(db(), kProduto, QDate(2026, 3, 16)));
        QVERIFY(w);
        // the list holds every branch's products; the code search found the branch's own
        QCOMPARE(w->produtos()->tabela().RecordCount(), 3);
        QCOMPARE(w->produtos()->produtoAtual(), kProduto);
        // the code search stays when the window comes back to the front
        auto* codigo = w->produtos()->findChild<QLineEdit*>(u"Edit1"_s);
        QCOMPARE(codigo->text(), QString::number(kProduto));
        // The helper returns the search text after the window comes back and after a normal entry
        // into the field: kept in the first case, cleared in the second.
        QCOMPARE(pcptest::buscaAoVoltarEAoEntrar(codigo), (QStringList{QString::number(kProduto), QString()}));
        QCOMPARE(w->meMesAno->maskText(), u"03/2026"_s);
        QVERIFY(w->chkTodasAsLojas->isHidden());
        w->btOK->click();
        QCOMPARE(w->saldos().RecordCount(), 1);
        // 34 is the product's second size, after 33, so its quantity lands in Tamanho2 and its
        // caption on grid column 4.
        QCOMPARE(w->saldos().FieldByName(u"Tamanho2"_s).AsFloat(), 7.0);
        QCOMPARE(w->saldos().FieldByName(u"Cor"_s).AsString(), u"AZUL MARINHO (1234)"_s);
        QCOMPARE(w->grdSaldos->columns().at(4).title, u"34"_s);
        w->chkOcultarTamanhos->setChecked(true);
        // Hiding sizes leaves the first size column in place and removes the later one, even
        // though 34 is where the balance is.
        QVERIFY(!w->grdSaldos->isColumnHidden(2));   // the first size
        QVERIFY(w->grdSaldos->isColumnHidden(4));
    }

    void entradasECustos()
    {
        auto* w = new TfoConsultaEntradasProdutos(db());
        QVERIFY(w->posicionaProduto(1, kProduto));
        QCOMPARE(w->edNome->text(), u"SAPATO"_s);
        QVERIFY(!w->posicionaProduto(1, 999));
        // A failed search leaves the screen on the product found before, not blank.
        QCOMPARE(w->edCodigo->text(), u"10"_s);
        w->meData->setText(u"05/03/2026"_s);
        w->BotaoConsultar->click();
        // from the 5th of March up to today: eight entries, the newest first
        QCOMPARE(w->resultado().RecordCount(), 8);
        w->resultado().First();
        // Note 112, dated the 12th, is the latest movement and therefore comes first.
        QCOMPARE(w->resultado().FieldByName(u"NumeroNota"_s).AsInteger(), 112);
        delete w;
    }

    // "Ajuda?" is offered only where its page is: beside the program or in its folder
    void ajudaComPagina_data()
    {
        QTest::addColumn<bool>("pagina");
        QTest::newRow("sem página") << false;
        QTest::newRow("com página") << true;
    }
    void ajudaComPagina()
    {
        QFETCH(bool, pagina);
        const QString arquivo = QDir(programa_.path()).filePath(u"ajuda/Hlp_TfoConsultaMovProduto.html"_s);
        // Removes a page left by an earlier row, so that the row without a page really runs
        // without one.
        QFile::remove(arquivo);
        if (pagina) {
            QVERIFY(QDir().mkpath(QFileInfo(arquivo).path()));
            // The file object goes out of scope at the end of this block, which closes it and puts
            // the page on disk before the screen is built.
            QFile f(arquivo);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("<html></html>");
        }
        auto* w = new TfoConsultaMovProduto(db());
        // isHidden is used because the window is never shown: isVisible would be false in both
        // rows and prove nothing.
        QCOMPARE(!w->findChild<QPushButton*>(u"btAjuda"_s)->isHidden(), pagina);
        QCOMPARE(PaginaAjuda(u"TfoConsultaMovProduto"_s).isEmpty(), !pagina);
        delete w;
        QFile::remove(arquivo);
    }

    void movimentacao()
    {
        auto* w = new TfoConsultaMovProduto(db());
        QVERIFY(!w->btListar->isEnabled());
        w->eProduto->setText(QString::number(kProduto));
        w->btConsultar->click();
        QCOMPARE(w->itens().RecordCount(), 12);
        // Twelve items of quantity 1 add up to 12,00.
        QCOMPARE(w->lbQuantidade->text(), u"Quantidade : 12,00"_s);
        QVERIFY(w->btListar->isEnabled());
        QCOMPARE(w->notas().RecordCount(), 12);
        // The item list follows the current note, and each note was created with a single item.
        QCOMPARE(w->itensNota().RecordCount(), 1);
        // Enter in a grid goes to the next column, after the last back to the first
        w->grdItens->setCurrentIndex(w->grdItens->model()->index(0, 0));
        QTest::keyClick(w->grdItens, Qt::Key_Return);
        QCOMPARE(w->grdItens->currentIndex().column(), 1);
        // The last column is taken from the model, so the wrap-around check still holds when
        // columns are added.
        const int ultima = w->grdItens->model()->columnCount() - 1;
        w->grdItens->setCurrentIndex(w->grdItens->model()->index(0, ultima));
        QTest::keyClick(w->grdItens, Qt::Key_Return);
        QCOMPARE(w->grdItens->currentIndex().column(), 0);
        w->ordenaPor(u"Num_Nota"_s);
        QCOMPARE(w->ordem(), u"Num_Nota"_s);
        w->itens().First();
        // Sorting by note number is ascending, so the lowest, 101, comes first.
        QCOMPARE(w->itens().FieldByName(u"Num_Nota"_s).AsInteger(), 101);
        // A CFOP that is not a number must end in a message instead of a query with a wrong
        // filter; the responder keeps the text so it can be compared.
        w->eCfop->setText(u"abc"_s);
        w->btConsultar->click();
        QCOMPARE(r_->shown.last().text, u"'abc' não é um valor inteiro válido"_s);
        delete w;
    }
};

// Widgets need a full QApplication, so the GUI variant of the main macro is required here.
QTEST_MAIN(TestTelasEstoque)
#include "tst_telas_estoque.moc"
