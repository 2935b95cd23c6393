/*
 * Renders the program's compiled-in SVG pictures to pixmaps and icons. Every public entry runs
 * prepareFonts() first, so the pictures' font list resolves before any renderer draws.
 */
#include "assets/Assets.h"

#include <QFont>
#include <QPainter>
#include <QSvgRenderer>

namespace assets {

namespace {

// Draws the whole picture scaled to `pixels` on a transparent pixmap. It then tags the pixmap with
// the ratio, so Qt lays it out at pixels / ratio.
QPixmap render(QSvgRenderer& renderer, QSize pixels, qreal devicePixelRatio)
{
    QPixmap pixmap(pixels);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter);
    painter.end();
    pixmap.setDevicePixelRatio(devicePixelRatio);
    return pixmap;
}

} // namespace

void prepareFonts()
{
    // The function-local static makes the substitution run only once per process.
    static const bool prepared = [] {
        QFont::insertSubstitutions(pictureFontFamily,
                                   {QStringLiteral("Liberation Sans"), QStringLiteral("Arial")});
        return true;
    }();
    Q_UNUSED(prepared);
}

QPixmap renderPicture(const QString& path, qreal devicePixelRatio)
{
    prepareFonts();
    QSvgRenderer renderer(path);
    if (!renderer.isValid())
        return {};
    // A zero or negative ratio falls back to 1. At ratio 2, a 400 x 250 picture renders at 800 x
    // 500 pixels.
    const qreal ratio = devicePixelRatio > 0 ? devicePixelRatio : 1.0;
    return render(renderer, (QSizeF(renderer.defaultSize()) * ratio).toSize(), ratio);
}

QIcon applicationIcon()
{
    prepareFonts();
    QSvgRenderer renderer(iconPicture);
    QIcon icon;
    if (!renderer.isValid())
        return icon;
    // Drawn rather than left to the SVG icon plugin, which an installation may lack.
    for (int side : {16, 24, 32, 48, 64, 128, 256})
        icon.addPixmap(render(renderer, QSize(side, side), 1.0));
    return icon;
}

} // namespace assets
