#pragma once
// The text of a page without its formatting, paragraph by paragraph as the RTF reader shows
// it, for tools that read pages but show none (the spelling check of syntavo-install). It
// reads with the document builder's own RtfTextReader, so it skips what the reader skips and
// decodes as it decodes, without Qt Gui.

#include <QString>
#include <QStringList>
#include <QStringView>

namespace platform {

// Where "{\rtf" starts once blanks and a byte-order mark in front are passed; -1 when the
// text does not start so.
qsizetype rtfStart(QStringView text);

// True when text starts, after blanks, with "{\rtf".
bool looksLikeRtf(const QString& text);

// The paragraphs of a page's text (already decoded, as the program stores it), empty ones
// included, numbered as the reader shows them: RTF's paragraph marks, or a plain text's
// lines. A line break inside a paragraph is U+2028.
QStringList plainParagraphs(const QString& text);

} // namespace platform
