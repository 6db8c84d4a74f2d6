// Sheet maintenance on both engines: the copy of a sheet, the cost correction, the rebuild and
// the correction of the consumption per size; a refusal on the way writes nothing.
#include "data/Tabelas.h"
#include "support/TestDb.h"
#include "techsheet/CopiaFicha.h"
#include "techsheet/CustoFicha.h"
#include "techsheet/RecusaEscritas.h"
#include "techsheet/ReparaConsumos.h"
#include <QSqlError>
#include <QSqlRecord>
#include <QtTest>

using namespace pcp;
using namespace pcp::techsheet;
using namespace Qt::Literals::StringLiterals;
using pcptest::TestDb;

namespace {

void prepara(db::Database& db)
{
    db.ensureTables({data::FICHATEC(), data::FICHATIT(), data::CONSUMO(), data::APLICA(), data::TAMANHO(), data::ESTPROMA()});
    db.exec(u"INSERT INTO APLICA (Cod_Aplica, DESC_APLIC, ImprConsumoEmGrade) VALUES (1, 'CABEDAL', ?), (2, 'ETIQUETA', ?)"_s,
            {false, true});
}

void produto(db::Database& db, int filial, int cod, const QString& nome, const QString& ref, double custo = 0)
{
    db.exec(u"INSERT INTO ESTPROMA (Filial, Cod_Reduz, Nome1, Referencia, ULTIMOCUST, PESO) VALUES (?, ?, ?, ?, ?, 0)"_s,
            {filial, cod, nome, ref, custo});
}

void tamanhos(db::Database& db, int filial, int cod, const QStringList& ts)
{
    for (const QString& t : ts) db.exec(u"INSERT INTO TAMANHO (Filial, Cod_Reduz, TAMANHO) VALUES (?, ?, ?)"_s, {filial, cod, t});
}

void cabecalho(db::Database& db, int filial, int cod, const QString& compl_)
{
    db.exec(u"INSERT INTO FICHATEC (Filial, Cod_Reduz, COMPLFICHA, REFERENCIA, OBSERV1, Trilhos, DATACAD, UltimoCusto) "
            "VALUES (?, ?, ?, 'REF-X', 'OBS UM', '1/2/3', ?, 5)"_s,
            {filial, cod, compl_, db.toStorage(db::FieldKind::Date, QDate(2020, 1, 2))});
}

void linha(db::Database& db, int filial, int cod, const QString& compl_, int ord, int componente, double qtd, int aplic = 1)
{
    db.exec(u"INSERT INTO FICHATIT (Filial, Cod_Reduz, COMPLFICHA, OrdComp, Componente, QUANTIDADE, APLICACAO, OBSERV, TipoItem) "
            "VALUES (?, ?, ?, ?, ?, ?, ?, 'LINHA', 'COMP')"_s,
            {filial, cod, compl_, ord, componente, qtd, aplic});
}

void consumo(db::Database& db, int filial, int cod, const QString& compl_, int ord, int componente, const QString& tam, double c,
             const QVariant& grupo = QVariant(QMetaType(QMetaType::QString)))
{
    db.exec(u"INSERT INTO CONSUMO (Filial, Cod_Reduz, Componente, OrdComp, COMPLFICHA, TAMANHO, CONSUMO, GRUPO) "
            "VALUES (?, ?, ?, ?, ?, ?, ?, ?)"_s,
            {filial, cod, componente, ord, compl_, tam, c, grupo});
}

// "filial/produto/compl/ord/componente/tamanho=consumo/grupo" of every row, in key order.
QStringList consumos(db::Database& db, const QString& onde = u"1 = 1"_s)
{
    QStringList out;
    QSqlQuery q(db.sql());
    if (!q.exec(u"SELECT Filial, Cod_Reduz, COMPLFICHA, OrdComp, Componente, TAMANHO, CONSUMO, GRUPO FROM CONSUMO WHERE "_s + onde
                + u" ORDER BY Filial, Cod_Reduz, COMPLFICHA, OrdComp, TAMANHO, Componente"_s))
        qWarning() << q.lastError().text();
    while (q.next())
        out << u"%1/%2/%3/%4/%5/%6=%7/%8"_s.arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                                               q.value(3).toString(), q.value(4).toString(), q.value(5).toString(),
                                               q.value(6).isNull() ? u"null"_s : QString::number(q.value(6).toDouble()),
                                               q.value(7).isNull() ? u"null"_s : q.value(7).toString());
    return out;
}

