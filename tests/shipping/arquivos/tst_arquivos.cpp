// The order files as the customers' systems read them: bytes of both files from one company, on
// both engines, and the fixed-width line rules.
#include "PedidosFixture.h"
#include "platform/text/Win1252.h"
#include "shipping/ArquivoPedidos.h"
#include "shipping/ArquivoTexto.h"
#include "support/LeitoresExternos.h"
#include "support/TestDb.h"
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace pcp;
using namespace pcp::shipping;
using namespace pcptest;
using Qt::StringLiterals::operator""_ba;

class TstArquivos : public QObject {
    Q_OBJECT
private slots:
    void initTestCase_data() { engineRows(); }
    void porRemessa();
    void porRemessaUmaRemessaVazia();
    void porClienteData();
    void porClienteDataSemItens();
    void porClienteDataSemLimiteDeTamanhos();
    void linhaFixa_data();
    void linhaFixa();
    void acentosDecompostosNoArquivo();
    void numeros_data();
    void numeros();
    void nomeProposto();
    void arquivoNaoConcluidoFicaComoEra();
    void falhaDeGravacaoFicaComoEra();
};

namespace {

// The bytes of a file of these lines: Windows-1252, CR LF after each, nothing after the last.
QByteArray bytes(const QStringList& linhas)
{
    QByteArray b;
    for (const QString& l : linhas) b += ToWin1252(l) + "\r\n";
    return b;
}

// The first differing line of two files, for the failure message.
QString diferenca(const QByteArray& a, const QByteArray& b)
{
    const QList<QByteArray> la = a.split('\n'), lb = b.split('\n');
    for (int i = 0; i < qMax(la.size(), lb.size()); ++i)
        if (la.value(i) != lb.value(i))
            return QStringLiteral("line %1:\n[%2]\n[%3]").arg(i + 1).arg(FromWin1252(la.value(i)), FromWin1252(lb.value(i)));
    return {};
}

} // namespace

// Programme 7 with a one-character trade name: its titles start one left after the first, the
// accented names go as single bytes, the second item line's reference pushes the rest 6 right.
void TstArquivos::porRemessa()
{
    TestDb db(globalEngine());
    Expedicao f(*db);
    pedidos(f);
    const QByteArray got = escrito([&](ArquivoTexto& arq) { EscreveArquivoPorRemessa(arq, LeItensPorRemessa(*db, 1, {7}), u"Q"_s); });
    QStringList titulos{u"REMESSA Q"_s, u"CLIENTE"_s, u"FANTASIA"_s, u"MODELO"_s, u"DESCRICAO"_s, u"COR"_s, u"PEDIDO"_s};
    for (int t = 33; t <= 41; ++t) titulos << QString::number(t);
    titulos << u"PARES"_s << u"TRANSPORTADOR"_s << u"REPRESENTANTE"_s << u"  COMISSAO"_s << u" VLR.UNIT."_s << u"DT.ENTRADA"_s
            << u"DT.ENTREGA"_s << u"NF"_s << u"DATA NF"_s << u"PALMILHA"_s << u"SOLA"_s << u"CAPA DE SALTO"_s << u"DEBRUM/BIQUEIRA"_s
            << u"ETIQUETA"_s << u"FIVELA"_s << u"ENFEITE"_s << u"CAIXINHA"_s << u"FORRO"_s << u"TACAO"_s;
    const QString vazio;
    auto semTamanhos = [&](int ate) { return QStringList(ate, vazio); };
    // no header: no representative, dates or commission of its own
    QStringList ana{u"7"_s, u"ANA MODAS"_s, u"ANINHA"_s, u"REF-1"_s, u"SAPATO AÇÃO"_s, vazio, u"310"_s};
    ana << semTamanhos(3) << u"00003"_s << semTamanhos(5) << u"00003"_s << vazio << vazio << u"      0,00"_s << u"      0,00"_s;
    // sizes 33 and 34; 33,5 in PARES only; the invoice with its carrier; the second SOLA wins
    QStringList joao{u"7"_s, u"JOÃO CALÇADOS"_s, u"JOÃO"_s, u"REF-1"_s, u"SAPATO AÇÃO"_s, u"PRETO"_s, u"300"_s, u"00010"_s, u"00006"_s};
    joao << semTamanhos(7) << u"00020"_s << u"TRANSPORTES RÁPIDO"_s << u"CARLOS REPRESENTAÇÕES"_s << u"      5,50"_s << u"  1.234,50"_s
         << u"01/12/2026"_s << u"20/12/2026"_s << u"5000"_s << u"10/12/2026"_s << vazio << u"SOLA TR"_s << vazio << u"DEBRUM LINHA"_s
         << vazio << vazio << vazio << vazio << vazio << u"TACAO 5CM"_s;
    // the invoice exists but nothing was delivered: no NF, date or carrier
    QStringList ref16{u"7"_s, u"JOÃO CALÇADOS"_s, u"JOÃO"_s, u"REFERENCIA-16-CH"_s, u"BOTA CANO"_s, vazio, u"300"_s};
    ref16 << semTamanhos(2) << u"00002"_s << semTamanhos(6) << u"00002"_s << vazio << u"CARLOS REPRESENTAÇÕES"_s << u"      5,50"_s
          << u"      0,50"_s << u"01/12/2026"_s;
    const QByteArray esperado = bytes({linhaRemessa(titulos, -1), linhaRemessa(ana), linhaRemessa(joao), linhaRemessa(ref16, 6, 4)});
    QVERIFY2(got == esperado, qPrintable(diferenca(got, esperado)));
    QVERIFY(got.contains("JO\xC3O CAL\xC7" "ADOS"));
    QCOMPARE(got.count("\r\n"), 4);
    QCOMPARE(got.count('\n'), 4);
    QVERIFY(got.endsWith("\r\n"));
}

