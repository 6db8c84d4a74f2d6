// The order, stock-movement and customer data modules: their calculated and look-up fields, the
// customer's partners and children, and the deletions that take an invoice's items and extensions
// with it, in one transaction, on both engines: another user editing any of the rows stops the
// whole deletion.
#include "core/RunState.h"
#include "data/Alias.h"
#include "data/DMClifor.h"
#include "data/DMMovEst.h"
#include "data/DMMovPed.h"
#include "support/TestDb.h"
#include <QTemporaryDir>
#include <QUuid>
#include <QtTest>
#include <memory>

using namespace pcp::data;
using namespace Qt::StringLiterals;
using pcp::Currency;
using pcp::db::Database;

namespace {

// Dereferences the parsed value without a check, so it is only for literals known to be valid
// amounts.
Currency cur(const char* s) { return *Currency::fromString(QString::fromLatin1(s)); }

// Invoice 10 with items 1 and 2 (each with its extension), invoice 11 with item 1 and its extension.
void notas(Database& db)
{
    // Plain SQL skips the datasets' conversions, so the date is first put in the engine's storage
    // form. The same value goes into all three tables because the date is part of the key that
    // ties them.
    const QVariant dia = db.toStorage(pcp::db::FieldKind::Date, QDate(2026, 3, 2));
    for (int nota : {10, 11}) {
        db.exec(u"INSERT INTO NOTAS (Filial, Num_Nota, Tipo_Nota, Cod_Clifor, DT_ENTRADA) VALUES (1, ?, 1, 7, ?)"_s, {nota, dia});
        // Two items for invoice 10 and one for 11, so linhasDaNota starts at "1/2/2" and "1/1/1".
        for (int item = 1; item <= (nota == 10 ? 2 : 1); ++item) {
            db.exec(u"INSERT INTO NOTAI (Filial, Num_Nota, Tipo_Nota, Cod_Clifor, DT_ENTRADA, Num_Item, Cod_Reduz) VALUES (1, ?, 1, 7, ?, ?, 100)"_s,
                    {nota, dia, item});
            db.exec(u"INSERT INTO NOTAI3 (Filial, Num_Nota, Tipo_Nota, Cod_Clifor, DT_ENTRADA, Num_Item, Ncm) VALUES (1, ?, 1, 7, ?, ?, '6403')"_s,
                    {nota, dia, item});
        }
    }
}

// The rows of invoice `nota`: header, items, extensions.
QString linhasDaNota(Database& db, int nota)
{
    // Counts by number alone, which is enough because notas() uses each number for one invoice
    // only. The result reads header/items/extensions: "1/0/0" is a header left without items.
    QStringList c;
    // A table name cannot be a bound parameter, so it is placed in the text; the names come from
    // this fixed list, and the invoice number is still bound.
    for (const char* t : {"NOTAS", "NOTAI", "NOTAI3"})
        c << db.scalar(u"SELECT COUNT(*) FROM %1 WHERE Num_Nota = ?"_s.arg(QString::fromLatin1(t)), {nota}).toString();
    return c.join(u"/"_s);
}

} // namespace

// Qt Test calls init and cleanup around each data row, so every row works in a company of its own
// and can insert fixed keys such as customer 7 without meeting another row's data.
class TestMovimento : public QObject {
    Q_OBJECT
private:
    // Lives as long as the test object: the rows share this directory, and it is removed when the
    // object is destroyed.
    QTemporaryDir root_;
    // Set by init for the current row; cleanup and the second connection in exclusaoRecusada find
    // the company by it.
    QString empresa_;

    // init configures this alias, the modules are built on it and cleanup closes it, so all of
    // them must go through the same one.
    Alias& alias() { return Alias::Quarvo(); }
    Database& db() { return alias().db(); }

