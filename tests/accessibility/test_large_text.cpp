// The program with the system's text at 16 points, as a user who needs larger text sets it:
// in every window and on every page of the main window, no label or button has too little room
// for its text, and no two controls lie over one another.

#include "LayoutChecks.h"
#include "LessonPages.h"
#include "app/ProgramDialogs.h"

#include "app/Application.h"
#include "config/IsolatedConfig.h"
#include "diagram/DiagramPage.h"
#include "diagram/SVSentence.h"

#include <QLabel>

namespace {

void checkLayout(QWidget* window)
{
    QCoreApplication::processEvents();
    const QStringList cut = walk::cutTexts(window);
    const QStringList overlapping = walk::overlaps(window);
    QVERIFY2(cut.isEmpty(), qPrintable(QStringLiteral("text cut: ") + cut.join("; ")));
    QVERIFY2(overlapping.isEmpty(),
             qPrintable(QStringLiteral("overlapping: ") + overlapping.join("; ")));
}

} // namespace

class LargeTextTest : public QObject
{
    Q_OBJECT

    ProgramDialogs dialogs;
    std::unique_ptr<LessonPages> pages;

private Q_SLOTS:
    void initTestCase()
    {
        QFont large = QApplication::font();
        large.setPointSizeF(16);
        QApplication::setFont(large);
        dialogs.create();
        pages = std::make_unique<LessonPages>();
        QVERIFY(pages->start());
    }

    void cleanupTestCase() { pages.reset(); }

    void dialogFitsItsText_data() { dialogs.addRows(); }
    void dialogFitsItsText()
    {
        QFETCH(QString, window);
        const std::unique_ptr<QWidget> shown = dialogs.make(window);
        shown->show();
        QVERIFY(QTest::qWaitForWindowExposed(shown.get()));
        checkLayout(shown.get());
    }

    void pageFitsItsText_data() { LessonPages::addRows(); }
    void pageFitsItsText()
    {
        QFETCH(QString, page);
        QVERIFY(pages->show(page));
        checkLayout(&pages->main());
    }

    // The sentence stands well above the instruction over it at any text size, as it does at
    // the size the page was laid out for (its words half as large again).
    void sentenceGrowsWithTheText()
    {
        QVERIFY(pages->show(QStringLiteral("diagram")));
        const TDiagramPage& page = *pages->main().diagramPage();
        const int words = QFontMetrics(page.diagramSentence->GetFont()).height();
        const int instruction = page.lblDiagramInstruction->fontMetrics().height();
        QVERIFY2(words >= 1.5 * instruction,
                 qPrintable(QStringLiteral("words %1 pixels high, the instruction's text %2")
                                .arg(words)
                                .arg(instruction)));
    }
};

SYNTAVO_ISOLATED_MAIN(SyntavoApplication, LargeTextTest)

#include "test_large_text.moc"
