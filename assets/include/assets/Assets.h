#pragma once
// Where the program's compiled-in pictures live, and their rendering at a screen's pixel ratio.

#include <QIcon>
#include <QPixmap>
#include <QString>

namespace assets {

// 400 x 250: the splash window's picture.
inline const QString splashPicture = QStringLiteral(":/assets/splash.svg");
// 360 x 140: the picture at the top of the about window.
inline const QString aboutPicture = QStringLiteral(":/assets/about.svg");
// 254.3 x 190.0 mm and 39.7 x 52.7 mm: the certificate's border and emblem, stretched.
inline const QString certificateBorderPicture = QStringLiteral(":/assets/certificate-border.svg");
inline const QString certificateEmblemPicture = QStringLiteral(":/assets/certificate-emblem.svg");
// Square: the application's icon.
inline const QString iconPicture = QStringLiteral(":/assets/syntavo.svg");

// The pictures ask for this font list. Qt's SVG renderer takes it for a single family name,
// so prepareFonts() maps it onto Liberation Sans (Arial's metrics) for every renderer.
inline const QString pictureFontFamily = QStringLiteral("Liberation Sans, Arial, sans-serif");
// Needed once before any QSvgRenderer draws the pictures; renderPicture() calls it itself.
void prepareFonts();

// The picture at its own size in device-independent pixels, sharp at devicePixelRatio;
// a null pixmap when the picture cannot be read.
QPixmap renderPicture(const QString& path, qreal devicePixelRatio = 1.0);

// The application's icon, drawn at the sizes window managers and task bars ask for.
QIcon applicationIcon();

} // namespace assets
