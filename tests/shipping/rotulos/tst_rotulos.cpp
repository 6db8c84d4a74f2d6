// The corrugated-box labels of an invoice and the interior box labels of a programme: items,
// boxes and marks on rows in memory, the layouts by display list, and the screens on both engines.
#include "core/RunState.h"
#include "data/Tabelas.h"
#include "planning/PlanningFixture.h"
#include "platform/gui/MessageService.h"
#include "platform/report/telas/Preview.h"
#include "platform/report/Report.h"
#include "shipping/QRRotuloCaixaCorrugada.h"
#include "shipping/RotuloCorrugado.h"
#include "shipping/RotuloInterior.h"
#include "shipping/telas/TelasCaixas.h"
#include "support/DocumentaImpressao.h"
#include "support/TestDb.h"
#include <QCheckBox>
#include <QLineEdit>
#include <QPointer>
#include <QTableWidget>
#include <QtTest>

using namespace pcp;
using namespace pcp::shipping;
using pcp::gui::MsgButton;
using Qt::StringLiterals::operator""_s;

namespace {

LinhaNotaRotulo linha(const QString& desc, double preco, int pares, const QString& tam = u"34"_s, const QString& ref = {})
{
    return LinhaNotaRotulo{0, desc, Currency::fromDouble(preco), pares, 20, tam, ref, {}};
}

// An invoice of customer 20 with two items: 34 x 10 and 35 x 15 at 10.5, then 5 pairs without
// size at 7; an approval invoice and one of operation 4999.
void nota(db::Database& db, bool comCliente = true)
{
    pcptest::PlanningFixture f(db);
    f.branch(1);
    if (comCliente)
        db.exec(u"INSERT INTO CLIFOR (Filial, Cod_Clifor, NOME, ENDERECO, NUMERO, COMPLEMENTO, CIDADE, ESTADO, COD_CEPEND) "
                "VALUES (1, 20, 'CALCADOS VINTE', 'RUA DAS FLORES', 120, 'SALA 2', 'NOVO HAMBURGO', 'RS', '93300000')"_s);
    db.exec(u"INSERT INTO CLIFOR (Filial, Cod_Clifor, NOME) VALUES (1, 21, 'OUTRO CLIENTE')"_s);
    f.header(1, 300, 20, 1, u"OC-77"_s);
    const QVariant dt = db.toStorage(db::FieldKind::Date, QDate(2026, 12, 10));
    db.exec(u"INSERT INTO NOTAS (Filial, Num_Nota, Tipo_Nota, Cod_Clifor, DT_ENTRADA, Nat_Oper) VALUES (1, 4512, 1, 20, ?, 5101), "
            "(1, 4513, 1, 21, ?, 5917), (1, 4514, 1, 21, ?, 4999)"_s,
            {dt, db.toStorage(db::FieldKind::Date, QDate(2026, 12, 11)), dt});
    auto item = [&](int n, const QString& desc, double preco, const QString& tam, double q, const QString& venda) {
        db.exec(u"INSERT INTO NOTAI (Filial, Num_Nota, Tipo_Nota, Cod_Clifor, DT_ENTRADA, Num_Item, Cod_Reduz, DESCR_PROD, PRECO_UNIT, "
                "TAMANHO, QUANTIDADE, Ord_Compra, COD_VENDA) VALUES (1, 4512, 1, 20, ?, ?, 7, ?, ?, ?, ?, 300, ?)"_s,
                {dt, n, desc, preco, tam, q, venda});
    };
    item(1, u"SAPATO PRETO"_s, 10.5, u"34"_s, 10, u"Y"_s);   // a mark of another screen stays
    item(2, u"SAPATO PRETO"_s, 10.5, u"35"_s, 15, {});
    item(3, u"SAPATO AZUL"_s, 7, {}, 5, {});
}

QStringList marcas(db::Database& db)
{
    return pcptest::rows(db, u"SELECT Num_Item, COD_VENDA FROM NOTAI ORDER BY Num_Item"_s);
}

} // namespace

