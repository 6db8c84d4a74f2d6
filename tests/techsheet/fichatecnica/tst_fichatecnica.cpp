// The rules every writer of technical sheets keeps, on both engines.
#include "data/Tabelas.h"
#include "platform/db/Table.h"
#include "support/TestDb.h"
#include "techsheet/FichaTecnica.h"
#include <QSqlError>
#include <QtTest>

using namespace pcp;
using namespace pcp::techsheet;
using namespace Qt::Literals::StringLiterals;
using pcptest::TestDb;

namespace {
void prepara(db::Database& db)
{
    db.ensureTables({data::FICHATEC(), data::FICHATIT(), data::CONSUMO(), data::APLICA(), data::TAMANHO()});
    db.exec(u"INSERT INTO APLICA (Cod_Aplica, DESC_APLIC, ImprConsumoEmGrade) VALUES (1, 'CABEDAL', ?)"_s, {false});
    db.exec(u"INSERT INTO APLICA (Cod_Aplica, DESC_APLIC, ImprConsumoEmGrade) VALUES (2, 'ETIQUETA', ?)"_s, {true});
    for (const char* t : {"34", "35", "36"})
        db.exec(u"INSERT INTO TAMANHO (Filial, Cod_Reduz, TAMANHO) VALUES (1, 100, ?)"_s, {QString::fromLatin1(t)});
}

void linha(db::Database& db, const QString& compl_, int ord, int componente, double qtd, int aplic)
{
    db.exec(u"INSERT INTO FICHATIT (Filial, Cod_Reduz, COMPLFICHA, OrdComp, Componente, QUANTIDADE, APLICACAO) "
            "VALUES (1, 100, ?, ?, ?, ?, ?)"_s,
            {compl_, ord, componente, qtd, aplic});
}

// "TAMANHO=CONSUMO/GRUPO" of one line, in size order.
QStringList consumo(db::Database& db, const QString& compl_, int ord)
{
    QStringList out;
    QSqlQuery q(db.sql());
    q.prepare(u"SELECT TAMANHO, CONSUMO, GRUPO, Componente FROM CONSUMO WHERE Filial = 1 AND Cod_Reduz = 100 "
              "AND COMPLFICHA = ? AND OrdComp = ? ORDER BY TAMANHO"_s);
    q.addBindValue(compl_);
    q.addBindValue(ord);
    if (!q.exec()) qWarning() << q.lastError().text();
    while (q.next())
        out << q.value(0).toString() + u"="_s + QString::number(q.value(1).toDouble()) + u"/"_s
                   + (q.value(2).isNull() ? u"null"_s : q.value(2).toString()) + u"#"_s + q.value(3).toString();
    return out;
}

int conta(db::Database& db, const QString& sql) { return db.scalar(sql).toInt(); }
}

class TstFichaTecnica : public QObject {
    Q_OBJECT
private slots:
    void complemento_data();
    void complemento();
    void emptyComplementIsStoredAsEmptyText_data() { pcptest::engineRows(); }
    void emptyComplementIsStoredAsEmptyText();
    void datasetsNeverPostANullComplement_data() { pcptest::engineRows(); }
    void datasetsNeverPostANullComplement();
    void sheetsOfTwoComplementsNeverMix_data() { pcptest::engineRows(); }
    void sheetsOfTwoComplementsNeverMix();
    void deletingALineTakesItsConsumption_data() { pcptest::engineRows(); }
    void deletingALineTakesItsConsumption();
    void consumptionPerSize_data() { pcptest::engineRows(); }
    void consumptionPerSize();
    void consumptionInAGridHoldsOne_data() { pcptest::engineRows(); }
    void consumptionInAGridHoldsOne();
    void productWithoutSizesGetsNoRow();
    void missingLineIsReported();
    void quantityRoundedToFourDecimals_data();
    void quantityRoundedToFourDecimals();
    void keepModeLeavesExistingSizes_data() { pcptest::engineRows(); }
    void keepModeLeavesExistingSizes();
    void incluirAddsOnlyMissingSizes_data() { pcptest::engineRows(); }
    void incluirAddsOnlyMissingSizes();
    void rowsTakeTheLinesComponent_data() { pcptest::engineRows(); }
    void rowsTakeTheLinesComponent();
};

