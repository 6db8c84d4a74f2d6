// The standard grid report: column dialog, layout file per screen, the report's pages.
#include "core/RunState.h"
#include "platform/db/MemTable.h"
#include "platform/gui/DBGrid.h"
#include "platform/gui/MessageService.h"
#include "platform/sys/Paths.h"
#include "printing/PrintDevice.h"
#include "printing/PrintEngine.h"
#include "printing/PrintSettings.h"
#include "printing/RelatorioPadronizado.h"
#include "printing/TextCapture.h"
#include "printing/TipoImpr.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

using namespace pcp;
using pcp::db::FieldKind;

namespace {

// A graphic printer that keeps the width of each page it is given.
class ImpressoraRegistro : public PrintDevice {
public:
    QList<int> colunas;
    QStringList impressoras() const override { return {}; }
    QString impressoraPadrao() const override { return {}; }
    void imprimePagina(const PageBuffer&, int, int c, const PrintSettings&, const QString&) override { colunas << c; }
    void mostraProgresso(const QString&) override {}
    void progresso(const QString&) override {}
    void fechaProgresso() override {}
};

} // namespace

class TestRelPadrao : public QObject {
    Q_OBJECT
    QTemporaryDir tmp_;
    std::unique_ptr<db::MemTable> ds_;
    QList<ColunaRelatorio> grade_;

    QString layout() const { return ArquivoLayoutRelatorio(QStringLiteral("TfoCadCores")); }
    void imprime() { RelatorioPadronizado(QStringLiteral("CADASTRO DE CORES"), *ds_, grade_, QStringLiteral("TfoCadCores")); }

private Q_SLOTS:
    void init()
    {
        ResetRunState();
        ResetPrintSettings();
        LiberaTipoImpr();
        Run().cModulo = QStringLiteral("PCP");
        Run().cNomeFilial = QStringLiteral("MATRIZ");
        QDir(tmp_.filePath(QStringLiteral("program"))).removeRecursively();
        SetProgramDir(tmp_.filePath(QStringLiteral("program")));
        Hooks() = PrintHooks{};
        Hooks().impressorasSistema = [] { return QStringList{}; };
        ds_ = std::make_unique<db::MemTable>(QList<db::FieldDef>{{QStringLiteral("Codigo"), FieldKind::Integer},
                                                                 {QStringLiteral("Descricao"), FieldKind::String, 30},
                                                                 {QStringLiteral("Preco"), FieldKind::Float},
                                                                 {QStringLiteral("Cadastro"), FieldKind::Date}});
        ds_->Open();
        const QStringList nomes{QStringLiteral("PRETO"), QStringLiteral("BRANCO"), QStringLiteral("CAFÉ"),
                                QStringLiteral("VERMELHO"), QStringLiteral("AZUL")};
        for (int i = 0; i < nomes.size(); ++i) {
            ds_->Append();
            ds_->FieldByName(QStringLiteral("Codigo")) = i + 1;
            ds_->FieldByName(QStringLiteral("Descricao")) = nomes[i];
            ds_->FieldByName(QStringLiteral("Preco")) = 1.5 * (i + 1);
            ds_->FieldByName(QStringLiteral("Cadastro")).SetValue(QDate(2024, 1, i + 1));
            ds_->Post();
        }
        // Widths in pixels: 60 -> 10 characters, 180 -> 30, 48 -> 8.
        grade_ = {ColunaRelatorio(QStringLiteral("Codigo"), QStringLiteral("Código"), 60),
                  ColunaRelatorio(QStringLiteral("Descricao"), QStringLiteral("Descrição"), 180),
                  ColunaRelatorio(QStringLiteral("Preco"), QStringLiteral("Preço"), 48),
                  ColunaRelatorio(QStringLiteral("Cadastro"), QString(), 60, {}, false)};
        ds_->First();
    }
    void cleanup()
    {
        Hooks() = PrintHooks{};
        LiberaTipoImpr();
        ds_.reset();
    }

    void firstReportGoldenPage();
    void confirmSavesTheDialogsColumns();
    void restoreDropsTheLayout();
    void answeringNoPrintsNothing();
    void pageWidth_data();
    void pageWidth();
    void errorsEndTheReport();
    void staleLayoutFile();
};

