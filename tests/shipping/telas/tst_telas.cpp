// The screens of the order files, the orders-by-remessa report and the delivery programmes: their
// checks before anything is written or read, the runs a user can stop or that fail, and their
// output, on both engines.
#include "PedidosFixture.h"
#include "core/RunState.h"
#include "platform/gui/MaskEdit.h"
#include "platform/gui/MessageService.h"
#include "platform/report/telas/Preview.h"
#include "printing/PrintSettings.h"
#include "printing/TextCapture.h"
#include "shipping/ArquivoPedidos.h"
#include "shipping/telas/GeraArqPedidosPorClienteData.h"
#include "shipping/telas/GeraArqPedidosPorRemessa.h"
#include "shipping/telas/RelPedidosPorRemessa.h"
#include "shipping/telas/RelProgrEntregaCliente.h"
#include "shipping/telas/RelProgrEntregaPorRefData.h"
#include "shipping/telas/RelProgrEntregaVanx.h"
#include "shipping/telas/TelasExpedicao.h"
#include "support/PaginasTexto.h"
#include "support/TestDb.h"
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

using namespace pcp;
using namespace pcp::shipping;
using namespace pcptest;
using gui::MsgButton;
using I = Expedicao::Item;

class TstTelas : public QObject {
    Q_OBJECT
private slots:
    // This is global data: each test runs once for every engine row, and globalEngine() reads the
    // current one. A test with its own rows runs all of them on each engine, so the five rows of
    // arquivoAnteriorFica are repeated per engine.
    void initTestCase_data() { engineRows(); }
    void init()
    {
        // The run state is global to the process, so it is reset before each test and filled
        // again; otherwise a value set by one test would reach the next. The "Q" set here shows up
        // in the title line of the order file, "REMESSA Q  CLIENTE".
        ResetRunState();
        Run().cFantasiaFilial = u"Q"_s;
        Run().cNomeFilial = u"FILIAL UM"_s;
        Run().cModulo = u"PCP"_s;
        Run().cDirIni = ini_.path();
    }
    void remessaPrimeiraEmBranco();
    void remessaCaixaNaoNumero();
    void remessaGravaEFecha();
    void arquivoAnteriorFica_data();
    void arquivoAnteriorFica();
    void clienteDataConfereAntes_data();
    void clienteDataConfereAntes();
    void clienteDataGrava();
    void arquivoSemPedidos_data();
    void arquivoSemPedidos();
    void pedidosPorRemessa();
    void pedidosPorRemessaFaixa();
    void pedidosPorRemessaTotais();
    void entregaClienteDataVazia();
    void entregaClientePeriodoInicial();
    void entregaClienteVisualizaEFecha();
    void vanxImprimirAntesDoOk();
    void vanxClientesDaGrade();
    void vanxHistoricoGuardado();
    void embalamentoConfere_data();
    void embalamentoConfere();
    void embalamentoFicaAberta();

private:
    // The directory lives as long as the test object and init() does not empty it, so a file put
    // there by one test is still there for the next.
    QTemporaryDir ini_;
};

// An empty first box: its message and nothing asked.
void TstTelas::remessaPrimeiraEmBranco()
{
    // The order of these locals matters: the fixture and the screen both work on db, so it is
    // built first and destroyed last.
    TestDb db(globalEngine());
    Expedicao f(*db);
    gui::ScopedScript s;
    QPointer<TfoGeraArqPedidosPorRemessa> t = new TfoGeraArqPedidosPorRemessa(&*db, 1);
    t->show();
    QCOMPARE(t->remessas.size(), 20);
    // The object names do not follow the index: the twentieth box, index 19, is Edit40.
    QCOMPARE(t->remessas[19]->objectName(), u"Edit40"_s);
    // The fourth box is filled and the first left empty, which shows that one filled box is not
    // enough: the first must have a value.
    t->remessas[3]->setText(u"7"_s);
    t->btnOKClick();
    QCOMPARE(s->texts(), QStringList{u"1ª Remessa em branco."_s});
    QVERIFY(t->isVisible());
    // The screen stayed open after the refusal and has no parent, so the test has to delete it.
    delete t;
}

// A box that is not a programme number is said before any dialog.
void TstTelas::remessaCaixaNaoNumero()
{
    TestDb db(globalEngine());
    Expedicao f(*db);
    gui::ScopedScript s;
    QPointer<TfoGeraArqPedidosPorRemessa> t = new TfoGeraArqPedidosPorRemessa(&*db, 1);
    t->show();
    t->remessas[0]->setText(u"7"_s);
    // The whole text must be a number. A leading 7 is not enough, and the message quotes the box
    // as typed.
    t->remessas[5]->setText(u"7 OR 1=1"_s);
    // This is the highest 32-bit signed integer, so the box passes and the message names only the
    // sixth one.
    t->remessas[6]->setText(u"2147483647"_s);   // ten digits fit
    QCOMPARE(t->remessas[6]->text(), u"2147483647"_s);
    t->btnOKClick();
    QCOMPARE(s->texts(), QStringList{u"'7 OR 1=1' não é um valor inteiro válido"_s});
    // the other empty boxes took the first one's programme
    QCOMPARE(t->remessas[19]->text(), u"7"_s);
    QVERIFY(t->isVisible());
    delete t;
}