    // The invoice tables of the module being tried.
    struct Notas {
        // Pointers taken from the module, so the module has to stay alive while they are used; the
        // tests keep it in a local until they end.
        pcp::db::Table* TNotas;
        pcp::db::Table* TNotai;
    };
    // Lets one test body drive either module. The argument must be one of the two: whatever is not
    // a TDMMovPed is taken as a TDMMovEst.
    static Notas notasDe(QObject* dm)
    {
        if (auto* p = qobject_cast<TDMMovPed*>(dm)) return {p->TNotas, p->TNotai};
        auto* e = qobject_cast<TDMMovEst*>(dm);
        return {e->TNotas, e->TNotai};
    }
    // Any name but "DMMovPed" gives the stock-movement module, so the data rows must spell that
    // one exactly. The result is a plain QObject; notasDe recovers the tables from it.
    std::unique_ptr<QObject> criaModulo(const QString& nome)
    {
        if (nome == u"DMMovPed"_s) return std::make_unique<TDMMovPed>(alias());
        return std::make_unique<TDMMovEst>(alias());
    }

private Q_SLOTS:
    // Global data: Qt Test runs each test function once per row added here, combined with the
    // function's own rows. init reads the current row through globalEngine().
    void initTestCase_data() { pcptest::engineRows(); }
    // The order matters: the alias is configured for the engine, then the company is created, then
    // the alias is pointed at it. From there db() is the database the tests fill.
    void init()
    {
        pcp::ResetRunState();
        AliasConfig c;
        c.root = root_.path();
        // Only the "pg" row sets an engine and a connection; for the others the defaults of
        // AliasConfig stand, with the root directory set above.
        if (pcptest::globalEngine() == u"pg"_s) {
            c.engine = pcp::db::Engine::PostgreSQL;
            c.conninfo = pcptest::TestDb::conninfo();
        }
        alias().configure(c);
        // Id128 writes the UUID as 32 hex digits without braces or dashes. Twelve of them after
        // "m_" make a 14-character name that starts with a letter, so it can stand unquoted as a
        // schema name.
        empresa_ = u"m_"_s + QUuid::createUuid().toString(QUuid::Id128).left(12);
        alias().createCompany(empresa_);
        alias().repoint(empresa_);
    }
    void cleanup()
    {
        // isOpen is asked first, so that db() is not used when init did not get as far as opening.
        // Only the PostgreSQL schema needs dropping, since it stays on the server when the
        // temporary directory goes.
        if (alias().isOpen() && alias().db().engine() == pcp::db::Engine::PostgreSQL) {
            // A failed drop is swallowed so that close() below still runs and the row keeps its
            // own result.
            try {
                // PostgreSQL folds unquoted names to lower case, and the name is given here in
                // that form. CASCADE takes the tables along with the schema.
                alias().db().exec(u"DROP SCHEMA %1 CASCADE"_s.arg(empresa_.toLower()));
            } catch (...) {
            }
        }
        alias().close();
    }

    void categoria_data()
    {
        QTest::addColumn<QString>("chave");
        QTest::addColumn<QString>("protocolo");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("serie");
        QTest::addColumn<QString>("categoria");
        QTest::newRow("NF-e") << "K44" << "P1" << "" << "1" << "NF-e";
        // The key alone is not enough: without the protocol there is no category.
        QTest::newRow("chave sem protocolo") << "K44" << "" << "" << "1" << "";
        QTest::newRow("CT-e") << "" << "" << "CTR" << "1" << "CT-e";
        QTest::newRow("NFS-e") << "" << "" << "NFS-e" << "" << "NFS-e";
        QTest::newRow("cupom") << "" << "" << "" << "CUP" << "CUP";
        // The same key and protocol give NF-e in the first row; here the ECF series overrides
        // them.
        QTest::newRow("ECF") << "K44" << "P1" << "" << "ECF" << "ECF-Z";
        QTest::newRow("NFC-e pelo status") << "" << "" << "NFC-e" << "1" << "NFC-e";
        // CTR alone gives CT-e and CUP alone gives CUP, but together with a key the result is
        // NFC-e. camposDosModulos stores this same combination.
        QTest::newRow("cupom com chave e CTR") << "K44" << "" << "CTR" << "CUP" << "NFC-e";
        QTest::newRow("nenhuma") << "" << "" << "" << "" << "";
    }
    // Each rule in turn, a later one overriding an earlier one.
    void categoria()
    {
        QFETCH(QString, chave);
        QFETCH(QString, protocolo);
        QFETCH(QString, status);
        QFETCH(QString, serie);
        QFETCH(QString, categoria);
        QCOMPARE(CategoriaNF(chave, protocolo, status, serie), categoria);
    }

