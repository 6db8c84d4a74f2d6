// The copy to a server and the values of a company file: what does not come back as itself
// through its column's kind is refused, naming where it is, and what the program writes passes.
#include "ServidorDeTeste.h"
#include "app/CopiaServidor.h"
#include "data/CopiaParaPostgreSQL.h"
#include "data/Demo.h"
#include "platform/text/Currency.h"

using namespace Qt::StringLiterals;
using namespace pcp;
using namespace servidor_teste;

class TstCopiaValores : public QObject {
    Q_OBJECT
    // The cases of one rule share a database on the server and start from one demo made once.
    QTemporaryDir modelo_;
    bool temModelo_ = false;
    std::unique_ptr<BaseNoServidor> comum_;

    BaseNoServidor& servidorComum()
    {
        if (!comum_) comum_ = std::make_unique<BaseNoServidor>();
        return *comum_;
    }
    // A case: the demo in p and the shared database without the demo company's schema.
    BaseNoServidor& caso(const Pastas& p)
    {
        BaseNoServidor& srv = servidorComum();
        srv.removeEsquema(u"matriz"_s);
        demo(p);
        return srv;
    }
    // The demo installation in p, as made in its own folders.
    void demo(const Pastas& p)
    {
        if (!temModelo_) {
            data::criaInstalacaoDemo(modelo_.filePath(u"install"_s), modelo_.filePath(u"dados"_s), modelo_.filePath(u"program"_s));
            temModelo_ = true;
        }
        copiaPasta(modelo_.filePath(u"install"_s), p.install);
        copiaPasta(modelo_.filePath(u"dados"_s), p.root);
        copiaPasta(modelo_.filePath(u"program"_s), p.program);
        IniFile(data::aliasConfigFile(p.install)).WriteString(u"Quarvo"_s, u"PATH"_s, p.root);
    }

private Q_SLOTS:
    void cleanupTestCase() { comum_.reset(); }

    // A value the file holds that would not reach the server as itself (a number that does not
    // fit its column, text in a number, a boolean or date that is none, a text the server refuses)
    // stops the copy: the message names the table, the column and the row, and nothing of the
    // company stays on the server, not even its schema.
    void valorQueNaoCabeRecusado_data()
    {
        QTest::addColumn<QStringList>("planta");   // raw SQL on the company's file
        QTest::addColumn<QString>("tabela");
        QTest::addColumn<QString>("coluna");
        QTest::addColumn<QString>("registro");
        QTest::addColumn<QString>("motivo");
        const QString cli = u"UPDATE CLIFOR SET %1 = %2 WHERE Filial = 1 AND Cod_Clifor = 105"_s;
        const QString chaveCli = u"chave Filial = 1, Cod_Clifor = 105"_s;
        const auto linha = [&](const char* nome, const QString& coluna, const QString& valor, const QString& motivo) {
            QTest::newRow(nome) << QStringList{cli.arg(coluna, valor)} << u"CLIFOR"_s << coluna << chaveCli << motivo;
        };
        linha("integer beyond 32 bits", u"NUMERO"_s, u"3000000000"_s, u"não cabe num número inteiro"_s);
        linha("integer below 32 bits", u"NUMERO"_s, u"-2147483649"_s, u"não cabe num número inteiro"_s);
        linha("text in an integer", u"NUMERO"_s, u"'abc'"_s, u"não é um número inteiro"_s);
        linha("fraction in an integer", u"NUMERO"_s, u"2.7"_s, u"não é um número inteiro"_s);
        linha("text in a float", u"LIMITCRED"_s, u"'xyz'"_s, u"não é um número"_s);
        linha("letter in a boolean", u"Ativo"_s, u"'S'"_s, u"não é um valor lógico"_s);
        linha("two in a boolean", u"Ativo"_s, u"2"_s, u"não é um valor lógico"_s);
        linha("text in a date", u"DATA_CAD"_s, u"'not a date'"_s, u"não é uma data"_s);
        linha("number in a date", u"DATA_CAD"_s, u"45000"_s, u"não é uma data"_s);
        linha("day past the month", u"DATA_CAD"_s, u"'2024-02-30'"_s, u"não é uma data"_s);
        linha("date in another order", u"DATA_CAD"_s, u"'30/01/2024'"_s, u"não é uma data"_s);
        linha("bytes in a text", u"NOME"_s, u"x'414243'"_s, u"não é um texto"_s);
        // what the server itself would refuse
        linha("NUL in a text", u"NOME"_s, u"'ANA' || char(0) || 'LUZ'"_s, u"caractere nulo"_s);
        linha("text longer than its column", u"ESTADO"_s, u"'RIO GRANDE'"_s, u"tem 10 caracteres, mais que os 2 da coluna"_s);
        QTest::newRow("text longer than 35")
            << QStringList{u"UPDATE ESTPROMA SET NOME2 = '%1' WHERE Filial = 1 AND Cod_Reduz = 1"_s.arg(QString(36, u'X'))}
            << u"ESTPROMA"_s << u"NOME2"_s << u"chave Filial = 1, Cod_Reduz = 1"_s << u"tem 36 caracteres, mais que os 35"_s;
        QTest::newRow("amount beyond the column")
            << QStringList{u"INSERT INTO NOMLISTA (Filial, Lista, Descricao, PerComisExt) VALUES (1, 'A', 'ATACADO', 1e16)"_s}
            << u"NOMLISTA"_s << u"PerComisExt"_s << u"chave Filial = 1, Lista = 'A'"_s << u"passa do maior valor da coluna"_s;
        // a keyless row is named by its number
        QTest::newRow("keyless row")
            << QStringList{u"CREATE TABLE Log2603 (DataHora TEXT, Tabela TEXT, Acesso TEXT, Registro TEXT, Operacao TEXT, Usuario TEXT)"_s,
                           u"INSERT INTO Log2603 (DataHora, Usuario) VALUES ('2026-03-09 10:00:00', 'ADM'), ('ontem', 'ADM')"_s}
            << u"Log2603"_s << u"DataHora"_s << u"registro 2"_s << u"não é uma data e hora"_s;
    }
    void valorQueNaoCabeRecusado()
    {
        if (!temServidor()) QSKIP("PCP_TEST_PG names no PostgreSQL server");
        QFETCH(QStringList, planta);
        QFETCH(QString, tabela);
        QFETCH(QString, coluna);
        QFETCH(QString, registro);
        QFETCH(QString, motivo);
        Pastas p;
        BaseNoServidor& srv = caso(p);
        {
            auto lite = p.sqlite(u"MATRIZ"_s);
            for (const QString& sql : planta) QVERIFY(lite->exec(sql) > 0 || sql.startsWith(u"CREATE"_s));
        }
        QString saida, erros;
        QTextStream out(&saida), err(&erros);
        QCOMPARE(app::copiaParaPostgreSQL(p.install, {srv.conninfo(), u"MATRIZ"_s}, out, err), 1);
        out.flush();
        err.flush();
        QVERIFY2(!saida.contains(u"contagens conferidas"_s), qPrintable(saida));
        QVERIFY2(erros.startsWith(u"MATRIZ: "_s), qPrintable(erros));
        for (const QString& parte : {u"tabela "_s + tabela, u"coluna "_s + coluna, registro, motivo, u"nada foi copiado"_s})
            QVERIFY2(erros.contains(parte), qPrintable(u"«%1» not in: %2"_s.arg(parte, erros)));
        QVERIFY(!srv.temEsquema(u"matriz"_s));
    }

