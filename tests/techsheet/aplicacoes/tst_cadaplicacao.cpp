// "Cadastro de Aplicações" driven by object names: the asked code, the list orders and search,
// the deletion warning for applications that sheets use, and "RELATORIO DE APLICACOES".
#include "core/RunState.h"
#include "data/Aplicacoes.h"
#include "data/Tabelas.h"
#include "platform/db/Query.h"
#include "platform/gui/DataControls.h"
#include "platform/gui/MessageService.h"
#include "platform/gui/Screens.h"
#include "printing/PrintSettings.h"
#include "printing/TextCapture.h"
#include "techsheet/telas/CadAplicacao.h"
#include "techsheet/RegisterTestKit.h"
#include <QCheckBox>
#include <QComboBox>
#include <QTemporaryDir>

using namespace pcp;
using namespace pcp::gui;
using namespace sheettest;
using techsheet::TfoCadAplicacao;
using namespace Qt::Literals::StringLiterals;

namespace {
// A report line from texts at their columns (1-based), trailing blanks removed.
QString linha(std::initializer_list<std::pair<int, QString>> partes)
{
    QString l(132, u' ');
    for (const auto& [col, t] : partes) l.replace(col - 1, t.size(), t);
    while (l.endsWith(u' ')) l.chop(1);
    return l;
}
}

class TstCadAplicacao : public QObject {
    Q_OBJECT
private:
    QTemporaryDir dir_;
    std::unique_ptr<db::Database> db_;
    int n_ = 0;

    TfoCadAplicacao* open()
    {
        auto* s = Screens::open<TfoCadAplicacao>(*db_);
        return s;
    }
    void add(int codigo, const QString& desc, const QString& flag = QString())
    {
        db_->exec(u"INSERT INTO APLICA (Cod_Aplica, DESC_APLIC, SAITALAO) VALUES (?, ?, ?)"_s, {codigo, desc, flag});
    }
    void sheetLine(int filial, int produto, int ord, int aplic)
    {
        db_->exec(u"INSERT INTO FICHATIT (Filial, Cod_Reduz, COMPLFICHA, OrdComp, Componente, APLICACAO) VALUES (?, ?, '', ?, 9, ?)"_s,
                  {filial, produto, ord, aplic});
    }
    QStringList aplicacoes() { return column(*db_, u"SELECT Cod_Aplica, DESC_APLIC FROM APLICA ORDER BY Cod_Aplica"_s); }

private slots:
    void init()
    {
        db_ = db::Database::openSqlite(dir_.filePath(u"aplica%1.db"_s.arg(++n_)));
        db_->ensureTables({data::APLICA(), data::FICHATIT(), data::GrupoApl()});
        ResetRunState();
        ResetPrintSettings();
        Run().nFilialAtual = 1;
    }
    void cleanup()
    {
        Screens::destroyAll();
        db_.reset();
    }

    void showsByDescriptionWithSearchFocused();
    void searchStaysWhenTheWindowComesBack();
    void askedCode_data();
    void askedCode();
    void newApplicationIsSavedWithItsFlags();
    void refusedSaveStaysEditing();
    void titlesChangeTheOrderAndTheSearch();
    void deleteConfirmation();
    void deleteWarnsOfSheetLines();
    void report();
    void reportBreaksPages();
};

