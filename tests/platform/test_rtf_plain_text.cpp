// The plain text of a page, read without Qt Gui, is the text the RTF reader shows: the same
// paragraphs, numbered alike, with the same words, and nothing the reader leaves out.

#include "platform/RichTextReader.h"
#include "platform/RtfPlainText.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>

namespace {

// The paragraphs of the document the reader fills, as its blocks hold them.
QStringList shownParagraphs(const QString& text)
{
    // The reader fills a fresh document; each block is one paragraph, so a line break within a
    // paragraph stays in its block's text, as the U+2028 in the expected lists shows.
    QTextDocument document;
    platform::loadRichText(document, text);
    QStringList paragraphs;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        paragraphs << block.text();
    return paragraphs;
}

} // namespace

class TestRtfPlainText : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void paragraphsAreThoseTheReaderShows_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("expected");

        // Font, colour, style and info groups, the hidden group and the field's instruction add no
        // text, while the field's result does; \tab, \~, \- and \_ each give one character.
        QTest::newRow("small page")
            << QString::fromUtf8(
                   "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss Arial;}{\\f1"
                   "\\fcharset204 Times Cyr;}}{\\colortbl;\\red255\\green0\\blue0;}"
                   "{\\stylesheet{\\s1 Heading Styel;}}{\\info{\\title Secret titel}}\n"
                   "\\pard\\b Nouns\\b0\\par\n"
                   "A {\\cf1 noun} names a caf\\'e9{\\v hidden wrods}.\\par\\par\n"
                   "{\\field{\\*\\fldinst HYPERLINK \"http://example.org\"}{\\fldrslt link "
                   "text}}\\line next\\par\n"
                   "{\\f1 \\'c0\\'e1} \\u8217?s end\\tab x\\~y\\-z\\_w}")
            << QStringList{"Nouns", "A noun names a café.", "", "link text\u2028next",
                           "Аб ’s end\tx\u00A0y\u00ADz\u2011w"};
        // An ungrouped \v hides text until \plain resets it; \* destinations, footnotes, pictures
        // and headers are skipped whole.
        QTest::newRow("hidden text and skipped destinations")
            << QStringLiteral("{\\rtf1 a{\\v b}c{\\*\\unknown d}e\\v f\\plain g{\\footnote h}"
                              "{\\pict 0a0b}{\\header i}}")
            << QStringList{"aceg"};
        // The final \par closes x's paragraph without opening an empty one, while each leading
        // \par gives an empty paragraph.
        QTest::newRow("empty paragraphs, no empty last one")
            << QStringLiteral("{\\rtf1\\par\\par x\\par\n}") << QStringList{"", "", "x"};
        QTest::newRow("unicode fallbacks")
            << QStringLiteral("{\\rtf1 \\u945?b\\uc2\\u946\\'e1\\'e2c{\\uc0\\u947 d}\\u-3913?}")
            << QStringList{"αbβcγd\uF0B7"};
        // The same escape form reads under the document's code page for f0 but under font f2's own
        // charset inside its group.
        QTest::newRow("code pages by font and document")
            << QStringLiteral("{\\rtf1\\ansicpg1250{\\fonttbl{\\f0 A;}{\\f2\\fcharset161 G;}}"
                              "\\'9a {\\f2\\'e1} \\f0\\'e8}")
            << QStringList{"š α č"};
        // Anything after the brace that closes the document is not read.
        QTest::newRow("text after the document")
            << QStringLiteral("{\\rtf1 in}out{more}") << QStringList{"in"};
        // Spaces, CR LF and a byte order mark before the opening brace are skipped.
        QTest::newRow("blanks in front")
            << QStringLiteral(" \r\n\uFEFF{\\rtf1 x\\par y}") << QStringList{"x", "y"};
        // Input that is not RTF splits at newlines, and an empty line stays an empty paragraph.
        QTest::newRow("plain text") << QStringLiteral("first line\nsecond\n\nthird")
                                    << QStringList{"first line", "second", "", "third"};
    }

    void paragraphsAreThoseTheReaderShows()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, expected);
        // Both readers are held to one expectation, so they must also agree with each other.
        QCOMPARE(platform::plainParagraphs(text), expected);
        QCOMPARE(shownParagraphs(text), expected);
    }

    // Pages as authors write them, with lists, colours, headings and tables.
    void demoPagesAreThoseTheReaderShows()
    {
        // Every .rtf file at any depth under the content folder of the source tree, whose path
        // comes from an environment variable.
        const QDir content(qEnvironmentVariable("SYNTAVO_SOURCE_DIR") + QStringLiteral("/content"));
        QDirIterator pages(content.path(), {QStringLiteral("*.rtf")}, QDir::Files,
                           QDirIterator::Subdirectories);
        int count = 0;
        while (pages.hasNext()) {
            QFile file(pages.next());
            QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.fileName()));
            const QString text = QString::fromUtf8(file.readAll());
            const QStringList paragraphs = platform::plainParagraphs(text);
            // Requiring more than one paragraph means a page that reads as a single paragraph
            // fails even when both readers agree.
            QVERIFY2(paragraphs.size() > 1, qPrintable(file.fileName()));
            QCOMPARE(paragraphs, shownParagraphs(text));
            ++count;
        }
        // Fails when no page was found, so a wrong folder cannot pass with nothing checked.
        QVERIFY2(count > 0, qPrintable(content.path()));
    }
};

QTEST_MAIN(TestRtfPlainText)
#include "test_rtf_plain_text.moc"
