/*
 * Checks the reading and writing of ini files against real files in a temporary folder, and the
 * functions that say where the program's folders are. A typical test puts known bytes in the file,
 * changes it through GravaIni or an IniFile, then compares either the raw bytes or what LeIni
 * reads back. Comparing bytes shows that untouched lines, line ends and encoding survive; reading
 * back shows that the value can be found again. The file is removed before each test, while the
 * folder is shared by all of them. The folder tests work on process-wide settings and environment
 * variables instead, so the order of their steps matters.
 */
#include <QtTest>

#include "platform/sys/Ini.h"
#include "platform/sys/Paths.h"
#include "platform/text/Win1252.h"

using namespace pcp;

class TestIni : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this before each test function and before each data row, so no test starts
    // with the Config.ini of an earlier one.
    void init();
    void readMissing();
    void read_data();
    void read();
    void writeKeepsOtherLines();
    void writeCreatesFolderFileSectionKey();
    void writeIsCaseInsensitive();
    void writeRefusesBrokenNames();
    void valueLineBreaksFlattened();
    void windows1252FileStaysWindows1252();
    void crlfKept();
    void iniFileSections();
    void eraseSectionAndDeleteKey();
    void batchWritesWithoutAutoSave();
    void autoSaveKeepsChangesOfOthers();
    void paths();

private:
    // Returns the path written to, or an empty string when the file can't be opened.
    QString write(const QByteArray& bytes);
    QByteArray contents() const;
    // Made once with the test object and deleted with it: files other than m_file stay there from
    // one test to the next.
    QTemporaryDir m_dir;
    QString m_file;
};

// Each oddity here serves some test: a key before any section, blanks around a name and value, an
// indented key, a comment inside a section, a quoted value, an empty one, one with a second equals
// sign, and a section repeated in another case with a different Porta.
const QByteArray kSample = "; settings of the station\n"
                           "orphan=before any section\n"
                           "[Impressao]\n"
                           "Porta = LPT1  \n"
                           "  Linhas=66\n"
                           "; a comment inside\n"
                           "Titulo=\"  com aspas  \"\n"
                           "Vazio=\n"
                           "Igual=a=b\n"
                           "\n"
                           "[Outra]\n"
                           "Porta=COM1\n"
                           "[impressao]\n"
                           "Porta=segunda\n";

// A failed check here makes Qt Test skip the test function, so nothing runs without a usable
// folder.
void TestIni::init()
{
    QVERIFY(m_dir.isValid());
    m_file = m_dir.filePath(QStringLiteral("Config.ini"));
    QFile::remove(m_file);
}

QString TestIni::write(const QByteArray& bytes)
{
    // WriteOnly truncates, so the bytes replace the whole file. There is no Text flag, so line
    // ends reach the disk as given. The QFile closes on return, which flushes the bytes before the
    // caller reads them by another route.
    QFile f(m_file);
    if (!f.open(QIODevice::WriteOnly))
        return {};
    f.write(bytes);
    return m_file;
}