// Only the first box: the file of that programme under the name chosen, over the file that was
// there; the screen closes.
void TstTelas::remessaGravaEFecha()
{
    TestDb db(globalEngine());
    Expedicao f(*db);
    pedidos(f);
    QTemporaryDir dir;
    const QString caminho = dir.filePath(u"PED.TXT"_s);
    // The file has to exist before the click, or the question about writing over it would not come
    // up.
    grava(caminho, "ANTERIOR\r\n");
    gui::ScopedScript s;
    // The answers are queued ahead in the order the run asks: the path for the save dialog, Ok to
    // write over the file, Yes to the confirmation.
    s->answerFile(caminho);
    s->answer(MsgButton::Ok);
    s->answer(MsgButton::Yes);
    QPointer<TfoGeraArqPedidosPorRemessa> t = new TfoGeraArqPedidosPorRemessa(&*db, 1);
    t->show();
    t->remessas[0]->setText(u"7"_s);
    t->btnOKClick();
    // The script also records the save dialog, whose text is the suggested name built from today's
    // date. The three entries thus fix the order of the dialogs as well as their wording.
    QCOMPARE(s->texts(), (QStringList{NomeArquivoPedidos(QDate::currentDate()), u"Arquivo "_s + caminho + u" já existe. Regravar ? "_s,
                                      u"Confirma Geração?"_s}));
    QCOMPARE(s->shown[0].caption, u"Gravar arquivo em"_s);
    QCOMPARE(s->shown[1].caption, u"REGRAVAR"_s);
    const QByteArray b = le(caminho);
    // Four line ends are the title line and three lines of orders.
    QCOMPARE(b.count("\r\n"), 4);
    QVERIFY(b.startsWith("REMESSA Q  CLIENTE"));
    // The line end in the pattern ties the programme to the start of a line, so a 7 elsewhere in
    // the file does not match.
    QVERIFY(b.contains("\r\n7           ANA MODAS"));
    QTRY_VERIFY(t.isNull());
    // Hidden files are listed too, so a working file left beside the result would fail the test.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{u"PED.TXT"_s});
}

void TstTelas::arquivoAnteriorFica_data()
{
    QTest::addColumn<QString>("caso");
    // Each entry is the caption of a dialog or the start of its text, in the order shown, so the
    // length of the list tells how far the run gets. "falha" is no text of the screen but a mark
    // for a message of kind Error, whose wording is not compared.
    QTest::addColumn<QStringList>("textos");
    const QString d = u"Gravar arquivo em"_s;
    QTest::newRow("cancel in the save dialog") << u"cancela"_s << QStringList{d};
    QTest::newRow("not to write over it") << u"naoRegrava"_s << QStringList{d, u"REGRAVAR"_s};
    QTest::newRow("No to the confirmation") << u"recusa"_s << QStringList{d, u"REGRAVAR"_s, u"Confirma Geração?"_s};
    QTest::newRow("a table missing") << u"banco"_s << QStringList{d, u"REGRAVAR"_s, u"Confirma Geração?"_s, u"falha"_s};
    QTest::newRow("the disk refuses the bytes") << u"disco"_s
                                                << QStringList{d, u"REGRAVAR"_s, u"Confirma Geração?"_s, u"Erro ao gravar no Arquivo"_s};
}

// A run the user stops, or that fails, leaves the file that was there byte for byte and no other
// file; the screen stays open.
void TstTelas::arquivoAnteriorFica()
{
    QFETCH(QString, caso);
    QFETCH(QStringList, textos);
    TestDb db(globalEngine());
    Expedicao f(*db);
    pedidos(f);
    QTemporaryDir dir;
    const QString caminho = dir.filePath(u"PED.TXT"_s);
    // The byte C7 followed by a line end is not valid UTF-8, so the comparison at the end would
    // also notice a file that had been read as text and written back.
    const QByteArray anterior = "REMESSA AN  CLIENTE\r\n1  \xC7\r\n";
    grava(caminho, anterior);
    // The table goes only after the fixture has filled it, and the run meets the loss after the
    // confirmation, when it reads the orders.
    if (caso == u"banco"_s) db->exec(u"DROP TABLE OSI"_s);
    gui::ScopedScript s;
    // An empty optional is the user leaving the save dialog without a name.
    s->answerFile(caso == u"cancela"_s ? std::optional<QString>() : std::optional<QString>(caminho));
    // In the cases that stop early the later answers are simply never asked for: "cancela" uses
    // neither of these two, "naoRegrava" only the first.
    s->answer(caso == u"naoRegrava"_s ? MsgButton::Cancel : MsgButton::Ok);
    s->answer(caso == u"recusa"_s ? MsgButton::No : MsgButton::Yes);
    QPointer<TfoGeraArqPedidosPorRemessa> t = new TfoGeraArqPedidosPorRemessa(&*db, 1);
    t->show();
    t->remessas[0]->setText(u"7"_s);
    {
        // The inner block keeps the limit to the click alone, so that it is gone before the files
        // are read back. The optional leaves the other cases without a limit.
        std::optional<LimiteDeArquivo> limite;
        if (caso == u"disco"_s) limite.emplace(1000);
        t->btnOKClick();
    }
    // The count is compared first because a failed QCOMPARE leaves the test, which keeps the index
    // below within the messages shown.
    QCOMPARE(s->shown.size(), textos.size());
    for (int i = 0; i < textos.size(); ++i) {
        const gui::ShownMessage& m = s->shown[i];
        if (textos[i] == u"falha"_s) QCOMPARE(m.kind, gui::MsgKind::Error);
        else QVERIFY2(m.caption == textos[i] || m.text.startsWith(textos[i]), qPrintable(m.text));
    }
    QCOMPARE(le(caminho), anterior);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{u"PED.TXT"_s});
    QVERIFY(t->isVisible());
    // The run must give the button back after every way of stopping, or the user could not try
    // again.
    QVERIFY(t->btnOK->isEnabled());
    delete t;
}

