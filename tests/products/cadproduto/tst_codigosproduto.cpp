// The code look-ups of the product register on both engines: a typed code against its table (of
// the branch where the table is kept per branch), the drop-down lists, the searches of the code
// buttons with their bound condition, and the FCI rows stored in the product's transaction.
#include "core/LogSys.h"
#include "core/RunState.h"
#include "core/SelecaoConsulta.h"
#include "data/Tabelas.h"
#include "data/TabelasProdutos.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"
#include "products/CadProdutoDados.h"
#include "products/CodigosProduto.h"
#include "support/TestDb.h"
#include <QtTest>

using namespace pcp;
using namespace pcp::products;
using namespace Qt::Literals::StringLiterals;

namespace {

// Fixed date handed to the save's context, so a stored or compared date does not depend on the day
// the tests run.
const QDate kHoje(2026, 3, 10);
// The branch under test. The seed rows also use branch 2, whose codes must not pass for this one
// where a table is kept per branch.
constexpr int kFilial = 1;

} // namespace

// Qt runs the test slots once for each engine row, and init gives each run, data rows included, a
// new seeded database. No test may therefore count on rows left by another. The helpers before the
// slots reduce a result to strings, so one comparison checks both content and order.
class TstCodigosProduto : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<pcptest::TestDb> test_;
    // Borrowed from test_, valid only between init and cleanup. A table or query built on it must
    // be gone before cleanup, which holds as long as tests keep them as locals.
    db::Database* db_ = nullptr;

    // Gives the drop-down rows as "code=description" in the order they were loaded. The field must
    // have a code table, because the result of TabelaDoCampo is dereferenced unchecked. The source
    // columns differ (Nome, Descric1, Descrica), yet the list is always read through Codigo and
    // Descricao.
    QStringList lista(const QString& campo, int filial = kFilial)
    {
        db::MemTable m(CamposListaCodigo());
        LeListaCodigo(*db_, *TabelaDoCampo(campo), filial, m);
        QStringList l;
        for (m.First(); !m.Eof(); m.Next()) l << m[u"Codigo"_s].AsString() + u"="_s + m[u"Descricao"_s].AsString();
        return l;
    }
    // The rows a code button offers: its select, condition and order as the selection dialog runs them.
    QStringList oferecidos(const PesquisaCodigo& p)
    {
        const PesquisaSelecao s = montaPesquisaSelecao(*db_, p.select, p.where, p.ordem, QString(), QString(), QVariant(), true, 1);
        db::Query q(*db_, s.sql);
        // The condition carries named parameters, so the values go in by key and before Open. A
        // search without a bound condition has an empty map and skips the loop.
        for (auto v = p.valores.cbegin(); v != p.valores.cend(); ++v) q.SetParam(v.key(), v.value());
        q.Open();
        QStringList l;
        for (q.First(); !q.Eof(); q.Next()) l << q[u"Codigo"_s].AsString();
        return l;
    }
    // Opens the product table filtered to a single product, ready for Edit on that row. The filter
    // values follow the order of the question marks: branch first, then code.
    std::unique_ptr<db::Table> produto(int codigo)
    {
        auto t = std::make_unique<db::Table>(*db_, u"ESTPROMA"_s);
        t->SetSqlFilter(u"Filial = ? AND Cod_Reduz = ?"_s, {kFilial, codigo});
        t->Open();
        return t;
    }
    // Saves the product with nothing changed but its FCI rows. The list has three meanings:
    // nullopt leaves the stored rows alone, an empty list removes them, and a filled list becomes
    // the stored rows.
    ResultadoGravacao grava(db::Table& t, std::optional<QList<LinhaFci>> fci)
    {
        t.Edit();
        GravacaoProduto g;
        g.ctx = ContextoProduto{kFilial, 1, u"MATRIZ"_s, u"ANA"_s, u"USU"_s, kHoje};
        g.modo = u'A';
        // Taken from the row being saved, so the old and new names are equal here. A test that
        // needs a name change has to fill its own GravacaoProduto.
        g.nomeAnterior = t[u"NOME1"_s].AsString();
        g.fci = std::move(fci);
        return GravaProduto(*db_, t, g, {});
    }
    // Reads the rows back from the database, not from the list that was saved, so it shows what
    // the transaction really left. The text holds date, number and imported percentage; the other
    // fields of the row are not compared.
    QStringList fciGravadas(int codigo)
    {
        db::MemTable m(CamposFci());
        LeFciProduto(*db_, kFilial, codigo, m);
        QStringList l;
        for (const LinhaFci& f : LinhasFci(m))
            l << f.dataFci.toString(u"yyyy-MM-dd"_s) + u" "_s + f.numeroFci + u" "_s + QString::number(f.percConteudoImportado);
        return l;
    }

