#pragma once
// Fills a QTextDocument from the formatted teaching text that the database stores: RTF as word
// processors write it, or plain text. Built for untrusted content: bounded in size, depth and
// tables, and it never loads a resource.

#include "platform/RtfPlainText.h"

#include <QByteArray>
#include <QString>

class QTextDocument;

namespace platform {

// Texts longer than this (in characters, or in bytes for raw file content) are refused.
inline constexpr qsizetype maxRichTextSize = 1024 * 1024;

// Ends a page cut short because it would be too long to lay out, as a paragraph of its own.
inline constexpr char16_t cutNotice[] = u"The rest of this page is not shown: it is too long.";

struct RichTextResult
{
    bool ok = true;
    QString problem; // a full sentence for the user when ok is false
};

// A page that would lay out taller than two million pixels, in more than 100,000 lines or
// 5,000 paragraphs (as platform::rtf::LayoutBudget estimates them) is cut there and ends with
// cutNotice: Qt's layout does not return from a document four times as tall.
//
// Clears the document and fills it from text: RTF when the text starts (after blanks) with
// "{\rtf", else plain text. Characters above U+007F inside RTF text are taken as they stand
// (the text is already decoded).
RichTextResult loadRichText(QTextDocument& document, const QString& text);

// The same for raw file bytes: bytes above 0x7F inside RTF are decoded with the document's code
// page (\ansicpg, Windows-1252 by default); plain text is UTF-8 when valid, else Windows-1252.
RichTextResult loadRichText(QTextDocument& document, const QByteArray& bytes);

} // namespace platform