void TstTelas::clienteDataConfereAntes_data()
{
    QTest::addColumn<QString>("cliIni");
    QTest::addColumn<QString>("dataIni");
    QTest::addColumn<QString>("mensagem");
    // Each row has one wrong value and leaves the others good, so the single message can come only
    // from the check under test.
    QTest::newRow("a customer code that is not a number") << u"12A"_s << u"02/11/2026"_s << u"'12A' não é um valor inteiro válido"_s;
    // The message quotes the blank mask with its slashes, not an empty string, and names the
    // field.
    QTest::newRow("an empty date") << u"0"_s << QString() << u"Emissão Inicial: '  /  /    ' não é uma data válida"_s;
    QTest::newRow("a date that is no date") << u"0"_s << u"31/02/2026"_s << u"Emissão Inicial: '31/02/2026' não é uma data válida"_s;
    // This is one more than 2147483647, the highest 32-bit integer: the length fits the box and
    // only the value is refused.
    QTest::newRow("ten digits, beyond the whole numbers") << u"2147483648"_s << u"02/11/2026"_s
                                                          << u"'2147483648' não é um valor inteiro válido"_s;
}

// The customer range and the period are checked before the save dialog.
void TstTelas::clienteDataConfereAntes()
{
    QFETCH(QString, cliIni);
    QFETCH(QString, dataIni);
    QFETCH(QString, mensagem);
    TestDb db(globalEngine());
    Expedicao f(*db);
    gui::ScopedScript s;
    QPointer<TfoGeraArqPedidosPorClienteData> t = new TfoGeraArqPedidosPorClienteData(&*db, 1);
    t->show();
    QCOMPARE(t->Edit1->text(), u"0"_s);
    QCOMPARE(t->Edit2->text(), u"999999"_s);
    // value_or turns a missing date into an invalid QDate, which fails the comparison instead of
    // reading an empty optional. The period opens on the last 30 days up to today.
    QCOMPARE(t->MaskEdit1->date(false).value_or(QDate()), QDate::currentDate().addDays(-30));
    QCOMPARE(t->MaskEdit2->date(false).value_or(QDate()), QDate::currentDate());
    t->Edit1->setText(cliIni);
    // An empty dataIni means the mask is emptied; otherwise the date opened with, 30 days ago,
    // would stay and pass the check.
    if (dataIni.isEmpty()) t->MaskEdit1->clear();
    else t->MaskEdit1->setText(dataIni);
    t->btnOKClick();
    // The list has one entry, so the save dialog, which would have been recorded too, was not
    // opened.
    QCOMPARE(s->texts(), QStringList{mensagem});
    QVERIFY(t->isVisible());
    delete t;
}

// The period's file under a new name; the screen closes.
void TstTelas::clienteDataGrava()
{
    TestDb db(globalEngine());
    Expedicao f(*db);
    pedidos(f);
    QTemporaryDir dir;
    const QString caminho = dir.filePath(u"NOVO.TXT"_s);
    gui::ScopedScript s;
    s->answerFile(caminho);
    // NOVO.TXT does not exist yet, so there is no question about writing over it and one button
    // answer is enough.
    s->answer(MsgButton::Yes);
    QPointer<TfoGeraArqPedidosPorClienteData> t = new TfoGeraArqPedidosPorClienteData(&*db, 1);
    t->show();
    t->MaskEdit1->setDate(QDate(2026, 11, 2));
    t->MaskEdit2->setDate(QDate(2026, 11, 30));
    t->btnOKClick();
    QCOMPARE(s->texts(), (QStringList{NomeArquivoPedidos(QDate::currentDate()), u"Confirma Geração?"_s}));
    const QByteArray b = le(caminho);
    QCOMPARE(b.count("\r\n"), 4);
    // The first line end stands at byte 348 (313 + 35), which fixes the length of the title line.
    QCOMPARE(b.indexOf("\r\n"), 313 + 7 * 5);
    QTRY_VERIFY(t.isNull());
}

void TstTelas::arquivoSemPedidos_data()
{
    QTest::addColumn<bool>("porRemessa");
    QTest::newRow("by remessa, programmes without orders") << true;
    QTest::newRow("by customer and date, a period without orders") << false;
}

