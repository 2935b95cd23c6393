// The connection window's three pages: waiting, first run and error.

#include "config/ConnectWindow.h"

#include "platform/DialogLook.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QStyle>
#include <QVBoxLayout>

namespace {

// buildFirsttimePage sizes the text box from exactly these lines, so editing, adding or removing a
// line changes the first-run text box, and with it the error text and the set-up label, which take
// its width. The empty string gives the blank line between the two paragraphs.
const QStringList firstRunLines{
    QStringLiteral("Since this is the first time The Syntavo has been"),
    QStringLiteral("run, some configuration needs to be done in order to"),
    QStringLiteral("access the database across the network."),
    QString(),
    QStringLiteral("In order to complete the configuration, you need to"),
    QStringLiteral("know the name of The Syntavo Data Server and"),
    QStringLiteral("the network address for the machine the Data Server"),
    QStringLiteral("is running on.  If you do not know this information,"),
    QStringLiteral("please consult with your network administrator."),
};

// The page margins: every page fills the same window.
constexpr int pageMargin = 18;

// The visible text doubles as the accessible name, so a caller that later changes the text must
// set the name again.
QLabel* makeLabel(const QString& objectName, const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(objectName);
    label->setAccessibleName(text);
    return label;
}

// The scale multiplies the current point size: 1.25 on a 10-point font gives 12.5 points. A scale
// of 1.0 only makes the text bold.
void makeBold(QWidget* widget, qreal scale = 1.0)
{
    QFont font = widget->font();
    font.setBold(true);
    if (scale != 1.0)
        font.setPointSizeF(font.pointSizeF() * scale);
    widget->setFont(font);
}

// Each page is added to the stack in call order, so the order of the build calls in the
// constructor fixes the pages' indices.
QWidget* makePage(const QString& objectName, QStackedWidget* pages)
{
    auto* page = new QWidget(pages);
    page->setObjectName(objectName);
    pages->addWidget(page);
    return page;
}

// The leading stretch pushes the buttons to the right edge, and they appear left to right in the
// order given.
QHBoxLayout* buttonRow(std::initializer_list<QPushButton*> buttons)
{
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    for (QPushButton* button : buttons)
        row->addWidget(button);
    return row;
}

} // namespace

// The equal stretches above and below centre the two lines vertically, whatever height the tallest
// page gives the window.
void TfConnect::buildWaitPage()
{
    tabWait = makePage(QStringLiteral("tabWait"), pageControl);
    QLabel* line1 = makeLabel(QStringLiteral("lblWait1"),
                              QStringLiteral("Please wait while connection"), tabWait);
    QLabel* line2 = makeLabel(QStringLiteral("lblWait2"),
                              QStringLiteral("to the server is established"), tabWait);
    auto* layout = new QVBoxLayout(tabWait);
    layout->setContentsMargins(pageMargin, pageMargin, pageMargin, pageMargin);
    layout->setSpacing(4);
    layout->addStretch(1);
    for (QLabel* line : {line1, line2}) {
        makeBold(line, 1.25);
        line->setAlignment(Qt::AlignCenter);
        layout->addWidget(line);
    }
    layout->addStretch(1);
}

void TfConnect::buildFirsttimePage()
{
    tabFirsttime = makePage(QStringLiteral("tabFirsttime"), pageControl);
    lblWelcome = makeLabel(QStringLiteral("lblWelcome"), QStringLiteral("Welcome to the Syntavo!"),
                           tabFirsttime);
    makeBold(lblWelcome, 1.4);

    // Read-only and never focused, so it behaves as static text that Tab skips. It has no wrapping
    // and no scroll bars because its size is computed below to fit every line.
    memFirsttime = new QPlainTextEdit(tabFirsttime);
    memFirsttime->setObjectName(QStringLiteral("memFirsttime"));
    memFirsttime->setReadOnly(true);
    memFirsttime->setFocusPolicy(Qt::NoFocus);
    memFirsttime->setLineWrapMode(QPlainTextEdit::NoWrap);
    memFirsttime->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    memFirsttime->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    memFirsttime->setPlainText(firstRunLines.join(QLatin1Char('\n')));
    memFirsttime->setAccessibleName(lblWelcome->text());
    // Big enough for every line as it stands: the text is laid out by lines, never rewrapped.
    const QFontMetrics metrics(memFirsttime->font());
    int widest = 0;
    for (const QString& line : firstRunLines)
        widest = qMax(widest, metrics.horizontalAdvance(line));
    // The frame, the document margin and 4 more pixels, counted on both sides. For example, a
    // frame of 1 and a margin of 4 give 2 × (1 + 4 + 4) = 18 pixels, added to the widest line and
    // to nine lines of line spacing.
    const int chrome =
        2 * (memFirsttime->frameWidth() + int(memFirsttime->document()->documentMargin()) + 4);
    memFirsttime->setFixedSize(widest + chrome,
                               int(firstRunLines.size()) * metrics.lineSpacing() + chrome);

    btnFirstOk =
        platform::makeButton(QStringLiteral("btnFirstOk"), QStringLiteral("OK"), tabFirsttime);
    lblSearching = makeLabel(QStringLiteral("lblSearching"),
                             QStringLiteral("Searching the network for the school's server. "
                                            "This takes a few seconds..."),
                             tabFirsttime);
    lblSearching->setAccessibleName(lblSearching->text());
    // Hidden until btnFirstOkClick shows it for the length of the network search.
    lblSearching->setVisible(false);

    // Offered only by an installed program, which has the demo workbooks to set up with.
    lblSetUpHere = makeLabel(QStringLiteral("lblSetUpHere"),
                             QStringLiteral("Or use The Syntavo on this computer alone, with "
                                            "the demo workbooks:"),
                             tabFirsttime);
    // Wraps at the text box's width, so the long sentence breaks into lines and does not widen the
    // page past the first-run text.
    lblSetUpHere->setWordWrap(true);
    lblSetUpHere->setFixedWidth(memFirsttime->width());
    btnSetUpHere = platform::makeButton(QStringLiteral("btnSetUpHere"),
                                        QStringLiteral("Set Up This &Computer"), tabFirsttime);
    // Both stay hidden until offerStandaloneSetUp is given a set-up function.
    for (QWidget* widget :
         {static_cast<QWidget*>(lblSetUpHere), static_cast<QWidget*>(btnSetUpHere)})
        widget->setVisible(false);

    auto* layout = new QVBoxLayout(tabFirsttime);
    layout->setContentsMargins(pageMargin, pageMargin, pageMargin, pageMargin);
    layout->setSpacing(12);
    layout->addWidget(lblWelcome);
    layout->addWidget(memFirsttime, 0, Qt::AlignHCenter);
    // When another page is taller, the extra height collects here, which keeps the buttons at the
    // bottom.
    layout->addStretch(1);
    layout->addWidget(lblSearching);
    layout->addLayout(buttonRow({btnFirstOk}));
    layout->addWidget(lblSetUpHere);
    layout->addLayout(buttonRow({btnSetUpHere}));
}

