// The talões of a range of programmes as the remessa reports and labels read them, on both
// engines: programmes and talões both bounded, rows by talão then size, a talão number met in
// two programmes kept as two runs of rows.
#include "data/TalaoLeitura.h"
#include "support/TaloesNoBanco.h"
#include "support/TestDb.h"
#include <QtTest>

using namespace pcp;
using namespace pcptest::taloes;

Q_DECLARE_METATYPE(pcp::data::FaixaTaloes)

class TstLeitura : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase_data() { pcptest::engineRows(); }
    void faixa_data();
    void faixa();
};

void TstLeitura::faixa_data()
{
    QTest::addColumn<data::FaixaTaloes>("faixa");
    QTest::addColumn<QStringList>("linhas");   // programme/talão/size of each row read
    QTest::addColumn<QList<int>>("taloes");    // as counted
    QTest::addColumn<QStringList>("tamanhos");
    QTest::newRow("programmes 5 to 7")
        << data::FaixaTaloes{5, 7, 0, 999999}
        << QStringList{u"6/1/33"_s, u"6/1/34"_s, u"5/2/33,5"_s, u"5/2/40"_s, u"7/2/35"_s, u"5/3/10"_s, u"5/3/9"_s}
        << QList<int>{1, 2, 3} << QStringList{u"10"_s, u"33"_s, u"33,5"_s, u"34"_s, u"35"_s, u"40"_s, u"9"_s};
    QTest::newRow("talões bounded too")
        << data::FaixaTaloes{5, 7, 2, 2} << QStringList{u"5/2/33,5"_s, u"5/2/40"_s, u"7/2/35"_s} << QList<int>{2}
        << QStringList{u"33,5"_s, u"35"_s, u"40"_s};
    QTest::newRow("one programme, in key order")
        << data::FaixaTaloes::doPrograma(5, 0, 999999) << QStringList{u"5/2/33,5"_s, u"5/2/40"_s, u"5/3/10"_s, u"5/3/9"_s}
        << QList<int>{2, 3} << QStringList{u"10"_s, u"33,5"_s, u"40"_s, u"9"_s};
    QTest::newRow("last programme before the first") << data::FaixaTaloes{7, 5, 0, 999999} << QStringList{} << QList<int>{} << QStringList{};
}

void TstLeitura::faixa()
{
    QFETCH(data::FaixaTaloes, faixa);
    QFETCH(QStringList, linhas);
    QFETCH(QList<int>, taloes);
    QFETCH(QStringList, tamanhos);
    pcptest::TestDb db(pcptest::globalEngine());
    criaTabelas(*db);
    // written out of order; programme 8 and branch 2 lie outside every range
    lote(*db, 7, 2, u"35"_s, 4);
    lote(*db, 5, 3, u"9"_s, 1);
    lote(*db, 5, 3, u"10"_s, 2);
    lote(*db, 5, 2, u"40"_s, 3);
    lote(*db, 5, 2, u"33,5"_s, 5);
    lote(*db, 6, 1, u"34"_s, 6);
    lote(*db, 6, 1, u"33"_s, 7);
    lote(*db, 8, 1, u"33"_s, 8);
    db->exec(u"INSERT INTO LOTE2PCP (Filial, Num_Progr, Num_Talao, TAMANHO, Cod_Reduz, QUANTIDADE) VALUES (2, 6, 1, '36', 100, 1)"_s);

    const data::LeituraTalao l = data::LeTaloes(*db, 1, faixa, {});
    QStringList lidas;
    for (const data::LinhaLote& r : l.linhas) lidas << QStringLiteral("%1/%2/%3").arg(r.programa).arg(r.talao).arg(r.tamanho);
    QCOMPARE(lidas, linhas);
    QCOMPARE(l.tamanhos, tamanhos);
    QCOMPARE(l.lidos.faixa.programaIni, faixa.programaIni);
    QCOMPARE(l.lidos.faixa.programaFim, faixa.programaFim);

    const data::ContagemTaloes c = data::ContaTaloes(*db, 1, faixa);
    QCOMPARE(c.taloes, taloes);
    QCOMPARE(c.tamanhos, tamanhos);
}

QTEST_GUILESS_MAIN(TstLeitura)
#include "tst_leitura.moc"
