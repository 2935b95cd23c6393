#include "lessons/RichTextView.h"

#include "platform/RichTextReader.h"

#include <QTextBrowser>
#include <QTextCursor>

namespace lessons {

namespace {

// A view that resolves no resource a document names, whatever put it there.
class ClosedTextBrowser : public QTextBrowser
{
public:
    QVariant loadResource(int, const QUrl&) override { return {}; }
};

} // namespace

QTextBrowser* richTextView(const QString& name, const QString& accessibleName)
{
    auto* view = new ClosedTextBrowser;
    view->setObjectName(name);
    view->setAccessibleName(accessibleName);
    view->setFrameShape(QFrame::NoFrame);
    view->setOpenLinks(false);
    view->setOpenExternalLinks(false);
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    return view;
}

void showRichText(QTextBrowser& view, const QString& text)
{
    QTextDocument& document = *view.document();
    const QFont font = view.font();
    const platform::RichTextResult result = platform::loadRichText(document, text);
    if (!result.ok) {
        document.clear();
        QTextCursor(&document).insertText(result.problem);
    }
    // The view's own font is the default for text that names none.
    document.setDefaultFont(font);
    view.moveCursor(QTextCursor::Start);
}

} // namespace lessons
