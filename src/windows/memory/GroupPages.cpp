// The two pages of a memory group window: the word grids of the memorising page and the
// entry fields of the typing page, in the member's columns.

#include "memory/ClickLabel.h"
#include "memory/GroupWindow.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>

namespace memory {

namespace {

constexpr int margin = 8;
constexpr int rowGap = 3;
constexpr int fieldHeight = 23;
const QSize buttonSize(84, 27);

// Where word i (from 0) stands: columns spread over the window's width, words running down
// each column. The upper grid, the lower grid and the fields share the panels' columns;
// fields of another width stand centred on them.
struct Grid
{
    const GroupMember& member;
    int itemWidth;
    int itemHeight;

    int rows() const
    {
        int most = 0;
        for (const QStringList& column : member.columns)
            most = qMax(most, int(column.size()));
        return most;
    }
    int height() const { return rows() * (itemHeight + rowGap) - rowGap; }
    // The grid's place for word i, with the grid's top at top.
    QRect place(int word, int top) const
    {
        const int columns = int(member.columns.size());
        const int columnWidth = member.panelSize.width();
        const int gap =
            columns > 1
                ? (member.clientSize.width() - 2 * margin - columns * columnWidth) / (columns - 1)
                : 0;
        int column = 0;
        while (word >= member.columns[size_t(column)].size())
            word -= int(member.columns[size_t(column++)].size());
        const int left = margin + column * (columnWidth + gap) + (columnWidth - itemWidth) / 2;
        return {left, top + word * (itemHeight + rowGap), itemWidth, itemHeight};
    }
};

// The window is drawn to a fixed size: its text keeps the size it was laid out for
// (10-point), whatever size the system's text is.
void keepDesignSize(QWidget* widget)
{
    QFont font = widget->font();
    font.setPixelSize(13);
    widget->setFont(font);
}

QLabel* makeText(const QString& name, const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setWordWrap(true);
    keepDesignSize(label);
    return label;
}

QPushButton* makeButton(const QString& name, const QString& caption, QWidget* parent)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    button->setAccessibleName(QString(caption).remove(QLatin1Char('&')));
    button->setAutoDefault(false);
    button->resize(buttonSize);
    keepDesignSize(button);
    return button;
}

void setPanelLook(QLabel* panel, const QColor& colour)
{
    QPalette palette = panel->palette();
    palette.setColor(QPalette::Window, colour);
    palette.setColor(QPalette::WindowText, QColor(0x1B, 0x2A, 0x3D));
    palette.setColor(QPalette::Disabled, QPalette::WindowText, QColor(0x2E, 0x45, 0x5C));
    panel->setPalette(palette);
}

void makePanel(QLabel* panel, const QRect& place)
{
    panel->setGeometry(place);
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    panel->setLineWidth(1);
    panel->setAlignment(Qt::AlignCenter);
    panel->setAutoFillBackground(true);
    QFont bold = panel->font();
    bold.setPixelSize(13);
    bold.setBold(true);
    panel->setFont(bold);
}

} // namespace

