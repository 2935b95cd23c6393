#pragma once
// The reader of the phrase notation in which diagram and mechanics sentences are stored:
// one line per word, "text|codes|substitute", that fills a sentence, makes the tools for
// the codes it uses and counts the problem's points.

#include "diagram/PhraseNotation.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace diagram {

class TSentenceLayout;

// Where the tools of a sentence go: the diagram page's tool row.
class TToolMaker
{
public:
    virtual ~TToolMaker() = default;
    // The code of each tool made so far.
    virtual QStringList ToolCodes() const = 0;
    virtual void MakeTool(const QString& code) = 0;
};

// Appends the word that one line describes to the sentence, has a tool made for each code
// that has none yet, and returns the line's points: one per code item, whatever it is.
int AddSentenceLine(const QString& line, quint8 problemType, TSentenceLayout& sentence,
                    TToolMaker& tools);

// Every line of a phrase in order; returns the problem's points.
int AddSentencePhrase(const QString& phrase, quint8 problemType, TSentenceLayout& sentence,
                      TToolMaker& tools);

} // namespace diagram