// A run that finds no order writes the file of its title line alone, says so, and the screen stays
// open for another choice.
void TstTelas::arquivoSemPedidos()
{
    QFETCH(bool, porRemessa);
    TestDb db(globalEngine());
    Expedicao f(*db);
    pedidos(f);
    QTemporaryDir dir;
    const QString caminho = dir.filePath(u"PED.TXT"_s);
    gui::ScopedScript s;
    s->answerFile(caminho);
    s->answer(MsgButton::Yes);
    // The pointer is of a type common to both screens, so the checks at the end serve either
    // branch, while r and c give access to the fields of each.
    QPointer<ReportScreen> t;
    QString aviso;
    if (porRemessa) {
        auto* r = new TfoGeraArqPedidosPorRemessa(&*db, 1);
        t = r;
        r->show();
        // The fixture has no order in programme 12, yet the number itself is valid, so the run
        // goes through all its dialogs.
        r->remessas[0]->setText(u"12"_s);
        r->btnOKClick();
        aviso = u"Nenhum pedido nas remessas informadas: o arquivo foi gravado só com o cabeçalho."_s;
    } else {
        auto* c = new TfoGeraArqPedidosPorClienteData(&*db, 1);
        t = c;
        c->show();
        c->MaskEdit1->setDate(QDate(2025, 1, 1));
        c->MaskEdit2->setDate(QDate(2025, 1, 31));
        c->btnOKClick();
        aviso = u"Nenhum pedido dos clientes e do período informados: o arquivo foi gravado só com o cabeçalho."_s;
    }
    // The notice comes last, after the confirmation, and says that the file has been written.
    QCOMPARE(s->texts(), (QStringList{NomeArquivoPedidos(QDate::currentDate()), u"Confirma Geração?"_s, aviso}));
    // One line end means the title line alone.
    QCOMPARE(le(caminho).count("\r\n"), 1);
    // The null test goes first because a screen that had closed itself would leave nothing to call
    // isVisible() on.
    QVERIFY(!t.isNull() && t->isVisible());
    delete t;
}

namespace {

// Programmes 7 and 8: order 400 has rows in both (2.5 and 3.5 pairs of sizes 35 and 36 with two
// upper materials in 7, one pair of size 37 in 8); order 401 of programme 8 brings eight sizes
// more, eleven in all; programme 9 is outside.
void remessas(Expedicao& f)
{
    f.produto(100, u"REF-1"_s, u"SAPATO"_s).produto(500, u"C500"_s, u"COURO LISO"_s).produto(506, u"C506"_s, u"NAPA"_s);
    f.produto(507, u"C507"_s, u"SOLA PU"_s);
    // Uses 1 and 7 are the same word in different case, and both count as upper material. With the
    // rows below, order 400 prints "COURO LISO / NAPA /", and the sole, product 507, stays out.
    f.aplica(1, u"CABEDAL"_s).aplica(2, u"SOLA"_s).aplica(7, u"Cabedal"_s);
    f.osi(910, 1, 1, 500).osi(910, 2, 2, 507).osi(910, 3, 7, 506);
    // num is the row and seq the item: rows with the same seq print on one line, as sizes 35 and
    // 36 of order 400 do. An item without os has no link to the materials of 910 and prints an
    // empty material column.
    auto item = [&](int pedido, int num, int seq, int prog, const QString& tam, double q, int os = 0) {
        I i{pedido, 20, num, seq, 100, prog, os};
        i.tamanho = tam, i.quantidade = q;
        f.item(i);
    };
    item(400, 1, 1, 7, u"35"_s, 2.5, 910);
    item(400, 2, 1, 7, u"36"_s, 3.5, 910);
    item(400, 3, 2, 8, u"37"_s, 1);
    int n = 0;
    // With sizes 35 to 37 of order 400 these make 33 to 43. The page has ten size columns, so size
    // 43 gets none, but its pair still counts: order 401 shows seven sizes and 8 pairs.
    for (const char* t : {"33", "34", "38", "39", "40", "41", "42", "43"}) item(401, ++n, 1, 8, QString::fromLatin1(t), 1);
    // The 50 pairs of programme 9 would stand out in the totals if the range let them in.
    item(402, 1, 1, 9, u"35"_s, 50);
}

} // namespace

// The golden page over programmes 7 and 8: the order in both is listed in each with its own rows,
// halves to the even pair, ten size columns of eleven sizes, totals above zero.
void TstTelas::pedidosPorRemessa()
{
    TestDb db(globalEngine());
    Expedicao f(*db);
    remessas(f);
    CapturaRelatorio cap;
    // The clock is fixed so that the expected page does not depend on when the test runs.
    Hooks().agora = [] { return QDateTime(QDate(2024, 3, 5), QTime(8, 0, 1)); };
    gui::ScopedScript s;
    s->answer(MsgButton::Yes);
    QPointer<TfoRelPedidosPorRemessa> t = new TfoRelPedidosPorRemessa(&*db, 1);
    t->show();
    QCOMPARE(t->Edit1->text(), u"0"_s);
    QCOMPARE(t->Edit2->text(), u"999999"_s);
    t->Edit1->setText(u"7"_s);
    t->Edit2->setText(u"8"_s);
    t->Button1Click();
    QCOMPARE(s->texts(), QStringList{u"Confirma Emissao"_s});
    QTRY_VERIFY(t.isNull());
    const QString titulo = u"RELATORIO DE PEDIDOS POR REMESSA DE 7 A 8"_s;
    QStringList pagina = cabecalhoPadrao(132, titulo, 1);
    QString l1 = poe(132, {{1, u"PEDIDO"_s}, {8, u"MODELO"_s}, {28, u"MATERIAL"_s}, {74, u"PARES"_s}});
    // Column positions count from 1 and QString::replace from 0, hence the -1. Size 33 stands at
    // column 81 and each further size five columns on, up to size 42 at 126.
    for (int t = 33; t <= 42; ++t) l1.replace(81 + 5 * (t - 33) - 1, 4, u"  "_s + QString::number(t));
    pagina << l1.trimmed() << QString(132, u'-');
    // Size 35 falls at column 91 (81 + 5 * 2) and size 36 at 96. The 2.5 pairs round to 2 and the
    // 3.5 to 4, so the item has 6. The general total is 6 + 1 + 8 = 15, the sum of the rounded
    // figures.
    pagina << linha(132, {{1, u"400"_s}, {8, u"REF-1"_s}, {28, u"COURO LISO / NAPA /"_s}, {74, u"    6"_s}, {91, u"   2"_s}, {96, u"   4"_s}})
           << linha(132, {{60, u"TOTAL PEDIDO:"_s}, {74, u"    6"_s}}) << QString() << QString()
           << linha(132, {{1, u"400"_s}, {8, u"REF-1"_s}, {74, u"    1"_s}, {101, u"   1"_s}})
           << linha(132, {{60, u"TOTAL PEDIDO:"_s}, {74, u"    1"_s}}) << QString() << QString()
           << linha(132, {{1, u"401"_s}, {8, u"REF-1"_s}, {74, u"    8"_s}, {81, u"   1"_s}, {86, u"   1"_s}, {106, u"   1"_s},
                          {111, u"   1"_s}, {116, u"   1"_s}, {121, u"   1"_s}, {126, u"   1"_s}})
           << linha(132, {{60, u"TOTAL PEDIDO:"_s}, {74, u"    8"_s}}) << QString()
           << linha(132, {{60, u"TOTAL GERAL:"_s}, {73, u"    15"_s}});
    // diferenca gives an empty text when the pages match; otherwise its text becomes the failure
    // message.
    const QString d = diferenca(cap.paginas(), {pagina});
    QVERIFY2(d.isEmpty(), qPrintable(d));
}

