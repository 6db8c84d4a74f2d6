// "Cadastro de Produtos" driven by object names offscreen, on both engines: the tabs and buttons
// of each state, include -> save -> edit -> cancel, a cancelled or closed include, a fiscal
// region included and cancelled, and the pictures of the tabs.
#include "BaseCadProduto.h"
#include "core/Instalacoes.h"
#include "platform/db/Table.h"
#include "platform/gui/DataControls.h"
#include "platform/gui/DBGrid.h"
#include "platform/gui/MessageService.h"
#include "platform/gui/PageControl.h"
#include "platform/gui/Screens.h"
#include "platform/gui/Snapshot.h"
#include "products/telas/AbaPrecos.h"
#include "products/telas/CadProduto.h"
#include "products/telas/CadImpostoImportacaoPorOrigem.h"
#include "products/telas/CadMarkup.h"
#include "products/telas/ConsRegiaoFiscal.h"
#include "products/telas/ListaPreco11.h"
#include "core/SelecaoRegistros.h"
#include <QApplication>
#include "support/TestDb.h"
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

using namespace pcp;
using namespace pcp::products;
using namespace pcp::gui;
using namespace Qt::Literals::StringLiterals;

class TstCadProduto : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<pcptest::TestDb> test_;
    db::Database* db_ = nullptr;
    std::shared_ptr<ScriptedResponder> r_;

    TFoCadProduto* abre()
    {
        auto* s = Screens::open<TFoCadProduto>(*db_);
        QCoreApplication::processEvents();
        return s;
    }
    int conta(const QString& sql) { return db_->scalar(sql).toInt(); }
    void digita(TFoCadProduto* s, const QString& nome, const QString& texto) { pcptest::digitaEm(s, nome, texto); }
    QStringList ligados(TFoCadProduto* s)
    {
        QStringList l;
        for (const char* n : {"BotaoIncluir", "BotaoAlterar", "BotaoExcluir", "BotaoGravar", "BotaoCancelar", "BotaoConsultar", "BotaoFechar"})
            if (s->botao(QString::fromLatin1(n))->isEnabled()) l << QString::fromLatin1(n).mid(5);
        return l;
    }
    // a product that passes the save's checks, saved through the screen
    void inclui(TFoCadProduto* s, int codigo, const QString& nome)
    {
        r_->answerInput(QString::number(codigo));
        s->BotaoIncluirClick();
        QCOMPARE(s->modo(), QChar(u'I'));
        digita(s, u"edNOME1"_s, nome);
        digita(s, u"edUNID_PAD"_s, u"PC"_s);
        digita(s, u"edTipoItemSped"_s, u"04"_s);
        s->produtos()[u"SUBST_TRIB"_s] = u"N"_s;
        s->BotaoGravarClick();
    }

