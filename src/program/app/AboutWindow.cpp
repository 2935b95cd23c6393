/*
 * Builds the about dialog: the product picture, rendered for the screen's pixel ratio, above a
 * read-only notice with a bold first line, and an OK button that accepts. The notice's size is
 * fitted to its text at the picture's width. The layout's fixed-size constraint makes the dialog
 * exactly as large as its contents, and no narrower than its title needs. noticeText fills in the
 * program's version and the version of Qt it runs with.
 */
#include "app/AboutWindow.h"

#include "assets/Assets.h"
#include "platform/WindowTitle.h"
#include "syntavo/Version.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QTextCursor>
#include <QTextEdit>
#include <QVBoxLayout>
#include <QtMath>

namespace {

// The notice grows to show all its text, up to this height; beyond it, it scrolls.
constexpr int maxNoticeHeight = 320;

} // namespace

TfAbout::TfAbout(QWidget* parent)
    : QDialog(parent), imgAbout(new QLabel(this)), memoNotice(new QTextEdit(this)),
      btnOk(new QPushButton(QStringLiteral("OK"), this))
{
    setWindowTitle(QStringLiteral("About The Syntavo"));
    setObjectName(QStringLiteral("fAbout"));

    const QPixmap picture = assets::renderPicture(assets::aboutPicture, devicePixelRatioF());
    imgAbout->setObjectName(QStringLiteral("imgAbout"));
    imgAbout->setPixmap(picture);
    // The label takes the picture's size in device-independent pixels, so a picture rendered at
    // ratio 2 for a 300-pixel width still occupies 300 pixels.
    imgAbout->setFixedSize(picture.deviceIndependentSize().toSize());
    imgAbout->setAccessibleName(QStringLiteral("The Syntavo"));
    imgAbout->setAccessibleDescription(QStringLiteral("Grammar, one sentence at a time"));

    memoNotice->setObjectName(QStringLiteral("memoNotice"));
    memoNotice->setReadOnly(true);
    memoNotice->setPlainText(noticeText());
    QTextCursor title(memoNotice->document());
    // A new cursor stands at the document's start, so the selected line is the first one, the
    // program's name.
    title.select(QTextCursor::LineUnderCursor);
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    title.mergeCharFormat(bold);
    // This must follow setPlainText and the bold format, because the height is measured from the
    // text as it will be shown.
    fitNotice();
    memoNotice->setAccessibleName(QStringLiteral("Notice"));

    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnOk->setDefault(true);
    btnOk->setAccessibleName(QStringLiteral("OK"));
    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);

    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(btnOk, QDialogButtonBox::AcceptRole);

    auto* layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addStrut(platform::titleBarWidth(windowTitle())); // the title shows in full
    layout->addWidget(imgAbout);
    layout->addWidget(memoNotice);
    layout->addWidget(buttons);

    // The notice can be read with the keyboard, but Enter belongs to OK from the start.
    setTabOrder(btnOk, memoNotice);
    btnOk->setFocus();
}

void TfAbout::fitNotice()
{
    const int frame = memoNotice->frameWidth();
    // The notice is exactly as wide as the picture, so imgAbout must already have its fixed size
    // when this runs.
    memoNotice->setFixedWidth(imgAbout->width());
    QTextDocument* document = memoNotice->document();
    // The text is laid out inside the frame: the widget's width less one frame on each side.
    document->setTextWidth(memoNotice->width() - 2 * frame);
    // Example: a document 290.3 pixels high with 1-pixel frames gives 291 + 2 = 293, under 320, so
    // nothing scrolls. A 400-pixel document is cut to 320 and scrolls.
    const int height = qCeil(document->size().height()) + 2 * frame;
    memoNotice->setFixedHeight(qMin(height, maxNoticeHeight));
}

QString TfAbout::noticeText()
{
    return QStringLiteral(
               "The Syntavo\n"
               "Version %1\n"
               "\n"
               "The Syntavo teaches grammar one sentence at a time. Students read review "
               "pages, answer questions, diagram sentences word by word, mark the punctuation "
               "and capital letters a sentence needs, and practise with memory drills. Every "
               "task is scored, and each student's progress is kept lesson by lesson.\n"
               "\n"
               "\u00A9 2026 Syntavo. All rights reserved.\n"
               "\n"
               "Fonts: Liberation Sans (SIL Open Font License 1.1).\n"
               "Built with Qt %2 (GNU LGPL version 3). Sound plays through GStreamer.")
        .arg(QStringLiteral(SYNTAVO_VERSION), QString::fromLatin1(qVersion()));
}
