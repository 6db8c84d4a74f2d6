// The road from start to the menu bar: start-up order, company choice, branch choice, menu bar,
// and back.
#include "ShellFixture.h"
#include "app/MenuEmpresa.h"
#include "app/MenuFilial.h"
#include "app/MenuPcp.h"
#include "app/ScreenRegistry.h"
#include "app/SingleInstance.h"
#include "app/Startup.h"
#include "data/DMFilial.h"
#include "data/Demo.h"
#include "data/Esquema.h"
#include "platform/db/Table.h"
#include "platform/gui/DBGrid.h"
#include "platform/gui/MessageService.h"
#include "platform/gui/Snapshot.h"
#include "printing/PrintSettings.h"
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QMenuBar>
#include <QtTest>

using namespace pcp::app;
using namespace shelltest;

namespace {
// Takes the place of a report screen in branchChoice. With the Free action a close also deletes
// it, so a QPointer that turns null shows that the screen was closed and not just hidden.
class FakeReport : public pcp::gui::Form {
public:
    FakeReport() { setCloseAction(pcp::gui::CloseAction::Free); }
};
} // namespace
using namespace Qt::StringLiterals;

// Each test runs between init and cleanup, on an installation and a message script of its own. The
// tests fill inst_ first and make the shell afterwards, because the start-up and the company
// choice read what the installation holds.
class TestShell : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void startupOrder();
    void singleCompanyOpensAtOnce();
    void listStandsOnTheLastCompany();
    void groupCode_data();
    void groupCode();
    void launcherKnownCompany();
    void launcherUnknownCompany();
    void aliasAndRunStateFollowTheCompany();
    void refusedCompanyKeepsTheRun();
    void companyRefused_data();
    void companyRefused();
    void branchChoice_data();
    void branchChoice();
    void parametersFollowTheCompany();
    void unreadableParametersToldOnce();
    void singleInstance();
    void screensForDocs();

private:
    // Shows the company choice and waits until it closes (the program's end).
    bool runUntilEnd(int ms = 10000);
    std::unique_ptr<Installation> inst_;
    std::unique_ptr<Shell> shell_;
    std::unique_ptr<pcp::gui::ScopedScript> script_;
    bool ended_ = false;
};

// The run state, the parameters and the timer interval are global to the process, so they are put
// back before each test; otherwise the company opened by one test would show in the next.
void TestShell::init()
{
    pcp::ResetRunState();
    pcp::LiberaParametros();
    TfoMenuEmpresa::timerInterval() = 0;
    inst_ = std::make_unique<Installation>();
    script_ = std::make_unique<pcp::gui::ScopedScript>();
    ended_ = false;
}

// The shell goes first, while the script can still answer a message and the installation's folders
// still exist. The last wait lets the event loop run once, so that work left pending by the closed
// windows does not fall into the next test.
void TestShell::cleanup()
{
    // parametersFollowTheCompany sets this hook; clearing it here also covers the case where that
    // test stops halfway.
    pcp::Hooks().impressorasSistema = {};
    shell_.reset();
    script_.reset();
    inst_.reset();
    QTest::qWait(0);
}

// The signal is connected before the show because with a single company the whole run, up to the
// closing, can follow from the show itself. Returns false when the form has not closed within ms
// milliseconds. Callbacks for the branch choice must be registered before the call.
bool TestShell::runUntilEnd(int ms)
{
    connect(foMenuEmpresa, &pcp::gui::Form::closed, this, [this] { ended_ = true; });
    foMenuEmpresa->show();
    return QTest::qWaitFor([this] { return ended_; }, ms);
}

// Creates the shell without showing it and compares the exact order of the objects. A form added
// to the start-up, or moved in it, has to be changed in this list too.
void TestShell::startupOrder()
{
    shell_ = std::make_unique<Shell>(QStringList{});
    shell_->create();
    // the branch register waits for a company (made on demand), and so do the sheet dialogs
    QCOMPARE(shell_->created(), (QStringList{u"foMenuEmpresa"_s, u"DMFilial"_s, u"DMClifor"_s, u"LimiteCodigo"_s, u"FormSenha"_s, u"foTipoImpr"_s, u"foQtdCopias"_s, u"foEscolheDeposito"_s, u"DMMovEst"_s,
                                             u"DMMovPed"_s, u"MenuPcp"_s, u"foSenhaEmpresa"_s, u"MenuFilial"_s, u"foGeraBoletoWebBB"_s,
                                             u"QRRotuloCaixaCorrugada"_s}));
    for (const QString& v : shell_->created()) QVERIFY2(shell_->object(v), qPrintable(v));
    QCOMPARE(shell_->object(u"foMenuEmpresa"_s), foMenuEmpresa);
    QCOMPARE(shell_->object(u"DMFilial"_s), pcp::data::DMFilial);
    for (QWidget* w : QApplication::topLevelWidgets()) QVERIFY2(!w->isVisible(), qPrintable(w->objectName()));
    // the bank-bill screen (the browser's) has no window until it is opened
    auto* boleto = qobject_cast<QWidget*>(shell_->object(u"foGeraBoletoWebBB"_s));
    // Qt sets this attribute once the native window exists. Reading it does not create one, as a
    // call to winId() would.
    QVERIFY(boleto && !boleto->testAttribute(Qt::WA_WState_Created));
    QCOMPARE(foMenuEmpresa->windowTitle(), u"Seleção da Empresa"_s);
    QCOMPARE(MenuFilial->windowTitle(), u"Menu Empresa"_s);
    QVERIFY(!pcp::data::DMFilial->isBound());   // no company yet: no table at all
}

