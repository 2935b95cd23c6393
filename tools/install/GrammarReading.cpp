#include "GrammarReading.h"

#include <QSet>

#include <set>

namespace install {

namespace {

// Pronouns are a closed class; the dictionary names most of them without a subscript.
const QSet<QString>& pronouns()
{
    static const QSet<QString> words{
        "i",       "me",       "we",       "us",        "you",        "he",         "him",
        "she",     "her",      "it",       "they",      "them",       "myself",     "yourself",
        "himself", "herself",  "itself",   "ourselves", "yourselves", "themselves", "mine",
        "yours",   "his",      "hers",     "ours",      "theirs",     "who",        "whom",
        "whose",   "which",    "what",     "that",      "this",       "these",      "those",
        "whoever", "whomever", "whatever", "whichever", "someone",    "somebody",   "something",
        "anyone",  "anybody",  "anything", "everyone",  "everybody",  "everything", "nobody",
        "nothing", "none"};
    return words;
}

struct Entry
{
    QString word;      // without the subscript and the guess marks
    QString subscript; // "n", "v-d", "" when the dictionary gives none
    bool guessed = false;
};

Entry splitEntry(QString entry)
{
    Entry result;
    for (const char* mark : {"[!]", "[?]", "[~]"}) {
        if (entry.contains(QLatin1String(mark))) {
            result.guessed = true;
            entry.remove(QLatin1String(mark));
        }
    }
    const qsizetype dot = entry.lastIndexOf(QLatin1Char('.'));
    if (dot > 0 && dot + 1 < entry.size() && entry[dot + 1].isLetter()) {
        result.word = entry.left(dot);
        result.subscript = entry.mid(dot + 1);
    } else {
        result.word = entry;
    }
    return result;
}

bool hasLetter(const QString& text)
{
    for (const QChar c : text) {
        if (c.isLetter())
            return true;
    }
    return false;
}

// The links at one word of the linkage.
struct Ends
{
    const ParsedLinkage& linkage;
    int word;

