/*
 * Holds the answer datagrams shared by the discovery tests. refusedAnswers pairs each datagram a
 * client must leave with a label naming the rule it breaks, and acceptedAnswers pairs each
 * datagram it must take with the server name it should yield. answerWithName builds most cases
 * from the same prefix and version, so only the name part varies between them. The 255-byte
 * accepted name and the 256-byte refused names pin the name length limit at its boundary.
 */
#pragma once
// Answer datagrams that clients must take or leave, shared by the tests of the datagram
// reader and of the exchange on the wire.

#include <QByteArray>
#include <QList>
#include <QString>

namespace discoverytest {

// A datagram to be refused; the label becomes the test row name.
struct AnswerCase
{
    const char* label;
    QByteArray datagram;
};

struct AcceptedAnswer
{
    // Names the test row; serverName is the decoded name the client must report for the datagram.
    const char* label;
    QByteArray datagram;
    QString serverName;
};

inline QByteArray answerWithName(const QByteArray& name)
{
    // Prefix, version 1 and a single blank, so a name that starts with a blank, such as "
    // lead@h:1", yields two blanks before it.
    return "SYNTAVO-SERVER 1 " + name;
}

inline QList<AnswerCase> refusedAnswers()
{
    // The two 256-byte names are one byte over the accepted 255-byte name: 252 'a' plus "@h:1" is
    // 256 bytes, and 126 two-byte sequences (252 bytes) plus "@h:1" is 256 bytes but only 130
    // characters, so the limit counts bytes, not characters.
    return {
        {"wrong magic", "SYNTAVO-SERVEUR 1 magic@h:1"},
        {"magic in lower case", "syntavo-server 1 case@h:1"},
        {"another program's text", "HELLO"},
        {"empty datagram", ""},
        {"a query, not an answer", "SYNTAVO-DISCOVER 1"},
        {"version 2", "SYNTAVO-SERVER 2 version@h:1"},
        {"version 10", "SYNTAVO-SERVER 10 version@h:1"},
        {"version 1 without a blank", "SYNTAVO-SERVER 1version@h:1"},
        {"no name", "SYNTAVO-SERVER 1"},
        {"empty name", answerWithName("")},
        {"name after two blanks", answerWithName(" lead@h:1")},
        {"blank inside the name", answerWithName("two words@h:1")},
        {"no-break space in the name", answerWithName("nbsp\xc2\xa0@h:1")},
        {"tab in the name", answerWithName("tab\t@h:1")},
        {"line end after the name", answerWithName("newline@h:1\n")},
        {"NUL inside the name", answerWithName(QByteArray("nul@h:1\0x", 9))},
        {"escape character", answerWithName("esc\x1b@h:1")},
        {"right-to-left override", answerWithName("rlo\xe2\x80\xae@h:1")},
        {"invalid UTF-8 byte", answerWithName("bad\xff@h:1")},
        {"truncated UTF-8 sequence", answerWithName("cut\xc3")},
        {"UTF-8 encoded surrogate", answerWithName("sur\xed\xa0\x80@h:1")},
        {"name of 256 ASCII bytes", answerWithName(QByteArray(252, 'a') + "@h:1")},
        {"name of 130 characters in 256 bytes",
         answerWithName(QByteArray("\xc3\xa9").repeated(126) + "@h:1")},
        {"oversized datagram", answerWithName(QByteArray(4000, 'x'))},
    };
}

inline QList<AcceptedAnswer> acceptedAnswers()
{
    // 251 'l' plus the four bytes of "@h:1" is 255 bytes; being ASCII, it also decodes to the
    // expected name through fromLatin1.
    const QByteArray longest = QByteArray(251, 'l') + "@h:1"; // 255 bytes
    return {
        {"plain name", answerWithName("syntavo@db1:5432"), QStringLiteral("syntavo@db1:5432")},
        {"name of exactly 255 bytes", answerWithName(longest), QString::fromLatin1(longest)},
        {"non-ASCII name",
         answerWithName("gr\xc3\xbc\xc3\x9f"
                        "e@schule:5432"),
         QStringLiteral(u"grüße@schule:5432")},
        {"IPv6 host", answerWithName("syntavo@[fd00::5]:5432"),
         QStringLiteral("syntavo@[fd00::5]:5432")},
    };
}

} // namespace discoverytest