// A range without orders prints nothing; a range that is not a number is said first.
void TstTelas::pedidosPorRemessaFaixa()
{
    TestDb db(globalEngine());
    Expedicao f(*db);
    remessas(f);
    CapturaRelatorio cap;
    gui::ScopedScript s;
    QPointer<TfoRelPedidosPorRemessa> t = new TfoRelPedidosPorRemessa(&*db, 1);
    t->show();
    t->Edit2->setText(u"oito"_s);
    t->Button1Click();
    // No "Confirma Emissao" appears, so the numbers are checked before the question is asked, and
    // no print job is started.
    QCOMPARE(s->texts(), QStringList{u"'oito' não é um valor inteiro válido"_s});
    QVERIFY(cap.trabalhos.isEmpty());
    s->clear();
    s->answer(MsgButton::Yes);
    t->Edit1->setText(u"20"_s);
    t->Edit2->setText(u"30"_s);
    t->Button1Click();
    // The confirmation comes before the orders are read, so a range with nothing in it is still
    // asked about. No further message follows.
    QCOMPARE(s->texts(), QStringList{u"Confirma Emissao"_s});
    QVERIFY(cap.paginas().isEmpty());
    delete t;
}

// Over two pages: items of zero or fewer pairs print no pairs and add nothing to the totals,
// which are what the item lines show, the last item too; a size twice in one item shows its sum; sizes count per item.
void TstTelas::pedidosPorRemessaTotais()
{
    TestDb db(globalEngine());
    Expedicao f(*db);
    f.produto(100, u"REF-1"_s, u"SAPATO"_s);
    // num goes up with every row and seq with every call, so one call makes one item however many
    // sizes it has.
    int num = 0, seq = 0;
    auto item = [&](const QList<std::pair<QString, double>>& linhas) {
        ++seq;
        for (const auto& [tam, q] : linhas) {
            I i{900, 20, ++num, seq, 100, 5};
            i.tamanho = tam, i.quantidade = q;
            f.item(i);
        }
    };
    // These twenty items fill the first page, one line each, and leave the special cases to the
    // second.
    for (int k = 0; k < 20; ++k) item({{u"33"_s, 1}});
    item({{u"33"_s, -2}});
    // The item comes to 3 - 3 = 0 pairs, so its line shows no sizes either, not even the 3 of size
    // 35.
    item({{u"35"_s, 3}, {u"36"_s, -3}});
    // The same size in two rows gives one figure, 2 + 3 = 5, in the column of size 34.
    item({{u"34"_s, 2}, {u"34"_s, 3}});
    item({{u"33"_s, 1}});
    // With 30 here the page breaks after the twentieth item, which the two expected pages depend
    // on.
    CapturaRelatorio cap(30);
    Hooks().agora = [] { return QDateTime(QDate(2024, 3, 5), QTime(8, 0, 1)); };
    gui::ScopedScript s;
    s->answer(MsgButton::Yes);
    QPointer<TfoRelPedidosPorRemessa> t = new TfoRelPedidosPorRemessa(&*db, 1);
    t->show();
    t->Edit1->setText(u"5"_s);
    t->Edit2->setText(u"5"_s);
    t->Button1Click();
    QTRY_VERIFY(t.isNull());
    const QString titulo = u"RELATORIO DE PEDIDOS POR REMESSA DE 5 A 5"_s;
    QString l1 = poe(132, {{1, u"PEDIDO"_s}, {8, u"MODELO"_s}, {28, u"MATERIAL"_s}, {74, u"PARES"_s}});
    // The headings run only over the sizes found, 33 to 36. Size 36 has its column although its
    // one row is negative.
    for (int t = 33; t <= 36; ++t) l1.replace(81 + 5 * (t - 33) - 1, 4, u"  "_s + QString::number(t));
    const QString um = linha(132, {{1, u"900"_s}, {8, u"REF-1"_s}, {74, u"    1"_s}, {81, u"   1"_s}});
    // An item without pairs keeps its line, with order and model, but leaves the pairs and size
    // columns blank.
    const QString semPares = linha(132, {{1, u"900"_s}, {8, u"REF-1"_s}});
    QStringList p1 = cabecalhoPadrao(132, titulo, 1);
    p1 << l1.trimmed() << QString(132, u'-');
    for (int k = 0; k < 20; ++k) p1 << um;
    QStringList p2 = cabecalhoPadrao(132, titulo, 2);
    // The second page repeats the headings and goes on with the last four items: two without
    // pairs, then 5 and 1. The total is carried over from the first page: 20 + 5 + 1 = 26. Adding
    // the negative rows as they stand would give 24.
    p2 << l1.trimmed() << QString(132, u'-') << semPares << semPares
       << linha(132, {{1, u"900"_s}, {8, u"REF-1"_s}, {74, u"    5"_s}, {86, u"   5"_s}}) << um
       << linha(132, {{60, u"TOTAL PEDIDO:"_s}, {74, u"   26"_s}}) << QString()
       << linha(132, {{60, u"TOTAL GERAL:"_s}, {73, u"    26"_s}});
    const QString d = diferenca(cap.paginas(), {p1, p2});
    QVERIFY2(d.isEmpty(), qPrintable(d));
}

