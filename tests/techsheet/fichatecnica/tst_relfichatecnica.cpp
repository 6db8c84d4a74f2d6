// The sheet print screens and the where-used list driven as a user would, on both engines: the
// product list by classification, the supplier and division choices of the print by reference,
// and the question of the where-used list before its print dialog.
#include "consumos/ConsumoFixture.h"
#include "platform/gui/DBGrid.h"
#include "platform/gui/MaskEdit.h"
#include "platform/gui/MessageService.h"
#include "printing/TextCapture.h"
#include "support/TestDb.h"
#include "techsheet/telas/RelFichaTecnica.h"
#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QtTest>

using namespace pcp;
using namespace pcp::techsheet;
using namespace Qt::Literals::StringLiterals;
using pcp::gui::MsgButton;

namespace {

// Products 1 to 4 in four classifications, sheet of product 1 with components 10 and 11 of two
// suppliers; the classification levels 3, 4 and 5 of the branch.
void empresa(db::Database& db)
{
    pcptest::ConsumoFixture f(db);
    f.aplica(1, u"CABEDAL"_s);
    const char* sql = "INSERT INTO ESTPROMA (Filial, Cod_Reduz, NOME1, REFERENCIA, Nivel1, Nivel2, Nivel3, Nivel4, Nivel5) "
                      "VALUES (1, ?, ?, ?, ?, ?, ?, ?, ?)";
    const QList<QVariantList> produtos{{1, u"SAPATO"_s, u"S1"_s, u"01"_s, u"002"_s, u"0003"_s, u"04"_s, u"05"_s},
                                       {2, u"BOTA"_s, u"B2"_s, u"01"_s, u"003"_s, u"0001"_s, u""_s, u""_s},
                                       {3, u"SANDALIA"_s, u"A3"_s, u"02"_s, u"001"_s, u"0001"_s, u""_s, u""_s},
                                       {4, u"TENIS"_s, u"T4"_s, u"01"_s, u"002"_s, u"0007"_s, u""_s, u""_s},
                                       {10, u"COURO"_s, u"C10"_s, u"50"_s, u"001"_s, u"0001"_s, u"01"_s, u"07"_s},
                                       {11, u"LINHA"_s, u"L11"_s, u"50"_s, u"002"_s, u"0001"_s, u"02"_s, u"08"_s}};
    for (const QVariantList& p : produtos) db.exec(QString::fromLatin1(sql), p);
    f.ficha(1);
    f.linhaFicha(1, 1, 10, 2, 1);
    f.linhaFicha(1, 2, 11, 3, 1);
    db.exec(u"INSERT INTO ESTNIV3 (Filial, Nivel3, Descric3) VALUES (1, '0001', 'COUROS')"_s);
    db.exec(u"INSERT INTO ESTNIV4 (Filial, Nivel4, Descric4) VALUES (1, '01', 'CALCADOS'), (1, '02', 'ACESSORIOS')"_s);
    db.exec(u"INSERT INTO ESTNIV5 (Filial, Nivel5, Descric5) VALUES (1, '07', 'CURTUME SUL'), (1, '08', 'FIOS NORTE')"_s);
}

QStringList itens(QComboBox* c)
{
    QStringList l;
    for (int i = 0; i < c->count(); ++i) l << c->itemText(i);
    return l;
}

} // namespace

