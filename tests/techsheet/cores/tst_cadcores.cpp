// "Cadastro de Cores" driven by object names, on an installation of several companies: the
// proposed code, a code in use, the deletion guard across the companies and the replication of
// installation 51 to the stores.
#include "core/RunState.h"
#include "data/Alias.h"
#include "data/Cores.h"
#include "data/Esquema.h"
#include "data/Tabelas.h"
#include "platform/gui/MessageService.h"
#include "platform/gui/Screens.h"
#include "platform/sys/Ini.h"
#include "platform/sys/Paths.h"
#include "support/Empresas.h"
#include "support/TestDb.h"
#include "techsheet/telas/CadCores.h"
#include "techsheet/RegisterTestKit.h"
#include <QDir>
#include <QTemporaryDir>
#include <QUuid>

using namespace pcp;
using namespace pcp::gui;
using namespace sheettest;
using pcptest::Instalacao;
using techsheet::TfoCadCores;
using namespace Qt::Literals::StringLiterals;

namespace {

void usaCor(db::Database& d, const char* tabela, int cor, int vezes)
{
    for (int i = 1; i <= vezes; ++i) {
        if (qstrcmp(tabela, "NOTAI") == 0)
            d.exec(u"INSERT INTO NOTAI (Filial, Num_Nota, Tipo_Nota, Cod_Clifor, DT_ENTRADA, Num_Item, Cod_Deposi) "
                   "VALUES (1, ?, 1, 1, ?, 1, ?)"_s, {i, QDate(2024, 1, 2), cor});
        else if (qstrcmp(tabela, "PDCPI") == 0)
            d.exec(u"INSERT INTO PDCPI (Filial, SISTEMA, Num_Pdcp, Cod_Clifor, Num_Item, Cod_Deposi) VALUES (1, '0', ?, 1, 1, ?)"_s,
                   {i, cor});
        else
            d.exec(u"INSERT INTO SLDPR (Filial, Ano_Mes, Cod_Reduz, Tamanho, Cod_Deposi, Fisico) VALUES (1, '202401', ?, '34', ?, 1)"_s,
                   {i, cor});
    }
}

void cor(db::Database& d, int codigo, const QString& desc)
{
    d.exec(u"INSERT INTO CORES (Codigo, Descricao) VALUES (?, ?)"_s, {codigo, desc});
}

QStringList cores(db::Database& d) { return column(d, u"SELECT Codigo, Descricao FROM CORES ORDER BY Codigo"_s); }

} // namespace

class TstCadCores : public QObject {
    Q_OBJECT
private:
    QTemporaryDir programa_;
    std::unique_ptr<Instalacao> inst_;
    db::Database* db_ = nullptr;   // the current company

    // Companies "A" (current) and "B" in the company list.
    void duasEmpresas(const QString& engine)
    {
        inst_ = std::make_unique<Instalacao>(engine);
        db_ = &inst_->cria(u"EMPA"_s);
        inst_->cria(u"EMPB"_s);
        Run().nTotEmpresas = 2;
        Run().aEmpresas[0] = {u"00"_s, inst_->pasta(u"EMPA"_s), u"Empresa A"_s};
        Run().aEmpresas[1] = {u"01"_s, inst_->pasta(u"EMPB"_s), u"Empresa B"_s};
        Run().cNomeEmpresa = u"EMPRESA A"_s;
    }
    TfoCadCores* open() { return Screens::open<TfoCadCores>(*db_); }

private slots:
    void init()
    {
        ResetRunState();
        Run().nFilialAtual = 1;
        SetProgramDir(programa_.path());
        QFile::remove(data::ArquivoConfiguracaoCores());
    }
    void cleanup()
    {
        Screens::destroyAll();
        db_ = nullptr;
        inst_.reset();
        data::Alias::Quarvo().configure({});
    }

    void listAndSearch();
    void searchStaysWhenTheWindowComesBack();
    void proposedCode_data();
    void proposedCode();
    void codeInUseIsReportedOnLeaving();
    void codeInUseIsRefusedOnSaving();
    void deletionGuardAcrossCompanies_data() { pcptest::engineRows(); }
    void deletionGuardAcrossCompanies();
    void unusedColourIsDeletedAfterTheQuestion();
    void unreadableCompanyKeepsTheColour();
    void withoutCompanyListTheCompanyItselfIsChecked();
    void storeFoldersAreASetting();
    void installation51WritesEveryStore_data() { pcptest::engineRows(); }
    void installation51WritesEveryStore();
    void missingStoreEndsTheReplication();
    void otherInstallationsDoNotReplicate();
};

