// The file a certificate is offered in when there is no printer: a readable name that every
// desktop accepts, in a folder that exists.

#include "lessons/CertificateFile.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

class CertificateFileTest : public QObject
{
    Q_OBJECT

    QByteArray m_home;

private Q_SLOTS:
    // HOME is saved once here and restored after every test function, because folderExists points
    // it at a temporary folder that is gone when that test ends.
    void initTestCase() { m_home = qgetenv("HOME"); }
    void cleanup() { qputenv("HOME", m_home); }

    void nameKeepsTheLessonReadable_data()
    {
        QTest::addColumn<QString>("lesson");
        QTest::addColumn<QString>("file");
        QTest::newRow("colon") << "Getting Started: Sentences"
                               << "Certificate - Getting Started - Sentences.pdf";
        // Each character that a desktop forbids in a file name becomes a hyphen, so "A/B" gives
        // "A-B".
        QTest::newRow("forbidden") << "A/B\\C*D?E\"F<G>H|I"
                                   << "Certificate - A-B-C-D-E-F-G-H-I.pdf";
        QTest::newRow("accents kept") << QString::fromUtf8("Ç'est l'été")
                                      << QString::fromUtf8("Certificate - Ç'est l'été.pdf");
        // The direction override becomes a space, so the name cannot be shown reversed to hide
        // ".pdf".
        QTest::newRow("direction override")
            << QString::fromUtf8("Nouns\u202Efdp.exe") << "Certificate - Nouns fdp.exe.pdf";
        QTest::newRow("tab and line feed") << "Verbs\tand\nAdverbs"
                                           << "Certificate - Verbs and Adverbs.pdf";
        // The NUL and the zero-width space together leave one space between the words.
        QTest::newRow("NUL and zero width")
            << QString("Lesson") + QChar(0) + QString::fromUtf8("\u200BOne")
            << "Certificate - Lesson One.pdf";
        // With nothing printable left, the " - " separator and the lesson part are dropped as
        // well.
        QTest::newRow("nothing printable") << "\t\u202E"
                                           << "Certificate.pdf";
        // A 300-character name is cut to its first 60 characters.
        QTest::newRow("long") << QString(300, QLatin1Char('x'))
                              << "Certificate - " + QString(60, QLatin1Char('x')) + ".pdf";
    }

    void nameKeepsTheLessonReadable()
    {
        QFETCH(QString, lesson);
        QFETCH(QString, file);
        QCOMPARE(lessons::certificateFileName(lesson), file);
    }

    // A home without a documents folder gets the file in the home folder itself.
    void folderExists()
    {
        QTemporaryDir home;
        qputenv("HOME", QFile::encodeName(home.path()));
        QCOMPARE(lessons::certificateFolder(), home.path());
        QCOMPARE(QFileInfo(lessons::suggestedCertificatePdf("Nouns")).absolutePath(), home.path());

        // The folder is looked up on every call, so a Documents folder created afterwards is
        // chosen at once.
        QVERIFY(QDir(home.path()).mkdir("Documents"));
        QCOMPARE(lessons::certificateFolder(), home.filePath("Documents"));
    }
};

// Runs without a GUI application, because no window is needed.
QTEST_GUILESS_MAIN(CertificateFileTest)

#include "test_certificate_file.moc"
