// Production sheets: made from the technical sheet with the prices of list 1, numbered across
// branches, new lines after the last one with a bounded number of tries, and the print read
// from its display list: the sheet's own product, the line totals and the grand total.
#include "data/Tabelas.h"
#include "support/TestDb.h"
#include "techsheet/FichaProducao.h"
#include <QtTest>

using namespace pcp;
using namespace pcp::techsheet;
using namespace Qt::Literals::StringLiterals;
using pcptest::TestDb;

namespace {

void prepara(db::Database& db)
{
    db.ensureTables({data::FILIAL(), data::ESTPROMA(), data::FICHATEC(), data::FICHATIT(), data::FICHAPROD(), data::FICHAPRODIT()});
    db.exec(u"INSERT INTO FILIAL (Filial, NOME) VALUES (1, 'FILIAL UM')"_s);
    db.exec(u"INSERT INTO ESTPROMA (Filial, Cod_Reduz, NOME1, REFERENCIA, UNID_PAD, LISTA1) VALUES "
            "(1, 100, 'SAPATO', 'S-100', 'PR', 0), (1, 200, 'BOTA', 'B-200', 'PR', 0), "
            "(1, 500, 'COURO', 'C-500', 'M2', 2.5), (1, 501, 'LINHA', 'L-501', 'M', 0.12345)"_s);
    db.exec(u"INSERT INTO ESTPROMA (Filial, Cod_Reduz, NOME1, UNID_PAD) VALUES (1, 502, 'COLA', 'KG')"_s);   // no price
    db.exec(u"INSERT INTO FICHATEC (Filial, Cod_Reduz, COMPLFICHA) VALUES (1, 100, '')"_s);
    db.exec(u"INSERT INTO FICHATIT (Filial, Cod_Reduz, COMPLFICHA, OrdComp, Componente, QUANTIDADE) VALUES "
            "(1, 100, '', 1, 500, 0.3), (1, 100, '', 2, 501, 2), (1, 100, '', 5, 502, 0.05)"_s);
    // sheets 7 (branch 1) and 9 (branch 2)
    db.exec(u"INSERT INTO FICHAPROD (Filial, Codigo, Cod_Reduz, Quantidade) VALUES (1, 7, 200, 1), (2, 9, 200, 1)"_s);
}

QString texto(const report::Page& p, const QString& elemento, int i = 0)
{
    const QList<const report::DisplayItem*> itens = p.byElement(elemento);
    return i < itens.size() ? itens[i]->text : QString();
}

} // namespace

class TestFichaProducao : public QObject {
    Q_OBJECT
private slots:
    void numeroLivre_data()
    {
        QTest::addColumn<int>("tomados");      // numbers from 6 on taken by others
        QTest::addColumn<int>("esperado");     // -1: gave up
        QTest::newRow("livre") << 0 << 6;
        QTest::newRow("três tomados") << 3 << 9;
        QTest::newRow("quase todos") << kTentativasNumero - 1 << 6 + kTentativasNumero - 1;
        QTest::newRow("todos") << kTentativasNumero << -1;
        QTest::newRow("sempre") << 1000000 << -1;
    }
    // Two users adding at once: the second takes the next number, and a run of clashes stops.
    void numeroLivre()
    {
        QFETCH(int, tomados);
        QFETCH(int, esperado);
        int tentativas = 0;
        const std::optional<int> n = ProximoNumeroLivre(6, kTentativasNumero, [&](int numero) {
            ++tentativas;
            return numero >= 6 + tomados;
        });
        QCOMPARE(n.value_or(-1), esperado);
        QVERIFY(tentativas <= kTentativasNumero);
    }

    void criacao_data() { pcptest::engineRows(); }
    // Code after the highest of every branch; lines keep the sheet's numbers; prices of list 1;
    // the next line after 5 is 6.
    void criacao()
    {
        QFETCH(QString, engine);
        TestDb t(engine);
        db::Database& db = t.db();
        prepara(db);
        const int codigo = CriaFichaProducao(db, 1, 100, QDate(2026, 4, 2));
        QCOMPARE(codigo, 10);
        QCOMPARE(db.scalar(u"SELECT Descricao FROM FICHAPROD WHERE Codigo = 10"_s).toString(), u"SAPATO"_s);
        const FichaProducaoImpressao f = LeFichaProducao(db, 1, codigo);
        QStringList linhas;
        for (const LinhaFichaProducao& l : f.linhas)
            linhas << u"%1 %2 %3 %4 %5 %6"_s.arg(l.numItem).arg(l.componente).arg(l.unidade, l.quantidade.toString(),
                                                                                    l.precoUnit.toString(), l.total().toString());
        QCOMPARE(linhas, (QStringList{u"1 500 M2 0.3000 2.5000 0.7500"_s, u"2 501 M 2.0000 0.1235 0.2470"_s,
                                      u"5 502 KG 0.0500 0.0000 0.0000"_s}));
        QCOMPARE(IncluiLinhaFichaProducao(db, 1, codigo).value_or(-1), 6);
        QCOMPARE(IncluiLinhaFichaProducao(db, 1, codigo).value_or(-1), 7);
        QCOMPARE(IncluiLinhaFichaProducao(db, 1, 7).value_or(-1), 1);
        QCOMPARE(CriaFichaProducao(db, 2, 200, QDate(2026, 4, 2)), 11);
    }

    void impressao_data() { pcptest::engineRows(); }
    // The print names the sheet's own product, whatever else is chosen on the screen.
    void impressao()
    {
        QFETCH(QString, engine);
        TestDb t(engine);
        db::Database& db = t.db();
        prepara(db);
        const int codigo = CriaFichaProducao(db, 1, 100, QDate(2026, 4, 2));
        const report::Document doc = RelatorioFichaProducao(LeFichaProducao(db, 1, codigo))->prepare();
        QCOMPARE(doc.pageCount(), 1);
        const report::Page& p = doc.pages[0];
        QCOMPARE(texto(p, u"lbTitulo"_s), u"FICHA DE PRODUÇÃO"_s);
        QCOMPARE(texto(p, u"lbNomeFilial"_s), u"FILIAL UM"_s);
        QCOMPARE(texto(p, u"lbProduto"_s), u"COD.: 100  -  REF.: S-100  -  DESCR.: SAPATO"_s);
        QCOMPARE(texto(p, u"lbNum_Item"_s), u"It."_s);
        QCOMPARE(texto(p, u"lbTotal"_s), u"Preço Tot."_s);
        QCOMPARE(texto(p, u"dbNum_Item"_s, 1), u"002"_s);
        QCOMPARE(texto(p, u"dbDescricao"_s, 0), u"COURO"_s);
        QCOMPARE(texto(p, u"dbQuantidade"_s, 0), u"0,300"_s);
        QCOMPARE(texto(p, u"dbPrecoUnit"_s, 1), u"0,12"_s);
        QCOMPARE(texto(p, u"dbTotal"_s, 0), u"0,75"_s);
        QCOMPARE(texto(p, u"dbTotal"_s, 2), u"0,00"_s);
        QCOMPARE(texto(p, u"lbTotalGeral"_s), u"Total Geral: "_s);
        QCOMPARE(texto(p, u"sumTotal"_s), u"1,00"_s);
    }
};

QTEST_MAIN(TestFichaProducao)
#include "tst_fichaproducao.moc"