void TstCadAplicacao::showsByDescriptionWithSearchFocused()
{
    add(1, u"SOLA"_s);
    add(2, u"CABEDAL"_s);
    add(3, u"FORRO"_s);
    auto* s = open();
    QVERIFY(QTest::qWaitForWindowActive(s));
    QCOMPARE(s->objectName(), u"TfoCadAplicacao"_s);
    QCOMPARE(s->windowTitle(), u"Cadastro de Aplicações"_s);
    QCOMPARE(s->ordem(), 1);
    QCOMPARE(shownRows(s->grid()), (QStringList{u"2|CABEDAL"_s, u"3|FORRO"_s, u"1|SOLA"_s}));
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(s->pesquisa()));
    QCOMPARE(s->grid()->model()->headerData(1, Qt::Horizontal, Qt::BackgroundRole).value<QColor>(), QColor(Qt::yellow));
    QVERIFY(s->grid()->model()->headerData(0, Qt::Horizontal, Qt::BackgroundRole).value<QColor>() != QColor(Qt::yellow));
    QVERIFY(!s->editPanel()->isEnabled());
    QCOMPARE(s->findChild<QLabel*>(u"lbedCONFIRMA"_s)->text(), u"Conffirma na OS"_s);
    QCOMPARE(s->findChild<QLabel*>(u"lbedOrdemImpr"_s)->text(), u"Código Agrup. Grade"_s);
    QCOMPARE(s->findChild<QCheckBox*>(u"edImprConsumoEmGrade"_s)->text(), u"Imprimir Consumo em Grade"_s);
    QVERIFY(btn(s, u"BotaoImprimir"_s)->isEnabled());
}

// "Pesquisa" is cleared when the user enters it, not when the window is left and comes back.
void TstCadAplicacao::searchStaysWhenTheWindowComesBack()
{
    add(1, u"SOLA"_s);
    add(2, u"CABEDAL"_s);
    auto* s = open();
    QVERIFY(QTest::qWaitForWindowActive(s));
    QTest::keyClicks(s->pesquisa(), u"SO"_s);
    QVERIFY(switchesAwayAndBack(s));
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(s->pesquisa()));
    QCOMPARE(s->pesquisa()->text(), u"SO"_s);
    QCOMPARE(s->table().FieldByName(u"Cod_Aplica"_s).AsInteger(), 1);
}

void TstCadAplicacao::askedCode_data()
{
    QTest::addColumn<QString>("typed");   // "<cancel>" cancels the box
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("kind");
    QTest::newRow("cancelled") << u"<cancel>"_s << QString() << 0;
    QTest::newRow("not a number") << u"abc"_s << u"Codigo invalido"_s << int(MsgKind::Error);
    QTest::newRow("empty") << u""_s << u"Codigo invalido"_s << int(MsgKind::Error);
    QTest::newRow("decimal") << u"1,5"_s << u"Codigo invalido"_s << int(MsgKind::Error);
    QTest::newRow("in use") << u"2"_s << u"Codigo ja existe"_s << int(MsgKind::Information);
    QTest::newRow("in use with blanks") << u" 2 "_s << u"Codigo ja existe"_s << int(MsgKind::Information);
    QTest::newRow("zero means none") << u"0"_s << u"Codigo invalido"_s << int(MsgKind::Error);
    QTest::newRow("negative") << u"-4"_s << u"Codigo invalido"_s << int(MsgKind::Error);
    QTest::newRow("beyond a small integer") << u"40000"_s << u"Codigo invalido"_s << int(MsgKind::Error);
}

void TstCadAplicacao::askedCode()
{
    QFETCH(QString, typed);
    QFETCH(QString, message);
    QFETCH(int, kind);
    add(2, u"CABEDAL"_s);
    auto* s = open();
    ScopedScript script;
    script->answerInput(typed == u"<cancel>"_s ? std::nullopt : std::optional<QString>(typed));
    QVERIFY(click(s, u"BotaoIncluir"_s));
    QCOMPARE(script->shown[0].caption, u"Incluir Novo"_s);
    QCOMPARE(script->shown[0].text, u"Codigo"_s);
    if (message.isEmpty()) {
        QCOMPARE(script->shown.size(), 1);
    } else {
        QCOMPARE(script->shown.size(), 2);
        QCOMPARE(script->shown[1].text, message);
        QCOMPARE(int(script->shown[1].kind), kind);
    }
    // refused before any row is created
    QVERIFY(!s->editing());
    QCOMPARE(s->table().State(), db::DsState::Browse);
    QCOMPARE(aplicacoes(), QStringList{u"2|CABEDAL"_s});
    QCOMPARE(shownRows(s->grid()), QStringList{u"2|CABEDAL"_s});
}