    void totalItem_data()
    {
        // Amounts travel as text, so no binary floating point comes between the row and Currency:
        // 0.1 + 0.2 must be exactly 0.3000.
        QTest::addColumn<QStringList>("valores");   // BT_ICMS, BI_ICMS, BO_ICMS, VLR_IPI, Vlr_IcmSub
        QTest::addColumn<QString>("total");
        QTest::newRow("décimos") << QStringList{u"0.1"_s, u"0.2"_s, u"0"_s, u"0"_s, u"0"_s} << u"0.3000"_s;
        // 100.5 + 15.075 + 3.3333 = 118.9083, with all four decimals kept and nothing rounded
        // away.
        QTest::newRow("quatro casas") << QStringList{u"100.5"_s, u"0"_s, u"0"_s, u"15.075"_s, u"3.3333"_s} << u"118.9083"_s;
        // Negative amounts are summed with their sign: -2.5 + 1.25 = -1.2500.
        QTest::newRow("devolução") << QStringList{u"-2.5"_s, u"0"_s, u"1.25"_s, u"0"_s, u"0"_s} << u"-1.2500"_s;
        QTest::newRow("zeros") << QStringList{u"0"_s, u"0"_s, u"0"_s, u"0"_s, u"0"_s} << u"0.0000"_s;
    }
    void totalItem()
    {
        QFETCH(QStringList, valores);
        QFETCH(QString, total);
        QList<Currency> v;
        // Each text must be a valid amount and each row must hold five, since v[0] to v[4] are
        // read below.
        for (const QString& s : valores) v << *Currency::fromString(s);
        QCOMPARE(TotalItemNota(v[0], v[1], v[2], v[3], v[4]).toString(), total);
    }

    // The range is padded with zeros to three digits after the dash: "12" becomes 012 and an empty
    // one 000.
    void cep_data()
    {
        QTest::addColumn<QString>("faixa");
        QTest::addColumn<QString>("cep");
        QTest::newRow("dois dígitos") << "12" << "93300-012";
        QTest::newRow("três") << "123" << "93300-123";
        QTest::newRow("vazia") << "" << "93300-000";
        // A range of more than three digits is left out, not cut: only "93300-" remains.
        QTest::newRow("longa demais") << "1234" << "93300-";
    }
    void cep()
    {
        QFETCH(QString, faixa);
        QFETCH(QString, cep);
        QCOMPARE(CepMunicipio(u"93300"_s, faixa), cep);
    }

