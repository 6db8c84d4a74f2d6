#include "app/CadFilial.h"
#include "core/RunState.h"
#include "core/SelecaoRegistros.h"
#include "core/Senha.h"
#include "data/Esquema.h"
#include "data/Tabelas.h"
#include "platform/db/SchemaPlan.h"
#include "platform/gui/DataControls.h"
#include "platform/gui/MessageService.h"
#include "platform/gui/PageControl.h"
#include "platform/gui/Snapshot.h"
#include "platform/gui/Screens.h"
#include "platform/gui/Widgets.h"
#include "support/DigitaData.h"
#include "support/TestDb.h"
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabBar>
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
    db.ensureTables({data::FILIAL(), data::FILIAL2(), data::ESTOQCFG(), data::FATURCFG(), data::ESCRICFG(),
                     data::CONTCFG(), data::ACESSO(), data::CODENQUADIPI(), data::ESTPROMA(), data::MUNIC(),
                     data::ECF_SOCIOSTITULARES(), data::ECF_RENDIMENTOSSOCIOS()});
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

// Answers the next password dialog with these texts and OK.
void respondeSenha(const QString& senha, const QString& usuario, const QString& senhaUsu)
{
    TFormSenha* f = CriaFormSenha();
    auto conn = std::make_shared<QMetaObject::Connection>();
    *conn = QObject::connect(f, &gui::Form::shown, f, [=] {
        QObject::disconnect(*conn);
        QTimer::singleShot(0, f, [=] {
            f->EdSenha->setText(senha);
            f->edUsuario->setText(usuario);
            f->edSenhaUsu->setText(senhaUsu);
            f->btOk->click();
        });
    });
}

// Picks the first row of the next chooser and confirms.
void escolhePrimeiro()
{
    QTimer::singleShot(0, [] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* sel = qobject_cast<TFoSelecaoMultipla*>(w); sel && sel->isVisible()) {
                sel->lista().First();
                sel->adiciona();
                sel->confirma();
            }
    });
}

QScrollArea* rolagemDe(QWidget* w)
{
    for (QWidget* p = w->parentWidget(); p; p = p->parentWidget())
        if (auto* sa = qobject_cast<QScrollArea*>(p)) return sa;
    return nullptr;
}

// Where a control falls short of showing on its screen as things stand ("" when it shows): whole
// inside the window and inside what its scroll area shows, and not squashed below its height.
QString foraDeVista(QWidget* janela, QWidget* w)
{
    QCoreApplication::processEvents();
    const QRect r(w->mapTo(janela, QPoint(0, 0)), w->size());
    if (!janela->rect().contains(r)) return u"outside the window"_s;
    QScrollArea* sa = rolagemDe(w);
    if (sa && !QRect(sa->viewport()->mapTo(janela, QPoint(0, 0)), sa->viewport()->size()).contains(r))
        return u"out of its scroll area's sight"_s;
    if (w->height() < w->minimumSizeHint().height()) return u"squashed"_s;
    return {};
}

// The same once its scroll area is brought to it: whether it can be reached at all.
QString foraDeAlcance(QWidget* janela, QWidget* w)
{
    if (QScrollArea* sa = rolagemDe(w)) gui::bringIntoSight(sa, w);
    return foraDeVista(janela, w);
}

// The controls the user types in or presses, on a page as it shows now.
QList<QWidget*> controlesVisiveis(QWidget* pagina)
{
    QList<QWidget*> l;
    for (QWidget* w : pagina->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(pagina)) continue;
        // the parts of a spin box, combo or grid are not the user's controls
        bool interno = qobject_cast<QAbstractSpinBox*>(w->parentWidget()) || qobject_cast<QComboBox*>(w->parentWidget());
        for (QWidget* p = w->parentWidget(); p && p != pagina && !interno; p = p->parentWidget())
            interno = qobject_cast<QAbstractItemView*>(p) != nullptr;
        if (interno && !qobject_cast<QLineEdit*>(w)) continue;
        if (qobject_cast<QLineEdit*>(w) ? !interno
                                        : (qobject_cast<QAbstractSpinBox*>(w) || qobject_cast<QComboBox*>(w)
                                           || qobject_cast<QAbstractButton*>(w) || qobject_cast<QAbstractItemView*>(w)))
            if (!qobject_cast<QTabBar*>(w->parentWidget())) l << w;
    }
    return l;
}

