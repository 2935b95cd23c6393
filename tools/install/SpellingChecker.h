#pragma once
// Checks the spelling of what students read in a workbook: its review pages, its questions
// with their answers and responses, and its sentences as shown (the words of the phrases
// without their codes). Unknown words are warnings, reported once per word in each field
// or paragraph with Hunspell's first suggestions. The words in the workbook's own word list
// (words.txt beside the source: names, the workbook's terms) are accepted.

#include "Diagnostics.h"
#include "Speller.h"
#include "WorkbookSource.h"

#include <QSet>

namespace install {

class SpellingChecker
{
public:
    // The American English dictionary of the hunspell-en-us package.
    static QString defaultDictionary();
    // The word list's name, in the workbook's folder.
    static QString wordListName();

    // dictionary: the path without ".aff" and ".dic". When it is missing, check() says once
    // that the spelling was not checked.
    explicit SpellingChecker(Diagnostics& diagnostics,
                             const QString& dictionary = defaultDictionary());

    void check(const Workbook& workbook);

private:
    void readWordList(const Workbook& workbook);
    void checkTask(const Workbook& workbook, const Task& task);
    void checkQuestion(const Workbook& workbook, const Question& question);
    void checkSentence(const Sentence& sentence);
    // A text of the source: its words are reported at the field's line.
    void checkField(const Sourced<QString>& field);
    // A review page or question file: its words are reported by paragraph.
    void checkPage(const Workbook& workbook, const QString& relative);
    void checkText(const QString& text, const QString& file, int line, const QString& where);

    Diagnostics& m_diagnostics;
    QString m_dictionary;
    Speller m_speller;
    QSet<QString> m_listed; // the word list as written, so that hyphenated names match whole
};

} // namespace install