class TstRotulos : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        ResetRunState();
        Run().cNomeFilial = u"FILIAL UM"_s;
    }

    // ---- corrugated-box labels -----------------------------------------------------------------

    void itens_data()
    {
        QTest::addColumn<QStringList>("linhas");   // "description:price"
        QTest::addColumn<QList<int>>("itens");
        QTest::addColumn<QList<qsizetype>>("marcadas");
        QTest::newRow("one run") << QStringList{u"A:1"_s, u"A:1"_s, u"A:1"_s} << QList<int>{1, 1, 1} << QList<qsizetype>{2};
        QTest::newRow("price differs") << QStringList{u"A:1"_s, u"A:2"_s} << QList<int>{1, 2} << QList<qsizetype>{0, 1};
        QTest::newRow("apart") << QStringList{u"A:1"_s, u"B:1"_s, u"A:1"_s} << QList<int>{1, 2, 3} << QList<qsizetype>{0, 1, 2};
        QTest::newRow("none") << QStringList{} << QList<int>{} << QList<qsizetype>{};
    }
    void itens()
    {
        QFETCH(QStringList, linhas);
        QFETCH(QList<int>, itens);
        QFETCH(QList<qsizetype>, marcadas);
        QList<LinhaNotaRotulo> l;
        for (const QString& s : linhas) l << linha(s.section(u':', 0, 0), s.section(u':', 1).toDouble(), 1);
        QCOMPARE(ItensDaNota(l), itens);
        QCOMPARE(UltimasDosItens(ItensDaNota(l)), marcadas);
    }

    void caixasDaNota()
    {
        const QList<RotuloCaixa> r = MontaRotulos(4512, {linha(u"A"_s, 1, 10, u"35"_s, u"R35"_s), linha(u"A"_s, 1, 15, u"34"_s, u"R34"_s),
                                                          linha(u"B"_s, 2, 5, {})});
        QCOMPARE(r.size(), 3);
        for (const RotuloCaixa& c : r) QCOMPARE(c.caixas, 3);
        // the first box takes the item's first pairs in line order, its sizes in text order
        QCOMPARE(r[0].linhaTamanhos(), u"   34   35  TOTAL"_s);
        QCOMPARE(r[0].linhaPares(), u"    2   10     12"_s);
        QCOMPARE(r[0].ordCompCli, u"R34"_s);
        QCOMPARE(r[1].linhaTamanhos(), u"   34  TOTAL"_s);
        QCOMPARE(r[1].linhaPares(), u"   13     13"_s);
        QCOMPARE(r[2].numero, 3);                        // numbers run on across items
        QCOMPARE(r[2].linhaTamanhos(), u"    U  TOTAL"_s);   // a line without size
        QCOMPARE(r[2].descricao, u"B"_s);
    }

    // Sixteen sizes in a box: the label shows fifteen, the total counts all, the warning names the
    // one left out.
    void tamanhosForaDoRotulo()
    {
        QList<LinhaNotaRotulo> l;
        for (int t = 33; t <= 48; ++t) l << linha(u"A"_s, 1, 1, QString::number(t));
        const QList<RotuloCaixa> r = MontaRotulos(1, l);
        QCOMPARE(r.size(), 1);
        QCOMPARE(r[0].tamanhos.size(), 15);
        QCOMPARE(r[0].semLugar.size(), 1);
        QCOMPARE(r[0].semLugar[0].tamanho, u"48"_s);
        QCOMPARE(r[0].pares, 16);
        QVERIFY(r[0].linhaPares().endsWith(u"     16"_s));
        const QString a = AvisoTamanhosForaDoRotulo(r[0]);
        QVERIFY2(a.contains(u"Caixa 1/1"_s) && a.contains(u"1 par(es) dos tamanhos 48"_s), qPrintable(a));
    }

    void layoutCorrugado()
    {
        const QList<RotuloCaixa> r = MontaRotulos(4512, {linha(u"SAPATO"_s, 1, 30, u"34"_s, u"OC-1"_s)});
        TQRRotuloCaixaCorrugada layout;
        const report::Document d = layout.Prepara(PaginasDosRotulos(r), u"FILIAL UM"_s, Destinatario{{u"NOME"_s, u"RUA, 1 "_s, u"CIDADE/RS"_s, u"93300000"_s}});
        QCOMPARE(d.format.paper, report::Paper::Letter);
        QCOMPARE(d.pageCount(), 2);   // three boxes: two labels, then one
        const report::Page& p1 = d.pages[0];
        QCOMPARE(p1.texts(u"qrlCaixa1"_s), QStringList{u"1/3"_s});
        QCOMPARE(p1.texts(u"qrlCaixa2"_s), QStringList{u"2/3"_s});
        QCOMPARE(p1.texts(u"qrlNota2"_s), QStringList{u"4512"_s});
        QCOMPARE(p1.texts(u"qrlOrdCompCli1"_s), QStringList{u"OC-1"_s});
        QCOMPARE(p1.texts(u"qrlEmpresa1"_s), QStringList{u"FILIAL UM"_s});
        QCOMPARE(p1.texts(u"qrlDest3"_s + u"2"_s), QStringList{u"CIDADE/RS"_s});
        QCOMPARE(p1.texts(u"qrlTamanhos1"_s), QStringList{u"   34  TOTAL"_s});
        QCOMPARE(p1.texts(u"qrlPares2"_s), QStringList{u"   12     12"_s});
        QCOMPARE(p1.texts(u"qrlDiscriminacao1"_s), QStringList{u"DISCRIMINAÇÃO"_s});
        // the layout's points on the page: the left margin of 10 mm, the top one of 1 mm
        const double u = UnidadeRotulo;
        QCOMPARE(p1.first(u"qrlNota1"_s)->rect.topLeft(), QPointF(10 + 38 * u, 1 + 122 * u));
        QCOMPARE(p1.first(u"qrlNota2"_s)->rect.top(), 1 + 432 * u);
        QCOMPARE(p1.first(u"qrlPares2"_s)->rect.top(), 1 + 523 * u);
        QCOMPARE(p1.first(u"qrlTamanhos1"_s)->font.family.contains(u"Mono"_s) || p1.first(u"qrlTamanhos1"_s)->font.family.contains(u"Courier"_s), true);
        // the last page has the upper label alone
        const report::Page& p2 = d.pages[1];
        QCOMPARE(p2.texts(u"qrlCaixa1"_s), QStringList{u"3/3"_s});
        QVERIFY(p2.byElement(u"qrlCaixa2"_s).isEmpty());
        QVERIFY(p2.byElement(u"lnEmpresa2"_s).isEmpty());
        QCOMPARE(p2.texts(u"qrlPares1"_s), QStringList{u"    6      6"_s});
        pcptest::documenta(d, u"rotulo-caixa-corrugada"_s);
    }

    void telaCorrugada_data() { pcptest::engineRows(); }
    void telaCorrugada()
    {
        QFETCH(QString, engine);
        pcptest::TestDb db(engine);
        nota(*db);
        report::ScopedPreviewCapture cap;
        gui::ScopedScript s;
        QPointer<TfoRotuloCaixaCorrugada> w = new TfoRotuloCaixaCorrugada(&*db, 1);
        w->show();
        // outgoing invoices only, the newest first; approval invoices too
        QCOMPARE(w->DBGrid1->rowCount(), 2);
        QCOMPARE(w->DBGrid1->item(0, 0)->text(), u"4513"_s);
        QCOMPARE(w->DBGrid1->item(1, 0)->text(), u"4512"_s);
        QCOMPARE(w->DBGrid1->item(1, 3)->text(), u"10/12/2026"_s);
        QCOMPARE(w->DBGrid1->item(1, 4)->text(), u"5101"_s);
        QVERIFY(!w->ckPreview->isChecked());
        w->DBGrid1->selectRow(1);
        w->ckPreview->setChecked(true);
        w->Button1Click();
        QTRY_VERIFY(w.isNull());   // closes at the end of the run
        QVERIFY(s->texts().isEmpty());
        // one preview per page
        QCOMPARE(cap.documents.size(), 2);
        for (const report::Document& d : cap.documents) QCOMPARE(d.pageCount(), 1);
        const report::Page& p1 = cap.documents[0].pages[0];
        QCOMPARE(p1.texts(u"qrlCaixa1"_s), QStringList{u"1/3"_s});
        QCOMPARE(p1.texts(u"qrlOrdCompCli1"_s), QStringList{u"OC-77"_s});
        QCOMPARE(p1.texts(u"qrlDest1"_s + u"1"_s), QStringList{u"CALCADOS VINTE"_s});
        QCOMPARE(p1.texts(u"qrlDest2"_s + u"1"_s), QStringList{u"RUA DAS FLORES, 120 SALA 2"_s});
        QCOMPARE(p1.texts(u"qrlDest4"_s + u"2"_s), QStringList{u"93300000"_s});
        QCOMPARE(p1.texts(u"qrlPares1"_s), QStringList{u"   10    2     12"_s});
        QCOMPARE(cap.documents[1].pages[0].texts(u"qrlTamanhos1"_s), QStringList{u"    U  TOTAL"_s});
        // each item's last line marked; the first line keeps its own mark
        QCOMPARE(marcas(*db), (QStringList{u"1 Y"_s, u"2 X"_s, u"3 X"_s}));

        // a second run finds the same items
        w = new TfoRotuloCaixaCorrugada(&*db, 1);
        w->show();
        w->DBGrid1->selectRow(1);
        w->ckPreview->setChecked(true);
        w->Button1Click();
        QTRY_VERIFY(w.isNull());
        QCOMPARE(cap.documents.size(), 4);
        QCOMPARE(cap.last().pages[0].texts(u"qrlTamanhos1"_s), QStringList{u"    U  TOTAL"_s});
        QCOMPARE(marcas(*db), (QStringList{u"1 Y"_s, u"2 X"_s, u"3 X"_s}));
    }

    // A customer missing from the register: the address stays empty (never another customer's)
    // and the user is told.
    void clienteNaoEncontrado_data() { pcptest::engineRows(); }
    void clienteNaoEncontrado()
    {
        QFETCH(QString, engine);
        pcptest::TestDb db(engine);
        nota(*db, false);
        report::ScopedPreviewCapture cap;
        gui::ScopedScript s;
        QPointer<TfoRotuloCaixaCorrugada> w = new TfoRotuloCaixaCorrugada(&*db, 1);
        w->show();
        w->DBGrid1->selectRow(1);
        w->ckPreview->setChecked(true);
        w->Button1Click();
        QTRY_VERIFY(w.isNull());
        QCOMPARE(s->texts(), QStringList{u"Cliente 20 não encontrado no cadastro: os rótulos saem sem o destinatário."_s});
        QVERIFY(!cap.documents.isEmpty());
        for (const report::Document& d : cap.documents)
            for (const report::Page& p : d.pages)
                for (const QString& e : {u"qrlDest11"_s, u"qrlDest21"_s, u"qrlDest12"_s})
                    for (const QString& t : p.texts(e)) QVERIFY2(t.isEmpty(), qPrintable(t));
    }

    // "OK" with no invoice chosen, or on an invoice without lines, writes and prints nothing.
    void semLinhas_data() { pcptest::engineRows(); }
    void semLinhas()
    {
        QFETCH(QString, engine);
        pcptest::TestDb db(engine);
        nota(*db);
        report::ScopedPreviewCapture cap;
        gui::ScopedScript s;
        QPointer<TfoRotuloCaixaCorrugada> w = new TfoRotuloCaixaCorrugada(&*db, 1);
        w->show();
        w->DBGrid1->selectRow(0);   // 4513 has no lines
        w->Button1Click();
        QTRY_VERIFY(w.isNull());
        QVERIFY(cap.documents.isEmpty());
        QCOMPARE(marcas(*db), (QStringList{u"1 Y"_s, u"2 "_s, u"3 "_s}));
    }

    // ---- interior box labels -------------------------------------------------------------------

    void referencia_data()
    {
        QTest::addColumn<QString>("ordCompCli");
        QTest::addColumn<QVariant>("impressa");
        QTest::newRow("empty") << QString() << QVariant(0);
        QTest::newRow("number") << u"123"_s << QVariant(123);
        QTest::newRow("text") << u"A-77"_s << QVariant(u"A-77"_s);
    }
    void referencia()
    {
        QFETCH(QString, ordCompCli);
        QFETCH(QVariant, impressa);
        QCOMPARE(ReferenciaDoPedido(ordCompCli), impressa);
    }

    void interiores()
    {
        LeituraInterior l;
        auto r = [&](int pedido, int seq, const QString& t, int pares) {
            l.linhas << LinhaInterior{pedido, 20, seq, 7, 5, t, pares, u"PO-9"_s, u"REF7"_s, u"SAPATO"_s, u"CALCADOS"_s, u"VINTE"_s};
        };
        r(1, 1, u"34"_s, 24);                        // one label of 24
        r(1, 2, u"35"_s, 20);                        // 12 and 13
        r(1, 2, u"42"_s, 5);                         // a size without column
        r(2, 1, u"33"_s, 30);                        // another order: 12, 12, 6
        l.materiais.insert(7, u"COURO / VERNIZ"_s);
        const QList<RotuloInterior> ro = MontaRotulosInteriores(l);
        QStringList t;
        for (const RotuloInterior& x : ro) t << u"%1:%2:%3"_s.arg(x.sequencia).arg(x.total).arg(x.pares[0] + x.pares[1] + x.pares[2]);
        QCOMPARE(t, (QStringList{u"1:24:24"_s, u"2:12:12"_s, u"3:13:8"_s, u"4:12:12"_s, u"5:12:12"_s, u"6:6:6"_s}));
        QCOMPARE(ro[2].semColuna.size(), 1);
        QCOMPARE(ro[2].semColuna[0].pares, 5);
        QCOMPARE(ro[0].material, u"COURO / VERNIZ"_s);
        QCOMPARE(ro[0].pedido, QVariant(u"PO-9"_s));
        const QString a = AvisoTamanhosForaDaGrade(ro);
        QVERIFY2(a.contains(u"rótulo 3: 5 par(es) do tamanho \"42\""_s), qPrintable(a));
    }

    void telaInterior_data() { pcptest::engineRows(); }
    void telaInterior()
    {
        QFETCH(QString, engine);
        pcptest::TestDb db(engine);
        pcptest::PlanningFixture f(*db);
        f.branch(1);
        f.product(1, 7, u"REF7"_s, u"1"_s, u"COURO PRETO"_s);
        db->exec(u"INSERT INTO CLIFOR (Filial, Cod_Clifor, NOME, FANTASIA) VALUES (1, 5, 'CALCADOS CINCO LTDA', 'CINCO')"_s);
        f.header(1, 10, 5, 3, u"4471"_s);
        f.header(1, 11, 5, 3, u"OC/9"_s);
        f.order(1, 10, 5, 1, 7, 3, u"34:20 35:10"_s);
        f.order(1, 11, 5, 1, 7, 3, u"36:3 44:2"_s);
        f.order(1, 12, 5, 1, 7, 4, u"34:8"_s);       // another programme
        report::ScopedPreviewCapture cap;
        gui::ScopedScript s;
        QPointer<TfoRotuloInteriorCaixa> w = new TfoRotuloInteriorCaixa(&*db, 1);
        w->show();
        QCOMPARE(w->edRemessa->text(), u"0"_s);
        w->edRemessa->setText(u"3"_s);
        w->Button1Click();
        QTRY_VERIFY(w.isNull());
        QCOMPARE(s->texts().size(), 1);
        QVERIFY2(s->texts()[0].contains(u"2 par(es) do tamanho \"44\""_s), qPrintable(s->texts()[0]));
        const report::Document& d = cap.last();
        QCOMPARE(d.format.paper, report::Paper::A4);
        QStringList pedidos, q34, q35, totais;
        for (const report::Page& p : d.pages) {
            pedidos << p.texts(u"QRDBText1"_s);
            q34 << p.texts(u"QRDBQ34"_s);
            q35 << p.texts(u"QRDBQ35"_s);
            totais << p.texts(u"QRDBTotal"_s);
        }
        QCOMPARE(pedidos, (QStringList{u"4471"_s, u"4471"_s, u"4471"_s, u"OC/9"_s}));
        QCOMPARE(q34, (QStringList{u"12"_s, u"8"_s, u"0"_s, u"0"_s}));
        QCOMPARE(q35, (QStringList{u"0"_s, u"4"_s, u"6"_s, u"0"_s}));
        QCOMPARE(totais, (QStringList{u"12"_s, u"12"_s, u"6"_s, u"5"_s}));   // the label of 36 x 3 and 44 x 2 counts all five
        const report::Page& p = d.pages[0];
        QCOMPARE(p.texts(u"QRDBText4"_s).value(0), u"COURO PRETO"_s);
        QCOMPARE(p.texts(u"QRDBText3"_s).value(0), u"CINCO"_s);
        QCOMPARE(p.texts(u"QRDBText2"_s).value(0), u"3"_s);
        QCOMPARE(p.texts(u"QRDBText7"_s).value(0), u"CALCADOS CINCO LTDA"_s);
        const double u = UnidadeRotulo;
        QCOMPARE(p.first(u"QRDBText6"_s)->rect.right(), 566 * u);   // the product's name ends at 566
        QCOMPARE(p.first(u"QRDBQ33"_s)->rect.left(), 33 * u);
        QCOMPARE(p.first(u"QRDBTotal"_s)->rect.left(), 339 * u);
        pcptest::documenta(d, u"rotulo-interior-caixa"_s);
    }
};

QTEST_MAIN(TstRotulos)
#include "tst_rotulos.moc"
