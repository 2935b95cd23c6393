// The RTF reader for review and question texts: real word processors' output, the demo
// content, the control words teaching texts use, and broken or hostile input.

#include "platform/RichTextReader.h"
#include "support/TestDatabases.h"

#include <QAbstractTextDocumentLayout>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QtTest>

using platform::loadRichText;

namespace {

// Reads a whole file as bytes. A file that cannot be opened ends the entire test run through
// qFatal instead of failing one check, because every caller needs the content to go on.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(path));
    return file.readAll();
}

QByteArray fixture(const QString& name)
{
    // Fixtures are looked up under the source tree, not the build tree, so the tests read the
    // checked-in RTF files directly.
    return readFile(testsupport::sourceDir() + QStringLiteral("/tests/platform/rtf/") + name);
}

// The document's characters with block ends as '\n' but line breaks (U+2028) and no-break
// spaces kept, so that \line, \par and \~ stay apart.
QString rawText(const QTextDocument& document)
{
    return document.toRawText().replace(QChar::ParagraphSeparator, u'\n');
}

// The format of the first character of the first occurrence of text; invalid when absent.
QTextCharFormat formatOf(const QTextDocument& document, const QString& text)
{
    // Plain-text offsets match document positions one to one: each block separator counts as one
    // position, and toPlainText replaces characters without changing the length.
    const qsizetype at = document.toPlainText().indexOf(text);
    if (at < 0)
        return {};
    QTextCursor cursor(const_cast<QTextDocument*>(&document));
    // QTextCursor::charFormat reports the format of the character before the cursor, hence the +1.
    // A match at offset n puts the cursor at n + 1, which reports the text's first character. Only
    // that character is checked, so a word whose later letters are formatted differently still
    // passes.
    cursor.setPosition(static_cast<int>(at) + 1);
    return cursor.charFormat();
}

QTextBlock blockStarting(const QTextDocument& document, const QString& text)
{
    // Walks the blocks in order and returns the first whose text begins with the prefix. When none
    // matches, the default QTextBlock is invalid, and verifyHeading reports that as a failure.
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        if (block.text().startsWith(text))
            return block;
    }
    return {};
}

QString family(const QTextCharFormat& format)
{
    // Only the first of the format's font families is compared. A format with no family list
    // yields an empty string, which the tests use for "no font set".
    return format.fontFamilies().toStringList().value(0);
}

QString foreground(const QTextCharFormat& format)
{
    // An absent brush gives an empty string rather than a colour name. The tests use this to tell
    // the automatic colour (no property at all) from an explicit black. A set brush is reported as
    // "#rrggbb".
    return format.hasProperty(QTextFormat::ForegroundBrush) ? format.foreground().color().name()
                                                            : QString();
}

QString background(const QTextCharFormat& format)
{
    // The same rule holds for the background: an empty string means that neither \highlight nor
    // \cb left a brush.
    return format.hasProperty(QTextFormat::BackgroundBrush) ? format.background().color().name()
                                                            : QString();
}

QList<qreal> tabPositions(const QTextBlock& block)
{
    QList<qreal> positions;
    // Only the stop positions are collected; the tab type and delimiter take no part in the
    // comparisons.
    for (const QTextOption::Tab& tab : block.blockFormat().tabPositions())
        positions.append(tab.position);
    return positions;
}

// Fails the running test when a fragment of the block differs from the heading look.
void verifyHeading(const QTextBlock& block, qreal pointSize, const QString& fontFamily)
{
    QVERIFY(block.isValid());
    // Every fragment of the block is checked, so a heading that changes weight, size or family
    // part way through fails even when its first character looks right.
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextCharFormat format = it.fragment().charFormat();
        QVERIFY2(format.fontWeight() == QFont::Bold, qPrintable(block.text()));
        QCOMPARE(format.fontPointSize(), pointSize);
        QCOMPARE(family(format), fontFamily);
    }
}

// A document that counts every resource it is asked to load.
class RecordingDocument : public QTextDocument
{
public:
    // Counts loadResource calls since construction; loadsNoResources expects it to stay at zero.
    int requests = 0;

protected:
    // QTextDocument calls this hook for images and other resources named by its content during
    // layout and painting. Overriding it catches any lookup the loaded text triggers.
    QVariant loadResource(int type, const QUrl& name) override
    {
        ++requests;
        // The count is taken before delegating, so even a request that finds nothing is recorded.
        return QTextDocument::loadResource(type, name);
    }
};

} // namespace

