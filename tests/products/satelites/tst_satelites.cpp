// The product register's satellites through their logic, on both engines: the two searches
// (texts with quotes taken literally, code lists of whole numbers, one row per observation), the
// supplier observations' row, the spreadsheet export read back from the workbook, the picture
// file replaced and removed, and the table of openings.
#include "core/Instalacoes.h"
#include "data/Tabelas.h"
#include "data/TabelasProdutos.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"
#include "products/AberturasCadProduto.h"
#include "products/CadProdutoDados.h"
#include "products/ExportaProdutos.h"
#include "products/ImagemProduto.h"
#include "products/PesquisaProdutos.h"
#include "support/LimiteDeArquivo.h"
#include "support/PlanilhaXlsx.h"
#include "support/TestDb.h"
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <optional>
#include <QtTest>

using namespace pcp;
using namespace pcp::products;
using namespace Qt::Literals::StringLiterals;

// Both enumerations are columns in aberturas_data, and QTest can store and fetch them only as
// registered metatypes. The macro has to stand outside any namespace and before that use.
Q_DECLARE_METATYPE(pcp::products::ComandoCadastro)
Q_DECLARE_METATYPE(pcp::products::TelaCadastro)

namespace {

// "Filial:Cod_Reduz" of every row, or "Cod_Reduz/Observacao" for the observation search.
QStringList linhas(db::Query& q, bool observacoes)
{
    QStringList r;
    q.Open();
    for (q.First(); !q.Eof(); q.Next())
        r << (observacoes ? q[u"Cod_Reduz"_s].AsString() + u"/"_s + q[u"Observacao"_s].AsString()
                          : q[u"FILIAL"_s].AsString() + u":"_s + q[u"COD_REDUZ"_s].AsString());
    q.Close();
    return r;
}

void grava(const QString& arquivo, const QByteArray& conteudo)
{
    QFile f(arquivo);
    // A failed QVERIFY leaves only this helper: the test is marked as failed, but its caller goes
    // on to the next line.
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(conteudo);
}

// A file that can't be opened gives the same empty result as an empty file, so the tests compare
// against contents that are not empty.
QByteArray le(const QString& arquivo)
{
    QFile f(arquivo);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class TstSatelites : public QObject {
    Q_OBJECT
private:
    // Owns the database; db_ is only a shortcut into it. Both are renewed for every data row, so
    // no row sees what another one wrote.
    std::unique_ptr<pcptest::TestDb> test_;
    db::Database* db_ = nullptr;

private Q_SLOTS:
    void initTestCase_data() { pcptest::engineRows(); }
    void init()
    {
        test_ = std::make_unique<pcptest::TestDb>(pcptest::globalEngine());
        db_ = &test_->db();
        db_->ensureTables({data::ESTPROMA(), data::OBSEPROD()});
        db_->ensureTables(data::tabelasProdutos());
        // The rows are chosen for the searches. Code 10 exists in both branches, 40 is written in
        // lower case, and 10 and 20 carry a percent sign and an underscore in OBSERV1. Product 30
        // is the only inactive one, and the reference of 40 has five digits where the others have
        // four.
        db_->exec(u"INSERT INTO ESTPROMA (Filial, Cod_Reduz, NOME1, MARCA, OBSERV1, REFERENCIA, UNID_PAD, SITUACAO) VALUES "
                  "(1, 10, 'BOTA D''AGUA', 'KAPA', 'FORRO 100%', '0010', 'PR', '1'), "
                  "(1, 20, 'BOTA CANO ALTO', 'KAPA', 'FORRO_TERMICO', '0020', 'PR', '1'), "
                  "(1, 30, 'SAPATO', 'LUNA', NULL, '0030', 'PR', '0'), "
                  "(1, 40, 'bota infantil', 'LUNA', NULL, '00040', 'PR', '1'), "
                  "(2, 10, 'BOTA OUTRA FILIAL', 'KAPA', NULL, NULL, 'UN', '1'), "
                  "(2, 55, 'CINTO', NULL, NULL, NULL, 'UN', '1')"_s);
        // Products 20 and 40 get no observation, to show that they still appear once. The three of
        // product 10 are not in alphabetical order by Sequencia, so the order of the text can't be
        // mistaken for it.
        db_->exec(u"INSERT INTO OBSEPROD (Filial, Cod_Reduz, Sequencia, Observacao) VALUES "
                  "(1, 10, 1, 'COURO LEGITIMO'), (1, 10, 2, 'SOLA ''TRATORADA'''), (1, 10, 3, 'COSTURA DUPLA'), "
                  "(1, 30, 1, 'COURO SINTETICO'), (2, 55, 1, 'COURO LEGITIMO')"_s);
    }
    void cleanup()
    {
        // The shortcut is cleared before its owner is destroyed, so it never points to a database
        // that is gone.
        db_ = nullptr;
        test_.reset();
    }

    // The advanced search: every branch, "contains" without regard to case, quotes and
    // wildcards literal.
    void pesquisaAvancada_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QStringList>("esperado");
        // Also finds "bota infantil", which proves that case is ignored, and the product of branch
        // 2, since this search is not bound to one branch.
        QTest::newRow("BOTA em todas as filiais") << u"BOTA"_s << QStringList{u"1:10"_s, u"1:20"_s, u"1:40"_s, u"2:10"_s};
        QTest::newRow("no meio do nome") << u"CANO"_s << QStringList{u"1:20"_s};
        QTest::newRow("apóstrofo literal") << u"D'AGUA"_s << QStringList{u"1:10"_s};
        // Pasted into the SQL, this text would make the condition true for every row; as a value
        // it matches no name.
        QTest::newRow("apóstrofo que fecharia o texto") << u"' OR '1'='1"_s << QStringList{};
        // As a wildcard it would return every product. The OBSERV1 of product 10 does hold a
        // percent sign, so the empty result also shows that this search doesn't look there.
        QTest::newRow("% não é curinga") << u"%"_s << QStringList{};
        QTest::newRow("nenhum") << u"CHINELO"_s << QStringList{};
    }
    void pesquisaAvancada()
    {
        QFETCH(QString, texto);
        QFETCH(QStringList, esperado);
        db::Query q(*db_);
        PreparaPesquisaAvancada(q, texto);
        QCOMPARE(linhas(q, false), esperado);
    }

    // The search by observation: the branch's products, one row per observation (a product
    // without any once), every box a bound value.
    void pesquisaObs_data()
    {
        QTest::addColumn<QString>("codigos");
        QTest::addColumn<QString>("nome");
        QTest::addColumn<QString>("marca");
        QTest::addColumn<QString>("observacao");
        QTest::addColumn<QString>("fixa");
        QTest::addColumn<QString>("referencia");
        QTest::addColumn<QStringList>("esperado");
        // Four products of branch 1 give six rows: three for 10, one for 30, and one each for 20
        // and 40 with nothing after the slash. Products come by code and observations by
        // Sequencia.
        const QStringList todos{u"10/COURO LEGITIMO"_s, u"10/SOLA 'TRATORADA'"_s, u"10/COSTURA DUPLA"_s, u"20/"_s,
                                u"30/COURO SINTETICO"_s, u"40/"_s};
        QTest::newRow("tudo vazio: uma linha por observação") << "" << "" << "" << "" << "" << "" << todos;
        QTest::newRow("lista de códigos e nome") << u"10,20,30"_s << u"bota"_s << "" << "" << "" << ""
                                                 << QStringList{u"10/COURO LEGITIMO"_s, u"10/SOLA 'TRATORADA'"_s,
                                                                u"10/COSTURA DUPLA"_s, u"20/"_s};
        // Spaces around a code are ignored, and the rows come in code order, not in the order
        // typed.
        QTest::newRow("códigos com brancos") << u" 40 , 20 "_s << "" << "" << "" << "" << "" << QStringList{u"20/"_s, u"40/"_s};
        // Not the same as an empty box, which sets no limit: a comma alone is accepted as a list
        // without codes and finds nothing.
        QTest::newRow("vírgulas sem código") << u","_s << "" << "" << "" << "" << "" << QStringList{};
        QTest::newRow("marca") << "" << "" << u"luna"_s << "" << "" << "" << QStringList{u"30/COURO SINTETICO"_s, u"40/"_s};
        QTest::newRow("observação com apóstrofo") << "" << "" << "" << u"'TRATORADA'"_s << "" << ""
                                                   << QStringList{u"10/SOLA 'TRATORADA'"_s};
        // This box filters the observation rows themselves, so product 10 shows only the matching
        // one of its three, and products without any drop out.
        QTest::newRow("observação: sem observação não entra") << "" << "" << "" << u"COURO"_s << "" << ""
                                                               << QStringList{u"10/COURO LEGITIMO"_s, u"30/COURO SINTETICO"_s};
        // This box looks at OBSERV1 of the product and not at its observations, so once product 10
        // matches, all three of its rows appear.
        QTest::newRow("observação fixa: % literal") << "" << "" << "" << "" << u"100%"_s << ""
                                                     << QStringList{u"10/COURO LEGITIMO"_s, u"10/SOLA 'TRATORADA'"_s,
                                                                    u"10/COSTURA DUPLA"_s};
        QTest::newRow("observação fixa: _ literal") << "" << "" << "" << "" << u"O_T"_s << "" << QStringList{u"20/"_s};
        // The text may stand anywhere in the reference: "00040" contains "004", while "0010",
        // "0020" and "0030" do not.
        QTest::newRow("referência contém") << "" << "" << "" << "" << "" << u"004"_s << QStringList{u"40/"_s};
        QTest::newRow("apóstrofo no nome") << "" << u"' OR 1=1 --"_s << "" << "" << "" << "" << QStringList{};
    }
    void pesquisaObs()
    {
        QFETCH(QString, codigos);
        QFETCH(QString, nome);
        QFETCH(QString, marca);
        QFETCH(QString, observacao);
        QFETCH(QString, fixa);
        QFETCH(QString, referencia);
        QFETCH(QStringList, esperado);
        db::Query q(*db_);
        // The filter is filled by position, in the same order as the columns above. Branch 1 is
        // fixed, so product 55 of branch 2 must never appear, although it has the observation
        // "COURO LEGITIMO" too.
        const auto recusa = PreparaPesquisaObs(q, 1, FiltroObsProduto{codigos, nome, marca, observacao, fixa, referencia});
        // The result is empty when the search was prepared, and otherwise holds the text of the
        // refusal.
        QVERIFY(!recusa);
        QCOMPARE(linhas(q, true), esperado);
    }

    // A title clicked orders by that column; anything else keeps the code order.
    void pesquisaObsOrdem()
    {
        db::Query q(*db_);
        QVERIFY(!PreparaPesquisaObs(q, 1, FiltroObsProduto{u"10,20,40"_s, {}, {}, {}, {}, {}}, u"NOME1"_s));
        QCOMPARE(linhas(q, true).first(), u"20/"_s);   // "BOTA CANO ALTO" before "BOTA D'AGUA"
        // An order text that isn't a plain column name is not refused: the search is prepared as
        // usual and falls back to code order, so product 10 comes first again.
        QVERIFY(!PreparaPesquisaObs(q, 1, FiltroObsProduto{u"10,20,40"_s, {}, {}, {}, {}, {}}, u"NOME1; DROP TABLE ESTPROMA"_s));
        QCOMPARE(linhas(q, true).first(), u"10/COURO LEGITIMO"_s);
    }

    // Only whole numbers and commas make a code list; the refusal names what was typed.
    void listaDeCodigos_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<bool>("aceita");
        QTest::newRow("três") << u"10,20,30"_s << true;
        QTest::newRow("um") << u"7"_s << true;
        QTest::newRow("decimal") << u"10.5"_s << false;
        QTest::newRow("letra") << u"10,A"_s << false;
        QTest::newRow("negativo") << u"-3"_s << false;
        QTest::newRow("ponto e vírgula") << u"10;20"_s << false;
        QTest::newRow("apóstrofo") << u"10') OR ('1'='1"_s << false;
        // Only digits, but above 2147483647, the largest 32-bit integer, so the digits alone don't
        // make a code acceptable.
        QTest::newRow("além de qualquer código") << u"99999999999"_s << false;
    }
    void listaDeCodigos()
    {
        QFETCH(QString, texto);
        QFETCH(bool, aceita);
        // The list reader and the search are checked with the same text, since both must agree on
        // what is a valid list.
        QCOMPARE(CodigosDaLista(texto).has_value(), aceita);
        db::Query q(*db_);
        const auto recusa = PreparaPesquisaObs(q, 1, FiltroObsProduto{texto, {}, {}, {}, {}, {}});
        QCOMPARE(!recusa, aceita);
        // The message has to hold the text exactly as typed, so that the user can find it again.
        if (recusa) QVERIFY(recusa->contains(texto));
    }