// Every row of the tables the utilities write, as text: what a refusal must leave as it was.
QStringList tudo(db::Database& db)
{
    QStringList out;
    for (const char* t : {"FICHATEC", "FICHATIT", "CONSUMO", "ESTPROMA"}) {
        const db::TableDef* def = db.tableDef(QString::fromLatin1(t));
        QSqlQuery q(db.sql());
        if (!q.exec(u"SELECT * FROM "_s + def->name + u" ORDER BY "_s + def->primaryKey.join(u", "_s))) qWarning() << q.lastError().text();
        while (q.next()) {
            QStringList campos;
            for (int i = 0; i < q.record().count(); ++i) campos << q.value(i).toString();
            out << QString::fromLatin1(t) + u": "_s + campos.join(u"|"_s);
        }
    }
    return out;
}

QString fieldText(db::Database& db, const QString& sql, const QVariantList& binds = {})
{
    return db.scalar(sql, binds).toString();
}

// Product 100 with a sheet of two lines and its rows per size, the components 500 and 501.
void fichaDeOrigem(db::Database& db)
{
    produto(db, 1, 100, u"SAPATO"_s, u"S-100"_s);
    produto(db, 1, 200, u"BOTA"_s, u"B-200"_s);
    produto(db, 1, 500, u"COURO"_s, u"C-500"_s, 2.5);
    produto(db, 1, 501, u"LINHA"_s, u"L-501"_s, 1.0);
    cabecalho(db, 1, 100, u""_s);
    linha(db, 1, 100, u""_s, 1, 500, 0.3);
    linha(db, 1, 100, u""_s, 2, 501, 0.12, 2);
    for (const QString& t : {u"34"_s, u"35"_s}) {
        consumo(db, 1, 100, u""_s, 1, 500, t, 0.3);
        consumo(db, 1, 100, u""_s, 2, 501, t, 1, t);
    }
}

} // namespace

class TstUtilFichas : public QObject {
    Q_OBJECT
private slots:
    void copyCarriesHeaderLinesAndRows_data() { pcptest::engineRows(); }
    void copyCarriesHeaderLinesAndRows();
    void copyIntoAnotherComplementOrOfAnEmptySheet_data() { pcptest::engineRows(); }
    void copyIntoAnotherComplementOrOfAnEmptySheet();
    void copyRefusals_data();
    void copyRefusals();
    void copyList_data() { pcptest::engineRows(); }
    void copyList();
    void listSearch_data();
    void listSearch();

    void costAndWeight_data();
    void costAndWeight();
    void costCorrectionOfTheBranch_data() { pcptest::engineRows(); }
    void costCorrectionOfTheBranch();

    void rebuildFromTheLineQuantity_data() { pcptest::engineRows(); }
    void rebuildFromTheLineQuantity();
    void correctionFollowsTheLines_data() { pcptest::engineRows(); }
    void correctionFollowsTheLines();

    void costOutOfRangeWritesNothing_data();
    void costOutOfRangeWritesNothing();
    void refusalWritesNothing_data();
    void refusalWritesNothing();
    void anotherUsersEditStopsTheBatch_data();
    void anotherUsersEditStopsTheBatch();
};

void TstUtilFichas::copyCarriesHeaderLinesAndRows()
{
    QFETCH(QString, engine);
    TestDb t(engine);
    prepara(*t);
    fichaDeOrigem(*t);
    // a row of another component left under the source line is no row of the line
    consumo(*t, 1, 100, u""_s, 1, 777, u"36"_s, 9);
    // rows left under the destination by a sheet deleted before give way
    consumo(*t, 1, 200, u"B"_s, 1, 888, u"34"_s, 7);
    QList<int> progresso;
    const ResultadoCopia r = CopiaFicha(*t, {1, 100, u""_s}, 200, u"B"_s, QDate(2026, 12, 16),
                                        [&](int ord, int total) { progresso << ord << total; });
    QCOMPARE(int(r.estado), int(EstadoCopia::Copiada));
    QVERIFY(r.mensagem.isEmpty());
    QCOMPARE(r.linhas, 2);
    QCOMPARE(r.consumos, 4);
    QCOMPARE(progresso, (QList<int>{1, 2, 2, 2}));
    QCOMPARE(fieldText(*t, u"SELECT REFERENCIA || '|' || OBSERV1 || '|' || Trilhos FROM FICHATEC WHERE Cod_Reduz = 200 AND COMPLFICHA = 'B'"_s),
             u"REF-X|OBS UM|1/2/3"_s);
    QCOMPARE(t->fromStorage(db::FieldKind::Date, t->scalar(u"SELECT DATACAD FROM FICHATEC WHERE Cod_Reduz = 200"_s)).toDate(),
             QDate(2026, 12, 16));
    QCOMPARE(t->scalar(u"SELECT UltimoCusto FROM FICHATEC WHERE Cod_Reduz = 200"_s).toDouble(), 5.0);
    QCOMPARE(fieldText(*t, u"SELECT COUNT(*) FROM FICHATIT WHERE Cod_Reduz = 200 AND COMPLFICHA = 'B' AND OBSERV = 'LINHA' "
                           "AND TipoItem = 'COMP'"_s),
             u"2"_s);
    QCOMPARE(consumos(*t, u"Cod_Reduz = 200"_s),
             (QStringList{u"1/200/B/1/500/34=0.3/null"_s, u"1/200/B/1/500/35=0.3/null"_s, u"1/200/B/2/501/34=1/34"_s,
                          u"1/200/B/2/501/35=1/35"_s}));
    // the source is as it was
    QCOMPARE(consumos(*t, u"Cod_Reduz = 100"_s).size(), 5);
    QCOMPARE(t->fromStorage(db::FieldKind::Date, t->scalar(u"SELECT DATACAD FROM FICHATEC WHERE Cod_Reduz = 100"_s)).toDate(),
             QDate(2020, 1, 2));
}