// With one company there is nothing to choose, so the branch choice must come up without a call to
// ok(). The checks sit in the callback because that is when the company is open and the branch
// choice is on screen.
void TestShell::singleCompanyOpensAtOnce()
{
    inst_->add({1, u"UNICA"_s, u"UNICA"_s});
    shell_ = std::make_unique<Shell>(QStringList{});
    shell_->create();
    bool reached = false;
    onceShown(MenuFilial, [&] {
        reached = true;
        QVERIFY(!foMenuEmpresa->isVisible());        // hidden, never shown with a list
        QCOMPARE(pcp::Run().cDirDados, QDir(inst_->root).filePath(u"UNICA"_s));
        QCOMPARE(pcp::Run().nTotEmpresas, 1);
        MenuFilial->close();                          // "Deseja encerrar do programa?" Yes
    });
    QVERIFY(runUntilEnd());
    // Comparing the full list of texts also proves that no group code was asked and no error was
    // shown.
    QVERIFY(reached);
    // Closing the branch choice of the only company ends the program.
    QCOMPARE((*script_)->texts(), QStringList{u"Deseja encerrar do programa?"_s});
}

// The last company is recorded as SEGUNDA, so the list must open on the second row and not on the
// first. All three companies share a group, and the test stays on the list without opening one.
void TestShell::listStandsOnTheLastCompany()
{
    inst_->add({1, u"PRIMEIRA"_s, u"PRIMEIRA"_s});
    inst_->add({2, u"SEGUNDA"_s, u"SEGUNDA"_s});
    inst_->add({3, u"TERCEIRA"_s, u"TERCEIRA"_s});
    inst_->lastCompany(u"SEGUNDA"_s);
    shell_ = std::make_unique<Shell>(QStringList{});
    shell_->create();
    foMenuEmpresa->show();
    QVERIFY(QTest::qWaitFor([] { return foMenuEmpresa->onScreen(); }));
    QCOMPARE(foMenuEmpresa->x(), 162);
    QCOMPARE(foMenuEmpresa->empresas()->FieldByName(u"Nome"_s).AsString(), u"SEGUNDA"_s);
    // the titles show whole, and both columns fit the list
    pcp::gui::DBGrid* grid = foMenuEmpresa->grid();
    QHeaderView* header = grid->horizontalHeader();
    // The size hint of a section is the room its header needs; a narrower column would cut the
    // title.
    for (int c = 0; c < 2; ++c) QVERIFY2(grid->columnWidth(c) >= header->sectionSizeHint(c), qPrintable(QString::number(c)));
    QVERIFY(grid->columnWidth(0) >= header->fontMetrics().horizontalAdvance(u"Codigo"_s));
    QVERIFY(grid->columnWidth(0) + grid->columnWidth(1) <= grid->viewport()->width());
    QVERIFY((*script_)->shown.isEmpty());   // one group: no group code asked
    QVERIFY(!MenuFilial->isVisible());
    // "Localiza Empresa" finds by the beginning of the name, in any case.
    (*script_)->answerInput(u"ter"_s);
    foMenuEmpresa->localizaEmpresa();
    QCOMPARE(foMenuEmpresa->empresas()->FieldByName(u"Codigo"_s).AsInteger(), 3);
}

// companies is the number the form must hold after the answer, and messages the complete sequence
// of texts, prompt included. An opened group ends with the closing question, a denied one with two
// refusals, and a list with the prompt alone.
void TestShell::groupCode_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("outcome");   // list, opens, denied
    QTest::addColumn<int>("companies");
    QTest::addColumn<QStringList>("messages");
    // The input box shows its prompt "Codigo" first.
    const QStringList denied{u"Codigo"_s, u"Grupo não cadastrado"_s, u"Acesso negado"_s};
    const QStringList opens{u"Codigo"_s, u"Deseja encerrar do programa?"_s};
    QTest::newRow("group of two") << "2" << "list" << 2 << QStringList{u"Codigo"_s};
    QTest::newRow("group of one") << "3" << "opens" << 1 << opens;
    // Compared as text, "12" lies after "0" and before "9", because the first character decides.
    // The row makes sure that a group of two digits is taken whole and finds the company of group
    // 12.
    QTest::newRow("12 sorts between 0 and 9") << "12" << "opens" << 1 << opens;
    QTest::newRow("no company in group 5") << "5" << "denied" << 0 << denied;
    QTest::newRow("letter becomes -1") << "A" << "denied" << 0 << denied;
    // The empty answer is turned into nullopt in groupCode, which means the input box was
    // cancelled and not confirmed empty.
    QTest::newRow("cancelled") << "" << "denied" << 0 << denied;
}