void TstCadAplicacao::newApplicationIsSavedWithItsFlags()
{
    add(2, u"CABEDAL"_s);
    db_->exec(u"INSERT INTO GrupoApl (Filial, CodGrupo, Descricao) VALUES (1, 4, 'SUPERIOR'), (1, 5, 'INFERIOR')"_s);
    auto* s = open();
    QVERIFY(QTest::qWaitForWindowActive(s));
    ScopedScript script;
    script->answerInput(u"7"_s);
    QVERIFY(click(s, u"BotaoIncluir"_s));
    QVERIFY(s->editing());
    QVERIFY(!edit(s, u"edCod_Aplica"_s)->isEnabled());
    QCOMPARE(edit(s, u"edCod_Aplica"_s)->text(), u"7"_s);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(edit(s, u"edDESC_APLIC"_s)));
    QTest::keyClicks(edit(s, u"edDESC_APLIC"_s), u"ETIQUETA"_s);
    type(edit(s, u"edSAITALAO"_s), u"S"_s);
    type(edit(s, u"edAGRUPA"_s), u"P"_s);
    auto* grupo = s->findChild<QComboBox*>(u"edOrdemImpr"_s);
    QCOMPARE(grupo->count(), 2);
    QCOMPARE(grupo->itemText(0), u"INFERIOR"_s);
    grupo->setCurrentIndex(1);
    Q_EMIT grupo->activated(1);
    s->findChild<QCheckBox*>(u"edImprConsumoEmGrade"_s)->click();
    QVERIFY(click(s, u"BotaoGravar"_s));
    QCOMPARE(script->shown.size(), 1);   // only the input box
    QVERIFY(!s->editing());
    QCOMPARE(column(*db_, u"SELECT Cod_Aplica, DESC_APLIC, SAITALAO, AGRUPA, OrdemImpr, ImprConsumoEmGrade FROM APLICA "
                          "WHERE Cod_Aplica = 7"_s),
             QStringList{u"7|ETIQUETA|S|P|4|1"_s});
    QCOMPARE(shownRows(s->grid()), (QStringList{u"2|CABEDAL"_s, u"7|ETIQUETA"_s}));
    // altering keeps the code and starts on the description
    QVERIFY(click(s, u"BotaoAlterar"_s));
    QVERIFY(!edit(s, u"edCod_Aplica"_s)->isEnabled());
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(edit(s, u"edDESC_APLIC"_s)));
}

void TstCadAplicacao::refusedSaveStaysEditing()
{
    add(2, u"CABEDAL"_s);
    auto* s = open();
    ScopedScript script;
    script->answerInput(u"8"_s);
    QVERIFY(click(s, u"BotaoIncluir"_s));
    type(edit(s, u"edDESC_APLIC"_s), u"MINHA"_s);
    add(8, u"DE OUTRO USUARIO"_s);   // taken meanwhile
    QVERIFY(click(s, u"BotaoGravar"_s));
    QCOMPARE(script->shown.size(), 2);
    QCOMPARE(script->shown[1].text, u"Registro ja existe - Key violation.\rTabela : APLICA"_s);
    QCOMPARE(script->shown[1].kind, MsgKind::Information);
    // the record can still be corrected or cancelled
    QVERIFY(s->editing());
    QVERIFY(s->editPanel()->isEnabled());
    QCOMPARE(edit(s, u"edDESC_APLIC"_s)->text(), u"MINHA"_s);
    QCOMPARE(enabledButtons(*s), (QStringList{u"Gravar"_s, u"Cancelar"_s}));
    QVERIFY(click(s, u"BotaoCancelar"_s));
    QCOMPARE(aplicacoes(), (QStringList{u"2|CABEDAL"_s, u"8|DE OUTRO USUARIO"_s}));
}

