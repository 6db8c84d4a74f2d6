// The register's control rules by installation: captions, lengths and controls shown, where the
// focus goes when a control is left, and the passwords asked when one is entered.
#include "core/Instalacoes.h"
#include "products/RegrasCadProduto.h"
#include <QtTest>

using namespace pcp;
using namespace pcp::products;
using namespace Qt::Literals::StringLiterals;

namespace {

// Runs the register's rule functions as plain calls, with no window and no database: a screen
// context goes in, and a list of adjustments, a control name or a password request comes out. The
// context carries installation, store, user and branch; store defaults to 0 and branch to MATRIZ,
// so a row names just what its rule depends on. Adjustments are first flattened into one text,
// which lets a table row state the complete expected effect on a control. The other rules are
// compared directly with their return value. Rows for a special installation are mostly paired
// with a common one, so a rule that leaks into other installations fails as well.
ContextoTela contexto(int inst, int loja = 0, const QString& filial = u"MATRIZ"_s)
{
    return ContextoTela{inst, loja, u"USU"_s, filial};
}

// What the installation does to one control: "rotulo=...", "oculto", "visivel", "desabilitado",
// "tamanho=N", joined by ";" in the order they apply; "" when nothing.
QString efeitos(const ContextoTela& c, const QString& controle)
{
    // The parts are collected in the order AjustesControles returns them, and inside one
    // adjustment in the fixed order caption, visibility, enabling, length. Two adjustments to the
    // same control are both kept, so an unexpected second one changes the text and fails the row.
    QStringList l;
    for (const AjusteControle& a : AjustesControles(c)) {
        if (a.controle != controle) continue;
        // The caption is tested for presence, not for content: an adjustment that sets an empty
        // caption would still give "rotulo=".
        if (a.rotulo) l << u"rotulo="_s + *a.rotulo;
        // Visibility has three states. Unset adds nothing, while set to true or false gives
        // "visivel" or "oculto", so a control the rules leave alone can be told from one they show
        // explicitly.
        if (a.visivel) l << (*a.visivel ? u"visivel"_s : u"oculto"_s);
        // Just the disabling is reported. An adjustment that explicitly enables a control leaves
        // no trace in the text, so a row can't check for it.
        if (a.habilitado && !*a.habilitado) l << u"desabilitado"_s;
        // Zero counts as no length limit, so installation 8 gives "tamanho=35" for edNOME1 and a
        // limit of 0 gives nothing.
        if (a.tamanhoMaximo) l << u"tamanho=%1"_s.arg(a.tamanhoMaximo);
    }
    // An empty list joins to an empty string, which compares equal to the QString() used in the
    // rows that expect no effect.
    return l.join(u';');
}

} // namespace

