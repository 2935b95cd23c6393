#pragma once
// Holds each sentence's codes against what the grammar parser reads, and warns where they
// disagree in a way that costs a student a point: a word the parser reads as a noun left
// without a noun code while the sentence offers the Noun tool (and so for every tool that
// names a word class or a part of the main clause), or a word coded as one part of speech
// that the parser reads as another. Where the parser finds no reading, or equally good
// readings that differ on a word, it says so once and does not guess. Mechanics sentences:
// the sentence with its marks restored must parse, and each coded mark must hide exactly
// what it names.

#include "Diagnostics.h"
#include "LinkParser.h"
#include "WorkbookSource.h"

namespace install {

class GrammarChecker
{
public:
    GrammarChecker(Diagnostics& diagnostics, const LinkParser& parser);

    void check(const Workbook& workbook);
    void checkDiagram(const Sentence& sentence);
    void checkMechanics(const Sentence& sentence);

private:
    Diagnostics& m_diagnostics;
    const LinkParser& m_parser;
};

} // namespace install