class TstRelFichaTecnica : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() { Hooks().agora = [] { return QDateTime(QDate(2024, 3, 5), QTime(8, 0, 1)); }; }

    // The column shows the five levels joined; the search goes by the three first levels,
    // characters 1-2, 3-5 and 6-9, to the nearest product.
    void classificacao_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<int>("produto");
        for (const QString& e : pcptest::engines()) {
            QTest::addRow("%s, first level", qPrintable(e)) << e << u"02"_s << 3;
            QTest::addRow("%s, second level", qPrintable(e)) << e << u"01003"_s << 2;
            QTest::addRow("%s, third level", qPrintable(e)) << e << u"010020007"_s << 4;
            QTest::addRow("%s, third level begun", qPrintable(e)) << e << u"0100200"_s << 1;
            QTest::addRow("%s, nearest after", qPrintable(e)) << e << u"01004"_s << 3;
        }
    }
    void classificacao()
    {
        QFETCH(QString, engine);
        QFETCH(QString, texto);
        pcptest::TestDb db(engine);
        empresa(*db);
        TfoRelFichaTecnica w(*db);
        w.show();
        w.cbOrdem->setCurrentIndex(2);
        auto* g = w.dbgProdutos;
        QCOMPARE(g->datasetModel()->displayText(0, 0), u"1"_s);
        QCOMPARE(g->datasetModel()->displayText(0, 4), u"0100200030405"_s);
        w.edPesquisa->setText(texto);
        QTEST(int(g->datasetModel()->dataset()->FieldByName(u"Cod_Reduz"_s).AsInteger()), "produto");
    }

    // By code, name and reference the search goes to the nearest key too, not only to an equal
    // or a beginning one.
    void pesquisaAoMaisProximo_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<int>("ordem");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<int>("produto");
        for (const QString& e : pcptest::engines()) {
            QTest::addRow("%s, code equal", qPrintable(e)) << e << 0 << u"4"_s << 4;
            QTest::addRow("%s, code nearest after", qPrintable(e)) << e << 0 << u"5"_s << 10;
            QTest::addRow("%s, name begun", qPrintable(e)) << e << 1 << u"SAP"_s << 1;
            QTest::addRow("%s, name nearest after", qPrintable(e)) << e << 1 << u"CZ"_s << 11;
            QTest::addRow("%s, reference nearest after", qPrintable(e)) << e << 3 << u"B3"_s << 10;
            QTest::addRow("%s, reference past the last", qPrintable(e)) << e << 3 << u"ZZ"_s << 4;
        }
    }
    void pesquisaAoMaisProximo()
    {
        QFETCH(QString, engine);
        QFETCH(int, ordem);
        QFETCH(QString, texto);
        pcptest::TestDb db(engine);
        empresa(*db);
        TfoRelFichaTecnica w(*db);
        w.show();
        w.cbOrdem->setCurrentIndex(ordem);
        w.edPesquisa->setText(texto);
        QTEST(int(w.dbgProdutos->datasetModel()->dataset()->FieldByName(u"Cod_Reduz"_s).AsInteger()), "produto");
    }

    // By reference: the lists show the descriptions (level 3 also its code); the supplier and
    // division choices hold until a print is made, level 3 beyond it.
    // By reference the settings come in the order of the screen: "Origem", "Mes/Ano do saldo",
    // "Nivel 3" (its list 400 pixels wide), "Num. OP", "Divisão", "Fornecedor".
    void ajustesPorReferencia()
    {
        pcptest::TestDb db(u"sqlite"_s);
        empresa(*db);
        TfoRelFichaTecnicaKLVT w(*db);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        const QList<QWidget*> ordem{w.edAteSubnivel, w.edQtdMaquinas, w.edOrigem, w.meMesAno, w.cbNivel3, w.edNumOP, w.cbDivisao, w.cbFornecedor};
        for (int i = 1; i < ordem.size(); ++i)
            QVERIFY2(ordem[i - 1]->mapTo(&w, QPoint()).y() < ordem[i]->mapTo(&w, QPoint()).y(), qPrintable(ordem[i]->objectName()));
        QCOMPARE(w.cbNivel3->view()->minimumWidth(), 400);
    }

    void escolhasAteImprimir_data() { pcptest::engineRows(); }
    void escolhasAteImprimir()
    {
        QFETCH(QString, engine);
        pcptest::TestDb db(engine);
        empresa(*db);
        TfoRelFichaTecnicaKLVT w(*db);
        w.show();
        QCOMPARE(itens(w.cbNivel3), (QStringList{QString(), u"COUROS  0001"_s}));
        QCOMPARE(itens(w.cbDivisao), (QStringList{QString(), u"ACESSORIOS"_s, u"CALCADOS"_s}));
        QCOMPARE(itens(w.cbFornecedor), (QStringList{QString(), u"CURTUME SUL"_s, u"FIOS NORTE"_s}));
        QVERIFY(w.posiciona(1));
        w.cbNivel3->setCurrentIndex(1);
        w.cbDivisao->setCurrentIndex(2);
        w.cbFornecedor->setCurrentIndex(1);
        CapturaRelatorio cap;
        gui::ScopedScript s;
        s->answer(MsgButton::No);
        w.btnOKClick();
        QCOMPARE(s->texts(), QStringList{u"Confirma Emissao"_s});
        QVERIFY(cap.trabalhos.isEmpty());
        QCOMPARE(w.cbDivisao->currentData().toString(), u"01"_s);
        QCOMPARE(w.cbFornecedor->currentData().toString(), u"07"_s);
        s->answer(MsgButton::Yes);
        w.btnOKClick();
        QCOMPARE(cap.trabalhos.size(), 1);
        // only the supplier's and division's component printed
        const QString texto = cap.texto();
        QVERIFY(texto.contains(u"COURO"_s));
        QVERIFY(!texto.contains(u"LINHA"_s));
        QCOMPARE(w.cbDivisao->currentIndex(), 0);
        QCOMPARE(w.cbFornecedor->currentIndex(), 0);
        QCOMPARE(w.cbNivel3->currentData().toString(), u"0001"_s);
    }

    // The where-used list asks before its print dialog: "No" shows no dialog.
    void componentesPerguntaAntes_data() { pcptest::engineRows(); }
    void componentesPerguntaAntes()
    {
        QFETCH(QString, engine);
        pcptest::TestDb db(engine);
        empresa(*db);
        CapturaRelatorio cap;
        gui::ScopedScript s;
        s->answer(MsgButton::No);
        QPointer<TfoRelComponentesComFicha> w = new TfoRelComponentesComFicha(*db);
        w->show();
        w->btnIniciarClick();
        QCOMPARE(s->texts(), QStringList{u"Confirma Emissao"_s});
        QCOMPARE(cap.dialogos, 0);
        QVERIFY(cap.trabalhos.isEmpty());
        s->answer(MsgButton::Yes);
        w->btnIniciarClick();
        QCOMPARE(cap.dialogos, 1);
        QCOMPARE(cap.trabalhos.size(), 1);
        QTRY_VERIFY(w.isNull());
    }
};

QTEST_MAIN(TstRelFichaTecnica)
#include "tst_relfichatecnica.moc"
