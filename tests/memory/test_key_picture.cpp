// The key picture against the cover tables: every cover has something under it to reveal,
// and what a key cover reveals is its own word or letter and nothing of its neighbours.

#include "memory/ClickLabel.h"
#include "memory/KeyPicture.h"
#include "memory/KeyWindow.h"

#include <QPainter>
#include <QtTest>
#include <algorithm>
#include <set>

using namespace memory;

namespace {

// Cover rectangles are in window coordinates, and the picture is drawn at this offset, so
// subtracting it maps a cover onto picture pixels.
const QPoint pictureOffset(keyPictureLeft, keyPictureTop);

// The image starts fully transparent, so any pixel with non-zero alpha is ink from whatever was
// painted on it.
QImage blank()
{
    QImage image(keyPictureWidth, keyPictureHeight, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

// The pixels one mark puts on the picture, drawn alone.
QImage markInk(KeyMark mark)
{
    QImage image = blank();
    QPainter painter(&image);
    paintKeyMark(painter, mark);
    return image;
}

// Only the part of rect inside the image is scanned. QRect's bottom and right are inclusive, hence
// the <= bounds.
bool hasInkIn(const QImage& ink, const QRect& rect)
{
    const QRect inside = rect.intersected(ink.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            if (qAlpha(ink.pixel(x, y)) > 0)
                return true;
    return false;
}

// The whole image is scanned, so ink anywhere outside rect counts, including outside the picture's
// own rectangle.
bool hasInkOutside(const QImage& ink, const QRect& rect)
{
    for (int y = 0; y < ink.height(); ++y)
        for (int x = 0; x < ink.width(); ++x)
            if (qAlpha(ink.pixel(x, y)) > 0 && !rect.contains(x, y))
                return true;
    return false;
}

// Gives row names such as "caption / cover", so each failure names both the member and the cover.
QString memberCover(const KeyMember& member, const KeyCover& cover)
{
    return member.caption + QStringLiteral(" / ") + cover.name;
}

} // namespace

class KeyPictureTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // One row per cover of every member.
    void coversMatchTheMarksUnderThem_data()
    {
        QTest::addColumn<int>("memberIndex");
        QTest::addColumn<int>("coverIndex");
        for (int m = 0; m < int(keyMembers().size()); ++m) {
            const KeyMember& member = keyMembers()[size_t(m)];
            for (int c = 0; c < int(member.covers.size()); ++c)
                QTest::newRow(qPrintable(memberCover(member, member.covers[size_t(c)]))) << m << c;
        }
    }

    // A cover hides whole marks: those its table names lie entirely under it, and no other
    // mark reaches into it. So each cover has something to reveal, and uncovering shows
    // exactly that.
    void coversMatchTheMarksUnderThem()
    {
        QFETCH(int, memberIndex);
        QFETCH(int, coverIndex);
        const KeyCover& cover = keyMembers()[size_t(memberIndex)].covers[size_t(coverIndex)];
        const QRect onPicture = cover.rect.translated(-pictureOffset);
        const std::set<KeyMark> hidden(cover.hides.begin(), cover.hides.end());
        // A cover whose table names no mark would have nothing to reveal.
        QVERIFY(!hidden.empty());
        // Every mark is checked, not only the named ones, so an unnamed mark with ink under the
        // cover fails too.
        for (int m = 0; m < keyMarkCount; ++m) {
            const KeyMark mark = KeyMark(m);
            const QImage ink = markInk(mark);
            QVERIFY2(!ink.isNull() && hasInkIn(ink, ink.rect()), "every mark is drawn");
            const bool named = hidden.count(mark) > 0;
            QVERIFY2(hasInkIn(ink, onPicture) == named,
                     qPrintable(QStringLiteral("mark %1 %2 the cover")
                                    .arg(m)
                                    .arg(named ? "is not under" : "reaches under")));
            // Lines run on under neighbouring covers; words and letters stay whole.
            const bool isLine =
                mark == KeyMark::BladeLine || mark == KeyMark::RowLine || mark == KeyMark::MLine;
            if (named && !isLine)
                QVERIFY2(!hasInkOutside(ink, onPicture),
                         qPrintable(QStringLiteral("mark %1 sticks out of the cover").arg(m)));
        }
        // Under the cover the picture is not plain: the marks change it there.
        QImage body = blank();
        QPainter painter(&body);
        paintKeyBody(painter);
        // The painter must finish before body is read, or the painting may not be complete.
        painter.end();
        const QImage picture = keyPicture();
        bool differs = false;
        // The loop stops at the first pixel where the full picture differs from the body alone.
        for (int y = onPicture.top(); y <= onPicture.bottom() && !differs; ++y)
            for (int x = onPicture.left(); x <= onPicture.right() && !differs; ++x)
                differs = picture.pixel(x, y) != body.pixel(x, y);
        QVERIFY(differs);
    }

    // Each line mark lies whole under the covers that hide it, taken together.
    void linesLieUnderTheirCovers()
    {
        // For each member, the covers that name a line are joined into one region, and every inked
        // pixel of that line must fall inside it.
        for (const KeyMember& member : keyMembers()) {
            for (KeyMark line : {KeyMark::BladeLine, KeyMark::RowLine, KeyMark::MLine}) {
                QRegion under;
                for (const KeyCover& cover : member.covers)
                    if (std::find(cover.hides.begin(), cover.hides.end(), line) !=
                        cover.hides.end())
                        under += cover.rect.translated(-pictureOffset);
                // Skipped when no cover of this member names the line, because then nothing is
                // required of it.
                if (under.isEmpty())
                    continue;
                const QImage ink = markInk(line);
                for (int y = 0; y < ink.height(); ++y)
                    for (int x = 0; x < ink.width(); ++x)
                        if (qAlpha(ink.pixel(x, y)) > 0)
                            QVERIFY2(under.contains(QPoint(x, y)),
                                     qPrintable(
                                         member.caption +
                                         QStringLiteral(": a line shows at %1,%2").arg(x).arg(y)));
            }
        }
    }

    void theWindowShowsWhiteCoversUntilTheyAreRemoved_data()
    {
        QTest::addColumn<int>("memberIndex");
        for (int m = 0; m < int(keyMembers().size()); ++m)
            QTest::newRow(qPrintable(keyMembers()[size_t(m)].caption)) << m;
    }

    void theWindowShowsWhiteCoversUntilTheyAreRemoved()
    {
        QFETCH(int, memberIndex);
        const KeyMember& member = keyMembers()[size_t(memberIndex)];
        TfKey window(member);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QImage start = window.grab().toImage();
        // The grab is compared pixel by pixel in window coordinates, so the size must match the
        // fixed 521 by 320.
        QCOMPARE(start.size(), QSize(521, 320));
        for (const KeyCover& cover : member.covers)
            for (int y = cover.rect.top(); y <= cover.rect.bottom(); ++y)
                for (int x = cover.rect.left(); x <= cover.rect.right(); ++x)
                    QVERIFY2(QColor(start.pixel(x, y)) == QColor(Qt::white),
                             qPrintable(cover.name +
                                        QStringLiteral(" not white at %1,%2").arg(x).arg(y)));

        // Answer every label: each removed cover shows the picture as drawn, where no cover
        // that stays overlaps it.
        for (const KeyLabel& label : member.labels)
            QTest::mouseClick(window.questionLabel(label.name), Qt::LeftButton);
        const QImage end = window.grab().toImage();
        // Converted to opaque RGB32 so its pixel values can be compared directly with the grabbed
        // window's.
        const QImage picture = keyPicture().convertToFormat(QImage::Format_RGB32);
        // Covers still shown after every label has been answered may overlap removed ones, so
        // those pixels are excused below.
        QRegion staying;
        for (const KeyCover& cover : member.covers)
            if (!window.coverPanel(cover.name)->isHidden())
                staying += cover.rect;
        for (const KeyCover& cover : member.covers) {
            if (!window.coverPanel(cover.name)->isHidden())
                continue;
            for (int y = cover.rect.top(); y <= cover.rect.bottom(); ++y)
                for (int x = cover.rect.left(); x <= cover.rect.right(); ++x)
                    QVERIFY2(staying.contains(QPoint(x, y)) ||
                                 end.pixel(x, y) == picture.pixel(QPoint(x, y) - pictureOffset),
                             qPrintable(cover.name + QStringLiteral(" hides %1,%2").arg(x).arg(y)));
        }
    }
};

QTEST_MAIN(KeyPictureTest)

#include "test_key_picture.moc"
