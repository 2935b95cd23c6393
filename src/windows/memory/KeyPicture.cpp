/*
 * Paints the key picture: a background with a radial glow and sparkles, the key's outline over an
 * offset shadow, then the marks, each found by scanning two tables that between them hold every
 * KeyMark once. paintKeyBody fills the whole picture, so it must run before the marks or it hides
 * them. Both painting functions save and restore the painter's state, so they can follow one
 * another on one painter.
 */
#include "memory/KeyPicture.h"

#include <QFont>
#include <QFontMetrics>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

namespace memory {

namespace {

const QColor background(0xFF, 0xD5, 0x4A);
const QColor backgroundGlow(0xFF, 0xEA, 0x98);
const QColor shadow(0xE2, 0xB1, 0x2C);
const QColor outline(0x34, 0x47, 0x5E);
const QColor ink(0x1B, 0x35, 0x5E);
const QColor headingInk(0xB5, 0x45, 0x2F);

// The boxes each mark is centred in. Every box lies inside all the covers that hide its
// mark (cover rectangles less the picture's offset in the window), so that uncovering a
// rectangle shows its whole word and nothing of its neighbours.
struct TextMark
{
    KeyMark mark;
    const char* text;
    QRect box;
    int pixelSize;
    int baseline; // words of one row share it; 0 centres the ink in the box
    bool heading;
};

// Fifteen text marks; the three line marks are in lineMarks. Words of one row share a baseline,
// such as Who and What at 100, so they line up whatever their letters' heights; only the two
// headings use 0 and are centred down their boxes.
const TextMark textMarks[] = {
    {KeyMark::Who, "Who", {286, 82, 43, 21}, 18, 100, false},
    {KeyMark::What, "What", {379, 82, 53, 21}, 18, 100, false},
    {KeyMark::Does, "does", {263, 112, 47, 21}, 18, 127, false},
    {KeyMark::Did, "did", {327, 112, 31, 21}, 18, 127, false},
    {KeyMark::Is, "is", {374, 112, 15, 17}, 18, 127, false},
    {KeyMark::Was, "was", {404, 112, 40, 17}, 18, 127, false},
    {KeyMark::AdjectivesHeading, "Adjectives", {82, 58, 101, 18}, 14, 0, true},
    {KeyMark::FirstW, "w", {77, 84, 29, 15}, 19, 98, false},
    {KeyMark::H, "h", {109, 84, 34, 15}, 18, 98, false},
    {KeyMark::SecondW, "w", {146, 84, 40, 15}, 19, 98, false},
    {KeyMark::C, "c", {44, 115, 15, 17}, 19, 130, false},
    {KeyMark::K, "k", {77, 140, 29, 15}, 18, 154, false},
    {KeyMark::M, "m", {109, 140, 34, 15}, 19, 154, false},
    {KeyMark::O, "o", {146, 140, 40, 15}, 19, 154, false},
    {KeyMark::AdverbsHeading, "Adverbs", {82, 170, 101, 15}, 14, 0, true},
};

struct LineMark
{
    KeyMark mark;
    QRect rect;
};

const LineMark lineMarks[] = {
    {KeyMark::BladeLine, {262, 106, 207, 3}},
    {KeyMark::RowLine, {82, 102, 101, 2}},
    {KeyMark::MLine, {116, 161, 20, 2}},
};

QFont markFont(int pixelSize)
{
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(pixelSize);
    font.setBold(true);
    return font;
}

// Draws text so that its ink, not its line box, is centred across box, and down it too
// unless a baseline is given.
void drawCentred(QPainter& painter, const QRect& box, int baseline, const QString& text,
                 const QFont& font)
{
    painter.setFont(font);
    const QRect inkRect = QFontMetrics(font).tightBoundingRect(text);
    // The half pixel moves QRect's integer centre to the true middle of an odd-width box. For the
    // Who box, left 286 and width 43, center().x() is 307, and 307.5 is 286 + 43 / 2. An ink 40
    // wide starting 1 right of the pen gives 307.5 − 20 − 1 = 286.5, drawn at 287.
    const qreal x = box.center().x() + 0.5 - inkRect.width() / 2.0 - inkRect.left();
    const qreal y =
        baseline > 0 ? baseline : box.center().y() + 0.5 - inkRect.height() / 2.0 - inkRect.top();
    painter.drawText(QPointF(qRound(x), qRound(y)), text);
}

QPainterPath keyShape()
{
    // The bow is a circle of radius 103, and the blade overlaps it from x 196. The hole at (44,
    // 64) lies wholly inside the bow, so subtracting it leaves a ring and does not cut the
    // outline.
    QPainterPath bow;
    bow.addEllipse(QPointF(112, 123), 103, 103);
    // The blade and its bit in one outline, rounded at the tip.
    QPainterPath blade;
    blade.moveTo(196, 66);
    blade.lineTo(472, 66);
    blade.quadTo(486, 66, 486, 80);
    for (const QPointF& corner :
         {QPointF(486, 196), QPointF(480, 204), QPointF(458, 204), QPointF(458, 184),
          QPointF(438, 184), QPointF(438, 204), QPointF(414, 204), QPointF(414, 170),
          QPointF(394, 170), QPointF(394, 198), QPointF(372, 198), QPointF(372, 178),
          QPointF(352, 178), QPointF(352, 152), QPointF(196, 152)})
        blade.lineTo(corner);
    blade.closeSubpath();
    QPainterPath hole;
    hole.addEllipse(QPointF(44, 64), 10, 10);
    return bow.united(blade).subtracted(hole);
}

void paintSparkle(QPainter& painter, QPointF centre, qreal size)
{
    // Each side is a quadratic curve whose control point is the centre, so the sides bend inwards
    // between four tips that stand size away from it.
    QPainterPath star;
    star.moveTo(centre.x(), centre.y() - size);
    star.quadTo(centre, QPointF(centre.x() + size, centre.y()));
    star.quadTo(centre, QPointF(centre.x(), centre.y() + size));
    star.quadTo(centre, QPointF(centre.x() - size, centre.y()));
    star.quadTo(centre, QPointF(centre.x(), centre.y() - size));
    painter.fillPath(star, QColor(255, 255, 255, 210));
}

} // namespace

void paintKeyBody(QPainter& painter)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QRect whole(0, 0, keyPictureWidth, keyPictureHeight);
    painter.fillRect(whole, background);
    // Beyond its radius of 260 the gradient keeps its end colour, the plain background, so the
    // glow fades out without an edge.
    QRadialGradient glow(QPointF(250, 120), 260);
    glow.setColorAt(0, backgroundGlow);
    glow.setColorAt(1, background);
    painter.fillRect(whole, glow);
    paintSparkle(painter, {300, 30}, 9);
    paintSparkle(painter, {468, 36}, 12);
    paintSparkle(painter, {254, 206}, 7);
    paintSparkle(painter, {494, 222}, 6);