// Qt Test pairs the slots by name: ajustes_data fills the table and ajustes runs once for each of
// its rows. A column name must match its QFETCH name and type exactly, or the fetch aborts the
// test.
class TstRegrasCadProduto : public QObject {
    Q_OBJECT
private slots:
    void ajustes_data()
    {
        QTest::addColumn<int>("instalacao");
        QTest::addColumn<int>("loja");
        QTest::addColumn<QString>("filial");
        QTest::addColumn<QString>("controle");
        QTest::addColumn<QString>("esperado");
        // The common installation must leave this control untouched, so the expected text is
        // empty; 51 and 239 below each give it a different caption.
        QTest::newRow("localizacao comum") << 1 << 0 << u"MATRIZ"_s << u"edLOCALIZA"_s << QString();
        QTest::newRow("localizacao 51") << 51 << 0 << u"MATRIZ"_s << u"edLOCALIZA"_s << u"rotulo=Modelo"_s;
        QTest::newRow("localizacao 239") << 239 << 0 << u"MATRIZ"_s << u"edLOCALIZA"_s << u"rotulo=Cod. Barras"_s;
        QTest::newRow("comprimento 224") << 224 << 0 << u"MATRIZ"_s << u"edComprimento"_s << u"rotulo=Altura"_s;
        QTest::newRow("largura 121") << 121 << 0 << u"MATRIZ"_s << u"edLargura"_s << u"rotulo=M2"_s;
        QTest::newRow("nome 8") << 8 << 0 << u"MATRIZ"_s << u"edNOME1"_s << u"tamanho=35"_s;
        QTest::newRow("nome comum") << 1 << 0 << u"MATRIZ"_s << u"edNOME1"_s << QString();
        QTest::newRow("comissao 7") << 7 << 0 << u"MATRIZ"_s << u"pnComissaoFisico"_s << u"visivel"_s;
        QTest::newRow("comissao 316") << 316 << 0 << u"MATRIZ"_s << u"pnComissaoFisico"_s << u"visivel"_s;
        // Here the common case is "oculto" and not empty: the rules have to hide the panel
        // actively, and a missing adjustment would fail this row.
        QTest::newRow("comissao comum") << 1 << 0 << u"MATRIZ"_s << u"pnComissaoFisico"_s << u"oculto"_s;
        QTest::newRow("grade secundaria 130") << 130 << 0 << u"MATRIZ"_s << u"edTIPO"_s << u"visivel"_s;
        QTest::newRow("grade secundaria comum") << 1 << 0 << u"MATRIZ"_s << u"edTIPO"_s << u"oculto"_s;
        QTest::newRow("markup 2 160") << 160 << 0 << u"MATRIZ"_s << u"edMarkup2"_s << u"visivel"_s;
        QTest::newRow("preco 2 comum") << 1 << 0 << u"MATRIZ"_s << u"edPrecoVenda2"_s << u"oculto"_s;
        QTest::newRow("unidade dipi 90") << 90 << 0 << u"MATRIZ"_s << u"ComboBox2"_s << u"visivel"_s;
        QTest::newRow("eancom comum") << 1 << 0 << u"MATRIZ"_s << u"lbEancom"_s << u"oculto"_s;
        QTest::newRow("densidade 121") << 121 << 0 << u"MATRIZ"_s << u"pnPrecoDensidade"_s << u"visivel"_s;
        QTest::newRow("densidade comum") << 1 << 0 << u"MATRIZ"_s << u"pnPrecoDensidade"_s << u"oculto"_s;
        QTest::newRow("referencia 51") << 51 << 0 << u"MATRIZ"_s << u"edReferencia"_s << u"desabilitado"_s;
        // The caption depends on installation and store together: 97 with store 4 gives Varejo,
        // while 97 with store 3 in the next row gives nothing.
        QTest::newRow("varejo 97 loja 4") << 97 << 4 << u"MATRIZ"_s << u"edLista1Principal"_s << u"rotulo=Varejo"_s;
        QTest::newRow("97 loja 3") << 97 << 3 << u"MATRIZ"_s << u"edLista1Principal"_s << QString();
        // The branch name decides here. Installation 95 shows the panel for this branch and hides
        // it for MATRIZ, with the same store in both rows.
        QTest::newRow("ferramenta 95 zentriva") << 95 << 0 << u"ZENTRIVA SUL"_s << u"pnFerramenta"_s << u"visivel"_s;
        QTest::newRow("ferramenta 95") << 95 << 0 << u"MATRIZ"_s << u"pnFerramenta"_s << u"oculto"_s;
        QTest::newRow("precos 193") << 193 << 0 << u"MATRIZ"_s << u"BotaoPrecos"_s << u"visivel"_s;
        QTest::newRow("precos comum") << 1 << 0 << u"MATRIZ"_s << u"BotaoPrecos"_s << u"oculto"_s;
    }
    void ajustes()
    {
        QFETCH(int, instalacao);
        QFETCH(int, loja);
        QFETCH(QString, filial);
        QFETCH(QString, controle);
        QFETCH(QString, esperado);
        QCOMPARE(efeitos(contexto(instalacao, loja, filial), controle), esperado);
    }

    void foco_data()
    {
        QTest::addColumn<int>("instalacao");
        QTest::addColumn<int>("loja");
        QTest::addColumn<QString>("sai");
        QTest::addColumn<QString>("vai");
        // The redirect needs installation 83 and store 2 together; store 1 in the next row keeps
        // the normal focus order, expressed as an empty target.
        QTest::newRow("unidade 83 loja 2") << 83 << 2 << u"edUNID_PAD"_s << u"edLista1Principal"_s;
        QTest::newRow("unidade 83 loja 1") << 83 << 1 << u"edUNID_PAD"_s << QString();
        QTest::newRow("unidade 172") << 172 << 0 << u"edUNID_PAD"_s << u"DbeNCM"_s;
        QTest::newRow("lista 1 83 loja 2") << 83 << 2 << u"edLista1Principal"_s << u"edNivel1"_s;
        QTest::newRow("lista 1 aberta 83 loja 2") << 83 << 2 << u"edLista1Liberada"_s << u"edNivel1"_s;
        QTest::newRow("nivel 3 83 loja 2") << 83 << 2 << u"edNivel3"_s << u"BotaoGravar"_s;
        // This row uses store 2 with another installation, which shows that the store alone does
        // not trigger the jump to BotaoGravar.
        QTest::newRow("nivel 3 172") << 172 << 2 << u"edNivel3"_s << QString();
        QTest::newRow("conversao 172") << 172 << 0 << u"edCONVERSAO"_s << u"edSIT_TRIBUT"_s;
        QTest::newRow("conversao comum") << 1 << 0 << u"edCONVERSAO"_s << QString();
        // Two different controls lead to the same target, so both names must stay known to the
        // rule.
        QTest::newRow("tipo produto 172") << 172 << 0 << u"edTipoItemSped"_s << u"DblSt"_s;
        QTest::newRow("tipo produto look-up 172") << 172 << 0 << u"DblTipoProduto"_s << u"DblSt"_s;
    }
    void foco()
    {
        QFETCH(int, instalacao);
        QFETCH(int, loja);
        QFETCH(QString, sai);
        QFETCH(QString, vai);
        // An empty result means that the rule names no control to go to.
        QCOMPARE(FocoAoSair(sai, contexto(instalacao, loja)), vai);
    }

