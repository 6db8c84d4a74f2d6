// Opening a company: only the set-up creates its database; a missing one, a damaged alias
// configuration or a schema newer than the program is refused and changes nothing; a current
// one opens without waiting for another planner's run; its files are the installation's only.
#include "data/Alias.h"
#include "data/BaseEmpresa.h"
#include "data/Esquema.h"
#include "data/Instalacao.h"
#include "data/Tabelas.h"
#include "data/TabelasProdutos.h"
#include "data/Taloes.h"
#include "platform/db/Linhas.h"
#include "platform/db/Query.h"
#include "platform/sys/Ini.h"
#include "support/TestDb.h"
#include <QDir>
#include <QScopeGuard>
#include <QUuid>
#include <algorithm>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlError>
#include <QTemporaryDir>
#include <QtTest>
#include <sys/stat.h>

using namespace pcp;
using namespace Qt::StringLiterals;
using data::Alias;

namespace {

// Company folders below a fresh data root, on one engine, reached through the alias.
class Companies {
public:
    explicit Companies(const QString& engine) : pg_(engine == u"pg"_s)
    {
        tag_ = QUuid::createUuid().toString(QUuid::Id128).left(10);
        Alias::Quarvo().configure(config());
    }
    ~Companies()
    {
        Alias::Quarvo().close();
        if (!pg_) return;
        try {
            auto d = admin();
            for (const QString& f : made_) d->exec(u"DROP SCHEMA IF EXISTS %1 CASCADE"_s.arg(f.toLower()));
        } catch (...) {}
    }
    data::AliasConfig config() const
    {
        data::AliasConfig c;
        c.root = root();
        if (pg_) {
            c.engine = db::Engine::PostgreSQL;
            c.conninfo = pcptest::TestDb::conninfo();
        }
        return c;
    }
    bool pg() const { return pg_; }
    QString root() const { return dir_.filePath(u"dados"_s); }
    // (the default data folder beside it is not the root)
    QString install() const { return dir_.filePath(u"programa/install"_s); }
    // The folder of a company (unique per test on PostgreSQL, whose schemas outlive it).
    QString folder(const QString& name)
    {
        const QString f = pg_ ? u"t%1_%2"_s.arg(tag_, name) : name;
        if (!made_.contains(f)) made_ << f;
        return f;
    }
    db::ConnectionParams params(const QString& name)
    {
        db::ConnectionParams p = Alias::Quarvo().paramsFor(folder(name));
        p.mustExist = true;
        return p;
    }
    // The installation's set-up of a company with one branch and one order item.
    void create(const QString& name)
    {
        auto db = data::criaBaseEmpresa(params(name));
        db->exec(u"INSERT INTO FILIAL (Filial, FATMODNF, NOME, NumLotePcp) VALUES (1, 168, ?, 0)"_s, {name});
        db->exec(u"INSERT INTO PDCPI (Filial, SISTEMA, Num_Pdcp, Cod_Clifor, Num_Item, Cod_Reduz, QUANTIDADE) "
                 "VALUES (1, '0', 1, 1, '1', 1, 2400)"_s);
    }
    // The file or schema is there.
    bool exists(const QString& name)
    {
        if (!pg_) return QFileInfo::exists(QDir(root()).filePath(folder(name)));
        auto d = admin();
        return d->scalar(u"SELECT COUNT(*) FROM pg_namespace WHERE nspname = ?"_s, {folder(name).toLower()}).toInt() > 0;
    }
    // What a company's database holds: its tables, branches, talões and schema mark.
    QString state(const QString& name)
    {
        if (!exists(name)) return u"none"_s;
        if (!pg_) {
            const QFileInfo file(data::companyDatabaseFile(QDir(root()).filePath(folder(name))));
            if (file.exists() && file.size() == 0) return u"empty file"_s;   // (no connection writes into it)
        }
        db::Database d(params(name));
        QStringList out;
        out << u"%1 tables"_s.arg(d.missingDdl(data::esquemaEmpresa().tables()).size());
        for (const char* t : {"FILIAL", "PDCPI", "LOTE2PCP"})
            if (d.tableExists(QString::fromLatin1(t)))
                out << u"%1: %2"_s.arg(QString::fromLatin1(t))
                           .arg(d.scalar(u"SELECT COUNT(*) FROM %1"_s.arg(QString::fromLatin1(t))).toInt());
        const db::SchemaMark m = db::readSchemaMark(d);
        out << u"mark %1 %2"_s.arg(m.version).arg(m.signature);
        return out.join(u"; "_s);
    }

private:
    static std::unique_ptr<db::Database> admin()
    {
        db::ConnectionParams p;
        p.engine = db::Engine::PostgreSQL;
        p.conninfo = pcptest::TestDb::conninfo();
        p.schema = u"public"_s;
        p.mustExist = true;
        return std::make_unique<db::Database>(p);
    }

