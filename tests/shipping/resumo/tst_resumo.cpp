// The corrugated-box summary on both engines: its golden page, the invoices of the range, groups
// closed by a line with tax bases, fractional quantities added as numbers, a grid of twelve,
// each invoice's own lines, and a range without invoices.
#include "core/RunState.h"
#include "planning/PlanningFixture.h"
#include "platform/gui/MaskEdit.h"
#include "platform/gui/MessageService.h"
#include "printing/PrintSettings.h"
#include "printing/TextCapture.h"
#include "shipping/ResumoCaixas.h"
#include "shipping/telas/TelasCaixas.h"
#include "support/PaginasTexto.h"
#include "support/TestDb.h"
#include <QLineEdit>
#include <QPointer>

using namespace pcp;
using namespace pcp::shipping;
using pcp::gui::MsgButton;
using pcptest::linha;
using Qt::StringLiterals::operator""_s;

class TstResumo : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void resumo_data() { pcptest::engineRows(); }
    void resumo()
    {
        QFETCH(QString, engine);
        pcptest::TestDb db(engine);
        pcptest::PlanningFixture f(*db);
        f.branch(1);
        f.product(1, 7, u"R7"_s, u"1"_s);
        f.product(1, 8, u"R8"_s, u"1"_s);
        db->exec(u"INSERT INTO CLIFOR (Filial, Cod_Clifor, NOME) VALUES (1, 5, 'LOJA CINCO'), (1, 6, 'LOJA SEIS')"_s);
        auto nota = [&](int n, int cli, int dia, int natOper) {
            db->exec(u"INSERT INTO NOTAS (Filial, Num_Nota, Tipo_Nota, Cod_Clifor, DT_ENTRADA, Nat_Oper) VALUES (1, ?, 1, ?, ?, ?)"_s,
                     {n, cli, db->toStorage(db::FieldKind::Date, QDate(2026, 12, dia)), natOper});
        };
        auto item = [&](int n, int cli, int dia, int num, int produto, const QString& tam, double q, double bases = 0) {
            db->exec(u"INSERT INTO NOTAI (Filial, Num_Nota, Tipo_Nota, Cod_Clifor, DT_ENTRADA, Num_Item, Cod_Reduz, TAMANHO, QUANTIDADE, "
                     "BT_ICMS, BI_ICMS, BO_ICMS) VALUES (1, ?, 1, ?, ?, ?, ?, ?, ?, ?, 0, ?)"_s,
                     {n, cli, db->toStorage(db::FieldKind::Date, QDate(2026, 12, dia)), num, produto, tam, q, bases, bases});
        };
        nota(4512, 5, 10, 5101);
        item(4512, 5, 10, 1, 7, u"34"_s, 2);
        item(4512, 5, 10, 2, 7, u"35"_s, 3);
        item(4512, 5, 10, 3, 7, u"36"_s, 2.5);        // a fraction adds as a number
        nota(4513, 6, 11, 5102);
        item(4513, 6, 11, 1, 8, u"34"_s, 4, 50);     // tax bases close the (empty) group before it
        nota(4514, 5, 12, 5000);                      // not listed
        item(4514, 5, 12, 1, 7, u"34"_s, 9);
        nota(4515, 5, 13, 5101);
        for (int i = 0; i < 12; ++i) item(4515, 5, 13, i + 1, 7, QString::number(33 + i), 1);
        nota(4517, 6, 14, 5101);                      // without lines
        nota(4516, 5, 20, 5101);                      // after the last date
        item(4516, 5, 20, 1, 7, u"34"_s, 9);
        Run().cNomeFilial = u"FILIAL UM"_s;
        Run().cModulo = u"PCP"_s;
        Hooks().agora = [] { return QDateTime(QDate(2024, 3, 5), QTime(8, 0, 1)); };

        CapturaRelatorio cap;
        gui::ScopedScript s;
        QPointer<TfoRelResumoCaixaCorrugada> w = new TfoRelResumoCaixaCorrugada(&*db, 1);
        w->show();
        QCOMPARE(w->meDataIni->text(), u"05/03/2024"_s);   // today
        QCOMPARE(w->edNotaFim->text(), u"999999"_s);
        w->meDataIni->setDate(QDate(2026, 12, 1));
        w->meDataFim->setDate(QDate(2026, 12, 19));
        s->answer(MsgButton::Yes);
        w->Button1Click();
        QCOMPARE(s->texts(), QStringList{u"Confirma Emissao"_s});
        QTRY_VERIFY(w.isNull());
        Hooks().agora = nullptr;
        const int c = 132;
        const QStringList esperada = pcptest::cabecalhoPadrao(c, u"RESUMO DE CAIXAS CORRUGADAS"_s, 1)
            << linha(c, {{1, u"CLIENTE"_s}, {39, u"NOTA"_s}, {46, u"PRODUTO"_s}, {84, u"GRADE"_s}, {128, u"PARES"_s}})
            << QString(c, u'-')
            << linha(c, {{1, u"000005"_s}, {8, u"LOJA CINCO"_s}, {39, u"004512"_s}, {46, u"000007"_s}, {53, u"Produto 7"_s},
                         {84, u"2   3   2,5"_s}, {128, u"  7,5"_s}})
            << QString()
            << linha(c, {{1, u"000006"_s}, {8, u"LOJA SEIS"_s}, {39, u"004513"_s}, {46, u"000008"_s}, {53, u"Produto 8"_s}, {128, u"    0"_s}})
            << linha(c, {{46, u"000008"_s}, {53, u"Produto 8"_s}, {84, u"4"_s}, {128, u"    4"_s}})
            << QString()
            // twelve quantities: the total stands over the twelfth, all twelve counted
            << linha(c, {{1, u"000005"_s}, {8, u"LOJA CINCO"_s}, {39, u"004515"_s}, {46, u"000007"_s}, {53, u"Produto 7"_s},
                         {84, u"1   "_s.repeated(11)}, {128, u"   12"_s}})
            << QString()
            << linha(c, {{1, u"000006"_s}, {8, u"LOJA SEIS"_s}, {39, u"004517"_s}, {46, u"000000"_s}, {128, u"    0"_s}});
        const QString d = pcptest::diferenca(cap.paginas(), {esperada});
        QVERIFY2(d.isEmpty(), qPrintable(d));
    }

    // Two invoices of one number and customer (another type, or the next day) each keep their
    // own lines.
    void chaveInteira_data() { pcptest::engineRows(); }
    void chaveInteira()
    {
        QFETCH(QString, engine);
        pcptest::TestDb db(engine);
        pcptest::PlanningFixture f(*db);
        f.branch(1);
        f.product(1, 7, u"R7"_s, u"1"_s);
        f.product(1, 8, u"R8"_s, u"1"_s);
        const auto dia = [&](int d) { return db->toStorage(db::FieldKind::Date, QDate(2026, 12, d)); };
        // number, type, day, product, size, pairs
        const QList<QVariantList> linhas{{4512, 1, 10, 7, u"34"_s, 2}, {4512, 2, 10, 8, u"40"_s, 9},
                                         {4520, 1, 11, 7, u"35"_s, 3}, {4520, 1, 12, 8, u"36"_s, 4}};
        int item = 0;
        for (const QVariantList& v : linhas) {
            db->exec(u"INSERT INTO NOTAS (Filial, Num_Nota, Tipo_Nota, Cod_Clifor, DT_ENTRADA, Nat_Oper) VALUES (1, ?, ?, 5, ?, 5101)"_s,
                     {v[0], v[1], dia(v[2].toInt())});
            db->exec(u"INSERT INTO NOTAI (Filial, Num_Nota, Tipo_Nota, Cod_Clifor, DT_ENTRADA, Num_Item, Cod_Reduz, TAMANHO, QUANTIDADE, "
                     "BT_ICMS, BI_ICMS, BO_ICMS) VALUES (1, ?, ?, 5, ?, ?, ?, ?, ?, 0, 0, 0)"_s,
                     {v[0], v[1], dia(v[2].toInt()), ++item, v[3], v[4], v[5]});
        }
        QStringList lidas;
        for (const NotaResumo& n : LeResumoCaixas(*db, 1, QDate(2026, 12, 1), QDate(2026, 12, 31), 0, 999999)) {
            QString t = u"%1/%2 %3:"_s.arg(n.nota).arg(n.tipo).arg(n.entrada.day());
            for (const LinhaResumo& l : n.linhas) t += u" %1 %2x%3"_s.arg(l.produto).arg(l.tamanho).arg(l.quantidade);
            lidas << t;
        }
        QCOMPARE(lidas, (QStringList{u"4512/1 10: 7 34x2"_s, u"4512/2 10: 8 40x9"_s, u"4520/1 11: 7 35x3"_s, u"4520/1 12: 8 36x4"_s}));
    }

    // A range without invoices says so and prints nothing.
    void nadaEncontrado_data() { pcptest::engineRows(); }
    void nadaEncontrado()
    {
        QFETCH(QString, engine);
        pcptest::TestDb db(engine);
        pcptest::PlanningFixture f(*db);
        f.branch(1);
        CapturaRelatorio cap;
        gui::ScopedScript s;
        TfoRelResumoCaixaCorrugada w(&*db, 1);
        w.show();
        s->answer(MsgButton::Yes);
        w.Button1Click();
        QCOMPARE(s->texts(), (QStringList{u"Confirma Emissao"_s, u"Não existem notas de saída no período e na faixa de notas informados."_s}));
        QVERIFY(cap.trabalhos.isEmpty());
        QVERIFY(w.isVisible());   // another range may be typed
    }

    void dataInvalida()
    {
        gui::ScopedScript s;
        TfoRelResumoCaixaCorrugada w(nullptr, 1);
        w.show();
        w.meDataFim->setText(u"31/02/2026"_s);
        w.Button1Click();
        QCOMPARE(s->texts().size(), 1);   // the conversion's message, nothing asked
        QVERIFY(w.isVisible());
    }
};

QTEST_MAIN(TstResumo)
#include "tst_resumo.moc"
