// Photos: found whatever the case of their names, decoded with libjpeg.
#include "platform/sys/Photo.h"
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QtTest>
#include <array>
#include <cstdio>
#include <jpeglib.h>
#include <fcntl.h>
#include <sys/stat.h>

namespace {

// A JPEG of w x h whose every pixel is `pixel` (one byte per component of `space`), written
// with libjpeg.
QByteArray jpegOf(int w, int h, J_COLOR_SPACE space, const std::vector<unsigned char>& pixel, int quality)
{
    jpeg_compress_struct cinfo;
    jpeg_error_mgr jerr;
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_compress(&cinfo);
    unsigned char* buf = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &buf, &size);
    const int n = int(pixel.size());
    cinfo.image_width = JDIMENSION(w);
    cinfo.image_height = JDIMENSION(h);
    cinfo.input_components = n;
    cinfo.in_color_space = space;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    std::vector<unsigned char> row(size_t(w) * size_t(n));
    for (int x = 0; x < w; ++x)
        for (int i = 0; i < n; ++i) row[size_t(n * x + i)] = pixel[size_t(i)];
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW r = row.data();
        jpeg_write_scanlines(&cinfo, &r, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    QByteArray out(reinterpret_cast<const char*>(buf), int(size));
    free(buf);
    return out;
}

// A JPEG of w x h in one colour (or grey).
QByteArray makeJpeg(int w, int h, QColor c, bool grey = false)
{
    if (grey) return jpegOf(w, h, JCS_GRAYSCALE, {uchar(qGray(c.rgb()))}, 90);
    return jpegOf(w, h, JCS_RGB, {uchar(c.red()), uchar(c.green()), uchar(c.blue())}, 90);
}

// A CMYK JPEG of w x h in one ink, as Adobe writes it (inverted: 255 is no ink).
QByteArray makeCmykJpeg(int w, int h, std::array<unsigned char, 4> tinta)
{
    return jpegOf(w, h, JCS_CMYK, {tinta.begin(), tinta.end()}, 95);
}

void write(const QString& path, const QByteArray& data)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(data);
}

} // namespace

class TestPhoto : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void lookup_data();
    void lookup();
    void foldersFoundWhateverTheirCase();
    void removedFileNotFoundWithinTheFoldersTime();
    void decodedSize_data();
    void decodedSize();
    void colourAndGrey();
    void cmykBecomesRgb_data();
    void cmykBecomesRgb();
    void unreadableGivesEmptyImage();
    void cachedUntilTheFileChanges();

private:
    QTemporaryDir dir_;
};

void TestPhoto::initTestCase()
{
    QVERIFY(dir_.isValid());
    const QByteArray j = makeJpeg(40, 30, Qt::blue);
    write(dir_.filePath(QStringLiteral("REF-10.JPG")), j);
    write(dir_.filePath(QStringLiteral("Modelo7.Jpg")), j);
    write(dir_.filePath(QStringLiteral("000123.jpg")), j);
    write(dir_.filePath(QStringLiteral("0001234.jpeg")), j);
    QDir(dir_.path()).mkdir(QStringLiteral("pasta.jpg"));   // a folder is not a photo
}

void TestPhoto::lookup_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("found");
    QTest::newRow("upper-case extension") << "REF-10" << "REF-10.JPG";
    QTest::newRow("name in another case") << "ref-10" << "REF-10.JPG";
    QTest::newRow("mixed case") << "MODELO7" << "Modelo7.Jpg";
    QTest::newRow("exact") << "000123" << "000123.jpg";
    QTest::newRow("six digits of a seven-digit photo") << "001234" << "";
    QTest::newRow("other extension is not a jpg") << "0001234" << "";
    QTest::newRow("missing") << "999999" << "";
    QTest::newRow("empty name") << "" << "";
    QTest::newRow("folder") << "pasta" << "";
}

void TestPhoto::lookup()
{
    QFETCH(QString, name);
    QFETCH(QString, found);
    const QString f = pcp::findPhoto(dir_.path(), name);
    QCOMPARE(f.isEmpty() ? QString() : QFileInfo(f).fileName(), found);
    const QImage img = pcp::loadPhoto(dir_.path(), name);
    QCOMPARE(img.isNull(), found.isEmpty());
    if (!found.isEmpty())
        QCOMPARE(img.size(), QSize(40, 30));
}

void TestPhoto::foldersFoundWhateverTheirCase()
{
    write(dir_.filePath(QStringLiteral("Dados/Fotos/Sola.JPG")), makeJpeg(8, 8, Qt::red));
    const QString want = dir_.filePath(QStringLiteral("Dados/Fotos/Sola.JPG"));
    QCOMPARE(pcp::findFileNoCase(dir_.filePath(QStringLiteral("DADOS/fotos/sola.jpg"))), want);
    QCOMPARE(pcp::findFileNoCase(dir_.path() + QStringLiteral("\\dados\\FOTOS\\SOLA.jpg")), want);
    QCOMPARE(pcp::findPhoto(dir_.path() + QStringLiteral("/dados/fotos/"), QStringLiteral("sola")), want);
    QCOMPARE(pcp::findFileNoCase(dir_.filePath(QStringLiteral("Dados/Outra/Sola.JPG"))), QString());
}