    // Every value the program writes reaches the server as itself: the copy refuses only what it
    // would not have written.
    void valorDoProgramaPassa_data()
    {
        QTest::addColumn<QString>("tabela");
        QTest::addColumn<QString>("coluna");
        QTest::addColumn<QString>("onde");
        QTest::addColumn<QVariant>("valor");
        const QString cli = u"Filial = 1 AND Cod_Clifor = 105"_s;
        QTest::newRow("true") << u"CLIFOR"_s << u"Ativo"_s << cli << QVariant(true);
        QTest::newRow("false") << u"CLIFOR"_s << u"Ativo"_s << cli << QVariant(false);
        QTest::newRow("date") << u"CLIFOR"_s << u"DATA_CAD"_s << cli << QVariant(QDate(2026, 2, 28));
        QTest::newRow("largest integer") << u"CLIFOR"_s << u"NUMERO"_s << cli << QVariant(2147483647);
        QTest::newRow("smallest integer") << u"CLIFOR"_s << u"NUMERO"_s << cli << QVariant(-2147483647 - 1);
        QTest::newRow("float") << u"CLIFOR"_s << u"LIMITCRED"_s << cli << QVariant(1e300);
        // 35 characters, one of them beyond 16 bits
        QTest::newRow("text as wide as its column")
            << u"ESTPROMA"_s << u"NOME2"_s << u"Filial = 1 AND Cod_Reduz = 1"_s
            << QVariant(QString(33, u'Ç') + QString::fromUtf8("\xF0\x9F\x91\x9E") + u"X"_s);
        QTest::newRow("amount") << u"NOMLISTA"_s << u"PerComisExt"_s << u"Filial = 1 AND Lista = 'A'"_s
                                << QVariant::fromValue(Currency::fromString(u"99999999999.9999"_s).value());
    }
    void valorDoProgramaPassa()
    {
        if (!temServidor()) QSKIP("PCP_TEST_PG names no PostgreSQL server");
        QFETCH(QString, tabela);
        QFETCH(QString, coluna);
        QFETCH(QString, onde);
        QFETCH(QVariant, valor);
        Pastas p;
        BaseNoServidor& srv = caso(p);
        QVariant gravado;
        {
            auto lite = p.sqlite(u"MATRIZ"_s);
            lite->exec(u"INSERT INTO NOMLISTA (Filial, Lista, Descricao) VALUES (1, 'A', 'ATACADO')"_s);
            const db::FieldDef* f = lite->tableDef(tabela)->field(coluna);
            QVERIFY(f);
            QCOMPARE(lite->exec(u"UPDATE %1 SET %2 = ? WHERE %3"_s.arg(tabela, coluna, onde), {lite->toStorage(f->kind, valor)}), 1);
            gravado = lite->fromStorage(f->kind, lite->scalar(u"SELECT %1 FROM %2 WHERE %3"_s.arg(coluna, tabela, onde)));
        }
        const data::CopiaEmpresa r = data::copiaEmpresaParaPostgreSQL(p.root, u"MATRIZ"_s, srv.conninfo());
        QVERIFY2(r.ok, qPrintable(r.erro));
        auto pg = srv.empresa(u"MATRIZ"_s);
        const db::FieldDef* f = pg->tableDef(tabela)->field(coluna);
        QCOMPARE(pg->fromStorage(f->kind, pg->scalar(u"SELECT %1 FROM %2 WHERE %3"_s.arg(coluna, tabela, onde))), gravado);
    }
};

QTEST_MAIN(TstCopiaValores)
#include "tst_copiavalores.moc"