// A remessa without items: the title line alone.
void TstArquivos::porRemessaUmaRemessaVazia()
{
    TestDb db(globalEngine());
    Expedicao f(*db);
    pedidos(f);
    const QByteArray got =
        escrito([&](ArquivoTexto& arq) { EscreveArquivoPorRemessa(arq, LeItensPorRemessa(*db, 1, {12, 13}), u"QUARVO"_s); });
    QCOMPARE(got.count("\r\n"), 1);
    QVERIFY(got.startsWith("REMESSA QU  CLIENTE "));
    QCOMPARE(got.size(), 898 + 2);
}

// The period of 02/11/2026 to 30/11/2026 with its edge days: five size columns in byte order, the
// row without a size first under five blanks and counted in its own column; the order of the day
// before lends no column.
void TstArquivos::porClienteData()
{
    TestDb db(globalEngine());
    Expedicao f(*db);
    pedidos(f);
    const QByteArray got = escrito([&](ArquivoTexto& arq) {
        EscreveArquivoPorClienteData(arq, LeItensPorClienteData(*db, 1, {0, 999999, QDate(2026, 11, 2), QDate(2026, 11, 30)}));
    });
    const int n = 5;
    auto linha = [&](const QStringList& inicio, const QStringList& tamanhos, const QStringList& fim, int desvio = 0) {
        QString l(313 + 7 * n + desvio, u' ');
        const QList<int> c{1, 43, 85, 97, 146};
        for (int i = 0; i < inicio.size(); ++i) l.replace(c[i] - 1 + (i > 2 ? desvio : 0), inicio[i].size(), inicio[i]);
        for (int i = 0; i < tamanhos.size(); ++i) l.replace(157 + 7 * i + desvio, tamanhos[i].size(), tamanhos[i]);
        const QList<int> d{158, 165, 207, 244, 256, 268, 280, 292, 304};
        for (int i = 0; i < fim.size(); ++i) l.replace(d[i] + 7 * n - 1 + desvio, fim[i].size(), fim[i]);
        return l;
    };
    const QString vazio;
    const QStringList titulos{u"CLIENTE"_s, u"FANTASIA"_s, u"MODELO"_s, u"DESCRICAO"_s, u"PEDIDO"_s};
    const QStringList fimTitulos{u"PARES"_s, u"TRANSPORTADOR"_s, u"REPRESENTANTE"_s, u"  COMISSAO"_s, u" VLR.UNIT."_s, u"DT.ENTRADA"_s,
                                 u"DT.ENTREGA"_s, u"NF"_s, u"DATA NF"_s};
    const QStringList semRep{u"      0,00"_s, u"      0,00"_s, u"02/11/2026"_s};
    const QByteArray esperado = bytes({
        linha(titulos, {vazio, u"34"_s, u"35"_s, u"36"_s, u"37"_s}, fimTitulos),
        linha({u"ANA MODAS"_s, u"ANINHA"_s, u"REF-1"_s, u"SAPATO AÇÃO"_s, u"320"_s}, {vazio, u"00007"_s, vazio, u"00005"_s},
              QStringList{u"00012"_s, vazio, vazio} + semRep),
        // the product is not registered: no model or description
        linha({u"ANA MODAS"_s, u"ANINHA"_s, vazio, vazio, u"320"_s}, {vazio, vazio, vazio, vazio, u"00001"_s},
              QStringList{u"00001"_s, vazio, vazio} + semRep),
        linha({u"JOÃO CALÇADOS"_s, u"JOÃO"_s, u"REFERENCIA-16-CH"_s, u"BOTA CANO"_s, u"321"_s}, {u"00008"_s, vazio, u"00002"_s},
              {u"00010"_s, u"TRANSPORTES RÁPIDO"_s, u"CARLOS REPRESENTAÇÕES"_s, u"      1,25"_s, u"      0,00"_s, u"30/11/2026"_s, vazio,
               u"5001"_s, u"25/11/2026"_s},
              6),
    });
    QVERIFY2(got == esperado, qPrintable(diferenca(got, esperado)));
    QCOMPARE(got.split('\n').first().size(), 313 + 7 * n + 1);
}