    // The first opening creates the empty row, the next finds it; a second session sees it.
    void obsFornecedores()
    {
        {
            auto t = ObsFornecedoresProduto(*db_, 1, 10);
            QCOMPARE(t->RecordCount(), 1);
            QVERIFY(t->FieldByName(u"ObsForn1"_s).IsNull());
            // Browse, and not an insertion in progress, means the new row is already stored. This
            // is why the Cancel further down can undo only the edit.
            QCOMPARE(t->State(), db::DsState::Browse);
            t->Edit();
            t->FieldByName(u"ObsForn3"_s) = u"ENTREGA ATRASA"_s;
            t->Cancel();   // "Cancelar": the empty row stays
        }
        // Counted straight from the database, after the table object has gone out of scope, to
        // show that the row outlived the cancelled edit.
        QCOMPARE(db_->scalar(u"SELECT COUNT(*) FROM ObsFornProd WHERE Filial = 1 AND Cod_Reduz = 10"_s).toInt(), 1);
        auto outro = test_->another();
        // The second session declares the table definition for itself before opening it; init()
        // declares it only for the first.
        outro->declare(data::ObsFornProd());
        auto t = ObsFornecedoresProduto(*outro, 1, 10);
        QCOMPARE(t->RecordCount(), 1);
        t->Edit();
        t->FieldByName(u"ObsForn6"_s) = u"SÓ À VISTA"_s;
        t->Post();
        QCOMPARE(db_->scalar(u"SELECT ObsForn6 FROM ObsFornProd WHERE Cod_Reduz = 10"_s).toString(), u"SÓ À VISTA"_s);
        // Counts the whole table, without a filter: the second opening used the row of the first
        // and did not add its own.
        QCOMPARE(db_->scalar(u"SELECT COUNT(*) FROM ObsFornProd"_s).toInt(), 1);
    }

