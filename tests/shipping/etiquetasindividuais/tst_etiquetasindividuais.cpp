// Individual box labels on the matrix printer: the labels of the talões (order, colour, half
// sizes), the pages byte for byte with their page lengths, and the screen on both engines.
#include "core/RunState.h"
#include "platform/gui/MessageService.h"
#include "printing/PrintEngine.h"
#include "printing/TextCapture.h"
#include "shipping/EtiquetasIndividuais.h"
#include "shipping/telas/EtiquetasIndividuais.h"
#include "support/PaginasTexto.h"
#include "support/TaloesNoBanco.h"
#include "support/TestDb.h"
#include <QLineEdit>
#include <QPointer>
#include <QtTest>

using namespace pcp;
using namespace pcp::shipping;
using namespace Qt::StringLiterals;
using pcptest::linha;

namespace {

// A reading in memory: products with an upper line or without, talão rows "size=pairs".
struct Leitura {
    data::LeituraTalao l;
    Leitura& produto(int codigo, const QString& ref, const QString& cor, bool cabedal)
    {
        data::ProdutoTalao p{ref, u"SAPATO "_s + ref};
        p.nome2 = cor;
        if (cabedal) p.linhas << data::LinhaFicha{QString(), 1, 900, 0, 1, u"Cabedal"_s, u"COURO"_s, u"AZUL"_s};
        p.linhas << data::LinhaFicha{QString(), 2, 901, 0, 1, u"SOLA"_s, u"BORRACHA"_s};
        l.produtos.insert(codigo, p);
        return *this;
    }
    Leitura& talao(int programa, int numero, int produto, const QList<std::pair<QString, double>>& pares)
    {
        for (const auto& [t, q] : pares) l.linhas << data::LinhaLote{programa, numero, produto, t, q, 20, 300, 1, 1, {}};
        return *this;
    }
};

// The labels in print order as "reference|size".
QStringList ordem(const EtiquetasIndividuais& e)
{
    QStringList out;
    for (const CaixasDoTalao& c : e.taloes)
        for (int i = 0; i < int(c.pares.size()); ++i)
            for (int k = 0; k < int(c.pares[size_t(i)]); ++k) out << c.modelo + u'|' + QString::number(33 + i);
    return out;
}

} // namespace

Q_DECLARE_METATYPE(pcp::data::LeituraTalao)