    bool pg_;
    QTemporaryDir dir_;
    QString tag_;
    QStringList made_;
};

// The quantity columns of the talão tables, and whether they are exact (currency) now.
struct ColunaQuantidade {
    QString tabela, coluna;
    bool exata;
};

const QList<ColunaQuantidade>& colunasDeQuantidade()
{
    static const QList<ColunaQuantidade> c{
        {u"LOTE2PCP"_s, u"QUANTIDADE"_s, false},
        {u"PREVPRO2"_s, u"Quantidade"_s, true}, {u"PREVPRO2"_s, u"Qtd_Saldo"_s, true}, {u"PREVPRO2"_s, u"Qtd_Hora"_s, false},
        {u"PREVPRO2"_s, u"QuantPlacas"_s, false}, {u"PREVPRO2"_s, u"Qtd_SaldoPl"_s, false},
        {u"BXPRVPR2"_s, u"Qtd_Produz"_s, true}};
    return c;
}

bool eQuantidade(const QString& tabela, const QString& coluna)
{
    return std::any_of(colunasDeQuantidade().begin(), colunasDeQuantidade().end(), [&](const ColunaQuantidade& c) {
        return c.tabela == tabela && c.coluna.compare(coluna, Qt::CaseInsensitive) == 0;
    });
}

// The company's tables with every talão quantity of `kind`: floating point before version 3,
// currency at version 3.
QList<db::TableDef> tabelasComQuantidades(db::FieldKind kind)
{
    QList<db::TableDef> out;
    for (db::TableDef t : data::esquemaEmpresa().tables()) {
        for (db::FieldDef& f : t.fields)
            if (eQuantidade(t.name, f.name)) f.kind = kind;
        out << t;
    }
    return out;
}

// An older company (schema version 2, its talão quantities in floating point; version 3, all of
// them currency; version 4, as declared) whose talões carry `valores`, one talão a value, in every
// quantity column. Before version 5 no table left room on its pages.
void criaEmpresaAntiga(Companies& c, const QString& nome, const QList<double>& valores, int versao = 2)
{
    db::ConnectionParams p = c.params(nome);
    p.mustExist = false;
    db::Database d(p);
    const auto nada = [](db::Database&) {};
    QList<db::TableDef> tabelas = versao == 2   ? tabelasComQuantidades(db::FieldKind::Float)
                                  : versao == 3 ? tabelasComQuantidades(db::FieldKind::Currency)
                                                : data::esquemaEmpresa().tables();
    for (db::TableDef& t : tabelas) t.fillFactor = 0;
    QList<db::SchemaStep> passos;
    for (int v = 2; v <= versao; ++v) passos << db::SchemaStep{v, nada};
    QCOMPARE(db::applySchema(d, db::SchemaPlan(versao, tabelas, passos), true), db::SchemaOutcome::Created);
    db::Transaction tr(d);
    int talao = 0;
    for (double v : valores) {
        ++talao;
        d.exec(u"INSERT INTO LOTE2PCP (Filial, Num_Progr, Num_Talao, TAMANHO, Cod_Reduz, Cod_Clifor, Num_PdCp, Sequencia, Num_Item, "
               "QUANTIDADE, Seq_Talao, Impresso) VALUES (1, 5, ?, '37', 100, 20, 7, 1, 2, ?, ?, ?)"_s,
               {talao, v, u"T%1"_s.arg(talao), d.toStorage(db::FieldKind::Boolean, talao % 2 == 0)});
        d.exec(u"INSERT INTO PREVPRO2 (Filial, Num_Progr, Num_Talao, Cod_Reduz, Seq_Prev, Cod_CliFor, Cod_Trilho, Quantidade, "
               "Qtd_Saldo, Qtd_Hora, Ini_Prev, Fim_Prev, Tempo_Fixo, QuantPlacas, Qtd_SaldoPl, Data_Inicio, Cod_CCusto) "
               "VALUES (1, 5, ?, 100, 1, 20, 3, ?, ?, ?, ?, ?, ?, ?, ?, ?, 'CC1')"_s,
               {talao, v, v, v, d.toStorage(db::FieldKind::DateTime, QDateTime(QDate(2026, 12, 1), QTime(7, 0))),
                d.toStorage(db::FieldKind::DateTime, QDateTime(QDate(2026, 12, 1), QTime(9, 30))),
                d.toStorage(db::FieldKind::Boolean, true), v, v, d.toStorage(db::FieldKind::Date, QDate(2026, 12, 1))});
        d.exec(u"INSERT INTO BXPRVPR2 (Filial, Num_Progr, Num_Talao, Cod_Reduz, Seq_Prev, Seq_Baixa, Cod_CCusto, Qtd_Produz, "
               "Data_Prod, Cod_Trilho, Cod_Deposi) VALUES (1, 5, ?, 100, 1, 1, 'CC1', ?, ?, 3, 1)"_s,
               {talao, v, d.toStorage(db::FieldKind::Date, QDate(2026, 12, 2))});
    }
    tr.commit();
}

// The rows of a statement, each its first `colunas` values as text joined by "|".
QStringList textos(db::Database& d, const QString& sql, const QVariantList& binds, int colunas)
{
    QStringList out;
    for (const QVariantList& l : db::linhas(d, sql, binds, QList<db::FieldKind>(colunas, db::FieldKind::String))) {
        QStringList v;
        for (const QVariant& x : l) v << (x.isNull() ? u"<null>"_s : x.toString());
        out << v.join(u"|"_s);
    }
    return out;
}

// The fields of an index in their order, upper case and joined by ",".
QString camposIndice(db::Database& d, bool pg, const QString& indice)
{
    const QString sql = pg ? u"SELECT a.attname FROM pg_index x JOIN pg_class i ON i.oid = x.indexrelid "
                             "JOIN pg_namespace n ON n.oid = i.relnamespace JOIN pg_attribute a ON a.attrelid = x.indrelid "
                             "AND a.attnum = ANY (x.indkey) WHERE n.nspname = current_schema() AND i.relname = lower(?) "
                             "ORDER BY array_position(x.indkey::int2[], a.attnum)"_s
                           : u"SELECT name FROM pragma_index_info(?) ORDER BY seqno"_s;
    return textos(d, sql, {indice}, 1).join(u","_s).toUpper();
}

// Every value of the talão tables as text, row by row in key order; `semQuantidades` leaves the
// quantity columns out.
QStringList conteudoTaloes(db::Database& d, bool semQuantidades)
{
    QStringList out;
    for (const db::TableDef& t : data::talaoTables()) {
        QStringList cols;
        for (const db::FieldDef& f : t.fields)
            if (!semQuantidades || !eQuantidade(t.name, f.name)) cols << f.name;
        const QString& tabela = t.name;
        QSqlQuery q(d.sql());
        if (!q.exec(u"SELECT %1 FROM %2 ORDER BY Num_Talao"_s.arg(cols.join(u", "_s), tabela)))
            return {q.lastError().text()};
        while (q.next()) {
            QStringList row{tabela};
            for (int i = 0; i < cols.size(); ++i) row << (q.isNull(i) ? u"NULL"_s : q.value(i).toString());
            out << row.join(u"|"_s);
        }
    }
    return out;
}

// The type each quantity column has in the engine's catalogue (PostgreSQL), or "real" on SQLite.
QStringList tiposDasQuantidades(db::Database& d)
{
    QStringList out;
    for (const ColunaQuantidade& c : colunasDeQuantidade())
        out << (d.engine() == db::Engine::PostgreSQL
                    ? d.scalar(u"SELECT data_type FROM information_schema.columns WHERE table_schema = current_schema() "
                               "AND table_name = lower(?) AND column_name = lower(?)"_s, {c.tabela, c.coluna}).toString()
                    : d.scalar(u"SELECT typeof(%1) FROM %2 LIMIT 1"_s.arg(c.coluna, c.tabela)).toString());
    return out;
}

// The types the quantity columns have once a company is current.
QStringList tiposAtuais(bool pg)
{
    QStringList out;
    for (const ColunaQuantidade& c : colunasDeQuantidade())
        out << (!pg ? u"real"_s : c.exata ? u"numeric"_s : u"double precision"_s);
    return out;
}

mode_t modeOf(const QString& path)
{
    struct stat st{};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) return 0;
    return st.st_mode & 07777;
}

} // namespace