void TstUtilFichas::copyIntoAnotherComplementOrOfAnEmptySheet()
{
    QFETCH(QString, engine);
    TestDb t(engine);
    prepara(*t);
    fichaDeOrigem(*t);
    QCOMPARE(int(CopiaFicha(*t, {1, 100, u""_s}, 100, u"A"_s, QDate(2026, 1, 1)).estado), int(EstadoCopia::Copiada));
    QCOMPARE(consumos(*t, u"COMPLFICHA = 'A'"_s).size(), 4);
    cabecalho(*t, 1, 200, u""_s);
    const ResultadoCopia r = CopiaFicha(*t, {1, 200, u""_s}, 200, u"C"_s, QDate(2026, 1, 1));
    QCOMPARE(int(r.estado), int(EstadoCopia::Copiada));
    QCOMPARE(r.linhas, 0);
    QCOMPARE(fieldText(*t, u"SELECT COUNT(*) FROM FICHATEC WHERE Cod_Reduz = 200 AND COMPLFICHA = 'C'"_s), u"1"_s);
}

void TstUtilFichas::copyRefusals_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<int>("origem");
    QTest::addColumn<int>("destino");
    QTest::addColumn<QString>("complemento");
    QTest::addColumn<int>("estado");
    QTest::addColumn<QString>("mensagem");
    for (const QString& e : pcptest::engines()) {
        QTest::newRow(qPrintable(e + u" product not registered"_s)) << e << 100 << 300 << u"B"_s
                                                                     << int(EstadoCopia::ProdutoNaoCadastrado) << u"Produto não cadastrado"_s;
        QTest::newRow(qPrintable(e + u" source gone"_s)) << e << 101 << 200 << u"B"_s << int(EstadoCopia::FichaNaoCadastrada)
                                                         << u"Ficha não cadastrada"_s;
        QTest::newRow(qPrintable(e + u" onto an existing sheet"_s)) << e << 100 << 100 << u""_s << int(EstadoCopia::FichaJaExiste)
                                                                    << u"Ficha já existe"_s;
        QTest::newRow(qPrintable(e + u" onto an existing blank complement"_s))
            << e << 100 << 100 << u"  "_s << int(EstadoCopia::FichaJaExiste) << u"Ficha já existe"_s;
    }
}

void TstUtilFichas::copyRefusals()
{
    QFETCH(QString, engine);
    QFETCH(int, origem);
    QFETCH(int, destino);
    QFETCH(QString, complemento);
    QFETCH(int, estado);
    QFETCH(QString, mensagem);
    TestDb t(engine);
    prepara(*t);
    fichaDeOrigem(*t);
    const QStringList antes = tudo(*t);
    const ResultadoCopia r = CopiaFicha(*t, {1, origem, u""_s}, destino, complemento, QDate(2026, 1, 1));
    QCOMPARE(int(r.estado), estado);
    QCOMPARE(r.mensagem, mensagem);
    QCOMPARE(tudo(*t), antes);
}