void TstCadCores::listAndSearch()
{
    duasEmpresas(u"sqlite"_s);
    cor(*db_, 10, u"PRETO"_s);
    cor(*db_, 11, u"AZUL"_s);
    cor(*db_, 12, u"branco"_s);
    auto* s = open();
    QVERIFY(QTest::qWaitForWindowActive(s));
    QCOMPARE(s->windowTitle(), u"Cadastro de Cores"_s);
    QCOMPARE(headers(s->grid()), (QStringList{u"Código"_s, u"Descrição"_s}));
    QCOMPARE(shownRows(s->grid()), (QStringList{u"10|PRETO"_s, u"11|AZUL"_s, u"12|branco"_s}));
    QCOMPARE(s->pages()->visiblePages(), QStringList{u"tsLista"_s});
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(s->grid()));
    // the second search orders by description and finds the beginning without regard to case
    type(s->pesquisaDescricao(), u"BR"_s);
    QCOMPARE(s->ordem(), 2);
    QCOMPARE(shownRows(s->grid()), (QStringList{u"11|AZUL"_s, u"10|PRETO"_s, u"12|branco"_s}));
    QCOMPARE(s->table().FieldByName(u"Codigo"_s).AsInteger(), 12);
    // the first one clears both and goes back to the code order
    s->pesquisaCodigo()->setFocus();
    QVERIFY(s->pesquisaDescricao()->text().isEmpty());
    QCOMPARE(s->ordem(), 1);
    QTest::keyClicks(s->pesquisaCodigo(), u"11"_s);
    QCOMPARE(s->table().FieldByName(u"Descricao"_s).AsString(), u"AZUL"_s);
    ScopedScript script;
    QTest::keyClicks(s->pesquisaCodigo(), u"x"_s);
    QCOMPARE(script->texts(), QStringList{u"'11x' não é um valor inteiro válido"_s});
}

// The search edits are cleared when the user enters one, not when the window is left and comes
// back.
void TstCadCores::searchStaysWhenTheWindowComesBack()
{
    duasEmpresas(u"sqlite"_s);
    cor(*db_, 10, u"PRETO"_s);
    cor(*db_, 11, u"AZUL"_s);
    auto* s = open();
    QVERIFY(QTest::qWaitForWindowActive(s));
    s->pesquisaDescricao()->setFocus();
    QTest::keyClicks(s->pesquisaDescricao(), u"PR"_s);
    QVERIFY(switchesAwayAndBack(s));
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(s->pesquisaDescricao()));
    QCOMPARE(s->pesquisaDescricao()->text(), u"PR"_s);
    QCOMPARE(s->table().FieldByName(u"Codigo"_s).AsInteger(), 10);
}

void TstCadCores::proposedCode_data()
{
    QTest::addColumn<QList<int>>("existentes");
    QTest::addColumn<int>("proposto");
    QTest::newRow("empty table") << QList<int>{} << 10;
    QTest::newRow("10 and 11") << QList<int>{10, 11} << 12;
    QTest::newRow("highest wins") << QList<int>{3, 40, 12} << 41;
    QTest::newRow("only code 0") << QList<int>{0} << 10;
}

void TstCadCores::proposedCode()
{
    QFETCH(QList<int>, existentes);
    QFETCH(int, proposto);
    duasEmpresas(u"sqlite"_s);
    for (int c : existentes) cor(*db_, c, u"COR %1"_s.arg(c));
    auto* s = open();
    QVERIFY(QTest::qWaitForWindowActive(s));
    QVERIFY(click(s, u"BotaoIncluir"_s));
    QCOMPARE(s->pages()->visiblePages(), QStringList{u"tsCadastro"_s});
    QLineEdit* codigo = edit(s, u"edCodigo"_s);
    QCOMPARE(codigo->text(), QString::number(proposto));
    QVERIFY(codigo->isEnabled());   // the proposal may be typed over
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(codigo));
    type(edit(s, u"edDescricao"_s), u"NOVA"_s);
    ScopedScript script;
    QVERIFY(click(s, u"BotaoGravar"_s));
    QVERIFY(script->shown.isEmpty());
    QVERIFY(cores(*db_).contains(u"%1|NOVA"_s.arg(proposto)));
    QCOMPARE(s->pages()->visiblePages(), QStringList{u"tsLista"_s});
}

