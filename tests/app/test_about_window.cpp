// The compiled-in pictures and the about window that shows one of them.

#include "app/AboutWindow.h"
#include "assets/Assets.h"
#include "syntavo/Version.h"

#include <QApplication>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QSet>
#include <QSvgRenderer>
#include <QTextEdit>
#include <QTimer>
#include <QtTest>

namespace {

// Samples every second pixel in each direction, so a 400×250 image tests 200 × 125 = 25000 pixels.
// More than 20 distinct values is taken to mean a real picture was drawn rather than a blank or
// flat fill.
int distinctColours(const QImage& image)
{
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); y += 2) {
        for (int x = 0; x < image.width(); x += 2)
            colours.insert(image.pixel(x, y));
    }
    return int(colours.size());
}

// A line of text drawn by the SVG renderer in the given font family.
QImage svgText(const QString& family)
{
    // Only the family changes between calls, so two results differ only in the glyphs the renderer
    // picked.
    const QString svg = QStringLiteral("<svg xmlns='http://www.w3.org/2000/svg' width='200' "
                                       "height='30'><text x='2' y='22' font-family='%1' "
                                       "font-size='18'>The Syntavo</text></svg>")
                            .arg(family);
    QSvgRenderer renderer(svg.toUtf8());
    QImage image(200, 30, QImage::Format_ARGB32_Premultiplied);
    // The white fill gives every image the same background, so the comparisons below depend on the
    // text alone.
    image.fill(Qt::white);
    QPainter painter(&image);
    renderer.render(&painter);
    return image;
}

} // namespace

class TestAboutWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void picturesAreCompiledIn_data()
    {
        QTest::addColumn<QString>("resource");
        QTest::addColumn<QSize>("size");
        // Each row pairs a compiled-in resource with the default size its SVG declares.
        QTest::newRow("splash") << assets::splashPicture << QSize(400, 250);
        QTest::newRow("about") << assets::aboutPicture << QSize(360, 140);
        QTest::newRow("icon") << assets::iconPicture << QSize(256, 256);
    }
    void picturesAreCompiledIn()
    {
        QFETCH(QString, resource);
        QFETCH(QSize, size);
        QCOMPARE(QSvgRenderer(resource).defaultSize(), size);
        // At a device pixel ratio of 2.0, a 400×250 picture becomes 800×500 pixels but still
        // reports 400×250 device-independent.
        const QPixmap sharp = assets::renderPicture(resource, 2.0);
        QCOMPARE(sharp.size(), size * 2);
        QCOMPARE(sharp.deviceIndependentSize().toSize(), size);
        QVERIFY(distinctColours(sharp.toImage()) > 20);
    }

    void missingPictureRendersNothing()
    {
        // A resource that does not exist yields a null pixmap rather than an error.
        QVERIFY(assets::renderPicture(QStringLiteral(":/assets/none.svg")).isNull());
    }

    // Qt's SVG renderer takes the pictures' font list for one family name; without the
    // mapping it quietly draws every text in a fallback font.
    void picturesDrawInLiberationSans()
    {
        // The font set-up has to run before any picture is rendered for the mapping to apply.
        assets::prepareFonts();
        const QImage liberation = svgText(QStringLiteral("Liberation Sans"));
        // The two families must draw differently; otherwise the next comparison would pass even
        // with a fallback font.
        QVERIFY(liberation != svgText(QStringLiteral("DejaVu Sans")));
        QCOMPARE(svgText(assets::pictureFontFamily), liberation);
    }

    void iconHasEverySize()
    {
        const QIcon icon = assets::applicationIcon();
        QVERIFY(!icon.isNull());
        for (int side : {16, 32, 256})
            QVERIFY(icon.availableSizes().contains(QSize(side, side)));
    }

    void showsPictureNoticeAndOk()
    {
        TfAbout about;
        QCOMPARE(about.windowTitle(), QStringLiteral("About The Syntavo"));
        auto* picture = about.findChild<QLabel*>(QStringLiteral("imgAbout"));
        auto* notice = about.findChild<QTextEdit*>(QStringLiteral("memoNotice"));
        auto* ok = about.findChild<QPushButton*>(QStringLiteral("btnOk"));
        QVERIFY(picture && notice && ok);

        // The about picture keeps its declared 360×140 size in device-independent units, whatever
        // the screen's ratio.
        QCOMPARE(picture->pixmap().deviceIndependentSize().toSize(), QSize(360, 140));
        QVERIFY(notice->isReadOnly());
        const QString text = notice->toPlainText();
        for (const char* part : {"The Syntavo", "Version " SYNTAVO_VERSION "\n",
                                 "\u00A9 2026 Syntavo", "Fonts: Liberation Sans"})
            QVERIFY2(text.contains(QString::fromUtf8(part)), part);
        QCOMPARE(ok->text(), QStringLiteral("OK"));
        QVERIFY(ok->isDefault());
        for (QWidget* control : {static_cast<QWidget*>(picture), static_cast<QWidget*>(notice),
                                 static_cast<QWidget*>(ok)})
            QVERIFY2(!control->accessibleName().isEmpty(), qPrintable(control->objectName()));

        // The window must be shown and exposed before the layout sizes and scroll range below are
        // final.
        about.show();
        QVERIFY(QTest::qWaitForWindowExposed(&about));
        QCOMPARE(about.minimumSize(), about.maximumSize()); // the window cannot be resized
        // Nothing in the picture is cut off or squeezed.
        QVERIFY(picture->width() >= 360 && picture->height() >= 140);
        // A scroll maximum of 0 means the notice needs no scrolling.
        QCOMPARE(notice->verticalScrollBar()->maximum(), 0); // the whole notice is in view
        QVERIFY(distinctColours(about.grab().toImage()) > 20);
    }

    void closesWith_data()
    {
        // Key 0 stands for a mouse click on OK rather than a key press.
        QTest::addColumn<int>("key"); // 0: a click on OK
        QTest::addColumn<int>("result");
        QTest::newRow("OK") << 0 << int(QDialog::Accepted);
        QTest::newRow("Enter") << int(Qt::Key_Return) << int(QDialog::Accepted);
        QTest::newRow("Escape") << int(Qt::Key_Escape) << int(QDialog::Rejected);
    }
    void closesWith()
    {
        QFETCH(int, key);
        QFETCH(int, result);
        TfAbout about;
        bool answered = false;
        // A zero-delay timer fires only once exec() is running its event loop, so the dialog is
        // already modal. The check makes sure the input goes to this dialog, and answered records
        // that it did.
        QTimer::singleShot(0, this, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            if (modal != &about)
                return;
            answered = true;
            if (key == 0)
                QTest::mouseClick(about.findChild<QPushButton*>(QStringLiteral("btnOk")),
                                  Qt::LeftButton);
            else
                QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : modal,
                                Qt::Key(key));
        });
        // A window that stays open fails the test instead of hanging it.
        QTimer::singleShot(5000, &about, [&about] { about.done(-1); });
        // A timeout ends the dialog with -1, which matches no expected result.
        QCOMPARE(about.exec(), result);
        QVERIFY(answered);
    }
};

// Builds the application and runs each private slot as a test, with the _data slots feeding their
// rows.
QTEST_MAIN(TestAboutWindow)
#include "test_about_window.moc"