// No item in the period: the title line without size titles.
void TstArquivos::porClienteDataSemItens()
{
    TestDb db(globalEngine());
    Expedicao f(*db);
    pedidos(f);
    const QByteArray got = escrito([&](ArquivoTexto& arq) {
        EscreveArquivoPorClienteData(arq, LeItensPorClienteData(*db, 1, {0, 999999, QDate(2025, 1, 1), QDate(2025, 1, 31)}));
    });
    QCOMPARE(got.size(), 313 + 2);
    QCOMPARE(got.mid(145, 6), "PEDIDO"_ba);
    QCOMPARE(got.mid(155, 8), "  PARES "_ba);
}

// Fifty-five sizes: a column each, the last one counted in its own.
void TstArquivos::porClienteDataSemLimiteDeTamanhos()
{
    TestDb db(globalEngine());
    Expedicao f(*db);
    f.cliente(20, u"LOJA"_s, u"LOJA"_s).produto(100, u"R"_s, u"SAPATO"_s).cabecalho({800, 20, QDate(2026, 11, 10)});
    for (int t = 1; t <= 55; ++t) f.item({800, 20, t, 1, 100, 0, 0, u"T%1"_s.arg(t, 2, 10, QChar(u'0')), double(t)});
    const LeituraClienteData l = LeItensPorClienteData(*db, 1, {0, 999999, QDate(2026, 11, 1), QDate(2026, 11, 30)});
    QCOMPARE(l.tamanhos.size(), 55);
    const QList<QByteArray> linhas = escrito([&](ArquivoTexto& arq) { EscreveArquivoPorClienteData(arq, l); }).split('\n');
    QCOMPARE(linhas.size(), 3);
    QCOMPARE(linhas[0].size(), 313 + 7 * 55 + 1);
    QCOMPARE(linhas[1].size(), 313 + 7 * 55 + 1);
    QCOMPARE(linhas[0].mid(157 + 7 * 54, 5), "T55  "_ba);
    QCOMPARE(linhas[1].mid(157 + 7 * 54, 5), "00055"_ba);
    QCOMPARE(linhas[1].mid(157 + 7 * 55, 5), Numero5(55 * 56 / 2).toLatin1());
}

void TstArquivos::linhaFixa_data()
{
    QTest::addColumn<QStringList>("valores");
    QTest::addColumn<QList<int>>("larguras");
    QTest::addColumn<QString>("linha");
    QTest::newRow("filled") << QStringList{u"AB"_s, u"C"_s} << QList<int>{4, 3} << u"AB    C  "_s;
    QTest::newRow("longer value pushes the rest") << QStringList{u"ABCDEF"_s, u"G"_s} << QList<int>{4, 2} << u"ABCDEF  G "_s;
    QTest::newRow("accents count one each") << QStringList{u"ÇÃO"_s, u"X"_s} << QList<int>{4, 1} << u"ÇÃO   X"_s;
    QTest::newRow("a character beyond the plane counts one") << QStringList{u"\U0001F600"_s, u"X"_s} << QList<int>{2, 1}
                                                              << u"\U0001F600   X"_s;
    QTest::newRow("a letter and its combining accent count one") << QStringList{u"JOSE\u0301"_s, u"X"_s} << QList<int>{6, 1}
                                                                << u"JOSÉ    X"_s;
    QTest::newRow("empty cells are blanks") << QStringList{QString(), QString()} << QList<int>{2, 3} << u"       "_s;
}