// The fourth value of a company is its group. Group 2 has two companies and stays on the list,
// groups 3 and 12 have one each and open it at once, and group 5 has none and ends the run.
void TestShell::groupCode()
{
    QFETCH(QString, answer);
    QFETCH(QString, outcome);
    QFETCH(int, companies);
    QFETCH(QStringList, messages);
    inst_->add({1, u"G1"_s, u"G1"_s, 1});
    inst_->add({2, u"G2A"_s, u"G2A"_s, 2});
    inst_->add({3, u"G2B"_s, u"G2B"_s, 2});
    inst_->add({4, u"G3"_s, u"G3"_s, 3});
    inst_->add({5, u"G12"_s, u"G12"_s, 12});
    // The answer has to be in the script before the form is shown, since the group is asked on the
    // way to the list.
    if (answer.isEmpty()) (*script_)->answerInput(std::nullopt);
    else (*script_)->answerInput(answer);
    shell_ = std::make_unique<Shell>(QStringList{});
    shell_->create();
    bool opened = false;
    onceShown(MenuFilial, [&] {
        opened = true;
        MenuFilial->close();
    });
    // runUntilEnd is not used here because the row with a list does not end: its form stays open
    // for a choice.
    connect(foMenuEmpresa, &pcp::gui::Form::closed, this, [this] { ended_ = true; });
    foMenuEmpresa->show();
    if (outcome == u"list") {
        QVERIFY(QTest::qWaitFor([] { return foMenuEmpresa->onScreen(); }));
        QCOMPARE(foMenuEmpresa->empresas()->RecordCount(), 2);
        QCOMPARE(foMenuEmpresa->grupo(), answer);
    } else {
        QVERIFY(QTest::qWaitFor([this] { return ended_; }));
        QCOMPARE(opened, outcome == u"opens");
    }
    // The form may already be gone after the closing; -1 then makes the comparison fail instead of
    // reading through a null pointer.
    QCOMPARE(foMenuEmpresa ? foMenuEmpresa->qtdEmpresas() : -1, companies);
    QStringList texts = (*script_)->texts();
    QCOMPARE(texts, messages);
    QCOMPARE((*script_)->shown[0].caption, u"Grupo"_s);
    if (outcome == u"opens") QCOMPARE(pcp::Run().nGrupoEmpresa, answer.toInt());
}

// Starts the program with the launcher's arguments: a marker, the company code, a third value, the
// user and the level. Code and user carry spaces on purpose: " 2 " must open company 2 and " ABC "
// must log in ABC.
void TestShell::launcherKnownCompany()
{
    inst_->add({1, u"UM"_s, u"UM"_s});
    inst_->add({2, u"DOIS"_s, u"DOIS"_s, 1, 1, {{1, 209, u"FILIAL DOIS"_s}}});
    // The arguments are value, section, key, folder and file. The folder is written without a
    // final slash, and the run state must hold it with one.
    pcp::GravaIni(u"/srv/login"_s, u"BaseLogin"_s, u"Base"_s, inst_->install, u"newlogin.ini"_s);
    shell_ = std::make_unique<Shell>(QStringList{u"Os_Exec"_s, u" 2 "_s, u"x"_s, u" ABC "_s, u"SUP"_s});
    shell_->create();
    bool reached = false;
    onceShown(MenuFilial, [&] {
        reached = true;
        QVERIFY(!foMenuEmpresa->onScreen());   // no window of the company choice on screen
        QCOMPARE(pcp::data::Alias::Quarvo().companyFolder(), u"DOIS"_s);
        QCOMPARE(MenuFilial->filiais()->currentText(), u"FILIAL DOIS"_s);
        MenuFilial->close();
    });
    QVERIFY(runUntilEnd());
    QVERIFY(reached);
    const pcp::RunState& r = pcp::Run();
    QVERIFY(r.lOsExec && r.lUsuarioLogado);
    QCOMPARE(r.cUsuario, u"ABC"_s);
    QCOMPARE(r.cNivelUsuario, u"SUP"_s);
    QCOMPARE(r.cDirLogin, u"/srv/login/"_s);
    QCOMPARE(r.nLoja, 1);
    QCOMPARE(r.cNomeEmpresa, u"DOIS"_s);
}

// An unknown code must neither fall back to the one company there is nor show the list: the
// program gives one message and ends. The callback is registered just to prove that the branch
// choice never appears.
void TestShell::launcherUnknownCompany()
{
    inst_->add({1, u"UM"_s, u"UM"_s});
    shell_ = std::make_unique<Shell>(QStringList{u"Os_Exec"_s, u"99"_s, u"x"_s, u"ABC"_s, u"SUP"_s});
    shell_->create();
    bool reached = false;
    onceShown(MenuFilial, [&] {
        reached = true;
        MenuFilial->close();
    });
    QVERIFY(runUntilEnd());
    QVERIFY(!reached);
    QCOMPARE((*script_)->texts(), QStringList{u"Empresa 99 não cadastrada."_s});
    // No company was opened in its place.
    QVERIFY(!pcp::data::Alias::Quarvo().isOpen());
    QVERIFY(pcp::Run().cDirDados.isEmpty());
}

