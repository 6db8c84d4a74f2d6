/*
 * Finds image files whatever the case of their names and decodes them, JPEG through libjpeg and
 * other formats through QImage. loadImageFile() and loadPhoto() settle the path with resolve(),
 * then loadResolved() answers from the recently used images or reads and decodes the file. Two
 * static caches hold folder listings and decoded images. Neither has a lock, so calls from several
 * threads must not overlap.
 */
#include "platform/sys/Photo.h"
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QList>
#include <csetjmp>
#include <cstdio>
#include <jpeglib.h>
#include <vector>

namespace pcp {

namespace {

// ---- case-insensitive look-up --------------------------------------------------------------

struct Listing {
    QDateTime stamp;                   // the folder's time of change when it was listed
    // Compared with stamp in entryNoCase() to tell how soon after a change the listing was taken.
    QDateTime listed;
    QHash<QString, QString> byLower;   // lower-case name -> name on disk
};

QHash<QString, Listing>& listings()
{
    static QHash<QString, Listing> l;
    return l;
}

Listing list(const QString& dir, const QDateTime& stamp)
{
    Listing l;
    l.stamp = stamp;
    // Taken before the folder is read, so that a slow read does not make the listing look more
    // settled than it is.
    l.listed = QDateTime::currentDateTimeUtc();
    const QStringList names = QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const auto& n : names) {
        const QString k = n.toLower();
        // Of names that differ only in case, the first one entryList() gives is kept.
        if (!l.byLower.contains(k))
            l.byLower.insert(k, n);
    }
    return l;
}

// The entry of a folder whose name equals `name` whatever the case; empty when none.
// Listings are kept while the folder's time of change stays; that time is coarse (a few ms),
// so a listing taken right after a change is checked again: on a miss it is taken again, and a
// hit is checked on disk.
QString entryNoCase(const QString& dir, const QString& name)
{
    const QFileInfo di(dir);
    if (!di.isDir())
        return {};
    auto& cache = listings();
    const QDateTime stamp = di.lastModified().toUTC();
    auto it = cache.find(dir);
    if (it == cache.end() || it->stamp != stamp) {
        // The cache is emptied as a whole once it holds more than 64 folders. That invalidates
        // `it`, which the insert below sets again.
        if (cache.size() > 64)
            cache.clear();
        it = cache.insert(dir, list(dir, stamp));
    }
    const QString key = name.toLower();
    auto found = it->byLower.constFind(key);
    // a hit on a listing taken within the same coarse time may name an entry removed since
    const bool recente = it->stamp.msecsTo(it->listed) < 2000;
    // Both times are stored, so the answer does not change with the clock: a listing taken 1500 ms
    // after the folder's change stays recent until a miss takes it again. If that happens 5000 ms
    // after the change, the new one counts as settled and its answers are no longer checked on
    // disk.
    if (found != it->byLower.constEnd() && (!recente || QFileInfo::exists(QDir(dir).filePath(*found))))
        return *found;
    if (recente) {
        *it = list(dir, stamp);
        // `found` belongs to the listing just replaced, so the name is looked up afresh; a miss
        // gives an empty string.
        return it->byLower.value(key);
    }
    return {};
}

// ---- libjpeg --------------------------------------------------------------------------------

struct ErrorMgr {
    // Must stay the first member: libjpeg knows only this part, and onError() casts its address
    // back to the whole ErrorMgr.
    jpeg_error_mgr pub;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

// libjpeg expects error_exit not to return, and its standard one ends the process. This one keeps
// the message and jumps back into decodeInto().
void onError(j_common_ptr cinfo)
{
    auto* err = reinterpret_cast<ErrorMgr*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, err->message);
    std::longjmp(err->jump, 1);
}

void onMessage(j_common_ptr, int) {}   // warnings of damaged files stay quiet

// Only plain data lives across setjmp here; the QImage is created before and filled by rows.
// `cmykRow` is the caller's so that nothing this frame owns is skipped by the longjmp.
bool decodeInto(const unsigned char* data, unsigned long size, QSize atLeast, QImage& out, QString& error,
                std::vector<unsigned char>& cmykRow)
{
    jpeg_decompress_struct cinfo;
    ErrorMgr jerr;
    cinfo.err = jpeg_std_error(&jerr.pub);
    jerr.pub.error_exit = onError;
    jerr.pub.emit_message = onMessage;
    jerr.message[0] = 0;
    // Gives 0 when first passed and 1 when onError() jumps back from a libjpeg call below.
    // libjpeg's memory is then freed and a half-filled image dropped.
    if (setjmp(jerr.jump)) {
        error = QString::fromLatin1(jerr.message);
        jpeg_destroy_decompress(&cinfo);
        out = QImage();
        return false;
    }
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, data, size);
    jpeg_read_header(&cinfo, TRUE);