QByteArray TestIni::contents() const
{
    QFile f(m_file);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

void TestIni::readMissing()
{
    QCOMPARE(LeIni(m_dir.filePath(QStringLiteral("nao-existe.ini")), QStringLiteral("A"), QStringLiteral("B")), QString());
    write(kSample);
    QCOMPARE(LeIni(m_file, QStringLiteral("NaoHa"), QStringLiteral("Porta")), QString());
    QCOMPARE(LeIni(m_file, QStringLiteral("Impressao"), QStringLiteral("NaoHa")), QString());
    // A comment line is not a key, even when asked for by its exact text.
    QCOMPARE(LeIni(m_file, QStringLiteral("Impressao"), QStringLiteral("; a comment inside")), QString());
    // An empty section name does not reach the keys that stand before the first section.
    QCOMPARE(LeIni(m_file, QString(), QStringLiteral("orphan")), QString());
    QCOMPARE(IniFile(m_file).ReadString(QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("def")), QStringLiteral("def"));
}

void TestIni::read_data()
{
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("expected");
    // The line is "Porta = LPT1  ", so blanks go on both sides of the equals sign and at the end.
    // Getting LPT1 rather than "segunda" also shows that the first of the repeated sections
    // answers.
    QTest::newRow("trimmed") << QStringLiteral("Impressao") << QStringLiteral("Porta") << QStringLiteral("LPT1");
    QTest::newRow("section case") << QStringLiteral("IMPRESSAO") << QStringLiteral("porta") << QStringLiteral("LPT1");
    QTest::newRow("indented key") << QStringLiteral("impressao") << QStringLiteral("LINHAS") << QStringLiteral("66");
    // The quotes protect the blanks inside them: trimming stops at the quotes, which are then
    // taken off.
    QTest::newRow("quotes dropped") << QStringLiteral("Impressao") << QStringLiteral("Titulo") << QStringLiteral("  com aspas  ");
    // QCOMPARE treats a null and an empty QString as equal, so this row can't tell an empty value
    // from a missing key; ValueExists in iniFileSections() does that.
    QTest::newRow("empty value") << QStringLiteral("Impressao") << QStringLiteral("Vazio") << QString();
    // The line "Igual=a=b" is split at its first equals sign, and the rest belongs to the value.
    QTest::newRow("equals in value") << QStringLiteral("Impressao") << QStringLiteral("Igual") << QStringLiteral("a=b");
    QTest::newRow("other section") << QStringLiteral("Outra") << QStringLiteral("Porta") << QStringLiteral("COM1");
    QTest::newRow("blanks around names") << QStringLiteral(" Outra ") << QStringLiteral(" Porta ") << QStringLiteral("COM1");
}

void TestIni::read()
{
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, expected);
    write(kSample);
    QCOMPARE(LeIni(m_file, section, key), expected);
}

void TestIni::writeKeepsOtherLines()
{
    write(kSample);
    // GravaIni takes the value first, then section, key, folder and file name, whereas LeIni takes
    // the full path first. All are strings, so the compiler won't notice a swap.
    QVERIFY(GravaIni(QStringLiteral("LPT2"), QStringLiteral("Impressao"), QStringLiteral("Porta"), m_dir.path() + u'/',
                     QStringLiteral("Config.ini")));
    QVERIFY(GravaIni(QStringLiteral("80"), QStringLiteral("Impressao"), QStringLiteral("Colunas"), m_dir.path() + u'/',
                     QStringLiteral("Config.ini")));
    QVERIFY(GravaIni(QStringLiteral("x"), QStringLiteral("Nova"), QStringLiteral("Chave"), m_dir.path() + u'/',
                     QStringLiteral("Config.ini")));
    // The three writes cover three cases. Porta is replaced in place and loses the blanks around
    // its equals sign; Colunas goes after the last key of the first Impressao, before the blank
    // line that parts it from Outra; Nova, a new section, goes at the end after a blank line.
    const QByteArray expected = "; settings of the station\n"
                                "orphan=before any section\n"
                                "[Impressao]\n"
                                "Porta=LPT2\n"
                                "  Linhas=66\n"
                                "; a comment inside\n"
                                "Titulo=\"  com aspas  \"\n"
                                "Vazio=\n"
                                "Igual=a=b\n"
                                "Colunas=80\n"
                                "\n"
                                "[Outra]\n"
                                "Porta=COM1\n"
                                "[impressao]\n"
                                "Porta=segunda\n"
                                "\n"
                                "[Nova]\n"
                                "Chave=x\n";
    QCOMPARE(contents(), expected);
    QCOMPARE(LeIni(m_file, QStringLiteral("Impressao"), QStringLiteral("Porta")), QStringLiteral("LPT2"));
    QCOMPARE(LeIni(m_file, QStringLiteral("Outra"), QStringLiteral("Porta")), QStringLiteral("COM1"));
}