    // The modules' fields read through their datasets: the order's customer and state, the
    // invoice's customer (by its code alone) and category, the item's total, the product's stock
    // of the month (only while the balances are open), the municipality's postcode.
    void camposDosModulos()
    {
        Database& b = db();
        // Code 7 exists in branches 1 and 2 under different names, which shows which record a
        // look-up picks. Customer 8 has no order and must not turn up.
        b.exec(u"INSERT INTO CLIFOR (Filial, Cod_Clifor, NOME, CGC) VALUES (1, 7, 'CALCADOS SILVA', '12345678000199'), "
               "(2, 7, 'OUTRA FILIAL', '1'), (1, 8, 'SEM PEDIDO', '2')"_s);
        // Order 56 points to customer 9, who does not exist, and has a state without a text; both
        // fields must read as empty rather than fail.
        b.exec(u"INSERT INTO PDCPS (Filial, SISTEMA, Cod_Clifor, Num_PdCp, SITUACAO) VALUES (1, '0', 7, 55, '3'), (1, '0', 9, 56, '7')"_s);
        // The invoice is in branch 2, yet its customer must read 'CALCADOS SILVA', the branch 1
        // name, because that look-up goes by the code alone.
        b.exec(u"INSERT INTO NOTAS (Filial, Num_Nota, Tipo_Nota, Cod_Clifor, DT_ENTRADA, SERIE, ChaveAcesso, StatusCUP) "
               "VALUES (2, 10, 1, 7, ?, 'CUP', 'K44', 'CTR')"_s,
               {b.toStorage(pcp::db::FieldKind::Date, QDate(2026, 3, 2))});
        // The item's total must be 0.1 + 0.2 + 0 + 1.05 + 0.0001 = 1.3501.
        b.exec(u"INSERT INTO NOTAI (Filial, Num_Nota, Tipo_Nota, Cod_Clifor, DT_ENTRADA, Num_Item, BT_ICMS, BI_ICMS, BO_ICMS, VLR_IPI, "
               "Vlr_IcmSub) VALUES (2, 10, 1, 7, ?, 1, 0.1, 0.2, 0, 1.05, 0.0001)"_s,
               {b.toStorage(pcp::db::FieldKind::Date, QDate(2026, 3, 2))});
        b.exec(u"INSERT INTO ESTPROMA (Filial, Cod_Reduz, NOME1) VALUES (1, 100, 'SAPATO'), (1, 200, 'BOTA')"_s);
        // For product 100 the March rows add up across sizes and deposits: 1.5 + 2 + 3.25 = 6.75.
        // The 10 of February must stay out, as must the 4 of product 200.
        b.exec(u"INSERT INTO SLDPR (Filial, Ano_Mes, Cod_Reduz, Tamanho, Cod_Deposi, Fisico) VALUES "
               "(1, '202603', 100, '34', 1, 1.5), (1, '202603', 100, '35', 1, 2), (1, '202603', 100, '36', 2, 3.25), "
               "(1, '202602', 100, '34', 1, 10), (1, '202603', 200, '34', 1, 4)"_s);
        b.exec(u"INSERT INTO MUNIC (CoMunicipio, NoMunicipio, CoCep, InFaixa) VALUES ('4314902', 'PORTO ALEGRE', '90000', '5')"_s);

        TDMMovPed dm(alias());
        dm.TPdcps->Open();
        QCOMPARE(dm.TPdcps->FieldByName(u"NomeCliente"_s).AsString(), u"CALCADOS SILVA"_s);
        QCOMPARE(dm.TPdcps->FieldByName(u"CnpjCliente"_s).AsString(), u"12345678000199"_s);
        QCOMPARE(dm.TPdcps->FieldByName(u"SituacaoPedido"_s).AsString(), u"Atendido"_s);
        dm.TPdcps->Next();
        QCOMPARE(dm.TPdcps->FieldByName(u"NomeCliente"_s).AsString(), QString());
        QCOMPARE(dm.TPdcps->FieldByName(u"SituacaoPedido"_s).AsString(), QString());

        dm.TNotas->Open();
        dm.TNotai->Open();
        QCOMPARE(dm.TNotas->FieldByName(u"NomeClifor"_s).AsString(), u"CALCADOS SILVA"_s);
        QCOMPARE(dm.TNotas->FieldByName(u"CALC_CategoriaNF"_s).AsString(), u"NFC-e"_s);
        QCOMPARE(dm.TNotai->FieldByName(u"Vlr_TotItem"_s).AsCurrency(), cur("1.3501"));

        // March 2026 selects the rows whose Ano_Mes is '202603'.
        dm.setMesSaldo(QDate(2026, 3, 1));
        dm.TEstProma->Open();
        QCOMPARE(dm.TEstProma->FieldByName(u"SaldoMes"_s).AsCurrency(), cur("0"));   // balances closed
        // Closed and opened again so that the balance is worked out anew, this time with
        // TSaldoProd open.
        dm.TEstProma->Close();
        dm.TSaldoProd->Open();
        dm.TEstProma->Open();
        QCOMPARE(dm.TEstProma->FieldByName(u"Cod_Reduz"_s).AsInteger(), 100);
        QCOMPARE(dm.TEstProma->FieldByName(u"SaldoMes"_s).AsCurrency(), cur("6.75"));
        dm.TEstProma->Next();
        QCOMPARE(dm.TEstProma->FieldByName(u"SaldoMes"_s).AsCurrency(), cur("4"));
        dm.setMesSaldo(QDate(2026, 4, 1));
        // Refreshed because the loaded records were calculated for March. April has no balances
        // for either product, so the check holds whichever record is current.
        dm.TEstProma->Refresh();
        QCOMPARE(dm.TEstProma->FieldByName(u"SaldoMes"_s).AsCurrency(), cur("0"));

        TDMClifor dc(alias());
        dc.tbMunic->Open();
        QCOMPARE(dc.tbMunic->FieldByName(u"CalcCep"_s).AsString(), u"90000-005"_s);
    }