void TstUtilFichas::copyList()
{
    QFETCH(QString, engine);
    TestDb t(engine);
    prepara(*t);
    produto(*t, 1, 300, u"ANEL"_s, u"Z-1"_s);
    produto(*t, 1, 100, u"CINTO"_s, u"A-9"_s);
    produto(*t, 1, 200, u"BOLSA"_s, u"M-5"_s);
    produto(*t, 2, 400, u"OUTRA FILIAL"_s, u"A-0"_s);
    cabecalho(*t, 1, 300, u""_s);
    cabecalho(*t, 1, 100, u"B"_s);
    cabecalho(*t, 1, 100, u""_s);
    cabecalho(*t, 1, 200, u""_s);
    cabecalho(*t, 2, 400, u""_s);
    cabecalho(*t, 1, 999, u""_s);   // a sheet whose product is gone is not offered
    const auto codigos = [&](OrdemFichas o) {
        QStringList out;
        for (const FichaDaLista& f : ListaFichasParaCopia(*t, 1, o)) out << QString::number(f.codReduz) + f.complemento;
        return out;
    };
    QCOMPARE(codigos(OrdemFichas::Codigo), (QStringList{u"100"_s, u"100B"_s, u"200"_s, u"300"_s}));
    QCOMPARE(codigos(OrdemFichas::Nome), (QStringList{u"300"_s, u"200"_s, u"100"_s, u"100B"_s}));
    QCOMPARE(codigos(OrdemFichas::Referencia), (QStringList{u"100"_s, u"100B"_s, u"200"_s, u"300"_s}));
    const FichaDaLista f = ListaFichasParaCopia(*t, 1, OrdemFichas::Codigo).first();
    QCOMPARE(f.nome + u"|"_s + f.referencia, u"CINTO|A-9"_s);
}

void TstUtilFichas::listSearch_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<int>("posicao");
    QTest::newRow("code") << u"200"_s << 1;
    QTest::newRow("code with blanks") << u" 300 "_s << 2;
    QTest::newRow("name in lower case") << u"bol"_s << 1;
    QTest::newRow("name with accents folded") << u"cinto ação"_s << 2;
    QTest::newRow("reference in lower case") << u"a-9"_s << 0;
    QTest::newRow("first of several") << u"c"_s << 0;
    QTest::newRow("a number that is no code but a reference") << u"77"_s << 3;
    QTest::newRow("nothing begins so") << u"xyz"_s << -1;
    QTest::newRow("empty") << u""_s << -1;
    QTest::newRow("wildcards are literal") << u"%"_s << -1;
}

void TstUtilFichas::listSearch()
{
    QFETCH(QString, texto);
    QFETCH(int, posicao);
    const QList<FichaDaLista> lista{{1, 100, u""_s, u"CALÇADO"_s, u"A-9"_s},
                                    {1, 200, u""_s, u"BOLSA"_s, u"M-5"_s},
                                    {1, 300, u""_s, u"CINTO AÇÃO"_s, u"Z-1"_s},
                                    {1, 400, u""_s, u"ANEL"_s, u"77-B"_s}};
    QCOMPARE(PosicaoFichaNaLista(lista, texto), posicao);
}

void TstUtilFichas::costAndWeight_data()
{
    QTest::addColumn<QList<LinhaCusto>>("linhas");
    QTest::addColumn<QString>("custo");
    QTest::addColumn<QString>("peso");
    const auto l = [](const char* custo, const char* consumo, bool produto = true, bool temConsumo = true) {
        return LinhaCusto{temConsumo, produto, *Currency::fromString(QString::fromLatin1(custo)),
                          *Currency::fromString(QString::fromLatin1(consumo))};
    };
    QTest::newRow("two components") << QList<LinhaCusto>{l("2.50", "0.3"), l("1.00", "0.12")} << u"0.8700"_s << u"0.4200"_s;
    QTest::newRow("component without a product record")
        << QList<LinhaCusto>{l("2.50", "0.3"), l("0", "0.05", false)} << u"0.7500"_s << u"0.3500"_s;
    QTest::newRow("line without a row of 100") << QList<LinhaCusto>{l("2.50", "0.3"), l("9", "9", true, false)} << u"0.7500"_s
                                               << u"0.3000"_s;
    QTest::newRow("each product at four decimals") << QList<LinhaCusto>{l("0.3333", "0.5"), l("0.3333", "0.5")} << u"0.3334"_s
                                                   << u"1.0000"_s;
    QTest::newRow("no line") << QList<LinhaCusto>{} << u"0.0000"_s << u"0.0000"_s;
    // past the four decimals' range: the sum is not wrapped around
    QTest::newRow("cost past the range") << QList<LinhaCusto>{l("1000000000000", "1000000")} << u"fora: 1e+18"_s << u"0.0000"_s;
    QTest::newRow("cost past the range part way")
        << QList<LinhaCusto>{l("1000000000000", "1000"), l("-1000000000000", "1000")} << u"fora: 1e+15"_s << u"0.0000"_s;
    QTest::newRow("weight past the range") << QList<LinhaCusto>{l("0", "500000000000000"), l("0", "500000000000000")} << u"0.0000"_s
                                           << u"fora: 1e+15"_s;
}