void TestIni::writeCreatesFolderFileSectionKey()
{
    // Neither "ini" nor "sub" exists yet, so the write has to create both levels.
    const QString folder = m_dir.filePath(QStringLiteral("ini/sub"));
    // the folder is given without its final separator: still a file inside it
    QVERIFY(GravaIni(QStringLiteral("ação"), QStringLiteral("Grade"), QStringLiteral("Largura"), folder,
                     QStringLiteral("Tela.ini")));
    QCOMPARE(LeIni(folder + QStringLiteral("/Tela.ini"), QStringLiteral("Grade"), QStringLiteral("Largura")), QStringLiteral("ação"));
    QFile f(folder + QStringLiteral("/Tela.ini"));
    QVERIFY(f.open(QIODevice::ReadOnly));
    // A new file is UTF-8 without a byte order mark, ends its lines with LF, and has no blank line
    // before its first section.
    QCOMPARE(f.readAll(), QByteArray("[Grade]\nLargura=a\xC3\xA7\xC3\xA3o\n"));
}

void TestIni::writeIsCaseInsensitive()
{
    write(kSample);
    IniFile ini(m_file);
    QVERIFY(ini.WriteString(QStringLiteral("IMPRESSAO"), QStringLiteral("LINHAS"), QStringLiteral("72")));
    // one key, the file's spelling kept, the first of the repeated sections changed
    const QByteArray c = contents();
    QVERIFY(c.contains("Linhas=72\n"));
    QVERIFY(!c.contains("LINHAS"));
    QCOMPARE(c.count("inhas"), 1);
    QCOMPARE(LeIni(m_file, QStringLiteral("impressao"), QStringLiteral("linhas")), QStringLiteral("72"));
}

void TestIni::writeRefusesBrokenNames()
{
    write(kSample);
    IniFile ini(m_file);
    // The expected warning must be announced before the call that causes it, once per call. Qt
    // Test also fails the test if the warning never comes.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("inválido")));
    // A closing bracket would end the section header early; likewise, an equals sign in a key
    // would be read back as the start of the value.
    QVERIFY(!ini.WriteString(QStringLiteral("A]B"), QStringLiteral("k"), QStringLiteral("v")));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("inválido")));
    QVERIFY(!ini.WriteString(QStringLiteral("A"), QStringLiteral("k=1"), QStringLiteral("v")));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("inválido")));
    QVERIFY(!ini.WriteString(QStringLiteral("A"), QString(), QStringLiteral("v")));
    QCOMPARE(contents(), kSample);
}

void TestIni::valueLineBreaksFlattened()
{
    IniFile ini(m_file);
    // Written as they are, these breaks would add a section and a key to the file. Each break
    // becomes one blank, the CR LF pair counting as a single break.
    QVERIFY(ini.WriteString(QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("linha1\r\n[Injetada]\nx=1")));
    QCOMPARE(ini.Sections(), QStringList{QStringLiteral("S")});
    QCOMPARE(LeIni(m_file, QStringLiteral("S"), QStringLiteral("k")), QStringLiteral("linha1 [Injetada] x=1"));
}

void TestIni::windows1252FileStaysWindows1252()
{
    // The byte E7 followed by a plain letter is not valid UTF-8, which marks the file as
    // Windows-1252. The literal is cut after \xE7 because the "ad" that follows would be taken as
    // more hex digits.
    write("[Empresa]\nNome=Cal\xE7" "ados Jo\xE3o\n");
    QCOMPARE(LeIni(m_file, QStringLiteral("Empresa"), QStringLiteral("Nome")), QStringLiteral("Calçados João"));
    QVERIFY(GravaIni(QStringLiteral("Ação"), QStringLiteral("Empresa"), QStringLiteral("Setor"), m_dir.path() + u'/',
                     QStringLiteral("Config.ini")));
    QCOMPARE(contents(), QByteArray("[Empresa]\nNome=Cal\xE7" "ados Jo\xE3o\nSetor=A\xE7\xE3o\n"));
    // a value Windows-1252 cannot hold turns the file into UTF-8 rather than losing it
    QVERIFY(GravaIni(QStringLiteral("中"), QStringLiteral("Empresa"), QStringLiteral("Outro"), m_dir.path() + u'/',
                     QStringLiteral("Config.ini")));
    QCOMPARE(LeIni(m_file, QStringLiteral("Empresa"), QStringLiteral("Outro")), QStringLiteral("中"));
    QCOMPARE(LeIni(m_file, QStringLiteral("Empresa"), QStringLiteral("Nome")), QStringLiteral("Calçados João"));
}

