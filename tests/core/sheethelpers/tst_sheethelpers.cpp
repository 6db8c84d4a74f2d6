// The application and rail-list helpers that generators, prints and reports share.
#include "core/SheetHelpers.h"
#include <QtTest>

using namespace pcp;
using namespace Qt::Literals::StringLiterals;

class TstSheetHelpers : public QObject {
    Q_OBJECT
private slots:
    void aplicacao_data();
    void aplicacao();
    void fixedTextsAreUpperCase();
    void trilhos_data();
    void trilhos();
};

void TstSheetHelpers::aplicacao_data()
{
    QTest::addColumn<QString>("descricao");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<bool>("e");
    QTest::newRow("exact") << u"CABEDAL"_s << aplicacao::Cabedal << true;
    QTest::newRow("small letters") << u"cabedal"_s << aplicacao::Cabedal << true;
    QTest::newRow("mixed case") << u"Cabedal"_s << aplicacao::Cabedal << true;
    QTest::newRow("trailing blank") << u"CABEDAL "_s << aplicacao::Cabedal << false;
    QTest::newRow("leading blank") << u" cabedal"_s << aplicacao::Cabedal << false;
    QTest::newRow("longer word") << u"CABEDAL 2"_s << aplicacao::Cabedal << false;
    QTest::newRow("other application") << u"FORRO"_s << aplicacao::Cabedal << false;
    QTest::newRow("empty description") << QString() << aplicacao::Cabedal << false;
    QTest::newRow("label") << u"Etiqueta"_s << aplicacao::Etiqueta << true;
    QTest::newRow("stamp") << u"carimbo"_s << aplicacao::Carimbo << true;
    QTest::newRow("box") << u"CaixInha"_s << aplicacao::Caixinha << true;
    QTest::newRow("lining") << u"forro"_s << aplicacao::Forro << true;
    QTest::newRow("sole") << u"Sola"_s << aplicacao::Sola << true;
    QTest::newRow("sole is not the soling") << u"SOLADO"_s << aplicacao::Sola << false;
    QTest::newRow("heel cover with blanks") << u"Capa de Salto"_s << aplicacao::CapaDeSalto << true;
    QTest::newRow("heel is not heel cover") << u"SALTO"_s << aplicacao::CapaDeSalto << false;
    QTest::newRow("binding with slash and blank") << u"debrum/ biqueira"_s << aplicacao::DebrumBiqueira << true;
    QTest::newRow("binding without the blank") << u"DEBRUM/BIQUEIRA"_s << aplicacao::DebrumBiqueira << false;
}

void TstSheetHelpers::aplicacao()
{
    QFETCH(QString, descricao);
    QFETCH(QString, texto);
    QFETCH(bool, e);
    QCOMPARE(AplicacaoE(descricao, texto), e);
}

void TstSheetHelpers::fixedTextsAreUpperCase()
{
    // the comparison upper-cases the description only: a constant in small letters would never match
    for (const QString& t : {aplicacao::Cabedal, aplicacao::Etiqueta, aplicacao::Carimbo, aplicacao::Caixinha,
                             aplicacao::Forro, aplicacao::Sola, aplicacao::Palmilha, aplicacao::Salto, aplicacao::Fivela,
                             aplicacao::Enfeite, aplicacao::Cepa, aplicacao::Avesso, aplicacao::CapaDeSalto,
                             aplicacao::DebrumBiqueira, aplicacao::Taloneira, aplicacao::Pesponto, aplicacao::Massa}) {
        QCOMPARE(t, t.toUpper());
        QVERIFY(AplicacaoE(t.toLower(), t));
    }
}

void TstSheetHelpers::trilhos_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<bool>("valido");
    QTest::addColumn<QList<int>>("codigos");
    QTest::addColumn<QString>("erro");
    QTest::newRow("three rails") << u"1/2/3"_s << true << QList<int>{1, 2, 3} << QString();
    QTest::newRow("empty") << QString() << true << QList<int>{} << QString();
    QTest::newRow("blank") << u"   "_s << true << QList<int>{} << QString();
    QTest::newRow("one rail with blanks") << u" 2 "_s << true << QList<int>{2} << QString();
    QTest::newRow("blanks around pieces") << u"10/ 20 /30"_s << true << QList<int>{10, 20, 30} << QString();
    QTest::newRow("order kept, repeats kept") << u"3/1/3"_s << true << QList<int>{3, 1, 3} << QString();
    QTest::newRow("empty piece inside") << u"1//2"_s << false << QList<int>{} << u"'' não é um valor inteiro válido"_s;
    QTest::newRow("trailing slash") << u"1/"_s << false << QList<int>{} << u"'' não é um valor inteiro válido"_s;
    QTest::newRow("leading slash") << u"/1"_s << false << QList<int>{} << u"'' não é um valor inteiro válido"_s;
    QTest::newRow("letter") << u"1/a/3"_s << false << QList<int>{} << u"'a' não é um valor inteiro válido"_s;
    QTest::newRow("decimal") << u"1/2,5"_s << false << QList<int>{} << u"'2,5' não é um valor inteiro válido"_s;
    QTest::newRow("other separator") << u"1-2"_s << false << QList<int>{} << u"'1-2' não é um valor inteiro válido"_s;
    QTest::newRow("too large") << u"1/99999999999"_s << false << QList<int>{}
                               << u"'99999999999' não é um valor inteiro válido"_s;
}

void TstSheetHelpers::trilhos()
{
    QFETCH(QString, texto);
    QFETCH(bool, valido);
    QFETCH(QList<int>, codigos);
    QFETCH(QString, erro);
    QString msg = u"untouched"_s;
    const auto r = SeparaTrilhos(texto, &msg);
    QCOMPARE(r.has_value(), valido);
    if (valido) {
        QCOMPARE(*r, codigos);
        QCOMPARE(msg, u"untouched"_s);
    } else {
        QCOMPARE(msg, erro);
    }
    // without a place for the message the answer is the same
    QCOMPARE(SeparaTrilhos(texto).has_value(), valido);
}

QTEST_APPLESS_MAIN(TstSheetHelpers)
#include "tst_sheethelpers.moc"
