#include "GrammarChecker.h"

#include "GrammarReading.h"
#include "PhraseChecker.h"

#include "diagram/MechanicsText.h"
#include "diagram/SpeechPart.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <set>

namespace install {

namespace {

struct PhraseWord
{
    QString text;
    QSet<QString> codes; // upper case
    int line = 0;
    QString substitute; // mechanics: the text the word takes when marked with the substitute
};

// The words of a phrase as the student sees them, in order; line breaks are no words.
std::vector<PhraseWord> wordsOf(const Sentence& sentence)
{
    std::vector<PhraseWord> words;
    for (const PhraseLine& line : sentence.phrase) {
        const QStringList fields = PhraseChecker::splitText(line.text, QLatin1Char('|'));
        if (fields.isEmpty() || fields[0].isEmpty() || fields[0] == QLatin1String("\\n"))
            continue;
        PhraseWord word{fields[0], {}, line.line, fields.value(2)};
        if (fields.size() >= 2) {
            for (const QString& code : PhraseChecker::splitText(fields[1], QLatin1Char(',')))
                word.codes.insert(upperAscii(code.trimmed()));
        }
        words.push_back(word);
    }
    return words;
}

// Words joined by blanks, and where each word lies in the text's UTF-8 bytes.
struct JoinedText
{
    QString text;
    std::vector<std::pair<int, int>> bytes;
};

// The parser reads double quotation marks but stumbles on single ones around a word
// ('Dreams'); they change nothing in the grammar, so they are left out of what it is given.
// An apostrophe inside a word ("Let's") stays.
QString withoutQuotes(QString text)
{
    const QString quotes = QStringLiteral("'\u2018\u2019");
    while (!text.isEmpty() && quotes.contains(text.front()))
        text.remove(0, 1);
    while (!text.isEmpty() && quotes.contains(text.back()))
        text.chop(1);
    return text;
}

// The text a word is parsed as: in mechanics, with the substitute in place of the word.
QString parsedText(const PhraseWord& word, bool restored)
{
    if (restored && word.codes.contains(QStringLiteral("PUNC_SUBSTITUTE")) &&
        !word.substitute.isEmpty())
        return withoutQuotes(word.substitute);
    return withoutQuotes(word.text);
}

JoinedText join(const std::vector<PhraseWord>& words, size_t first, size_t end,
                bool restored = false)
{
    JoinedText joined;
    int at = 0;
    for (size_t i = first; i < end; ++i) {
        if (i > first) {
            joined.text += QLatin1Char(' ');
            ++at;
        }
        const QString text = parsedText(words[i], restored);
        const int length = int(text.toUtf8().size());
        joined.text += text;
        joined.bytes.emplace_back(at, at + length);
        at += length;
    }
    return joined;
}

// The tools whose absence from a word the parser can see: one word class or one part of the
// main clause each. Verb tools are left out: which verbs a lesson marks is the author's call.
struct ToolReading
{
    const char* code;
    WordClass wordClass;
    Role role;
};
constexpr ToolReading toolReadings[] = {
    {"PS_NOUN", WordClass::Noun, NoRole},
    {"PS_PRONOUN", WordClass::Pronoun, NoRole},
    {"PS_DETERMINER", WordClass::Determiner, NoRole},
    {"PS_ADJECTIVE", WordClass::Adjective, NoRole},
    {"PS_ADVERB", WordClass::Adverb, NoRole},
    {"PS_PREPOSITION", WordClass::Preposition, NoRole},
    {"PS_SIMPLE_SUBJECT", WordClass::None, SimpleSubject},
    {"PS_DIRECT_OBJECT", WordClass::None, DirectObject},
    {"PS_PREDICATE_NOMINATIVE", WordClass::None, PredicateNominative},
    {"PS_PREDICATE_ADJECTIVE", WordClass::None, PredicateAdjective},
};

// The codes that name a word class: those of the tools above, and every verb tool.
const QHash<QString, WordClass>& classCodes()
{
    static const QHash<QString, WordClass> codes = [] {
        QHash<QString, WordClass> byCode;
        for (const ToolReading& tool : toolReadings) {
            if (tool.wordClass != WordClass::None)
                byCode.insert(QLatin1String(tool.code), tool.wordClass);
        }
        for (const char* verb : {"PS_SIMPLE_PREDICATE", "PS_HELPING_VERB", "PS_LINKING_VERB",
                                 "PS_TRANSITIVE_VERB", "PS_INTRANSITIVE_VERB", "PS_VERB"})
            byCode.insert(QLatin1String(verb), WordClass::Verb);
        return byCode;
    }();
    return codes;
}

QString readingName(const WordReading& reading)
{
    QStringList parts;
    if (reading.wordClass != WordClass::None)
        parts << withArticle(reading.wordClass);
    for (Role role : {SimpleSubject, DirectObject, PredicateNominative, PredicateAdjective}) {
        if (reading.roles & role)
            parts << roleName(role);
    }
    return parts.isEmpty() ? QStringLiteral("nothing we mark") : parts.join(QStringLiteral(", "));
}

bool hasAny(const PhraseWord& word, std::initializer_list<const char*> codes)
{
    return std::any_of(codes.begin(), codes.end(), [&word](const char* code) {
        return word.codes.contains(QLatin1String(code));
    });
}

// The disagreements between one reading of a word and its codes that cost a student.
QStringList disagreements(const PhraseWord& word, const WordReading& reading,
                          const QSet<QString>& row)
{
    // An infinitive is marked as itself alone: its "to" is no preposition or adverb, and its
    // verb is a verb to the parser.
    if (hasAny(word, {"PS_INFINITIVE"}))
        return {};
    // Gerunds and participles are verbs at work as nouns and adjectives: the parser reads them
    // as verbs. They, and appositives, take no label of a sentence part: the part falls to
    // the verbal's phrase, or to the noun the appositive renames, which carries the label.
    const bool verbal = hasAny(word, {"PS_GERUND", "PS_PARTICIPLE", "PS_PARTICIPLE_PHRASE"});
    const bool labelFree = verbal || hasAny(word, {"PS_APPOSITIVE"});
    QStringList found;
    for (const ToolReading& tool : toolReadings) {
        if (labelFree && tool.role != NoRole)
            continue;
        const QString code = QLatin1String(tool.code);
        const bool read =
            (tool.wordClass != WordClass::None && reading.wordClass == tool.wordClass) ||
            (reading.roles & tool.role);
        if (!read || !row.contains(code) || word.codes.contains(code))
            continue;
        const QString what =
            tool.wordClass != WordClass::None ? withArticle(tool.wordClass) : roleName(tool.role);
        found << QStringLiteral("\"%1\" reads as %2 but has no %3, while the sentence offers "
                                "the %4 tool: a student who marks it so is refused")
                     .arg(word.text, what, code, diagram::toolCaption(code));
    }
    if (reading.wordClass == WordClass::None || (verbal && reading.wordClass == WordClass::Verb))
        return found;
    for (const QString& code : word.codes) {
        const WordClass coded = classCodes().value(code, WordClass::None);
        if (coded != WordClass::None && coded != reading.wordClass)
            found << QStringLiteral("\"%1\" is coded %2 (%3), but the grammar parser reads "
                                    "it as %4")
                         .arg(word.text, code, withArticle(coded), withArticle(reading.wordClass));
    }
    return found;
}

// Titles and the like, whose period ends no sentence.
const QSet<QString>& abbreviations()
{
    static const QSet<QString> words{"mr.", "mrs.",  "ms.",  "dr.",   "st.", "jr.", "sr.",
                                     "mt.", "prof.", "gen.", "capt.", "lt.", "rev."};
    return words;
}

// Where sentences end in a phrase: after a word that ends in an end mark, closing quotes and
// brackets aside, when another word follows.
std::vector<std::pair<size_t, size_t>> sentencesOf(const std::vector<PhraseWord>& words)
{
    std::vector<std::pair<size_t, size_t>> spans;
    size_t first = 0;
    for (size_t i = 0; i < words.size(); ++i) {
        QString text = words[i].text;
        while (!text.isEmpty() && QStringLiteral("\"')\u201d\u2019").contains(text.back()))
            text.chop(1);
        const bool ends = !text.isEmpty() && QStringLiteral(".!?").contains(text.back()) &&
                          !abbreviations().contains(text.toLower());
        if ((ends && i + 1 < words.size()) || i + 1 == words.size()) {
            spans.emplace_back(first, i + 1);
            first = i + 1;
        }
    }
    return spans;
}

// The apostrophes of a word that stand between letters ("Let's"), not around it ('Dreams').
int innerApostrophes(const QString& text)
{
    int inner = 0;
    for (qsizetype i = 1; i + 1 < text.size(); ++i) {
        if (text[i] == u'\'' && text[i - 1].isLetter() && text[i + 1].isLetter())
            ++inner;
    }
    return inner;
}

// Whether hiding one coded mark hides more than that mark: every capital of a word rather
// than its first, or an apostrophe together with single quotation marks (they share a
// character) when the word is coded for only one of them.
bool hidesMore(const PhraseWord& word, diagram::TSpeechPart mark, const QString& shown)
{
    if (mark == diagram::PUNC_CAPITALIZATION) {
        const qsizetype first = std::find_if(word.text.cbegin(), word.text.cend(),
                                             [](QChar c) { return c.isLetter(); }) -
                                word.text.cbegin();
        return shown.left(first) != word.text.left(first) ||
               shown.mid(first + 1) != word.text.mid(first + 1);
    }
    const bool apostrophe = word.codes.contains(QStringLiteral("PUNC_APOSTROPHE"));
    const bool singleQuote = word.codes.contains(QStringLiteral("PUNC_SINGLE_QUOTE"));
    const int inner = innerApostrophes(word.text);
    const int outer = int(word.text.count(u'\'')) - inner;
    if (mark == diagram::PUNC_SINGLE_QUOTE && !apostrophe)
        return inner > 0;
    if (mark == diagram::PUNC_APOSTROPHE && !singleQuote)
        return inner > 0 && outer > 0;
    return false;
}

} // namespace

GrammarChecker::GrammarChecker(Diagnostics& diagnostics, const LinkParser& parser)
    : m_diagnostics(diagnostics), m_parser(parser)
{
}

void GrammarChecker::check(const Workbook& workbook)
{
    for (const Lesson& lesson : workbook.lessons) {
        for (const Task& task : lesson.tasks) {
            const QString action = upperAscii(task.action.value);
            if (action != QLatin1String("DIAGRAM") && action != QLatin1String("MECHANICS"))
                continue;
            for (const Sentence& sentence : task.sentences) {
                if (problemTypeOf(task, sentence) == problemTypeMechanics)
                    checkMechanics(sentence);
                else
                    checkDiagram(sentence);
            }
        }
    }
}

void GrammarChecker::checkDiagram(const Sentence& sentence)
{
    const std::vector<PhraseWord> words = wordsOf(sentence);
    if (words.empty())
        return;
    const JoinedText joined = join(words, 0, words.size());
    const int sentenceLine = sentence.phraseLine > 0 ? sentence.phraseLine : sentence.line;
    const ParseResult parse = m_parser.parse(joined.text);
    if (parse.linkages.empty()) {
        m_diagnostics.warning(sentenceLine,
                              QStringLiteral("the grammar parser finds no reading of \"%1\"; "
                                             "its codes are not checked against the grammar")
                                  .arg(joined.text));
        return;
    }
    std::vector<std::vector<WordReading>> readings;
    for (const ParsedLinkage& linkage : parse.linkages)
        readings.push_back(readWords(linkage, joined.bytes));

    QSet<QString> row; // the tools the sentence offers: every code it uses
    for (const PhraseWord& word : words)
        row += word.codes;

    for (size_t w = 0; w < words.size(); ++w) {
        const PhraseWord& word = words[w];
        // Readings that differ on the word matter only where they would be judged apart.
        std::set<std::pair<WordClass, unsigned>> seen;
        std::set<QStringList> judged;
        for (const auto& linkageReadings : readings) {
            const WordReading& reading = linkageReadings[w];
            seen.emplace(reading.wordClass, reading.roles);
            judged.insert(disagreements(word, reading, row));
        }
        if (judged.size() > 1) {
            QStringList names;
            for (const auto& [wordClass, roles] : seen)
                names << readingName({wordClass, roles});
            m_diagnostics.warning(word.line,
                                  QStringLiteral("the grammar parser reads \"%1\" as %2 in "
                                                 "equally good readings; it is not checked")
                                      .arg(word.text, names.join(QStringLiteral(" or "))));
            continue;
        }
        for (const QString& message : *judged.begin())
            m_diagnostics.warning(word.line, message);
    }
}

void GrammarChecker::checkMechanics(const Sentence& sentence)
{
    const std::vector<PhraseWord> words = wordsOf(sentence);
    if (words.empty())
        return;
    for (const PhraseWord& word : words) {
        for (const QString& code : word.codes) {
            const diagram::TSpeechPart mark = diagram::StrToSpeechPart(code);
            if (!diagram::TPunctuationSet::inRange(mark) || mark == diagram::PUNC_UNDERLINE ||
                mark == diagram::PUNC_SUBSTITUTE)
                continue;
            const QString shown = diagram::hideMarks(word.text, diagram::TPunctuationSet(mark));
            const QString caption = diagram::toolCaption(code);
            if (shown == word.text) {
                m_diagnostics.warning(word.line,
                                      QStringLiteral("\"%1\" is coded %2, but its text has "
                                                     "nothing for the %3 mark to hide")
                                          .arg(word.text, code, caption));
                continue;
            }
            if (hidesMore(word, mark, shown))
                m_diagnostics.warning(word.line,
                                      QStringLiteral("\"%1\" is coded %2, which shows it as "
                                                     "\"%3\": more than the %4 mark is hidden")
                                          .arg(word.text, code, shown, caption));
        }
    }
    for (const auto& [first, end] : sentencesOf(words)) {
        const JoinedText restored = join(words, first, end, true);
        if (m_parser.parse(restored.text).linkages.empty())
            m_diagnostics.warning(words[first].line,
                                  QStringLiteral("the grammar parser finds no reading of \"%1\" "
                                                 "with every mark restored")
                                      .arg(restored.text));
    }
}

} // namespace install