    // smallest libjpeg scale that still covers the wanted size
    cinfo.scale_num = 1;
    cinfo.scale_denom = 1;
    if (atLeast.width() > 0 && atLeast.height() > 0) {
        // The strongest reduction is tried first. For a 4000x3000 image wanted at 600x400, 8 gives
        // 500x375, too small, and 4 gives 1000x750, which is taken. When none fits, or no size is
        // asked for, the image is decoded at full size.
        for (unsigned d : {8u, 4u, 2u}) {
            const unsigned w = (cinfo.image_width + d - 1) / d;
            const unsigned h = (cinfo.image_height + d - 1) / d;
            if (int(w) >= atLeast.width() && int(h) >= atLeast.height()) {
                cinfo.scale_denom = d;
                break;
            }
        }
    }
    // libjpeg turns YCCK into CMYK but not into RGB, so both kinds come out as CMYK and are
    // converted by hand below.
    const bool cmyk = cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
    const bool grey = cinfo.jpeg_color_space == JCS_GRAYSCALE;
    if (cmyk)
        cinfo.out_color_space = JCS_CMYK;
    else if (grey)
        cinfo.out_color_space = JCS_GRAYSCALE;
    else
        cinfo.out_color_space = JCS_EXT_BGRX;   // QImage::Format_RGB32 in memory order
    cinfo.dct_method = JDCT_ISLOW;
    jpeg_start_decompress(&cinfo);

    const int w = int(cinfo.output_width), h = int(cinfo.output_height);
    out = QImage(w, h, grey ? QImage::Format_Grayscale8 : QImage::Format_RGB32);
    if (out.isNull()) {
        jpeg_destroy_decompress(&cinfo);
        error = QStringLiteral("sem memória");
        return false;
    }
    // Adobe writes CMYK inverted
    const bool inverted = cmyk && cinfo.saw_Adobe_marker;
    if (cmyk)
        cmykRow.resize(size_t(w) * 4);
    while (cinfo.output_scanline < cinfo.output_height) {
        const int y = int(cinfo.output_scanline);
        if (cmyk) {
            JSAMPROW row = cmykRow.data();
            jpeg_read_scanlines(&cinfo, &row, 1);
            auto* dst = reinterpret_cast<QRgb*>(out.scanLine(y));
            for (int x = 0; x < w; ++x) {
                int c = cmykRow[4 * x], m = cmykRow[4 * x + 1], yy = cmykRow[4 * x + 2], k = cmykRow[4 * x + 3];
                if (!inverted) {
                    c = 255 - c; m = 255 - m; yy = 255 - yy; k = 255 - k;
                }
                // By now the values are amounts of light and not of ink, so black scales the other
                // three. In a file without the Adobe marker, c 0 and k 127 become 255 and 128, and
                // red is 255 * 128 / 255 = 128.
                dst[x] = qRgb(c * k / 255, m * k / 255, yy * k / 255);
            }
        } else {
            // Rows go straight into the image, which works because its format has the same bytes
            // per pixel as the colour space chosen above: one for grey, four otherwise.
            JSAMPROW row = out.scanLine(y);
            jpeg_read_scanlines(&cinfo, &row, 1);
        }
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return true;
}

bool isJpeg(const QByteArray& d)
{
    return d.size() > 3 && uchar(d[0]) == 0xFF && uchar(d[1]) == 0xD8 && uchar(d[2]) == 0xFF;
}

// ---- recently used images ---------------------------------------------------------------------

struct CachedImage {
    QString key;
    QImage image;
};

// Most recently used first; loadResolved() keeps this order and drops images from the end.
QList<CachedImage>& imageCache()
{
    static QList<CachedImage> c;
    return c;
}

constexpr int kCachedImages = 32;

} // namespace

QString findFileNoCase(const QString& pathIn)
{
    if (pathIn.isEmpty())
        return {};
    QString path = pathIn;
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (QFileInfo::exists(path))
        return path;
    // resolve component by component from the deepest folder that exists
    const bool absolute = path.startsWith(QLatin1Char('/'));
    const QStringList parts = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QString cur = absolute ? QStringLiteral("/") : QStringLiteral(".");
    int i = 0;
    // skip the leading part that exists as spelt
    QString probe = cur;
    // For "/fotos/ANA.jpg" with only "ana.jpg" on disk, the probe stops at "/fotos" and the loop
    // below looks up the last part there. Folders that exist as spelt thus need no listing.
    for (; i < parts.size(); ++i) {
        const QString next = (probe.endsWith(QLatin1Char('/')) ? probe : probe + QLatin1Char('/')) + parts[i];
        if (!QFileInfo::exists(next))
            break;
        probe = next;
    }
    cur = probe;
    for (; i < parts.size(); ++i) {
        const QString found = entryNoCase(cur, parts[i]);
        if (found.isEmpty())
            return {};
        cur = (cur.endsWith(QLatin1Char('/')) ? cur : cur + QLatin1Char('/')) + found;
    }
    // Takes off the "./" that a relative path was given for the search, unless the caller wrote
    // it.
    if (!absolute && cur.startsWith(QLatin1String("./")) && !pathIn.startsWith(QLatin1String("./")))
        cur = cur.mid(2);
    return cur;
}