    void senhas_data()
    {
        QTest::addColumn<int>("instalacao");
        QTest::addColumn<QString>("modo");
        QTest::addColumn<QString>("controle");
        QTest::addColumn<int>("senha");        // 0: none asked
        QTest::addColumn<QString>("recusada");
        QTest::addColumn<int>("liberacao");
        // The release kind goes through the table as an int, because the column is declared int;
        // the comparison casts the returned value the same way.
        QTest::newRow("ncm 121") << 121 << u"A"_s << u"DbeNCM"_s << 128 << u"edCONVERSAO"_s << int(SenhaControle::Nada);
        QTest::newRow("ncm 121 inclusao") << 121 << u"I"_s << u"DbeNCM"_s << 128 << u"edCONVERSAO"_s << int(SenhaControle::Nada);
        // With senha 0 the test stops before it reads the last two columns, so their values here
        // are just fillers.
        QTest::newRow("ncm comum") << 1 << u"A"_s << u"DbeNCM"_s << 0 << QString() << 0;
        // Editing (A) and consulting (C) both ask for password 196, and inclusion (I) asks for
        // none, so the mode has to reach the rule unchanged.
        QTest::newRow("lista 1 edicao") << 1 << u"A"_s << u"edLista1Principal"_s << 196 << u"edRefFornec"_s
                                        << int(SenhaControle::TrocaEdicao);
        QTest::newRow("lista 1 consulta") << 1 << u"C"_s << u"edLista1Principal"_s << 196 << u"edRefFornec"_s
                                          << int(SenhaControle::TrocaEdicao);
        QTest::newRow("lista 1 inclusao") << 1 << u"I"_s << u"edLista1Principal"_s << 0 << QString() << 0;
        // The refusal target is empty here, unlike the rows above: a password is asked, but no
        // control is named for the focus when it is refused.
        QTest::newRow("empenho 160 edicao") << 160 << u"A"_s << u"edQTD_EMP1"_s << 58 << QString() << int(SenhaControle::Escrita);
        QTest::newRow("empenho 160 inclusao") << 160 << u"I"_s << u"edQTD_EMP1"_s << 0 << QString() << 0;
        QTest::newRow("empenho comum") << 8 << u"A"_s << u"edQTD_EMP1"_s << 0 << QString() << 0;
    }
    void senhas()
    {
        QFETCH(int, instalacao);
        QFETCH(QString, modo);
        QFETCH(QString, controle);
        QFETCH(int, senha);
        QFETCH(QString, recusada);
        QFETCH(int, liberacao);
        // The mode is passed as a single character, so the modo column must never be empty: at(0)
        // needs at least one.
        const auto s = SenhaAoEntrar(controle, modo.at(0), contexto(instalacao));
        // The number is compared before the early return, so a request missing where one was
        // expected fails here (0 against 196) and does not slip through the return.
        QCOMPARE(s ? s->senha : 0, senha);
        if (!s) return;
        QCOMPARE(s->recusada, recusada);
        QCOMPARE(int(s->liberacao), liberacao);
    }

    void marcaDaClasse_data()
    {
        QTest::addColumn<int>("instalacao");
        QTest::addColumn<bool>("segue");
        // The row name is built from the number. The temporary string behind qPrintable lives
        // until the end of the whole statement, which is long enough for newRow to take the name.
        for (int i : {51, 148, 160, 177, 213}) QTest::newRow(qPrintable(QString::number(i))) << i << true;
        QTest::newRow("1") << 1 << false;
        QTest::newRow("172") << 172 << false;
    }
    void marcaDaClasse()
    {
        QFETCH(int, instalacao);
        QFETCH(bool, segue);
        QCOMPARE(MarcaDaClasse(instalacao), segue);
    }
};

// No GUI application is created, so a rule that started to build widgets could not be tested from
// here.
QTEST_GUILESS_MAIN(TstRegrasCadProduto)
#include "tst_regrascadproduto.moc"
