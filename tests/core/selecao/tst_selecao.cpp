/*
 * Drives the multiple-selection dialog TFoSelecaoMultipla with clicks, keys and direct calls, and
 * checks its list, its selection, the messages it shows and the text it writes back. initTestCase
 * fills one SQLite database, and a PostgreSQL one when that engine is available; the tests share
 * them, so rows added by one test are still there for the next. A typical test makes a QLineEdit
 * whose text gives the starting selection and receives the result, a gui::ScopedScript that
 * collects the messages, and a dialog through abre. Tests with an engine column repeat the same
 * steps on each engine. The last ones call static functions and ListaParaTabela without a dialog.
 */
#include "core/RunState.h"
#include "core/SelecaoRegistros.h"
#include "data/Tabelas.h"
#include "products/ListaPreco11.h"
#include "products/MovimentacaoProduto.h"
#include "platform/gui/MessageService.h"
#include "support/TestDb.h"
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

using namespace Qt::Literals::StringLiterals;
using namespace pcp;

namespace {

// Used by povoa for the shared databases and by mesmaOrdemNosDoisBancos for its own; the latter
// inserts a row with a null Tipo, so that column has to stay nullable.
db::TableDef enquad()
{
    db::TableDef t(u"ENQUAD"_s);
    t.integer(u"Cod"_s).str(u"Nome"_s, 40).str(u"Tipo"_s, 10).key({u"Cod"_s});
    return t;
}

void povoa(db::Database& db)
{
    db.ensureTable(enquad());
    // Many expected results are counted from these five rows. The gaps in the codes let a range
    // such as 11 to 19 pick just 12 and 15, and PARAFUSO ends two names but starts a third in
    // lower case, which tells Contendo from Iniciando and shows that case is ignored.
    const QList<std::tuple<int, QString, QString>> rows{
        {10, u"ALFA"_s, u"A"_s}, {12, u"BETA PARAFUSO"_s, u"B"_s}, {15, u"GAMA PARAFUSO"_s, u"A"_s},
        {20, u"DELTA"_s, u"B"_s}, {31, u"parafuso fino"_s, u"C"_s}};
    for (const auto& [c, n, t] : rows)
        db.exec(u"INSERT INTO ENQUAD (Cod, Nome, Tipo) VALUES (?, ?, ?)"_s, {c, n, t});
}

// Codigo and Descricao are the names by which the list's fields are read, while Cod and Nome are
// the table columns handed to configura for searching. The order is not part of this text; it goes
// to configura separately.
const QString kSelect = u" SELECT Cod as Codigo, Nome as Descricao, Tipo FROM ENQUAD "_s;

// Texts a search meets: accents in both cases, and the characters LIKE would take as wildcards.
void povoaTextos(db::Database& db)
{
    db::TableDef t(u"TEXTOS"_s);
    t.integer(u"Cod"_s).str(u"Nome"_s, 40).key({u"Cod"_s});
    db.ensureTable(t);
    // The risky texts come in pairs: if % or _ acted as a wildcard, "10%" would also find "DESC
    // 100 A VISTA" and "D_A" would also find "CODXA".
    const QStringList nomes{u"AÇÃO CALÇADOS"_s, u"ação leve"_s, u"Acao sem acento"_s, u"DESC 10% À VISTA"_s,
                            u"DESC 100 A VISTA"_s, u"COD_A"_s, u"CODXA"_s, u"C:\\PASTA"_s, u"C:PASTA"_s,
                            u"época Ímpar"_s, u"SOLA!"_s};
    // The code is the position plus one, so "AÇÃO CALÇADOS" is 1 and "SOLA!" is 11. The rows of
    // pesquisa_data name these numbers: add new texts at the end, or the expected codes shift.
    for (int i = 0; i < nomes.size(); ++i)
        db.exec(u"INSERT INTO TEXTOS (Cod, Nome) VALUES (?, ?)"_s, {i + 1, nomes[i]});
}

const QString kSelectTextos = u" SELECT Cod as Codigo, Nome as Descricao FROM TEXTOS "_s;

// Finds a child by type and object name together. A missing one ends the whole run through qFatal,
// so callers can use the result without checking for null.
template <class T> T* filho(QWidget* w, const char* nome)
{
    T* c = w->findChild<T*>(QString::fromUtf8(nome));
    if (!c) qFatal("control %s missing", nome);
    return c;
}

// Types as the keyboard does, accented letters too (keyClicks knows only ASCII keys).
void digita(QLineEdit* ed, const QString& texto)
{
    // The key code stays unknown and the event's text carries the character. It goes one UTF-16
    // unit at a time, which is enough for accented letters but would split a character outside the
    // basic plane.
    for (QChar c : texto) QTest::sendKeyEvent(QTest::Click, ed, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

void clica(QWidget* w, const char* nome) { QTest::mouseClick(filho<QPushButton>(w, nome), Qt::LeftButton); }

// Gives the codes in the order the selection holds them, so comparing the result checks order as
// well as content. The walk leaves the selection's cursor past its last record.
QStringList selecionados(TFoSelecaoMultipla& f)
{
    QStringList l;
    for (f.selecao().First(); !f.selecao().Eof(); f.selecao().Next()) l << f.selecao().FieldByName(u"Codigo"_s).AsString();
    return l;
}

} // namespace

// QtTest runs the private slots in the order they are declared, and a slot ending in _data
// supplies the rows for the slot of the same name. Because the databases are shared, moving a test
// can change what it finds in them.
class TstSelecao : public QObject {
    Q_OBJECT
    QTemporaryDir ini_;
    std::unique_ptr<pcptest::TestDb> db_;
    std::unique_ptr<pcptest::TestDb> pg_;   // when a PostgreSQL server is given

    // Returns a raw pointer. Tests that let a shown dialog close keep it raw, since the dialog
    // frees itself then; the others hold it in a unique_ptr. With no base given it uses the shared
    // SQLite database, and the rows are ordered by Codigo, which the expected lists and the grid
    // row numbers rely on.
    TFoSelecaoMultipla* abre(QLineEdit* edit, const QString& delim = {}, int max = 100, const QString& where = {},
                             db::Database* base = nullptr, const QString& select = kSelect)
    {
        auto* f = new TFoSelecaoMultipla(base ? *base : db_->db());
        f->configura(select, where, u"ORDER BY Codigo"_s, u"Cod"_s, u"Nome"_s, u"Codigo"_s, delim, edit, max);
        return f;
    }

    // The dialog on screen, for clicks and keys in its grid.
    std::unique_ptr<TFoSelecaoMultipla> abreNaTela(QLineEdit* edit)
    {
        std::unique_ptr<TFoSelecaoMultipla> f(abre(edit));
        f->show();
        // A warning and not QVERIFY, because that macro returns without a value and cannot be used
        // in a function that returns something.
        if (!QTest::qWaitForWindowExposed(f.get())) qWarning("the chooser did not show");
        return f;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Set before any dialog exists, so that settings kept under this directory land in the
        // temporary one, which is deleted with the test object.
        Run().cDirIni = ini_.path() + u"/ini/"_s;
        db_ = std::make_unique<pcptest::TestDb>(u"sqlite"_s);
        povoa(db_->db());
        povoaTextos(db_->db());
        // Without this engine pg_ stays null. That holds up because the tests take their engine
        // rows from this same list and touch pg_ only in a row named pg.
        if (pcptest::engines().contains(u"pg"_s)) {
            pg_ = std::make_unique<pcptest::TestDb>(u"pg"_s);
            povoa(pg_->db());
            povoaTextos(pg_->db());
        }
    }

    void preselecaoComDelimitadorVoltaIgual()
    {
        QLineEdit edit;
        // The quotes are taken off to find codes 12 and 15 and put back around each code in the
        // result, so opening and confirming with no change leaves the text as it was.
        edit.setText(u"'12','15'"_s);
        gui::ScopedScript s;
        std::unique_ptr<TFoSelecaoMultipla> f(abre(&edit, u"'"_s));
        QCOMPARE(selecionados(*f), (QStringList{u"12"_s, u"15"_s}));
        QCOMPARE(f->resultado(), u"'12','15'"_s);
        f->confirma();
        QCOMPARE(edit.text(), u"'12','15'"_s);
        QVERIFY(s->shown.isEmpty());
    }

    void preselecaoRespeitaMaximoEIgnoraDesconhecidos()
    {
        QLineEdit edit;
        // With a maximum of 2, the codes 99 and abc match no row and are passed over in silence,
        // 10 and 12 fill the selection, and 15 is the one that brings the message.
        edit.setText(u"99,10,abc,12,15"_s);
        gui::ScopedScript s;
        std::unique_ptr<TFoSelecaoMultipla> f(abre(&edit, {}, 2));
        QCOMPARE(selecionados(*f), (QStringList{u"10"_s, u"12"_s}));
        QCOMPARE(s->texts(), QStringList{u"O numero máximo de registros possiveis de selecionar já foi ultrapassado!"_s});
    }

    void adicionarDuasVezesIgnoraSegunda()
    {
        QLineEdit edit;
        gui::ScopedScript s;
        std::unique_ptr<TFoSelecaoMultipla> f(abre(&edit));
        QVERIFY(f->lista().Locate(u"Codigo"_s, 20));
        clica(f.get(), "btAdiciona");
        QVERIFY(f->lista().Locate(u"Codigo"_s, 20));
        clica(f.get(), "btAdiciona");
        QCOMPARE(selecionados(*f), QStringList{u"20"_s});
        // the list moved on after the first add
        f->lista().First();
        clica(f.get(), "btAdiciona");
        clica(f.get(), "btConfirma");
        // The result follows the order of adding, not the order of the codes: 20 went in first,
        // its second add was ignored, then 10 from the first row.
        QCOMPARE(edit.text(), u"20,10"_s);
    }

    void pesquisa_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("campo");
        QTest::addColumn<QString>("logico");
        QTest::addColumn<QString>("valor");
        QTest::addColumn<QStringList>("codigos");
        QTest::addColumn<QString>("select");
        for (const QString& e : pcptest::engines()) {
            // Returns a pointer because a lambda with a deduced return type would try to copy the
            // QTestData; the caller dereferences it and goes on streaming columns into the same
            // row. The engine is already in place as the first column, so the rows below start at
            // campo.
            auto row = [&](const char* nome) { return &(QTest::newRow(qPrintable(e + u' ' + QString::fromUtf8(nome))) << e); };
            *row("contendo") << u"Descricao"_s << u"Contendo"_s << u"parafuso"_s << QStringList{u"12"_s, u"15"_s, u"31"_s} << kSelect;
            *row("iniciando") << u"Descricao"_s << u"Iniciando"_s << u"PARAF"_s << QStringList{u"31"_s} << kSelect;
            *row("codigo inteiro") << u"Codigo"_s << u"Contendo"_s << u"15"_s << QStringList{u"15"_s} << kSelect;
            *row("apostrofo") << u"Descricao"_s << u"Contendo"_s << u"O'BRIEN"_s << QStringList{} << kSelect;
            *row("vazio") << u"Descricao"_s << u"Contendo"_s << QString() << QStringList{u"10"_s, u"12"_s, u"15"_s, u"20"_s, u"31"_s}
                          << kSelect;
            // accented letters in either case; the typed text is always literal
            *row("acentos contendo") << u"Descricao"_s << u"Contendo"_s << u"ação"_s << QStringList{u"1"_s, u"2"_s} << kSelectTextos;
            *row("acentos iniciando") << u"Descricao"_s << u"Iniciando"_s << u"época"_s << QStringList{u"10"_s} << kSelectTextos;
            *row("acento nao e letra sem acento") << u"Descricao"_s << u"Contendo"_s << u"acao"_s << QStringList{u"3"_s}
                                                  << kSelectTextos;
            *row("porcento literal") << u"Descricao"_s << u"Contendo"_s << u"10%"_s << QStringList{u"4"_s} << kSelectTextos;
            *row("so porcento") << u"Descricao"_s << u"Contendo"_s << u"%"_s << QStringList{u"4"_s} << kSelectTextos;
            *row("sublinhado literal") << u"Descricao"_s << u"Contendo"_s << u"D_A"_s << QStringList{u"6"_s} << kSelectTextos;
            *row("barra invertida") << u"Descricao"_s << u"Iniciando"_s << u"C:\\P"_s << QStringList{u"8"_s} << kSelectTextos;
            *row("barra invertida no fim") << u"Descricao"_s << u"Contendo"_s << u"C:\\"_s << QStringList{u"8"_s}
                                           << kSelectTextos;
            *row("exclamacao") << u"Descricao"_s << u"Contendo"_s << u"!"_s << QStringList{u"11"_s} << kSelectTextos;
        }
    }
    void pesquisa()
    {
        QFETCH(QString, engine);
        QFETCH(QString, campo);
        QFETCH(QString, logico);
        QFETCH(QString, valor);
        QFETCH(QStringList, codigos);
        QFETCH(QString, select);
        QLineEdit edit;
        gui::ScopedScript s;
        // The row decides both the database and the table: kSelect reads ENQUAD and kSelectTextos
        // reads TEXTOS. A null base falls back to SQLite.
        std::unique_ptr<TFoSelecaoMultipla> f(abre(&edit, {}, 100, {}, engine == u"pg"_s ? &pg_->db() : nullptr, select));
        filho<QComboBox>(f.get(), "cbPesquisarEm")->setCurrentText(campo);
        filho<QComboBox>(f.get(), "cbLogico")->setCurrentText(logico);
        auto* ed = filho<QLineEdit>(f.get(), "edValor");
        digita(ed, valor);
        // The field turns the text into capitals as it is typed. So "ação" is searched as "AÇÃO"
        // and must still find "ação leve", but not "Acao sem acento".
        QCOMPARE(ed->text(), valor.toUpper());
        clica(f.get(), "btLocalizar");
        QVERIFY(s->shown.isEmpty());
        QStringList achados;
        // abre orders by Codigo, so the codes come out ascending and can be compared with the
        // expected list as they are. An empty value brings back all five rows.
        for (f->lista().First(); !f->lista().Eof(); f->lista().Next()) achados << f->lista().FieldByName(u"Codigo"_s).AsString();
        QCOMPARE(achados, codigos);
    }

    void codigoNaoNumericoReclama()
    {
        QLineEdit edit;
        gui::ScopedScript s;
        std::unique_ptr<TFoSelecaoMultipla> f(abre(&edit));
        filho<QComboBox>(f.get(), "cbPesquisarEm")->setCurrentText(u"Codigo"_s);
        QTest::keyClicks(filho<QLineEdit>(f.get(), "edValor"), u"1X"_s);
        clica(f.get(), "btLocalizar");
        // Codigo is a number column, so "1X" is refused with one message and no query takes
        // effect: the list keeps the five rows it had.
        QCOMPARE(s->shown.size(), 1);
        QCOMPARE(f->lista().RecordCount(), 5);
    }

    void whereDoChamadorSeJuntaComPesquisa()
    {
        QLineEdit edit;
        gui::ScopedScript s;
        // The caller's condition leaves 12 and 15; the search is then added to it, and "gama"
        // narrows the list to 15.
        std::unique_ptr<TFoSelecaoMultipla> f(abre(&edit, {}, 100, u"Where Cod between 11 and 19"_s));
        QCOMPARE(f->lista().RecordCount(), 2);
        QTest::keyClicks(filho<QLineEdit>(f.get(), "edValor"), u"gama"_s);
        clica(f.get(), "btLocalizar");
        QCOMPARE(f->lista().RecordCount(), 1);
        QCOMPARE(f->lista().FieldByName(u"Codigo"_s).AsInteger(), 15);
    }

    void inserirTodos()
    {
        QLineEdit edit;
        gui::ScopedScript s;
        std::unique_ptr<TFoSelecaoMultipla> f(abre(&edit, {}, 2));
        // nothing marked, no value: the message and nothing added
        clica(f.get(), "btInserirTodos");
        QCOMPARE(s->texts(), QStringList{u"Selecione um ou mais registros, ou faça alguma pesquisa para selecionar os registros!"_s});
        QCOMPARE(f->selecao().RecordCount(), 0);
        // Empties the record of messages, so that the count after the search covers only what the
        // search and the second insert bring.
        s->clear();
        // a search: all its rows up to the maximum
        QTest::keyClicks(filho<QLineEdit>(f.get(), "edValor"), u"parafuso"_s);
        clica(f.get(), "btLocalizar");
        clica(f.get(), "btInserirTodos");
        // The search finds 12, 15 and 31, but the maximum is 2: the first two are kept and 31 is
        // left out with a single message.
        QCOMPARE(selecionados(*f), (QStringList{u"12"_s, u"15"_s}));
        QCOMPARE(s->shown.size(), 1);
        clica(f.get(), "btConfirma");
        QCOMPARE(edit.text(), u"12,15"_s);
    }

    void inserirMarcadas()
    {
        QLineEdit edit;
        gui::ScopedScript s;
        std::unique_ptr<TFoSelecaoMultipla> f(abre(&edit));
        f->show();
        auto* g = f->grade();
        // The click points come from visualRect, so the grid has to be laid out on screen before
        // they are worked out.
        QVERIFY(QTest::qWaitForWindowExposed(f.get()));
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(g->model()->index(1, 0)).center());
        // Rows count from 0 in code order: row 1 is code 12 and row 3 is code 20. Ctrl adds to the
        // marks instead of replacing them, and the unmarked 15 between them must not be inserted.
        QTest::mouseClick(g->viewport(), Qt::LeftButton, Qt::ControlModifier, g->visualRect(g->model()->index(3, 0)).center());
        clica(f.get(), "btInserirTodos");
        QCOMPARE(selecionados(*f), (QStringList{u"12"_s, u"20"_s}));
        QVERIFY(s->shown.isEmpty());
    }