// Opens the second company, checks the alias and the run state, then opens the first from the same
// list. The fifth value of a company is its store number, so company 2 is store 1 and company 1,
// with store 0, is the head office.
void TestShell::aliasAndRunStateFollowTheCompany()
{
    inst_->add({1, u"MATRIZ CALCADOS"_s, u"MATRIZ"_s, 1, 0, {{1, 168, u"FABRICA"_s}}});
    inst_->add({2, u"Outra Loja"_s, u"OUTRA"_s, 1, 1, {{1, 209, u"LOJA A"_s}, {2, 209, u"LOJA B"_s}}});
    shell_ = std::make_unique<Shell>(QStringList{});
    shell_->create();
    foMenuEmpresa->show();
    QVERIFY(QTest::qWaitFor([] { return foMenuEmpresa->onScreen(); }));
    // ok() opens the company the cursor stands on, so Locate is what makes the choice.
    QVERIFY(foMenuEmpresa->empresas()->Locate(u"Codigo"_s, 2));
    bool reached = false;
    onceShown(MenuFilial, [&] {
        reached = true;
        QCOMPARE(pcp::data::Alias::Quarvo().path(), QDir(inst_->root).filePath(u"OUTRA"_s));
        QCOMPARE(MenuFilial->filiais()->count(), 2);   // the branches of the chosen company
        MenuFilial->close();
    });
    QTimer::singleShot(0, foMenuEmpresa, [] { foMenuEmpresa->ok(); });
    // Both conditions are needed: reached says that the branch choice came up, and onScreen that
    // the list has returned after it closed.
    QVERIFY(QTest::qWaitFor([&] { return reached && foMenuEmpresa->onScreen(); }));
    const pcp::RunState& r = pcp::Run();
    QCOMPARE(r.cDirDados, QDir(inst_->root).filePath(u"OUTRA"_s));
    QCOMPARE(r.cDirAlias, r.cDirDados);
    QCOMPARE(r.nLoja, 1);
    // The name of the current company is put in capitals, while the entry in aEmpresas further
    // down keeps "Outra Loja" as registered.
    QCOMPARE(r.cNomeEmpresa, u"OUTRA LOJA"_s);
    QCOMPARE(r.nTotEmpresas, 2);
    QVERIFY(!r.lMatriz);
    QVERIFY(r.lMultiEmpresas && r.lProdutoUnico && !r.lClienteUnico);
    QCOMPARE(r.cDirLoja0, u"MATRIZ"_s);
    // The entries hold the store number as text of two digits, 0 as "00" and 1 as "01". An empty
    // Loja in the third entry marks the end of the two companies.
    QCOMPARE(r.aEmpresas[0].Loja, u"00"_s);
    QCOMPARE(r.aEmpresas[0].Diretorio, u"MATRIZ"_s);
    QCOMPARE(r.aEmpresas[1].Loja, u"01"_s);
    QCOMPARE(r.aEmpresas[1].Nome, u"Outra Loja"_s);
    QVERIFY(r.aEmpresas[2].Loja.isEmpty());
    // Two companies: the list comes back after the branch choice; choosing the head office
    // re-points the alias there.
    QVERIFY(foMenuEmpresa->empresas()->Locate(u"Codigo"_s, 1));
    reached = false;
    // onceShown watches one given object, so the next branch choice must exist and be in the
    // global before the callback is registered and before ok() runs.
    QPointer<TMenuFilial> choice = new TMenuFilial;
    MenuFilial = choice;
    onceShown(MenuFilial, [&] {
        reached = true;
        QCOMPARE(MenuFilial->filiais()->currentText(), u"FABRICA"_s);
        MenuFilial->close();
    });
    QTimer::singleShot(0, foMenuEmpresa, [] { foMenuEmpresa->ok(); });
    QVERIFY(QTest::qWaitFor([&] { return reached && foMenuEmpresa->onScreen(); }));
    QVERIFY(pcp::Run().lMatriz);
    QCOMPARE(pcp::data::Alias::Quarvo().companyFolder(), u"MATRIZ"_s);
}