void TstCadAplicacao::titlesChangeTheOrderAndTheSearch()
{
    add(1, u"SOLA"_s);
    add(5, u"CABEDAL"_s);
    add(9, u"FORRO"_s);
    auto* s = open();
    QVERIFY(QTest::qWaitForWindowActive(s));
    Q_EMIT s->grid()->titleClicked(0, u"Cod_Aplica"_s);
    QCOMPARE(s->ordem(), 0);
    QCOMPARE(shownRows(s->grid()), (QStringList{u"1|SOLA"_s, u"5|CABEDAL"_s, u"9|FORRO"_s}));
    QCOMPARE(s->grid()->model()->headerData(0, Qt::Horizontal, Qt::BackgroundRole).value<QColor>(), QColor(Qt::yellow));
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(s->pesquisa()));
    QTest::keyClicks(s->pesquisa(), u"6"_s);   // nearest code
    QCOMPARE(s->table().FieldByName(u"Cod_Aplica"_s).AsInteger(), 9);
    {
        ScopedScript script;
        QTest::keyClicks(s->pesquisa(), u"x"_s);
        QCOMPARE(script->texts(), QStringList{u"'6x' não é um valor inteiro válido"_s});
    }
    // a flag column leaves the order as it was
    Q_EMIT s->grid()->titleClicked(2, u"SAITALAO"_s);
    QCOMPARE(s->ordem(), 0);
    Q_EMIT s->grid()->titleClicked(1, u"DESC_APLIC"_s);
    QCOMPARE(s->ordem(), 1);
    QVERIFY(s->pesquisa()->text().isEmpty());   // a new order starts a new search
    QTest::keyClicks(s->pesquisa(), u"FO"_s);
    QCOMPARE(s->table().FieldByName(u"Cod_Aplica"_s).AsInteger(), 9);
}

void TstCadAplicacao::deleteConfirmation()
{
    add(1, u"SOLA"_s);
    auto* s = open();
    ScopedScript script;
    script->answer(MsgButton::No);
    QVERIFY(click(s, u"BotaoExcluir"_s));
    QCOMPARE(script->texts(), QStringList{u"Confirma eliminação desta aplicação ?"_s});
    QCOMPARE(script->shown[0].buttons, MsgButton::Yes | MsgButton::No);
    QCOMPARE(aplicacoes().size(), 1);
    script->answer(MsgButton::Yes);
    QVERIFY(click(s, u"BotaoExcluir"_s));
    QVERIFY(aplicacoes().isEmpty());
}

void TstCadAplicacao::deleteWarnsOfSheetLines()
{
    add(1, u"SOLA"_s);
    add(2, u"CABEDAL"_s);
    sheetLine(1, 100, 1, 2);
    sheetLine(1, 100, 2, 2);
    sheetLine(2, 300, 1, 2);   // another branch's sheet counts too
    sheetLine(1, 100, 3, 1);
    auto* s = open();
    QVERIFY(s->table().Locate(u"Cod_Aplica"_s, 2));
    ScopedScript script;
    script->answer(MsgButton::No);
    QVERIFY(click(s, u"BotaoExcluir"_s));
    QCOMPARE(script->texts(), QStringList{u"Esta aplicação é usada em 3 linha(s) de fichas técnicas, que ficarão sem "
                                          "aplicação cadastrada.\r\rConfirma eliminação desta aplicação ?"_s});
    QCOMPARE(script->shown[0].kind, MsgKind::Warning);
    QCOMPARE(script->shown[0].buttons, MsgButton::Yes | MsgButton::No);
    QCOMPARE(aplicacoes().size(), 2);
    script->answer(MsgButton::Yes);
    QVERIFY(click(s, u"BotaoExcluir"_s));
    QCOMPARE(aplicacoes(), QStringList{u"1|SOLA"_s});
    // the lines stay as they are
    QCOMPARE(db_->scalar(u"SELECT COUNT(*) FROM FICHATIT WHERE APLICACAO = 2"_s).toInt(), 3);
}

