// Picture loading shared by the main window and the page job: BMP (and
// what Qt reads itself) directly, everything else through FreeImage.
#pragma once

#include <QImage>
#include <QString>

namespace kit::detail {

QImage loadImage(const QString& path);

}  // namespace kit::detail