    // The list as filtered (inactive products only, or all) read back from the workbook: the
    // titles, every data cell text with its leading zeros, numbers as the grid shows them.
    void exportaLista_data()
    {
        QTest::addColumn<QString>("filtro");
        QTest::addColumn<QStringList>("referencias");
        QTest::newRow("inativos") << u"Filial = 1 AND SITUACAO = '0'"_s << QStringList{u"0030"_s};
        QTest::newRow("ativos da filial") << u"Filial = 1 AND SITUACAO = '1'"_s << QStringList{u"0010"_s, u"0020"_s, u"00040"_s};
    }
    void exportaLista()
    {
        // The workbook is a zip archive and is read back with an outside program. Where that is
        // missing, the test is reported as skipped rather than failed.
        if (!pcptest::temUnzip()) QSKIP("unzip is missing");
        QFETCH(QString, filtro);
        QFETCH(QStringList, referencias);
        // Gives the export a number with decimals and a text with a leading zero. They must come
        // back as "12,5" and "01".
        db_->exec(u"UPDATE ESTPROMA SET LISTA1 = 12.5, Nivel1 = '01' WHERE Filial = 1"_s);
        db::Table lista(*db_, u"ESTPROMA"_s);
        lista.SetSqlFilter(filtro);
        lista.Open();
        // The cursor is put on the last row, so that an export which merely goes back to the first
        // one would be noticed when three products are listed.
        lista.Last();
        const int onde = lista[u"Cod_Reduz"_s].AsInteger();
        QTemporaryDir dir;
        const QString arquivo = dir.filePath(u"produtos.xlsx"_s);
        QString erro;
        // The order of this list sets the columns of the sheet: the reference goes to A, the code
        // to B, the price to C, the level to D and the observation to E.
        const QList<ColunaExportada> colunas{{u"REFERENCIA"_s, u"Referência"_s}, {u"Cod_Reduz"_s, u"Codigo"_s},
                                             {u"LISTA1"_s, u"Lista 1"_s},        {u"Nivel1"_s, u"Nivel 1"_s},
                                             {u"OBSERV1"_s, u"Observação 1"_s},  {u"NIVEL_3"_s, u"Nivel 3"_s}};
        QVERIFY2(ExportaListaProdutos(lista, colunas, arquivo, &erro), qPrintable(erro));
        QCOMPARE(lista[u"Cod_Reduz"_s].AsInteger(), onde);   // the list stays where it was
        QString folha;
        // celulas gives the values by cell name; folha receives the sheet's XML, where the type
        // and style of a cell can be read.
        const auto c = pcptest::celulas(arquivo, &folha);
        QCOMPARE(c.value(u"A1"_s), u"Referência"_s);
        QCOMPARE(c.value(u"E1"_s), u"Observação 1"_s);
        // the opening tag of a cell, with its type and style
        auto celula = [&](const QString& ref) { return QRegularExpression(u"<c r=\""_s + ref + u"\"[^>]*>"_s).match(folha).captured(0); };
        for (int i = 0; i < referencias.size(); ++i) {
            // Titles take row 1, so product i stands in row i + 2: with three active products the
            // rows are 2, 3 and 4.
            const QString l = QString::number(i + 2);
            QCOMPARE(c.value(u"A"_s + l), referencias[i]);
            QCOMPARE(c.value(u"C"_s + l), u"12,5"_s);
            QCOMPARE(c.value(u"D"_s + l), u"01"_s);
            // every data cell is a text (a shared string) in the text format, the code too
            for (const QString& col : {u"A"_s, u"B"_s, u"C"_s, u"D"_s}) {
                QVERIFY2(celula(col + l).contains(u"t=\"s\""_s), qPrintable(celula(col + l)));
                // The space before the s matters: it finds the style attribute by its whole name,
                // apart from the type attribute checked above.
                QVERIFY2(celula(col + l).contains(u" s=\""_s), qPrintable(celula(col + l)));
            }
        }
        // The row after the last product must not exist, which shows that the filter held: with
        // one inactive product that is A3, with three active ones A5.
        QVERIFY(!c.contains(u"A"_s + QString::number(referencias.size() + 2)));
    }