class TestEmpresa : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cleanup() { Alias::Quarvo().close(); }

    void setUpCreatesAndOpenOpens_data() { pcptest::engineRows(); }
    void setUpCreatesAndOpenOpens()
    {
        QFETCH(QString, engine);
        Companies c(engine);
        c.create(u"MATRIZ"_s);
        Alias& a = Alias::Quarvo();
        a.repoint(c.folder(u"MATRIZ"_s));
        QCOMPARE(a.db().scalar(u"SELECT NOME FROM FILIAL"_s).toString(), u"MATRIZ"_s);
        QVERIFY(a.db().tableDef(u"LOTE2PCP"_s));   // the declared tables are known to the session
        QCOMPARE(db::readSchemaMark(a.db()).version, data::kVersaoEsquema);
        // the alias's own set-up does the same
        a.createCompany(c.folder(u"FILIAL2"_s));
        a.repoint(c.folder(u"FILIAL2"_s));
        QCOMPARE(a.db().scalar(u"SELECT COUNT(*) FROM FILIAL"_s).toInt(), 0);
    }

    // A company set up before these tables joined the schema (when screens or the audit log
    // still created them on first use) gains them at its next open, keeping its rows.
    void olderCompanyGainsThePlanningTables_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QStringList>("planejamento");
        for (const QString& e : pcptest::engines()) {
            QTest::newRow(qPrintable(e + u" planning"_s)) << e << QStringList{u"CALENDAR"_s, u"PREVPROD"_s, u"RefOskel"_s};
            QTest::newRow(qPrintable(e + u" audit log dictionary"_s)) << e << QStringList{u"LogSys_Tipos"_s};
            QStringList produtos;
            for (const db::TableDef& t : data::tabelasProdutos()) produtos << t.name;
            QTest::newRow(qPrintable(e + u" products, prices and their look-ups"_s)) << e << produtos;
        }
    }
    void olderCompanyGainsThePlanningTables()
    {
        QFETCH(QString, engine);
        QFETCH(QStringList, planejamento);
        Companies c(engine);
        {
            QList<db::TableDef> antigas;
            for (const db::TableDef& t : data::esquemaEmpresa().tables())
                if (!planejamento.contains(t.name, Qt::CaseInsensitive)) antigas << t;
            QCOMPARE(antigas.size(), data::esquemaEmpresa().tables().size() - planejamento.size());
            db::ConnectionParams p = c.params(u"ANTIGA"_s);
            p.mustExist = false;
            db::Database d(p);
            QCOMPARE(db::applySchema(d, db::SchemaPlan(1, antigas), true), db::SchemaOutcome::Created);
            d.exec(u"INSERT INTO FILIAL (Filial, FATMODNF, NOME, NumLotePcp) VALUES (1, 168, 'ANTIGA', 0)"_s);
            for (const QString& t : planejamento) QVERIFY2(!d.tableExists(t), qPrintable(t));
        }
        auto db = data::abreBaseEmpresa(c.params(u"ANTIGA"_s), u"ANTIGA"_s);
        for (const QString& t : planejamento) {
            QVERIFY2(db->tableExists(t), qPrintable(t));
            QVERIFY2(db->tableDef(t), qPrintable(t));
        }
        QCOMPARE(db->scalar(u"SELECT NOME FROM FILIAL"_s).toString(), u"ANTIGA"_s);
        if (planejamento.contains(u"CALENDAR"_s)) {
            db->exec(u"INSERT INTO CALENDAR (Filial, Trilho, Data, Turno) VALUES (1, 1, ?, 1)"_s,
                     {db->toStorage(db::FieldKind::Date, QDate(2026, 12, 1))});
        } else if (planejamento.contains(u"TAMANHOS"_s)) {
            // one catalogue row per size text
            db->exec(u"INSERT INTO TAMANHOS (Codigo, Tamanho, Descricao) VALUES (1, '37', '37')"_s);
            QVERIFY_THROWS_EXCEPTION(db::KeyViolation, db->exec(u"INSERT INTO TAMANHOS (Codigo, Tamanho, Descricao) VALUES (2, '37', '37')"_s));
            db->exec(u"INSERT INTO PRECOS (Filial, Cod_Reduz, Descricao, Marca, PrecoCompra) VALUES (1, 10, 'TENIS', 'QUARVO', 12.5)"_s);
            QCOMPARE(db->scalar(u"SELECT PrecoCompra FROM PRECOS WHERE Filial = 1 AND Cod_Reduz = 10"_s).toDouble(), 12.5);
        } else {
            db->exec(u"INSERT INTO LogSys_Tipos (Tipo, Campo) VALUES ('J', 'TFoCadProduto')"_s);
        }
        QVERIFY(db->missingDdl(data::esquemaEmpresa().tables()).isEmpty());
        db.reset();
        // opened again, it is current: no statement of the schema runs
        db::Database again(c.params(u"ANTIGA"_s));
        QCOMPARE(db::applySchema(again, data::esquemaEmpresa(), false), db::SchemaOutcome::Current);
    }

    // A company whose tables lack columns declared since gains them at its next open, its rows
    // kept with the new columns empty; opened again it is current.
    void olderCompanyGainsTheColumns_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QStringList>("colunas");   // "TABLE.Column"
        for (const QString& e : pcptest::engines())
            QTest::newRow(qPrintable(e + u" processing dates of the modules"_s))
                << e << QStringList{u"FATURCFG.Data"_s, u"CRECFG.Data"_s, u"ESCRICFG.Data"_s, u"CONTCFG.Data"_s};
    }
    void olderCompanyGainsTheColumns()
    {
        QFETCH(QString, engine);
        QFETCH(QStringList, colunas);
        Companies c(engine);
        {
            QList<db::TableDef> antigas;
            for (db::TableDef t : data::esquemaEmpresa().tables()) {
                for (const QString& tc : colunas)
                    if (tc.section(u'.', 0, 0).compare(t.name, Qt::CaseInsensitive) == 0)
                        t.fields.removeAt(t.fieldIndex(tc.section(u'.', 1)));
                antigas << t;
            }
            db::ConnectionParams p = c.params(u"ANTIGA"_s);
            p.mustExist = false;
            db::Database d(p);
            QCOMPARE(db::applySchema(d, db::SchemaPlan(1, antigas), true), db::SchemaOutcome::Created);
            for (const QString& tc : colunas) {
                QVERIFY2(!d.existingColumns(tc.section(u'.', 0, 0)).contains(tc.section(u'.', 1), Qt::CaseInsensitive), qPrintable(tc));
                d.exec(u"INSERT INTO %1 (Filial) VALUES (1)"_s.arg(tc.section(u'.', 0, 0)));
            }
        }
        auto db = data::abreBaseEmpresa(c.params(u"ANTIGA"_s), u"ANTIGA"_s);
        for (const QString& tc : colunas) {
            const QString tabela = tc.section(u'.', 0, 0), coluna = tc.section(u'.', 1);
            QVERIFY2(db->existingColumns(tabela).contains(coluna, Qt::CaseInsensitive), qPrintable(tc));
            QVERIFY2(db->scalar(u"SELECT %1 FROM %2 WHERE Filial = 1"_s.arg(coluna, tabela)).isNull(), qPrintable(tc));
        }
        QVERIFY(db->missingDdl(data::esquemaEmpresa().tables()).isEmpty());
        db.reset();
        db::Database again(c.params(u"ANTIGA"_s));
        QCOMPARE(db::applySchema(again, data::esquemaEmpresa(), false), db::SchemaOutcome::Current);
    }

    // An older company opens with each talão quantity of the kind its table declares: the pairs
    // and balances of the forecasts and the postings exact (at their four decimals through the
    // dataset and in SQL comparisons), the talões' pairs and the forecasts' pairs per hour in
    // floating point with the values they held. Version 2 held them all in floating point,
    // version 3 all as currency. Nothing else in the rows changes.
    void olderTaloesGetTheirDeclaredKinds_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<int>("versao");
        QTest::addColumn<QList<double>>("valores");
        for (const QString& e : pcptest::engines()) {
            QTest::newRow(qPrintable(e + u": version 2, floating point"_s))
                << e << 2 << QList<double>{10.5, 0.1 + 0.2, 7.5, 1.2345, 1.00005, -2.5, 2400, 2.123456};
            QTest::newRow(qPrintable(e + u": version 3, currency"_s))
                << e << 3 << QList<double>{10.5, 0.3, 7.5, 1.2345, 2.5, -2.5, 2400};
        }
    }
    void olderTaloesGetTheirDeclaredKinds()
    {
        QFETCH(QString, engine);
        QFETCH(int, versao);
        QFETCH(QList<double>, valores);
        Companies c(engine);
        criaEmpresaAntiga(c, u"ANTIGA"_s, valores, versao);
        QStringList resto;
        {
            db::Database d(c.params(u"ANTIGA"_s));
            resto = conteudoTaloes(d, true);
            if (c.pg() && versao == 3) QCOMPARE(tiposDasQuantidades(d), QStringList(7, u"numeric"_s));
        }
        QCOMPARE(resto.size(), 3 * valores.size());

        auto db = data::abreBaseEmpresa(c.params(u"ANTIGA"_s), u"ANTIGA"_s);
        QCOMPARE(db::readSchemaMark(*db).version, data::kVersaoEsquema);
        QCOMPARE(tiposDasQuantidades(*db), tiposAtuais(c.pg()));
        QCOMPARE(conteudoTaloes(*db, true), resto);
        for (const ColunaQuantidade& col : colunasDeQuantidade()) {
            const QString nome = col.tabela + u"."_s + col.coluna + u" "_s;
            db::Query q(*db, u"SELECT %1 FROM %2 ORDER BY Num_Talao"_s.arg(col.coluna, col.tabela));
            q.Open();
            for (double v : valores) {
                QVERIFY(!q.Eof());
                if (col.exata) QCOMPARE(nome + q.Fields(0).AsCurrency().toString(), nome + Currency::fromDouble(v).toString());
                else QCOMPARE(nome + QString::number(q.Fields(0).AsFloat(), 'g', 17), nome + QString::number(v, 'g', 17));
                // a value compares equal to what is stored in SQL
                const QVariant chave = col.exata ? QVariant::fromValue(Currency::fromDouble(v)) : QVariant(v);
                QCOMPARE(db->scalar(u"SELECT COUNT(*) FROM %1 WHERE %2 = ?"_s.arg(col.tabela, col.coluna), {chave}).toInt(), 1);
                q.Next();
            }
            QVERIFY(q.Eof());
        }
        db.reset();
        // opened again, it is current: nothing to run
        db::Database again(c.params(u"ANTIGA"_s));
        QCOMPARE(db::applySchema(again, data::esquemaEmpresa(), false), db::SchemaOutcome::Current);
        QCOMPARE(tiposDasQuantidades(again), tiposAtuais(c.pg()));
    }

    // A company made before a table's pages kept room for the marks a batch writes on every row
    // (the talões printed, version 4; the order items cut into talões, version 8; the invoice
    // items, balances and products the month's average cost writes, version 9; the production
    // orders' headers and lines the rebuild writes over, version 10) gains it at its
    // next open with every row kept, and a new company has it from the start: the mark then
    // writes each row on its own page, without index writes (PostgreSQL).
    void olderTablesGainRoomForTheMarks_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("tabela");
        QTest::addColumn<int>("versao");
        QTest::addColumn<QString>("enche");   // fills rows 1001.. %1 of the range marked
        QTest::addColumn<QString>("marca");
        QTest::addColumn<QString>("conteudo");
        const QString taloes = u"WITH RECURSIVE n(v) AS (SELECT 1001 UNION ALL SELECT v + 1 FROM n WHERE v < %1) "
                               "INSERT INTO LOTE2PCP (Filial, Num_Progr, Num_Talao, TAMANHO, Cod_Reduz, Cod_Clifor, Num_PdCp, Sequencia, "
                               "Num_Item, QUANTIDADE, Seq_Talao, Impresso, Geracao) SELECT 1, 6, v, '38', 100, 20, 7, 1, 2, 12, 'T', ?, 4242 "
                               "FROM n"_s;
        const QString itens = u"WITH RECURSIVE n(v) AS (SELECT 1001 UNION ALL SELECT v + 1 FROM n WHERE v < %1) "
                              "INSERT INTO PDCPI (Filial, SISTEMA, Num_Pdcp, Cod_Clifor, Num_Item, Cod_Reduz, Sequencia, TAMANHO, "
                              "QUANTIDADE, DESCR_PROD, Observacao, Num_Progr) SELECT 1, '0', v / 8, 20, v % 8, 100, 1, '38', 12, "
                              "'CALCADO DE COURO COM SOLA DE BORRACHA', 'ENTREGA PARCIAL', 6 FROM n"_s;
        const QString pedidos = u"SELECT Filial, SISTEMA, Num_Pdcp, Cod_Clifor, Num_Item, TAMANHO, QUANTIDADE, GEROU_LOTE, Num_Progr "
                                "FROM PDCPI ORDER BY Num_Pdcp, Num_Item"_s;
        const QString notas = u"WITH RECURSIVE n(v) AS (SELECT 1001 UNION ALL SELECT v + 1 FROM n WHERE v < %1) "
                              "INSERT INTO NOTAI (Filial, Num_Nota, Tipo_Nota, Cod_Clifor, DT_ENTRADA, Num_Item, ANO_MES, Cod_Reduz, TAMANHO, "
                              "Cod_Deposi, QUANTIDADE, DESCR_PROD, VLR_CUSTO, VLR_MEDIO) SELECT 1, v, 1, 20, '2026-03-04', 1, '202603', 100, '38', 1, "
                              "12, 'CALCADO DE COURO COM SOLA DE BORRACHA', 0, 0 FROM n"_s;
        const QString saldos = u"WITH RECURSIVE n(v) AS (SELECT 1001 UNION ALL SELECT v + 1 FROM n WHERE v < %1) "
                               "INSERT INTO SLDPR (Filial, Ano_Mes, Cod_Reduz, Tamanho, Cod_Deposi, Fisico, Medio, Financeiro, Dolar) "
                               "SELECT 1, '202603', v, '38', 1, 12, 3, 36, 0 FROM n"_s;
        const QString produtos = u"WITH RECURSIVE n(v) AS (SELECT 1001 UNION ALL SELECT v + 1 FROM n WHERE v < %1) "
                                 "INSERT INTO ESTPROMA (Filial, Cod_Reduz, NOME1, REFERENCIA, MARCA, ULTIMOCUST, CustoMedio) "
                                 "SELECT 1, v, 'CALCADO DE COURO ' || v, 'REF', 'MARCA', 7, 0 FROM n"_s;
        const QString ordens = u"WITH RECURSIVE n(v) AS (SELECT 1001 UNION ALL SELECT v + 1 FROM n WHERE v < %1) "
                               "INSERT INTO OS (Filial, NumOrdServ, Item, Pedido, Cod_Clifor, Cod_Reduz, Num_Progr, Dt_Produca, "
                               "Referencia, Observ1, Situacao, Posicao) SELECT 1, v, 1, 7, 20, 100, 6, '2026-03-04', 'REF', "
                               "'CALCADO DE COURO COM SOLA DE BORRACHA', '0', 'PC' FROM n"_s;
        const QString linhasOrdem = u"WITH RECURSIVE n(v) AS (SELECT 1001 UNION ALL SELECT v + 1 FROM n WHERE v < %1) "
                                    "INSERT INTO OSI (Filial, NumOrdServ, OrdComp, Cod_Reduz, Componente, Quantidade, Aplicacao, "
                                    "Utilizacao, Observ, QtdCurso) SELECT 1, v / 20, v % 20, 100, 900 + v % 20, 0.125, 1, 'CABEDAL', "
                                    "'LINHA DE COSTURA REFORCADA', 0 FROM n"_s;
        for (const QString& e : pcptest::engines()) {
            // the production-order rebuild writes the changed headers and lines over the stored ones
            QTest::newRow(qPrintable(e + u"/ordens"_s))
                << e << u"OS"_s << 10 << ordens << u"UPDATE OS SET Referencia = 'REF2', Observ1 = 'CALCADO DE COURO' WHERE Num_Progr = 6"_s
                << u"SELECT Filial, NumOrdServ, Item, Cod_Reduz, Dt_Produca, Referencia, Observ1, Situacao, Posicao FROM OS "
                   "ORDER BY NumOrdServ"_s;
            QTest::newRow(qPrintable(e + u"/linhas das ordens"_s))
                << e << u"OSI"_s << 10 << linhasOrdem << u"UPDATE OSI SET Quantidade = 0.25, QtdCurso = 2 WHERE Cod_Reduz = 100"_s
                << u"SELECT Filial, NumOrdServ, OrdComp, Cod_Reduz, Componente, Quantidade, Utilizacao, Observ, QtdCurso FROM OSI "
                   "ORDER BY NumOrdServ, OrdComp"_s;
            // the month's average cost writes the items', the balances' and the products' figures
            QTest::newRow(qPrintable(e + u"/notas"_s))
                << e << u"NOTAI"_s << 9 << notas << u"UPDATE NOTAI SET VLR_CUSTO = 5, VLR_MEDIO = 6 WHERE ANO_MES = '202603'"_s
                << u"SELECT Filial, Num_Nota, Tipo_Nota, Cod_Clifor, Num_Item, ANO_MES, Cod_Reduz, QUANTIDADE, VLR_MEDIO FROM NOTAI "
                   "ORDER BY Num_Nota"_s;
            QTest::newRow(qPrintable(e + u"/saldos"_s))
                << e << u"SLDPR"_s << 9 << saldos << u"UPDATE SLDPR SET Fisico = 13, Fisico2 = 1, Medio = 4 WHERE Ano_Mes = '202603'"_s
                << u"SELECT Filial, Ano_Mes, Cod_Reduz, Tamanho, Cod_Deposi, Fisico, Medio, Financeiro, Dolar FROM SLDPR ORDER BY Cod_Reduz"_s;
            QTest::newRow(qPrintable(e + u"/produtos"_s))
                << e << u"ESTPROMA"_s << 9 << produtos << u"UPDATE ESTPROMA SET CustoMedio = 4.5 WHERE Cod_Reduz > 1000"_s
                << u"SELECT Filial, Cod_Reduz, NOME1, REFERENCIA, MARCA, CustoMedio, QTD_FIS, ULTIMOCUST, SITUACAO FROM ESTPROMA "
                   "WHERE Cod_Reduz > 1000 ORDER BY Cod_Reduz"_s;
            QTest::newRow(qPrintable(e + u"/talões"_s))
                << e << u"LOTE2PCP"_s << 4 << taloes << u"UPDATE LOTE2PCP SET Impresso = TRUE WHERE Num_Progr = 6"_s << QString();
            QTest::newRow(qPrintable(e + u"/itens"_s))
                << e << u"PDCPI"_s << 8 << itens << u"UPDATE PDCPI SET GEROU_LOTE = 'S' WHERE Num_Progr = 6"_s << pedidos;
        }
    }
    void olderTablesGainRoomForTheMarks()
    {
        QFETCH(QString, engine);
        QFETCH(QString, tabela);
        QFETCH(int, versao);
        QFETCH(QString, enche);
        QFETCH(QString, marca);
        QFETCH(QString, conteudo);
        Companies c(engine);
        criaEmpresaAntiga(c, u"ANTIGA"_s, {10.5, 0.1 + 0.2, 2400}, versao);
        const auto opcoes = [&](db::Database& d) {
            return d.scalar(u"SELECT COALESCE(array_to_string(reloptions, ','), '') FROM pg_class WHERE oid = to_regclass(lower(?))"_s,
                            {tabela})
                .toString();
        };
        // the talões as they are, and the rows of the marked table
        const auto linhas = [&](db::Database& d) {
            QStringList l = conteudoTaloes(d, false);
            if (!conteudo.isEmpty()) l << textos(d, conteudo, {}, 9);
            return l;
        };
        constexpr int kLinhas = 3000;   // pages full of a programme's rows
        QStringList antes;
        {
            db::Database d(c.params(u"ANTIGA"_s));
            // the talões are not printed yet
            d.exec(enche.arg(1000 + kLinhas), enche.contains(u'?') ? QVariantList{d.toStorage(db::FieldKind::Boolean, false)} : QVariantList{});
            if (c.pg()) QCOMPARE(opcoes(d), QString());
            antes = linhas(d);
        }
        QCOMPARE(antes.size(), 3 * 3 + kLinhas);

        auto db = data::abreBaseEmpresa(c.params(u"ANTIGA"_s), u"ANTIGA"_s);
        QCOMPARE(db::readSchemaMark(*db).version, data::kVersaoEsquema);
        QCOMPARE(linhas(*db), antes);
        if (c.pg()) {
            QCOMPARE(opcoes(*db), u"fillfactor=50"_s);
            db::Transaction tr(*db);
            const QString hot = u"SELECT pg_stat_get_xact_tuples_hot_updated(to_regclass(lower(?)))"_s;
            const int antesDaMarca = db->scalar(hot, {tabela}).toInt();
            QCOMPARE(db->exec(marca), kLinhas);
            QCOMPARE(db->scalar(hot, {tabela}).toInt() - antesDaMarca, kLinhas);
        }
        db.reset();
        db::Database again(c.params(u"ANTIGA"_s));
        QCOMPARE(db::applySchema(again, data::esquemaEmpresa(), false), db::SchemaOutcome::Current);
        if (!c.pg()) return;
        c.create(u"NOVA"_s);
        db::Database nova(c.params(u"NOVA"_s));
        QCOMPARE(opcoes(nova), u"fillfactor=50"_s);
    }

    // A company of version 7 ordered its product list by indexes without the code at their end
    // (but the name's), and had no twins of them for the active and the inactive products: its
    // next open rebuilds and adds them with every product kept, and the counts of either list are
    // read on its twin.
    void olderProductsGainTheListOrders_data() { pcptest::engineRows(); }
    void olderProductsGainTheListOrders()
    {
        QFETCH(QString, engine);
        Companies c(engine);
        QList<db::TableDef> antigas = data::esquemaEmpresa().tables();
        for (db::TableDef& t : antigas) {
            if (t.name != u"ESTPROMA"_s) continue;
            QList<db::IndexDef> ordens;
            for (db::IndexDef ix : std::as_const(t.indexes)) {
                if (!ix.where.isEmpty()) continue;
                if (ix.name != u"Nome"_s) ix.fields.removeAll(u"Cod_Reduz"_s);
                ordens << ix;
            }
            t.indexes = ordens;
        }
        const auto campos = [&](db::Database& d, const QString& indice) { return camposIndice(d, c.pg(), u"ESTPROMA_"_s + indice); };
        QStringList antes;
        {
            db::ConnectionParams p = c.params(u"ANTIGA"_s);
            p.mustExist = false;
            db::Database d(p);
            QList<db::SchemaStep> passos;
            for (int v = 2; v <= 7; ++v) passos << db::SchemaStep{v, [](db::Database&) {}};
            QCOMPARE(db::applySchema(d, db::SchemaPlan(7, antigas, passos), true), db::SchemaOutcome::Created);
            for (int i = 1; i <= 30; ++i)
                d.exec(u"INSERT INTO ESTPROMA (Filial, Cod_Reduz, NOME1, MARCA, SITUACAO) VALUES (1, ?, ?, ?, ?)"_s,
                       {i, u"PRODUTO %1"_s.arg(i % 7), u"M%1"_s.arg(i % 3), i % 4 == 0 ? QVariant() : QVariant(i % 5 == 0 ? u"0"_s : u"1"_s)});
            QCOMPARE(campos(d, u"Marca_do_produto"_s), u"FILIAL,MARCA"_s);
            QCOMPARE(campos(d, u"Nome_Ativos"_s), QString());
            antes = textos(d, u"SELECT Cod_Reduz, NOME1, MARCA, SITUACAO FROM ESTPROMA ORDER BY Cod_Reduz"_s, {}, 4);
        }
        auto db = data::abreBaseEmpresa(c.params(u"ANTIGA"_s), u"ANTIGA"_s);
        QCOMPARE(db::readSchemaMark(*db).version, data::kVersaoEsquema);
        QCOMPARE(textos(*db, u"SELECT Cod_Reduz, NOME1, MARCA, SITUACAO FROM ESTPROMA ORDER BY Cod_Reduz"_s, {}, 4), antes);
        for (const db::IndexDef& ix : data::ESTPROMA().indexes) {
            QStringList esperados;
            for (const QString& f : ix.fields) esperados << f.toUpper();
            QCOMPARE(ix.name + u": "_s + campos(*db, ix.name), ix.name + u": "_s + esperados.join(u","_s));
            QVERIFY2(ix.fields.last() == u"Cod_Reduz"_s, qPrintable(ix.name));
        }
        // the lists' conditions as the twins state them: the engines count on them
        db::Transaction tr(*db);
        if (c.pg()) db->exec(u"SET LOCAL enable_seqscan = off"_s);
        for (const auto& [onde, twin] : {std::pair{&data::kProdutosAtivos, u"ativos"_s}, std::pair{&data::kProdutosInativos, u"inativos"_s}}) {
            const QString sql = u"SELECT COUNT(*) FROM ESTPROMA WHERE Filial = ? AND "_s + *onde;
            const QString plano = c.pg() ? textos(*db, u"EXPLAIN "_s + sql, {1}, 1).join(u" "_s)
                                         : textos(*db, u"EXPLAIN QUERY PLAN "_s + sql, {1}, 4).join(u" "_s);
            QVERIFY2(QRegularExpression(u"_"_s + twin + u"\\b"_s, QRegularExpression::CaseInsensitiveOption).match(plano).hasMatch(),
                     qPrintable(plano));
        }
        QCOMPARE(db->scalar(u"SELECT COUNT(*) FROM ESTPROMA WHERE Filial = 1 AND "_s + data::kProdutosAtivos).toInt(), 18);
        QCOMPARE(db->scalar(u"SELECT COUNT(*) FROM ESTPROMA WHERE Filial = 1 AND "_s + data::kProdutosInativos).toInt(), 12);
    }

    // A company made before the order items had their index by programme gains it at its next
    // open, every item kept, and a range of programmes is read on it.
    void olderOrderItemsGainTheProgrammeIndex_data() { pcptest::engineRows(); }
    void olderOrderItemsGainTheProgrammeIndex()
    {
        QFETCH(QString, engine);
        Companies c(engine);
        QList<db::TableDef> antigas = data::esquemaEmpresa().tables();
        for (db::TableDef& t : antigas)
            if (t.name == u"PDCPI"_s)
                t.indexes.removeIf([](const db::IndexDef& ix) { return ix.name == u"Programa_Pedido_Clifor"_s; });
        const QString itens = u"SELECT Num_Pdcp, Cod_Clifor, Num_Item, Num_Progr, QUANTIDADE FROM PDCPI ORDER BY Num_Pdcp, Num_Item"_s;
        QStringList antes;
        {
            db::ConnectionParams p = c.params(u"ANTIGA"_s);
            p.mustExist = false;
            db::Database d(p);
            QList<db::SchemaStep> passos;
            for (int v = 2; v <= data::kVersaoEsquema; ++v) passos << db::SchemaStep{v, [](db::Database&) {}};
            QCOMPARE(db::applySchema(d, db::SchemaPlan(data::kVersaoEsquema, antigas, passos), true), db::SchemaOutcome::Created);
            for (int i = 1; i <= 12; ++i)
                d.exec(u"INSERT INTO PDCPI (Filial, SISTEMA, Num_Pdcp, Cod_Clifor, Num_Item, Num_Progr, QUANTIDADE) VALUES (1, '0', ?, 7, ?, ?, ?)"_s,
                       {1 + i / 4, i, i % 3 == 0 ? QVariant() : QVariant(100 + i), 1.5 * i});
            QCOMPARE(camposIndice(d, c.pg(), u"PDCPI_Programa_Pedido_Clifor"_s), QString());
            antes = textos(d, itens, {}, 5);
        }
        auto db = data::abreBaseEmpresa(c.params(u"ANTIGA"_s), u"ANTIGA"_s);
        QCOMPARE(textos(*db, itens, {}, 5), antes);
        QCOMPARE(camposIndice(*db, c.pg(), u"PDCPI_Programa_Pedido_Clifor"_s), u"FILIAL,SISTEMA,NUM_PROGR,NUM_PDCP,COD_CLIFOR"_s);
        db::Transaction tr(*db);
        if (c.pg()) db->exec(u"SET LOCAL enable_seqscan = off"_s);
        const QString sql = u"SELECT Num_Pdcp, Cod_Clifor FROM PDCPI WHERE Filial = ? AND SISTEMA = '0' AND Num_Progr >= ? AND Num_Progr <= ?"_s;
        const QString plano = c.pg() ? textos(*db, u"EXPLAIN "_s + sql, {1, 104, 106}, 1).join(u" "_s)
                                     : textos(*db, u"EXPLAIN QUERY PLAN "_s + sql, {1, 104, 106}, 4).join(u" "_s);
        QVERIFY2(plano.contains(u"programa_pedido_clifor"_s, Qt::CaseInsensitive), qPrintable(plano));
    }

    // An upgrade of the talões' quantities that fails part way leaves the company as it was: its
    // float columns and values, its version, and it can be opened once the cause is gone.
    void failedQuantityUpgradeLeavesTheCompany_data() { pcptest::engineRows(); }
    void failedQuantityUpgradeLeavesTheCompany()
    {
        QFETCH(QString, engine);
        Companies c(engine);
        criaEmpresaAntiga(c, u"ANTIGA"_s, {0.1 + 0.2, 7.5});
        QStringList antes, tipos;
        {
            db::Database d(c.params(u"ANTIGA"_s));
            // the last table's conversion fails, after the others were done
            if (c.pg()) d.exec(u"UPDATE BXPRVPR2 SET Qtd_Produz = 1e16 WHERE Num_Talao = 2"_s);
            else d.exec(u"CREATE TRIGGER recusa BEFORE UPDATE ON BXPRVPR2 BEGIN SELECT RAISE(ABORT, 'recusado'); END"_s);
            antes = conteudoTaloes(d, false);
            tipos = tiposDasQuantidades(d);
        }
        if (c.pg()) QCOMPARE(tipos, QStringList(7, u"double precision"_s));
        QVERIFY_THROWS_EXCEPTION(db::DbError, data::abreBaseEmpresa(c.params(u"ANTIGA"_s), u"ANTIGA"_s));
        {
            db::Database d(c.params(u"ANTIGA"_s));
            QCOMPARE(db::readSchemaMark(d).version, 2);
            QCOMPARE(tiposDasQuantidades(d), tipos);
            QCOMPARE(conteudoTaloes(d, false), antes);
            if (c.pg()) d.exec(u"UPDATE BXPRVPR2 SET Qtd_Produz = 7.5 WHERE Num_Talao = 2"_s);
            else d.exec(u"DROP TRIGGER recusa"_s);
        }
        auto db = data::abreBaseEmpresa(c.params(u"ANTIGA"_s), u"ANTIGA"_s);
        QCOMPARE(db::readSchemaMark(*db).version, data::kVersaoEsquema);
        QCOMPARE(db->scalar(u"SELECT COUNT(*) FROM PREVPRO2 WHERE Quantidade = ?"_s, {QVariant::fromValue(Currency::fromRaw(3000))}).toInt(), 1);
        QCOMPARE(tiposDasQuantidades(*db), tiposAtuais(c.pg()));
    }

    // A company whose database is not there, or holds nothing, or is newer than the program, is
    // refused with a message; nothing is created or changed, and the alias stays where it was.
    void refusals_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("message");
        for (const QString& e : pcptest::engines()) {
            // %2: where it was looked for
            QTest::newRow(qPrintable(e + u": missing"_s)) << e << u"missing"_s << u"Banco de dados da empresa %1 não encontrado %2"_s;
            // a file of no bytes is there, and is named so; a schema without tables is no company
            QTest::newRow(qPrintable(e + u": empty"_s))
                << e << u"empty"_s
                << (e == u"sqlite"_s ? u"O banco de dados da empresa %1 (%3) está danificado: o arquivo está vazio (0 bytes)."_s
                                     : u"Banco de dados da empresa %1 não encontrado %2"_s);
            QTest::newRow(qPrintable(e + u": newer schema"_s))
                << e << u"newer"_s
                << u"O banco de dados da empresa %1 está na versão "_s + QString::number(data::kVersaoEsquema + 1)
                       + u", mais nova que a deste programa ("_s + QString::number(data::kVersaoEsquema)
                       + u"): atualize o programa."_s;
        }
    }
    void refusals()
    {
        QFETCH(QString, engine);
        QFETCH(QString, kind);
        QFETCH(QString, message);
        Companies c(engine);
        c.create(u"MATRIZ"_s);
        Alias& a = Alias::Quarvo();
        a.repoint(c.folder(u"MATRIZ"_s));
        const QString folder = c.folder(u"OUTRA"_s);
        if (kind == u"empty"_s) {
            if (c.pg()) db::Database::openPostgres(pcptest::TestDb::conninfo(), folder.toLower());
            else {
                QDir().mkpath(QDir(c.root()).filePath(folder));
                QFile f(data::companyDatabaseFile(QDir(c.root()).filePath(folder)));
                QVERIFY(f.open(QIODevice::WriteOnly));
            }
        } else if (kind == u"newer"_s) {
            c.create(u"OUTRA"_s);
            db::Database d(c.params(u"OUTRA"_s));
            d.exec(u"UPDATE pcp_versao SET versao = ?"_s, {data::kVersaoEsquema + 1});
        }
        const QString before = c.state(u"OUTRA"_s);
        const QString matriz = c.state(u"MATRIZ"_s);
        try {
            a.repoint(folder);
            QFAIL("opened");
        } catch (const db::DbError& e) {
            const QString lugar = c.pg() ? u"no esquema %1 do servidor %2"_s.arg(folder.toLower(), pcptest::TestDb::conninfo())
                                         : u"em "_s + data::companyDatabaseFile(QDir(c.root()).filePath(folder));
            const QString arquivo = QDir::toNativeSeparators(QFileInfo(data::companyDatabaseFile(QDir(c.root()).filePath(folder))).absoluteFilePath());
            QCOMPARE(e.message(), message.contains(u"%3"_s) ? message.arg(folder).arg(arquivo)
                                  : message.contains(u"%2"_s) ? message.arg(folder, lugar) : message.arg(folder));
            QCOMPARE(kind == u"missing"_s || (kind == u"empty"_s && c.pg()), dynamic_cast<const db::MissingDatabase*>(&e) != nullptr);
        }
        QCOMPARE(c.state(u"OUTRA"_s), before);
        QCOMPARE(c.exists(u"OUTRA"_s), kind != u"missing"_s);
        QCOMPARE(c.state(u"MATRIZ"_s), matriz);
        QCOMPARE(a.companyFolder(), c.folder(u"MATRIZ"_s));
        QVERIFY(a.isOpen());
        // Another company's tables are not reached in its place either.
        QVERIFY_THROWS_EXCEPTION(db::DbError, data::BaseEmpresa(a.db(), folder));
        QCOMPARE(c.state(u"OUTRA"_s), before);
        if (!c.pg() && kind == u"empty"_s) {
            // not a byte written into the empty file, nor a journal made beside it
            const QString dir = QDir(c.root()).filePath(folder);
            QCOMPARE(QFileInfo(data::companyDatabaseFile(dir)).size(), 0);
            QCOMPARE(QDir(dir).entryList(QDir::Files), QStringList{QFileInfo(data::companyDatabaseFile(dir)).fileName()});
        }
    }

    // A configuration that cannot be read, lacks the data folder or names an unknown engine is
    // reported, and nothing opens or is created at the default folder in its place.
    void damagedConfiguration_data()
    {
        QTest::addColumn<QByteArray>("contents");   // "dir": the file is a folder; "none": no file
        QTest::addColumn<QString>("message");
        QTest::newRow("missing") << QByteArray("none") << u"Arquivo de configuração %1 não encontrado"_s;
        QTest::newRow("a folder") << QByteArray("dir") << u"Não foi possível ler %1: é uma pasta, não um arquivo"_s;
        QTest::newRow("without PATH") << QByteArray("[Quarvo]\nDRIVER=SQLITE\n")
                                      << u"%1 não informa a pasta dos dados (PATH da seção [Quarvo])"_s;
        QTest::newRow("empty PATH") << QByteArray("[Quarvo]\nPATH=\n")
                                    << u"%1 não informa a pasta dos dados (PATH da seção [Quarvo])"_s;
        QTest::newRow("garbage") << QByteArray("\x00\x01\xff\xfe PATH \x9c\n", 12)
                                 << u"%1 não informa a pasta dos dados (PATH da seção [Quarvo])"_s;
        QTest::newRow("PATH in another section") << QByteArray("[Outro]\nPATH=/srv/dados\n")
                                                 << u"%1 não informa a pasta dos dados (PATH da seção [Quarvo])"_s;
        QTest::newRow("unknown engine") << QByteArray("[Quarvo]\nPATH=/srv/dados\nDRIVER=ORACLE\n")
                                        << u"%1: DRIVER \"ORACLE\" desconhecido (SQLITE ou POSTGRESQL)"_s;
    }
    void damagedConfiguration()
    {
        QFETCH(QByteArray, contents);
        QFETCH(QString, message);
        Companies c(u"sqlite"_s);
        c.create(u"MATRIZ"_s);
        const QString file = data::aliasConfigFile(c.install());
        QDir().mkpath(c.install());
        if (contents == "dir") QDir().mkpath(file);
        else if (contents != "none") {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(contents);
        }
        const data::AliasConfig cfg = data::readAliasConfig(c.install());
        const QString expected = message.arg(QDir::toNativeSeparators(file));
        QVERIFY2(cfg.erro.startsWith(expected), qPrintable(cfg.erro));
        const QString matriz = c.state(u"MATRIZ"_s);
        Alias& a = Alias::Quarvo();
        a.configure(cfg);
        QVERIFY_THROWS_EXCEPTION(db::DbError, a.repoint(u"MATRIZ"_s));
        QVERIFY_THROWS_EXCEPTION(db::DbError, a.createCompany(u"MATRIZ"_s));
        try {
            a.db();
            QFAIL("opened");
        } catch (const db::DbError& e) {
            QCOMPARE(e.message(), cfg.erro);
        }
        QVERIFY(!a.isOpen());
        QVERIFY(!QFileInfo::exists(cfg.root));   // nothing at the default data folder
        QVERIFY(QFileInfo(file).exists() == (contents != "none"));
        Alias::Quarvo().configure(c.config());
        QCOMPARE(c.state(u"MATRIZ"_s), matriz);
        // A sound configuration is read as written.
        pcp::GravaIni(c.root(), u"Quarvo"_s, u"PATH"_s, c.install(), u"Quarvo.ini"_s);
        if (contents == "dir" || contents.contains("ORACLE")) return;   // (left as it is)
        const data::AliasConfig fixed = data::readAliasConfig(c.install());
        QVERIFY2(fixed.erro.isEmpty(), qPrintable(fixed.erro));
        QCOMPARE(fixed.root, c.root());
    }

    // Another planner's run holds a writing transaction on the company: opening the company
    // neither waits for it nor breaks it, and the run lands whole.
    void opensDuringALongRun_data() { pcptest::engineRows(); }
    void opensDuringALongRun()
    {
        QFETCH(QString, engine);
        if (engine == u"sqlite"_s) QSKIP("the session's lock owner row is still written into the company file at open");
        Companies c(engine);
        c.create(u"MATRIZ"_s);
        const db::ConnectionParams p = c.params(u"MATRIZ"_s);
        QProcess run;
        run.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        run.start(QStringLiteral(PCP_LONGRUN), c.pg() ? QStringList{u"pg"_s, p.conninfo, p.schema}
                                                      : QStringList{u"sqlite"_s, p.file});
        QVERIFY(run.waitForReadyRead(60000));
        QCOMPARE(run.readLine().trimmed(), QByteArray("writing"));

        Alias& a = Alias::Quarvo();
        QVERIFY_THROWS_NO_EXCEPTION(a.repoint(c.folder(u"MATRIZ"_s)));
        // Opened while the run still holds its transaction: it was not waited for.
        QCOMPARE(run.state(), QProcess::Running);
        QVERIFY(!run.readAllStandardOutput().contains("committed"));
        QCOMPARE(a.db().scalar(u"SELECT COUNT(*) FROM LOTE2PCP"_s).toInt(), 0);

        run.write("go\n");
        QVERIFY(run.waitForFinished(60000));
        const QByteArray out = run.readAllStandardOutput();
        QVERIFY2(run.exitCode() == 0, out.constData());
        QCOMPARE(out.trimmed(), QByteArray("committed"));
        QCOMPARE(a.db().scalar(u"SELECT COUNT(*) FROM LOTE2PCP"_s).toInt(), 200);
        QCOMPARE(a.db().scalar(u"SELECT NumLotePcp FROM FILIAL WHERE Filial = 1"_s).toInt(), 200);
        QCOMPARE(a.db().scalar(u"SELECT GEROU_LOTE FROM PDCPI"_s).toString(), u"S"_s);
    }

    // A server user who may enter the company's schema but has no right on its tables is told
    // so, with the table, not that the company is not there.
    void userWithoutRightsOnTheTables()
    {
        if (!pcptest::engines().contains(u"pg"_s)) QSKIP("no PostgreSQL server");
        Companies c(u"pg"_s);
        c.create(u"MATRIZ"_s);
        db::ConnectionParams p = c.params(u"MATRIZ"_s);
        const QString role = u"semtab_"_s + QUuid::createUuid().toString(QUuid::Id128).left(12);
        auto admin = db::Database::openPostgres(pcptest::TestDb::conninfo(), p.schema);
        admin->exec(u"CREATE ROLE %1 LOGIN"_s.arg(role));
        admin->exec(u"GRANT USAGE ON SCHEMA %1 TO %2"_s.arg(p.schema, role));
        const auto cleanUp = qScopeGuard([&] {
            try {
                admin->exec(u"DROP OWNED BY %1"_s.arg(role));
                admin->exec(u"DROP ROLE %1"_s.arg(role));
            } catch (...) {}
        });
        p.conninfo += u" user="_s + role;
        try {
            data::abreBaseEmpresa(p, u"MATRIZ"_s);
            QFAIL("opened without rights on the tables");
        } catch (const db::EngineFailure& e) {
            QCOMPARE(e.kind(), db::EngineFailure::Kind::NoPermission);
            QCOMPARE(e.message().section(u'\n', 0, 0),
                     u"Sem permissão de acesso ao banco de dados da empresa %1 (esquema %2)."_s.arg(p.company, p.schema));
            QVERIFY2(e.message().contains(u"pcp_versao"_s), qPrintable(e.message()));
        } catch (const db::DbError& e) {
            QFAIL(qPrintable(e.message()));
        }
    }

    // The engine's failures on a company's data name the company: the one the alias opened, by
    // the name it was chosen by, and another one reached by its folder.
    void failuresNameTheCompany_data() { pcptest::engineRows(); }
    void failuresNameTheCompany()
    {
        QFETCH(QString, engine);
        Companies c(engine);
        c.create(u"MATRIZ"_s);
        c.create(u"OUTRA"_s);
        Alias& a = Alias::Quarvo();
        a.repoint(c.folder(u"MATRIZ"_s), u"QUARVO CALCADOS"_s);
        data::BaseEmpresa outra(a.db(), c.folder(u"OUTRA"_s));
        for (const QString& name : {u"MATRIZ"_s, u"OUTRA"_s}) {
            db::Database d(c.params(name));
            d.exec(u"DROP TABLE LOTE2PCP"_s);
        }
        auto where = [&](const QString& name) {
            const db::ConnectionParams p = c.params(name);
            return c.pg() ? u"esquema %1"_s.arg(p.schema) : QDir::toNativeSeparators(p.file);
        };
        const QList<std::pair<db::Database*, QString>> cases{
            {&a.db(), u"da empresa QUARVO CALCADOS (%1)"_s.arg(where(u"MATRIZ"_s))},
            {&outra.db(), u"da empresa %1 (%2)"_s.arg(c.folder(u"OUTRA"_s), where(u"OUTRA"_s))}};
        for (const auto& [d, named] : cases) {
            try {
                d->scalar(u"SELECT COUNT(*) FROM LOTE2PCP"_s);
                QFAIL("read a dropped table");
            } catch (const db::EngineFailure& e) {
                QCOMPARE(e.kind(), db::EngineFailure::Kind::MissingObject);
                QCOMPARE(e.message().section(u'\n', 0, 0), u"Falta uma tabela ou coluna no banco de dados %1."_s.arg(named));
            }
        }
    }

    // A company of version 6 kept Nivel6 in six characters and had cut the longer codes to their
    // first six: at its next open the column takes the widest code and those codes get all their
    // digits; a six-digit code and a Nivel6 that is no cut code stay as they were.
    void nivel6CortadoVoltaInteiro_data() { pcptest::engineRows(); }
    void nivel6CortadoVoltaInteiro()
    {
        QFETCH(QString, engine);
        Companies c(engine);
        {
            db::ConnectionParams p = c.params(u"ANTIGA"_s);
            p.mustExist = false;
            db::Database d(p);
            QList<db::TableDef> tabelas = data::esquemaEmpresa().tables();
            for (db::TableDef& t : tabelas) {
                t.fillFactor = 0;
                if (t.name == u"ESTPROMA"_s)
                    for (db::FieldDef& f : t.fields)
                        if (f.name == u"Nivel6"_s) f.size = 6;
            }
            QList<db::SchemaStep> passos;
            for (int v = 2; v <= 6; ++v) passos << db::SchemaStep{v, [](db::Database&) {}};
            QCOMPARE(db::applySchema(d, db::SchemaPlan(6, tabelas, passos), true), db::SchemaOutcome::Created);
            d.exec(u"INSERT INTO ESTPROMA (Filial, Cod_Reduz, Nivel6) VALUES (1, 42, '000042'), (1, 1234567, '123456'), "
                   "(1, 999999, '999999'), (1, 7654321, 'OUTRO')"_s);
        }
        auto db = data::abreBaseEmpresa(c.params(u"ANTIGA"_s), u"ANTIGA"_s);
        QCOMPARE(db::readSchemaMark(*db).version, data::kVersaoEsquema);
        QStringList niveis;
        db::Query q(*db, u"SELECT Cod_Reduz, Nivel6 FROM ESTPROMA ORDER BY Cod_Reduz"_s);
        q.Open();
        for (; !q.Eof(); q.Next()) niveis << q.Fields(0).AsString() + u"="_s + q.Fields(1).AsString();
        QCOMPARE(niveis, (QStringList{u"42=000042"_s, u"999999=999999"_s, u"1234567=1234567"_s, u"7654321=OUTRO"_s}));
        db->exec(u"UPDATE ESTPROMA SET Nivel6 = '2147483647' WHERE Cod_Reduz = 42"_s);
        QCOMPARE(db->scalar(u"SELECT Nivel6 FROM ESTPROMA WHERE Cod_Reduz = 42"_s).toString(), u"2147483647"_s);
    }

    // Folders and database files made by the set-up give other users of the machine nothing;
    // the installation's group may share them.
    void filesAreTheInstallations()
    {
        const mode_t old = ::umask(022);
        Companies c(u"sqlite"_s);
        c.create(u"MATRIZ"_s);
        data::Instalacao inst(c.install());
        inst.create().exec(u"INSERT INTO EMPRESA (Codigo, Nome, Diretorio) VALUES (1, 'MATRIZ', 'MATRIZ')"_s);
        Alias::Quarvo().repoint(u"MATRIZ"_s);
        Alias::Quarvo().db().exec(u"UPDATE FILIAL SET NOME = 'ESCRITA'"_s);   // the journal files too
        const bool written = data::writeAliasConfig(c.install(), c.config());
        ::umask(old);
        QVERIFY(written);
        const QString folder = QDir(c.root()).filePath(u"MATRIZ"_s);
        const QString file = data::companyDatabaseFile(folder);
        const QStringList paths{c.root(), folder, file, file + u"-wal"_s, file + u"-shm"_s, data::empresaFile(c.install()),
                                data::aliasConfigFile(c.install())};
        for (const QString& path : paths) {
            QVERIFY2(QFileInfo::exists(path), qPrintable(path));
            const mode_t m = modeOf(path);
            QVERIFY2((m & 0007) == 0, qPrintable(u"%1 %2"_s.arg(path).arg(m, 0, 8)));
            QVERIFY2((m & 0060) == 0060, qPrintable(u"%1 %2"_s.arg(path).arg(m, 0, 8)));
        }
    }
};

QTEST_GUILESS_MAIN(TestEmpresa)
#include "TestEmpresa.moc"
