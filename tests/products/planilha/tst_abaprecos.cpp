// The "Preços" tab on both engines: cells typed in the grid, F11 / F12 on the margin prices
// only, the read-only columns, a global margin typed, a refused number, the product in edit.
#include "core/Instalacoes.h"
#include "data/Tabelas.h"
#include "data/TabelasProdutos.h"
#include "platform/gui/DBGrid.h"
#include "platform/gui/MessageService.h"
#include "products/telas/AbaPrecos.h"
#include "support/Foco.h"
#include "support/TestDb.h"
#include <QGroupBox>
#include <QLineEdit>
#include <QtTest>

using namespace pcp;
using namespace pcp::products;
using namespace Qt::Literals::StringLiterals;
namespace inst = pcp::instalacao;

class TstAbaPrecos : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<pcptest::TestDb> test_;
    db::Database* db_ = nullptr;
    std::unique_ptr<AbaPrecos> aba_;

    QVariant valor(const QString& sql) { return db_->scalar(sql); }
    QModelIndex celula(const QString& campo)
    {
        auto* m = aba_->grade()->datasetModel();
        return m->index(m->currentRow(), m->columnOfField(campo));
    }
    void abre(int instalacao)
    {
        aba_ = std::make_unique<AbaPrecos>(*db_);
        aba_->abre(1, instalacao);
        aba_->show();
        aba_->mostra({1, 5, false}, u"TENIS"_s, u"MARCA"_s);
        QCOMPARE(aba_->linhas()[u"Cod_Reduz"_s].AsInteger(), 5);
    }