    // A workbook that cannot be written says so.
    void exportaFalha()
    {
        db::Table lista(*db_, u"ESTPROMA"_s);
        lista.Open();
        QString erro;
        // The folder doesn't exist, so the file can't be created. The call must return false and
        // name the path in its message.
        QVERIFY(!ExportaListaProdutos(lista, {{u"Cod_Reduz"_s, u"Codigo"_s}}, u"/nao/existe/produtos.xlsx"_s, &erro));
        QVERIFY2(erro.contains(u"/nao/existe/produtos.xlsx"_s), qPrintable(erro));
    }

    // "Troca Imagem": the picture replaced, created, or left alone when the chosen file is the
    // picture itself; a copy that fails is reported and the former picture stays whole.
    void trocaImagem()
    {
        QTemporaryDir fotos, origem;
        const QString foto = ArquivoImagemProduto(fotos.path(), 123);
        // The file name is the code filled with zeros to six digits.
        QCOMPARE(QFileInfo(foto).fileName(), u"000123.jpg"_s);
        grava(origem.filePath(u"nova.jpg"_s), "NOVA");
        // An empty text means success. No picture of product 123 exists yet, so this call creates
        // it and the next one replaces it.
        QCOMPARE(TrocaImagemProduto(fotos.path(), 123, origem.filePath(u"nova.jpg"_s)), QString());
        QCOMPARE(le(foto), QByteArray("NOVA"));
        grava(origem.filePath(u"outra.jpg"_s), "OUTRA");
        QCOMPARE(TrocaImagemProduto(fotos.path(), 123, origem.filePath(u"outra.jpg"_s)), QString());
        QCOMPARE(le(foto), QByteArray("OUTRA"));
        // the picture chosen over itself: no failure, the file whole
        QCOMPARE(TrocaImagemProduto(fotos.path(), 123, foto), QString());
        QCOMPARE(le(foto), QByteArray("OUTRA"));
        // a file of that name in another case is the picture: replaced, not doubled
        grava(fotos.filePath(u"000124.JPG"_s), "ANTIGA");
        QCOMPARE(TrocaImagemProduto(fotos.path(), 124, origem.filePath(u"nova.jpg"_s)), QString());
        // The new contents go into the file under the name it already had, so the upper-case
        // extension stays.
        QCOMPARE(le(fotos.filePath(u"000124.JPG"_s)), QByteArray("NOVA"));
        QVERIFY(!QFile::exists(fotos.filePath(u"000124.jpg"_s)));
        // One file for product 123 and one for 124, nothing else.
        QCOMPARE(QDir(fotos.path()).entryList(QDir::Files).size(), 2);   // no temporary file left
    }
    void trocaImagemFalha_data()
    {
        QTest::addColumn<QString>("escolhido");
        QTest::addColumn<bool>("pastaExiste");
        QTest::addColumn<int>("limite");   // bytes a file may grow to (a full disk); 0 none
        QTest::newRow("arquivo escolhido sumiu") << u"sumiu.jpg"_s << true << 0;
        QTest::newRow("uma pasta no lugar do arquivo") << u"pasta.jpg"_s << true << 0;
        QTest::newRow("pasta de imagens inexistente") << u"nova.jpg"_s << false << 0;
        // The chosen file has 70000 bytes and the limit is 66000, so the copy starts well and
        // fails only near its end, when most of it is already written.
        QTest::newRow("disco cheio na ultima escrita") << u"grande.jpg"_s << true << 66000;
    }
    void trocaImagemFalha()
    {
        QFETCH(QString, escolhido);
        QFETCH(bool, pastaExiste);
        QFETCH(int, limite);
        QTemporaryDir fotos, origem;
        grava(origem.filePath(u"nova.jpg"_s), "NOVA");
        grava(origem.filePath(u"grande.jpg"_s), QByteArray(70000, 'J'));
        QDir(origem.path()).mkdir(u"pasta.jpg"_s);
        // Two levels are missing below a temporary folder, so the target folder can't be there by
        // chance.
        const QString pasta = pastaExiste ? fotos.path() : fotos.filePath(u"nao/existe"_s);
        // The former picture is written before the limit is set; it is what must survive the
        // failure.
        if (pastaExiste) grava(ArquivoImagemProduto(pasta, 5), "ANTIGA");
        QString falha;
        {
            // The limit is set only around the call under test. The block ends its life before the
            // checks read files and report their results.
            std::optional<pcptest::LimiteDeArquivo> cheio;
            if (limite > 0) cheio.emplace(rlim_t(limite));
            falha = TrocaImagemProduto(pasta, 5, origem.filePath(escolhido));
        }
        QVERIFY2(falha.startsWith(u"Não foi possível copiar a imagem "_s), qPrintable(falha));
        // The message names the target picture, even when the fault lies with the chosen file or
        // the folder is missing.
        QVERIFY(falha.contains(ArquivoImagemProduto(pasta, 5)));
        if (pastaExiste) {
            QCOMPARE(le(ArquivoImagemProduto(pasta, 5)), QByteArray("ANTIGA"));
            // Only the former picture may remain: a half-written copy or a temporary file would
            // make it two.
            QCOMPARE(QDir(pasta).entryList(QDir::Files).size(), 1);
        }
    }

