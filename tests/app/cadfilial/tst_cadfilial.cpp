#include "app/CadFilial.h"
#include "core/RunState.h"
#include "core/SelecaoRegistros.h"
#include "data/Tabelas.h"
#include "platform/gui/DataControls.h"
#include "platform/gui/MessageService.h"
#include "platform/gui/Screens.h"
#include "support/TestDb.h"
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

using namespace Qt::Literals::StringLiterals;
using namespace pcp;
using app::TFoCadFilial;

namespace {

void prepara(db::Database& db)
{
    db.ensureTables({data::FILIAL(), data::FILIAL2(), data::ESTOQCFG(), data::FATURCFG(), data::ACESSO(),
                     data::CODENQUADIPI(), data::ESTPROMA()});
    db.exec(u"DELETE FROM FILIAL"_s);
    db.exec(u"DELETE FROM FILIAL2"_s);
    db.exec(u"DELETE FROM ESTOQCFG"_s);
    db.exec(u"DELETE FROM FATURCFG"_s);
    db.exec(u"DELETE FROM ACESSO"_s);
    db.exec(u"INSERT INTO FILIAL (Filial, NOME) VALUES (1, 'MATRIZ')"_s);
    db.exec(u"INSERT INTO FILIAL (Filial, NOME) VALUES (2, 'OUTRA')"_s);
}

// Answers the next password dialog with "Cancelar".
void recusaSenha()
{
    QTimer::singleShot(0, [] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible())
                if (auto* b = w->findChild<QPushButton*>(u"btCancelar"_s); b && w->objectName() != u"TFoCadFilial"_s) {
                    b->click();
                    return;
                }
    });
}

} // namespace

class TstCadFilial : public QObject {
    Q_OBJECT
    QTemporaryDir ini_;
    std::unique_ptr<pcptest::TestDb> db_;

    QPointer<TFoCadFilial> abre()
    {
        QPointer<TFoCadFilial> f = gui::Screens::open<TFoCadFilial>(db_->db());
        return f;
    }

private Q_SLOTS:
    void initTestCase()
    {
        Run().cDirIni = ini_.path() + u"/ini/"_s;
        Run().nFilialAtual = 1;
        db_ = std::make_unique<pcptest::TestDb>(u"sqlite"_s);
    }
    void init()
    {
        prepara(db_->db());
        Run().cSistemaAtivo = u"PCP"_s;
    }
    void cleanup() { gui::Screens::destroyAll(); }

    void tabelaConfiguracao_data()
    {
        QTest::addColumn<QString>("sistema");
        QTest::addColumn<QString>("tabela");
        QTest::newRow("fat") << u"FATURAMENTO"_s << u"FATURCFG"_s;
        QTest::newRow("integrado") << u"SISTEMA INTEGRADO"_s << u"FATURCFG"_s;
        QTest::newRow("estoque") << u"ESTOQUE"_s << u"ESTOQCFG"_s;
        QTest::newRow("escrita") << u"ESCRITA"_s << u"ESCRICFG"_s;
        QTest::newRow("cont") << u"CONTABILIDADE"_s << u"CONTCFG"_s;
        QTest::newRow("pcp") << u"PCP"_s << u"ESTOQCFG"_s;
    }
    void tabelaConfiguracao()
    {
        QFETCH(QString, sistema);
        QFETCH(QString, tabela);
        QCOMPARE(TFoCadFilial::tabelaConfiguracao(sistema), tabela);
    }

    void mostrarCriaConfiguracaoEGravar()
    {
        gui::ScopedScript s;
        auto f = abre();
        QVERIFY(f);
        QVERIFY(f->editing());
        QCOMPARE(f->table().FieldByName(u"Filial"_s).AsInteger(), 1);
        QVERIFY(f->configuracaoFilial());
        QCOMPARE(db_->db().scalar(u"SELECT COUNT(*) FROM ESTOQCFG WHERE Filial = 1"_s).toInt(), 1);
        QVERIFY(f->table().FieldByName(u"Simples"_s).AsBoolean() == false);
        QVERIFY(!f->table().FieldByName(u"Simples"_s).IsNull());

        auto* nome = f->findChild<QLineEdit*>(u"edNOME"_s);
        QVERIFY(nome);
        nome->selectAll();
        QTest::keyClicks(nome, u"MATRIZ NOVA"_s);
        auto* nire = f->findChild<QLineEdit*>(u"edNire"_s);
        QVERIFY(nire);
        QTest::keyClicks(nire, u"123"_s);
        QTest::mouseClick(f->button(u"BotaoGravar"_s), Qt::LeftButton);
        QCOMPARE(s->texts(), QStringList{u"Saia do sistema para que as alterações tenham efeito!!!"_s});
        QTRY_VERIFY(f.isNull());
        QCOMPARE(db_->db().scalar(u"SELECT NOME FROM FILIAL WHERE Filial = 1"_s).toString(), u"MATRIZ NOVA"_s);
        QCOMPARE(db_->db().scalar(u"SELECT NOME FROM FILIAL WHERE Filial = 2"_s).toString(), u"OUTRA"_s);
        QCOMPARE(db_->db().scalar(u"SELECT Nire FROM FILIAL2 WHERE Filial = 1"_s).toString(), u"123"_s);
    }