void TstUtilFichas::costAndWeight()
{
    QFETCH(QList<LinhaCusto>, linhas);
    QFETCH(QString, custo);
    QFETCH(QString, peso);
    const CustoPeso cp = CalculaCustoPeso(linhas);
    const auto fora = [](double v) { return u"fora: "_s + QString::number(v); };
    QCOMPARE(cp.custoFora ? fora(*cp.custoFora) : cp.custo.toString(), custo);
    QCOMPARE(cp.pesoFora ? fora(*cp.pesoFora) : cp.peso.toString(), peso);
}

void TstUtilFichas::costCorrectionOfTheBranch()
{
    QFETCH(QString, engine);
    TestDb t(engine);
    prepara(*t);
    produto(*t, 1, 100, u"SAPATO"_s, u"S"_s);
    produto(*t, 1, 101, u"SANDALIA"_s, u"SA"_s);
    produto(*t, 1, 102, u"CHINELO"_s, u"C"_s);
    produto(*t, 1, 500, u"COURO"_s, u"C5"_s, 2.5);
    produto(*t, 1, 501, u"LINHA"_s, u"L5"_s, 1.0);
    produto(*t, 2, 100, u"SAPATO"_s, u"S"_s);
    produto(*t, 2, 500, u"COURO"_s, u"C5"_s, 2.5);
    // the example: 2.50 x 0.3 + 1.00 x 0.12
    cabecalho(*t, 1, 100, u""_s);
    linha(*t, 1, 100, u""_s, 1, 500, 0.3);
    linha(*t, 1, 100, u""_s, 2, 501, 0.12);
    consumo(*t, 1, 100, u""_s, 1, 500, u"100"_s, 0.3);
    consumo(*t, 1, 100, u""_s, 1, 500, u"34"_s, 8);
    consumo(*t, 1, 100, u""_s, 2, 501, u"100"_s, 0.12);
    // a component without a product record adds to the weight only
    cabecalho(*t, 1, 101, u""_s);
    linha(*t, 1, 101, u""_s, 1, 500, 0.3);
    linha(*t, 1, 101, u""_s, 2, 999, 0.05);
    consumo(*t, 1, 101, u""_s, 1, 500, u"100"_s, 0.3);
    consumo(*t, 1, 101, u""_s, 2, 999, u"100"_s, 0.05);
    // no row of size 100: cost and weight stay
    cabecalho(*t, 1, 102, u""_s);
    linha(*t, 1, 102, u""_s, 1, 500, 0.3);
    consumo(*t, 1, 102, u""_s, 1, 500, u"34"_s, 0.3);
    t->exec(u"UPDATE ESTPROMA SET PESO = 3 WHERE Cod_Reduz = 102"_s);
    // another branch is not touched
    cabecalho(*t, 2, 100, u""_s);
    linha(*t, 2, 100, u""_s, 1, 500, 1);
    consumo(*t, 2, 100, u""_s, 1, 500, u"100"_s, 1);

    QList<int> feitas;
    const ResultadoCorrecaoCusto r = CorrigeCustoFichas(*t, 1, [&](int f, int total) { feitas << f << total; });
    QVERIFY2(r.ok, qPrintable(r.erro));
    QCOMPARE(feitas, (QList<int>{1, 3, 2, 3, 3, 3}));
    QCOMPARE(r.custos, 2);
    QCOMPARE(r.pesos, 2);
    const auto valor = [&](const QString& sql) { return QString::number(t->scalar(sql).toDouble()); };
    QCOMPARE(valor(u"SELECT UltimoCusto FROM FICHATEC WHERE Filial = 1 AND Cod_Reduz = 100"_s), u"0.87"_s);
    QCOMPARE(valor(u"SELECT PESO FROM ESTPROMA WHERE Filial = 1 AND Cod_Reduz = 100"_s), u"0.42"_s);
    QCOMPARE(valor(u"SELECT UltimoCusto FROM FICHATEC WHERE Filial = 1 AND Cod_Reduz = 101"_s), u"0.75"_s);
    QCOMPARE(valor(u"SELECT PESO FROM ESTPROMA WHERE Filial = 1 AND Cod_Reduz = 101"_s), u"0.35"_s);
    QCOMPARE(valor(u"SELECT UltimoCusto FROM FICHATEC WHERE Filial = 1 AND Cod_Reduz = 102"_s), u"5"_s);
    QCOMPARE(valor(u"SELECT PESO FROM ESTPROMA WHERE Filial = 1 AND Cod_Reduz = 102"_s), u"3"_s);
    QCOMPARE(valor(u"SELECT UltimoCusto FROM FICHATEC WHERE Filial = 2"_s), u"5"_s);
    QCOMPARE(valor(u"SELECT PESO FROM ESTPROMA WHERE Filial = 2 AND Cod_Reduz = 100"_s), u"0"_s);
}