private slots:
    void initTestCase_data() { pcptest::engineRows(); }
    void init()
    {
        test_ = std::make_unique<pcptest::TestDb>(pcptest::globalEngine());
        db_ = &test_->db();
        db_->ensureTables({data::ESTPROMA(), data::PRECOCLI()});
        db_->ensureTables(data::tabelasProdutos());
        db_->exec(u"INSERT INTO ESTPROMA (Filial, Cod_Reduz, NOME1) VALUES (1, 4, 'BOTA'), (1, 5, 'TENIS'), (2, 5, 'OUTRA')"_s);
        db_->exec(u"INSERT INTO PRECOS (Filial, Cod_Reduz, Descricao, PrecoCompraLiq, Margem1) VALUES (1, 4, 'BOTA', 10, 12), (2, 5, 'OUTRA', 10, 12)"_s);
        db_->exec(u"INSERT INTO MARGENS (Margem1) VALUES (20)"_s);
    }
    void cleanup()
    {
        aba_.reset();
        test_.reset();
    }

    // The sheet shows the branch's rows; the product shown gets its row.
    void linhaDoProduto()
    {
        abre(inst::Instalacao86);
        QCOMPARE(aba_->linhas().RecordCount(), 2);
        QCOMPARE(aba_->margem(1)->text(), u"20,0000"_s);
        QCOMPARE(valor(u"SELECT COUNT(*) FROM MARGENS"_s).toInt(), 1);
        // a search stays when the window comes back to the front; entering the box clears it
        auto* busca = aba_->findChild<QLineEdit*>(u"edBuscaDescricao"_s);
        QTest::keyClicks(busca, u"BO"_s);
        QCOMPARE(aba_->linhas()[u"Cod_Reduz"_s].AsInteger(), 4);
        QCOMPARE(pcptest::buscaAoVoltarEAoEntrar(busca), (QStringList{u"BO"_s, QString()}));
    }

    // Typed cells are written with what follows from them; worked-out columns take no typing.
    void celulaDigitada()
    {
        abre(inst::Instalacao86);
        auto* m = aba_->grade()->datasetModel();
        for (const char* c : {"Cod_Reduz", "PrecoCompraLiq", "Margem1", "Margem7", "IndiceAtacado"})
            QVERIFY2(!(m->flags(celula(QString::fromLatin1(c))) & Qt::ItemIsEditable), c);
        for (const char* c : {"PrecoCompra", "DescPer", "AcreVlr2", "PrecoVarejo", "PrecoAtacado", "Descricao"})
            QVERIFY2(m->flags(celula(QString::fromLatin1(c))) & Qt::ItemIsEditable, c);
        QVERIFY(m->setData(celula(u"PrecoCompra"_s), u"100,275"_s));
        QTRY_COMPARE(aba_->linhas()[u"PrecoCompraLiq"_s].AsFloat(), 100.275);
        QCOMPARE(aba_->linhas()[u"Margem1"_s].AsFloat(), 120.33);
        QCOMPARE(m->data(celula(u"Margem1"_s)).toString(), u"120,33"_s);
        QCOMPARE(valor(u"SELECT ULTIMOCUST FROM ESTPROMA WHERE Filial = 1 AND Cod_Reduz = 5"_s).toDouble(), 100.275);

        gui::ScopedScript script;
        QVERIFY(!m->setData(celula(u"DescPer"_s), u"10x"_s));
        QCOMPARE(script->texts(), QStringList{u"% Desc.: '10x' não é um valor de ponto flutuante válido"_s});
        QCOMPARE(valor(u"SELECT DescPer FROM PRECOS WHERE Filial = 1 AND Cod_Reduz = 5"_s).toDouble(), 0.0);
    }

    // F11 and F12 copy a margin price into the wholesale and retail prices; elsewhere nothing.
    void teclas()
    {
        abre(inst::Instalacao86);
        QVERIFY(aba_->grade()->datasetModel()->setData(celula(u"PrecoCompra"_s), u"50"_s));
        QTRY_COMPARE(aba_->linhas()[u"Margem1"_s].AsFloat(), 60.0);
        aba_->grade()->setCurrentIndex(celula(u"Descricao"_s));
        QTest::keyClick(aba_->grade(), Qt::Key_F11);
        QTest::keyClick(aba_->grade(), Qt::Key_F12);
        QCOMPARE(valor(u"SELECT PrecoAtacado + PrecoVarejo FROM PRECOS WHERE Filial = 1 AND Cod_Reduz = 5"_s).toDouble(), 0.0);
        aba_->grade()->setCurrentIndex(celula(u"Margem1"_s));
        QTest::keyClick(aba_->grade(), Qt::Key_F12);
        QTRY_COMPARE(aba_->linhas()[u"PrecoVarejo"_s].AsFloat(), 60.0);
        QCOMPARE(valor(u"SELECT LISTA1 FROM ESTPROMA WHERE Filial = 1 AND Cod_Reduz = 5"_s).toDouble(), 60.0);
        aba_->grade()->setCurrentIndex(celula(u"Margem1"_s));
        QTest::keyClick(aba_->grade(), Qt::Key_F11);
        QTRY_COMPARE(aba_->linhas()[u"PrecoAtacado"_s].AsFloat(), 60.0);
        QCOMPARE(valor(u"SELECT LISTA2 FROM ESTPROMA WHERE Filial = 1 AND Cod_Reduz = 5"_s).toDouble(), 60.0);
    }

    // A global margin typed sets that margin price of every row (every branch) at once.
    void margemDigitada()
    {
        abre(inst::Instalacao132);
        aba_->margem(1)->setText(u"0,8"_s);
        aba_->mudaMargem(1, aba_->margem(1)->text());
        QCOMPARE(aba_->margem(1)->text(), u"0,8000"_s);
        QCOMPARE(valor(u"SELECT Margem1 FROM PRECOS WHERE Filial = 2 AND Cod_Reduz = 5"_s).toDouble(), 12.5);
        QCOMPARE(valor(u"SELECT Margem1 FROM PRECOS WHERE Filial = 1 AND Cod_Reduz = 4"_s).toDouble(), 12.5);
        gui::ScopedScript script;
        aba_->mudaMargem(2, u"x"_s);
        QCOMPARE(script->texts(), QStringList{u"Marg. 2: 'x' não é um valor de ponto flutuante válido"_s});
        QCOMPARE(aba_->margem(2)->text(), u"0,0000"_s);
    }

    // The product in edit in the register takes the cost and lists; its record is left to it.
    void produtoEmEdicao()
    {
        abre(inst::Instalacao86);
        EfeitoProduto recebido;
        aba_->noProdutoEmEdicao = [&](const EfeitoProduto& e) { recebido = e; };
        aba_->mostra({1, 5, true}, u"TENIS"_s, u"MARCA"_s);
        QVERIFY(aba_->escreve(u"PrecoVarejo"_s, u"19,999"_s));
        QCOMPARE(recebido.lista1.value_or(-1), 19.99);
        QCOMPARE(valor(u"SELECT LISTA1 FROM ESTPROMA WHERE Filial = 1 AND Cod_Reduz = 5"_s).toDouble(), 0.0);
    }

    // Blocked price lists: nothing typed in the grid, the margins and the lower panel off.
    void bloqueada()
    {
        abre(inst::Instalacao86);
        aba_->bloqueia();
        QVERIFY(!(aba_->grade()->datasetModel()->flags(celula(u"PrecoCompra"_s)) & Qt::ItemIsEditable));
        QVERIFY(!aba_->findChild<QGroupBox*>(u"gbMargens"_s)->isEnabled());
        aba_->grade()->setCurrentIndex(celula(u"Margem1"_s));
        QTest::keyClick(aba_->grade(), Qt::Key_F12);
        QCOMPARE(valor(u"SELECT PrecoVarejo FROM PRECOS WHERE Filial = 1 AND Cod_Reduz = 5"_s).toDouble(), 0.0);
    }
};

QTEST_MAIN(TstAbaPrecos)
#include "tst_abaprecos.moc"
