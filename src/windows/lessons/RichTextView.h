#pragma once
// The rich-text views of the review and question pages: read-only, borderless, scrolling
// vertically, and never loading anything a text refers to.

#include <QString>

class QTextBrowser;

namespace lessons {

QTextBrowser* richTextView(const QString& name, const QString& accessibleName);

// Shows stored rich text (plain text as it stands). Text that cannot be shown is replaced
// by a sentence saying why.
void showRichText(QTextBrowser& view, const QString& text);

} // namespace lessons
