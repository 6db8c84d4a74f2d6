// Files written whole or not at all: a write that fails (here past a file size limit, as on a
// full disk) is said, and the file of that name keeps what it had, also when the failing bytes
// were the last ones, still in the buffer when the file was put in place.
#include "platform/sys/GravaArquivo.h"
#include "platform/sys/Ini.h"
#include "support/LimiteDeArquivo.h"
#include <QDir>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QTextStream>
#include <QtTest>
#include <functional>

using namespace pcp;

namespace {

const QByteArray kAntes = "o que o arquivo tinha\r\n";

// A writer of the file at the path: true when it says the file was written.
using Escritor = std::function<bool(const QString& caminho, QString* motivo)>;

QByteArray le(const QString& caminho)
{
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<sem arquivo>");
}

} // namespace

Q_DECLARE_METATYPE(Escritor)

class TestGravaArquivo : public QObject {
    Q_OBJECT
private slots:
    void gravacoes_data()
    {
        QTest::addColumn<Escritor>("escreve");
        QTest::addColumn<QByteArray>("esperado");   // what the file holds once written
        // 4 KiB stay in the file's buffer until the end; 64 KiB are written on the way
        const QByteArray pouco(4096, 'a'), muito(64 * 1024, 'b');
        QTest::newRow("bytes held to the end") << Escritor([=](const QString& c, QString* m) { return GravaArquivo(c, pouco, m); })
                                               << pouco;
        QTest::newRow("bytes written on the way") << Escritor([=](const QString& c, QString* m) { return GravaArquivo(c, muito, m); })
                                                  << muito;
        QTest::newRow("a text stream") << Escritor([=](const QString& c, QString* m) {
            QSaveFile f(c);
            if (!f.open(QIODevice::WriteOnly)) return false;
            QTextStream out(&f);
            out << QString::fromLatin1(pouco);
            out.flush();
            return ConcluiArquivo(f, m);
        }) << pouco;
        QTest::newRow("an ini file") << Escritor([=](const QString& c, QString* m) {
            IniFile ini(c);
            const bool ok = ini.WriteString(QStringLiteral("Impressao"), QStringLiteral("Titulo"), QString::fromLatin1(pouco));
            *m = ini.errorString();
            return ok;
        }) << kAntes + "\r\n[Impressao]\r\nTitulo=" + pouco + "\r\n";
    }

    void gravacoes()
    {
        QFETCH(Escritor, escreve);
        QFETCH(QByteArray, esperado);
        QTemporaryDir dir;
        const QString caminho = dir.filePath(QStringLiteral("arquivo.txt"));
        auto poeAntes = [&] {
            QFile f(caminho);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(kAntes);
        };
        poeAntes();
        QString motivo;
        QVERIFY2(escreve(caminho, &motivo), qPrintable(motivo));
        QCOMPARE(le(caminho), esperado);

        poeAntes();
        bool ok = true;
        {
            pcptest::LimiteDeArquivo limite(1000);
            ok = escreve(caminho, &motivo);
        }
        QVERIFY(!ok);
        QVERIFY2(motivo.contains(QStringLiteral("File too large")), qPrintable(motivo));
        QCOMPARE(le(caminho), kAntes);
        // no temporary file left beside it
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("arquivo.txt")});
    }

    void pastaQueNaoExiste()
    {
        QTemporaryDir dir;
        QString motivo;
        QVERIFY(!GravaArquivo(dir.filePath(QStringLiteral("nao/existe/arquivo.txt")), "x", &motivo));
        QVERIFY(!motivo.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestGravaArquivo)
#include "tst_gravaarquivo.moc"