void TfConnect::buildErrorPage()
{
    tabError = makePage(QStringLiteral("tabError"), pageControl);

    auto* icon = new QLabel(tabError);
    icon->setObjectName(QStringLiteral("imgError"));
    // The style's message-box icon size, so the icon matches the size of the platform's error
    // dialogs.
    const int iconSize = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
    icon->setPixmap(style()
                        ->standardIcon(QStyle::SP_MessageBoxCritical, nullptr, this)
                        .pixmap(iconSize, iconSize));
    icon->setAccessibleName(QStringLiteral("Error"));

    lblError = makeLabel(QStringLiteral("lblError"), QStringLiteral("Error:"), tabError);
    makeBold(lblError, 1.25);
    QPalette palette = lblError->palette();
    // Only the heading is red; the explanation below keeps the normal text colour.
    palette.setColor(QPalette::WindowText, QColor(0xcc, 0x00, 0x00));
    lblError->setPalette(palette);

    lblErrorText = makeLabel(
        QStringLiteral("lblErrorText"),
        QStringLiteral("The Syntavo database could not be located.  For standalone versions, "
                       "please ensure the installation process completed successfully.  For "
                       "network versions, check network settings and permissions."),
        tabError);
    lblErrorText->setWordWrap(true);
    lblErrorText->setAlignment(Qt::AlignCenter);
    // As wide as the first-run text, so the window keeps one size on every page.
    lblErrorText->setFixedWidth(memFirsttime->width());

    // This button runs the same handler as the first-run OK button, which opens the network
    // configuration.
    btnErrorConfigure = platform::makeButton(QStringLiteral("btnErrorConfigure"),
                                             QStringLiteral("&Network"), tabError);
    btnErrorClose =
        platform::makeButton(QStringLiteral("btnErrorClose"), QStringLiteral("&Close"), tabError);

    auto* heading = new QHBoxLayout;
    heading->setSpacing(10);
    heading->addWidget(icon);
    heading->addWidget(lblError);
    heading->addStretch(1);

    auto* layout = new QVBoxLayout(tabError);
    layout->setContentsMargins(pageMargin, pageMargin, pageMargin, pageMargin);
    layout->setSpacing(12);
    layout->addLayout(heading);
    layout->addStretch(1);
    layout->addWidget(lblErrorText, 0, Qt::AlignHCenter);
    layout->addStretch(1);
    layout->addLayout(buttonRow({btnErrorConfigure, btnErrorClose}));
}

// On the waiting page no button is the default, so Enter does nothing while a connection attempt
// blocks.
void TfConnect::showPage(QWidget* page)
{
    pageControl->setCurrentWidget(page);
    // Enter presses the page's own button; Esc closes the window (Close).
    QPushButton* defaultButton = page == tabFirsttime ? btnFirstOk
                                 : page == tabError   ? btnErrorConfigure
                                                      : nullptr;
    // Clearing the default on every other button keeps a button on a hidden page from taking
    // Enter.
    for (QPushButton* button : {btnFirstOk, btnErrorConfigure, btnErrorClose})
        button->setDefault(button == defaultButton);
    if (defaultButton)
        defaultButton->setFocus();
}