// An emptied date is refused with its message before anything is read.
void TstTelas::entregaClienteDataVazia()
{
    TestDb db(globalEngine());
    Expedicao f(*db);
    db->exec(u"DROP TABLE ObsPdcpi"_s);   // nothing may read
    gui::ScopedScript s;
    report::ScopedPreviewCapture cap;
    QPointer<TfoRelProgrEntregaCliente> t = new TfoRelProgrEntregaCliente(&*db, 1);
    t->show();
    t->MaskEdit3->setText(QString());
    // An emptied mask still shows its slashes, so it is isBlank() that confirms the field holds no
    // date.
    QVERIFY(t->MaskEdit3->isBlank());
    t->Button1Click();
    QCOMPARE(s->texts(), QStringList{u"Data Emissão Inicial: '  /  /    ' não é uma data válida"_s});
    QVERIFY(cap.documents.isEmpty());
    QVERIFY(t->isVisible());
    delete t;
}

// The screen opens on a period its run takes: issued in the last year, delivered from today
// to a year ahead.
void TstTelas::entregaClientePeriodoInicial()
{
    TestDb db(globalEngine());
    Expedicao f(*db);
    // The day is taken once, so the fixture and the expected periods are worked out from the same
    // date.
    const QDate hoje = QDate::currentDate();
    // The order was issued ten days ago and its item is due in ten days, so it lies inside both
    // periods the screen proposes and must print with no field touched.
    f.cliente(21, u"ANA MODAS"_s, u"ANINHA"_s).cabecalho({500, 21, hoje.addDays(-10)});
    I a{500, 21, 1, 1, 100, 7};
    a.entrega = hoje.addDays(10);
    f.item(a);
    gui::ScopedScript s;
    report::ScopedPreviewCapture cap;
    QPointer<TfoRelProgrEntregaCliente> t = new TfoRelProgrEntregaCliente(&*db, 1);
    t->show();
    // The field numbers do not follow the periods: MaskEdit3 and MaskEdit4 hold the issue dates,
    // MaskEdit1 and MaskEdit2 the delivery dates.
    QCOMPARE(t->MaskEdit3->date(false).value_or(QDate()), hoje.addYears(-1));
    QCOMPARE(t->MaskEdit4->date(false).value_or(QDate()), hoje);
    QCOMPARE(t->MaskEdit1->date(false).value_or(QDate()), hoje);
    QCOMPARE(t->MaskEdit2->date(false).value_or(QDate()), hoje.addYears(1));
    t->Button1Click();
    // This screen previews without asking for a confirmation, so no answer is queued and no
    // message may appear.
    QVERIFY(s->texts().isEmpty());
    QCOMPARE(cap.documents.size(), 1);
    QCOMPARE(cap.last().pages[0].texts(u"QRDBTextNome"_s), QStringList{u"ANA MODAS"_s});
    QTRY_VERIFY(t.isNull());
}

// With typed dates the run previews and the screen closes. The issue period begins and ends on the
// day of the order, 1 December, which shows that both ends are included.
void TstTelas::entregaClienteVisualizaEFecha()
{
    TestDb db(globalEngine());
    Expedicao f(*db);
    f.cliente(21, u"ANA MODAS"_s, u"ANINHA"_s).cabecalho({500, 21, QDate(2026, 12, 1)});
    I a{500, 21, 1, 1, 100, 7};
    a.entrega = QDate(2026, 12, 10);
    f.item(a);
    gui::ScopedScript s;
    report::ScopedPreviewCapture cap;
    QPointer<TfoRelProgrEntregaCliente> t = new TfoRelProgrEntregaCliente(&*db, 1);
    t->show();
    t->MaskEdit3->setDate(QDate(2026, 12, 1));
    t->MaskEdit4->setDate(QDate(2026, 12, 1));
    t->MaskEdit1->setDate(QDate(2026, 12, 1));
    t->MaskEdit2->setDate(QDate(2026, 12, 31));
    t->Button1Click();
    QVERIFY(s->texts().isEmpty());
    QCOMPARE(cap.documents.size(), 1);
    QCOMPARE(cap.last().pages[0].texts(u"QRDBTextNome"_s), QStringList{u"ANA MODAS"_s});
    QTRY_VERIFY(t.isNull());
}