void TstUtilFichas::rebuildFromTheLineQuantity()
{
    QFETCH(QString, engine);
    TestDb t(engine);
    prepara(*t);
    tamanhos(*t, 1, 100, {u"34"_s, u"35"_s, u"36"_s});
    cabecalho(*t, 1, 100, u""_s);
    cabecalho(*t, 1, 100, u"A"_s);
    // quantity 1.5: rows typed by hand, of a size the product no longer has, of an old component
    linha(*t, 1, 100, u""_s, 1, 500, 1.5);
    consumo(*t, 1, 100, u""_s, 1, 500, u"35"_s, 9, u"G1"_s);
    consumo(*t, 1, 100, u""_s, 1, 500, u"99"_s, 9);
    consumo(*t, 1, 100, u""_s, 1, 444, u"34"_s, 9);
    // the same component and line under complement "A" is out of reach of the other line
    linha(*t, 1, 100, u"A"_s, 1, 500, 2.0);
    consumo(*t, 1, 100, u"A"_s, 1, 500, u"34"_s, 7);
    t->exec(u"DELETE FROM FICHATIT WHERE COMPLFICHA = 'A'"_s);
    // quantity 0 keeps its rows
    linha(*t, 1, 100, u""_s, 2, 501, 0);
    consumo(*t, 1, 100, u""_s, 2, 501, u"34"_s, 4);
    // a grid application: 1 and the size as group
    linha(*t, 1, 100, u""_s, 3, 502, 0.123456, 2);
    // outside the range
    linha(*t, 1, 100, u""_s, 4, 9000, 3);
    consumo(*t, 1, 100, u""_s, 4, 9000, u"34"_s, 5);
    // the header is gone: its rows go, none come
    linha(*t, 1, 200, u""_s, 1, 500, 1);
    consumo(*t, 1, 200, u""_s, 1, 500, u"34"_s, 1);
    // the rounding rule
    linha(*t, 1, 100, u""_s, 5, 503, 0.12345);

    QList<int> feitas;
    const ResultadoReparo r = RegravaConsumos(*t, 0, 999, [&](int f, int total) { feitas << f << total; });
    QVERIFY2(r.ok, qPrintable(r.erro));
    QCOMPARE(r.linhas, 3);   // lines 1, 3 and 5 of product 100; line 1 of product 200 got no row
    QCOMPARE(feitas.last(), 5);
    QCOMPARE(consumos(*t),
             (QStringList{u"1/100//1/500/34=1.5/null"_s, u"1/100//1/500/35=1.5/G1"_s, u"1/100//1/500/36=1.5/null"_s,
                          u"1/100//2/501/34=4/null"_s,
                          u"1/100//3/502/34=1/34"_s, u"1/100//3/502/35=1/35"_s, u"1/100//3/502/36=1/36"_s,
                          u"1/100//4/9000/34=5/null"_s,
                          u"1/100//5/503/34=0.1234/null"_s, u"1/100//5/503/35=0.1234/null"_s, u"1/100//5/503/36=0.1234/null"_s,
                          u"1/100/A/1/500/34=7/null"_s}));
}

void TstUtilFichas::correctionFollowsTheLines()
{
    QFETCH(QString, engine);
    TestDb t(engine);
    prepara(*t);
    cabecalho(*t, 1, 100, u""_s);
    linha(*t, 1, 100, u""_s, 1, 600, 1);   // its component was 500
    consumo(*t, 1, 100, u""_s, 1, 500, u"34"_s, 1.5);
    consumo(*t, 1, 100, u""_s, 1, 500, u"35"_s, 2.5);
    consumo(*t, 1, 100, u""_s, 1, 600, u"35"_s, 3);   // the size has a row of the new component already
    linha(*t, 1, 100, u""_s, 2, 501, 1);
    consumo(*t, 1, 100, u""_s, 2, 501, u"34"_s, 1);
    consumo(*t, 1, 100, u""_s, 3, 502, u"34"_s, 1);    // the line was deleted
    consumo(*t, 1, 100, u"A"_s, 1, 500, u"34"_s, 1);   // no line 1 under "A"
    const ResultadoReparo r = CorrigeConsumos(*t);
    QVERIFY2(r.ok, qPrintable(r.erro));
    QCOMPARE(r.apagados, 3);
    QCOMPARE(r.gravados, 1);
    QCOMPARE(consumos(*t), (QStringList{u"1/100//1/600/34=1.5/null"_s, u"1/100//1/600/35=3/null"_s, u"1/100//2/501/34=1/null"_s}));
}