    const QPainterPath key = keyShape();
    // The shadow is filled first, 5 right and 6 down, so the key drawn next covers all of it
    // except the offset edge.
    painter.fillPath(key.translated(5, 6), shadow);
    QLinearGradient steel(0, 20, 0, 226);
    steel.setColorAt(0, QColor(0xFD, 0xFE, 0xFF));
    steel.setColorAt(1, QColor(0xC8, 0xD3, 0xDF));
    painter.setPen(QPen(outline, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(steel);
    painter.drawPath(key);

    // The collar between bow and blade.
    painter.setPen(QPen(outline, 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // The brush is still the steel gradient, so both bars are filled with it over the key and
    // outlined with the thinner pen.
    for (int left : {210, 227})
        painter.drawRoundedRect(QRectF(left, 56, 11, 106), 4, 4);
    painter.restore();
}

void paintKeyMark(QPainter& painter, KeyMark mark)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    for (const LineMark& line : lineMarks)
        if (line.mark == mark)
            painter.fillRect(line.rect, ink);
    for (const TextMark& text : textMarks) {
        if (text.mark != mark)
            continue;
        painter.setPen(text.heading ? headingInk : ink);
        drawCentred(painter, text.box, text.baseline, QString::fromLatin1(text.text),
                    markFont(text.pixelSize));
    }
    painter.restore();
}

QImage keyPicture()
{
    QImage image(keyPictureWidth, keyPictureHeight, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    paintKeyBody(painter);
    // Every mark is painted into the image; the key windows hide marks afterwards with their
    // covers.
    for (int mark = 0; mark < keyMarkCount; ++mark)
        paintKeyMark(painter, KeyMark(mark));
    return image;
}

} // namespace memory