    // "Excluir Imagem": the picture goes; without one nothing happens and nothing is said.
    void excluiImagem()
    {
        QTemporaryDir fotos;
        // The extension is in upper case, so the removal has to find the picture without regard to
        // case, as the replacement does.
        grava(fotos.filePath(u"000007.JPG"_s), "FOTO");
        QCOMPARE(ExcluiImagemProduto(fotos.path(), 7), QString());
        QVERIFY(QDir(fotos.path()).entryList(QDir::Files).isEmpty());
        // The second call finds no picture and must still answer with the empty text that means
        // success.
        QCOMPARE(ExcluiImagemProduto(fotos.path(), 7), QString());
    }

    // The table of openings: screen by installation, permission, month box, blocking, instances.
    void aberturas_data()
    {
        using C = ComandoCadastro;
        using T = TelaCadastro;
        QTest::addColumn<ComandoCadastro>("comando");
        QTest::addColumn<int>("instalacao");
        QTest::addColumn<bool>("abre");
        QTest::addColumn<TelaCadastro>("tela");
        QTest::addColumn<QString>("permissao");
        QTest::addColumn<QString>("mes");
        QTest::addColumn<bool>("modal");
        QTest::addColumn<bool>("unica");
        // The month is written in two ways: "03/2026" for the balances screen and "032026" for the
        // stock card. An empty month or permission means that the opening carries none.
        QTest::newRow("saldo") << C::ConsultaSaldoProduto << 1 << true << T::SaldosPorProduto << u"AcessoConsultaSaldoProduto"_s
                               << u"03/2026"_s << false << true;
        // The same command leads to a different screen by installation: these four get the card by
        // colour and size, the next four the one by deposit, under the same permission and month.
        for (int i : {51, 132, 148, 277})
            QTest::addRow("ficha por cor e tamanho %d", i) << C::ConsultaFichaEstoque << i << true << T::FichaEstoqueCorTamanho
                                                           << u"AcessoConsultaFichaEstoque"_s << u"032026"_s << false << true;
        for (int i : {1, 95, 150, 278})
            QTest::addRow("ficha por depósito %d", i) << C::ConsultaFichaEstoque << i << true << T::FichaEstoque
                                                      << u"AcessoConsultaFichaEstoque"_s << u"032026"_s << false << true;
        QTest::newRow("movimentação") << C::ConsultaMovimentacao << 1 << true << T::MovimentacaoProduto << u"AcessoConsMovProduto"_s
                                      << QString() << true << false;
        QTest::newRow("entradas e custos") << C::EntradasCustos << 1 << true << T::EntradasProduto
                                           << u"AcessoConsultaEntradasECustos"_s << QString() << true << false;
        QTest::newRow("markup") << C::CadastroMarkup << 1 << true << T::Markup << u"AcessoCadMarkup"_s << QString() << true << false;
        QTest::newRow("imposto de importação sem permissão") << C::ImpostoImportacao << 1 << true << T::ImpostoImportacao << QString()
                                                             << QString() << true << false;
        QTest::newRow("observações dos fornecedores em 95") << C::ObsFornecedores << 95 << true << T::ObsFornecedores << QString()
                                                            << QString() << true << true;
        // Installation 95 alone opens this screen, and its direct neighbours 94 and 96 are tried
        // too. The values after the false are only fillers, since aberturas() stops before it
        // reads them.
        for (int i : {1, 51, 94, 96})
            QTest::addRow("observações dos fornecedores em %d: nada", i)
                << C::ObsFornecedores << i << false << T::ObsFornecedores << QString() << QString() << false << false;
        QTest::newRow("log da descrição") << C::LogDescricao << 1 << true << T::LogDescricao << u"AcessoConsultaLogAlteraProduto"_s
                                          << QString() << true << false;
    }
    void aberturas()
    {
        QFETCH(ComandoCadastro, comando);
        QFETCH(int, instalacao);
        QFETCH(bool, abre);
        // The date is the last day of a month, and the month text must still be that of March.
        const auto a = AberturaDoComando(comando, instalacao, QDate(2026, 3, 31));
        QCOMPARE(a.has_value(), abre);
        // A command that opens nothing has no further fields to compare; reading them from an
        // empty result would be invalid.
        if (!a) return;
        QFETCH(TelaCadastro, tela);
        QFETCH(QString, permissao);
        QFETCH(QString, mes);
        QFETCH(bool, modal);
        QFETCH(bool, unica);
        QCOMPARE(a->tela, tela);
        QCOMPARE(a->permissao, permissao);
        QCOMPARE(a->mes, mes);
        QCOMPARE(a->modal, modal);
        QCOMPARE(a->unica, unica);
    }

