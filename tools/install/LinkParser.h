#pragma once
// Link Grammar's English parser behind a small interface: a sentence in, its linkages out as
// plain values (the words with their dictionary entries and byte ranges, and the links).

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace install {

struct ParsedWord
{
    QString entry; // as the dictionary names it: "bell.n", "rang.v-d", "the", "Grandma[!]"
    int byteStart = 0;
    int byteEnd = 0;
    bool wall = false; // LEFT-WALL and RIGHT-WALL, which stand for no word of the sentence
};

struct ParsedLink
{
    int left = 0; // word indexes
    int right = 0;
    QString label;       // "Ss*s", "Ds**c", "Ost"
    QStringList domains; // "m" for the main clause, "r", "s", "e" and others for clauses below
};

struct ParsedLinkage
{
    std::vector<ParsedWord> words;
    std::vector<ParsedLink> links;
};

struct ParseResult
{
    // The best linkages without a word left out: those of the lowest cost, which the parser
    // cannot tell apart. Empty when the parser finds no complete linkage.
    std::vector<ParsedLinkage> linkages;
};

class LinkParser
{
public:
    // Loads the English dictionary; throws std::runtime_error when it cannot.
    LinkParser();
    ~LinkParser();
    LinkParser(const LinkParser&) = delete;
    LinkParser& operator=(const LinkParser&) = delete;

    ParseResult parse(const QString& sentence) const;

private:
    struct Handles;
    std::unique_ptr<Handles> m_handles;
};

} // namespace install
