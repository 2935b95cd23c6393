// The certificate as printed: written to PDF and read back with pdftotext, every text where
// the page's layout puts it, in millimetres from the sheet's corner.

#include "print/Certificate.h"

#include <QApplication>
#include <QFile>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

// 72 points per inch divided by 25.4 mm per inch is about 2.835 points per millimetre.
constexpr double pointsPerMm = 72.0 / 25.4;

// One word box as pdftotext -bbox reports it, in points, with y measured down from the top of the
// page.
struct Word
{
    QString text;
    double xMin, yMin, xMax, yMax; // points
};

struct PdfPage
{
    double width = 0, height = 0;
    QList<Word> words;
};

// Runs pdftotext with -bbox and "-" so the HTML arrives on stdout. On a 30 s timeout or a nonzero
// exit, the page comes back with zero size and no words, so the later checks fail instead of
// hanging.
PdfPage readBack(const QString& pdf)
{
    PdfPage page;
    QProcess tool;
    tool.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    if (!tool.waitForFinished(30000) || tool.exitCode() != 0)
        return page;
    const QString html = QString::fromUtf8(tool.readAllStandardOutput());
    const QRegularExpression pageTag(
        QStringLiteral(R"re(<page width="([\d.]+)" height="([\d.]+)">)re"));
    const QRegularExpressionMatch size = pageTag.match(html);
    if (size.hasMatch()) {
        page.width = size.captured(1).toDouble();
        page.height = size.captured(2).toDouble();
    }
    const QRegularExpression wordTag(QStringLiteral(
        R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re"));
    // Words are appended in the order they appear in the HTML, which findText relies on to match
    // runs of consecutive words.
    for (auto it = wordTag.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        page.words.append({m.captured(5), m.captured(1).toDouble(), m.captured(2).toDouble(),
                           m.captured(3).toDouble(), m.captured(4).toDouble()});
    }
    return page;
}

// The words of a text as one box; of several, the one whose top is nearest topMm.
bool findText(const PdfPage& page, const QString& text, double topMm, Word& box)
{
    // Splits the text on single spaces and looks for that run of consecutive words. The merged box
    // keeps the first word's xMin and yMin and widens xMax and yMax over the rest.
    const QStringList parts = text.split(QLatin1Char(' '));
    bool found = false;
    for (qsizetype i = 0; i + parts.size() <= page.words.size(); ++i) {
        bool all = true;
        for (qsizetype k = 0; k < parts.size(); ++k)
            all = all && page.words[i + k].text == parts[k];
        if (!all)
            continue;
        Word candidate = page.words[i];
        candidate.text = text;
        for (qsizetype k = 1; k < parts.size(); ++k) {
            candidate.xMax = qMax(candidate.xMax, page.words[i + k].xMax);
            candidate.yMax = qMax(candidate.yMax, page.words[i + k].yMax);
        }
        const auto distance = [topMm](const Word& w) { return qAbs(w.yMin / pointsPerMm - topMm); };
        // When a text occurs several times, the match whose top is nearest topMm wins, and ties
        // keep the earlier one. For example, "of" also appears inside the heading near 29.6 mm,
        // but the lone "of" row asks for 143.1 mm, so the lone one is chosen.
        if (!found || distance(candidate) < distance(box))
            box = candidate;
        found = true;
    }
    return found;
}

} // namespace

class CertificateTest : public QObject
{
    Q_OBJECT

    QTemporaryDir folder;
    PdfPage page;

private Q_SLOTS:
    // Prints the certificate once into the temporary folder. Every later test slot checks the same
    // parsed page.
    void initTestCase()
    {
        // QFAIL aborts the whole run here, so a missing tool gives one clear failure instead of
        // many empty-page ones.
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
            QFAIL("pdftotext (poppler-utils) is needed to read the certificate back");
        QPrinter printer(QPrinter::HighResolution);
        TfCertificate::setUpPage(printer);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(folder.filePath(QStringLiteral("certificate.pdf")));
        TfCertificate certificate;
        certificate.studentName = QStringLiteral("Ada Lovelace");
        certificate.lessonName = QStringLiteral("Nouns, Determiners and Subjects");
        // On failure, the message shows what problem() reports.
        QVERIFY2(certificate.print(printer), qPrintable(certificate.problem()));
        page = readBack(printer.outputFileName());
    }

    void theSheetIsLandscapeLetter()
    {
        // 792 by 612 points is 11 by 8.5 inches, the US Letter size turned sideways.
        QCOMPARE(qRound(page.width), 792);
        QCOMPARE(qRound(page.height), 612);
    }

    void textsStandWhereTheLayoutPutsThem_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("left");
        QTest::addColumn<double>("top");
        // Each row gives the expected left and top edge in millimetres. The test allows 1 mm
        // either way.
        QTest::newRow("heading") << "Certificate of Achievement" << 59.5 << 29.6;
        QTest::newRow("certifies") << "This certifies that" << 118.3 << 63.5;
        QTest::newRow("completed") << "has successfully completed" << 105.8 << 118.5;
        QTest::newRow("of") << "of" << 104.5 << 143.1;
        QTest::newRow("program") << "The Syntavo" << 110.9 << 141.8;
        QTest::newRow("instructor") << "Instructor" << 158.0 << 184.2;
        QTest::newRow("date") << "Date" << 234.2 << 184.2;
    }

    void textsStandWhereTheLayoutPutsThem()
    {
        QFETCH(QString, text);
        QFETCH(double, left);
        QFETCH(double, top);
        Word box;
        QVERIFY2(findText(page, text, top, box), qPrintable(text));
        const QString where = QStringLiteral("%1 at %2, %3 mm")
                                  .arg(text)
                                  .arg(box.xMin / pointsPerMm, 0, 'f', 2)
                                  .arg(box.yMin / pointsPerMm, 0, 'f', 2);
        QVERIFY2(qAbs(box.xMin / pointsPerMm - left) <= 1.0, qPrintable(where));
        QVERIFY2(qAbs(box.yMin / pointsPerMm - top) <= 1.0, qPrintable(where));
    }

    void nameAndLessonAreCentredInTheirBoxes_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("left");
        QTest::addColumn<double>("top");
        QTest::addColumn<double>("width");
        QTest::newRow("name") << "Ada Lovelace" << 69.85 << 91.0 << 140.0;
        QTest::newRow("lesson") << "Nouns, Determiners and Subjects" << 72.0 << 129.1 << 135.7;
    }

    void nameAndLessonAreCentredInTheirBoxes()
    {
        QFETCH(QString, text);
        QFETCH(double, left);
        QFETCH(double, top);
        QFETCH(double, width);
        Word box;
        QVERIFY2(findText(page, text, top, box), qPrintable(text));
        // The centre of the box in mm is compared with the middle of the layout box. For the name
        // row that is 69.85 + 140 / 2 = 139.85 mm.
        const double centre = (box.xMin + box.xMax) / 2 / pointsPerMm;
        QVERIFY2(qAbs(centre - (left + width / 2)) <= 1.0, qPrintable(QString::number(centre)));
        QVERIFY2(qAbs(box.yMin / pointsPerMm - top) <= 1.0,
                 qPrintable(QString::number(box.yMin / pointsPerMm)));
    }
};

QTEST_MAIN(CertificateTest)
#include "test_certificate.moc"