    // The description log: the product's former names only, in date order.
    void logDescricao()
    {
        // The later name is inserted first, so the expected order can't come from the order of
        // insertion. The rows of product 20 and of branch 2 must both stay out.
        db_->exec(u"INSERT INTO Sped_AlteraProduto (Filial, Cod_Reduz, DataAlteracao, Descricao) VALUES "
                  "(1, 10, '2026-02-01', 'BOTA'), (1, 10, '2026-01-15', 'BOTINHA'), (1, 20, '2026-01-01', 'OUTRO'), "
                  "(2, 10, '2026-01-01', 'OUTRA FILIAL')"_s);
        auto t = LogDescricaoProduto(*db_, 1, 10);
        QStringList l;
        for (t->First(); !t->Eof(); t->Next()) l << t->FieldByName(u"Descricao"_s).AsString();
        QCOMPARE(l, (QStringList{u"BOTINHA"_s, u"BOTA"_s}));
        // A product without former names gives an open but empty table and not a null result, so
        // the caller can use it without a special case.
        QVERIFY(LogDescricaoProduto(*db_, 1, 30)->IsEmpty());
    }
};

// Runs with a core application and no display, as nothing here opens a window. The moc file is
// included below because the test class is declared in this source file and not in a header.
QTEST_GUILESS_MAIN(TstSatelites)
#include "tst_satelites.moc"
