// The balance routine as the screens call it: the progress window while it counts (not on
// installation 135), the warnings told, a failure told in the engine's words with nothing written.
#include "platform/db/Database.h"
#include "platform/gui/MessageService.h"
#include "products/telas/AndamentoSaldo.h"
#include "support/Notas.h"
#include "support/TestDb.h"
#include <QApplication>
#include <QtTest>

using namespace pcp;
using namespace Qt::StringLiterals;

// What the progress window went through: shown, and its captions.
class Espia : public QObject {
public:
    // Stays true once the window has shown, even if it closes again before the test looks.
    bool mostrada = false;
    QStringList legendas;
    bool eventFilter(QObject* o, QEvent* e) override
    {
        // The filter sits on the application and sees the events of all its objects, so the name
        // and isWidgetType() are checked before the static_cast.
        if (o->objectName() == u"TfoAndamentoSaldo"_s && o->isWidgetType()) {
            auto* w = static_cast<QWidget*>(o);
            if (e->type() == QEvent::Show) {
                mostrada = true;
                // A title set while the window is still hidden is skipped by the branch below, so
                // the caption it opens with is taken here.
                legendas << w->windowTitle();
            } else if (e->type() == QEvent::WindowTitleChange && w->isVisible()) {
                legendas << w->windowTitle();
            }
        }
        // False lets the event go on to its receiver; the spy only watches.
        return false;
    }
};

class TestAndamento : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void janela_data();
    void janela();
    void falhaNaoGrava();
};

void TestAndamento::janela_data()
{
    QTest::addColumn<int>("instalacao");
    QTest::addColumn<bool>("comJanela");
    QTest::addColumn<QStringList>("avisos");
    QTest::newRow("with the window") << 0 << true << QStringList{};
    QTest::newRow("installation 135 without it") << 135 << false << QStringList{};
    QTest::newRow("installation 73 told of the negative balance") << 73 << true << QStringList{u"Produto sem saldo:        -3,00"_s};
}

void TestAndamento::janela()
{
    QFETCH(int, instalacao);
    QFETCH(bool, comJanela);
    QFETCH(QStringList, avisos);
    pcptest::TestDb db(u"sqlite"_s);
    pcptest::Notas::criaTabelas(*db);
    pcptest::Notas n(*db);
    n.historicosPadrao();
    pcptest::ItemNota i;
    // This item of 3 is the month's one movement, so the balance comes out as -3.0000, the
    // negative value that installation 73 warns of.
    i.dia = QDate(2026, 3, 4); i.quantidade = 3;
    n.notaComItem(51, i);
    gui::ScopedScript s;
    Espia espia;
    qApp->installEventFilter(&espia);
    const auto r = products::AtualizaSaldoComAndamento(*db, 1, u"202603"_s, 10, QString(), 1, false, instalacao);
    qApp->removeEventFilter(&espia);
    QVERIFY(r.has_value());
    QCOMPARE(r->fisico.toString(), u"-3.0000"_s);
    QCOMPARE((*s).texts(), avisos);
    // shown, captioned with the item while it counted, and gone at the end
    QCOMPARE(espia.mostrada, comJanela);
    const QStringList legendas = comJanela ? QStringList{u"Andamento..."_s, u"04/03/2026 1-1/1 20"_s} : QStringList();
    QCOMPARE(espia.legendas, legendas);
    // Hidden top-level widgets are in this list too, so the window has to be destroyed, not just
    // hidden.
    for (QWidget* w : QApplication::topLevelWidgets()) QVERIFY(w->objectName() != u"TfoAndamentoSaldo"_s);
}

void TestAndamento::falhaNaoGrava()
{
    pcptest::TestDb db(u"sqlite"_s);
    pcptest::Notas::criaTabelas(*db);
    auto outro = db.another();
    // A second connection holds the lock on the very row the call needs (branch 1, 202603, product
    // 10, no size, deposit 1), so the routine gives up: an empty result, one message and no SLDPR
    // row.
    outro->lockRecord(u"SLDPR"_s, db::Database::lockKeyOf({1, u"202603"_s, 10, u""_s, 1}));
    gui::ScopedScript s;
    QVERIFY(!products::AtualizaSaldoComAndamento(*db, 1, u"202603"_s, 10, QString(), 1, false, 0).has_value());
    QCOMPARE((*s).shown.size(), 1);
    QCOMPARE(db->scalar(u"SELECT COUNT(*) FROM SLDPR"_s).toInt(), 0);
}

QTEST_MAIN(TestAndamento)
#include "tst_andamento.moc"