// Each private slot is one test. A slot ending in _data supplies the rows that QFETCH and QTEST
// read in the slot of the same name without the suffix.
class RichTextReaderTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Tests a lesson exported by pandoc: the decoded text with accents, quotes, dashes and
    // symbols, two heading levels, nested bold and italic, and hanging bullet indents.
    void pandocLesson()
    {
        QTextDocument document;
        QVERIFY(loadRichText(document, fixture(QStringLiteral("pandoc-lesson.rtf"))).ok);
        QCOMPARE(document.toPlainText(),
                 QStringLiteral("Adjectives and Adverbs\n"
                                "An adjective describes a noun: the red café. An adverb tells "
                                "how, when or where.\n"
                                "Quick rules\n"
                                "•\tA naïve reader may ask: “Which word does it describe?”\n"
                                "•\tUse an en dash for ranges (pages 4–9) and an em dash for a "
                                "break — like this.\n"
                                "•\tThe sign ≠ means “is not equal to”; the Greek letter α is "
                                "alpha.\n"
                                "1.\tFind the verb.\n"
                                "2.\tAsk how? or when?\n"
                                "Keep it simple: don’t overuse adverbs.\n"
                                "Done."));
        // Ten blocks: the title, the first paragraph, "Quick rules", three bullets, two numbered
        // items, the indented line and "Done.".
        QCOMPARE(document.blockCount(), 10);
        verifyHeading(document.begin(), 18, QStringLiteral("Helvetica"));
        verifyHeading(blockStarting(document, QStringLiteral("Quick rules")), 16,
                      QStringLiteral("Helvetica"));

        // indexOf is case-sensitive, so "adjective" matches inside "An adjective" rather than the
        // heading "Adjectives".
        const QTextCharFormat adjective = formatOf(document, QStringLiteral("adjective"));
        QCOMPARE(adjective.fontWeight(), QFont::Bold);
        QVERIFY(!adjective.fontItalic());
        // "red café" is checked at its 'r' and "café" at its 'c'. The adjective is bold and
        // italic, the noun only italic, so the bold ends inside the italic run.
        const QTextCharFormat red = formatOf(document, QStringLiteral("red café"));
        QCOMPARE(red.fontWeight(), QFont::Bold);
        QVERIFY(red.fontItalic());
        const QTextCharFormat cafe = formatOf(document, QStringLiteral("café"));
        QCOMPARE(cafe.fontWeight(), QFont::Normal);
        QVERIFY(cafe.fontItalic());
        QCOMPARE(cafe.fontPointSize(), 12.0);
        QVERIFY(!formatOf(document, QStringLiteral(" describes")).fontItalic());

        // Bullets hang: the bullet at the first line's start, the text at the left indent.
        const QTextBlock bullet = blockStarting(document, QStringLiteral("•\tA naïve"));
        // A left margin of 24 with a first-line indent of -24 and a tab stop at 24 puts the bullet
        // at 0 and the text after its tab at 24.
        QCOMPARE(bullet.blockFormat().leftMargin(), 24.0);
        QCOMPARE(bullet.blockFormat().textIndent(), -24.0);
        QCOMPARE(tabPositions(bullet), QList<qreal>{24.0});
        // The spacing in force at the paragraph mark is the paragraph's.
        QCOMPARE(bullet.blockFormat().bottomMargin(), 0.0);
        // The last bullet carries 12 of space after it, while the earlier bullets carry none, so
        // each block keeps its own spacing.
        QCOMPARE(
            blockStarting(document, QStringLiteral("•\tThe sign")).blockFormat().bottomMargin(),
            12.0);
        // This paragraph is indented by 48 with no first-line indent, so the list's hanging indent
        // must not carry over into it.
        QCOMPARE(blockStarting(document, QStringLiteral("Keep it")).blockFormat().leftMargin(),
                 48.0);
        QCOMPARE(blockStarting(document, QStringLiteral("Keep it")).blockFormat().textIndent(),
                 0.0);
    }

    // Tests LibreOffice output: a centred heading, a right-aligned last paragraph, bold, italic
    // and underline runs, text and highlight colours, and a Greek run in another font and size.
    void libreOfficeReview()
    {
        QTextDocument document;
        QVERIFY(loadRichText(document, fixture(QStringLiteral("libreoffice-review.rtf"))).ok);
        QCOMPARE(document.toPlainText(),
                 QStringLiteral("Verbs in Action\n"
                                "A verb shows an action or a state of being. In red, the verbs; "
                                "in yellow, the helpers.\n"
                                "The café owner’s naïve question — “Is it ≠ to a noun?” — was "
                                "answered in Greek: λόγος.\n"
                                "•\tFirst item \n"
                                "•\tSecond item with blue text \n"
                                "Right aligned end."));
        verifyHeading(document.begin(), 18, QStringLiteral("Arial"));
        QCOMPARE(document.begin().blockFormat().alignment(), Qt::AlignHCenter);
        QCOMPARE(document.lastBlock().blockFormat().alignment(), Qt::AlignRight);

        // "Verbs" in the heading is capitalised, so "verb " first matches "A verb shows", which
        // must be bold.
        QCOMPARE(formatOf(document, QStringLiteral("verb ")).fontWeight(), QFont::Bold);
        QVERIFY(formatOf(document, QStringLiteral("action or")).fontItalic());
        QVERIFY(formatOf(document, QStringLiteral("state of being")).fontUnderline());
        // The '.' right after "state of being" must not be underlined, so the underline ends with
        // the phrase.
        QVERIFY(!formatOf(document, QStringLiteral(". In")).fontUnderline());
        const QTextCharFormat red = formatOf(document, QStringLiteral("red,"));
        QCOMPARE(foreground(red), QStringLiteral("#ff0000"));
        QCOMPARE(red.fontWeight(), QFont::Bold);
        // The highlight arrives as a background brush. The words after "yellow" must have no
        // background property at all.
        QCOMPARE(background(formatOf(document, QStringLiteral("yellow"))),
                 QStringLiteral("#ffff00"));
        QCOMPARE(background(formatOf(document, QStringLiteral(", the helpers"))), QString());
        QCOMPARE(foreground(formatOf(document, QStringLiteral("blue"))), QStringLiteral("#0000ff"));
        const QTextCharFormat greek = formatOf(document, QStringLiteral("λόγος"));
        // The Greek word has its own family and 14-point size, while the list item after it is
        // back in Arial.
        QCOMPARE(family(greek), QStringLiteral("Times New Roman"));
        QCOMPARE(greek.fontPointSize(), 14.0);
        QCOMPARE(family(formatOf(document, QStringLiteral("First item"))), QStringLiteral("Arial"));
    }

    // Tests a LibreOffice table-like layout: tab-separated columns, a \line inside a paragraph,
    // and a justified, indented last paragraph.
    void libreOfficeTabs()
    {
        QTextDocument document;
        QVERIFY(loadRichText(document, fixture(QStringLiteral("libreoffice-tabs.rtf"))).ok);
        // rawText is used so the U+2028 between "quickly" and "slowly" shows as a line break
        // inside the paragraph, not as a paragraph end.
        QCOMPARE(rawText(document),
                 QStringLiteral("Parts of Speech\nWord\tPart of speech\ncafé\tnoun\n"
                                "naïve\tadjective\nquickly\u2028slowly\tadverb\n"
                                "Greek αβγ, the sign ≠, “curly quotes” – an en dash — an em "
                                "dash."));
        const QTextCharFormat title = formatOf(document, QStringLiteral("Parts of Speech"));
        QCOMPARE(foreground(title), QStringLiteral("#006400"));
        QCOMPARE(title.fontPointSize(), 16.0);
        QCOMPARE(document.begin().blockFormat().alignment(), Qt::AlignHCenter);
        // The tab stop is read in twips and divided by 15, so 2268 twips becomes 151.2.
        QCOMPARE(tabPositions(blockStarting(document, QStringLiteral("Word\t"))),
                 QList<qreal>{2268 / 15.0});
        QCOMPARE(foreground(formatOf(document, QStringLiteral("café"))), QString()); // \cf0
        const QTextCharFormat noun = formatOf(document, QStringLiteral("noun"));
        QVERIFY(noun.fontItalic());
        QCOMPARE(foreground(noun), QStringLiteral("#800080"));
        QVERIFY(formatOf(document, QStringLiteral("adverb")).fontUnderline());
        const QTextBlockFormat justified = document.lastBlock().blockFormat();
        QCOMPARE(justified.alignment(), Qt::AlignJustify);
        // 567 twips on each side become 37.8.
        QCOMPARE(justified.leftMargin(), 567 / 15.0);
        QCOMPARE(justified.rightMargin(), 567 / 15.0);
        QCOMPARE(formatOf(document, QStringLiteral("Greek")).fontPointSize(), 11.0);
    }

    // Adds one row per .rtf file in the demo review folder. At least three files must exist, so an
    // empty or misplaced folder fails instead of passing with no rows.
    void demoReviews_data()
    {
        QTest::addColumn<QString>("path");
        const QDir folder(testsupport::sourceDir() + QStringLiteral("/content/SV/review"));
        const QStringList files = folder.entryList({QStringLiteral("*.rtf")}, QDir::Files);
        QVERIFY(files.size() >= 3);
        for (const QString& file : files)
            QTest::newRow(qPrintable(file)) << folder.filePath(file);
    }
    void demoReviews()
    {
        QFETCH(QString, path);
        QTextDocument document;
        QVERIFY(loadRichText(document, readFile(path)).ok);
        const QString text = document.toPlainText();
        // A backslash, a brace or the font name in the text would mean control words or a font
        // table reached the document as text. On failure, the first 200 characters are printed.
        QVERIFY2(!text.contains(u'\\') && !text.contains(u'{') && !text.contains(u'}') &&
                     !text.contains(QStringLiteral("Arial")),
                 qPrintable(text.left(200)));
        verifyHeading(document.begin(), 18, QStringLiteral("Arial"));
        int bullets = 0;
        for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
            // No block may be empty, so a doubled \par in the demo content or a stray block from
            // the reader is caught.
            if (block.text().isEmpty())
                QFAIL("an empty paragraph");
            // A block that starts at 14 points is taken as a subheading and must be bold Arial 14
            // throughout.
            if (block.begin().fragment().charFormat().fontPointSize() == 14.0)
                verifyHeading(block, 14, QStringLiteral("Arial"));
            if (block.text().startsWith(QStringLiteral("•\t"))) {
                ++bullets;
                // Demo bullets hang 24 inside a 48 margin: the bullet sits at 24 and the text at
                // 48.
                QCOMPARE(block.blockFormat().leftMargin(), 48.0);
                QCOMPARE(block.blockFormat().textIndent(), -24.0);
            }
        }
        // Bullets are required only when the source file contains \bullet, so files without lists
        // pass with none.
        QVERIFY(bullets > 0 || !readFile(path).contains("\\bullet"));
    }

    // Each row names a demo file, and a word whose first occurrence is a bold coloured term. It
    // also gives that term's expected foreground and background (empty for none) and words that
    // must stay plain.
    void demoReviewColours_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("word");
        QTest::addColumn<QString>("foreground");
        QTest::addColumn<QString>("background");
        QTest::addColumn<QString>("plainWords");
        QTest::newRow("capitals") << "sv01-capitals.rtf"
                                  << "capital letter"
                                  << "#328ce7"
                                  << ""
                                  << "Begin these";
        QTest::newRow("determiners") << "sv01-determiners.rtf"
                                     << "determiner"
                                     << ""
                                     << "#ffff00"
                                     << " is a word";
        QTest::newRow("nouns") << "sv01-nouns.rtf"
                               << "noun"
                               << "#ff0000"
                               << ""
                               << " is a word";
    }
    void demoReviewColours()
    {
        QFETCH(QString, file);
        QFETCH(QString, word);
        QFETCH(QString, plainWords);
        QTextDocument document;
        QVERIFY(loadRichText(document, readFile(testsupport::sourceDir() +
                                                QStringLiteral("/content/SV/review/") + file))
                    .ok);
        const QTextCharFormat format = formatOf(document, word);
        QVERIFY(format.isValid());
        QCOMPARE(format.fontWeight(), QFont::Bold);
        // QTEST compares with the column of that name. An empty expected string means that brush
        // property must be absent.
        QTEST(foreground(format), "foreground");
        QTEST(background(format), "background");
        // The words around it keep the automatic colour and no background.
        const QTextCharFormat plain = formatOf(document, plainWords);
        QVERIFY(plain.isValid());
        QCOMPARE(foreground(plain), QString());
        QCOMPARE(background(plain), QString());
        QCOMPARE(plain.fontWeight(), QFont::Normal);
    }

    // Each row pairs a small RTF snippet with its expected raw text and covers one control word or
    // reading rule.
    void controls_data()
    {
        QTest::addColumn<QByteArray>("rtf");
        QTest::addColumn<QString>("text");
        // "\par\par" leaves an empty block between b and c, while the \par just before the closing
        // brace adds no trailing block.
        QTest::newRow("paragraphs")
            << QByteArray("{\\rtf1 a\\par b\\par\\par c\\par}") << "a\nb\n\nc";
        // A backslash followed by a newline counts as \par.
        QTest::newRow("backslash line end is a paragraph")
            << QByteArray("{\\rtf1 a\\\nb}") << "a\nb";
        QTest::newRow("line break") << QByteArray("{\\rtf1 a\\line b}") << "a\u2028b";
        // CR and LF in the source are not text, so the letters join into "abc".
        QTest::newRow("line ends are not text") << QByteArray("{\\rtf1 a\r\nb\nc}") << "abc";
        QTest::newRow("tabs") << QByteArray("{\\rtf1 a\\tab b\tc}") << "a\tb\tc";
        QTest::newRow("punctuation")
            << QByteArray("{\\rtf1 \\bullet\\emdash\\endash\\lquote\\rquote\\ldblquote"
                          "\\rdblquote}")
            << "•—–‘’“”";
        // \~ gives a no-break space, \- a soft hyphen and \_ a non-breaking hyphen. \\, \{ and \}
        // give their literal characters.
        QTest::newRow("special symbols")
            << QByteArray("{\\rtf1 a\\~b\\-c\\_d\\\\\\{\\}}") << "a\u00A0b\u00ADc\u2011d\\{}";
        // The first space after \b ends the control word and is dropped. The second is text,
        // leaving " two".
        QTest::newRow("delimiting space") << QByteArray("{\\rtf1 \\b  two}") << " two";
        // Without \ansicpg, \'xx bytes are read as Windows-1252, so \'80 becomes the euro sign and
        // \'93 and \'94 curly quotes.
        QTest::newRow("hex, Windows-1252 by default")
            << QByteArray("{\\rtf1 caf\\'e9 \\'80 \\'93q\\'94}") << "café € “q”";
        QTest::newRow("hex, 1251") << QByteArray("{\\rtf1\\ansi\\ansicpg1251 \\'c0\\'e1}") << "Аб";
        QTest::newRow("hex, 1250") << QByteArray("{\\rtf1\\ansicpg1250 \\'9a\\'e8}") << "šč";
        QTest::newRow("hex, 1253") << QByteArray("{\\rtf1\\ansicpg1253 \\'e1}") << "α";
        QTest::newRow("hex, 437") << QByteArray("{\\rtf1\\ansicpg437 \\'82}") << "é";
        QTest::newRow("hex, 850") << QByteArray("{\\rtf1\\ansicpg850 \\'90}") << "É";
        // An unknown code page falls back to the default, so \'e9 is still é.
        QTest::newRow("hex, unknown code page") << QByteArray("{\\rtf1\\ansicpg4242 \\'e9}") << "é";
        // \fcharset on a font table entry changes decoding only for runs in that font. \'e9 is é
        // outside the group and й inside {\f1 ...}.
        QTest::newRow("hex, font charset")
            << QByteArray("{\\rtf1{\\fonttbl{\\f0 Arial;}{\\f1\\fcharset204 Arial Cyr;}}"
                          "\\'e9{\\f1 \\'e9}\\'e9}")
            << "éйé";
        // In the Symbol-charset font \'b7 becomes a bullet, while the same byte outside that font
        // is the middle dot.
        QTest::newRow("hex, symbol font bullet")
            << QByteArray("{\\rtf1{\\fonttbl{\\f2\\fcharset2 Symbol;}}{\\f2 \\'b7}\\'b7}") << "•·";
        QTest::newRow("unicode, one fallback") << QByteArray("{\\rtf1 \\u945?b}") << "αb";
        QTest::newRow("unicode, hex fallbacks")
            << QByteArray("{\\rtf1\\uc2 \\u8800\\'3f\\'3fx}") << "≠x";
        QTest::newRow("unicode, control word fallback")
            << QByteArray("{\\rtf1\\uc1 \\u8226\\bullet x}") << "•x";
        QTest::newRow("unicode, no fallback") << QByteArray("{\\rtf1\\uc0 \\u945 b}") << "αb";
        QTest::newRow("unicode, fallback ends with the group")
            << QByteArray("{\\rtf1\\uc3 {\\u945}bc}") << "αbc";
        QTest::newRow("unicode skip is per group")
            << QByteArray("{\\rtf1\\uc1 {\\uc2 \\u945??}\\u946?x}") << "αβx";
        // A negative parameter is taken modulo 65536: -3913 + 65536 = 61623, which is U+F0B7.
        QTest::newRow("unicode, negative") << QByteArray("{\\rtf1 \\u-3913?}") << "\uF0B7";
        // The two negatives give 55357 (U+D83D) and 56832 (U+DE00), a high and a low surrogate
        // that combine into one emoji.
        QTest::newRow("unicode, surrogate pair")
            << QByteArray("{\\rtf1 \\u-10179?\\u-8704?}") << QString::fromUtf8("😀");
        // A high surrogate not followed by a low one becomes U+FFFD.
        QTest::newRow("unicode, lone surrogate") << QByteArray("{\\rtf1 \\u-10179?x}") << "\uFFFDx";
        // Each of these destinations, nested groups included, contributes no text; only the
        // trailing word survives.
        QTest::newRow("skipped destinations")
            << QByteArray("{\\rtf1{\\stylesheet{\\s0 Normal;}}{\\info{\\title T}}"
                          "{\\header H}{\\footer F}{\\*\\generator G;}{\\*\\unknown U}"
                          "{\\pict\\pngblip 89504e47}{\\object{\\objdata 0102}}"
                          "{\\listtable{\\list{\\leveltext L;}}}{\\listoverridetable{\\ls1}}"
                          "shown}")
            << "shown";
        // Of a field, the instruction is dropped and only the \fldrslt text is shown.
        QTest::newRow("field result shown")
            << QByteArray("{\\rtf1{\\field{\\*\\fldinst HYPERLINK \"x\"}{\\fldrslt link}}}")
            << "link";
        QTest::newRow("list text shown")
            << QByteArray("{\\rtf1{\\listtext\\pard\\plain \\u8226\\'95\\tab}item}") << "•\titem";
        // \bin4 skips four raw bytes after its delimiting space, here "}{\x". The braces among
        // them form no groups, so "b" follows "a" as text.
        QTest::newRow("binary data skipped") << QByteArray("{\\rtf1 a\\bin4 }{\\xb}") << "ab";
        // \v hides text until \v0 or the end of its group.
        QTest::newRow("hidden text") << QByteArray("{\\rtf1 a{\\v hidden}b\\v c\\v0 d}") << "abd";
        // Anything after the brace that closes the outermost group is ignored.
        QTest::newRow("after the document") << QByteArray("{\\rtf1 in}out{more}") << "in";
        // \cell ends a cell with a tab and \row ends the row as a paragraph, giving "a\tb\t\nc".
        QTest::newRow("tables read as tabs")
            << QByteArray("{\\rtf1\\trowd a\\cell b\\cell\\row c}") << "a\tb\t\nc";
        // A font table written without inner groups still consumes its names, and the colour table
        // adds no text.
        QTest::newRow("font name not shown")
            << QByteArray("{\\rtf1{\\fonttbl\\f0\\fswiss Arial;\\f1 Times;}{\\colortbl;\\red1;}x}")
            << "x";
    }
    // Every row runs through both entry points: raw bytes and an already decoded QString.
    void controls()
    {
        QFETCH(QByteArray, rtf);
        QFETCH(QString, text);
        QTextDocument fromBytes;
        QVERIFY(loadRichText(fromBytes, rtf).ok);
        QCOMPARE(rawText(fromBytes), text);
        // The input is ASCII, so the decoded-text entry reads it alike.
        QTextDocument fromText;
        QVERIFY(loadRichText(fromText, QString::fromLatin1(rtf)).ok);
        QCOMPARE(rawText(fromText), text);
    }

    // Each row appends an RTF body to a shared header. It names the word to check and the expected
    // bold, italic and underline, the point size, the family and both colours.
    void characterFormats_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("word");
        QTest::addColumn<bool>("bold");
        QTest::addColumn<bool>("italic");
        QTest::addColumn<bool>("underline");
        QTest::addColumn<qreal>("size");
        QTest::addColumn<QString>("family");
        QTest::addColumn<QString>("foreground");
        QTest::addColumn<QString>("background");
        // \deff0 makes Arial the default font. The colour table has an automatic entry 0, red at
        // 1, an empty entry at 2 and blue at 3.
        const QByteArray header = "{\\rtf1\\deff0{\\fonttbl{\\f0\\fswiss Arial;}{\\f1\\froman "
                                  "Times New Roman;}}{\\colortbl;\\red255\\green0\\blue0;;"
                                  "\\red0\\green0\\blue255;}";
        // The lambda starts a row with header + body; the caller then streams the remaining
        // columns onto the returned QTestData.
        const auto row = [&](const char* name, const char* body) -> QTestData& {
            return QTest::newRow(name) << header + body;
        };
        row("defaults", "x}") << "x" << false << false << false << 12.0 << "Arial"
                              << ""
                              << "";
        row("bold in a group", "a{\\b x}c}") << "x" << true << false << false << 12.0 << "Arial"
                                             << ""
                                             << "";
        // All formatting set inside the group is undone at its close, so "x" is back at the
        // defaults.
        row("group end restores", "{\\b\\i\\ul\\fs40\\f1\\cf1 a}x}")
            << "x" << false << false << false << 12.0 << "Arial"
            << ""
            << "";
        row("zero forms", "\\b\\i\\ul a\\b0\\i0\\ul0 x}")
            << "x" << false << false << false << 12.0 << "Arial"
            << ""
            << "";
        row("ulnone", "\\uldb a\\ulnone x}") << "x" << false << false << false << 12.0 << "Arial"
                                             << ""
                                             << "";
        // A double underline is reported as plain underline.
        row("double underline", "\\uldb x}") << "x" << false << false << true << 12.0 << "Arial"
                                             << ""
                                             << "";
        // \plain resets character formatting, highlight and font included, back to Arial at 12
        // through \deff0.
        row("plain", "\\b\\i\\fs40\\f1\\cf1\\highlight3 a\\plain x}")
            << "x" << false << false << false << 12.0 << "Arial"
            << ""
            << "";
        // \fs takes half points: 36 gives 18 points, and 21 gives 10.5.
        row("size in half points", "\\fs36 x}") << "x" << false << false << false << 18.0 << "Arial"
                                                << ""
                                                << "";
        row("odd half points", "\\fs21 x}") << "x" << false << false << false << 10.5 << "Arial"
                                            << ""
                                            << "";
        row("font", "\\f1\\b\\i x}") << "x" << true << true << false << 12.0 << "Times New Roman"
                                     << ""
                                     << "";
        // An index missing from the font table gives no family at all, not the default font.
        row("unknown font", "\\f7 x}") << "x" << false << false << false << 12.0 << ""
                                       << ""
                                       << "";
        row("colour", "\\cf3 x}") << "x" << false << false << false << 12.0 << "Arial"
                                  << "#0000ff"
                                  << "";
        // \cf0 returns to the automatic colour, which leaves no foreground property.
        row("automatic colour", "\\cf1 a\\cf0 x}")
            << "x" << false << false << false << 12.0 << "Arial"
            << ""
            << "";
        // Entry 2 is empty (";;"), so it yields no colour, like the automatic one.
        row("empty colour entry", "\\cf2 x}") << "x" << false << false << false << 12.0 << "Arial"
                                              << ""
                                              << "";
        // An index beyond the table sets no colour.
        row("colour out of range", "\\cf99 x}") << "x" << false << false << false << 12.0 << "Arial"
                                                << ""
                                                << "";
        // Index 0 means automatic for both \cf0 and \highlight0, even when the table's first entry
        // names a colour.
        QTest::newRow("index 0 is automatic though the table names it")
            << QByteArray("{\\rtf1{\\fonttbl{\\f0 Arial;}}{\\colortbl\\red255\\green0\\blue0;}"
                          "\\cf0\\highlight0 x}")
            << "x" << false << false << false << 12.0 << "Arial"
            << ""
            << "";
        // \highlight and \cb both take the background from the colour table: 1 is red and 3 blue.
        row("highlight", "\\highlight1 x}") << "x" << false << false << false << 12.0 << "Arial"
                                            << ""
                                            << "#ff0000";
        row("cb", "\\cb3 x}") << "x" << false << false << false << 12.0 << "Arial"
                              << ""
                              << "#0000ff";
        row("highlight off", "\\highlight1 a\\highlight0 x}")
            << "x" << false << false << false << 12.0 << "Arial"
            << ""
            << "";
    }
    // QTEST compares each property with the same-named column of the current row.
    void characterFormats()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, word);
        QTextDocument document;
        QVERIFY(loadRichText(document, body).ok);
        const QTextCharFormat format = formatOf(document, word);
        QVERIFY(format.isValid());
        QTEST(format.fontWeight() == QFont::Bold, "bold");
        QTEST(format.fontItalic(), "italic");
        QTEST(format.fontUnderline(), "underline");
        QTEST(format.fontPointSize(), "size");
        QTEST(family(format), "family");
        QTEST(foreground(format), "foreground");
        QTEST(background(format), "background");
    }

    // Each row holds a one-paragraph document with its expected horizontal alignment and its
    // margins in document units, twips divided by 15.
    void paragraphFormats_data()
    {
        QTest::addColumn<QByteArray>("rtf");
        QTest::addColumn<int>("alignment");
        QTest::addColumn<qreal>("left");
        QTest::addColumn<qreal>("right");
        QTest::addColumn<qreal>("indent");
        QTest::addColumn<qreal>("before");
        QTest::addColumn<qreal>("after");
        QTest::newRow("defaults") << QByteArray("{\\rtf1 x\\par}") << int(Qt::AlignLeft) << 0.0
                                  << 0.0 << 0.0 << 0.0 << 0.0;
        QTest::newRow("centre") << QByteArray("{\\rtf1\\qc x\\par}") << int(Qt::AlignHCenter) << 0.0
                                << 0.0 << 0.0 << 0.0 << 0.0;
        QTest::newRow("right") << QByteArray("{\\rtf1\\qr x}") << int(Qt::AlignRight) << 0.0 << 0.0
                               << 0.0 << 0.0 << 0.0;
        QTest::newRow("justified") << QByteArray("{\\rtf1\\qj x}") << int(Qt::AlignJustify) << 0.0
                                   << 0.0 << 0.0 << 0.0 << 0.0;
        // Twips divided by 15: \li720 gives 48, \ri360 gives 24, \fi-360 gives -24, \sb240 gives
        // 16 and \sa120 gives 8.
        QTest::newRow("twips") << QByteArray("{\\rtf1\\li720\\ri360\\fi-360\\sb240\\sa120 x\\par}")
                               << int(Qt::AlignLeft) << 48.0 << 24.0 << -24.0 << 16.0 << 8.0;
        // \pard resets the paragraph formatting set before it.
        QTest::newRow("pard resets") << QByteArray("{\\rtf1\\qc\\li720\\sa120\\pard x\\par}")
                                     << int(Qt::AlignLeft) << 0.0 << 0.0 << 0.0 << 0.0 << 0.0;
        // The paragraph format in force at \par applies to the whole paragraph, even when it is
        // set after the text.
        QTest::newRow("in force at the mark")
            << QByteArray("{\\rtf1 x\\qr\\par}") << int(Qt::AlignRight) << 0.0 << 0.0 << 0.0 << 0.0
            << 0.0;
        // A paragraph property set inside a group ends at the group's close, before the \par is
        // reached.
        QTest::newRow("restored by the group end")
            << QByteArray("{\\rtf1 {\\qc\\li720 x}\\par}") << int(Qt::AlignLeft) << 0.0 << 0.0
            << 0.0 << 0.0 << 0.0;
        // Values far beyond the page come out bounded at ±2112 instead of overflowing.
        QTest::newRow("huge values stay on the page")
            << QByteArray("{\\rtf1\\li99999999999\\fi-99999999999 x}") << int(Qt::AlignLeft)
            << 2112.0 << 0.0 << -2112.0 << 0.0 << 0.0;
    }
    void paragraphFormats()
    {
        QFETCH(QByteArray, rtf);
        QTextDocument document;
        QVERIFY(loadRichText(document, rtf).ok);
        // Every row must yield exactly one block, so a closing \par adds no empty block.
        QCOMPARE(document.blockCount(), 1);
        const QTextBlockFormat format = document.begin().blockFormat();
        // The mask drops any non-horizontal alignment flags before comparing.
        QTEST(int(format.alignment() & Qt::AlignHorizontal_Mask), "alignment");
        QTEST(format.leftMargin(), "left");
        QTEST(format.rightMargin(), "right");
        QTEST(format.textIndent(), "indent");
        QTEST(format.topMargin(), "before");
        QTEST(format.bottomMargin(), "after");
    }

    // Each row gives input bytes, some RTF and some not, with the plain text expected.
    void encodings_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        // Raw 8-bit bytes inside RTF are decoded with the code page: Windows-1252 by default, or
        // the one named by \ansicpg.
        QTest::newRow("rtf bytes, default code page")
            << QByteArray("{\\rtf1 caf\xe9 \x80}") << "café €";
        QTest::newRow("rtf bytes, 1251") << QByteArray("{\\rtf1\\ansicpg1251 \xc0\xe1}") << "Аб";
        // A UTF-8 byte-order mark before the RTF header is skipped, and the input is still read as
        // RTF.
        QTest::newRow("rtf bytes after a byte-order mark")
            << QByteArray("\xEF\xBB\xBF{\\rtf1 \\b x}") << "x";
        // Non-RTF bytes that form valid UTF-8 are decoded as UTF-8. In the last row, \xe9 followed
        // by a space is not valid UTF-8, so Windows-1252 is used.
        QTest::newRow("plain UTF-8") << QByteArray("caf\xc3\xa9\n\xe2\x89\xa0") << "café\n≠";
        QTest::newRow("plain UTF-8 with byte-order mark") << QByteArray("\xEF\xBB\xBFok") << "ok";
        QTest::newRow("plain Windows-1252") << QByteArray("caf\xe9 \x93q\x94") << "café “q”";
    }
    void encodings()
    {
        QFETCH(QByteArray, bytes);
        QTextDocument document;
        QVERIFY(loadRichText(document, bytes).ok);
        QTEST(document.toPlainText(), "text");
    }

    // A QString input is already decoded, so \ansicpg1251 does not reinterpret é, ≠ or λ, while
    // the bold group still applies.
    void decodedTextIsTakenAsItStands()
    {
        QTextDocument document;
        QVERIFY(loadRichText(document, QStringLiteral("{\\rtf1\\ansicpg1251 café ≠ {\\b λ}}")).ok);
        QCOMPARE(document.toPlainText(), QStringLiteral("café ≠ λ"));
        QCOMPARE(formatOf(document, QStringLiteral("λ")).fontWeight(), QFont::Bold);
    }

    // A second load replaces the first content. Text that is not RTF is shown literally, braces
    // and "\par" included, and the earlier bold does not carry over.
    void plainText()
    {
        QTextDocument document;
        QVERIFY(loadRichText(document, QStringLiteral("{\\rtf1 \\b old}")).ok);
        QVERIFY(loadRichText(document, QStringLiteral("Line {one}\\par\nLine two")).ok);
        QCOMPARE(document.toPlainText(), QStringLiteral("Line {one}\\par\nLine two"));
        QCOMPARE(formatOf(document, QStringLiteral("Line")).fontWeight(), QFont::Normal);
    }

    // looksLikeRtf accepts leading blanks and a byte-order mark before "{\rtf". It rejects text
    // before it, a blank between the brace and the word, and a prefix too short to hold it.
    void looksLikeRtf_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("rtf");
        QTest::newRow("rtf") << "{\\rtf1\\ansi x}" << true;
        QTest::newRow("blanks first") << " \t\r\n{\\rtf1 x}" << true;
        QTest::newRow("byte-order mark first") << "\uFEFF{\\rtf1}" << true;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("plain") << "rtf" << false;
        QTest::newRow("text first") << "x{\\rtf1}" << false;
        QTest::newRow("blank inside") << "{ \\rtf1}" << false;
        QTest::newRow("short") << "{\\rt" << false;
    }
    void looksLikeRtf()
    {
        QFETCH(QString, text);
        // Only the detection function is called here; no document is loaded.
        QTEST(platform::looksLikeRtf(text), "rtf");
    }

    // Malformed input must still load with ok set and give the listed text.
    void brokenInput_data()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QString>("text");
        // 100000 braces check that nesting depth neither exhausts the stack nor stops the reader.
        const QByteArray opens(100000, '{');
        const QByteArray closes(100000, '}');
        QTest::newRow("deep nesting") << "{\\rtf1 " + opens + "deep" + closes + "}"
                                      << "deep";
        QTest::newRow("deep nesting, never closed") << "{\\rtf1 " + opens + "\\b deep"
                                                    << "deep";
        // After deep nesting, the bold group and the skipped destination must each close at their
        // own braces, so "shown" lands outside both and appears.
        QTest::newRow("deep nesting keeps the outer groups")
            << "{\\rtf1 {\\b " + opens + closes + "}{\\*\\skip " + opens + closes + "}shown}"
            << "shown";
        // Text after the outer group closes is dropped, even with extra braces.
        QTest::newRow("extra closing braces") << QByteArray("{\\rtf1 a}}}b") << "a";
        // Missing closing braces lose no text, and the \par inside still splits the paragraphs.
        QTest::newRow("missing closing braces") << QByteArray("{\\rtf1 {\\b a\\par b") << "a\nb";
        QTest::newRow("truncated hex") << QByteArray("{\\rtf1 ab\\'4") << "ab";
        // A \' not followed by hex digits consumes nothing further, so "zz" is read as text.
        QTest::newRow("bad hex") << QByteArray("{\\rtf1 a\\'zzb}") << "azzb";
        QTest::newRow("lone backslash at the end") << QByteArray("{\\rtf1 abc\\") << "abc";
        QTest::newRow("truncated control word") << QByteArray("{\\rtf1 abc\\fs") << "abc";
        // A \bin count larger than what remains skips to the end, dropping "xyz" and the closing
        // brace.
        QTest::newRow("bin longer than the input")
            << QByteArray("{\\rtf1 a\\bin999999999 xyz}") << "a";
        QTest::newRow("bin over ten digits")
            << QByteArray("{\\rtf1 a\\bin99999999999999 xy}") << "a";
        // A negative \bin count skips nothing.
        QTest::newRow("bin negative") << QByteArray("{\\rtf1 a\\bin-5 b}") << "ab";
        // Unicode values outside the 16-bit range, after the negative offset, become U+FFFD.
        QTest::newRow("unicode too large") << QByteArray("{\\rtf1 \\u99999999999?x}") << "\uFFFDx";
        QTest::newRow("unicode too small") << QByteArray("{\\rtf1 \\u-2147483648?x}") << "\uFFFDx";
        // Code points 64976, 0, 7 and 65532 each produce no character, and the "?" fallback after
        // each is still skipped.
        QTest::newRow("unicode frame and control characters")
            << QByteArray("{\\rtf1 a\\u64976?\\u0?\\u7?\\u65532?b}") << "ab";
        // An overflowing parameter does not stop reading.
        QTest::newRow("parameter overflow")
            << QByteArray("{\\rtf1\\fs99999999999999999999 a}") << "a";
        // A 5000-letter control word is consumed together with its delimiting space.
        QTest::newRow("long control word") << "{\\rtf1 \\" + QByteArray(5000, 'b') + " x}"
                                           << "x";
        // The length 12 is passed so the embedded NULs are part of the input; they are dropped
        // from the text.
        QTest::newRow("NUL bytes") << QByteArray("{\\rtf1 a\0b\0}", 12) << "ab";
        QTest::newRow("only the header") << QByteArray("{\\rtf") << "";
        QTest::newRow("empty document") << QByteArray("{\\rtf1}") << "";
        // Empty input loads as an empty document with ok set.
        QTest::newRow("empty input") << QByteArray() << "";
        QTest::newRow("blanks, then rtf") << QByteArray(" \r\n\t{\\rtf1 \\b x}") << "x";
        // Non-RTF text keeps its braces literally.
        QTest::newRow("plain text") << QByteArray("Hello {world}") << "Hello {world}";
        // Garbage values in the colour table do not stop reading, and the text after \cf1 is still
        // shown.
        QTest::newRow("colour table garbage")
            << QByteArray("{\\rtf1{\\colortbl\\red-5\\green999\\blue;x;}\\cf1 a}") << "a";
    }
    // Uses the same double check as controls: bytes first, then the Latin-1 decoded QString.
    void brokenInput()
    {
        QFETCH(QByteArray, input);
        QFETCH(QString, text);
        QTextDocument fromBytes;
        QVERIFY(loadRichText(fromBytes, input).ok);
        QCOMPARE(rawText(fromBytes), text);
        QTextDocument fromText;
        QVERIFY(loadRichText(fromText, QString::fromLatin1(input)).ok);
        QCOMPARE(rawText(fromText), text);
    }

    // The fixed seed makes every run produce the same 20 inputs, so any failure can be reproduced.
    void binaryGarbage()
    {
        QRandomGenerator random(20240611);
        for (int round = 0; round < 20; ++round) {
            QByteArray input = "{\\rtf1 ";
            for (int i = 0; i < 20000; ++i) {
                // Mostly RTF's own special characters, so that the reader's paths are taken.
                static const char special[] = "{}\\'*0123456789-abuc ;";
                // One pick in four is any byte; the rest come from the special set. sizeof minus
                // one leaves out the string's terminating NUL.
                const quint32 pick = random.bounded(4);
                input.append(pick == 0 ? char(random.bounded(256))
                                       : special[random.bounded(int(sizeof special - 1))]);
            }
            QTextDocument document;
            QVERIFY(loadRichText(document, input).ok);
            QVERIFY(loadRichText(document, QString::fromLatin1(input)).ok);
            // Only the document left by the QString load is inspected, since the second load
            // replaces the first. It may hold no control character other than tab.
            for (const QChar c : document.toRawText())
                QVERIFY(c == u'\t' || c.unicode() >= 0x20);
        }
    }

    // With 2000 fonts and 1999 colours, index 10 and colour 5 are honoured but index 1500 in both
    // tables is not, so only a bounded part of each table is kept.
    void tablesAreBounded()
    {
        QByteArray rtf = "{\\rtf1{\\fonttbl";
        for (int i = 0; i < 2000; ++i)
            rtf += "{\\f" + QByteArray::number(i) + " F" + QByteArray::number(i) + ";}";
        rtf += "}{\\colortbl;";
        for (int i = 1; i < 2000; ++i)
            rtf += "\\red" + QByteArray::number(i % 256) + "\\green0\\blue0;";
        rtf += "}{\\f10\\cf5 a}{\\f1500\\cf1500 b}}";
        QTextDocument document;
        QVERIFY(loadRichText(document, rtf).ok);
        QCOMPARE(document.toPlainText(), QStringLiteral("ab"));
        QCOMPARE(family(formatOf(document, QStringLiteral("a"))), QStringLiteral("F10"));
        QCOMPARE(foreground(formatOf(document, QStringLiteral("a"))), QStringLiteral("#050000"));
        QCOMPARE(family(formatOf(document, QStringLiteral("b"))), QString());
        QCOMPARE(foreground(formatOf(document, QStringLiteral("b"))), QString());
    }

    void sizeLimit_data()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<bool>("ok");
        // Rows sit at maxRichTextSize and just past it, for plain text and for RTF.
        const qsizetype limit = platform::maxRichTextSize;
        QTest::newRow("plain, at the limit") << QByteArray(limit, 'a') << true;
        QTest::newRow("plain, one over") << QByteArray(limit + 1, 'a') << false;
        // "{\rtf1 " is 7 bytes and "}" is one, so limit - 8 letters make the whole input exactly
        // limit bytes.
        QTest::newRow("rtf, at the limit")
            << QByteArray("{\\rtf1 ") + QByteArray(limit - 8, 'a') + "}" << true;
        QTest::newRow("rtf, 2 MiB")
            << QByteArray("{\\rtf1 ") + QByteArray(2 * limit, 'a') + "}" << false;
    }
    void sizeLimit()
    {
        QFETCH(QByteArray, input);
        QFETCH(bool, ok);
        // Both entry points are tried, each on a document that already holds text.
        for (const bool asText : {false, true}) {
            QTextDocument document;
            document.setPlainText(QStringLiteral("previous page"));
            const platform::RichTextResult result =
                asText ? loadRichText(document, QString::fromLatin1(input))
                       : loadRichText(document, input);
            QCOMPARE(result.ok, ok);
            if (ok) {
                QVERIFY(result.problem.isEmpty());
                // characterCount includes the final block separator, hence the +1. For RTF, the 8
                // header and closing bytes are not text.
                QCOMPARE(document.characterCount(),
                         platform::maxRichTextSize - (input.startsWith("{") ? 8 : 0) + 1);
            } else {
                // On failure, the exact problem message is returned and the earlier content is
                // cleared.
                QCOMPARE(result.problem, QStringLiteral("The text is too large to be shown: it "
                                                        "is longer than one megabyte."));
                QVERIFY(document.isEmpty());
            }
        }
    }

    // Pictures, shape pictures, an included-picture field and an embedded object must not become
    // images or resource requests.
    void loadsNoResources()
    {
        RecordingDocument document;
        const QByteArray rtf = "{\\rtf1 {\\pict\\pngblip\\picw10\\pich10 89504e470d0a1a0a}"
                               "{\\*\\shppict{\\pict\\jpegblip ffd8}}{\\nonshppict{\\pict 00}}"
                               "{\\field{\\*\\fldinst INCLUDEPICTURE \"file:///etc/hostname\"}"
                               "{\\fldrslt x}}{\\object\\objemb{\\*\\objdata 0102}{\\result y}}"
                               "\\par z}";
        // Only the field result "x" and the "z" after \par remain; the object's \result text "y"
        // is not shown.
        QVERIFY(loadRichText(document, rtf).ok);
        QCOMPARE(document.toPlainText(), QStringLiteral("x\nz"));
        // Painting forces layout and drawing, which is when QTextDocument would call loadResource
        // for an image.
        QImage image(400, 200, QImage::Format_RGB32);
        QPainter painter(&image);
        document.drawContents(&painter);
        painter.end();
        QCOMPARE(document.requests, 0);
        // No fragment in any block may carry an image format.
        for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
            for (auto it = block.begin(); !it.atEnd(); ++it)
                QVERIFY(!it.fragment().charFormat().isImageFormat());
        }
    }
};

// QTEST_MAIN builds the test runner that calls each private slot, with its _data rows, in
// declaration order.
QTEST_MAIN(RichTextReaderTest)
#include "test_rich_text_reader.moc"