void TstCadCores::codeInUseIsReportedOnLeaving()
{
    duasEmpresas(u"sqlite"_s);
    cor(*db_, 10, u"PRETO"_s);
    cor(*db_, 11, u"AZUL"_s);
    auto* s = open();
    QVERIFY(QTest::qWaitForWindowActive(s));
    QVERIFY(click(s, u"BotaoIncluir"_s));
    QLineEdit* codigo = edit(s, u"edCodigo"_s);
    ScopedScript script;
    QTest::keyClick(codigo, Qt::Key_Return);   // the proposal 12 is free: no message
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(edit(s, u"edDescricao"_s)));
    QVERIFY(script->shown.isEmpty());
    type(codigo, u"10"_s);
    QTest::keyClick(codigo, Qt::Key_Return);
    QCOMPARE(script->texts(), QStringList{u"Este código já está cadastrado !"_s});
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(codigo));
    // going to "Cancelar" is no leaving to check
    script->clear();
    codigo->setFocus();
    btn(s, u"BotaoCancelar"_s)->setFocus();
    QVERIFY(script->shown.isEmpty());
    QVERIFY(click(s, u"BotaoCancelar"_s));
    QCOMPARE(cores(*db_), (QStringList{u"10|PRETO"_s, u"11|AZUL"_s}));
}

void TstCadCores::codeInUseIsRefusedOnSaving()
{
    duasEmpresas(u"sqlite"_s);
    cor(*db_, 10, u"PRETO"_s);
    auto* s = open();
    QVERIFY(QTest::qWaitForWindowActive(s));
    QVERIFY(click(s, u"BotaoIncluir"_s));
    type(edit(s, u"edCodigo"_s), u"10"_s);
    type(edit(s, u"edDescricao"_s), u"OUTRO PRETO"_s);
    ScopedScript script;
    QVERIFY(click(s, u"BotaoGravar"_s));
    QVERIFY(script->texts().contains(u"Este código já está cadastrado !"_s));
    QVERIFY(s->editing());
    QCOMPARE(s->pages()->visiblePages(), QStringList{u"tsCadastro"_s});
    QCOMPARE(cores(*db_), QStringList{u"10|PRETO"_s});
    // corrected, it is saved
    type(edit(s, u"edCodigo"_s), u"20"_s);
    script->clear();
    QVERIFY(click(s, u"BotaoGravar"_s));
    QVERIFY(!s->editing());
    QCOMPARE(cores(*db_), (QStringList{u"10|PRETO"_s, u"20|OUTRO PRETO"_s}));
    // altering keeps the code
    QVERIFY(click(s, u"BotaoAlterar"_s));
    QVERIFY(!edit(s, u"edCodigo"_s)->isEnabled());
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(edit(s, u"edDescricao"_s)));
}

void TstCadCores::deletionGuardAcrossCompanies()
{
    QFETCH(QString, engine);
    duasEmpresas(engine);
    cor(*db_, 15, u"VERMELHO"_s);
    usaCor(*db_, "NOTAI", 15, 1);
    usaCor(inst_->base(u"EMPB"_s), "PDCPI", 15, 2);
    usaCor(inst_->base(u"EMPB"_s), "SLDPR", 15, 3);
    usaCor(inst_->base(u"EMPB"_s), "NOTAI", 16, 1);   // another colour
    auto* s = open();
    ScopedScript script;
    QVERIFY(click(s, u"BotaoExcluir"_s));
    QCOMPARE(script->texts(),
             QStringList{u"Uma ou mais ocorrências impedem que a cor seja excluida : \r\r"
                         "\r\rBase : Empresa A\r"
                         "\rEncontrada(s) 1 ocorrencia(s) da cor selecionada em itens de nota fiscal"
                         "\r\rBase : Empresa B\r"
                         "\rEncontrada(s) 2 ocorrencia(s) da cor selecionada em itens de pedidos"
                         "\rEncontrada(s) 3 ocorrencia(s) da cor selecionada em itens de Saldo de estoque"_s});
    QCOMPARE(cores(*db_), QStringList{u"15|VERMELHO"_s});
    // used only in the other company: still kept
    db_->exec(u"DELETE FROM NOTAI"_s);
    script->clear();
    QVERIFY(click(s, u"BotaoExcluir"_s));
    QCOMPARE(script->shown.size(), 1);
    QVERIFY(script->shown[0].text.contains(u"Base : Empresa B"_s));
    QVERIFY(!script->shown[0].text.contains(u"Empresa A"_s));
    QCOMPARE(cores(*db_).size(), 1);
    QVERIFY(!data::UsosDaCor(*db_, 16, data::EmpresasDaCorDe(Run())).isEmpty());
}

