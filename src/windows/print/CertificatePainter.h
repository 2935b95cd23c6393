#pragma once
// The certificate of achievement as one landscape Letter page, painted in millimetres from
// the sheet's top-left corner on any paint device: a printer, a PDF file, an image.

#include <QSizeF>
#include <QString>

class QPainter;

namespace lessons {

inline constexpr QSizeF certificatePageMm{279.4, 215.9};
inline constexpr double certificateMarginMm = 12.7;

// The painter's origin is the sheet's top-left corner; its device's resolution gives the
// scale. Texts use Arial (Liberation Sans where Arial is not installed).
void paintCertificate(QPainter& painter, const QString& studentName, const QString& lessonName);

} // namespace lessons