// Makes each leaf page of the tabs current in turn (sub-tabs inside tabs) and calls `f` with
// the path of page names.
void cadaPagina(gui::PageControl* pc, const QStringList& caminho, const std::function<void(const QStringList&, QWidget*)>& f)
{
    for (const QString& nome : pc->visiblePages()) {
        pc->setActivePage(nome);
        QCoreApplication::processEvents();
        QWidget* pagina = pc->page(nome);
        auto* sub = pagina->findChild<gui::PageControl*>(QString(), Qt::FindDirectChildrenOnly);
        if (sub) cadaPagina(sub, caminho + QStringList{nome}, f);
        else f(caminho + QStringList{nome}, pagina);
    }
}

const QString kSaiaDoSistema = u"Saia do sistema para que as alterações tenham efeito!!!"_s;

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

    void gravarTudoOuNada_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("recusa");   // what another station did meanwhile
        QTest::addColumn<QString>("tabela");   // the table of the one message
        for (const QString& e : pcptest::engines()) {
            QTest::newRow(qPrintable(e + u": branch row deleted"_s)) << e << u"filial"_s << u"FILIAL"_s;
            QTest::newRow(qPrintable(e + u": complementary row created"_s)) << e << u"complemento"_s << u"FILIAL2"_s;
            QTest::newRow(qPrintable(e + u": settings row deleted"_s)) << e << u"configuracao"_s << u"ESTOQCFG"_s;
            QTest::newRow(qPrintable(e + u": both, the branch row goes first"_s)) << e << u"filial complemento"_s << u"FILIAL"_s;
        }
    }
    void gravarTudoOuNada()
    {
        QFETCH(QString, engine);
        QFETCH(QString, recusa);
        QFETCH(QString, tabela);
        pcptest::TestDb db(engine);
        prepara(db.db());
        gui::ScopedScript s;
        QPointer<TFoCadFilial> f = gui::Screens::open<TFoCadFilial>(db.db());
        QVERIFY(f && f->editing());
        auto* nome = f->findChild<QLineEdit*>(u"edNOME"_s);
        auto* nire = f->findChild<QLineEdit*>(u"edNire"_s);
        auto* data = f->findChild<gui::DBDateEdit*>(u"edDataSistema"_s);
        QVERIFY(nome && nire && data);
        nome->selectAll();
        QTest::keyClicks(nome, u"MATRIZ NOVA"_s);
        QTest::keyClicks(nire, u"123"_s);
        data->setDate(QDate(2026, 5, 4));

        auto outra = db.another();
        if (recusa.contains(u"filial"_s)) outra->exec(u"DELETE FROM FILIAL WHERE Filial = 1"_s);
        if (recusa.contains(u"complemento"_s)) outra->exec(u"INSERT INTO FILIAL2 (Filial, Nire) VALUES (1, 'DELA')"_s);
        if (recusa.contains(u"configuracao"_s)) outra->exec(u"DELETE FROM ESTOQCFG WHERE Filial = 1"_s);
        QTest::mouseClick(f->button(u"BotaoGravar"_s), Qt::LeftButton);
        QCOMPARE(s->shown.size(), 1);
        QVERIFY2(s->shown[0].text.endsWith(u"Tabela : "_s + tabela), qPrintable(s->shown[0].text));
        QVERIFY(f && f->editing());
        // nothing of this station's reached the tables
        QCOMPARE(outra->scalar(u"SELECT COUNT(*) FROM FILIAL WHERE NOME = 'MATRIZ NOVA'"_s).toInt(), 0);
        QCOMPARE(outra->scalar(u"SELECT COUNT(*) FROM FILIAL2 WHERE Nire = '123'"_s).toInt(), 0);
        QCOMPARE(outra->scalar(u"SELECT COUNT(*) FROM ESTOQCFG WHERE Data IS NOT NULL"_s).toInt(), 0);
        // and what was typed is still there to be saved
        QCOMPARE(f->table().FieldByName(u"NOME"_s).AsString(), u"MATRIZ NOVA"_s);
        QCOMPARE(f->complemento().FieldByName(u"Nire"_s).AsString(), u"123"_s);
        QCOMPARE(nome->text(), u"MATRIZ NOVA"_s);
        if (recusa.contains(u"filial"_s)) {
            f->close();
            return;
        }
        // the cause gone, the same typing lands whole
        outra->exec(u"DELETE FROM FILIAL2"_s);
        if (recusa.contains(u"configuracao"_s)) outra->exec(u"INSERT INTO ESTOQCFG (Filial) VALUES (1)"_s);
        s->clear();
        QTest::mouseClick(f->button(u"BotaoGravar"_s), Qt::LeftButton);
        QCOMPARE(s->texts(), QStringList{kSaiaDoSistema});
        QTRY_VERIFY(f.isNull());
        QCOMPARE(outra->scalar(u"SELECT NOME FROM FILIAL WHERE Filial = 1"_s).toString(), u"MATRIZ NOVA"_s);
        QCOMPARE(outra->scalar(u"SELECT Nire FROM FILIAL2 WHERE Filial = 1"_s).toString(), u"123"_s);
        QCOMPARE(outra->scalar(u"SELECT COUNT(*) FROM ESTOQCFG WHERE Filial = 1 AND Data IS NOT NULL"_s).toInt(), 1);
    }

    // "Data global" typed as a user types a date, on an empty box and over a date, stored and
    // read back.
    void dataGlobalDigitada_data() { pcptest::linhasDeData(pcptest::engines()); }
    void dataGlobalDigitada()
    {
        QFETCH(QString, engine);
        QFETCH(QDate, antes);
        QFETCH(QString, modo);
        QFETCH(QString, texto);
        QFETCH(QDate, gravada);
        QFETCH(bool, recusada);
        pcptest::TestDb db(engine);
        prepara(db.db());
        db->exec(u"UPDATE FILIAL SET DATAPROCES = ? WHERE Filial = 1"_s, {db->toStorage(db::FieldKind::Date, antes)});
        gui::ScopedScript s;
        QPointer<TFoCadFilial> f = gui::Screens::open<TFoCadFilial>(db.db());
        QVERIFY(f && f->editing());
        auto* data = f->findChild<gui::DBDateEdit*>(u"edDATAPROCES"_s);
        QVERIFY(data);
        pcptest::digitaComo(data, modo, texto);
        QTest::mouseClick(f->button(u"BotaoGravar"_s), Qt::LeftButton);
        const QString lida = u"SELECT DATAPROCES FROM FILIAL WHERE Filial = 1"_s;
        if (recusada) {
            QVERIFY(!s->shown.isEmpty());
            QCOMPARE(s->shown.first().text, pcptest::recusaDeData(u"Data global"_s, texto));
            QVERIFY(f && f->editing());
            QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(data));
            QCOMPARE(pcptest::dataLida(db.db(), lida), antes);
            f->close();
            return;
        }
        QCOMPARE(s->texts(), QStringList{kSaiaDoSistema});
        QTRY_VERIFY(f.isNull());
        QCOMPARE(pcptest::dataLida(db.db(), lida), gravada);
    }

    void senhaComUsuarioNaBaseDaEmpresa_data() { pcptest::engineRows(); }
    void senhaComUsuarioNaBaseDaEmpresa()
    {
        QFETCH(QString, engine);
        pcptest::TestDb db(engine);
        // the tables a company's database gets when it is opened
        db->ensureTables(data::sharedTables());
        prepara(db.db());
        db->exec(u"INSERT INTO ACESSO (Codigo, Conteudo, Descricao, Inf_Usuario) VALUES (51, 'SEGREDO', 'Gravar filial', 'S')"_s);
        db->exec(u"INSERT INTO Usuarios (Codigo, Senha, Nivel) VALUES ('000007', 'Pw1', 'SUP')"_s);
        gui::ScopedScript s;
        QPointer<TFoCadFilial> f = gui::Screens::open<TFoCadFilial>(db.db());
        QVERIFY(f && f->editing());
        auto* nome = f->findChild<QLineEdit*>(u"edNOME"_s);
        nome->selectAll();
        QTest::keyClicks(nome, u"MATRIZ NOVA"_s);
        // an unknown user is told so
        respondeSenha(u"segredo"_s, u"000008"_s, u"Pw1"_s);
        QTest::mouseClick(f->button(u"BotaoGravar"_s), Qt::LeftButton);
        QCOMPARE(s->texts(), QStringList{u"Usuário não cadastrado!"_s});
        QVERIFY(f && f->editing());
        s->clear();
        respondeSenha(u"segredo"_s, u"000007"_s, u"pw1"_s);
        QTest::mouseClick(f->button(u"BotaoGravar"_s), Qt::LeftButton);
        QCOMPARE(s->texts(), QStringList{kSaiaDoSistema});
        QTRY_VERIFY(f.isNull());
        QCOMPARE(db->scalar(u"SELECT NOME FROM FILIAL WHERE Filial = 1"_s).toString(), u"MATRIZ NOVA"_s);
        const QString log = LogAcessoTabela(QDate::currentDate());
        QCOMPARE(db->scalar(u"SELECT Usuario FROM "_s + log).toString(), u"000007"_s);
    }

    // Every field of the tax-return parameters on the tab that holds it, typed (or ticked where
    // the field is an "S"/"N" flag) and saved into the complementary row.
    void camposDoSpedEcf_data()
    {
        QTest::addColumn<QString>("aba");
        QTest::addColumn<QString>("campo");
        QTest::addColumn<QString>("valor");
        auto linhas = [](const char* titulo, std::initializer_list<const char*> campos, const char* valor) {
            for (const char* c : campos)
                QTest::newRow(c) << QString::fromUtf8(titulo) << QString::fromUtf8(c) << QString::fromUtf8(valor);
        };
        linhas("Reg 0010 - Par Trib",
               {"ECF_OPT_REFIS", "ECF_OPT_PAES", "ECF_FORMA_TRIB", "ECF_FORMA_APUR", "ECF_COD_QF_PJ", "ECF_TIP_ESC_PRE",
                "ECF_TIP_ENT", "ECF_F_APUR_I", "ECF_APUR_CSLL", "ECF_OPT_EXT_RTT", "ECF_DIF_FCONT"},
               "1");
        linhas("Reg 0020 - Parametros Complementares", {"ECF_IND_ALIQ_CSLL", "ECF_QTE_SCP"}, "2");
        linhas("Reg 0020 - Parametros Complementares",
               {"ECF_ADM_FUN_CLU", "ECF_PART_CONS", "ECF_OP_EXT", "ECF_OP_VINC", "ECF_PJ_ENQUAD", "ECF_PART_EXT",
                "ECF_ATIV_RURAL", "ECF_LUC_EXP", "ECF_RED_ISEN", "ECF_FIN", "ECF_DOA_ELEIT", "ECF_PART_COLIG",
                "ECF_VEND_EXP", "ECF_REC_EXT", "ECF_ATIV_EXT", "ECF_COM_EXP", "ECF_PGTO_EXT", "ECF_ECOM_TI",
                "ECF_ROY_REC", "ECF_ROY_PAG", "ECF_REND_SERV", "ECF_PGTO_REM", "ECF_INOV_TEC", "ECF_CAP_INF",
                "ECF_PJ_HAB", "ECF_POLO_AM", "ECF_ZON_EXP", "ECF_AREA_COM"},
               "S");
        linhas("Bloco L", {"ECF_IndAvalEstoque"}, "3");
    }
    void camposDoSpedEcf()
    {
        QFETCH(QString, aba);
        QFETCH(QString, campo);
        QFETCH(QString, valor);
        db_->db().exec(u"INSERT INTO FILIAL2 (Filial) VALUES (1)"_s);
        gui::ScopedScript s;
        auto f = abre();
        QVERIFY(f && f->editing());
        // the tab of that caption under "Sped ECF"
        auto* ecf = f->findChild<gui::PageControl*>(u"pcSpedECF"_s);
        QVERIFY(ecf);
        QCOMPARE(f->pages()->page(u"tsSpedECF"_s), ecf->parentWidget());
        QWidget* pagina = nullptr;
        for (const QString& nome : ecf->visiblePages())
            if (ecf->tabText(ecf->pageIndex(nome)) == aba) pagina = ecf->page(nome);
        QVERIFY2(pagina, qPrintable(aba));
        if (valor == u"S"_s) {
            auto* cb = pagina->findChild<gui::DBCheckBox*>(u"cb"_s + campo);
            QVERIFY2(cb, qPrintable(campo));
            QVERIFY(!cb->isChecked());
            cb->click();
        } else {
            auto* e = pagina->findChild<QLineEdit*>(u"ed"_s + campo);
            QVERIFY2(e, qPrintable(campo));
            // a code list the layout gives elsewhere is not offered: the code is typed
            QVERIFY(!pagina->findChild<QComboBox*>(u"cb"_s + campo));
            QTest::keyClicks(e, valor);
        }
        QTest::mouseClick(f->button(u"BotaoGravar"_s), Qt::LeftButton);
        QCOMPARE(s->texts(), QStringList{kSaiaDoSistema});
        QTRY_VERIFY(f.isNull());
        QCOMPARE(db_->db().scalar(u"SELECT %1 FROM FILIAL2 WHERE Filial = 1"_s.arg(campo)).toString(), valor);
    }

    // On a company made by the set-up (no table created by the test): the municipalities are
    // there to be searched.
    void pesquisaDoMunicipio_data() { pcptest::engineRows(); }
    void pesquisaDoMunicipio()
    {
        QFETCH(QString, engine);
        pcptest::TestDb db(engine);
        QCOMPARE(db::applySchema(db.db(), data::esquemaEmpresa(), true), db::SchemaOutcome::Created);
        db->exec(u"INSERT INTO FILIAL (Filial, NOME) VALUES (1, 'MATRIZ')"_s);
        gui::ScopedScript s;
        QPointer<TFoCadFilial> f = gui::Screens::open<TFoCadFilial>(db.db());
        QVERIFY(f && f->editing());
        db->exec(u"INSERT INTO MUNIC (CoMunicipio, NoMunicipio) VALUES ('4314902', 'PORTO ALEGRE')"_s);
        escolhePrimeiro();
        QTest::mouseClick(f->findChild<QPushButton*>(u"btPesqMunicipio"_s), Qt::LeftButton);
        QVERIFY2(s->shown.isEmpty(), qPrintable(s->texts().join(u'|')));
        QCOMPARE(f->findChild<QLineEdit*>(u"edCodMunicipio"_s)->text(), u"4314902"_s);
        QCOMPARE(f->table().FieldByName(u"CodMunicipio"_s).AsString(), u"4314902"_s);
        f->close();
    }

    void todoCampoAlcancavelEm1024x768_data()
    {
        QTest::addColumn<bool>("comSenha");
        QTest::newRow("opened at once") << false;
        QTest::newRow("opened after the password dialog") << true;
    }
    void todoCampoAlcancavelEm1024x768()
    {
        QFETCH(bool, comSenha);
        if (comSenha) {
            db_->db().exec(u"INSERT INTO ACESSO (Codigo, Conteudo, Descricao) VALUES (9, 'SEGREDO', 'Filiais')"_s);
            respondeSenha(u"segredo"_s, {}, {});
        }
        gui::ScopedScript s;
        auto f = abre();
        QVERIFY(f && f->editing());
        QCoreApplication::processEvents();
        // below the menu bar of a 1024 x 768 desktop
        QVERIFY2(f->frameGeometry().width() <= 1024 && f->frameGeometry().height() <= 768 - 55,
                 qPrintable(u"%1 x %2"_s.arg(f->frameGeometry().width()).arg(f->frameGeometry().height())));
        int vistos = 0;
        QStringList fora;
        cadaPagina(f->pages(), {}, [&](const QStringList& caminho, QWidget* pagina) {
            for (QWidget* w : controlesVisiveis(pagina)) {
                ++vistos;
                const QString porque = foraDeAlcance(f, w);
                if (!porque.isEmpty()) fora << caminho.join(u'>') + u' ' + w->objectName() + u": "_s + porque;
            }
        });
        QVERIFY2(fora.isEmpty(), qPrintable(fora.join(u'\n')));
        QVERIFY(vistos > 60);
        // the field that Enter, Tab or a click brings the focus to comes into sight by itself
        f->pages()->setActivePage(u"tsCadastro"_s);
        auto* sa = f->findChild<QScrollArea*>(u"sbCadastro"_s);
        QVERIFY(sa);
        sa->verticalScrollBar()->setValue(0);
        auto* campo = f->findChild<QWidget*>(u"edConta"_s);
        QVERIFY(!foraDeVista(f, campo).isEmpty());   // below the view at first
        campo->setFocus();
        QVERIFY2(foraDeVista(f, campo).isEmpty(), qPrintable(foraDeVista(f, campo)));
        for (int i = 0; i < 8; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            QWidget* agora = QApplication::focusWidget();
            QVERIFY(agora && agora != campo);
            QVERIFY2(foraDeVista(f, agora).isEmpty(), qPrintable(agora->objectName() + u": "_s + foraDeVista(f, agora)));
            campo = agora;
        }
        f->close();
    }

    void telasParaDocumentacao()
    {
        const QString out = qEnvironmentVariable("PCP_SCREENS_DIR");
        if (out.isEmpty()) QSKIP("PCP_SCREENS_DIR not set");
        auto& db = db_->db();
        db.exec(u"UPDATE FILIAL SET FIL_ENDERE = 'RUA DAS PALMEIRAS', FIL_NUMERO = 120, FIL_BAIRRO = 'CENTRO', "
                "FIL_CIDADE = 'NOVO HAMBURGO', FIL_ESTADO = 'RS', FIL_CEP = '93310000', CGC = '12.345.678/0001-90', "
                "Fantasia1 = 'CALCADOS MATRIZ', CodMunicipio = '4313409' WHERE Filial = 1"_s);
        db.exec(u"DELETE FROM ECF_SOCIOSTITULARES"_s);
        db.exec(u"INSERT INTO ECF_SOCIOSTITULARES (Filial, Codigo, CpfCnpj, Nome, Qualif, PercCapTot, PercCapVot) "
                "VALUES (1, 1, '12345678901', 'ANA SOUZA', '05', 60, 60)"_s);
        gui::ScopedScript s;
        auto f = abre();
        QVERIFY(f && f->editing());
        cadaPagina(f->pages(), {}, [&](const QStringList& caminho, QWidget*) {
            QString nome;
            for (const QString& p : caminho) nome += u'-' + p.mid(2).toLower();
            QVERIFY(gui::saveSnapshot(*f, out + u"/TFoCadFilial"_s + nome + u".png"_s));
            if (auto* sa = f->findChild<QScrollArea*>(u"sbCadastro"_s); sa && caminho.last() == u"tsCadastro"_s && sa->isVisible()) {
                // the rest of the fields, further down
                sa->verticalScrollBar()->setValue(sa->verticalScrollBar()->maximum());
                QVERIFY(gui::saveSnapshot(*f, out + u"/TFoCadFilial"_s + nome + u"-fim.png"_s));
                sa->verticalScrollBar()->setValue(0);
            }
        });
        f->close();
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