void TstFichaTecnica::complemento_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored");
    QTest::newRow("null") << QString() << u""_s;
    QTest::newRow("empty") << u""_s << u""_s;
    QTest::newRow("blanks") << u"  "_s << u""_s;
    QTest::newRow("letter") << u"A"_s << u"A"_s;
    QTest::newRow("trailing blank") << u"A "_s << u"A"_s;
    QTest::newRow("leading blank kept") << u" A"_s << u" A"_s;
    QTest::newRow("two characters") << u"B1"_s << u"B1"_s;
}

void TstFichaTecnica::complemento()
{
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    const QString c = ComplementoFicha(typed);
    QCOMPARE(c, stored);
    QVERIFY(!c.isNull());   // binds as '' and never as NULL
}

void TstFichaTecnica::emptyComplementIsStoredAsEmptyText()
{
    QFETCH(QString, engine);
    TestDb t(engine);
    prepara(*t);
    InsereCabecalhoFicha(*t, {1, 100, QString()});
    QCOMPARE(conta(*t, u"SELECT COUNT(*) FROM FICHATEC WHERE COMPLFICHA IS NULL"_s), 0);
    QCOMPARE(conta(*t, u"SELECT COUNT(*) FROM FICHATEC WHERE COMPLFICHA = ''"_s), 1);
    QVERIFY(ExisteFicha(*t, {1, 100, QString()}));
    QVERIFY(ExisteFicha(*t, {1, 100, u" "_s}));
    QVERIFY(!ExisteFicha(*t, {1, 100, u"A"_s}));
    // a second main sheet of the product is a duplicate key on both engines
    QVERIFY_THROWS_EXCEPTION(db::KeyViolation, InsereCabecalhoFicha(*t, {1, 100, u""_s}));
    InsereCabecalhoFicha(*t, {1, 100, u"A"_s});
    QCOMPARE(conta(*t, u"SELECT COUNT(*) FROM FICHATEC"_s), 2);
}

void TstFichaTecnica::datasetsNeverPostANullComplement()
{
    QFETCH(QString, engine);
    TestDb t(engine);
    prepara(*t);
    db::Table tb(*t, u"FICHATIT"_s);
    int antes = 0;
    tb.BeforePost = [&antes](db::Dataset&) { ++antes; };
    ProtegeComplemento(tb);
    tb.Open();
    tb.Append();
    tb.FieldByName(u"Filial"_s).SetValue(1);
    tb.FieldByName(u"Cod_Reduz"_s).SetValue(100);
    tb.FieldByName(u"OrdComp"_s).SetValue(1);
    tb.FieldByName(u"COMPLFICHA"_s).Clear();
    tb.Post();
    tb.Append();
    tb.FieldByName(u"Filial"_s).SetValue(1);
    tb.FieldByName(u"Cod_Reduz"_s).SetValue(100);
    tb.FieldByName(u"OrdComp"_s).SetValue(2);
    tb.FieldByName(u"COMPLFICHA"_s).SetValue(u"B "_s);
    tb.Post();
    QCOMPARE(antes, 2);   // the handler that was there still runs
    QCOMPARE(conta(*t, u"SELECT COUNT(*) FROM FICHATIT WHERE COMPLFICHA IS NULL"_s), 0);
    QCOMPARE(conta(*t, u"SELECT COUNT(*) FROM FICHATIT WHERE COMPLFICHA = '' AND OrdComp = 1"_s), 1);
    QCOMPARE(conta(*t, u"SELECT COUNT(*) FROM FICHATIT WHERE COMPLFICHA = 'B' AND OrdComp = 2"_s), 1);
}