    void inserirMarcadasPeloTeclado_data()
    {
        QTest::addColumn<QList<QKeyCombination>>("teclas");
        QTest::addColumn<QStringList>("codigos");   // empty: nothing marked, the message
        using K = QKeyCombination;
        const auto shiftDown = K(Qt::ShiftModifier, Qt::Key_Down);
        // The grid starts on its first row, code 10, so extending twice marks 10, 12 and 15.
        QTest::newRow("Shift+Down twice") << QList<K>{shiftDown, shiftDown} << QStringList{u"10"_s, u"12"_s, u"15"_s};
        QTest::newRow("a move then Space") << QList<K>{K(Qt::Key_Down), K(Qt::Key_Space)} << QStringList{u"12"_s};
        QTest::newRow("Ctrl+A") << QList<K>{K(Qt::ControlModifier, Qt::Key_A)}
                                << QStringList{u"10"_s, u"12"_s, u"15"_s, u"20"_s, u"31"_s};
        // Shift+Down marks 10 and 12, then a Down without Shift moves on and clears them. Moving
        // the current row never counts as marking it; Space or a modifier is needed.
        QTest::newRow("a plain move drops the marks") << QList<K>{shiftDown, K(Qt::Key_Down)} << QStringList{};
        QTest::newRow("moves only") << QList<K>{K(Qt::Key_Down), K(Qt::Key_Down)} << QStringList{};
    }
    void inserirMarcadasPeloTeclado()
    {
        QFETCH(QList<QKeyCombination>, teclas);
        QFETCH(QStringList, codigos);
        QLineEdit edit;
        gui::ScopedScript s;
        auto f = abreNaTela(&edit);
        auto* g = f->grade();
        g->setFocus();
        for (const QKeyCombination& k : teclas) QTest::keyClick(g, k.key(), k.keyboardModifiers());
        clica(f.get(), "btInserirTodos");
        QCOMPARE(selecionados(*f), codigos);
        // With no mark and no search value, the button has nothing to take and shows the same
        // message as in inserirTodos.
        if (codigos.isEmpty())
            QCOMPARE(s->texts(), QStringList{u"Selecione um ou mais registros, ou faça alguma pesquisa para selecionar os registros!"_s});
        else
            QVERIFY(s->shown.isEmpty());
    }