namespace {

// Three customers with one order each, alike in item, pairs and delivery, so that only the
// customer tells them apart in the grid and on the page. The codes do not follow the names: ANINHA
// is 21 and JOÃO is 20, which lets a test see how the grid is sorted.
void vanx(Expedicao& f)
{
    f.cliente(20, u"JOÃO CALÇADOS"_s, u"JOÃO"_s).cliente(21, u"ANA MODAS"_s, u"ANINHA"_s).cliente(22, u"ZECA"_s, u"ZECA"_s);
    f.produto(100, u"REF-1"_s, u"SAPATO"_s);
    for (auto [pedido, cliente, oc] : {std::tuple{600, 20, u"OC-1"_s}, {601, 21, u"OC-2"_s}, {602, 22, u"OC-3"_s}}) {
        f.cabecalho({pedido, cliente, QDate(2026, 12, 1), 0, 0, u"VEN"_s, oc});
        I i{pedido, cliente, 1, 1, 100, 7};
        // The delivery date goes into entregaPrev here, whereas the tests of
        // TfoRelProgrEntregaCliente set entrega.
        i.tamanho = u"35"_s, i.quantidade = 10, i.entregaPrev = QDate(2026, 12, 10);
        f.item(i);
    }
}

} // namespace

// "Imprimir" before any "OK" says so and prints nothing.
void TstTelas::vanxImprimirAntesDoOk()
{
    TestDb db(globalEngine());
    Expedicao f(*db);
    // There are orders to print, so the message can come only from the missing "OK" and not from
    // an empty result.
    vanx(f);
    gui::ScopedScript s;
    report::ScopedPreviewCapture cap;
    QPointer<TfoRelProgrEntregaVanx> t = new TfoRelProgrEntregaVanx(&*db, 1);
    t->show();
    t->Button3Click();
    QCOMPARE(s->texts(), QStringList{u"Clique em OK para selecionar os pedidos antes de imprimir."_s});
    QVERIFY(cap.documents.isEmpty());
    delete t;
}

// Two customers double-clicked in the grid: their codes each followed by a comma; "Imprimir"
// drops the last comma and prints those two, twice alike; the screen stays open; a refused
// "OK" empties the grid and the result.
void TstTelas::vanxClientesDaGrade()
{
    TestDb db(globalEngine());
    Expedicao f(*db);
    vanx(f);
    gui::ScopedScript s;
    report::ScopedPreviewCapture cap;
    QPointer<TfoRelProgrEntregaVanx> t = new TfoRelProgrEntregaVanx(&*db, 1);
    t->show();
    QCOMPARE(t->JvDateEdit1->date(false).value_or(QDate()), QDate::currentDate());
    t->JvDateEdit1->setDate(QDate(2026, 12, 1));
    t->JvDateEdit2->setDate(QDate(2026, 12, 31));
    t->Button1Click();
    QVERIFY(s->texts().isEmpty());
    QCOMPARE(t->DBGrid1->rowCount(), 3);
    // The first row is ANINHA, code 21, so the grid is not in order of code. Rows 0 and 2 picked
    // below are therefore customers 21 and 22, and customer 20 is the one passed over.
    QCOMPARE(t->DBGrid1->item(0, 1)->text(), u"ANINHA"_s);
    // The field starts at "0", and the first double click replaces that instead of adding to it:
    // the text ends as "21,22," and not "0,21,22,".
    QCOMPARE(t->Edit1->text(), u"0"_s);
    for (int linha : {0, 2}) {
        // The handler is called directly, with no mouse event to choose a row, so the current cell
        // has to be set first.
        t->DBGrid1->setCurrentCell(linha, 0);
        t->DBGrid1DblClick();
    }
    QCOMPARE(t->Edit1->text(), u"21,22,"_s);
    // The second turn starts from "21,22", without the comma at the end, and must neither cut a
    // digit nor lose a customer.
    for (int vez = 0; vez < 2; ++vez) {
        t->Button3Click();
        QCOMPARE(t->Edit1->text(), u"21,22"_s);
        QCOMPARE(cap.last().pages[0].texts(u"QRDBTextnome"_s), (QStringList{u"ANA MODAS"_s, u"ZECA"_s}));
    }
    QVERIFY(s->texts().isEmpty());
    // The semicolon does not separate codes, so the message quotes the whole text as one wrong
    // value, and the count stays at the two documents of the loop.
    t->Edit1->setText(u"21;22"_s);
    t->Button3Click();
    QCOMPARE(s->texts(), QStringList{u"'21;22' não é um valor inteiro válido"_s});
    QCOMPARE(cap.documents.size(), 2);
    QVERIFY(t->isVisible());
    // an "OK" refused for its final date lets the earlier result go: nothing left to print
    s->clear();
    // The wrong list is put back to "0", which leaves the emptied final date as the only thing to
    // refuse.
    t->Edit1->setText(u"0"_s);
    t->JvDateEdit2->setText(QString());
    t->Button1Click();
    QCOMPARE(s->texts(), QStringList{u"Data Entrega Final: '  /  /    ' não é uma data válida"_s});
    QCOMPARE(t->DBGrid1->rowCount(), 0);
    s->clear();
    // The same message as on a screen just opened shows that the earlier result is gone, even
    // though it had been printed twice.
    t->Button3Click();
    QCOMPARE(s->texts(), QStringList{u"Clique em OK para selecionar os pedidos antes de imprimir."_s});
    QCOMPARE(cap.documents.size(), 2);
    delete t;
}