void TstUtilFichas::costOutOfRangeWritesNothing_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QString>("mensagem");
    for (const QString& e : pcptest::engines()) {
        QTest::newRow(qPrintable(e + u" cost"_s))
            << e << u"Custo da ficha técnica do produto 101: O valor 1.000.000.000.000.000.000 está fora da faixa permitida, "
                    "de -922.337.203.685.477,5807 a 922.337.203.685.477,5807"_s;
        QTest::newRow(qPrintable(e + u" weight"_s))
            << e << u"Peso do produto 101: O valor 1.000.000.000.000.000 está fora da faixa permitida, "
                    "de -922.337.203.685.477,5807 a 922.337.203.685.477,5807"_s;
    }
}

// A sheet whose cost or weight the columns cannot hold stops the correction with its message:
// the sheets corrected before it are not written either.
void TstUtilFichas::costOutOfRangeWritesNothing()
{
    QFETCH(QString, engine);
    QFETCH(QString, mensagem);
    TestDb t(engine);
    prepara(*t);
    produto(*t, 1, 100, u"SAPATO"_s, u"S"_s);
    produto(*t, 1, 101, u"BOTA"_s, u"B"_s);
    produto(*t, 1, 500, u"COURO"_s, u"C5"_s, 2.5);
    cabecalho(*t, 1, 100, u""_s);
    linha(*t, 1, 100, u""_s, 1, 500, 0.3);
    consumo(*t, 1, 100, u""_s, 1, 500, u"100"_s, 0.3);
    cabecalho(*t, 1, 101, u""_s);
    if (mensagem.startsWith(u"Custo"_s)) {
        produto(*t, 1, 501, u"OURO"_s, u"O5"_s, 1e12);
        linha(*t, 1, 101, u""_s, 1, 501, 1e6);
        consumo(*t, 1, 101, u""_s, 1, 501, u"100"_s, 1e6);
    } else {
        for (int ord : {1, 2}) {
            linha(*t, 1, 101, u""_s, ord, 500 + ord, 5e14);
            consumo(*t, 1, 101, u""_s, ord, 500 + ord, u"100"_s, 5e14);
        }
    }
    const QStringList antes = tudo(*t);
    const ResultadoCorrecaoCusto r = CorrigeCustoFichas(*t, 1);
    QVERIFY(!r.ok);
    QCOMPARE(r.erro, u"Erro ao corrigir o custo das fichas técnicas - "_s + mensagem);
    QCOMPARE(r.custos + r.pesos, 0);
    QCOMPARE(tudo(*t), antes);
}

void TstUtilFichas::refusalWritesNothing_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QString>("operacao");
    QTest::addColumn<QString>("tabela");
    QTest::addColumn<QString>("gatilho");
    QTest::addColumn<QString>("mensagem");
    for (const QString& e : pcptest::engines()) {
        QTest::newRow(qPrintable(e + u" copy, a line refused"_s)) << e << u"copia"_s << u"FICHATIT"_s << u"INSERT"_s
                                                                  << u"Erro ao copiar a ficha técnica - "_s;
        QTest::newRow(qPrintable(e + u" copy, a row refused"_s)) << e << u"copia"_s << u"CONSUMO"_s << u"INSERT"_s
                                                                 << u"Erro ao copiar a ficha técnica - "_s;
        QTest::newRow(qPrintable(e + u" cost, a weight refused"_s)) << e << u"custo"_s << u"ESTPROMA"_s << u"UPDATE"_s
                                                                    << u"Erro ao corrigir o custo das fichas técnicas - "_s;
        QTest::newRow(qPrintable(e + u" rebuild, a row refused"_s)) << e << u"regrava"_s << u"CONSUMO"_s << u"INSERT"_s
                                                                    << u"Erro ao regravar os consumos - "_s;
        QTest::newRow(qPrintable(e + u" correction, a change refused"_s)) << e << u"corrige"_s << u"CONSUMO"_s << u"UPDATE"_s
                                                                          << u"Erro ao corrigir os consumos - "_s;
    }
}