void TestIni::crlfKept()
{
    write("[A]\r\nx=1\r\n");
    QCOMPARE(LeIni(m_file, QStringLiteral("A"), QStringLiteral("x")), QStringLiteral("1"));
    QVERIFY(IniFile(m_file).WriteString(QStringLiteral("A"), QStringLiteral("y"), QStringLiteral("2")));
    // The added line takes the CR LF ends already used by the file.
    QCOMPARE(contents(), QByteArray("[A]\r\nx=1\r\ny=2\r\n"));
}

void TestIni::iniFileSections()
{
    write(kSample);
    IniFile ini(m_file);
    QVERIFY(ini.exists());
    // The repeated section is listed once, under the spelling of its first appearance.
    QCOMPARE(ini.Sections(), (QStringList{QStringLiteral("Impressao"), QStringLiteral("Outra")}));
    QCOMPARE(ini.ReadSection(QStringLiteral("impressao")),
             (QStringList{QStringLiteral("Porta"), QStringLiteral("Linhas"), QStringLiteral("Titulo"), QStringLiteral("Vazio"),
                          QStringLiteral("Igual")}));
    QVERIFY(ini.SectionExists(QStringLiteral("OUTRA")));
    QVERIFY(!ini.SectionExists(QStringLiteral("Nada")));
    // Vazio has no value but still counts as existing.
    QVERIFY(ini.ValueExists(QStringLiteral("Impressao"), QStringLiteral("vazio")));
    QCOMPARE(ini.ReadInteger(QStringLiteral("Impressao"), QStringLiteral("Linhas"), 0), 66);
    // The value is LPT1, not a number, so the default comes back.
    QCOMPARE(ini.ReadInteger(QStringLiteral("Impressao"), QStringLiteral("Porta"), -1), -1);
    QVERIFY(ini.WriteBool(QStringLiteral("Flags"), QStringLiteral("Ligado"), true));
    QVERIFY(ini.WriteInteger(QStringLiteral("Flags"), QStringLiteral("Num"), -7));
    // A second object reads the file afresh, so these checks don't rest on what the first one
    // holds in memory.
    IniFile again(m_file);
    QVERIFY(again.ReadBool(QStringLiteral("Flags"), QStringLiteral("Ligado"), false));
    QCOMPARE(again.ReadString(QStringLiteral("Flags"), QStringLiteral("Ligado")), QStringLiteral("1"));
    QCOMPARE(again.ReadInteger(QStringLiteral("Flags"), QStringLiteral("Num"), 0), -7);
    // The missing key is read with both defaults, as one alone could pass by returning a fixed
    // answer.
    QVERIFY(!again.ReadBool(QStringLiteral("Flags"), QStringLiteral("Nada"), false));
    QVERIFY(again.ReadBool(QStringLiteral("Flags"), QStringLiteral("Nada"), true));
}

void TestIni::eraseSectionAndDeleteKey()
{
    write(kSample);
    IniFile ini(m_file);
    QVERIFY(ini.EraseSection(QStringLiteral("IMPRESSAO")));
    // Both spellings of the section are gone, along with the comment and the blank line inside the
    // first one.
    QCOMPARE(contents(), QByteArray("; settings of the station\n"
                                    "orphan=before any section\n"
                                    "[Outra]\n"
                                    "Porta=COM1\n"));
    QVERIFY(ini.DeleteKey(QStringLiteral("outra"), QStringLiteral("PORTA")));
    // Deleting a key that isn't there counts as success.
    QVERIFY(ini.DeleteKey(QStringLiteral("outra"), QStringLiteral("nada")));
    QCOMPARE(contents(), QByteArray("; settings of the station\n"
                                    "orphan=before any section\n"
                                    "[Outra]\n"));
}