private slots:
    void initTestCase_data() { pcptest::engineRows(); }
    void init()
    {
        test_ = std::make_unique<pcptest::TestDb>(pcptest::globalEngine());
        db_ = &test_->db();
        pcptest::baseCadProduto(*db_);
        db_->exec(u"INSERT INTO NOMLISTA (Filial, Lista, Descricao) VALUES (1, '2', 'ATACADO')"_s);
        r_ = std::make_shared<ScriptedResponder>();
        Messages::install(r_);
        TfoConsRegiaoFiscal::escolha() = {};
    }
    void cleanup()
    {
        Screens::destroyAll();
        Messages::install(nullptr);
        TfoConsRegiaoFiscal::escolha() = {};
        db_ = nullptr;
        test_.reset();
    }

    void abreNaLista()
    {
        db_->exec(u"INSERT INTO ESTPROMA (Filial, Cod_Reduz, NOME1, SITUACAO) VALUES (1, 1, 'ATIVO', '1'), (1, 2, 'INATIVO', '0'), "
                  "(2, 3, 'OUTRA FILIAL', '1')"_s);
        auto* s = abre();
        QCOMPARE(s->paginas()->visiblePages(), QStringList{u"Lista"_s});
        QCOMPARE(s->produtos().RecordCount(), 1);
        QCOMPARE(ligados(s), (QStringList{u"Incluir"_s, u"Alterar"_s, u"Excluir"_s, u"Consultar"_s, u"Fechar"_s}));
        QCOMPARE(s->findChild<QLabel*>(u"lbLista2"_s)->text(), u"ATACADO"_s);
        QVERIFY(!s->botao(u"BotaoExcluir"_s)->isVisible());   // PermiteExcluirProdutos is off
        QVERIFY(conta(u"SELECT COUNT(*) FROM "_s + LogSysTabela(QDate::currentDate()) + u" WHERE Log = 'Acesso Cad Produto '"_s) == 1);
    }

    // include -> save -> edit -> cancel leaves the product as saved
    void incluiGravaAlteraCancela()
    {
        auto* s = abre();
        inclui(s, 7, u"SAPATO"_s);
        QCOMPARE(s->paginas()->visiblePages(), QStringList{u"Lista"_s});
        QCOMPARE(db_->scalar(u"SELECT NOME1 FROM ESTPROMA WHERE Cod_Reduz = 7"_s).toString(), u"SAPATO"_s);
        QCOMPARE(db_->scalar(u"SELECT Nivel6 FROM ESTPROMA WHERE Cod_Reduz = 7"_s).toString(), u"000007"_s);
        s->BotaoAlterarClick();
        QCOMPARE(s->modo(), QChar(u'A'));
        QCOMPARE(ligados(s), (QStringList{u"Gravar"_s, u"Cancelar"_s}));
        QVERIFY(s->paginas()->visiblePages().contains(u"ListaPreco"_s));
        digita(s, u"edNOME1"_s, u"OUTRO NOME"_s);
        s->BotaoCancelarClick();
        QCOMPARE(db_->scalar(u"SELECT NOME1 FROM ESTPROMA WHERE Cod_Reduz = 7"_s).toString(), u"SAPATO"_s);
        QCOMPARE(s->paginas()->visiblePages(), QStringList{u"Lista"_s});
        // the next include takes the name of the product saved last
        r_->answerInput(u"8"_s);
        s->BotaoIncluirClick();
        QCOMPARE(s->produtos()[u"NOME1"_s].AsString(), u"SAPATO"_s);
        s->BotaoCancelarClick();
        QCOMPARE(conta(u"SELECT COUNT(*) FROM ESTPROMA WHERE Cod_Reduz = 8"_s), 0);
    }

    void recusaMostraMensagem()
    {
        auto* s = abre();
        r_->answerInput(u"3"_s);
        s->BotaoIncluirClick();
        s->BotaoGravarClick();   // no unit
        QVERIFY(!r_->shown.isEmpty());
        QCOMPARE(r_->shown.last().text, u"Campo unidade padrão do produto deve ser preenchido!"_s);
        QCOMPARE(s->modo(), QChar(u'I'));
        QVERIFY(s->botao(u"BotaoGravar"_s)->isEnabled());
        s->BotaoCancelarClick();
    }

    // a cancelled include, or a window closed during it, leaves no row of the code
    void inclusaoDescartada_data()
    {
        QTest::addColumn<bool>("fechando");
        QTest::newRow("cancelar") << false;
        QTest::newRow("fechar a janela") << true;
    }
    void inclusaoDescartada()
    {
        QFETCH(bool, fechando);
        db_->exec(u"INSERT INTO ESTPROMA (Filial, Cod_Reduz, NOME1, SITUACAO) VALUES (1, 4, 'A', '1')"_s);
        auto* s = abre();
        r_->answerInput(u"5"_s);
        s->BotaoIncluirClick();
        QCOMPARE(conta(u"SELECT COUNT(*) FROM ESTPROMA WHERE Cod_Reduz = 5"_s), 1);
        r_->answerInput(u"37"_s);
        s->TamanhoBotaoIncluirClick();
        s->TamanhoBotaoOKClick();
        TfoConsRegiaoFiscal::escolha() = [](db::Database&, QWidget*) { return u"1"_s; };
        s->AliqBaseBotaoIncluirClick();
        s->AliqBaseBotaoCancelarClick();
        QCOMPARE(conta(u"SELECT COUNT(*) FROM ALIQBASE"_s), 0);   // a region included and cancelled goes
        s->AliqBaseBotaoIncluirClick();
        r_->answer(MsgButton::Yes);
        s->AliqBaseBotaoOKClick();
        QCOMPARE(conta(u"SELECT COUNT(*) FROM ALIQBASE"_s), 1);
        QCOMPARE(conta(u"SELECT COUNT(*) FROM TAMANHO"_s), 1);
        QCOMPARE(conta(u"SELECT COUNT(*) FROM TAMANHOS WHERE Tamanho = '37'"_s), 1);
        if (fechando) s->close();
        else s->BotaoCancelarClick();
        QCoreApplication::processEvents();
        QCOMPARE(conta(u"SELECT COUNT(*) FROM ESTPROMA WHERE Cod_Reduz = 5"_s), 0);
        QCOMPARE(conta(u"SELECT COUNT(*) FROM TAMANHO"_s), 0);
        QCOMPARE(conta(u"SELECT COUNT(*) FROM ALIQBASE"_s), 0);
        QCOMPARE(conta(u"SELECT COUNT(*) FROM TAMANHOS"_s), 1);   // the catalogue keeps the size
        QCOMPARE(ProximoCodigoProduto(*db_, 1, 1), 5);
    }

    // the tabs of an edit by installation
    void abasNaEdicao_data()
    {
        QTest::addColumn<int>("instalacao");
        QTest::addColumn<int>("loja");
        QTest::addColumn<QString>("nivel");
        QTest::addColumn<QStringList>("abas");
        const QStringList todas{u"Principal"_s, u"Secundario"_s, u"Estatisticos"_s, u"ListaPreco"_s, u"RegiaoFiscal"_s,
                                u"Tamanho"_s, u"Observacoes"_s};
        QTest::newRow("qualquer") << 1 << 0 << u"USU"_s << todas;
        QTest::newRow("precos 132") << int(instalacao::Instalacao132) << 0 << u"USU"_s
                                    << QStringList{u"Principal"_s, u"Secundario"_s, u"Estatisticos"_s, u"ListaPreco"_s,
                                                   u"RegiaoFiscal"_s, u"Tamanho"_s, u"Precos"_s, u"Observacoes"_s};
        QTest::newRow("177 sem lista") << int(instalacao::Instalacao177) << 0 << u"USU"_s
                                       << QStringList{u"Principal"_s, u"Secundario"_s, u"Estatisticos"_s, u"RegiaoFiscal"_s,
                                                      u"Tamanho"_s, u"Observacoes"_s};
        QTest::newRow("97 loja 4") << int(instalacao::Instalacao97) << 4 << u"USU"_s << QStringList{u"Principal"_s};
        QTest::newRow("170 usu") << int(instalacao::Instalacao170) << 0 << u"USU"_s
                                 << QStringList{u"Principal"_s, u"Secundario"_s, u"RegiaoFiscal"_s, u"Tamanho"_s, u"Observacoes"_s};
        QTest::newRow("170 sup") << int(instalacao::Instalacao170) << 0 << u"SUP"_s << todas;
    }
    void abasNaEdicao()
    {
        QFETCH(int, instalacao);
        QFETCH(int, loja);
        QFETCH(QString, nivel);
        QFETCH(QStringList, abas);
        Run().nFatModNf = instalacao;
        Run().nLoja = loja;
        Run().cNivelUsuario = nivel;
        db_->exec(u"INSERT INTO ESTPROMA (Filial, Cod_Reduz, NOME1, SITUACAO) VALUES (1, 4, 'A', '1')"_s);
        auto* s = abre();
        s->BotaoAlterarClick();
        QCOMPARE(s->paginas()->visiblePages(), abas);
        QCOMPARE(s->paginas()->activePage(), u"Principal"_s);
        s->BotaoCancelarClick();
    }

    void consulta()
    {
        db_->exec(u"INSERT INTO ESTPROMA (Filial, Cod_Reduz, NOME1, SITUACAO, REFERENCIA) VALUES (1, 4, 'A', '1', 'R4')"_s);
        // the month's row of deposit 1 is brought up from the month before; deposit 2 does not count
        const QString mes = AnoMes(QDate::currentDate()), anterior = AnoMes(QDate::currentDate().addMonths(-1));
        db_->exec(u"INSERT INTO SLDPR (Filial, Ano_Mes, Cod_Reduz, Tamanho, Cod_Deposi, Fisico) VALUES "
                  "(1, ?, 4, '', 1, 2.5), (1, ?, 4, '', 1, 7), (1, ?, 4, '38', 1, 1), (1, ?, 4, '', 2, 9)"_s,
                  {anterior, mes, mes, mes});
        auto* s = abre();
        s->BotaoConsultarClick();
        QCOMPARE(s->modo(), QChar(u'C'));
        QCOMPARE(ligados(s), QStringList{u"Cancelar"_s});
        QCOMPARE(s->referencia()->text(), u"R4"_s);
        QCOMPARE(s->findChild<QLineEdit*>(u"edFisicoPrincipal"_s)->text().trimmed(), u"3,500000"_s);
        QVERIFY(!s->botao(u"TamanhoBotaoIncluir"_s)->isEnabled());
        s->BotaoCancelarClick();
        QCOMPARE(s->paginas()->visiblePages(), QStringList{u"Lista"_s});
        QVERIFY(s->botao(u"TamanhoBotaoIncluir"_s)->isEnabled());
    }

    void painelInformacoes()
    {
        db_->exec(u"INSERT INTO ESTPROMA (Filial, Cod_Reduz, NOME1, SITUACAO, ULTIMOCUST, QTD_MIN) VALUES (1, 4, 'A', '1', 3.5, 2)"_s);
        db_->exec(u"INSERT INTO SLDPR (Filial, Ano_Mes, Cod_Reduz, Tamanho, Cod_Deposi, Fisico) VALUES (1, ?, 4, '37', 1, 6)"_s,
                  {AnoMes(QDate::currentDate())});
        auto* s = abre();
        s->AtualizaInfoAddItem();
        QCOMPARE(s->informacoes(), (QStringList{u"6,00"_s, u"0,00"_s, u"2,00"_s, u"0,00"_s, u"0,00"_s, u"3,50"_s}));
        QCOMPARE(db_->scalar(u"SELECT QTD_FIS FROM ESTPROMA WHERE Cod_Reduz = 4"_s).toDouble(), 6.0);
    }

    // the register's doors to the import tax by origin (modal, on the current product) and to
    // the price list model 11 (one instance, shown without blocking)
    void satelitesImpostoEListaPreco()
    {
        db_->ensureTables({data::PAISES()});
        db_->exec(u"INSERT INTO ESTPROMA (Filial, Cod_Reduz, NOME1, REFERENCIA, SITUACAO) VALUES (1, 7, 'BOTA', 'R-7', '1')"_s);
        auto* s = abre();
        s->produtos().First();
        s->BotaoConsultarClick();
        QString visto;
        QTimer::singleShot(0, this, [&] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* f = qobject_cast<TFoCadImpostoImportacaoPorOrigem*>(w); f && f->isVisible()) {
                    for (const char* n : {"lbCodigo", "lbNome", "lbReferencia"})
                        visto += f->findChild<QLabel*>(QString::fromLatin1(n))->text() + u' ';
                    f->BtnSair->click();
                }
        });
        s->botao(u"BtnImpImportacao"_s)->click();
        QCOMPARE(visto, u"7 BOTA R-7 "_s);
        s->BotaoCancelarClick();
        s->AbreListaPreco11();
        QVERIFY(Screens::find<TfoListaPreco11>());
        QVERIFY(Screens::find<TfoListaPreco11>()->isVisible());
    }

    // a code typed in its box: the look-up beside it shows the description, or the code's
    // message comes at once and the code stays for the user to mend
    void codigoDigitado_data()
    {
        QTest::addColumn<QString>("caixa");
        QTest::addColumn<QString>("lista");
        QTest::addColumn<QString>("codigo");
        QTest::addColumn<QString>("mostra");
        QTest::addColumn<QString>("mensagem");
        QTest::newRow("CT") << u"edCodCT"_s << u"DblCT"_s << u"5"_s << u"DUBLAGEM"_s << QString();
        QTest::newRow("CT desconhecido") << u"edCodCT"_s << u"DblCT"_s << u"9"_s << QString() << u"CT não cadastrado!"_s;
        QTest::newRow("nivel 1") << u"edNivel1"_s << u"DBLookupComboBox1"_s << u"01"_s << u"CALCADOS"_s << QString();
        QTest::newRow("nivel de outra filial") << u"edNivel1"_s << u"DBLookupComboBox1"_s << u"02"_s << QString()
                                               << u"Nivel 1 não cadastrado!"_s;
        QTest::newRow("origem") << u"edSIT_TRIBUT"_s << u"DblOrigem"_s << u"0"_s << u"Nacional"_s << QString();
        QTest::newRow("tipo desconhecido") << u"edTipoItemSped"_s << u"DblTipoProduto"_s << u"77"_s << QString()
                                           << u"Tipo do produto não cadastrado!"_s;
        QTest::newRow("fornecedor") << u"edCod_For2"_s << u"DBLookupComboBox7"_s << u"10"_s << u"COUROS SUL"_s << QString();
        QTest::newRow("servico") << u"edCListServ"_s << u"DblCListServ"_s << u"9999"_s << QString()
                                 << u"Código da lista de serviços não cadastrado!"_s;
    }
    void codigoDigitado()
    {
        QFETCH(QString, caixa);
        QFETCH(QString, lista);
        QFETCH(QString, codigo);
        QFETCH(QString, mostra);
        QFETCH(QString, mensagem);
        db_->exec(u"INSERT INTO CTDubla (Codigo, Nome) VALUES (5, 'DUBLAGEM')"_s);
        db_->exec(u"INSERT INTO ESTNIV1 (Filial, Nivel1, Descric1) VALUES (1, '01', 'CALCADOS'), (2, '02', 'OUTRA')"_s);
        db_->exec(u"INSERT INTO CLIFOR (Filial, Cod_Clifor, Nome) VALUES (1, 10, 'COUROS SUL')"_s);
        db_->exec(u"INSERT INTO ESTPROMA (Filial, Cod_Reduz, NOME1, SITUACAO) VALUES (1, 4, 'A', '1')"_s);
        auto* s = abre();
        s->BotaoAlterarClick();
        QCOMPARE(s->modo(), QChar(u'A'));
        r_->shown.clear();
        digita(s, caixa, codigo);
        auto* e = s->findChild<DBEdit*>(caixa);
        Q_EMIT e->editingFinished();
        QCOMPARE(r_->shown.isEmpty() ? QString() : r_->shown.last().text, mensagem);
        QCOMPARE(s->findChild<DBLookupCombo*>(lista)->currentText(), mostra);
        QCOMPARE(e->text(), codigo);
        s->BotaoCancelarClick();
    }

    // a class made by another user since the screen opened is in its level's list once it drops
    // down; the suppliers' list opens wider than its box
    void listasAoAbrir()
    {
        db_->exec(u"INSERT INTO ESTNIV1 (Filial, Nivel1, Descric1) VALUES (1, '01', 'CALCADOS')"_s);
        db_->exec(u"INSERT INTO CLIFOR (Filial, Cod_Clifor, Nome) VALUES (1, 10, 'COUROS SUL DO BRASIL INDUSTRIA LTDA')"_s);
        db_->exec(u"INSERT INTO ESTPROMA (Filial, Cod_Reduz, NOME1, SITUACAO) VALUES (1, 4, 'A', '1')"_s);
        auto* s = abre();
        s->BotaoAlterarClick();
        db_->exec(u"INSERT INTO ESTNIV1 (Filial, Nivel1, Descric1) VALUES (1, '02', 'BOLSAS')"_s);
        auto* nivel = s->findChild<DBLookupCombo*>(u"DBLookupComboBox1"_s);
        QCOMPARE(nivel->count(), 1);
        s->paginas()->setActivePage(u"Principal"_s);
        s->show();
        nivel->showPopup();
        QCOMPARE(nivel->count(), 2);
        QVERIFY(nivel->findText(u"BOLSAS"_s) >= 0);
        nivel->hidePopup();

        s->paginas()->setActivePage(u"Secundario"_s);
        auto* forn = s->findChild<DBLookupCombo*>(u"DBLookupComboBox6"_s);
        QCOMPARE(forn->width(), 232);
        forn->showPopup();
        QVERIFY2(forn->view()->width() >= 360, qPrintable(QString::number(forn->view()->width())));
        forn->hidePopup();
        QCOMPARE(forn->width(), 232);
        s->BotaoCancelarClick();
    }

    // the code buttons: the chosen row into the field; the PIS/COFINS button needs its CST first
    void botoesDeCodigo_data()
    {
        QTest::addColumn<QString>("campo");
        QTest::addColumn<QString>("cst");
        QTest::addColumn<int>("oferecidos");
        QTest::addColumn<QVariant>("valor");
        QTest::addColumn<QString>("mensagem");
        QTest::addColumn<bool>("consulta");
        QTest::newRow("NCM") << u"CLAS_FISC"_s << QString() << 1 << QVariant(u"64039990"_s) << QString() << false;
        QTest::newRow("IPI imune") << u"EnquadIpiImune"_s << QString() << 1 << QVariant(u"001"_s) << QString() << false;
        QTest::newRow("IPI isento") << u"CodEnquadIPI"_s << QString() << 2 << QVariant(u"302"_s) << QString() << false;
        QTest::newRow("CEST") << u"CEST"_s << QString() << 1 << QVariant(u"2800100"_s) << QString() << false;
        QTest::newRow("conta contabil") << u"CodigoContabil"_s << QString() << 1 << QVariant(120) << QString() << false;
        QTest::newRow("pis cofins") << u"CodAliqZeroPisCofins"_s << u"06"_s << 2 << QVariant(u"102"_s) << QString() << false;
        QTest::newRow("pis cofins sem CST") << u"CodAliqZeroPisCofins"_s << QString() << -1 << QVariant()
                                            << u"Primeiro informe o CST do Pis e Cofins"_s << false;
        QTest::newRow("produto consultado") << u"CLAS_FISC"_s << QString() << -1 << QVariant() << QString() << true;
    }
    void botoesDeCodigo()
    {
        QFETCH(QString, campo);
        QFETCH(QString, cst);
        QFETCH(int, oferecidos);
        QFETCH(QVariant, valor);
        QFETCH(QString, mensagem);
        QFETCH(bool, consulta);
        db_->exec(u"INSERT INTO CODENQUADIPI (Codigo, Tipo, DescricaoReduzida) VALUES ('001', 'IMUNE', 'LIVROS'), "
                  "('101', 'SUSP', 'DRAWBACK'), ('301', 'ISENTO', 'AMOSTRAS'), ('302', 'ISENTO', 'AERONAVES')"_s);
        db_->exec(u"INSERT INTO ESTPROMANCM (Ncm, Descricao) VALUES ('64039990', 'CALCADOS')"_s);
        db_->exec(u"INSERT INTO CEST (CEST, Descricao) VALUES ('2800100', 'CALCADOS')"_s);
        db_->exec(u"INSERT INTO CONTAS (Filial, Cod_Reduz, NOME) VALUES (1, 120, 'ESTOQUES')"_s);
        db_->exec(u"INSERT INTO EstpromaSitTribPisCofins (Cst, Codigo, Descricao) VALUES ('06', '102', 'ALIQ ZERO'), "
                  "('06', '103', 'OUTRA'), ('07', '201', 'ISENTA')"_s);
        db_->exec(u"INSERT INTO ESTPROMA (Filial, Cod_Reduz, NOME1, SITUACAO, UNID_PAD, SUBST_TRIB, TipoItemSped, CONVERSAO, SIT_TRIBUT) "
                  "VALUES (1, 4, 'A', '1', 'PC', 'N', '04', 1, '0')"_s);
        auto* s = abre();
        if (consulta) s->BotaoConsultarClick();
        else s->BotaoAlterarClick();
        if (!cst.isEmpty()) digita(s, u"edCST_PisCofins"_s, cst);
        r_->shown.clear();
        int linhas = -1;
        QTimer::singleShot(0, [&linhas] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* sel = qobject_cast<TFoSelecaoMultipla*>(w); sel && sel->isVisible()) {
                    linhas = sel->lista().RecordCount();
                    sel->lista().First();
                    sel->adiciona();
                    sel->confirma();
                }
        });
        s->botao(u"btPesq"_s + campo)->click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);   // the closed dialog goes with its query
        QCOMPARE(linhas, oferecidos);
        QCOMPARE(r_->shown.isEmpty() ? QString() : r_->shown.last().text, mensagem);
        if (valor.isValid()) {
            QCOMPARE(s->produtos()[campo].AsString(), valor.toString());
            s->BotaoGravarClick();
            QCOMPARE(db_->scalar(u"SELECT "_s + campo + u" FROM ESTPROMA WHERE Cod_Reduz = 4"_s).toString(), valor.toString());
        } else {
            s->BotaoCancelarClick();
        }
        if (campo == u"CodAliqZeroPisCofins"_s && valor.isValid()) {
            s->BotaoConsultarClick();
            QCOMPARE(s->findChild<QLineEdit*>(u"edDescricaoPisCofins"_s)->text(), u"ALIQ ZERO"_s);
            s->BotaoCancelarClick();
        }
    }

    // the FCI rows of "Secundário": kept on the screen until "Gravar" stores them with the product;
    // "Cancelar" leaves the stored ones; one row per product
    void fciComOProduto()
    {
        db_->exec(u"INSERT INTO ESTPROMA (Filial, Cod_Reduz, NOME1, SITUACAO, UNID_PAD, SUBST_TRIB, TipoItemSped, CONVERSAO, SIT_TRIBUT) "
                  "VALUES (1, 4, 'A', '1', 'PC', 'N', '04', 1, '0')"_s);
        auto fcis = [&] { return conta(u"SELECT COUNT(*) FROM ESTPROMA_FCI WHERE Filial = 1 AND Cod_Reduz = 4"_s); };
        auto* s = abre();
        s->BotaoAlterarClick();
        s->FciBotaoIncluirClick();
        digita(s, u"edFciNumeroFCI"_s, u"B01F70AF-10BF-4B1F-848C-65FF57F616FE"_s);
        digita(s, u"edFciPercConteudoImportado"_s, u"45,5"_s);
        s->FciBotaoOKClick();
        QCOMPARE(fcis(), 0);
        s->BotaoCancelarClick();
        QCOMPARE(fcis(), 0);

        s->BotaoAlterarClick();
        s->FciBotaoIncluirClick();
        digita(s, u"edFciNumeroFCI"_s, u"B01F70AF"_s);
        digita(s, u"edFciPercConteudoImportado"_s, u"45,5"_s);
        // left open: "Gravar" keeps what was typed
        s->BotaoGravarClick();
        QCOMPARE(s->modo(), QChar(u'A'));
        QCOMPARE(s->paginas()->visiblePages(), QStringList{u"Lista"_s});
        QCOMPARE(fcis(), 1);
        QCOMPARE(db_->scalar(u"SELECT PercConteudoImportado FROM ESTPROMA_FCI WHERE Cod_Reduz = 4"_s).toDouble(), 45.5);

        s->BotaoAlterarClick();
        r_->shown.clear();
        s->FciBotaoIncluirClick();
        QCOMPARE(r_->shown.size(), 1);
        QVERIFY(r_->shown.last().text.startsWith(u"Registro ja existe"_s));
        r_->answer(MsgButton::Yes);
        s->FciBotaoExcluirClick();
        s->BotaoGravarClick();
        QCOMPARE(fcis(), 0);

        // in consult the rows are shown, not changed
        db_->exec(u"INSERT INTO ESTPROMA_FCI (Filial, Cod_Reduz, NumeroFCI) VALUES (1, 4, 'C1')"_s);
        s->BotaoConsultarClick();
        QCOMPARE(s->findChild<DBGrid*>(u"gridFci"_s)->dataset()->RecordCount(), 1);
        QVERIFY(!s->botao(u"FciBotaoIncluir"_s)->isEnabled());
        QVERIFY(!s->botao(u"FciBotaoExcluir"_s)->isEnabled());
        s->BotaoCancelarClick();
    }

    // the " X " of the fiscal region being edited: the CSTs empty at once, the stamp after a Yes
    void limpaRegiao_data()
    {
        QTest::addColumn<QString>("campo");
        QTest::addColumn<bool>("pergunta");
        QTest::addColumn<bool>("sim");
        QTest::addColumn<QString>("fica");
        QTest::newRow("CST Icms") << u"CstICMS"_s << false << true << QString();
        QTest::newRow("CST NFCe") << u"CstIcmsNFCe"_s << false << true << QString();
        QTest::newRow("carimbo sim") << u"COD_CARIMB"_s << true << true << QString();
        QTest::newRow("carimbo nao") << u"COD_CARIMB"_s << true << false << u"3"_s;
    }
    void limpaRegiao()
    {
        QFETCH(QString, campo);
        QFETCH(bool, pergunta);
        QFETCH(bool, sim);
        QFETCH(QString, fica);
        db_->exec(u"INSERT INTO ESTPROMA (Filial, Cod_Reduz, NOME1, SITUACAO) VALUES (1, 4, 'A', '1')"_s);
        db_->exec(u"INSERT INTO ALIQBASE (Filial, Cod_Reduz, REGIAOFISC, CstICMS, CstIcmsNFCe, COD_CARIMB) VALUES (1, 4, '1', '00', '40', 3)"_s);
        auto* s = abre();
        s->BotaoAlterarClick();
        s->AliqBaseBotaoAlterarClick();
        r_->shown.clear();
        if (pergunta) r_->answer(sim ? MsgButton::Yes : MsgButton::No);
        s->botao(u"btLimpa"_s + campo)->click();
        QCOMPARE(r_->shown.size(), pergunta ? 1 : 0);
        s->AliqBaseBotaoOKClick();
        QCOMPARE(db_->scalar(u"SELECT "_s + campo + u" FROM ALIQBASE WHERE Cod_Reduz = 4"_s).toString(), fica);
        s->BotaoCancelarClick();
    }

    // The "Preços" tab of 132: the product's sheet row put in with its name; in edit the cost and
    // list 1 go into the record (stored by "Gravar"); while only viewed they are written at once.
    void planilhaDePrecos()
    {
        Run().nFatModNf = instalacao::Instalacao132;
        Run().cNivelUsuario = u"SUP"_s;   // the save asks no password
        db_->exec(u"INSERT INTO ESTPROMA (Filial, Cod_Reduz, NOME1, MARCA, SITUACAO, UNID_PAD, SUBST_TRIB, CONVERSAO, SIT_TRIBUT, TipoItemSped) "
                  "VALUES (1, 4, 'TENIS', 'XX', '1', 'PC', 'N', 1, '0', '04')"_s);
        auto* s = abre();
        auto* aba = s->findChild<AbaPrecos*>();
        QVERIFY(aba && aba->aberta());
        s->BotaoAlterarClick();
        s->paginas()->setActivePage(u"Precos"_s);
        QCOMPARE(db_->scalar(u"SELECT Descricao || '/' || Marca FROM PRECOS WHERE Filial = 1 AND Cod_Reduz = 4"_s).toString(), u"TENIS/XX"_s);
        QCOMPARE(aba->linhas()[u"Cod_Reduz"_s].AsInteger(), 4);
        QVERIFY(aba->escreve(u"PrecoCompra"_s, u"80"_s));
        QVERIFY(aba->escreve(u"PrecoVarejo"_s, u"99,999"_s));
        QCOMPARE(s->produtos()[u"ULTIMOCUST"_s].AsFloat(), 80.0);
        QCOMPARE(s->produtos()[u"LISTA1"_s].AsFloat(), 99.99);
        QCOMPARE(db_->scalar(u"SELECT ULTIMOCUST FROM ESTPROMA WHERE Cod_Reduz = 4"_s).toDouble(), 0.0);
        s->BotaoGravarClick();
        QCOMPARE(s->modo(), QChar(u'A'));
        QCOMPARE(db_->scalar(u"SELECT ULTIMOCUST FROM ESTPROMA WHERE Cod_Reduz = 4"_s).toDouble(), 80.0);
        QCOMPARE(db_->scalar(u"SELECT LISTA1 FROM ESTPROMA WHERE Cod_Reduz = 4"_s).toDouble(), 99.99);
        s->BotaoConsultarClick();
        s->paginas()->setActivePage(u"Precos"_s);
        QVERIFY(aba->escreve(u"PrecoVarejo"_s, u"50"_s));
        QCOMPARE(db_->scalar(u"SELECT LISTA1 FROM ESTPROMA WHERE Cod_Reduz = 4"_s).toDouble(), 50.0);
        QCOMPARE(s->produtos()[u"LISTA1"_s].AsFloat(), 50.0);
        s->BotaoCancelarClick();
    }

    // "$" of "Estatísticos" opens the markup register over the register.
    void abreMarkup()
    {
        db_->exec(u"INSERT INTO ESTPROMA (Filial, Cod_Reduz, NOME1, SITUACAO) VALUES (1, 4, 'A', '1')"_s);
        auto* s = abre();
        s->BotaoAlterarClick();
        bool aberto = false;
        QTimer::singleShot(0, [&] {
            if (auto* m = s->findChild<TfoCadMarkup*>()) {
                aberto = m->isShowingModal() && m->windowTitle() == u"Cadastro e Consulta de Markup :"_s;
                m->close();
            }
        });
        s->botao(u"BotaoMarkup"_s)->click();
        QVERIFY(aberto);
        s->BotaoCancelarClick();
    }

    // the observation lines' edit box and buttons get the height they need, browsing and editing
    void observacoesSemCorte()
    {
        db_->exec(u"INSERT INTO ESTPROMA (Filial, Cod_Reduz, NOME1, UNID_PAD, SITUACAO) VALUES (1, 1, 'SAPATO', 'PR', '1')"_s);
        auto* s = abre();
        s->resize(1028, 708);
        s->show();
        s->produtos().First();
        s->BotaoConsultarClick();
        s->paginas()->setActivePage(u"Observacoes"_s);
        auto confere = [&] {
            QCoreApplication::processEvents();
            for (const char* n : {"ObsBotaoIncluir", "ObsBotaoAlterar", "ObsBotaoExcluir", "ObsBotaoDigitarTexto", "ObsBotaoGravar",
                                  "ObsBotaoCancelar"}) {
                QPushButton* b = s->botao(QString::fromLatin1(n));
                QVERIFY2(b->height() >= b->sizeHint().height(), n);
            }
            auto* e = s->findChild<QLineEdit*>(u"edObservacao"_s);
            QVERIFY(e->height() >= e->sizeHint().height());
        };
        confere();
        s->BotaoCancelarClick();
        s->BotaoAlterarClick();
        s->paginas()->setActivePage(u"Observacoes"_s);
        s->botao(u"ObsBotaoIncluir"_s)->click();
        confere();
        s->botao(u"ObsBotaoCancelar"_s)->click();
        s->BotaoCancelarClick();
    }

    // the tabs as pictures, for the README (PCP_SCREENS_DIR)
    void telas()
    {
        const QString out = qEnvironmentVariable("PCP_SCREENS_DIR");
        if (out.isEmpty() || pcptest::globalEngine() != u"sqlite"_s) QSKIP("PCP_SCREENS_DIR not set");
        db::Transaction t(*db_);
        for (int c = 1; c <= 40; ++c)
            db_->exec(u"INSERT INTO ESTPROMA (Filial, Cod_Reduz, NOME1, REFERENCIA, UNID_PAD, SITUACAO, LISTA1, LISTA2, CLAS_FISC) "
                      "VALUES (1, ?, ?, ?, 'PR', '1', ?, ?, '64039990')"_s,
                      {c, u"SAPATO MODELO %1"_s.arg(c, 3, 10, QChar(u'0')), u"REF-%1"_s.arg(c), 89.9 + c, 99.9 + c});
        db_->exec(u"INSERT INTO TAMANHO (Filial, Cod_Reduz, TAMANHO, LISTA1) VALUES (1, 1, '37', 89.9), (1, 1, '38', 89.9), (1, 1, '39', 92.5)"_s);
        db_->exec(u"INSERT INTO ALIQBASE (Filial, Cod_Reduz, REGIAOFISC, ALIQUOTA, BASEICMS, PercSubst) VALUES (1, 1, '1', 18, 100, 40)"_s);
        db_->exec(u"INSERT INTO OBSEPROD (Filial, Cod_Reduz, Sequencia, Observacao) VALUES (1, 1, 1, 'Cabedal em couro legitimo')"_s);
        t.commit();
        auto* s = abre();
        s->resize(1028, 708);
        s->produtos().First();
        QVERIFY(saveSnapshot(*s, out + u"/TFoCadProduto-lista.png"_s));
        s->BotaoConsultarClick();
        for (const char* p : {"Principal", "Secundario", "Estatisticos", "ListaPreco", "RegiaoFiscal", "Tamanho", "Observacoes"}) {
            s->paginas()->setActivePage(QString::fromLatin1(p));
            QVERIFY(saveSnapshot(*s, out + u"/TFoCadProduto-"_s + QString::fromLatin1(p).toLower() + u".png"_s));
        }
        s->BotaoCancelarClick();
        Screens::destroyAll();
        // the purchase price sheet's tab, on an installation that keeps one
        Run().nFatModNf = instalacao::Instalacao132;
        db_->exec(u"INSERT INTO MARGENS (Margem1, Margem2, Margem3, Margem4, Margem5, Margem6, Margem7) "
                  "VALUES (0.8, 0.75, 0.7, 0.65, 0.6, 0.55, 0.5)"_s);
        s = abre();
        s->resize(1028, 708);
        s->produtos().First();
        s->BotaoConsultarClick();
        s->paginas()->setActivePage(u"Precos"_s);
        auto* aba = s->findChild<AbaPrecos*>();
        QVERIFY(aba && aba->aberta());
        QVERIFY(aba->escreve(u"PrecoCompra"_s, u"52,40"_s));
        QVERIFY(aba->escreve(u"PrecoVarejo"_s, u"89,90"_s));
        QVERIFY(saveSnapshot(*s, out + u"/TFoCadProduto-precos.png"_s));
        s->BotaoCancelarClick();
    }
};

QTEST_MAIN(TstCadProduto)
#include "tst_cadproduto.moc"