// The write that fails comes after others of the same run: none of them stays.
void TstUtilFichas::refusalWritesNothing()
{
    QFETCH(QString, engine);
    QFETCH(QString, operacao);
    QFETCH(QString, tabela);
    QFETCH(QString, gatilho);
    QFETCH(QString, mensagem);
    TestDb t(engine);
    prepara(*t);
    fichaDeOrigem(*t);
    tamanhos(*t, 1, 100, {u"34"_s, u"35"_s});
    consumo(*t, 1, 100, u""_s, 1, 500, u"100"_s, 0.3);
    consumo(*t, 1, 100, u""_s, 9, 500, u"34"_s, 1);      // a row without its line
    t->exec(u"UPDATE FICHATIT SET Componente = 505 WHERE OrdComp = 2"_s);
    sheettest::recusaEscritas(*t, tabela, gatilho);
    const QStringList antes = tudo(*t);
    QString erro;
    if (operacao == u"copia"_s) {
        const ResultadoCopia r = CopiaFicha(*t, {1, 100, u""_s}, 200, u"B"_s, QDate(2026, 1, 1));
        QCOMPARE(int(r.estado), int(EstadoCopia::Recusada));
        erro = r.mensagem;
    } else if (operacao == u"custo"_s) {
        const ResultadoCorrecaoCusto r = CorrigeCustoFichas(*t, 1);
        QVERIFY(!r.ok);
        erro = r.erro;
    } else {
        const ResultadoReparo r = operacao == u"regrava"_s ? RegravaConsumos(*t, 0, 999999) : CorrigeConsumos(*t);
        QVERIFY(!r.ok);
        QCOMPARE(r.linhas + r.gravados + r.apagados, 0);
        erro = r.erro;
    }
    QVERIFY2(erro.startsWith(mensagem), qPrintable(erro));
    QVERIFY2(erro.contains(u"escrita recusada"_s), qPrintable(erro));
    QCOMPARE(tudo(*t), antes);
}

void TstUtilFichas::anotherUsersEditStopsTheBatch_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QString>("operacao");
    QTest::addColumn<QString>("tabela");
    QTest::addColumn<QVariantList>("chave");
    for (const QString& e : pcptest::engines()) {
        QTest::newRow(qPrintable(e + u" cost, the sheet in edit"_s)) << e << u"custo"_s << u"FICHATEC"_s << QVariantList{1, 100, u""_s};
        QTest::newRow(qPrintable(e + u" cost, the product in edit"_s)) << e << u"custo"_s << u"ESTPROMA"_s << QVariantList{1, 100};
        QTest::newRow(qPrintable(e + u" rebuild, a size in edit"_s))
            << e << u"regrava"_s << u"CONSUMO"_s << QVariantList{1, 100, 500, 1, u""_s, u"34"_s};
        QTest::newRow(qPrintable(e + u" correction, a row of a deleted line in edit"_s))
            << e << u"corrige"_s << u"CONSUMO"_s << QVariantList{1, 100, 500, 9, u""_s, u"34"_s};
    }
}

// Another planner holds a record the batch would write: the batch writes nothing and says so;
// once the edit ends, it runs.
void TstUtilFichas::anotherUsersEditStopsTheBatch()
{
    QFETCH(QString, engine);
    QFETCH(QString, operacao);
    QFETCH(QString, tabela);
    QFETCH(QVariantList, chave);
    TestDb t(engine);
    prepara(*t);
    fichaDeOrigem(*t);
    consumo(*t, 1, 100, u""_s, 1, 500, u"100"_s, 0.3);
    consumo(*t, 1, 100, u""_s, 9, 500, u"34"_s, 1);   // a row without its line
    auto outro = t.another();
    outro->lockRecord(tabela, db::Database::lockKeyOf(chave));
    const auto roda = [&]() -> QString {
        if (operacao == u"custo"_s) return CorrigeCustoFichas(*t, 1).erro;
        if (operacao == u"regrava"_s) return RegravaConsumos(*t, 0, 999999).erro;
        return CorrigeConsumos(*t).erro;
    };
    const QStringList antes = tudo(*t);
    QCOMPARE(roda(), BloqueadoPorOutroUsuario());
    QCOMPARE(tudo(*t), antes);
    outro->unlockRecord(tabela, db::Database::lockKeyOf(chave));
    QCOMPARE(roda(), QString());
    QVERIFY(tudo(*t) != antes);
}

QTEST_GUILESS_MAIN(TstUtilFichas)
#include "tst_utilfichas.moc"