void TestRelPadrao::firstReportGoldenPage()
{
    gui::ScopedScript script;
    CapturaRelatorio cap(14);
    Hooks().agora = [] { return QDateTime(QDate(2024, 3, 5), QTime(8, 0, 1)); };
    QList<ColunaRelatorio> noDialogo;
    Hooks().dialogoColunas = [&](TfoColunasRelPadrao& d) {
        // The layout file exists before the dialog opens, made from the screen's grid.
        QVERIFY(QFile::exists(layout()));
        QCOMPARE(d.windowTitle(), QStringLiteral("Aguarde o procedimento..."));
        QCOMPARE(d.size(), QSize(850, 235));
        noDialogo = d.colunas();
        d.btCancelar->click();
    };
    ds_->Next();   // the user's current record
    imprime();
    QCOMPARE(noDialogo.size(), 4);
    QCOMPARE(script->texts(), QStringList{QStringLiteral("Confirma Emissao")});
    QCOMPARE(cap.trabalhos.size(), 1);
    QCOMPARE(cap.trabalhos[0].titulo, QStringLiteral("CADASTRO DE CORES"));
    const QList<QStringList> p = cap.paginas();
    QCOMPARE(p.size(), 2);
    // Margin 5 of 14 lines: rows on lines 7..9; titles upper-cased, one empty line, no rule under them.
    const QStringList pagina1{
        QStringLiteral("PCP:MATRIZ                                                                       DATA.:05/03/2024"),
        QStringLiteral("SISTEMA: QUARVO INFORMATICA LTDA                                                    HORA.:  08:00:01"),
        QStringLiteral("CADASTRO DE CORES                                                                   PAG..:0000000001"),
        QString(100, u'-'),
        QStringLiteral("CÓDIGO    DESCRIÇÃO                     PREÇO"),
        QString(),
        QStringLiteral("1         PRETO                         1,5"),
        QStringLiteral("2         BRANCO                        3"),
        QStringLiteral("3         CAFÉ                          4,5"),
        QString(), QString(), QString(), QString(), QString()};
    QCOMPARE(p[0], pagina1);
    QCOMPARE(p[1][2].right(16), QStringLiteral("PAG..:0000000002"));
    QCOMPARE(p[1][6], QStringLiteral("4         VERMELHO                      6"));
    QCOMPARE(p[1][7], QStringLiteral("5         AZUL                          7,5"));
    QCOMPARE(p[0][3], QString(100, u'-'));   // the page is 100 columns wide
    // The user's record is where it was, and the grid refreshes again.
    QCOMPARE(ds_->FieldByName(QStringLiteral("Codigo")).AsInteger(), 2);
    QVERIFY(!ds_->ControlsDisabled());
}

void TestRelPadrao::confirmSavesTheDialogsColumns()
{
    gui::ScopedScript script;
    CapturaRelatorio cap(66);
    Hooks().dialogoColunas = [](TfoColunasRelPadrao& d) {
        // Description first, price hidden, code 36 px (6 characters), the date shown.
        QHeaderView* h = d.grdColunas->horizontalHeader();
        h->moveSection(h->visualIndex(1), 0);
        d.grdColunas->setColumnVisible(QStringLiteral("Preco"), false);
        d.grdColunas->setColumnVisible(QStringLiteral("Cadastro"), true);
        d.grdColunas->setColumnWidth(0, 36);
        d.btConfirmar->click();
    };
    imprime();
    QCOMPARE(cap.paginas().size(), 1);
    const QStringList p = cap.paginas()[0];
    QCOMPARE(p[4], QStringLiteral("DESCRIÇÃO                     CÓDIGOCADASTRO"));
    QCOMPARE(p[6], QStringLiteral("PRETO                         1     01/01/2024"));

    // The next report starts from the saved choice.
    QList<ColunaRelatorio> inicio;
    Hooks().dialogoColunas = [&](TfoColunasRelPadrao& d) {
        inicio = d.colunas();
        d.btCancelar->click();
    };
    imprime();
    QCOMPARE(inicio.size(), 4);
    QCOMPARE(inicio[0].field, QStringLiteral("Descricao"));
    QCOMPARE(inicio[1].field, QStringLiteral("Codigo"));
    QCOMPARE(inicio[1].width, 36);
    QCOMPARE(inicio[1].title, QStringLiteral("Código"));
    QVERIFY(!inicio[2].visible);
    QCOMPARE(inicio[2].width, 48);
    QVERIFY(inicio[3].visible);
    QCOMPARE(cap.paginas()[0][6], QStringLiteral("PRETO                         1     01/01/2024"));
}

void TestRelPadrao::restoreDropsTheLayout()
{
    gui::ScopedScript script;
    CapturaRelatorio cap(66);
    Hooks().dialogoColunas = [](TfoColunasRelPadrao& d) {
        d.grdColunas->setColumnVisible(QStringLiteral("Descricao"), false);
        d.btConfirmar->click();
    };
    imprime();
    // "Restaurar": this print still uses the dialog's columns...
    Hooks().dialogoColunas = [](TfoColunasRelPadrao& d) {
        d.grdColunas->setColumnVisible(QStringLiteral("Preco"), false);
        d.btRestaurar->click();
    };
    imprime();
    QCOMPARE(cap.paginas()[0][4], QStringLiteral("CÓDIGO"));
    QVERIFY(!QFile::exists(layout()));
    // ...and the next one starts from the screen's grid again.
    QList<ColunaRelatorio> inicio;
    Hooks().dialogoColunas = [&](TfoColunasRelPadrao& d) {
        inicio = d.colunas();
        d.reject();   // the close box: nothing saved
    };
    imprime();
    QCOMPARE(inicio.size(), 4);
    QVERIFY(inicio[1].visible && inicio[2].visible && !inicio[3].visible);
    QCOMPARE(cap.paginas()[0][4], QStringLiteral("CÓDIGO    DESCRIÇÃO                     PREÇO"));
}