    void socio_data()
    {
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<QString>("estCivil");
        QTest::addColumn<QString>("sexo");
        QTest::addColumn<QString>("carteira");
        QTest::addColumn<QString>("cpf");
        QTest::addColumn<QStringList>("textos");   // CALC_Tipo, CALC_EstCivil, CALC_Documento, CALC_NroDoc, CALC_CpfCnpj
        // Without a licence the document falls back to the RG, 1234567. Eleven digits are
        // formatted as a CPF, 123.456.789-01; the fourteen of the next row as a CNPJ.
        QTest::newRow("viúva sem carteira") << "S" << "V" << "F" << "" << "12345678901"
                                            << QStringList{u"Sócio"_s, u"viuva"_s, u"e do RG"_s, u"1234567"_s, u"123.456.789-01"_s};
        QTest::newRow("casado com carteira") << "P" << "C" << "M" << "98765" << "12345678000199"
                                             << QStringList{u"Procurador"_s, u"casado"_s, u"e da Carteira de Habilitação"_s, u"98765"_s,
                                                            u"12.345.678/0001-99"_s};
        QTest::newRow("solteira") << "S" << "S" << "F" << "" << "" << QStringList{u"Sócio"_s, u"solteira"_s, u"e do RG"_s, u"1234567"_s, u""_s};
        QTest::newRow("divorciado") << "S" << "D" << "M" << "" << "" << QStringList{u"Sócio"_s, u"divorciado"_s, u"e do RG"_s, u"1234567"_s, u""_s};
        // The marital text needs the sex to choose its ending, so a known state "C" still gives an
        // empty text without it; an unknown type is empty as well.
        QTest::newRow("sem sexo, tipo desconhecido") << "X" << "C" << "" << "" << ""
                                                     << QStringList{u""_s, u""_s, u"e do RG"_s, u"1234567"_s, u""_s};
        QTest::newRow("estado desconhecido") << "P" << "Q" << "M" << "" << "" << QStringList{u"Procurador"_s, u""_s, u"e do RG"_s, u"1234567"_s, u""_s};
    }
    // A partner's texts, read through the customer module's partner rows (which follow the customer).
    void socio()
    {
        QFETCH(QString, tipo);
        QFETCH(QString, estCivil);
        QFETCH(QString, sexo);
        QFETCH(QString, carteira);
        QFETCH(QString, cpf);
        QFETCH(QStringList, textos);
        db().exec(u"INSERT INTO CLIFOR (Filial, Cod_Clifor, NOME) VALUES (1, 7, 'CALCADOS SILVA'), (1, 8, 'OUTRO')"_s);
        // The RG is the same in every row of the data, hence the repeated 1234567. The second
        // partner belongs to customer 8 and is there to be filtered out.
        db().exec(u"INSERT INTO SOCIOS (Filial, Cod_Clifor, Tipo, EstCivil, Sexo, CartHabilita, Rg, CnpjCpf) VALUES "
                  "(1, 7, ?, ?, ?, ?, '1234567', ?), (1, 8, 'S', 'C', 'M', '', '1', '')"_s,
                  {tipo, estCivil, sexo, carteira, cpf});
        TDMClifor dc(alias());
        dc.TClifor->Open();
        dc.tbSocios->Open();
        // The partners are already open when the customer changes, so the single record counted
        // next shows that they follow the move.
        QVERIFY(dc.TClifor->Locate(u"Cod_Clifor"_s, 7));
        QCOMPARE(dc.tbSocios->RecordCount(), 1);
        QStringList lidos;
        // Same order as the texts in the data rows, since the two lists are compared position by
        // position.
        for (const char* f : {"CALC_Tipo", "CALC_EstCivil", "CALC_Documento", "CALC_NroDoc", "CALC_CpfCnpj"})
            lidos << dc.tbSocios->FieldByName(QString::fromLatin1(f)).AsString();
        QCOMPARE(lidos, textos);
    }