void TstArquivos::linhaFixa()
{
    QFETCH(QStringList, valores);
    QFETCH(QList<int>, larguras);
    QFETCH(QString, linha);
    LinhaFixa l;
    for (int i = 0; i < valores.size(); ++i) l.coluna(valores[i], larguras[i]);
    QCOMPARE(l.linha(), linha);
}

// A name pasted with combining accents: iconv reads the accented letters from the file, and the
// columns after the name stay at their places.
void TstArquivos::acentosDecompostosNoArquivo()
{
    if (globalEngine() != u"sqlite"_s) QSKIP("no database");
    if (programa(u"iconv"_s).isEmpty()) QSKIP("iconv not installed");
    LinhaFixa l;
    l.coluna(u"JOSE\u0301 CALC\u0327ADOS"_s, 20).coluna(u"SP"_s, 2);
    const QByteArray got = escrito([&](ArquivoTexto& arq) { arq.gravaLinha(l.linha()); });
    QString lido;
    QVERIFY2(iconvDeWindows1252(got, &lido), got.toHex().constData());
    QCOMPARE(lido, u"JOSÉ CALÇADOS         SP\r\n"_s);
    QCOMPARE(got.indexOf("SP"), 22);
}

void TstArquivos::numeros_data()
{
    QTest::addColumn<double>("valor");
    QTest::addColumn<QString>("numero5");
    QTest::addColumn<QString>("valor10");
    QTest::newRow("seven") << 7.0 << u"00007"_s << u"      7,00"_s;
    QTest::newRow("negative") << -5.0 << u"-00005"_s << u"     -5,00"_s;
    QTest::newRow("more digits kept") << 1234567.0 << u"1234567"_s << u"1.234.567,00"_s;
    QTest::newRow("half") << 0.5 << u"00000"_s << u"      0,50"_s;
}

void TstArquivos::numeros()
{
    QFETCH(double, valor);
    QFETCH(QString, numero5);
    QFETCH(QString, valor10);
    QCOMPARE(Numero5(qint64(valor)), numero5);
    QCOMPARE(Valor10(valor), valor10);
}

void TstArquivos::nomeProposto()
{
    QCOMPARE(NomeArquivoPedidos(QDate(2026, 12, 5)), u"PED051226.TXT"_s);
    QCOMPARE(DataArquivo(QDate()), QString());
    QCOMPARE(DataArquivo(QDate(2026, 1, 2)), u"02/01/2026"_s);
}

// Lines written without conclui(): the file of that name keeps its bytes and no other file stays.
void TstArquivos::arquivoNaoConcluidoFicaComoEra()
{
    QTemporaryDir dir;
    const QString caminho = dir.filePath(u"PED.TXT"_s);
    grava(caminho, "ANTERIOR\r\n");
    {
        ArquivoTexto arq(caminho);
        arq.gravaLinha(u"NOVA"_s);
    }
    QCOMPARE(le(caminho), "ANTERIOR\r\n"_ba);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{u"PED.TXT"_s});
}

// The disk refuses the last bytes: the failure says so and the file keeps its bytes.
void TstArquivos::falhaDeGravacaoFicaComoEra()
{
    if (globalEngine() != u"sqlite"_s) QSKIP("no database");
    QTemporaryDir dir;
    const QString caminho = dir.filePath(u"PED.TXT"_s);
    grava(caminho, "ANTERIOR\r\n");
    QString erro;
    {
        ArquivoTexto arq(caminho);
        for (int i = 0; i < 20; ++i) arq.gravaLinha(QString(100, u'X'));
        LimiteDeArquivo limite(1000);
        try {
            arq.conclui();
        } catch (const FalhaArquivo& f) {
            erro = f.message();
        }
    }
    QVERIFY2(erro.startsWith(u"Erro ao gravar no Arquivo "_s), qPrintable(erro));
    QCOMPARE(le(caminho), "ANTERIOR\r\n"_ba);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{u"PED.TXT"_s});
}

QTEST_MAIN(TstArquivos)
#include "tst_arquivos.moc"