    void configuracaoDoModulo()
    {
        Run().cSistemaAtivo = u"FATURAMENTO"_s;
        db_->db().exec(u"INSERT INTO FATURCFG (Filial) VALUES (1)"_s);
        gui::ScopedScript s;
        auto f = abre();
        QVERIFY(f && f->configuracaoFilial());
        QCOMPARE(f->configuracaoFilial()->TableName().toUpper(), u"FATURCFG"_s);
        QCOMPARE(db_->db().scalar(u"SELECT COUNT(*) FROM FATURCFG"_s).toInt(), 1);
        QCOMPARE(db_->db().scalar(u"SELECT COUNT(*) FROM ESTOQCFG"_s).toInt(), 0);
    }

    void cancelarDescarta()
    {
        gui::ScopedScript s;
        auto f = abre();
        QVERIFY(f);
        auto* nome = f->findChild<QLineEdit*>(u"edNOME"_s);
        nome->selectAll();
        QTest::keyClicks(nome, u"XXX"_s);
        QTest::mouseClick(f->button(u"BotaoCancelar"_s), Qt::LeftButton);
        QTRY_VERIFY(f.isNull());
        QCOMPARE(db_->db().scalar(u"SELECT NOME FROM FILIAL WHERE Filial = 1"_s).toString(), u"MATRIZ"_s);
        QCOMPARE(db_->db().scalar(u"SELECT COUNT(*) FROM FILIAL2"_s).toInt(), 0);
        QVERIFY(s->shown.isEmpty());
    }

    void senhaDeAberturaRecusada()
    {
        db_->db().exec(u"INSERT INTO ACESSO (Codigo, Conteudo, Descricao) VALUES (9, 'SEGREDO', 'Filiais')"_s);
        gui::ScopedScript s;
        recusaSenha();
        auto f = abre();
        QTRY_VERIFY(f.isNull());
        QCOMPARE(db_->db().scalar(u"SELECT COUNT(*) FROM ESTOQCFG"_s).toInt(), 0);
    }

    void senhaDeGravacaoRecusadaNadaGrava()
    {
        db_->db().exec(u"INSERT INTO ACESSO (Codigo, Conteudo, Descricao) VALUES (51, 'SEGREDO', 'Gravar')"_s);
        gui::ScopedScript s;
        auto f = abre();
        QVERIFY(f && f->editing());
        auto* nome = f->findChild<QLineEdit*>(u"edNOME"_s);
        nome->selectAll();
        QTest::keyClicks(nome, u"YYY"_s);
        recusaSenha();
        QTest::mouseClick(f->button(u"BotaoGravar"_s), Qt::LeftButton);
        QVERIFY(f);
        QVERIFY(f->editing());
        QCOMPARE(db_->db().scalar(u"SELECT NOME FROM FILIAL WHERE Filial = 1"_s).toString(), u"MATRIZ"_s);
    }

    void aplicarNosProdutosSoOsVazios()
    {
        auto& db = db_->db();
        db.exec(u"DELETE FROM ESTPROMA"_s);
        db.exec(u"INSERT INTO ESTPROMA (Filial, Cod_Reduz, EnquadIpiImune, EnquadIpiSusp, CodEnquadIPI) VALUES (1, 1, NULL, '', NULL)"_s);
        db.exec(u"INSERT INTO ESTPROMA (Filial, Cod_Reduz, EnquadIpiImune, EnquadIpiSusp, CodEnquadIPI) VALUES (1, 2, '002', '102', '302')"_s);
        gui::ScopedScript s;
        auto f = abre();
        QVERIFY(f);
        QTest::keyClicks(f->findChild<QLineEdit*>(u"edCodEnqdIpi_Imun"_s), u"001"_s);
        QTest::keyClicks(f->findChild<QLineEdit*>(u"edCodEnqdIPI_Susp"_s), u"1'1"_s);
        QTest::keyClicks(f->findChild<QLineEdit*>(u"edCodEnqdIpi_Isent"_s), u"301"_s);
        s->answer(gui::MsgButton::No);
        QTest::mouseClick(f->findChild<QPushButton*>(u"btAplicarProdutos"_s), Qt::LeftButton);
        QVERIFY(db.scalar(u"SELECT EnquadIpiImune FROM ESTPROMA WHERE Cod_Reduz = 1"_s).isNull());
        s->clear();
        QTest::mouseClick(f->findChild<QPushButton*>(u"btAplicarProdutos"_s), Qt::LeftButton);
        QCOMPARE(s->texts().last(), u"Ok"_s);
        QCOMPARE(db.scalar(u"SELECT EnquadIpiImune FROM ESTPROMA WHERE Cod_Reduz = 1"_s).toString(), u"001"_s);
        // a typed apostrophe is data, not SQL
        QCOMPARE(db.scalar(u"SELECT EnquadIpiSusp FROM ESTPROMA WHERE Cod_Reduz = 1"_s).toString(), u"1'1"_s);
        QCOMPARE(db.scalar(u"SELECT CodEnquadIPI FROM ESTPROMA WHERE Cod_Reduz = 1"_s).toString(), u"301"_s);
        QCOMPARE(db.scalar(u"SELECT EnquadIpiImune || EnquadIpiSusp || CodEnquadIPI FROM ESTPROMA WHERE Cod_Reduz = 2"_s).toString(),
                 u"002102302"_s);
    }