void TestRelPadrao::answeringNoPrintsNothing()
{
    gui::ScopedScript script;
    script->answer(gui::MsgButton::No);
    CapturaRelatorio cap(66);
    Hooks().dialogoColunas = [](TfoColunasRelPadrao& d) {
        d.grdColunas->setColumnVisible(QStringLiteral("Preco"), false);
        d.btConfirmar->click();
    };
    imprime();
    QCOMPARE(cap.dialogos, 1);
    QCOMPARE(cap.trabalhos.size(), 0);
    QCOMPARE(script->texts(), QStringList{QStringLiteral("Confirma Emissao")});
    // The layout chosen in the dialog stays saved.
    const auto salvo = LeLayoutRelatorio(layout(), grade_);
    QCOMPARE(salvo.size(), 4);
    QVERIFY(!salvo[2].visible);
}

void TestRelPadrao::pageWidth_data()
{
    QTest::addColumn<bool>("grafico");
    QTest::addColumn<bool>("paisagem");
    QTest::addColumn<int>("largura");
    QTest::newRow("text") << false << false << 100;
    QTest::newRow("graphic portrait") << true << false << 100;
    QTest::newRow("graphic landscape") << true << true << 160;
}

void TestRelPadrao::pageWidth()
{
    QFETCH(bool, grafico);
    QFETCH(bool, paisagem);
    QFETCH(int, largura);
    gui::ScopedScript script;
    CapturaRelatorio cap(66);
    Hooks().dialogoColunas = [](TfoColunasRelPadrao& d) { d.btCancelar->click(); };
    auto impressora = std::make_shared<ImpressoraRegistro>();
    if (grafico) {
        Hooks().dialogoImpressao = [paisagem, impressora](TfoTipoImpr& d) {
            d.ComboBox1->setCurrentIndex(0);
            d.rbGrafico->click();
            if (paisagem) d.rbPaisagem->click();
            QVERIFY(d.confirma());
            InstalaDispositivoImpressao(impressora);
        };
    }
    imprime();
    if (grafico) {
        QCOMPARE(impressora->colunas, QList<int>{largura});
    } else {
        QCOMPARE(cap.trabalhos.size(), 1);
        QCOMPARE(cap.paginas().value(0).value(3), QString(largura, u'-'));
    }
    InstalaDispositivoImpressao(nullptr);
}

void TestRelPadrao::errorsEndTheReport()
{
    gui::ScopedScript script;
    CapturaRelatorio cap(66);
    QTemporaryFile arquivo;
    QVERIFY(arquivo.open());
    const QString naoPasta = arquivo.fileName() + QStringLiteral("/x");
    Hooks().pastaTrabalhos = [naoPasta] { return naoPasta; };
    Hooks().dialogoColunas = [](TfoColunasRelPadrao& d) { d.btCancelar->click(); };
    imprime();
    QCOMPARE(script->shown.size(), 2);
    QVERIFY2(script->shown[1].text.startsWith(QStringLiteral("Erro ao gerar relatório padronizado :\n\nErro de entrada/saída")),
             qPrintable(script->shown[1].text));
    QVERIFY(!ds_->ControlsDisabled());
    QCOMPARE(cap.trabalhos.size(), 0);
}

void TestRelPadrao::staleLayoutFile()
{
    // A layout naming a field the dataset lost keeps the others; an unreadable one is replaced
    // by the grid's columns.
    QVERIFY(GravaLayoutRelatorio(layout(), {ColunaRelatorio(QStringLiteral("Sumiu"), QStringLiteral("X"), 60),
                                            ColunaRelatorio(QStringLiteral("Descricao"), QStringLiteral("Cor"), 120)}));
    QCOMPARE(LeLayoutRelatorio(layout(), grade_, ds_.get()).size(), 1);
    QFile f(layout());
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("lixo\n");
    f.close();
    QVERIFY(LeLayoutRelatorio(layout(), grade_, ds_.get()).isEmpty());
    gui::ScopedScript script;
    CapturaRelatorio cap(66);
    QList<ColunaRelatorio> inicio;
    Hooks().dialogoColunas = [&](TfoColunasRelPadrao& d) {
        inicio = d.colunas();
        d.btCancelar->click();
    };
    imprime();
    QCOMPARE(inicio.size(), 4);
}

QTEST_MAIN(TestRelPadrao)
#include "tst_relpadrao.moc"