// "Histórico" comes back when the screen is opened again.
void TstTelas::vanxHistoricoGuardado()
{
    TestDb db(globalEngine());
    Expedicao f(*db);
    {
        // The first screen is closed and destroyed at the end of this block, so the text found by
        // the second can come only from what was stored.
        TfoRelProgrEntregaVanx t(&*db, 1);
        t.show();
        t.Edit6->setText(u"55"_s);
        t.close();
    }
    TfoRelProgrEntregaVanx t(&*db, 1);
    // The second screen is not shown before the check, so the stored text must be in place once it
    // is constructed.
    QCOMPARE(t.Edit6->text(), u"55"_s);
}

void TstTelas::embalamentoConfere_data()
{
    QTest::addColumn<QString>("ini");
    QTest::addColumn<QString>("fim");
    QTest::addColumn<QString>("referencia");
    QTest::addColumn<QString>("historicos");
    QTest::addColumn<QString>("mensagem");
    // The rows follow the order of the checks: dates, period, reference, history codes. Each row
    // is good up to the check it tests. In the last one, "5,X" is split at the comma, 5 passes and
    // only X is named.
    QTest::newRow("no dates") << QString() << QString() << u"REF-1"_s << QString() << u"Entrega Inicial: '  /  /    ' não é uma data válida"_s;
    QTest::newRow("the period backwards") << u"10/12/2026"_s << u"01/12/2026"_s << u"REF-1"_s << QString() << u"Período de entrega inválido."_s;
    QTest::newRow("no reference") << u"01/12/2026"_s << u"10/12/2026"_s << QString() << QString() << u"Referência deve ser informada."_s;
    QTest::newRow("a history code that is not one") << u"01/12/2026"_s << u"10/12/2026"_s << u"REF-1"_s << u"5,X"_s
                                                   << u"'X' não é um valor inteiro válido"_s;
}

// Each check stops the run before anything is read.
void TstTelas::embalamentoConfere()
{
    QFETCH(QString, ini);
    QFETCH(QString, fim);
    QFETCH(QString, referencia);
    QFETCH(QString, historicos);
    QFETCH(QString, mensagem);
    // No Expedicao is set up, since a run that stops at its checks needs no orders.
    TestDb db(globalEngine());
    gui::ScopedScript s;
    report::ScopedPreviewCapture cap;
    QPointer<TfoRelProgrEntregaPorRefData> t = new TfoRelProgrEntregaPorRefData(&*db, 1);
    t->show();
    // The dates are set as text, so that a row can also leave them empty.
    t->JvDateEdit1->setText(ini);
    t->JvDateEdit2->setText(fim);
    t->Edit2->setText(referencia);
    t->Edit1->setText(historicos);
    t->Button1Click();
    QCOMPARE(s->texts(), QStringList{mensagem});
    QVERIFY(cap.documents.isEmpty());
    delete t;
}

// The preview, and the screen open for the next run; "Históricos" comes back next time.
void TstTelas::embalamentoFicaAberta()
{
    TestDb db(globalEngine());
    Expedicao f(*db);
    // The 5 that ends the header is the history code typed into Edit1 below.
    f.cliente(20, u"LOJA"_s, u"LOJA"_s).produto(100, u"REF-1"_s, u"SAPATO"_s).cabecalho({700, 20, QDate(2026, 11, 1), 0, 0, {}, {}, {}, 5});
    I i{700, 20, 1, 1, 100, 7};
    // Delivery on 3 December lies within the period of 1 to 5 December typed below, and the 4
    // pairs are the only ones, so the grand total must be 4.
    i.tamanho = u"35"_s, i.quantidade = 4, i.entregaPrev = QDate(2026, 12, 3);
    f.item(i);
    gui::ScopedScript s;
    report::ScopedPreviewCapture cap;
    {
        QPointer<TfoRelProgrEntregaPorRefData> t = new TfoRelProgrEntregaPorRefData(&*db, 1);
        // The screen is shown before the geometry is read, as the layout gives the widgets their
        // final places only then.
        t->show();
        // the search button stands beside its field, on its row
        const QRect campo = t->Edit1->geometry(), botao = t->BotaoPesquisaHistoricos->geometry();
        QVERIFY(botao.left() >= campo.right());
        // Two vertical spans overlap when each begins before the other ends, so the button may
        // differ from the field in height and still count as being on its row.
        QVERIFY(botao.top() < campo.bottom() && campo.top() < botao.bottom());
        t->JvDateEdit1->setDate(QDate(2026, 12, 1));
        t->JvDateEdit2->setDate(QDate(2026, 12, 5));
        t->Edit2->setText(u"REF-1"_s);
        t->Edit1->setText(u"5"_s);
        t->Button1Click();
        QVERIFY(s->texts().isEmpty());
        QCOMPARE(cap.documents.size(), 1);
        QCOMPARE(cap.last().pages[0].texts(u"RLLabelTotTot"_s), QStringList{u"4"_s});
        // The preview leaves this screen open, unlike the delivery report by customer, so the test
        // closes it itself.
        QVERIFY(t->isVisible());
        t->close();
        // Closing also deletes the screen. The wait makes sure it is gone before the second one is
        // built, so that "5" is read back from storage.
        QTRY_VERIFY(t.isNull());
    }
    TfoRelProgrEntregaPorRefData t(&*db, 1);
    QCOMPARE(t.Edit1->text(), u"5"_s);
}

QTEST_MAIN(TstTelas)
#include "tst_telas.moc"