    void pesquisaDoCodigoImuneGravaNoCampo()
    {
        auto& db = db_->db();
        db.exec(u"DELETE FROM CODENQUADIPI"_s);
        db.exec(u"INSERT INTO CODENQUADIPI (Codigo, Tipo, DescricaoReduzida) VALUES ('001', 'IMUNE', 'LIVROS')"_s);
        db.exec(u"INSERT INTO CODENQUADIPI (Codigo, Tipo, DescricaoReduzida) VALUES ('101', 'SUSP', 'DRAWBACK')"_s);
        gui::ScopedScript s;
        auto f = abre();
        QVERIFY(f);
        int linhas = -1;
        QTimer::singleShot(0, [&linhas] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* sel = qobject_cast<TFoSelecaoMultipla*>(w); sel && sel->isVisible()) {
                    linhas = sel->lista().RecordCount();   // only the immune range is offered
                    sel->adiciona();
                    sel->confirma();
                }
        });
        QTest::mouseClick(f->findChild<QPushButton*>(u"btPesqCodEnqdIpi_Imun"_s), Qt::LeftButton);
        QCOMPARE(linhas, 1);
        QCOMPARE(f->findChild<QLineEdit*>(u"edCodEnqdIpi_Imun"_s)->text(), u"001"_s);
        QCOMPARE(f->complemento().FieldByName(u"CodEnqdIpi_Imun"_s).AsString(), u"001"_s);
        QVERIFY(s->shown.isEmpty());
    }

    void falhaAoGravarNaoDizQueGravou()
    {
        gui::ScopedScript s;
        auto f = abre();
        QVERIFY(f && f->editing());
        QCOMPARE(f->complemento().State(), db::DsState::Insert);
        // another station creates the complementary row meanwhile: this one's insert is refused
        auto outra = db_->another();
        outra->exec(u"INSERT INTO FILIAL2 (Filial, Nire) VALUES (1, 'DELA')"_s);
        auto* nome = f->findChild<QLineEdit*>(u"edNOME"_s);
        nome->selectAll();
        QTest::keyClicks(nome, u"ZZZ"_s);
        QTest::mouseClick(f->button(u"BotaoGravar"_s), Qt::LeftButton);
        QVERIFY(!s->texts().contains(u"Saia do sistema para que as alterações tenham efeito!!!"_s));
        QVERIFY(!s->shown.isEmpty());
        QVERIFY(f);
        QVERIFY(f->editing());
        QCOMPARE(db_->db().scalar(u"SELECT NOME FROM FILIAL WHERE Filial = 1"_s).toString(), u"MATRIZ"_s);
        QCOMPARE(db_->db().scalar(u"SELECT Nire FROM FILIAL2 WHERE Filial = 1"_s).toString(), u"DELA"_s);
    }

    void sociosDaFilial()
    {
        auto& db = db_->db();
        db.exec(u"DELETE FROM ECF_SOCIOSTITULARES"_s);
        db.exec(u"INSERT INTO ECF_SOCIOSTITULARES (Filial, Codigo, Nome) VALUES (1, 1, 'ANA')"_s);
        db.exec(u"INSERT INTO ECF_SOCIOSTITULARES (Filial, Codigo, Nome) VALUES (2, 1, 'BRUNO')"_s);
        gui::ScopedScript s;
        auto f = abre();
        QVERIFY(f);
        QCOMPARE(f->sociosTitulares().RecordCount(), 1);
        QCOMPARE(f->sociosTitulares().FieldByName(u"Nome"_s).AsString(), u"ANA"_s);
        QVERIFY(f->rendimentos().Active());
        f->close();
    }

    void limparLogo()
    {
        db_->db().exec(u"UPDATE FILIAL SET Logomarca = ? WHERE Filial = 1"_s, {QByteArray("abc")});
        gui::ScopedScript s;
        auto f = abre();
        QVERIFY(f);
        s->answer(gui::MsgButton::Cancel);
        QTest::mouseClick(f->findChild<QPushButton*>(u"btLimparLogo"_s), Qt::LeftButton);
        QVERIFY(!f->table().FieldByName(u"Logomarca"_s).IsNull());
        QTest::mouseClick(f->findChild<QPushButton*>(u"btLimparLogo"_s), Qt::LeftButton);
        QVERIFY(f->table().FieldByName(u"Logomarca"_s).IsNull());
    }
};

QTEST_MAIN(TstCadFilial)
#include "tst_cadfilial.moc"