    bool leftOf(QLatin1String prefix) const
    {
        for (const ParsedLink& link : linkage.links) {
            if (link.left == word && link.label.startsWith(prefix))
                return true;
        }
        return false;
    }
    bool rightOf(QLatin1String prefix) const
    {
        for (const ParsedLink& link : linkage.links) {
            if (link.right == word && link.label.startsWith(prefix))
                return true;
        }
        return false;
    }
    // Used as a noun phrase's head: a subject, an object, a preposition's object.
    bool nominal() const
    {
        return leftOf(QLatin1String("S")) || rightOf(QLatin1String("O")) ||
               rightOf(QLatin1String("J")) || rightOf(QLatin1String("Wd")) ||
               leftOf(QLatin1String("R"));
    }
};

WordClass classOf(const ParsedLinkage& linkage, int index)
{
    const ParsedWord& parsed = linkage.words[size_t(index)];
    if (parsed.wall)
        return WordClass::None;
    const Entry entry = splitEntry(parsed.entry);
    if (!hasLetter(entry.word))
        return WordClass::None;
    const Ends ends{linkage, index};
    const QChar kind = entry.subscript.isEmpty() ? QChar() : entry.subscript[0];
    // "A bag of apples": a noun that quantifies another is still a noun.
    if (ends.leftOf(QLatin1String("D")) && kind != u'n' && kind != u's')
        return WordClass::Determiner;
    if (kind == u'j')
        return WordClass::None;
    if (pronouns().contains(entry.word.toLower()))
        return ends.nominal() ? WordClass::Pronoun : WordClass::None;
    if (kind == u'v' || kind == u'w' || kind == u'q')
        return WordClass::Verb;
    if (kind == u'a')
        return WordClass::Adjective;
    if (kind == u'e')
        return WordClass::Adverb;
    if (kind == u'r')
        return ends.leftOf(QLatin1String("J")) ? WordClass::Preposition : WordClass::Adverb;
    // The dictionary marks plural nouns and some prepositions alike ("children.p", "for.p").
    if (kind == u'p' && ends.leftOf(QLatin1String("J")))
        return WordClass::Preposition;
    if (QStringLiteral("nsplbfmtouy").contains(kind))
        return WordClass::Noun;
    if (!kind.isNull())
        return WordClass::None;
    if (ends.leftOf(QLatin1String("J")))
        return WordClass::Preposition;
    if (ends.leftOf(QLatin1String("E")) || ends.rightOf(QLatin1String("MVa")))
        return WordClass::Adverb;
    // A capitalised word the dictionary does not subscript is a name.
    if ((entry.guessed || entry.word[0].isUpper()) && ends.nominal())
        return WordClass::Noun;
    return WordClass::None;
}

// A noun after these renames the subject: a predicate nominative, whatever link the parser
// gives it (it reads "is a doctor and a pilot" both ways).
bool isLinkingVerb(const ParsedWord& parsed)
{
    static const QSet<QString> verbs{
        "be",     "am",      "is",     "are",      "was",    "were",    "been",     "being",
        "become", "becomes", "became", "becoming", "remain", "remains", "remained", "remaining"};
    return verbs.contains(splitEntry(parsed.entry).word.toLower());
}

bool inMainClause(const ParsedLink& link)
{
    return link.domains == QStringList{QStringLiteral("m")};
}

bool isConjunction(const ParsedWord& parsed)
{
    return splitEntry(parsed.entry).subscript.startsWith(u'j');
}

// "Cats and dogs need water": the subject link reaches "and"; the subjects are what it joins
// (SJ links for nouns, AJ for adjectives, VJ for verbs), through nested conjunctions too.
void passToConjuncts(const ParsedLinkage& linkage, std::vector<unsigned>& roles)
{
    for (int round = 0; round < int(linkage.words.size()); ++round) {
        bool passed = false;
        for (size_t c = 0; c < linkage.words.size(); ++c) {
            if (roles[c] == NoRole || !isConjunction(linkage.words[c]))
                continue;
            for (const ParsedLink& link : linkage.links) {
                // XJ ties "neither" or "both" to the conjunction: a marker, not a conjunct.
                if (link.label.size() < 2 || link.label[1] != u'J' || link.label[0] == u'X')
                    continue;
                if (link.left == int(c))
                    roles[size_t(link.right)] |= roles[c];
                else if (link.right == int(c))
                    roles[size_t(link.left)] |= roles[c];
            }
            roles[c] = NoRole;
            passed = true;
        }
        if (!passed)
            break;
    }
}

// "A bag of apples sat": the parser makes "apples" the head and "a bag of" its determiner;
// in our terms the subject is "bag". The phrase is bag -OF- of -Jd- apples.
void passToQuantities(const ParsedLinkage& linkage, std::vector<unsigned>& roles)
{
    for (const ParsedLink& object : linkage.links) {
        if (!object.label.startsWith(QLatin1String("Jd")) || roles[size_t(object.right)] == NoRole)
            continue;
        for (const ParsedLink& quantity : linkage.links) {
            if (quantity.label.startsWith(QLatin1String("OF")) && quantity.right == object.left) {
                roles[size_t(quantity.left)] |= roles[size_t(object.right)];
                roles[size_t(object.right)] = NoRole;
            }
        }
    }
}

// The roles of every word of the linkage, by word index.
std::vector<unsigned> rolesOf(const ParsedLinkage& linkage)
{
    std::vector<unsigned> roles(linkage.words.size(), NoRole);
    // A verb with a second object ("gave him books") has an indirect object first.
    QSet<int> hasSecondObject;
    for (const ParsedLink& link : linkage.links) {
        if (link.label.startsWith(u'O') && link.label.size() > 2 && link.label[2] == u'n')
            hasSecondObject.insert(link.left);
    }
    for (const ParsedLink& link : linkage.links) {
        const QString& label = link.label;
        unsigned& role = roles[size_t(link.right)];
        if (label.startsWith(QLatin1String("Wd")) && linkage.words[size_t(link.left)].wall)
            role |= SimpleSubject;
        if (!inMainClause(link))
            continue;
        if (label.startsWith(QLatin1String("Pa")))
            role |= PredicateAdjective;
        if (label.startsWith(u'O')) {
            const QChar third = label.size() > 2 ? label[2] : QChar();
            if (third == u't' || isLinkingVerb(linkage.words[size_t(link.left)]))
                role |= PredicateNominative;
            else if (third == u'n' || !hasSecondObject.contains(link.left))
                role |= DirectObject;
        }
    }
    passToConjuncts(linkage, roles);
    passToQuantities(linkage, roles);
    return roles;
}

bool isPossessiveEnding(const ParsedWord& parsed)
{
    const QString word = splitEntry(parsed.entry).word;
    return word == QLatin1String("'s") || word == QLatin1String("'") ||
           word == QStringLiteral("\u2019s") || word == QStringLiteral("\u2019");
}

} // namespace

QString withArticle(WordClass wordClass)
{
    switch (wordClass) {
    case WordClass::Noun:
        return QStringLiteral("a noun");
    case WordClass::Pronoun:
        return QStringLiteral("a pronoun");
    case WordClass::Verb:
        return QStringLiteral("a verb");
    case WordClass::Adjective:
        return QStringLiteral("an adjective");
    case WordClass::Adverb:
        return QStringLiteral("an adverb");
    case WordClass::Preposition:
        return QStringLiteral("a preposition");
    case WordClass::Determiner:
        return QStringLiteral("a determiner");
    case WordClass::None:
        break;
    }
    return QStringLiteral("unclassed");
}

QString roleName(Role role)
{
    switch (role) {
    case SimpleSubject:
        return QStringLiteral("the simple subject");
    case DirectObject:
        return QStringLiteral("a direct object");
    case PredicateNominative:
        return QStringLiteral("a predicate nominative");
    case PredicateAdjective:
        return QStringLiteral("a predicate adjective");
    case NoRole:
        break;
    }
    return QString();
}

std::vector<WordReading> readWords(const ParsedLinkage& linkage,
                                   const std::vector<std::pair<int, int>>& wordBytes)
{
    const std::vector<unsigned> roles = rolesOf(linkage);
    std::vector<WordReading> readings(wordBytes.size());
    for (size_t w = 0; w < wordBytes.size(); ++w) {
        const auto [start, end] = wordBytes[w];
        std::set<WordClass> classes;
        bool possessive = false;
        for (size_t t = 0; t < linkage.words.size(); ++t) {
            const ParsedWord& parsed = linkage.words[t];
            if (parsed.wall || parsed.byteStart < start || parsed.byteEnd > end)
                continue;
            const WordClass wordClass = classOf(linkage, int(t));
            if (wordClass != WordClass::None)
                classes.insert(wordClass);
            possessive |= wordClass == WordClass::Determiner && isPossessiveEnding(parsed);
            readings[w].roles |= roles[t];
        }
        // "Grandma's" is a noun and its ending: a possessive, a determiner in our terms.
        if (possessive)
            readings[w].wordClass = WordClass::Determiner;
        else if (classes.size() == 1)
            readings[w].wordClass = *classes.begin();
    }
    return readings;
}

} // namespace install