class TestEtiquetasIndividuais : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() { ResetPrintSettings(); }

    void etiquetas_data()
    {
        QTest::addColumn<data::LeituraTalao>("leitura");
        QTest::addColumn<QStringList>("esperadas");
        QTest::addColumn<QString>("taloes");   // talão order as "programme/talão:colour"
        QTest::addColumn<QString>("aviso");
        // 5 pairs of 36 then 2 of 37; sizes 32, 44 and "10" give none
        Leitura a;
        a.produto(1, u"R1"_s, u"PRETO"_s, true).talao(5, 10, 1, {{u"37"_s, 2}, {u"36"_s, 5}, {u"44"_s, 3}, {u"32"_s, 1}, {u"10"_s, 1}});
        QTest::newRow("sizes ascending, outside 33-43 none") << a.l
            << QStringList{u"R1|36"_s, u"R1|36"_s, u"R1|36"_s, u"R1|36"_s, u"R1|36"_s, u"R1|37"_s, u"R1|37"_s} << u"5/10:PRETO"_s << QString();
        Leitura b;
        // by reference, then colour, then the programme as text ("10" before "9"), then talão
        b.produto(1, u"R1"_s, u"PRETO"_s, true).produto(2, u"R0"_s, u"BRANCO"_s, true);
        b.talao(9, 3, 1, {{u"33"_s, 1}}).talao(10, 4, 1, {{u"34"_s, 1}}).talao(10, 2, 1, {{u"35"_s, 1}}).talao(9, 1, 2, {{u"43"_s, 1}});
        QTest::newRow("grouped by reference, colour, programme as text, talão") << b.l
            << QStringList{u"R0|43"_s, u"R1|35"_s, u"R1|34"_s, u"R1|33"_s} << u"9/1:BRANCO 10/2:PRETO 10/4:PRETO 9/3:PRETO"_s << QString();
        Leitura c;
        // the colour of a talão without an upper line is its own (none), not the one read before
        c.produto(1, u"R1"_s, u"PRETO"_s, true).produto(2, u"R1"_s, u"VERDE"_s, false);
        c.talao(5, 1, 1, {{u"33"_s, 1}}).talao(5, 2, 2, {{u"33"_s, 1}});
        QTest::newRow("colour cleared between talões") << c.l << QStringList{u"R1|33"_s, u"R1|33"_s} << u"5/2: 5/1:PRETO"_s << QString();
        Leitura d;
        // a half size gets no label and is named; the talão's other sizes still print
        d.produto(1, u"R1"_s, u"PRETO"_s, true).talao(5, 7, 1, {{u"34"_s, 1}, {u"34,5"_s, 3}, {u"35"_s, 2.5}});
        QTest::newRow("half size named, not labelled") << d.l
            << QStringList{u"R1|34"_s, u"R1|35"_s, u"R1|35"_s} << u"5/7:PRETO"_s
            << u"Pares sem etiqueta (tamanho que não é um número inteiro):\nRemessa 5, talão 7, modelo R1, tamanho 34,5: 3 par(es)"_s;
    }
    void etiquetas()
    {
        QFETCH(data::LeituraTalao, leitura);
        QFETCH(QStringList, esperadas);
        QFETCH(QString, taloes);
        QFETCH(QString, aviso);
        const EtiquetasIndividuais e = MontaEtiquetasIndividuais(leitura);
        QStringList t;
        for (const CaixasDoTalao& c : e.taloes) t << c.remessa + u'/' + QString::number(c.talao) + u':' + c.cor;
        QCOMPARE(t.join(u' '), taloes);
        const QStringList labels = ordem(e);
        QCOMPARE(labels, esperadas);
        QCOMPARE(e.aviso(), aviso);
    }

    // 25 labels: the first page of 73 lines holds 24 (lines 3-4 to 72-73), the 25th starts the
    // next page on line 2, and that last page keeps the length of the one before.
    void paginas_data()
    {
        QTest::addColumn<int>("pares");
        QTest::addColumn<QList<int>>("linhasPorPagina");
        QTest::newRow("24 labels, one page") << 24 << QList<int>{73};
        QTest::newRow("25 labels, a second page of 73") << 25 << QList<int>{73, 73};
        QTest::newRow("49 labels, the second page 72") << 49 << QList<int>{73, 72, 72};
    }
    void paginas()
    {
        QFETCH(int, pares);
        QFETCH(QList<int>, linhasPorPagina);
        Leitura l;
        l.produto(1, u"REF-100"_s, u"COURO ALEMAO PRETO COM DETALHE DOURADO"_s, true).talao(5, 1, 1, {{u"36"_s, double(pares)}});
        gui::ScopedScript s;
        CapturaRelatorio cap;
        Print().cCompressao = kNormal;
        EscolheImpressao();
        const EtiquetasIndividuais e = MontaEtiquetasIndividuais(l.l);
        ExecutaRelatorio([&e](RelatorioTexto& rel) { EscreveEtiquetasIndividuais(rel, e); });
        QCOMPARE(cap.trabalhos.size(), 1);
        const auto& t = cap.trabalhos[0];
        // pages of several lengths: split the job where each page's prefix begins
        QList<QStringList> porPagina;
        for (const QByteArray& pg : t.bytes.split('\x12')) {
            if (pg.isEmpty()) continue;
            QVERIFY(pg.startsWith("\x1b" "2"));
            QStringList l = QString::fromUtf8(pg.mid(2)).split(u"\r\n"_s);
            l.removeLast();
            for (QString& x : l) while (x.endsWith(u' ')) x.chop(1);
            porPagina << l;
        }
        QList<int> linhas;
        for (const QStringList& p : std::as_const(porPagina)) linhas << int(p.size());
        QCOMPARE(linhas, linhasPorPagina);
        // each page begins with normal pitch
        QCOMPARE(t.bytes.count("\x12\x1b" "2"), qsizetype(linhasPorPagina.size()));
        QVERIFY(t.bytes.startsWith("\x12\x1b" "2 \r\n \r\nREF-100"));
        // the colour cut to 35 so the size stays readable at column 38
        const QString corETamanho = linha(80, {{1, u"COURO ALEMAO PRETO COM DETALHE DOUR"_s}, {38, u"36"_s}});
        QList<QStringList> esperado;
        int n = pares;
        for (int p = 0; p < linhasPorPagina.size(); ++p) {
            QStringList pagina;
            const int inicio = p == 0 ? 1 : 0;   // the line the page begins on
            if (inicio == 1) pagina << QString();
            for (int k = 0; k < 24 && n > 0; ++k, --n) pagina << QString() << u"REF-100"_s << corETamanho;
            esperado << pagina;
        }
        const QString d = pcptest::diferenca(porPagina, esperado);
        QVERIFY2(d.isEmpty(), qPrintable(d));
    }

    // The screen on each engine: the range of programmes, one label per pair, the half size
    // named at the end, the screen closed.
    void tela_data() { pcptest::engineRows(); }
    void tela()
    {
        QFETCH(QString, engine);
        pcptest::TestDb db(engine);
        namespace t = pcptest::taloes;
        t::criaTabelas(*db);
        t::produto(*db, 100, u"R100"_s, u"SAPATO"_s, u"PRETO"_s);
        t::aplica(*db, 1, u"CABEDAL"_s);
        t::ficha(*db, 100, u""_s, 1, 100, 1);
        t::lote(*db, 5, 1, u"35"_s, 2);
        t::lote(*db, 5, 1, u"34,5"_s, 1);
        t::lote(*db, 6, 2, u"36"_s, 1);
        t::lote(*db, 7, 3, u"37"_s, 4);   // outside the programmes typed
        t::lote(*db, 6, 9, u"38"_s, 4);   // outside the talões typed
        gui::ScopedScript s;
        CapturaRelatorio cap;
        QPointer<TfoEtiquetaCaixaIndividual> w = new TfoEtiquetaCaixaIndividual(&*db, 1);
        w->show();
        QCOMPARE(w->windowTitle(), u"Etiquetas Caixa Individual"_s);
        QCOMPARE(QStringList({w->Edit1->text(), w->Edit2->text(), w->Edit3->text(), w->Edit4->text()}),
                 QStringList({u"0"_s, u"999999"_s, u"0"_s, u"999999"_s}));
        w->Edit1->setText(u"5"_s);
        w->Edit2->setText(u"6"_s);
        w->Edit4->setText(u"8"_s);
        s->answer(gui::MsgButton::Yes);
        w->Button1Click();
        QTRY_VERIFY(w.isNull());
        QCOMPARE(s->texts(), QStringList({u"Confirma Emissao"_s,
                                          u"Pares sem etiqueta (tamanho que não é um número inteiro):\n"
                                          "Remessa 5, talão 1, modelo R100, tamanho 34,5: 1 par(es)"_s}));
        const QList<QStringList> p = cap.paginas();
        QCOMPARE(p.size(), 1);
        QStringList tamanhos;
        for (const QString& l : p[0])
            if (l.startsWith(u"PRETO"_s)) tamanhos << l.mid(37);
        QCOMPARE(tamanhos, QStringList({u"35"_s, u"35"_s, u"36"_s}));
    }

    void faixaQueNaoENumero()
    {
        gui::ScopedScript s;
        CapturaRelatorio cap;
        pcptest::TestDb db(u"sqlite"_s);
        TfoEtiquetaCaixaIndividual w(&*db, 1);
        w.show();
        w.Edit3->setText(u"1a"_s);
        w.Button1Click();
        QCOMPARE(s->texts().size(), 1);            // the conversion message, nothing asked
        QVERIFY(w.isVisible());
        QCOMPARE(cap.trabalhos.size(), 0);
    }
};

QTEST_MAIN(TestEtiquetasIndividuais)
#include "tst_etiquetasindividuais.moc"