    void filho_data()
    {
        QTest::addColumn<bool>("batismo");
        QTest::addColumn<bool>("comunhao");
        QTest::addColumn<bool>("crisma");
        QTest::newRow("batizado, sem crisma") << true << false << false;
        QTest::newRow("todos") << true << true << true;
        QTest::newRow("nenhum") << false << false << false;
        QTest::newRow("só crisma") << false << false << true;
    }
    // A child posted, then posted again with its baptism date cleared: each sacrament is "S" with
    // its date, else one blank with its place and church emptied.
    void filho()
    {
        QFETCH(bool, batismo);
        QFETCH(bool, comunhao);
        QFETCH(bool, crisma);
        // The three lists run in parallel: index i is the same sacrament in each, and the prefix
        // builds its field names, such as Bt_Data and Bt_Local.
        const QList<bool> feitos{batismo, comunhao, crisma};
        const QStringList marcas{u"Batismo"_s, u"Prim_Comun"_s, u"Crisma"_s};
        const QStringList prefixos{u"Bt"_s, u"Pc"_s, u"Cr"_s};
        TDMClifor dc(alias());
        dc.TFilhos->Open();
        dc.TFilhos->Insert();
        // The key is filled in by hand, and gravado finds the stored row by these same three
        // values.
        dc.TFilhos->FieldByName(u"Filial"_s) = 1;
        dc.TFilhos->FieldByName(u"Cod_Clifor"_s) = 7;
        dc.TFilhos->FieldByName(u"Numero"_s) = 1;
        // Place and church are filled in even where there is no date, so that Post has something
        // to empty.
        for (int i = 0; i < 3; ++i) {
            if (feitos[i]) dc.TFilhos->FieldByName(prefixos[i] + u"_Data"_s) = QVariant(QDate(2010 + i, 5, 1));
            dc.TFilhos->FieldByName(prefixos[i] + u"_Local"_s) = u"NOVO HAMBURGO"_s;
            dc.TFilhos->FieldByName(prefixos[i] + u"_Igreja"_s) = u"MATRIZ"_s;
        }
        dc.TFilhos->Post();
        // Reads the table itself instead of the dataset, so the checks see what Post really
        // stored.
        auto gravado = [this](const QString& campo) {
            return db().scalar(u"SELECT %1 FROM FILHOS WHERE Filial = 1 AND Cod_Clifor = 7 AND Numero = 1"_s.arg(campo));
        };
        for (int i = 0; i < 3; ++i) {
            // The mark for "not done" is one blank, not an empty text. Place and church, below,
            // may be NULL or empty, as both compare equal to QString().
            QCOMPARE(gravado(marcas[i]).toString(), feitos[i] ? u"S"_s : u" "_s);
            QCOMPARE(gravado(prefixos[i] + u"_Local"_s).toString(), feitos[i] ? u"NOVO HAMBURGO"_s : QString());
            QCOMPARE(gravado(prefixos[i] + u"_Igreja"_s).toString(), feitos[i] ? u"MATRIZ"_s : QString());
        }
        dc.TFilhos->Edit();
        // Only the date is cleared; the mark, place and church have to follow from the Post. The
        // confirmation, checked last, must come through unchanged.
        dc.TFilhos->FieldByName(u"Bt_Data"_s).Clear();
        dc.TFilhos->Post();
        QCOMPARE(gravado(u"Batismo"_s).toString(), u" "_s);
        QVERIFY(gravado(u"Bt_Local"_s).toString().isEmpty());
        QVERIFY(gravado(u"Bt_Igreja"_s).toString().isEmpty());
        QCOMPARE(gravado(u"Crisma"_s).toString(), crisma ? u"S"_s : u" "_s);
    }