// A company whose data cannot be opened changes nothing of the run: the companies and the flags
// of the choice before stay.
void TestShell::refusedCompanyKeepsTheRun()
{
    inst_->add({1, u"MATRIZ CALCADOS"_s, u"MATRIZ"_s, 1, 0, {{1, 168, u"FABRICA"_s}}});
    inst_->add({2, u"Outra Loja"_s, u"OUTRA"_s, 1, 1, {{1, 209, u"LOJA A"_s}}});
    shell_ = std::make_unique<Shell>(QStringList{});
    shell_->create();
    foMenuEmpresa->show();
    QVERIFY(QTest::qWaitFor([] { return foMenuEmpresa->onScreen(); }));
    QVERIFY(foMenuEmpresa->empresas()->Locate(u"Codigo"_s, 2));
    bool reached = false;
    onceShown(MenuFilial, [&] {
        reached = true;
        MenuFilial->close();
    });
    QTimer::singleShot(0, foMenuEmpresa, [] { foMenuEmpresa->ok(); });
    QVERIFY(QTest::qWaitFor([&] { return reached && foMenuEmpresa->onScreen(); }));
    // The folder disappears after the list was read, so company 1 can still be chosen and fails
    // when it is opened. Company 2 was opened before, and its flags and entries are what must
    // survive.
    QVERIFY(QDir(QDir(inst_->root).filePath(u"MATRIZ"_s)).removeRecursively());
    QVERIFY(foMenuEmpresa->empresas()->Locate(u"Codigo"_s, 1));
    // The script already holds texts from the first round, so the refusal is counted from here.
    const int antes = int((*script_)->texts().size());
    foMenuEmpresa->ok();
    const QStringList texts = (*script_)->texts();
    QCOMPARE(texts.size(), antes + 1);   // the refusal
    QVERIFY2(texts.last().contains(u"MATRIZ CALCADOS"_s), qPrintable(texts.last()));
    const pcp::RunState& r = pcp::Run();
    QVERIFY(r.lMultiEmpresas && r.lProdutoUnico && !r.lClienteUnico);
    QCOMPARE(r.aEmpresas[0].Diretorio, u"MATRIZ"_s);
    QCOMPARE(r.aEmpresas[1].Nome, u"Outra Loja"_s);
}

// fault picks the damage done in companyRefused, and message is the beginning of the text
// expected. <base> and <list> are replaced there by the real paths, which are not known until the
// installation exists.
void TestShell::companyRefused_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("message");   // %1: the configuration file
    QTest::addColumn<bool>("several");      // two companies: the list stays for another choice
    const QString cannot = u"Não foi possível abrir os dados da empresa UNICA: "_s;
    // <base>: the company's database file, where it was looked for
    QTest::newRow("missing database") << u"missing"_s << u"Banco de dados da empresa UNICA (UNICA) não encontrado em <base>"_s << false;
    QTest::newRow("missing database, list") << u"missing"_s << u"Banco de dados da empresa UNICA (UNICA) não encontrado em <base>"_s
                                            << true;
    QTest::newRow("Quarvo.ini unreadable") << u"unreadable"_s << cannot + u"Não foi possível ler %1: é uma pasta, não um arquivo"_s
                                           << false;
    QTest::newRow("company file of no bytes")
        << u"empty"_s << cannot + u"O banco de dados da empresa UNICA (<base>) está danificado: o arquivo está vazio (0 bytes)."_s << false;
    QTest::newRow("company list damaged") << u"damaged list"_s
                                          << u"Não foi possível ler a lista de empresas <list>: O banco de dados <list> está danificado."_s
                                          << false;
    QTest::newRow("Quarvo.ini without PATH")
        << u"no PATH"_s << cannot + u"%1 não informa a pasta dos dados (PATH da seção [Quarvo])"_s << false;
    // Both arg calls bind to the literal before it is joined to cannot, so %1 and %2 are the
    // versions here. No %1 is left for the configuration file, and the later arg leaves the text
    // as it is.
    QTest::newRow("newer schema") << u"newer"_s
                                  << cannot + u"O banco de dados da empresa UNICA está na versão %1, mais nova que a deste "
                                              "programa (%2): atualize o programa."_s
                                                  .arg(pcp::data::kVersaoEsquema + 1).arg(pcp::data::kVersaoEsquema)
                                  << false;
}

