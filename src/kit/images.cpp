/*
 * Decodes a picture file into a QImage by trying readers in turn: Qt's BMP reader for names ending
 * in .bmp, then FreeImage, then Qt's own format detection. A reader that fails hands on a null
 * image, and a path that is blank or names no regular file gives one at once.
 */
#include "kit/images.h"

#include <FreeImage.h>

#include <QFile>
#include <QFileInfo>

namespace kit::detail {

namespace {
QImage viaFreeImage(const QString& path) {
    static const bool initialised = [] {
        FreeImage_Initialise(FALSE);
        return true;
    }();
    (void)initialised;
    const QByteArray file = QFile::encodeName(path);
    FREE_IMAGE_FORMAT fif = FreeImage_GetFileType(file.constData(), 0);
    // The file's content decides the format first; its extension counts only when the content
    // tells nothing.
    if (fif == FIF_UNKNOWN) fif = FreeImage_GetFIFFromFilename(file.constData());
    if (fif == FIF_UNKNOWN || !FreeImage_FIFSupportsReading(fif)) return {};
    FIBITMAP* bmp = FreeImage_Load(fif, file.constData(), 0);
    if (!bmp) return {};
    // The conversion makes a second bitmap of four bytes a pixel, the size the row copy below
    // counts on, so each bitmap needs its own unload.
    FIBITMAP* bmp32 = FreeImage_ConvertTo32Bits(bmp);
    FreeImage_Unload(bmp);
    if (!bmp32) return {};
    const int w = static_cast<int>(FreeImage_GetWidth(bmp32));
    const int h = static_cast<int>(FreeImage_GetHeight(bmp32));
    QImage img(w, h, QImage::Format_ARGB32);
    for (int y = 0; y < h; ++y) {
        // FreeImage keeps rows bottom-up, BGRA on little-endian machines (as Qt's ARGB32).
        const BYTE* src = FreeImage_GetScanLine(bmp32, h - 1 - y);
        memcpy(img.scanLine(y), src, static_cast<size_t>(w) * 4);
    }
    FreeImage_Unload(bmp32);
    return img;
}
}  // namespace

QImage loadImage(const QString& path) {
    if (path.trimmed().isEmpty() || !QFileInfo(path).isFile()) return {};
    if (path.endsWith(QLatin1String(".bmp"), Qt::CaseInsensitive)) {
        QImage img(path, "BMP");
        if (!img.isNull()) return img;
    }
    QImage img = viaFreeImage(path);
    if (img.isNull()) img = QImage(path);
    return img;
}

}  // namespace kit::detail
