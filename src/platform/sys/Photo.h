#pragma once
// Product and sheet photos: ".jpg" files whose names came from Windows, so they are found
// whatever the case of the name, and decoded with libjpeg straight into a QImage.
// A photo that is missing or cannot be read gives an empty image; no message is shown.
#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

namespace pcp {

// The existing file for a path, whatever the case of its name and of the folders above it
// (exact spelling first); "\" counts as "/". Empty when there is none.
QString findFileNoCase(const QString& path);

// <dir>/<name>.jpg found case-insensitively (".JPG", "Ref-10.Jpg"); empty when absent.
QString findPhoto(const QString& dir, const QString& name);

// Decodes JPEG bytes or a JPEG file. `atLeast` (optional) lets libjpeg decode at a reduced
// scale (1/2, 1/4, 1/8) as long as the result still covers that size. Grey, RGB and CMYK
// files are read. A null image and `error` set when the data is not a readable JPEG.
QImage decodeJpeg(const QByteArray& data, QSize atLeast = {}, QString* error = nullptr);
QImage decodeJpegFile(const QString& path, QSize atLeast = {}, QString* error = nullptr);

// An image file of any kind (JPEG through libjpeg, the others through Qt), found whatever the
// case of its name. Recently used images are kept, so a run that prints the same photo many
// times decodes it once (a changed file is read again). Null when missing or unreadable.
QImage loadImageFile(const QString& path, QSize atLeast = {});
// The photo <dir>/<name>.jpg (findPhoto) through the same cache.
QImage loadPhoto(const QString& dir, const QString& name, QSize atLeast = {});
// Image bytes of a blob (JPEG through libjpeg, the others through Qt); null when unreadable.
QImage decodeImage(const QByteArray& data, QSize atLeast = {});

// Drops the cached images and folder listings (tests, or after the files changed in bulk).
void clearPhotoCache();

} // namespace pcp
