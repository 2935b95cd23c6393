// The reversible scrambling of the stored user ID: its exact output, that it undoes
// itself, and that anything other than its hex output decodes as empty.

#include "config/Scramble.h"

#include <QRegularExpression>
#include <QTest>

using config::decodeScrambled;
using config::encodeScrambled;
using config::scramble;

// Each slot ending in _data fills a table of rows, and QtTest runs the slot of the same name
// without that suffix once for each row. QTEST_APPLESS_MAIN at the end runs the whole class
// without creating an application object.
class TestScramble : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Worked by hand: the key starts at 2 * seed + 1; low byte for the first of each pair.
    void knownOutputs_data()
    {
        QTest::addColumn<quint16>("seed");
        QTest::addColumn<QByteArray>("plain");
        QTest::addColumn<QByteArray>("scrambledHex");
        // Seed 0 gives a first key of 0x0001, so 'A' (0x41) XOR 0x01 becomes 0x40, and 'B' (0x42)
        // XOR the high byte 0x00 stays 0x42.
        QTest::newRow("seed 0, even") << quint16(0) << QByteArray("ABCD") << QByteArray("40424044");
        // With an odd length, the last byte stands alone and still changes: 'C' (0x43) becomes
        // 0x40, just as in the even row.
        QTest::newRow("seed 0, odd") << quint16(0) << QByteArray("ABC") << QByteArray("404240");
        // Here 2 * 0xFFFF + 1 overflows 16 bits and leaves 0xFFFF, so 'A' 0x41 becomes 0xbe and
        // 'B' 0x42 becomes 0xbd.
        QTest::newRow("key wraps") << quint16(0xFFFF) << QByteArray("AB") << QByteArray("bebd");
        // This seed and output must match what storedFormatIsStable expects from encodeScrambled.
        QTest::newRow("program seed")
            << config::userScrambleSeed << QByteArray("ABCD") << QByteArray("38f6b02c");
        // An empty input gives empty output, so its hex is empty too.
        QTest::newRow("empty") << config::userScrambleSeed << QByteArray() << QByteArray();
    }

    void knownOutputs()
    {
        QFETCH(quint16, seed);
        QFETCH(QByteArray, plain);
        QFETCH(QByteArray, scrambledHex);
        // Comparing the hex form makes a failing row print readable digits instead of raw bytes.
        QCOMPARE(scramble(plain, seed).toHex(), scrambledHex);
    }

    // User IDs stored by earlier runs must stay readable.
    void storedFormatIsStable()
    {
        QCOMPARE(encodeScrambled(QStringLiteral("ABCD")), QStringLiteral("38f6b02c"));
        QCOMPARE(decodeScrambled(QStringLiteral("38f6b02c")), QStringLiteral("ABCD"));
        // Upper-case hex digits decode as well, even though encodeScrambled writes lower case.
        QCOMPARE(decodeScrambled(QStringLiteral("38F6B02C")), QStringLiteral("ABCD"));
    }

    void bytesRoundTrip_data()
    {
        QTest::addColumn<quint16>("seed");
        QTest::addColumn<QByteArray>("plain");
        // The bytes 0 to 255 in order, so every byte value passes through the XOR with every seed.
        QByteArray everyByte;
        for (int b = 0; b < 256; ++b)
            everyByte.append(char(b));
        // Both 16-bit extremes are tried, plus the seed the program uses.
        for (quint16 seed : {quint16(0), config::userScrambleSeed, quint16(0xFFFF)}) {
            // The seed in hex gives each row a unique name, for example "ffff, odd".
            const QByteArray tag = QByteArray::number(seed, 16);
            QTest::newRow(tag + ", one byte") << seed << QByteArray("A");
            QTest::newRow(tag + ", even") << seed << QByteArray("jsmith");
            QTest::newRow(tag + ", odd") << seed << QByteArray("jsmith1");
            QTest::newRow(tag + ", every byte") << seed << everyByte;
        }
    }

    void bytesRoundTrip()
    {
        QFETCH(quint16, seed);
        QFETCH(QByteArray, plain);
        const QByteArray scrambled = scramble(plain, seed);
        // Scrambling never changes the length; only the byte values change.
        QCOMPARE(scrambled.size(), plain.size());
        // Every row here must come out changed, including the single byte "A".
        QVERIFY(scrambled != plain);
        // Applying the same seed a second time restores the input, because XOR with the same key
        // stream undoes itself.
        QCOMPARE(scramble(scrambled, seed), plain);
    }

    void textRoundTrip_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("even") << "jsmith";
        QTest::newRow("odd") << "JSmith7";
        QTest::newRow("one") << "J";
        QTest::newRow("empty") << "";
        // Multi-byte UTF-8 letters show that the encoding works on UTF-8 bytes and not on QChar
        // units.
        QTest::newRow("two-byte letters") << QString::fromUtf8("Zo\u00eb M\u00fcller");
        QTest::newRow("three-byte letters") << QString::fromUtf8("\u7528\u6237");
        QTest::newRow("control characters") << QString::fromUtf8("a\tb\nc\x01");
        QTest::newRow("long") << QString(40, QLatin1Char('x'));
    }

    void textRoundTrip()
    {
        QFETCH(QString, text);
        const QString stored = encodeScrambled(text);
        // The pattern is static, so it is compiled once and shared by all rows; it admits only
        // lower-case hex, and an empty string matches.
        static const QRegularExpression lowerHex(QStringLiteral("^[0-9a-f]*$"));
        QVERIFY2(lowerHex.match(stored).hasMatch(), qPrintable(stored));
        // Two hex digits per UTF-8 byte: "Zoë Müller" has 10 characters but 12 bytes, so the
        // stored form is 24 characters long.
        QCOMPARE(stored.size(), text.toUtf8().size() * 2);
        // An empty text gives an empty string on both sides, so the check that the two differ only
        // applies to non-empty text.
        if (!text.isEmpty())
            QVERIFY(stored != QString::fromLatin1(text.toUtf8().toHex()));
        QCOMPARE(decodeScrambled(stored), text);
    }

    void garbageDecodesEmpty_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::newRow("not hex") << "xyz1";
        // Five digits cannot be split into whole bytes.
        QTest::newRow("odd length") << "38f6b";
        QTest::newRow("bad digit") << "38g6";
        QTest::newRow("blank inside") << "38 f6";
        QTest::newRow("plain user ID") << "jsmith";
        // These characters count as digits in Unicode, but they are not ASCII hex digits.
        QTest::newRow("full-width digits") << QString::fromUtf8("\uff13\uff18");
        // Hex that unscrambles to bytes that are not UTF-8.
        QTest::newRow("not UTF-8") << QString::fromLatin1(
            scramble(QByteArray("\xff\xfe"), config::userScrambleSeed).toHex());
    }

    void garbageDecodesEmpty()
    {
        QFETCH(QString, stored);
        // Every malformed input yields an empty string, not a partial or partly decoded result.
        QCOMPARE(decodeScrambled(stored), QString());
    }
};

// Runs all the test slots without a QApplication.
QTEST_APPLESS_MAIN(TestScramble)

#include "test_scramble.moc"