// Damages the installation in one way, tries to open the company and expects exactly one message,
// no branch choice and an untouched run state. The state of the data folder is taken before and
// after, because a refusal must not create, fill or upgrade anything.
void TestShell::companyRefused()
{
    QFETCH(QString, fault);
    QFETCH(QString, message);
    QFETCH(bool, several);
    inst_->add({1, u"UNICA"_s, u"UNICA"_s});
    if (several) inst_->add({2, u"OUTRA"_s, u"OUTRA"_s});
    const QString folder = QDir(inst_->root).filePath(u"UNICA"_s);
    const QString ini = pcp::data::aliasConfigFile(inst_->install);
    if (fault == u"missing"_s) {
        QVERIFY(QDir(folder).removeRecursively());
    } else if (fault == u"unreadable"_s) {
        QVERIFY(QFile::remove(ini));
        // A folder under the name of the file makes it exist and still be unreadable as a file.
        QVERIFY(QDir().mkpath(ini));
    } else if (fault == u"no PATH"_s) {
        QVERIFY(QFile::remove(ini));
        // The file is written anew with DRIVER alone, so the section is there but PATH is missing.
        pcp::GravaIni(u"SQLITE"_s, u"Quarvo"_s, u"DRIVER"_s, inst_->install, u"Quarvo.ini"_s);
    } else if (fault == u"newer"_s) {
        inst_->company(u"UNICA"_s)->exec(u"UPDATE pcp_versao SET versao = versao + 1"_s);
    } else if (fault == u"empty"_s) {
        QFile f(pcp::data::companyDatabaseFile(folder));
        // Opening with Truncate is enough to leave a file of 0 bytes.
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    } else if (fault == u"damaged list"_s) {
        QFile f(pcp::data::empresaFile(inst_->install));
        QVERIFY(f.open(QIODevice::ReadWrite));
        f.seek(0);
        // The overwritten bytes include the header at the start of the file, by which SQLite
        // recognises a database. The rest of the file is left alone.
        f.write(QByteArray(4096, '\x5a'));
    }
    // Describes the data as none, empty, or the number of branches with the schema version. Size 0
    // is tested before a connection is made, because opening an empty file with SQLite succeeds
    // and would hide the difference; a file missing from an existing folder also counts as empty.
    auto state = [&] {
        if (!QFileInfo::exists(folder)) return u"none"_s;
        if (QFileInfo(pcp::data::companyDatabaseFile(folder)).size() == 0) return u"empty"_s;
        pcp::db::Database db(pcp::db::ConnectionParams{pcp::db::Engine::SQLite, pcp::data::companyDatabaseFile(folder), {}, {}, true, false, {}});
        return u"%1 branches, version %2"_s.arg(db.scalar(u"SELECT COUNT(*) FROM FILIAL"_s).toInt())
            .arg(pcp::db::readSchemaMark(db).version);
    };
    // Taken after the damage and before the shell exists, so the comparison at the end covers just
    // what the program did.
    const QString before = state();
    shell_ = std::make_unique<Shell>(QStringList{});
    shell_->create();
    bool reached = false;
    onceShown(MenuFilial, [&] {
        reached = true;
        MenuFilial->close();
    });
    if (several) {
        foMenuEmpresa->show();
        QVERIFY(QTest::qWaitFor([] { return foMenuEmpresa->onScreen(); }));
        QVERIFY(foMenuEmpresa->empresas()->Locate(u"Codigo"_s, 1));
        foMenuEmpresa->ok();
        QVERIFY(foMenuEmpresa->onScreen());   // the list stays for another company
    } else {
        QVERIFY(runUntilEnd());                // nothing else to choose: the program ends
    }
    QVERIFY(!reached);
    const QStringList texts = (*script_)->texts();
    QCOMPARE(texts.size(), 1);
    message.replace(u"<base>"_s, QDir::toNativeSeparators(pcp::data::companyDatabaseFile(folder)));
    message.replace(u"<list>"_s, QDir::toNativeSeparators(pcp::data::empresaFile(inst_->install)));
    // The beginning is compared and not the whole text, so details that follow it, such as those
    // of the database engine, may vary.
    QVERIFY2(texts[0].startsWith(message.arg(QDir::toNativeSeparators(ini))), qPrintable(texts[0]));
    QVERIFY(!pcp::data::Alias::Quarvo().isOpen());
    QVERIFY(pcp::Run().cDirDados.isEmpty());
    QCOMPARE(state(), before);
}

void TestShell::branchChoice_data()
{
    QTest::addColumn<bool>("servidor");
    QTest::newRow("terminal-server printing from the branch") << false;
    QTest::newRow("Servidor.txt turns it off") << true;
}