void TestIni::batchWritesWithoutAutoSave()
{
    IniFile ini(m_file);
    ini.setAutoSave(false);
    for (int i = 0; i < 5; ++i)
        QVERIFY(ini.WriteInteger(QStringLiteral("Colunas"), QStringLiteral("Col%1").arg(i), i * 10));
    // Without auto save the five writes stay in memory, yet the same object already reads them:
    // Col4 gives 4 * 10 = 40. The file appears with Save().
    QVERIFY(!QFile::exists(m_file));
    QCOMPARE(ini.ReadInteger(QStringLiteral("Colunas"), QStringLiteral("Col4"), 0), 40);
    QVERIFY(ini.Save());
    QCOMPARE(LeIni(m_file, QStringLiteral("Colunas"), QStringLiteral("Col3")), QStringLiteral("30"));
    // No lock file may remain beside the ini file once the save is done.
    QVERIFY(!QFile::exists(m_file + QStringLiteral(".lock")));
}

void TestIni::autoSaveKeepsChangesOfOthers()
{
    IniFile mine(m_file);
    // another program writes after we opened the file
    QVERIFY(GravaIni(QStringLiteral("deles"), QStringLiteral("S"), QStringLiteral("a"), m_dir.path() + u'/',
                     QStringLiteral("Config.ini")));
    // The object was made before the other write, so saving just what it knew then would drop key
    // "a". Both keys must be there afterwards.
    QVERIFY(mine.WriteString(QStringLiteral("S"), QStringLiteral("b"), QStringLiteral("meu")));
    QCOMPARE(LeIni(m_file, QStringLiteral("S"), QStringLiteral("a")), QStringLiteral("deles"));
    QCOMPARE(LeIni(m_file, QStringLiteral("S"), QStringLiteral("b")), QStringLiteral("meu"));
}

void TestIni::paths()
{
    // An explicitly set folder wins over the environment variable, so it has to be cleared before
    // the variable can be tested.
    SetProgramDir(QString());
    qputenv("PCP_PROGRAM_DIR", m_dir.filePath(QStringLiteral("prog")).toUtf8());
    QCOMPARE(ProgramDir(), m_dir.filePath(QStringLiteral("prog")) + u'/');
    QCOMPARE(IniDir(), m_dir.filePath(QStringLiteral("prog/ini/")));
    QCOMPARE(TmpDbDir(), m_dir.filePath(QStringLiteral("prog/TmpDb/")));
    // This path already ends in a separator, which must not be doubled; the one from the
    // environment had none and gained it.
    SetProgramDir(m_dir.filePath(QStringLiteral("set/")));
    QCOMPARE(ProgramDir(), m_dir.filePath(QStringLiteral("set/")));
    SetProgramDir(QString());
    QCOMPARE(ProgramDir(), m_dir.filePath(QStringLiteral("prog/")));
    qunsetenv("PCP_PROGRAM_DIR");
    QVERIFY(ProgramDir().endsWith(QStringLiteral("/pcp/program/")));

    // Variables set on the machine running the tests would otherwise hide the default folders
    // checked next.
    qunsetenv("PCP_INSTALL_DIR");
    qunsetenv("PCP_JOB_DIR");
    qunsetenv("PCP_CLIENT_DIR");
    QVERIFY(InstallDir().endsWith(QStringLiteral("/pcp/install/")));
    QVERIFY(JobDir().endsWith(QStringLiteral("/pcp/jobs/")));
    QVERIFY(ClientDir().endsWith(QStringLiteral("/pcp/client/")));
    QVERIFY(QDir::isAbsolutePath(JobDir()));
    SetJobDir(m_dir.filePath(QStringLiteral("jobs")));
    SetClientDir(m_dir.filePath(QStringLiteral("client")));
    SetInstallDir(m_dir.filePath(QStringLiteral("install")));
    QCOMPARE(JobDir(), m_dir.filePath(QStringLiteral("jobs/")));
    QCOMPARE(ClientDir(), m_dir.filePath(QStringLiteral("client/")));
    QCOMPARE(InstallDir(), m_dir.filePath(QStringLiteral("install/")));
    QVERIFY(EnsureDir(JobDir() + QStringLiteral("a/b")));
    QVERIFY(QDir(JobDir() + QStringLiteral("a/b")).exists());
    // These settings outlive the test function and init() does not reset them, so they are cleared
    // before the temporary folder they point into is deleted.
    SetJobDir({});
    SetClientDir({});
    SetInstallDir({});
}

QTEST_GUILESS_MAIN(TestIni)
#include "test_ini.moc"