    void exclusao_data()
    {
        QTest::addColumn<QString>("modulo");
        QTest::newRow("DMMovPed") << u"DMMovPed"_s;
        QTest::newRow("DMMovEst") << u"DMMovEst"_s;
    }
    // An invoice goes with its items and their extensions; an item with its extension; the other
    // invoice keeps everything.
    void exclusao()
    {
        QFETCH(QString, modulo);
        notas(db());
        const std::unique_ptr<QObject> dm = criaModulo(modulo);
        const Notas n = notasDe(dm.get());
        n.TNotas->Open();
        n.TNotai->Open();
        // The items follow the invoice, so after this move the one item of invoice 11 is the
        // current record that Delete removes.
        QVERIFY(n.TNotas->Locate(u"Num_Nota"_s, 11));
        QCOMPARE(n.TNotai->RecordCount(), 1);
        n.TNotai->Delete();
        QCOMPARE(linhasDaNota(db(), 11), u"1/0/0"_s);
        QVERIFY(n.TNotas->Locate(u"Num_Nota"_s, 10));
        n.TNotas->Delete();
        QCOMPARE(linhasDaNota(db(), 10), u"0/0/0"_s);
        QCOMPARE(linhasDaNota(db(), 11), u"1/0/0"_s);
        // A transaction left open would hold the deletions back from other connections, so the
        // module must have ended it.
        QVERIFY(!db().inTransaction());
    }

    void exclusaoRecusada_data()
    {
        QTest::addColumn<QString>("modulo");
        QTest::addColumn<QString>("tabela");
        QTest::addColumn<QVariantList>("chave");
        for (const char* m : {"DMMovPed", "DMMovEst"}) {
            const QString mod = QString::fromLatin1(m);
            const QDate dia(2026, 3, 2);
            // The values follow the key's order: branch, number, type, customer, date and, for
            // items and extensions, the item number. The locked extension belongs to the second
            // item, so looking at the first one only would miss it.
            QTest::newRow(qPrintable(mod + u" extensão em edição"_s)) << mod << u"NOTAI3"_s << QVariantList{1, 10, 1, 7, dia, 2};
            QTest::newRow(qPrintable(mod + u" item em edição"_s)) << mod << u"NOTAI"_s << QVariantList{1, 10, 1, 7, dia, 1};
            QTest::newRow(qPrintable(mod + u" nota em edição"_s)) << mod << u"NOTAS"_s << QVariantList{1, 10, 1, 7, dia};
        }
    }
    // Another user editing the invoice, one of its items or an extension: nothing is deleted,
    // and the deletion lands once they are done.
    void exclusaoRecusada()
    {
        QFETCH(QString, modulo);
        QFETCH(QString, tabela);
        QFETCH(QVariantList, chave);
        notas(db());
        // A second connection to the same company plays the other user, so its lock is foreign to
        // the connection the module deletes through.
        auto outro = std::make_unique<Database>(alias().paramsFor(empresa_));
        // The other connection gets the table's definition from the first one before it locks a
        // row of it.
        outro->declare(*db().tableDef(tabela));
        outro->lockRecord(tabela, Database::lockKeyOf(chave));
        const std::unique_ptr<QObject> dm = criaModulo(modulo);
        const Notas n = notasDe(dm.get());
        // This test opens only the invoices, not the items; the items and extensions must still be
        // guarded and deleted.
        n.TNotas->Open();
        QVERIFY(n.TNotas->Locate(u"Num_Nota"_s, 10));
        QVERIFY_THROWS_EXCEPTION(pcp::db::RecordLocked, n.TNotas->Delete());
        // Compared with the full starting count: a deletion that removed some rows before meeting
        // the lock would show here.
        QCOMPARE(linhasDaNota(db(), 10), u"1/2/2"_s);
        QVERIFY(!db().inTransaction());
        outro->unlockRecord(tabela, Database::lockKeyOf(chave));
        // The dataset is read again and placed on invoice 10 once more, so that the second attempt
        // surely starts from the right record.
        n.TNotas->Refresh();
        QVERIFY(n.TNotas->Locate(u"Num_Nota"_s, 10));
        n.TNotas->Delete();
        QCOMPARE(linhasDaNota(db(), 10), u"0/0/0"_s);
        QCOMPARE(linhasDaNota(db(), 11), u"1/1/1"_s);
    }
};

// Runs on a QCoreApplication, so no display is needed. The .moc include is required because the
// Q_OBJECT class is declared in this source file.
QTEST_GUILESS_MAIN(TestMovimento)
#include "TestMovimento.moc"