// Walks through one whole session in the callback: choice of the branch, menu bar, "Sair", the
// same branch again, a report, and the closing refused once and then accepted. A failed check
// leaves the callback early, and done, set near its end, then stays false.
void TestShell::branchChoice()
{
    QFETCH(bool, servidor);
    inst_->add({1, u"UNICA"_s, u"UNICA"_s, 1, 0, {{1, 168, u"ALFA"_s}, {2, 209, u"beta"_s}, {3, 168, u"BETA"_s}}});
    if (servidor) {
        QFile f(inst_->program + u"/Servidor.txt"_s);
        // The file is created empty: its presence is what counts, not its content.
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    shell_ = std::make_unique<Shell>(QStringList{});
    shell_->create();
    bool done = false;
    onceShown(MenuFilial, [&] {
        QComboBox* cb = MenuFilial->filiais();
        QCOMPARE(cb->count(), 3);
        QCOMPARE(cb->currentText(), u"ALFA"_s);
        cb->setCurrentIndex(2);   // "BETA": the first name that matches, in any case, is "beta"
        MenuFilial->ok();
        const pcp::RunState& r = pcp::Run();
        // The third entry is branch 3 with code 168, but its name is looked up without regard to
        // case and "beta" comes first. The run therefore stands on branch 2 with code 209, and the
        // checks below follow from that.
        QCOMPARE(r.nFilialAtual, 2);
        QCOMPARE(r.cFilialAtual, u"2"_s);
        QCOMPARE(r.nFatModNf, 209);
        QCOMPARE(r.cNomeFilial, u"beta"_s);
        QCOMPARE(r.cFantasiaFilial, u"Fbeta"_s);
        QCOMPARE(r.lTermServ, !servidor);
        QCOMPARE(r.cModulo, u"PCP"_s);
        QCOMPARE(r.cSistemaAtivo, u"PCP"_s);
        QCOMPARE(pcp::data::FilialAtual().FieldByName(u"Filial"_s).AsInteger(), 2);
        QVERIFY(!MenuFilial->isVisible());
        QVERIFY(!cb->isEnabled());
        TMenuPcp* menu = MenuPcp;
        QVERIFY(menu && menu->isVisible());
        QCOMPARE(menu->pos(), QPoint(0, 0));
        QCOMPARE(menu->size(), QSize(800, 55));
        QVERIFY(!menu->action(u"miRelRotuloInteriorCaixa"_s)->isVisible());   // 209
        QVERIFY(pcp::jmParametros());                                           // loaded by the show
        // The mark is read back from the file in the company's folder, which shows that it was
        // written to disk and not just kept in memory.
        QCOMPARE(pcp::LeIni(pcp::Run().cDirDados + u"/QuarvoCfg.cfg"_s, u"QuarvoIntegrado"_s, u"MarcouPar_46"_s),
                 u"True"_s);

        // "Sair": the branch choice comes back with the same branch, which cannot change.
        QPointer<TMenuPcp> old(menu);
        // The old menu bar is deleted from the event loop and not inside choose, so the test waits
        // for the pointer to turn null. The global must be null as well before ok() makes another
        // bar.
        menu->choose(u"miSair"_s);
        QVERIFY(MenuFilial->isVisible());
        QCOMPARE(cb->currentText(), u"BETA"_s);
        QVERIFY(!cb->isEnabled());
        QTRY_VERIFY(old.isNull());
        QVERIFY(MenuPcp == nullptr);
        MenuFilial->ok();   // a new menu bar for the same branch
        QVERIFY(MenuPcp && MenuPcp->isVisible());
        QCOMPARE(pcp::Run().nFilialAtual, 2);
        // The item leads to the name TfoRelRemessa, under which FakeReport is registered below,
        // before the run starts.
        MenuPcp->choose(u"miRelRemessa"_s);
        QPointer<FakeReport> report = pcp::gui::Screens::find<FakeReport>();
        QVERIFY(report && report->isVisible());
        MenuPcp->choose(u"miSair"_s);
        QVERIFY(report && report->isVisible());   // screens stay open after "Sair"

        // "No" keeps everything as it was; "Yes" ends the branch choice, closing every screen.
        (*script_)->answer(pcp::gui::MsgButton::No);
        MenuFilial->close();
        QVERIFY(MenuFilial && MenuFilial->isVisible());
        done = true;
        MenuFilial->close();
        // The report is deleted after the close, from the event loop, hence the wait.
        QTRY_VERIFY(report.isNull());
    });
    // The registry is shared by the whole process, so the fake is taken out again once the run has
    // ended.
    ScreenRegistry::add<FakeReport>(u"TfoRelRemessa"_s);
    QVERIFY(runUntilEnd());
    ScreenRegistry::remove(u"TfoRelRemessa"_s);
    QVERIFY(done);
    QCOMPARE((*script_)->texts(), (QStringList{u"Deseja encerrar do programa?"_s, u"Deseja encerrar do programa?"_s}));
    // The branch tables are closed with the branch choice.
    QVERIFY(!pcp::data::DMFilial->TFilial->Active());
}

// Both companies hold the same parameter with different values, "modelo de EMPA" and "modelo de
// EMPB", and are opened one after the other in the same shell. A value or printer kept from the
// first company would show in the second round.
void TestShell::parametersFollowTheCompany()
{
    inst_->add({1, u"A"_s, u"EMPA"_s});
    inst_->add({2, u"B"_s, u"EMPB"_s});
    for (const QString& d : {u"EMPA"_s, u"EMPB"_s}) {
        auto db = inst_->company(d);
        pcp::GravaParametro(*db, QString(), u"1"_s, u"ModeloImpPedido"_s, 10, u"False"_s, 0, u"modelo de "_s + d);
    }
    shell_ = std::make_unique<Shell>(QStringList{});
    shell_->create();
    foMenuEmpresa->show();
    QVERIFY(QTest::qWaitFor([] { return foMenuEmpresa->onScreen(); }));
    for (const QString& d : {u"EMPA"_s, u"EMPB"_s}) {
        QVERIFY(foMenuEmpresa->empresas()->Locate(u"Diretorio"_s, d));
        // Closing the branch choice leaves the global null, so the second round needs a new one.
        // In the first round the one made at start-up is used.
        if (!MenuFilial) MenuFilial = new TMenuFilial;
        QString read, impressora;
        // The hook is set before ok() opens the company, and holds its own copy of the folder name
        // because it is called later than this line.
        pcp::Hooks().impressorasSistema = [d] { return QStringList{u"impressora de "_s + d}; };
        onceShown(MenuFilial, [&] {
            MenuFilial->ok();
            read = pcp::Suite().texto(u"ModeloImpPedido"_s);
            impressora = pcp::Suite().ImpressoraAtual;
            MenuPcp->choose(u"miSair"_s);
            MenuFilial->close();
        });
        QTimer::singleShot(0, foMenuEmpresa, [] { foMenuEmpresa->ok(); });
        // read is filled inside the callback, so a value in it says that the menu was opened in
        // this round; it starts empty for each company.
        QVERIFY(QTest::qWaitFor([&] { return !read.isEmpty() && foMenuEmpresa->onScreen(); }));
        QCOMPARE(read, u"modelo de "_s + d);
        QCOMPARE(impressora, u"impressora de "_s + d);
    }
}

// A company whose parameter table cannot be read: the menu tells it once, not once per parameter.
void TestShell::unreadableParametersToldOnce()
{
    inst_->add({1, u"UNICA"_s, u"UNICA"_s});
    // The table is dropped before the shell starts, so the company itself opens and the failure
    // first shows when the menu loads the parameters.
    inst_->company(u"UNICA"_s)->dropTable(u"ParametrosEmpresa"_s);
    shell_ = std::make_unique<Shell>(QStringList{});
    shell_->create();
    QStringList shown;
    onceShown(MenuFilial, [&] {
        MenuFilial->ok();
        // The texts are copied straight after ok(), before "Sair" and the closing question can add
        // theirs. Just those with the opening error are counted, so other messages would not
        // disturb the test.
        shown = (*script_)->texts();
        MenuPcp->choose(u"miSair"_s);
        MenuFilial->close();
    });
    QVERIFY(runUntilEnd());
    const QStringList abertura = shown.filter(QRegularExpression(u"^Erro na abertura da sessão de parametros : "_s));
    QCOMPARE(abertura.size(), 1);
    QVERIFY(!pcp::jmParametros());
}

// The sockets lie in the folder of the test's installation, so a program running on the same
// machine is not touched. The request reaches the first instance through the event loop, which is
// why asked is awaited and not compared at once.
void TestShell::singleInstance()
{
    const QString name = inst_->dir.filePath(u"pcp-test.sock"_s);
    SingleInstance first(name);
    QVERIFY(first.claim());
    QVERIFY(first.isPrimary());
    int asked = 0;
    connect(&first, &SingleInstance::activationRequested, this, [&] { ++asked; });
    SingleInstance second(name);
    QVERIFY(!second.claim());   // the running one is asked to come to the front
    QTRY_COMPARE(asked, 1);
    QVERIFY(!second.isPrimary());
    // A socket left by a program that ended does not stop the next start.
    SingleInstance other(inst_->dir.filePath(u"stale.sock"_s));
    {
        // An ordinary file under the socket's name, closed at the end of the block, stands for the
        // leftover. Nothing answers behind it, so claim() must succeed.
        QFile stale(inst_->dir.filePath(u"stale.sock"_s));
        QVERIFY(stale.open(QIODevice::WriteOnly));
    }
    QVERIFY(other.claim());
}

// Makes pictures and runs just when PCP_SCREENS_DIR names a folder for them; otherwise it is
// skipped. It uses the demo installation, so that the lists have content.
void TestShell::screensForDocs()
{
    const QString out = qEnvironmentVariable("PCP_SCREENS_DIR");
    if (out.isEmpty()) QSKIP("PCP_SCREENS_DIR not set");
    QFile::remove(pcp::data::aliasConfigFile(inst_->install));
    pcp::data::criaInstalacaoDemo(inst_->install, inst_->root, inst_->program);
    shell_ = std::make_unique<Shell>(QStringList{});
    shell_->create();
    foMenuEmpresa->show();
    QVERIFY(QTest::qWaitFor([] { return foMenuEmpresa->onScreen(); }));
    QVERIFY(pcp::gui::saveSnapshot(*foMenuEmpresa, out + u"/escolha-empresa.png"_s));
    bool done = false;
    onceShown(MenuFilial, [&] {
        QVERIFY(pcp::gui::saveSnapshot(*MenuFilial, out + u"/escolha-filial.png"_s));
        MenuFilial->ok();
        MenuPcp->menuBar()->setActiveAction(MenuPcp->menuBar()->actions().at(3));
        QTest::qWait(50);
        QVERIFY(pcp::gui::saveSnapshot(*MenuPcp, out + u"/menu-pcp.png"_s));
        if (QMenu* m = MenuPcp->menuBar()->actions().at(3)->menu()) {
            // popup returns at once, unlike exec, so the picture can be taken while the menu is
            // open. The short wait lets it be painted first.
            m->popup(QPoint(0, 0));
            QTest::qWait(50);
            QVERIFY(pcp::gui::saveSnapshot(*m, out + u"/menu-relatorios.png"_s));
            m->hide();
        }
        MenuPcp->choose(u"miSair"_s);
        done = true;
        MenuFilial->close();
    });
    QTimer::singleShot(0, foMenuEmpresa, [] { foMenuEmpresa->ok(); });
    QVERIFY(QTest::qWaitFor([&] { return done && foMenuEmpresa->onScreen(); }));
}

QTEST_MAIN(TestShell)
#include "TestShell.moc"