void TstFichaTecnica::sheetsOfTwoComplementsNeverMix()
{
    QFETCH(QString, engine);
    TestDb t(engine);
    prepara(*t);
    InsereCabecalhoFicha(*t, {1, 100, u""_s});
    InsereCabecalhoFicha(*t, {1, 100, u"A"_s});
    linha(*t, u""_s, 1, 500, 2.0, 1);
    linha(*t, u""_s, 2, 501, 1.0, 1);
    linha(*t, u"A"_s, 1, 600, 3.0, 1);
    QCOMPARE(GeraConsumoGrade(*t, {1, 100, u""_s}, 1), 3);
    QCOMPARE(GeraConsumoGrade(*t, {1, 100, QString()}, 2), 3);
    QCOMPARE(GeraConsumoGrade(*t, {1, 100, u"A"_s}, 1), 3);
    QCOMPARE(consumo(*t, u""_s, 1), (QStringList{u"34=2/null#500"_s, u"35=2/null#500"_s, u"36=2/null#500"_s}));
    QCOMPARE(consumo(*t, u"A"_s, 1), (QStringList{u"34=3/null#600"_s, u"35=3/null#600"_s, u"36=3/null#600"_s}));

    ExcluiFicha(*t, {1, 100, QString()});
    QVERIFY(!ExisteFicha(*t, {1, 100, u""_s}));
    QCOMPARE(conta(*t, u"SELECT COUNT(*) FROM FICHATIT WHERE COMPLFICHA = ''"_s), 0);
    QCOMPARE(conta(*t, u"SELECT COUNT(*) FROM CONSUMO WHERE COMPLFICHA = ''"_s), 0);
    // the sheet "A" of the same product is untouched
    QVERIFY(ExisteFicha(*t, {1, 100, u"A"_s}));
    QCOMPARE(conta(*t, u"SELECT COUNT(*) FROM FICHATIT WHERE COMPLFICHA = 'A'"_s), 1);
    QCOMPARE(consumo(*t, u"A"_s, 1).size(), 3);
}

void TstFichaTecnica::deletingALineTakesItsConsumption()
{
    QFETCH(QString, engine);
    TestDb t(engine);
    prepara(*t);
    InsereCabecalhoFicha(*t, {1, 100, u""_s});
    linha(*t, u""_s, 1, 500, 2.0, 1);
    linha(*t, u""_s, 2, 501, 1.0, 1);
    GeraConsumoGrade(*t, {1, 100, u""_s}, 1);
    GeraConsumoGrade(*t, {1, 100, u""_s}, 2);
    ExcluiLinhaFicha(*t, {1, 100, u""_s}, 1);
    QCOMPARE(conta(*t, u"SELECT COUNT(*) FROM FICHATIT"_s), 1);
    QVERIFY(consumo(*t, u""_s, 1).isEmpty());
    QCOMPARE(consumo(*t, u""_s, 2).size(), 3);
    QCOMPARE(ApagaConsumoGrade(*t, {1, 100, u""_s}, 1), 0);   // a line without rows: nothing
    QVERIFY(ExisteFicha(*t, {1, 100, u""_s}));
}