void TstCadCores::unusedColourIsDeletedAfterTheQuestion()
{
    duasEmpresas(u"sqlite"_s);
    cor(*db_, 15, u"VERMELHO"_s);
    cor(*db_, 16, u"VERDE"_s);
    usaCor(inst_->base(u"EMPB"_s), "PDCPI", 99, 1);
    auto* s = open();
    ScopedScript script;
    script->answer(MsgButton::No);
    QVERIFY(click(s, u"BotaoExcluir"_s));
    QCOMPARE(script->texts(), QStringList{u"Confirma exclusão do registro?"_s});
    QCOMPARE(script->shown[0].buttons, MsgButton::Yes | MsgButton::No);
    QCOMPARE(cores(*db_).size(), 2);
    script->answer(MsgButton::Yes);
    QVERIFY(click(s, u"BotaoExcluir"_s));
    QCOMPARE(cores(*db_), QStringList{u"16|VERDE"_s});
    QCOMPARE(shownRows(s->grid()), QStringList{u"16|VERDE"_s});
}

void TstCadCores::unreadableCompanyKeepsTheColour()
{
    duasEmpresas(u"sqlite"_s);
    Run().nTotEmpresas = 3;
    Run().aEmpresas[2] = {u"02"_s, u"SEMBASE"_s, u"Empresa sem base"_s};
    cor(*db_, 15, u"VERMELHO"_s);
    auto* s = open();
    ScopedScript script;
    QVERIFY(click(s, u"BotaoExcluir"_s));
    QCOMPARE(script->shown.size(), 1);
    QCOMPARE(script->shown[0].kind, MsgKind::Error);
    QCOMPARE(script->shown[0].text, u"Banco de dados da empresa SEMBASE não encontrado em "_s
                                        + QDir::toNativeSeparators(data::companyDatabaseFile(QDir(inst_->raiz()).filePath(u"SEMBASE"_s))));
    QCOMPARE(cores(*db_), QStringList{u"15|VERMELHO"_s});
    // nothing was created where the company's database should be
    QVERIFY(!QFileInfo::exists(data::companyDatabaseFile(QDir(inst_->raiz()).filePath(u"SEMBASE"_s))));
}

void TstCadCores::withoutCompanyListTheCompanyItselfIsChecked()
{
    duasEmpresas(u"sqlite"_s);
    Run().nTotEmpresas = 0;
    cor(*db_, 15, u"VERMELHO"_s);
    usaCor(*db_, "SLDPR", 15, 1);
    QCOMPARE(data::UsosDaCor(*db_, 15, data::EmpresasDaCorDe(Run())),
             QString{u"Uma ou mais ocorrências impedem que a cor seja excluida : \r\r\r\rBase : EMPRESA A\r"
                         "\rEncontrada(s) 1 ocorrencia(s) da cor selecionada em itens de Saldo de estoque"_s});
    QVERIFY(data::UsosDaCor(*db_, 16, data::EmpresasDaCorDe(Run())).isEmpty());
}

void TstCadCores::storeFoldersAreASetting()
{
    QCOMPARE(data::LojasReplicacaoCores(),
             (QStringList{u"Loja01"_s, u"Loja02"_s, u"Loja03"_s, u"Loja04"_s, u"Loja05"_s, u"Loja06"_s, u"Loja07"_s}));
    IniFile ini(data::ArquivoConfiguracaoCores());
    QVERIFY(ini.WriteString(u"Cores"_s, u"LojasReplicacao"_s, u" LOJA_CENTRO ; LOJA_SUL;;"_s));
    QCOMPARE(data::LojasReplicacaoCores(), (QStringList{u"LOJA_CENTRO"_s, u"LOJA_SUL"_s}));
    QVERIFY(ini.WriteString(u"Cores"_s, u"LojasReplicacao"_s, QString()));
    QVERIFY(data::LojasReplicacaoCores().isEmpty());
}