// A file removed within the coarse time of the folder's change leaves the folder's time as it
// was: the name found before must not be handed out again (deleting it then failed).
void TestPhoto::removedFileNotFoundWithinTheFoldersTime()
{
    const QString dir = dir_.filePath(QStringLiteral("fotos"));
    write(dir + QStringLiteral("/000007.JPG"), makeJpeg(8, 8, Qt::red));
    struct stat before {};
    QCOMPARE(::stat(QFile::encodeName(dir).constData(), &before), 0);
    QCOMPARE(pcp::findFileNoCase(dir + QStringLiteral("/000007.jpg")), dir + QStringLiteral("/000007.JPG"));
    QVERIFY(QFile::remove(dir + QStringLiteral("/000007.JPG")));
    const timespec times[2] = {before.st_atim, before.st_mtim};
    QCOMPARE(::utimensat(AT_FDCWD, QFile::encodeName(dir).constData(), times, 0), 0);
    QCOMPARE(pcp::findFileNoCase(dir + QStringLiteral("/000007.jpg")), QString());
}

void TestPhoto::decodedSize_data()
{
    QTest::addColumn<QSize>("atLeast");
    QTest::addColumn<QSize>("expected");
    QTest::newRow("full size") << QSize() << QSize(320, 200);
    QTest::newRow("half still covers") << QSize(100, 60) << QSize(160, 100);
    QTest::newRow("quarter") << QSize(80, 50) << QSize(80, 50);
    QTest::newRow("eighth") << QSize(30, 20) << QSize(40, 25);
    QTest::newRow("bigger than the photo") << QSize(1000, 1000) << QSize(320, 200);
}

void TestPhoto::decodedSize()
{
    QFETCH(QSize, atLeast);
    QFETCH(QSize, expected);
    const QString path = dir_.filePath(QStringLiteral("grande.jpg"));
    if (!QFile::exists(path))
        write(path, makeJpeg(320, 200, Qt::green));
    QString err;
    const QImage img = pcp::decodeJpegFile(path, atLeast, &err);
    QVERIFY2(!img.isNull(), qPrintable(err));
    QCOMPARE(img.size(), expected);
}

void TestPhoto::colourAndGrey()
{
    const QImage red = pcp::decodeJpeg(makeJpeg(16, 16, QColor(220, 20, 30)));
    QCOMPARE(red.format(), QImage::Format_RGB32);
    const QColor c = red.pixelColor(8, 8);
    QVERIFY2(std::abs(c.red() - 220) < 8 && std::abs(c.green() - 20) < 8 && std::abs(c.blue() - 30) < 8,
             qPrintable(c.name()));
    const QImage grey = pcp::decodeJpeg(makeJpeg(10, 12, QColor(100, 100, 100), true));
    QCOMPARE(grey.format(), QImage::Format_Grayscale8);
    QCOMPARE(grey.size(), QSize(10, 12));
    QVERIFY(std::abs(qGray(grey.pixel(5, 5)) - 100) < 4);
}

void TestPhoto::cmykBecomesRgb_data()
{
    QTest::addColumn<QByteArray>("jpeg");
    QTest::addColumn<QColor>("cor");
    QTest::newRow("sem tinta") << makeCmykJpeg(24, 8, {255, 255, 255, 255}) << QColor(255, 255, 255);
    QTest::newRow("ciano") << makeCmykJpeg(24, 8, {0, 255, 255, 255}) << QColor(0, 255, 255);
    QTest::newRow("preto") << makeCmykJpeg(24, 8, {255, 255, 255, 0}) << QColor(0, 0, 0);
    // wider than the first image: each decoding has its own row buffer
    QTest::newRow("larga") << makeCmykJpeg(1000, 3, {255, 0, 255, 255}) << QColor(255, 0, 255);
}

void TestPhoto::cmykBecomesRgb()
{
    QFETCH(QByteArray, jpeg);
    QFETCH(QColor, cor);
    QString err;
    const QImage img = pcp::decodeJpeg(jpeg, {}, &err);
    QVERIFY2(!img.isNull(), qPrintable(err));
    QCOMPARE(img.format(), QImage::Format_RGB32);
    for (const QPoint p : {QPoint(0, 0), QPoint(img.width() - 1, img.height() - 1)}) {
        const QColor c = img.pixelColor(p);
        QVERIFY2(std::abs(c.red() - cor.red()) < 8 && std::abs(c.green() - cor.green()) < 8 && std::abs(c.blue() - cor.blue()) < 8,
                 qPrintable(c.name()));
    }
}

void TestPhoto::unreadableGivesEmptyImage()
{
    QString err;
    QVERIFY(pcp::decodeJpeg(QByteArray("not a jpeg at all"), {}, &err).isNull());
    QVERIFY(!err.isEmpty());
    const QByteArray good = makeJpeg(64, 64, Qt::gray);
    err.clear();
    QVERIFY(pcp::decodeJpeg(good.left(20), {}, &err).isNull());
    QVERIFY(!err.isEmpty());
    write(dir_.filePath(QStringLiteral("quebrada.jpg")), QByteArray("\xFF\xD8\xFF\xE0 broken", 12));
    QVERIFY(pcp::loadPhoto(dir_.path(), QStringLiteral("QUEBRADA")).isNull());
    QVERIFY(pcp::loadImageFile(dir_.filePath(QStringLiteral("nada.jpg"))).isNull());
}

void TestPhoto::cachedUntilTheFileChanges()
{
    const QString path = dir_.filePath(QStringLiteral("cache.jpg"));
    write(path, makeJpeg(20, 10, Qt::red));
    const QImage a = pcp::loadImageFile(path);
    const QImage b = pcp::loadImageFile(path.toUpper().replace(dir_.path().toUpper(), dir_.path()));
    QCOMPARE(a.size(), QSize(20, 10));
    QCOMPARE(a.cacheKey(), b.cacheKey());
    // another photo under the same name (a different size on disk) is read again
    write(path, makeJpeg(300, 100, Qt::red));
    QCOMPARE(pcp::loadImageFile(path).size(), QSize(300, 100));
}

QTEST_MAIN(TestPhoto)
#include "tst_photo.moc"