    void novaPesquisaDesmarca()
    {
        QLineEdit edit;
        gui::ScopedScript s;
        auto f = abreNaTela(&edit);
        auto* g = f->grade();
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(g->model()->index(1, 0)).center());
        // the clicked row went with the old rows: the search's rows are taken
        QTest::keyClicks(filho<QLineEdit>(f.get(), "edValor"), u"parafuso"_s);
        clica(f.get(), "btLocalizar");
        clica(f.get(), "btInserirTodos");
        // Had the mark on 12 outlived the search, only that row would have been inserted, since
        // marked rows come before the search's rows.
        QCOMPARE(selecionados(*f), (QStringList{u"12"_s, u"15"_s, u"31"_s}));
    }

    void chaveComparadaConsigoMesma_data()
    {
        QTest::addColumn<QString>("chave");
        QTest::addColumn<QString>("resultado");
        QTest::newRow("Codigo") << u"Codigo"_s << u"10"_s;
        QTest::newRow("Descricao") << u"Descricao"_s << u"ALFA"_s;
    }
    void chaveComparadaConsigoMesma()
    {
        QFETCH(QString, chave);
        QFETCH(QString, resultado);
        QLineEdit edit;
        gui::ScopedScript s;
        // Built by hand because abre fixes the key column as Codigo, and here the key is what
        // varies.
        std::unique_ptr<TFoSelecaoMultipla> f(new TFoSelecaoMultipla(db_->db()));
        f->configura(kSelect, {}, u"ORDER BY Codigo"_s, u"Cod"_s, u"Nome"_s, chave, {}, &edit, 100);
        // the same record twice is one selection, whatever column identifies it
        for (int i = 0; i < 2; ++i) {
            QVERIFY(f->lista().Locate(u"Codigo"_s, 10));
            // The second add finds the record already selected, yet still returns true: a
            // duplicate is ignored, not reported as a failure.
            QVERIFY(f->adiciona());
        }
        QCOMPARE(selecionados(*f), QStringList{u"10"_s});
        // The result is made of the key column's values, so the same record gives "10" or "ALFA",
        // while selecionados reads Codigo whatever the key is.
        QCOMPARE(f->resultado(), resultado);
        // and the search's rows never repeat a selected one
        QTest::keyClicks(filho<QLineEdit>(f.get(), "edValor"), u"a"_s);
        clica(f.get(), "btLocalizar");
        clica(f.get(), "btInserirTodos");
        QCOMPARE(selecionados(*f), (QStringList{u"10"_s, u"12"_s, u"15"_s, u"20"_s, u"31"_s}));
    }

    void maximoUmDuploCliqueConfirma()
    {
        QLineEdit edit;
        edit.setText(u"antigo"_s);
        gui::ScopedScript s;
        auto* f = abre(&edit, {}, 1);
        // Becomes null when the dialog is destroyed, which lets the test see the deletion without
        // touching the raw pointer.
        QPointer<TFoSelecaoMultipla> vivo(f);
        f->show();
        QVERIFY(QTest::qWaitForWindowExposed(f));
        auto* g = f->grade();
        // Row 2 is code 15. With a maximum of 1, the double click both selects it and confirms,
        // replacing the old text.
        const QPoint p = g->visualRect(g->model()->index(2, 0)).center();
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, p);
        QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, p);
        QCOMPARE(edit.text(), u"15"_s);
        QTRY_VERIFY(vivo.isNull());   // frees itself on close
    }

    void confirmarVazio()
    {
        // The three blocks share this field and depend on their order: the first leaves it empty,
        // which is why the second opens with nothing selected.
        QLineEdit edit;
        edit.setText(u"10"_s);
        gui::ScopedScript s;
        {
            // the preselected row removed, no row clicked: the field empties
            std::unique_ptr<TFoSelecaoMultipla> f(abre(&edit));
            QCOMPARE(f->selecao().RecordCount(), 1);
            clica(f.get(), "btRemove");
            f->confirma();
            QCOMPARE(edit.text(), QString());
        }
        {
            // a row clicked and nothing selected: that row is taken
            auto* f = abre(&edit);
            f->show();
            QVERIFY(QTest::qWaitForWindowExposed(f));
            auto* g = f->grade();
            QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(g->model()->index(3, 0)).center());
            // F3 confirms from the keyboard. The clicked row, number 3 and so code 20, stands in
            // for the empty selection.
            QTest::keyClick(f, Qt::Key_F3);
            QCOMPARE(edit.text(), u"20"_s);
        }
        {
            // after emptying the selection, the clicked row is not taken
            edit.setText(u"10,12"_s);
            auto* f = abre(&edit);
            f->show();
            QVERIFY(QTest::qWaitForWindowExposed(f));
            auto* g = f->grade();
            QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(g->model()->index(3, 0)).center());
            // Clearing is a choice to select nothing. The click on code 20 came before it and
            // would otherwise be taken, as in the block above.
            clica(f, "btLimpa");
            QCOMPARE(f->selecao().RecordCount(), 0);
            clica(f, "btConfirma");
            QCOMPARE(edit.text(), QString());
        }
    }

    void cancelarNaoMexe()
    {
        QLineEdit edit;
        edit.setText(u"10"_s);
        gui::ScopedScript s;
        auto* f = abre(&edit);
        f->show();
        QVERIFY(QTest::qWaitForWindowExposed(f));
        // The last row, code 31, goes into the dialog's selection only. The field is written on
        // confirming, so Escape leaves the 10 in place.
        f->lista().Last();
        clica(f, "btAdiciona");
        QTest::keyClick(f, Qt::Key_Escape);
        QCOMPARE(edit.text(), u"10"_s);
    }

    // Without an order of the caller's, and sorted by a column with ties and empty values, the
    // list comes in one order on both engines: ties by code, empty values first.
    void mesmaOrdemNosDoisBancos_data() { pcptest::engineRows(); }
    void mesmaOrdemNosDoisBancos()
    {
        QFETCH(QString, engine);
        // A database of its own for each engine, because the rows differ from those of povoa and
        // would upset the other tests.
        pcptest::TestDb t(engine);
        t->ensureTable(enquad());
        // Inserted out of code order, so that neither expected order can come from the order of
        // insertion.
        for (const auto& [c, tipo] : QList<std::pair<int, QVariant>>{{20, u"B"_s}, {15, u"A"_s}, {31, u"C"_s}, {10, u"A"_s},
                                                                    {40, QVariant()}, {12, u"B"_s}})
            t->exec(u"INSERT INTO ENQUAD (Cod, Nome, Tipo) VALUES (?, 'X', ?)"_s, {c, tipo});
        t->exec(u"UPDATE ENQUAD SET Nome = 'Y' WHERE Cod IN (10, 20)"_s);   // moved on their pages (PostgreSQL)
        QLineEdit edit;
        gui::ScopedScript sc;
        std::unique_ptr<TFoSelecaoMultipla> f(new TFoSelecaoMultipla(t.db()));
        // The empty order text is the case under test: the list then has to come by code.
        f->configura(kSelect, {}, QString(), u"Cod"_s, u"Nome"_s, u"Codigo"_s, {}, &edit, 100);
        const auto codigos = [&] {
            QStringList l;
            for (f->lista().First(); !f->lista().Eof(); f->lista().Next()) l << f->lista().FieldByName(u"Codigo"_s).AsString();
            return l;
        };
        QCOMPARE(codigos(), (QStringList{u"10"_s, u"12"_s, u"15"_s, u"20"_s, u"31"_s, u"40"_s}));
        // Emits the signal that a click on the column's title would send, with column 2 and its
        // field.
        emit f->grade()->titleClicked(2, u"Tipo"_s);
        // The null Tipo puts 40 first, then come A with 10 and 15, B with 12 and 20, and C with
        // 31; within each letter the code decides.
        QCOMPARE(codigos(), (QStringList{u"40"_s, u"10"_s, u"15"_s, u"12"_s, u"20"_s, u"31"_s}));
    }

    void ordenarPorTitulo()
    {
        QLineEdit edit;
        gui::ScopedScript s;
        std::unique_ptr<TFoSelecaoMultipla> f(abre(&edit));
        emit f->grade()->titleClicked(1, u"Descricao"_s);
        QCOMPARE(f->ordem(), u"ORDER BY Descricao"_s);
        f->lista().First();
        QCOMPARE(f->lista().FieldByName(u"Codigo"_s).AsInteger(), 10);   // ALFA
        f->lista().Last();
        QCOMPARE(f->lista().FieldByName(u"Codigo"_s).AsInteger(), 31);   // lower case sorts last
        // The sorted column's title turns blue. For the others the model gives an invalid color,
        // which means none was set.
        QCOMPARE(f->grade()->datasetModel()->titleColor(1), QColor(Qt::blue));
        QVERIFY(!f->grade()->datasetModel()->titleColor(0).isValid());
    }

    void selectFixoDeProdutos()
    {
        // The count of one record below needs ESTPROMA to hold just the row added here.
        // chamadoresDosProdutos leaves two rows in this same table, so it has to run later.
        db_->db().ensureTable(data::ESTPROMA());
        db_->db().exec(u"INSERT INTO ESTPROMA (Filial, Cod_Reduz, NOME1, MARCA) VALUES (1, 7, 'BOTA', 'X')"_s);
        QLineEdit edit;
        gui::ScopedScript s;
        std::unique_ptr<TFoSelecaoMultipla> f(new TFoSelecaoMultipla(db_->db()));
        // This short select has no field called Descricao, yet the list offers one: the dialog
        // recognises the text and uses its own fuller select, which also brings Saldo and Marca.
        f->configura(u"select * from estproma"_s, {}, {}, u"Cod_Reduz"_s, u"Nome1"_s, u"Codigo"_s, {}, &edit, 10);
        QVERIFY(s->shown.isEmpty());
        QCOMPARE(f->lista().RecordCount(), 1);
        QCOMPARE(f->lista().FieldByName(u"Descricao"_s).AsString(), u"BOTA"_s);
        auto* cb = filho<QComboBox>(f.get(), "cbPesquisarEm");
        QCOMPARE(cb->currentText(), u"Descricao"_s);
        QVERIFY(cb->findText(u"Saldo"_s) >= 0);
        cb->setCurrentText(u"Marca"_s);
        QTest::keyClicks(filho<QLineEdit>(f.get(), "edValor"), u"x"_s);
        clica(f.get(), "btLocalizar");
        QCOMPARE(f->lista().RecordCount(), 1);
    }

    // The choosers of the product movement inquiry and of price list 11 find by code and by
    // name on both engines: the search names the table's own columns, not the select's results.
    void chamadoresDosProdutos_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<int>("consulta");
        QTest::addColumn<QString>("codigo");
        QTest::addColumn<QString>("nome");
        // consulta is a position in this list and also in consultas in the test itself, so both
        // must keep the same order. Positions 5 and 6 are the levels, whose codes are texts such
        // as "02"; the others use the number 7.
        const QStringList nomes{u"produtos ativos"_s, u"historicos"_s, u"clientes"_s, u"fornecedores lista 11"_s,
                                u"produtos lista 11"_s, u"nivel 1"_s, u"nivel 5"_s};
        for (const QString& e : pcptest::engines())
            for (int i = 0; i < nomes.size(); ++i)
                QTest::newRow(qPrintable(e + u' ' + nomes[i])) << e << i << (i == 5 || i == 6 ? u"02"_s : u"7"_s) << u"BOTA"_s;
    }
    void chamadoresDosProdutos()
    {
        QFETCH(QString, engine);
        QFETCH(int, consulta);
        QFETCH(QString, codigo);
        QFETCH(QString, nome);
        db::Database& db = engine == u"pg"_s ? pg_->db() : db_->db();
        db.ensureTables({data::ESTPROMA(), data::HISTEST(), data::CLIFOR(), data::ESTNIV(1), data::ESTNIV(5)});
        // Earlier rows of this test and selectFixoDeProdutos leave records in these tables.
        // Without emptying them the inserts would meet existing records and the counts would be
        // wrong.
        for (const QString& t : {u"ESTPROMA"_s, u"HISTEST"_s, u"CLIFOR"_s, u"ESTNIV1"_s, u"ESTNIV5"_s}) db.exec(u"DELETE FROM "_s + t);
        // Each table gets one record whose name starts with BOTA and one whose name does not, so
        // finding a single record shows that the search did filter.
        db.exec(u"INSERT INTO ESTPROMA (Filial, Cod_Reduz, NOME1, SITUACAO) VALUES (1, 7, 'BOTA PRETA', '1')"_s);
        db.exec(u"INSERT INTO ESTPROMA (Filial, Cod_Reduz, NOME1, SITUACAO) VALUES (1, 8, 'SAPATO', '1')"_s);
        db.exec(u"INSERT INTO HISTEST (Est_Hist, DESCR_HIST) VALUES (7, 'BOTA DEVOLVIDA')"_s);
        db.exec(u"INSERT INTO HISTEST (Est_Hist, DESCR_HIST) VALUES (8, 'VENDA')"_s);
        db.exec(u"INSERT INTO CLIFOR (Filial, Cod_Clifor, Nome, Sistema) VALUES (1, 7, 'BOTAS E CIA', '1')"_s);
        db.exec(u"INSERT INTO CLIFOR (Filial, Cod_Clifor, Nome, Sistema) VALUES (1, 8, 'SAPATARIA', '1')"_s);
        for (int n : {1, 5}) {
            // arg replaces every %1 in the text, so for 5 this writes to ESTNIV5 with the columns
            // Nivel5 and Descric5.
            db.exec(u"INSERT INTO ESTNIV%1 (Filial, Nivel%1, Descric%1) VALUES (1, '02', 'BOTAS')"_s.arg(n));
            db.exec(u"INSERT INTO ESTNIV%1 (Filial, Nivel%1, Descric%1) VALUES (1, '03', 'SAPATOS')"_s.arg(n));
        }
        const QList<products::ConsultaSelecao> consultas{
            products::SelecaoProdutosAtivos(), products::SelecaoHistoricos(), products::SelecaoClientes(1),
            products::SelecaoFornecedoresListaPreco11(1), products::SelecaoProdutosListaPreco11(1),
            products::SelecaoNivelListaPreco11(1, 1), products::SelecaoNivelListaPreco11(5, 1)};
        const products::ConsultaSelecao& c = consultas[consulta];
        // Each field is searched in a new dialog, so the second search starts from the full list
        // and not from the first one's result.
        for (const auto& [campo, valor] : {std::pair{u"Codigo"_s, codigo}, std::pair{u"Descricao"_s, nome}}) {
            QLineEdit edit;
            gui::ScopedScript s;
            std::unique_ptr<TFoSelecaoMultipla> f(new TFoSelecaoMultipla(db));
            f->configura(c.select, c.where, {}, c.campoCodigo, c.campoDescricao, u"Codigo"_s, {}, &edit, 10);
            filho<QComboBox>(f.get(), "cbPesquisarEm")->setCurrentText(campo);
            filho<QComboBox>(f.get(), "cbLogico")->setCurrentText(u"Iniciando"_s);
            digita(filho<QLineEdit>(f.get(), "edValor"), valor);
            clica(f.get(), "btLocalizar");
            QVERIFY2(s->shown.isEmpty(), qPrintable(s->texts().join(u'\n')));
            QCOMPARE(f->lista().RecordCount(), 1);
            QCOMPARE(f->lista().FieldByName(u"Codigo"_s).AsString(), codigo);
        }
    }

    void pesquisarEmDasNaturezas()
    {
        db::TableDef t(u"NATUOPER"_s);
        t.integer(u"Cod_NatOpe"_s).str(u"DESC_NATOP"_s, 40).str(u"COMPLNATOP"_s, 1).key({u"Cod_NatOpe"_s, u"COMPLNATOP"_s});
        db_->db().ensureTable(t);
        db_->db().exec(u"INSERT INTO NATUOPER (Cod_NatOpe, DESC_NATOP, COMPLNATOP) VALUES (5101, 'VENDA', 'A')"_s);
        QLineEdit edit;
        gui::ScopedScript s;
        std::unique_ptr<TFoSelecaoMultipla> f(new TFoSelecaoMultipla(db_->db()));
        f->configura(u"select * from natuoper"_s, {}, {}, u"Cod_NatOpe"_s, u"DESC_NATOP"_s, u"Codigo"_s, {}, &edit, 10);
        QVERIFY(s->shown.isEmpty());
        auto* cb = filho<QComboBox>(f.get(), "cbPesquisarEm");
        QStringList entradas;
        for (int i = 0; i < cb->count(); ++i) entradas << cb->itemText(i);
        // The search entry is "Codigo" without an accent, although the grid's title for the same
        // column is "Código"; colunasPorTabela checks both. Descricao is the starting choice even
        // though it comes last.
        QCOMPARE(entradas, (QStringList{u"Codigo"_s, u"COMPLNATOP"_s, u"Descricao"_s}));
        QCOMPARE(cb->currentText(), u"Descricao"_s);
        cb->setCurrentText(u"COMPLNATOP"_s);
        QTest::keyClicks(filho<QLineEdit>(f.get(), "edValor"), u"a"_s);
        clica(f.get(), "btLocalizar");
        QCOMPARE(f->lista().RecordCount(), 1);
    }

    void consultaQueFalhaFalaPortugues()
    {
        QLineEdit edit;
        gui::ScopedScript s;
        std::unique_ptr<TFoSelecaoMultipla> f(new TFoSelecaoMultipla(db_->db()));
        // The table does not exist, so the query fails inside configura. The failure must end
        // there as one error message, not as an exception reaching the caller.
        f->configura(u" SELECT Cod as Codigo, Nome as Descricao FROM NAOEXISTE "_s, {}, {}, u"Cod"_s, u"Nome"_s,
                     u"Codigo"_s, {}, &edit, 1);
        QCOMPARE(s->shown.size(), 1);
        QCOMPARE(s->shown[0].kind, gui::MsgKind::Error);
        // the program's words first; the engine's own text may follow
        QVERIFY2(s->shown[0].text.startsWith(u"Erro na abertura da pesquisa : "_s), qPrintable(s->shown[0].text));
    }

    void colunasPorTabela()
    {
        auto titulos = [](const QString& sql) {
            QStringList t;
            for (const auto& c : TFoSelecaoMultipla::colunas(sql)) t << c.title;
            return t;
        };
        QCOMPARE(titulos(u"SELECT x FROM CodEnquadIPI"_s), (QStringList{u"Codigo"_s, u"Descricao"_s}));
        QCOMPARE(titulos(TFoSelecaoMultipla::selectFixo(u"from natuoper"_s)),
                 (QStringList{u"Código"_s, u"COMPLNATOP"_s, u"Descricao"_s}));
        // Tables are recognised by their names inside the text, which need not be valid SQL. Two
        // basic columns, three for manutequip and one for compress (Modelo) add up when both names
        // appear.
        QCOMPARE(TFoSelecaoMultipla::colunas(u"x manutequip compress"_s).size(), 2 + 3 + 1);
        QCOMPARE(TFoSelecaoMultipla::entradasPesquisa(TFoSelecaoMultipla::selectFixo(u"from natuoper"_s)),
                 (QStringList{u"Codigo"_s, u"COMPLNATOP"_s, u"Descricao"_s}));
        QCOMPARE(TFoSelecaoMultipla::entradasPesquisa(u"SELECT x FROM CodEnquadIPI"_s), (QStringList{u"Codigo"_s, u"Descricao"_s}));
        QCOMPARE(TFoSelecaoMultipla::entradasPesquisa(u"x compress"_s), (QStringList{u"Codigo"_s, u"Descricao"_s, u"Modelo"_s}));
        QCOMPARE(TFoSelecaoMultipla::colunas(u"FROM ESTPROMANCM"_s).at(1).width, 390);
        // A text with no fixed select comes back unchanged. ESTPROMANCM begins with ESTPROMA, so
        // this also checks that the longer name is not taken for the shorter one.
        QVERIFY(TFoSelecaoMultipla::selectFixo(u"from ESTPROMANCM"_s) == u"from ESTPROMANCM"_s);
    }

    void listaParaTabela_data()
    {
        QTest::addColumn<QString>("sep");
        QTest::addColumn<QString>("lista");
        QTest::addColumn<QStringList>("itens");
        // An empty item between separators is kept, but a separator at the end does not open
        // another item: "1,,3" gives three items and "1,2," gives two. A separator of two
        // characters is matched whole, so the single bar in "b|c" stays.
        QTest::newRow("vazio no meio") << u","_s << u"1,,3"_s << QStringList{u"1"_s, QString(), u"3"_s};
        QTest::newRow("separador final") << u","_s << u"1,2,"_s << QStringList{u"1"_s, u"2"_s};
        QTest::newRow("separador longo") << u"||"_s << u"a||b|c"_s << QStringList{u"a"_s, u"b|c"_s};
        QTest::newRow("lista vazia") << u","_s << QString() << QStringList{};
    }
    void listaParaTabela()
    {
        QFETCH(QString, sep);
        QFETCH(QString, lista);
        QFETCH(QStringList, itens);
        db::MemTable t({{u"Codigo"_s, db::FieldKind::String, 20}});
        t.Open();
        t.Append();
        // An old record that must not survive: the list replaces the table's content, and an empty
        // list leaves the table empty.
        t.FieldByName(u"Codigo"_s).SetValue(u"velho"_s);
        t.Post();
        ListaParaTabela(sep, lista, t);
        QStringList l;
        for (t.First(); !t.Eof(); t.Next()) l << t.FieldByName(u"Codigo"_s).AsString();
        QCOMPARE(l, itens);
    }
};

// Makes the QApplication that the widgets need and runs the slots. The class has Q_OBJECT inside a
// .cpp file, so the generated moc file has to be included after it.
QTEST_MAIN(TstSelecao)
#include "tst_selecao.moc"