void TstCadCores::installation51WritesEveryStore()
{
    QFETCH(QString, engine);
    duasEmpresas(engine);
    Run().nFatModNf = 51;
    for (const char* l : {"LJ1", "LJ2", "LJ3"}) inst_->cria(QString::fromLatin1(l));
    cor(inst_->base(u"LJ2"_s), 15, u"NOME ANTIGO"_s);
    cor(inst_->base(u"LJ3"_s), 11, u"OUTRA"_s);
    // the current company is one of the stores: its row is the one saved
    IniFile(data::ArquivoConfiguracaoCores())
        .WriteString(u"Cores"_s, u"LojasReplicacao"_s,
                     QStringList{inst_->pasta(u"LJ1"_s), inst_->pasta(u"EMPA"_s), inst_->pasta(u"LJ2"_s), inst_->pasta(u"LJ3"_s)}
                         .join(u';'));
    cor(*db_, 10, u"PRETO"_s);
    cor(*db_, 14, u"CINZA"_s);
    auto* s = open();
    QVERIFY(click(s, u"BotaoIncluir"_s));
    QCOMPARE(edit(s, u"edCodigo"_s)->text(), u"15"_s);
    type(edit(s, u"edDescricao"_s), u"VERMELHO"_s);
    ScopedScript script;
    QVERIFY(click(s, u"BotaoGravar"_s));
    QVERIFY(script->shown.isEmpty());
    QCOMPARE(cores(*db_), (QStringList{u"10|PRETO"_s, u"14|CINZA"_s, u"15|VERMELHO"_s}));
    QCOMPARE(cores(inst_->base(u"LJ1"_s)), QStringList{u"15|VERMELHO"_s});
    QCOMPARE(cores(inst_->base(u"LJ2"_s)), QStringList{u"15|VERMELHO"_s});
    QCOMPARE(cores(inst_->base(u"LJ3"_s)), (QStringList{u"11|OUTRA"_s, u"15|VERMELHO"_s}));
    // an altered colour goes out again
    QVERIFY(s->table().Locate(u"Codigo"_s, 15));
    QVERIFY(click(s, u"BotaoAlterar"_s));
    type(edit(s, u"edDescricao"_s), u"VERMELHO ESCURO"_s);
    QVERIFY(click(s, u"BotaoGravar"_s));
    for (const char* l : {"LJ1", "LJ2"})
        QCOMPARE(cores(inst_->base(QString::fromLatin1(l))), QStringList{u"15|VERMELHO ESCURO"_s});
}

void TstCadCores::missingStoreEndsTheReplication()
{
    duasEmpresas(u"sqlite"_s);
    Run().nFatModNf = 51;
    inst_->cria(u"LJ1"_s);
    inst_->cria(u"LJ3"_s);
    IniFile(data::ArquivoConfiguracaoCores()).WriteString(u"Cores"_s, u"LojasReplicacao"_s, u"LJ1;LJ2;LJ3"_s);
    auto* s = open();
    QVERIFY(click(s, u"BotaoIncluir"_s));
    type(edit(s, u"edDescricao"_s), u"AZUL"_s);
    ScopedScript script;
    QVERIFY(click(s, u"BotaoGravar"_s));
    QCOMPARE(script->shown.size(), 1);
    QCOMPARE(script->shown[0].kind, MsgKind::Error);
    QVERIFY(script->shown[0].text.contains(u"LJ2"_s));
    QCOMPARE(cores(*db_), QStringList{u"10|AZUL"_s});              // saved at home
    QCOMPARE(cores(inst_->base(u"LJ1"_s)), QStringList{u"10|AZUL"_s});   // done before the failure
    QVERIFY(cores(inst_->base(u"LJ3"_s)).isEmpty());                   // the run ended there
    QVERIFY(!s->editing());
    QVERIFY(!QFileInfo::exists(data::companyDatabaseFile(QDir(inst_->raiz()).filePath(u"LJ2"_s))));
}

void TstCadCores::otherInstallationsDoNotReplicate()
{
    duasEmpresas(u"sqlite"_s);
    Run().nFatModNf = 50;
    inst_->cria(u"LJ1"_s);
    IniFile(data::ArquivoConfiguracaoCores()).WriteString(u"Cores"_s, u"LojasReplicacao"_s, u"LJ1"_s);
    auto* s = open();
    QVERIFY(click(s, u"BotaoIncluir"_s));
    type(edit(s, u"edDescricao"_s), u"AZUL"_s);
    QVERIFY(click(s, u"BotaoGravar"_s));
    QCOMPARE(cores(*db_), QStringList{u"10|AZUL"_s});
    QVERIFY(cores(inst_->base(u"LJ1"_s)).isEmpty());
}

QTEST_MAIN(TstCadCores)
#include "tst_cadcores.moc"