void TstCadAplicacao::report()
{
    Run().cModulo = u"PCP"_s;
    Run().cNomeFilial = u"FILIAL TESTE"_s;
    add(3, u"SOLA"_s, u"S"_s);
    add(12, u"CABEDAL"_s);
    db_->exec(u"INSERT INTO APLICA (Cod_Aplica, DESC_APLIC, SAITALAO, CONSCOURO, CONSMATER, CORTEAVIAM, AGRUPA, CONFIRMA, "
              "Monta_Nome, SAICONTRO, AVIAMENTO, ALMOXARIF, Orcamento, OrdemImpr) "
              "VALUES (7, 'DESCRICAO MUITO LONGA DEMAIS', 'S', 'N', 'S', 'N', 'P', 'P', 'S', 'N', 'S', 'N', 'S', 4)"_s);
    auto* s = open();
    CapturaRelatorio cap(66);
    {
        ScopedScript script;
        QVERIFY(click(s, u"BotaoImprimir"_s));
        QCOMPARE(script->texts(), QStringList{u"Confirma Emissao"_s});
    }
    QCOMPARE(cap.dialogos, 1);
    QCOMPARE(cap.trabalhos.size(), 1);
    QCOMPARE(cap.trabalhos[0].titulo, u"RELATORIO DE APLICACOES"_s);
    const QList<QStringList> p = cap.paginas();
    QCOMPARE(p.size(), 1);
    QVERIFY(p[0][2].startsWith(u"RELATORIO DE APLICACOES"_s));
    QCOMPARE(p[0][4], linha({{1, u"CODIGO DESCRICAO"_s},
                             {29, u"TALAO CONS.COU CONS.MAT CORT.AV MONT.NOM COD.AGR"_s},
                             {78, u"CONF.OS CONT.GER AVIAM AGRUPA ALMOX ORCAM"_s}}));
    QCOMPARE(p[0][5], QString(132, u'-'));
    // description order, as the list
    QCOMPARE(p[0][6], linha({{1, u"000012"_s}, {8, u"CABEDAL"_s}}));
    QCOMPARE(p[0][7], linha({{1, u"000007"_s}, {8, u"DESCRICAO MUITO LONGA"_s}, {29, u"S"_s}, {35, u"N"_s}, {44, u"S"_s},
                             {53, u"N"_s}, {61, u"S"_s}, {70, u"4"_s}, {78, u"P"_s}, {86, u"N"_s}, {95, u"S"_s},
                             {101, u"P"_s}, {108, u"N"_s}, {114, u"S"_s}}));
    QCOMPARE(p[0][8], linha({{1, u"000003"_s}, {8, u"SOLA"_s}, {29, u"S"_s}}));
    for (const QString& rest : p[0].mid(9)) QVERIFY(rest.isEmpty());

    // in code order after the code title
    Q_EMIT s->grid()->titleClicked(0, u"Cod_Aplica"_s);
    CapturaRelatorio cap2(66);
    QVERIFY(click(s, u"BotaoImprimir"_s));
    const QStringList l = cap2.paginas().value(0);
    QVERIFY(l[6].startsWith(u"000003"_s));
    QVERIFY(l[7].startsWith(u"000007"_s));
    QVERIFY(l[8].startsWith(u"000012"_s));
    // the list stays where it was
    QCOMPARE(s->ordem(), 0);
}

void TstCadAplicacao::reportBreaksPages()
{
    for (int i = 1; i <= 12; ++i) add(i, u"APLICACAO %1"_s.arg(i, 2, 10, QLatin1Char('0')));
    auto* s = open();
    CapturaRelatorio cap(14);   // 14 - 4 lines: the header's seven then four rows a page
    QVERIFY(click(s, u"BotaoImprimir"_s));
    const QList<QStringList> p = cap.paginas();
    QCOMPARE(p.size(), 3);
    for (const QStringList& pg : p) {
        QVERIFY(pg[2].startsWith(u"RELATORIO DE APLICACOES"_s));
        QVERIFY(pg[4].startsWith(u"CODIGO DESCRICAO"_s));
    }
    QVERIFY(p[0][6].startsWith(u"000001"_s));
    QVERIFY(p[1][6].startsWith(u"000005"_s));
    QVERIFY(p[2][6].startsWith(u"000009"_s));
    QVERIFY(p[2][9].startsWith(u"000012"_s));
}

QTEST_MAIN(TstCadAplicacao)
#include "tst_cadaplicacao.moc"