void TstFichaTecnica::consumptionPerSize()
{
    QFETCH(QString, engine);
    TestDb t(engine);
    prepara(*t);
    InsereCabecalhoFicha(*t, {1, 100, u""_s});
    linha(*t, u""_s, 1, 500, 2.5, 1);
    QCOMPARE(GeraConsumoGrade(*t, {1, 100, u""_s}, 1), 3);
    QCOMPARE(consumo(*t, u""_s, 1), (QStringList{u"34=2.5/null#500"_s, u"35=2.5/null#500"_s, u"36=2.5/null#500"_s}));
    // a size typed by hand with a group of its own keeps the group when the line is written again
    t->exec(u"UPDATE CONSUMO SET CONSUMO = 9, GRUPO = 'G1' WHERE TAMANHO = '35'"_s);
    t->exec(u"UPDATE FICHATIT SET QUANTIDADE = 3, Componente = 502 WHERE OrdComp = 1"_s);
    t->exec(u"INSERT INTO TAMANHO (Filial, Cod_Reduz, TAMANHO) VALUES (1, 100, '37')"_s);
    QCOMPARE(GeraConsumoGrade(*t, {1, 100, u""_s}, 1), 4);
    QCOMPARE(consumo(*t, u""_s, 1),
             (QStringList{u"34=3/null#502"_s, u"35=3/G1#502"_s, u"36=3/null#502"_s, u"37=3/null#502"_s}));
    QCOMPARE(conta(*t, u"SELECT COUNT(*) FROM CONSUMO"_s), 4);   // one row per size, never two
}

void TstFichaTecnica::consumptionInAGridHoldsOne()
{
    QFETCH(QString, engine);
    TestDb t(engine);
    prepara(*t);
    InsereCabecalhoFicha(*t, {1, 100, u""_s});
    linha(*t, u""_s, 1, 500, 7.25, 2);
    GeraConsumoGrade(*t, {1, 100, u""_s}, 1);
    QCOMPARE(consumo(*t, u""_s, 1), (QStringList{u"34=1/34#500"_s, u"35=1/35#500"_s, u"36=1/36#500"_s}));
}

void TstFichaTecnica::productWithoutSizesGetsNoRow()
{
    TestDb t(u"sqlite"_s);
    prepara(*t);
    InsereCabecalhoFicha(*t, {1, 200, u""_s});
    t->exec(u"INSERT INTO FICHATIT (Filial, Cod_Reduz, COMPLFICHA, OrdComp, Componente, QUANTIDADE, APLICACAO) "
            "VALUES (1, 200, '', 1, 500, 2, 1)"_s);
    QCOMPARE(GeraConsumoGrade(*t, {1, 200, u""_s}, 1), 0);
    QCOMPARE(conta(*t, u"SELECT COUNT(*) FROM CONSUMO"_s), 0);
}

void TstFichaTecnica::missingLineIsReported()
{
    TestDb t(u"sqlite"_s);
    prepara(*t);
    QVERIFY_THROWS_EXCEPTION(db::DbError, GeraConsumoGrade(*t, {1, 100, u""_s}, 9));
    QCOMPARE(conta(*t, u"SELECT COUNT(*) FROM CONSUMO"_s), 0);
}

// The line's quantity as the size rows hold it, read back from the engine.
void TstFichaTecnica::quantityRoundedToFourDecimals_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<double>("quantidade");
    QTest::addColumn<double>("gravado");
    const struct { const char* nome; double q; double g; } casos[] = {
        {"fifth decimal up", 1.23456, 1.2346},
        {"fifth decimal down", 1.23454, 1.2345},
        {"half to even below", 0.12345, 0.1234},
        {"half to even above", 0.12355, 0.1236},
        {"four decimals stay", 2.5, 2.5},
        {"below the last place", 0.00004, 0.0},
    };
    for (const QString& e : pcptest::engines())
        for (const auto& c : casos)
            QTest::newRow(qPrintable(e + u" "_s + QLatin1StringView(c.nome))) << e << c.q << c.g;
}

void TstFichaTecnica::quantityRoundedToFourDecimals()
{
    QFETCH(QString, engine);
    QFETCH(double, quantidade);
    QFETCH(double, gravado);
    TestDb t(engine);
    prepara(*t);
    InsereCabecalhoFicha(*t, {1, 100, u""_s});
    linha(*t, u""_s, 1, 500, quantidade, 1);
    GeraConsumoGrade(*t, {1, 100, u""_s}, 1);
    const QString g = QString::number(gravado);
    QCOMPARE(consumo(*t, u""_s, 1), (QStringList{u"34="_s + g + u"/null#500"_s, u"35="_s + g + u"/null#500"_s,
                                                 u"36="_s + g + u"/null#500"_s}));
}