QString findPhoto(const QString& dir, const QString& name)
{
    if (name.trimmed().isEmpty())
        return {};
    QString d = dir;
    d.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (!d.isEmpty() && !d.endsWith(QLatin1Char('/')))
        d += QLatin1Char('/');
    const QString f = findFileNoCase(d + name + QStringLiteral(".jpg"));
    // A folder whose name ends in .jpg does not count as a photo.
    return !f.isEmpty() && QFileInfo(f).isFile() ? f : QString();
}

QImage decodeJpeg(const QByteArray& data, QSize atLeast, QString* error)
{
    QImage img;
    QString err;
    std::vector<unsigned char> cmykRow;
    if (data.isEmpty()) {
        if (error) *error = QStringLiteral("arquivo vazio");
        return img;
    }
    if (!decodeInto(reinterpret_cast<const unsigned char*>(data.constData()), (unsigned long)data.size(), atLeast, img, err, cmykRow)) {
        if (error) *error = err;
        return QImage();
    }
    return img;
}

QImage decodeJpegFile(const QString& path, QSize atLeast, QString* error)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        if (error) *error = f.errorString();
        return {};
    }
    return decodeJpeg(f.readAll(), atLeast, error);
}

QImage decodeImage(const QByteArray& data, QSize atLeast)
{
    // The first bytes decide, not the file's extension. atLeast matters only for JPEG; other
    // formats are loaded at full size.
    if (isJpeg(data))
        return decodeJpeg(data, atLeast);
    QImage img;
    img.loadFromData(data);
    return img;
}

namespace {

// An existing file, as spelt or found whatever its case, read with one status call.
bool resolve(const QString& path, QFileInfo& fi)
{
    QString p = path;
    p.replace(QLatin1Char('\\'), QLatin1Char('/'));
    fi.setFile(p);
    if (!fi.exists()) {
        const QString real = findFileNoCase(p);
        if (real.isEmpty())
            return false;
        fi.setFile(real);
    }
    return fi.isFile();
}

QImage loadResolved(const QFileInfo& fi, QSize atLeast)
{
    // Size and time of change are part of the key, so a rewritten file misses its old entry, which
    // then ages out. The same file wanted at two sizes takes two entries.
    const QString key = fi.filePath() + QLatin1Char('|') + QString::number(fi.size()) + QLatin1Char('|')
                        + QString::number(fi.lastModified().toMSecsSinceEpoch()) + QLatin1Char('|')
                        + QString::number(atLeast.width()) + QLatin1Char('x') + QString::number(atLeast.height());
    auto& cache = imageCache();
    for (int i = 0; i < cache.size(); ++i)
        if (cache[i].key == key) {
            if (i > 0)
                cache.move(i, 0);
            return cache.first().image;
        }
    QFile f(fi.filePath());
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QImage img = decodeImage(f.readAll(), atLeast);
    // A failed decode is not kept, so the next call tries the file again.
    if (img.isNull())
        return img;
    cache.prepend({key, img});
    while (cache.size() > kCachedImages)
        cache.removeLast();
    return img;
}

} // namespace

QImage loadImageFile(const QString& path, QSize atLeast)
{
    QFileInfo fi;
    if (path.isEmpty() || !resolve(path, fi))
        return {};
    return loadResolved(fi, atLeast);
}

QImage loadPhoto(const QString& dir, const QString& name, QSize atLeast)
{
    // A blank name would otherwise lead to a search for a file called just ".jpg".
    if (name.trimmed().isEmpty())
        return {};
    QString d = dir;
    if (!d.isEmpty() && !d.endsWith(QLatin1Char('/')) && !d.endsWith(QLatin1Char('\\')))
        d += QLatin1Char('/');
    QFileInfo fi;
    if (!resolve(d + name + QStringLiteral(".jpg"), fi))
        return {};
    return loadResolved(fi, atLeast);
}

// Images already handed out stay valid, since a QImage shares its pixels by reference count.
void clearPhotoCache()
{
    imageCache().clear();
    listings().clear();
}

} // namespace pcp
