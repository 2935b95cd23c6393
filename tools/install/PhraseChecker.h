#pragma once
// Checks a sentence's phrase the way the program reads it, reporting every code that
// would count a point that no tool can earn: a code that names nothing, one of the other
// problem type, an empty one, and codes on a line break.

#include "Diagnostics.h"
#include "WorkbookSource.h"

#include <QStringList>

namespace install {

class PhraseChecker
{
public:
    explicit PhraseChecker(Diagnostics& diagnostics);

    void check(const Sentence& sentence, int problemType);

    // Splits as the program's phrase reader does: a separator at the end gives no empty
    // last item, one at the start or two in a row give an empty item; nothing is trimmed.
    static QStringList splitText(const QString& text, QChar separator);

private:
    // Returns whether the line describes a word (not an empty line or a line break).
    bool checkLine(const PhraseLine& line, bool mechanics);
    void checkCode(const QString& code, int line, bool mechanics);

    Diagnostics& m_diagnostics;
};

} // namespace install