private slots:
    void initTestCase_data() { pcptest::engineRows(); }
    void init()
    {
        ResetRunState();
        SetLogSysPausas(0, 0);
        test_ = std::make_unique<pcptest::TestDb>(pcptest::globalEngine());
        db_ = &test_->db();
        db_->ensureTables({data::ESTPROMA(), data::TAMANHO(), data::ESTPROMA_FCI(), data::PRECOCLI(), data::CLIFOR(),
                           data::CODENQUADIPI(), data::CODLISTASERVICOS(), data::CONTAS(), data::ESTPROMANCM(), LogSysTiposDef()});
        db_->ensureTables(data::tabelasProdutos());
        for (int n = 1; n <= 5; ++n) db_->ensureTables({data::ESTNIV(n)});
        db_->exec(u"INSERT INTO CTDubla (Codigo, Nome) VALUES (5, 'DUBLAGEM'), (6, 'CORTE')"_s);
        db_->exec(u"INSERT INTO CST_Origem (Codigo, Descricao) VALUES ('0', 'Nacional'), ('1', 'Estrangeira')"_s);
        db_->exec(u"INSERT INTO EstProma_TipoProduto (Codigo, Descricao) VALUES ('04', 'Produto acabado')"_s);
        // Code 02 exists in branch 2 alone, which lets the tests tell a look-up by branch from one
        // over the whole table.
        db_->exec(u"INSERT INTO ESTNIV1 (Filial, Nivel1, Descric1) VALUES (1, '01', 'CALCADOS'), (1, '03', 'BOLSAS'), "
                  "(2, '02', 'DA OUTRA FILIAL')"_s);
        db_->exec(u"INSERT INTO ESTNIV5 (Filial, Nivel5, Descric5) VALUES (1, '000001', 'LINHA A')"_s);
        db_->exec(u"INSERT INTO CLIFOR (Filial, Cod_Clifor, Nome) VALUES (1, 10, 'COUROS SUL'), (2, 11, 'DE OUTRA')"_s);
        db_->exec(u"INSERT INTO CODLISTASERVICOS (CListServ, Descricao) VALUES ('1401', 'Conserto')"_s);
        // The last two rows are edge cases for the list text: one has no description, the other
        // has one too long to fit.
        db_->exec(u"INSERT INTO EstpromaANP (Codigo, Descrica) VALUES ('320102001', 'GASOLINA'), ('210101001', 'ALCOOL'), "
                  "('810101001', NULL), ('910101001', 'OLEO LUBRIFICANTE MINERAL PARA MOTORES A DIESEL DE USO RODOVIARIO')"_s);
        db_->exec(u"INSERT INTO Ferramentas (Codigo, Descricao) VALUES (3, 'NAVALHA')"_s);
        db_->exec(u"INSERT INTO Markup (Filial, Codigo_Markup, Descricao) VALUES (1, 2, 'VAREJO'), (2, 4, 'OUTRA')"_s);
        db_->exec(u"INSERT INTO ESTPROMA (Filial, Cod_Reduz, NOME1, UNID_PAD, SUBST_TRIB, SIT_TRIBUT, TipoItemSped, CONVERSAO) "
                  "VALUES (1, 7, 'SAPATO', 'PR', 'N', '0', '04', 1)"_s);
    }
    void cleanup()
    {
        // Cleared before the database it points to is destroyed.
        db_ = nullptr;
        test_.reset();
    }

    // a typed code: known (of the branch where the table is the branch's), or its look-up's message
    void codigoDigitado_data()
    {
        QTest::addColumn<QString>("campo");
        QTest::addColumn<QVariant>("codigo");
        // An empty message means the code is accepted.
        QTest::addColumn<QString>("mensagem");
        QTest::newRow("CT conhecido") << u"CodCT"_s << QVariant(5) << QString();
        QTest::newRow("CT desconhecido") << u"CodCT"_s << QVariant(9) << u"CT não cadastrado!"_s;
        // Code 5 exists, so a conversion that stopped at the first letter would wrongly accept
        // this one.
        QTest::newRow("CT que não é número") << u"CodCT"_s << QVariant(u"5A"_s) << u"CT não cadastrado!"_s;
        QTest::newRow("origem") << u"SIT_TRIBUT"_s << QVariant(u"1"_s) << QString();
        QTest::newRow("origem desconhecida") << u"SIT_TRIBUT"_s << QVariant(u"8"_s) << u"Origem do produto não cadastrada!"_s;
        QTest::newRow("tipo desconhecido") << u"TipoItemSped"_s << QVariant(u"99"_s) << u"Tipo do produto não cadastrado!"_s;
        QTest::newRow("nivel da filial") << u"Nivel1"_s << QVariant(u"01"_s) << QString();
        QTest::newRow("nivel de outra filial") << u"Nivel1"_s << QVariant(u"02"_s) << u"Nivel 1 não cadastrado!"_s;
        QTest::newRow("nivel 5") << u"Nivel5"_s << QVariant(u"000001"_s) << QString();
        QTest::newRow("fornecedor da filial") << u"Cod_For3"_s << QVariant(10) << QString();
        QTest::newRow("fornecedor de outra filial") << u"Cod_For3"_s << QVariant(11) << u"Fornecedor não cadastrado!"_s;
        QTest::newRow("servico") << u"CListServ"_s << QVariant(u"1401"_s) << QString();
        QTest::newRow("servico desconhecido") << u"CListServ"_s << QVariant(u"9999"_s)
                                              << u"Código da lista de serviços não cadastrado!"_s;
        QTest::newRow("ferramenta") << u"Cod_Ferramenta"_s << QVariant(3) << QString();
        QTest::newRow("markup da filial") << u"Codigo_Markup"_s << QVariant(2) << QString();
        QTest::newRow("markup de outra filial") << u"Codigo_Markup"_s << QVariant(4) << u"Markup não cadastrado!"_s;
        QTest::newRow("ANP desconhecido") << u"CodANP"_s << QVariant(u"1"_s) << u"Código ANP não cadastrado!"_s;
        // An invalid QVariant stands for a field left blank, which is accepted without a message.
        QTest::newRow("vazio") << u"CodCT"_s << QVariant() << QString();
        // Joined into the SQL as text, this would make the condition true and find a row. As a
        // plain value it matches no code and gets the usual message.
        QTest::newRow("aspas") << u"SIT_TRIBUT"_s << QVariant(u"0' OR '1'='1"_s) << u"Origem do produto não cadastrada!"_s;
        // A field with no code table has nothing to be checked against, so any value passes.
        QTest::newRow("campo sem tabela") << u"NOME1"_s << QVariant(u"X"_s) << QString();
    }
    void codigoDigitado()
    {
        QFETCH(QString, campo);
        QFETCH(QVariant, codigo);
        QFETCH(QString, mensagem);
        QCOMPARE(ConfereCodigo(*db_, kFilial, campo, codigo), mensagem);
    }

    void listasDasCaixas()
    {
        // The order is by description, not by code: BOLSAS (03) comes before CALCADOS (01).
        QCOMPARE(lista(u"Nivel1"_s), (QStringList{u"03=BOLSAS"_s, u"01=CALCADOS"_s}));
        QCOMPARE(lista(u"Nivel1"_s, 2), QStringList{u"02=DA OUTRA FILIAL"_s});
        // a text of 60; a code without description keeps its code
        QCOMPARE(lista(u"CodANP"_s), (QStringList{u"210101001=210101001-ALCOOL"_s, u"320102001=320102001-GASOLINA"_s,
                                                  u"810101001=810101001-"_s,
                                                  u"910101001=910101001-OLEO LUBRIFICANTE MINERAL PARA MOTORES A DIESEL DE"_s}));
        QCOMPARE(lista(u"Cod_For1"_s), QStringList{u"10=COUROS SUL"_s});
        QCOMPARE(DescricaoCodigo(*db_, *TabelaDoCampo(u"CodCT"_s), kFilial, 6), std::optional<QString>(u"CORTE"_s));
    }

    // each button offers its table's rows (the IPI framings in their range), the PIS/COFINS codes
    // of the typed CST only, that CST bound
    void botoesDeCodigo()
    {
        db_->exec(u"INSERT INTO CODENQUADIPI (Codigo, Tipo, DescricaoReduzida) VALUES ('001', 'IMUNE', 'LIVROS'), "
                  "('101', 'SUSP', 'DRAWBACK'), ('301', 'ISENTO', 'AMOSTRAS'), ('302', 'ISENTO', 'AERONAVES')"_s);
        db_->exec(u"INSERT INTO ESTPROMANCM (Ncm, Descricao) VALUES ('64039990', 'CALCADOS')"_s);
        db_->exec(u"INSERT INTO CONTAS (Filial, Cod_Reduz, NOME) VALUES (1, 120, 'ESTOQUES'), (2, 121, 'OUTRA')"_s);
        db_->exec(u"INSERT INTO EstpromaSitTribPisCofins (Cst, Codigo, Descricao) VALUES ('06', '101', 'ALIQ ZERO'), "
                  "('06', '102', 'OUTRA ZERO'), ('07', '201', 'ISENTA')"_s);
        QCOMPARE(oferecidos(PesquisaEnquadramentoIpi(u"EnquadIpiImune"_s)), QStringList{u"001"_s});
        QCOMPARE(oferecidos(PesquisaEnquadramentoIpi(u"EnquadIpiSusp"_s)), QStringList{u"101"_s});
        // Both exempt framings come back, by description: AERONAVES (302) before AMOSTRAS (301).
        // Codes 001 and 101 belong to the other two buttons.
        QCOMPARE(oferecidos(PesquisaEnquadramentoIpi(u"CodEnquadIPI"_s)), (QStringList{u"302"_s, u"301"_s}));
        QCOMPARE(oferecidos(PesquisaNcm()), QStringList{u"64039990"_s});
        // Account 121 belongs to branch 2 and is offered too: unlike the supplier list, this
        // search is not limited to the branch.
        QCOMPARE(oferecidos(PesquisaContaContabil()), (QStringList{u"120"_s, u"121"_s}));
        QString recusa;
        // A CST of blanks counts as not informed: no search is returned and the reason goes to
        // recusa.
        QVERIFY(!PesquisaPisCofins(u" "_s, &recusa));
        QCOMPARE(recusa, u"Primeiro informe o CST do Pis e Cofins"_s);
        QCOMPARE(oferecidos(*PesquisaPisCofins(u"06"_s, nullptr)), (QStringList{u"101"_s, u"102"_s}));
        // Any text that is not blank yields a search, hence the dereference. Being bound, this one
        // is compared whole with the Cst column and finds no rows.
        QCOMPARE(oferecidos(*PesquisaPisCofins(u"06' OR '1'='1"_s, nullptr)), QStringList{});
        QCOMPARE(DescricaoPisCofins(*db_, u"06"_s, u"102"_s), u"OUTRA ZERO"_s);
    }

    void valorEscolhido_data()
    {
        QTest::addColumn<QString>("campo");
        QTest::addColumn<QString>("escolhido");
        // An invalid QVariant here means that no value is expected back.
        QTest::addColumn<QVariant>("valor");
        QTest::newRow("NCM") << u"CLAS_FISC"_s << u"64039990"_s << QVariant(u"64039990"_s);
        // The dialog hands over text; the account is expected as the number 120, while the NCM
        // above stays text.
        QTest::newRow("conta") << u"CodigoContabil"_s << u"120"_s << QVariant(120);
        QTest::newRow("conta vazia") << u"CodigoContabil"_s << QString() << QVariant();
    }
    void valorEscolhido()
    {
        QFETCH(QString, campo);
        QFETCH(QString, escolhido);
        QFETCH(QVariant, valor);
        const auto v = ValorEscolhido(campo, escolhido);
        QCOMPARE(v.has_value(), valor.isValid());
        if (v) QCOMPARE(*v, valor);
    }

    // the FCI rows go with the product's post: stored, kept when the save leaves them, removed,
    // and never left half written when the save fails after them
    void fciNaTransacaoDoProduto()
    {
        auto t = produto(7);
        const LinhaFci fci{QDate(2026, 2, 1), u"B01F70AF-10BF-4B1F-848C-65FF57F616FE"_s, u"123"_s, 45.5, 10.0};
        QVERIFY(grava(*t, QList<LinhaFci>{fci}).gravou);
        QCOMPARE(fciGravadas(7), QStringList{u"2026-02-01 B01F70AF-10BF-4B1F-848C-65FF57F616FE 45.5"_s});
        QVERIFY(grava(*t, std::nullopt).gravou);
        QCOMPARE(fciGravadas(7).size(), 1);

        // the name log fails after the FCI rows were written: nothing of the save stays
        db_->exec(u"DROP TABLE Sped_AlteraProduto"_s);
        t->Edit();
        (*t)[u"NOME1"_s] = u"SAPATO NOVO"_s;
        // Filled by hand because grava would read the already edited name as the previous one, and
        // no change would be seen.
        GravacaoProduto g;
        g.ctx = ContextoProduto{kFilial, 1, u"MATRIZ"_s, u"ANA"_s, u"USU"_s, kHoje};
        g.modo = u'A';
        g.nomeAnterior = u"SAPATO"_s;
        // Asks for the stored row to be removed. Finding it still there after the failure proves
        // that the removal was rolled back along with the rest.
        g.fci = QList<LinhaFci>{};
        const ResultadoGravacao r = GravaProduto(*db_, *t, g, {});
        QVERIFY(!r.gravou);
        QVERIFY(r.erro);
        // A failed save keeps the typed data: the dataset stays in edit with SAPATO NOVO while the
        // database still holds SAPATO, so the user can correct and save again.
        QVERIFY(t->State() == db::DsState::Edit);
        QCOMPARE((*t)[u"NOME1"_s].AsString(), u"SAPATO NOVO"_s);
        QCOMPARE(db_->scalar(u"SELECT NOME1 FROM ESTPROMA WHERE Cod_Reduz = 7"_s).toString(), u"SAPATO"_s);
        QCOMPARE(fciGravadas(7).size(), 1);
        // Drops the pending name before the table is used again; otherwise the next save would
        // carry it along.
        t->Cancel();
        db_->ensureTables({data::Sped_AlteraProduto()});

        QVERIFY(grava(*t, QList<LinhaFci>{}).gravou);
        QCOMPARE(fciGravadas(7), QStringList{});
    }

    // one row per product, as the table keeps them
    void umaFciPorProduto()
    {
        db::MemTable m(CamposFci());
        LeFciProduto(*db_, kFilial, 7, m);
        // An empty text means a new row is allowed, as for a product with no FCI yet.
        QCOMPARE(RecusaNovaFci(m), QString());
        m.Append();
        m[u"NumeroFCI"_s] = u"A"_s;
        m.Post();
        // The row exists only in memory at this point, so the refusal comes from the rows on
        // screen and not from the database.
        QCOMPARE(RecusaNovaFci(m), u"Registro ja existe - \rTabela : ESTPROMA_FCI"_s);
        // two rows reaching the save are refused by the key, the product left in edit
        auto t = produto(7);
        // Date and number differ between the two rows, yet they share branch and product, and that
        // is enough for the key to refuse the second. The first must go with it, so nothing is
        // stored.
        const ResultadoGravacao r = grava(*t, QList<LinhaFci>{{QDate(2026, 1, 1), u"A"_s, {}, 1, 1}, {QDate(2026, 2, 1), u"B"_s, {}, 2, 2}});
        QVERIFY(!r.gravou);
        QVERIFY(t->State() == db::DsState::Edit);
        QCOMPARE(fciGravadas(7), QStringList{});
        t->Cancel();
    }
};

// The class with Q_OBJECT is defined in this source file, so its moc file has to be included after
// it for the program to link.
QTEST_MAIN(TstCodigosProduto)
#include "tst_codigosproduto.moc"
