/*
 * Paints the certificate through Sheet, which turns millimetres on the sheet into device pixels by
 * the device's logical resolution, so one set of positions serves a printer, a PDF and an image
 * alike. paintCertificate draws the border picture, the fixed texts, the two names, the lines and
 * the emblem, saving and restoring the painter around them.
 */
#include "print/CertificatePainter.h"

#include "assets/Assets.h"

#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainter>
#include <QSvgRenderer>

namespace lessons {

namespace {

// Millimetres on the sheet to the device's pixels.
class Sheet
{
public:
    explicit Sheet(QPainter& painter)
        : m_painter(painter), m_dpiX(painter.device()->logicalDpiX()),
          m_dpiY(painter.device()->logicalDpiY())
    {
    }

    QPointF at(double leftMm, double topMm) const
    {
        // At 300 dpi, 25.4 mm is 300 pixels and the 12.7 mm border offset is 150.
        return {leftMm * m_dpiX / 25.4, topMm * m_dpiY / 25.4};
    }
    QRectF box(double leftMm, double topMm, double widthMm, double heightMm) const
    {
        return {at(leftMm, topMm), at(leftMm + widthMm, topMm + heightMm)};
    }

    static QFont font(double points, bool bold, bool italic = false)
    {
        QFont font(QStringLiteral("Arial"));
        font.setPointSizeF(points);
        font.setBold(bold);
        font.setItalic(italic);
        // Without hinting, glyph widths scale with the resolution rather than snapping to its
        // pixels, so text placed in millimetres lands alike on every device.
        font.setHintingPreference(QFont::PreferNoHinting);
        return font;
    }

    // A label sized to its text: the text's top edge at the given top.
    void text(double leftMm, double topMm, const QString& text, const QFont& font)
    {
        m_painter.setFont(font);
        const QFontMetricsF metrics(font, m_painter.device());
        // drawText at a point puts the baseline there, so adding the ascent, measured for this
        // device, brings the text's top to topMm.
        m_painter.drawText(at(leftMm, topMm) + QPointF(0, metrics.ascent()), text);
    }

    // A label of fixed size with its text centred across it, top-aligned.
    void centredText(const QRectF& boxMm, const QString& text, const QFont& font)
    {
        m_painter.setFont(font);
        m_painter.drawText(box(boxMm.x(), boxMm.y(), boxMm.width(), boxMm.height()),
                           Qt::AlignHCenter | Qt::AlignTop | Qt::TextDontClip, text);
    }

    // A horizontal line along the top of its box.
    void line(double leftMm, double topMm, double widthMm, double penPoints)
    {
        // The width is in points: 3 points at 300 dpi is 12.5 pixels. The pen goes back to black
        // afterwards for the texts.
        m_painter.setPen(QPen(QColor(0x1f, 0x3a, 0x68), penPoints * m_dpiY / 72.0));
        m_painter.drawLine(at(leftMm, topMm), at(leftMm + widthMm, topMm));
        m_painter.setPen(Qt::black);
    }

    void picture(const QString& path, const QRectF& boxMm)
    {
        QSvgRenderer renderer(path);
        // The picture is stretched to fill its box whatever its own proportions.
        renderer.setAspectRatioMode(Qt::IgnoreAspectRatio);
        renderer.render(&m_painter, box(boxMm.x(), boxMm.y(), boxMm.width(), boxMm.height()));
    }

private:
    QPainter& m_painter;
    double m_dpiX;
    double m_dpiY;
};

} // namespace

void paintCertificate(QPainter& painter, const QString& studentName, const QString& lessonName)
{
    assets::prepareFonts();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    Sheet sheet(painter);
    sheet.picture(assets::certificateBorderPicture, {12.7, 12.7, 254.3, 190.0});
    painter.setPen(Qt::black);
    sheet.text(59.5, 29.6, QStringLiteral("Certificate of Achievement"), Sheet::font(36, true));
    sheet.text(118.3, 63.5, QStringLiteral("This certifies that"), Sheet::font(16, false));
    sheet.centredText({69.85, 91.0, 140.0, 8.7}, studentName, Sheet::font(20, true, true));
    sheet.line(69.85, 99.5, 140.0, 3);
    sheet.text(105.8, 118.5, QStringLiteral("has successfully completed"), Sheet::font(16, false));
    sheet.centredText({72.0, 129.1, 135.7, 8.7}, lessonName, Sheet::font(16, true));
    sheet.text(104.5, 143.1, QStringLiteral("of"), Sheet::font(16, false));
    sheet.text(110.9, 141.8, QStringLiteral("The Syntavo"), Sheet::font(20, true));
    sheet.picture(assets::certificateEmblemPicture, {32.0, 133.35, 39.7, 52.7});
    sheet.line(149.5, 179.9, 97.6, 1);
    sheet.text(158.0, 184.2, QStringLiteral("Instructor"), Sheet::font(8, false));
    sheet.text(234.2, 184.2, QStringLiteral("Date"), Sheet::font(8, false));
    painter.restore();
}

} // namespace lessons