void TstFichaTecnica::keepModeLeavesExistingSizes()
{
    QFETCH(QString, engine);
    TestDb t(engine);
    prepara(*t);
    InsereCabecalhoFicha(*t, {1, 100, u""_s});
    linha(*t, u""_s, 1, 500, 2.0, 1);
    GeraConsumoGrade(*t, {1, 100, u""_s}, 1);
    t->exec(u"UPDATE CONSUMO SET CONSUMO = 9 WHERE TAMANHO = '35'"_s);
    t->exec(u"DELETE FROM CONSUMO WHERE TAMANHO = '36'"_s);
    t->exec(u"UPDATE FICHATIT SET QUANTIDADE = 3"_s);
    QCOMPARE(GeraConsumoGrade(*t, {1, 100, u""_s}, 1, ModoConsumo::MantemExistentes), 1);
    QCOMPARE(consumo(*t, u""_s, 1), (QStringList{u"34=2/null#500"_s, u"35=9/null#500"_s, u"36=3/null#500"_s}));
}

void TstFichaTecnica::incluirAddsOnlyMissingSizes()
{
    QFETCH(QString, engine);
    TestDb t(engine);
    prepara(*t);
    InsereCabecalhoFicha(*t, {1, 100, u""_s});
    linha(*t, u""_s, 1, 500, 0.0, 1);
    QCOMPARE(IncluiConsumoGrade(*t, {1, 100, u""_s}, 1), 3);
    t->exec(u"UPDATE CONSUMO SET CONSUMO = 1.5 WHERE TAMANHO = '34'"_s);
    QCOMPARE(IncluiConsumoGrade(*t, {1, 100, u""_s}, 1), 0);   // pressed twice: each size once
    t->exec(u"INSERT INTO TAMANHO (Filial, Cod_Reduz, TAMANHO) VALUES (1, 100, '37')"_s);
    QCOMPARE(IncluiConsumoGrade(*t, {1, 100, u""_s}, 1), 1);   // only the size added in between
    QCOMPARE(conta(*t, u"SELECT COUNT(*) FROM CONSUMO WHERE CONSUMO IS NULL"_s), 3);
    QCOMPARE(conta(*t, u"SELECT COUNT(*) FROM CONSUMO WHERE TAMANHO = '34' AND CONSUMO = 1.5"_s), 1);
    QCOMPARE(conta(*t, u"SELECT COUNT(*) FROM CONSUMO WHERE Componente = 500"_s), 4);
}

void TstFichaTecnica::rowsTakeTheLinesComponent()
{
    QFETCH(QString, engine);
    TestDb t(engine);
    prepara(*t);
    InsereCabecalhoFicha(*t, {1, 100, u""_s});
    linha(*t, u""_s, 1, 500, 2.0, 1);
    linha(*t, u""_s, 2, 501, 1.0, 1);
    GeraConsumoGrade(*t, {1, 100, u""_s}, 1);
    GeraConsumoGrade(*t, {1, 100, u""_s}, 2);
    t->exec(u"UPDATE CONSUMO SET CONSUMO = 7 WHERE OrdComp = 1 AND TAMANHO = '35'"_s);
    t->exec(u"UPDATE FICHATIT SET Componente = 777 WHERE OrdComp = 1"_s);
    QCOMPARE(AcertaComponenteConsumo(*t, {1, 100, u""_s}, 1), 3);
    QCOMPARE(consumo(*t, u""_s, 1), (QStringList{u"34=2/null#777"_s, u"35=7/null#777"_s, u"36=2/null#777"_s}));
    QCOMPARE(consumo(*t, u""_s, 2).first(), u"34=1/null#501"_s);   // the other line keeps its own
}

QTEST_GUILESS_MAIN(TstFichaTecnica)
#include "tst_fichatecnica.moc"