void TfGroup::createReviewPage()
{
    const QSize size = m_member.clientSize;
    const Grid grid{m_member, m_member.panelSize.width(), m_member.panelSize.height()};
    // The grids share the space above the instruction, each centred in its half.
    const int bottom = size.height() - 58;
    const int half = (bottom - margin) / 2;
    const int upperTop = margin + (half - grid.height()) / 2;
    const int lowerTop = margin + half + (half - grid.height()) / 2;

    auto* divider = new QFrame(tabReview);
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Sunken);
    divider->setGeometry(margin, margin + half - 1, size.width() - 2 * margin, 2);

    for (int i = 0; i < int(words.size()); ++i) {
        const QString number = QString::number(i + 1);
        auto* upper = new QLabel(tabReview);
        upper->setObjectName(QStringLiteral("d") + number);
        makePanel(upper, grid.place(i, upperTop));
        setPanelLook(upper, panelWhite);
        d.push_back(upper);
        auto* lower = new ClickLabel(QStringLiteral("p") + number, QString(), tabReview);
        makePanel(lower, grid.place(i, lowerTop));
        connect(lower, &ClickLabel::clicked, this, &TfGroup::p1Click);
        p.push_back(lower);
    }

    lblInst = makeText(QStringLiteral("lblInst"),
                       QStringLiteral("Memorize each word in this Memory Group.  You will be "
                                      "expected to know each word for the Memory Test that "
                                      "comes next.  Click on each word as you memorize it to "
                                      "move it to the upper list."),
                       tabReview);
    lblInst->setGeometry(margin, bottom + 6, size.width() - 2 * margin, 44);
    btnInput = makeButton(QStringLiteral("btnInput"), QStringLiteral("&Back"), tabReview);
    btnInput->move(size.width() - margin - buttonSize.width(),
                   size.height() - margin - buttonSize.height());
    btnInput->hide();
}

void TfGroup::createInputPage()
{
    const QSize size = m_member.clientSize;
    const Grid grid{m_member, m_member.fieldWidth, fieldHeight};
    Label1 = makeText(QStringLiteral("Label1"),
                      QStringLiteral("Type each word from the Memory Group in the same order as "
                                     "it appeared on the previous screen.  If you need a "
                                     "reminder, press the REVIEW button."),
                      tabInput);
    Label1->setGeometry(margin, margin, size.width() - 2 * margin, 36);
    Label3 = makeText(QStringLiteral("Label3"),
                      QStringLiteral("Push the TAB key after each word to move to the next box."),
                      tabInput);
    Label2 = makeText(QStringLiteral("Label2"),
                      QStringLiteral("Once you have entered all the words for the Memory Group, "
                                     "press the NEXT button to continue."),
                      tabInput);
    const int buttonsTop = size.height() - margin - buttonSize.height();
    Label2->setGeometry(margin, buttonsTop - 42, size.width() - 2 * margin, 36);
    Label3->setGeometry(margin, buttonsTop - 64, size.width() - 2 * margin, 20);

    // The fields stand under the instruction, the hint on Tab right below them.
    const int top = 56;
    Label3->move(margin, top + grid.height() + 12);
    for (int i = 0; i < int(words.size()); ++i) {
        auto* field = new QLineEdit(tabInput);
        field->setObjectName(QStringLiteral("edit") + QString::number(i + 1));
        field->setAccessibleName(QStringLiteral("Word %1").arg(i + 1));
        field->setMaxLength(m_member.fieldLength);
        field->setGeometry(grid.place(i, top));
        keepDesignSize(field);
        // Every character is taken and shown in upper case.
        connect(field, &QLineEdit::textEdited, field, [field](const QString& text) {
            const QString upper = text.toUpper();
            if (upper == text)
                return;
            const int cursor = field->cursorPosition();
            field->setText(upper);
            field->setCursorPosition(cursor);
        });
        edit.push_back(field);
    }

    btnReview = makeButton(QStringLiteral("btnReview"), QStringLiteral("&Review"), tabInput);
    btnCancel = makeButton(QStringLiteral("btnCancel"), QStringLiteral("&Cancel"), tabInput);
    btnNext = makeButton(QStringLiteral("btnNext"), QStringLiteral("&Next"), tabInput);
    btnNext->setDefault(true);
    btnNext->setEnabled(false);
    const QList<QPushButton*> buttons{btnReview, btnCancel, btnNext};
    for (int i = 0; i < buttons.size(); ++i)
        buttons[i]->move(size.width() - margin - (3 - i) * buttonSize.width() - (2 - i) * 6,
                         buttonsTop);

    // Tab goes through the fields in order, then the buttons.
    QList<QWidget*> order(edit.begin(), edit.end());
    order << btnReview << btnCancel << btnNext;
    for (int i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);
}

} // namespace memory
