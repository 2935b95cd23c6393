/*
 * Runs one memory group window from its member's data. The constructor builds both pages, routes
 * the entry controller's four callbacks to this window's handlers and wires the buttons;
 * FormCreate() then puts the memorising page up. p1Click() moves the words up one at a time, and
 * the last one switches to the typing page. There, m_active names the only field the student may
 * type into, and edit1UserValidation() advances it when a word matches. btnNextClick() accepts the
 * dialog once no field is left waiting.
 */
#include "memory/GroupWindow.h"

#include "memory/ClickLabel.h"
#include "memory/EntryController.h"
#include "platform/MessageBox.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <algorithm>

namespace memory {

// Panel backgrounds: white marks the word to click next, aqua the lower panels that wait or have
// been emptied, and yellow the words already moved up.
const QColor TfGroup::panelWhite(Qt::white);
const QColor TfGroup::panelAqua(0x8F, 0xE6, 0xEE);
const QColor TfGroup::panelYellow(0xFF, 0xE3, 0x5C);

namespace {

// Changes only the Window role; the panels paint it because makePanel() turned on their background
// autofill.
void setBackground(QLabel* panel, const QColor& colour)
{
    QPalette palette = panel->palette();
    palette.setColor(QPalette::Window, colour);
    panel->setPalette(palette);
}

} // namespace

TfGroup::TfGroup(const GroupMember& member, std::function<void(const QString&)> playAudio,
                 QWidget* parent)
    : QDialog(parent), m_member(member), m_playAudio(std::move(playAudio)), words(member.words())
{
    setObjectName(member.windowName);
    setWindowTitle(member.caption);
    Qt::WindowFlags flags = Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint |
                            Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                            Qt::WindowCloseButtonHint;
    if (member.minMaxButtons)
        flags |= Qt::WindowMinMaxButtonsHint;
    setWindowFlags(flags);
    // The size is fixed before the page stack takes rect(), so the stack covers the whole window.
    setFixedSize(member.clientSize);
    // The words waiting their turn stay readable on their disabled panels.
    setStyleSheet(QStringLiteral("memory--ClickLabel:disabled { color: #2E455C; }"));

    PageControl = new QStackedWidget(this);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    PageControl->setGeometry(rect());
    tabReview = new QWidget;
    tabReview->setObjectName(QStringLiteral("tabReview"));
    tabInput = new QWidget;
    tabInput->setObjectName(QStringLiteral("tabInput"));
    PageControl->addWidget(tabReview);
    PageControl->addWidget(tabInput);
    // The pages must exist before the controller is wired: attach() and the connection to
    // edit.back() need the fields, and edit.back() needs at least one word in the member.
    createReviewPage();
    createInputPage();

    OvcController1 = new EntryController(this);
    OvcController1->setObjectName(QStringLiteral("OvcController1"));
    OvcController1->onEnter = [this](QLineEdit* field) { edit1Enter(field); };
    OvcController1->onUserValidation = [this](QLineEdit* field) {
        return edit1UserValidation(field);
    };
    OvcController1->onError = [this](QLineEdit*, quint16 code) { OvcController1Error(code); };
    OvcController1->onIsSpecialControl = [this](QWidget* control) {
        return OvcController1IsSpecialControl(control);
    };
    for (QLineEdit* field : edit)
        OvcController1->attach(field);
    connect(edit.back(), &QLineEdit::textChanged, this, &TfGroup::lastFieldChange);
    connect(btnReview, &QPushButton::clicked, this, &TfGroup::btnReviewClick);
    connect(btnInput, &QPushButton::clicked, this, &TfGroup::btnInputClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnNext, &QPushButton::clicked, this, &TfGroup::btnNextClick);

    // Runs last because it fills the lower panels that createReviewPage() made.
    FormCreate();
}

void TfGroup::FormCreate()
{
    nextWord_ = 1;
    PageControl->setCurrentWidget(tabReview);
    if (m_playAudio)
        m_playAudio(QStringLiteral("memgrp1"));
    // Typing starts at field 1 each time the form is set up.
    m_active = 1;
    for (int i = 0; i < int(words.size()); ++i) {
        p[size_t(i)]->setText(words[i]);
        p[size_t(i)]->setAccessibleName(words[i]);
        // Only the first lower panel is white and enabled; the rest wait in aqua and disabled, so
        // words can only be taken in order.
        setBackground(p[size_t(i)], i == 0 ? panelWhite : panelAqua);
        p[size_t(i)]->setEnabled(i == 0);
    }
    // The word to memorise first has the keyboard's focus: Space or Enter moves it up.
    if (!p.empty())
        p.front()->setFocus();
}

QLineEdit* TfGroup::activeField() const
{
    // m_active counts fields from 1, so 0 maps to null; with 21 words, m_active 21 gives edit[20].
    return m_active > 0 ? edit[size_t(m_active - 1)] : nullptr;
}

// Moves the next word up; only the lower panel holding it is enabled, so the panel that was
// clicked is not consulted.
void TfGroup::p1Click()
{
    // Ignores a click that comes after every word has moved up.
    if (nextWord_ > int(words.size()))
        return;
    QLabel* upper = d[size_t(nextWord_ - 1)];
    ClickLabel* lower = p[size_t(nextWord_ - 1)];
    upper->setText(lower->text());
    upper->setAccessibleName(lower->text());
    setBackground(upper, panelYellow);
    lower->setEnabled(false);
    lower->setText(QString());
    lower->setAccessibleName(QString());
    setBackground(lower, panelAqua);
    ++nextWord_;
    // With 4 words, the fourth click makes nextWord_ 5, so control falls through to the page
    // switch.
    if (nextWord_ <= int(words.size())) {
        ClickLabel* following = p[size_t(nextWord_ - 1)];
        following->setEnabled(true);
        setBackground(following, panelWhite);
        following->setFocus();
        return;
    }
    // The memorising instruction stays hidden from now on; a later Review shows the grids without
    // it.
    lblInst->hide();
    if (m_playAudio)
        m_playAudio(QStringLiteral("memgrp2"));
    PageControl->setCurrentWidget(tabInput);
    edit.front()->setFocus();
}

// The student types only into the active field: entering any other lands there.
void TfGroup::edit1Enter(QLineEdit* field)
{
    if (field == activeField())
        return;
    // With no field waiting, every word is right, and the focus goes to Review instead.
    if (QLineEdit* active = activeField())
        active->setFocus();
    else
        btnReview->setFocus();
}

quint16 TfGroup::edit1UserValidation(QLineEdit* field)
{
    // Surrounding spaces are ignored; a blank field is refused as missing before its number is
    // looked up.
    const QString value = field->text().trimmed();
    if (value.isEmpty())
        return ecWordMissing;
    // The field's number is its place in edit plus one. A field not in edit gives edit.size() + 1,
    // which exceeds the word count and is accepted without a check.
    const int number = int(std::find(edit.begin(), edit.end(), field) - edit.begin()) + 1;
    if (number > int(words.size()))
        return 0;
    // Case is ignored, so the upper-cased text the field shows still matches. Each refusal is
    // recorded, so the same slip made twice appears twice.
    if (value.compare(words[number - 1], Qt::CaseInsensitive) != 0) {
        m_wrongWords.push_back({number, words[number - 1], value});
        return ecWordWrong;
    }
    // A right word makes the following field active, or none after the last: with 5 words, field 3
    // right gives m_active 4, and field 5 right gives 0.
    m_active = number < int(words.size()) ? number + 1 : 0;
    return 0;
}

void TfGroup::OvcController1Error(quint16 code)
{
    // Codes other than the two word errors show no message.
    QString text;
    if (code == ecWordWrong)
        text = QStringLiteral("The word entered is either invalid or in the wrong order");
    else if (code == ecWordMissing)
        text = QStringLiteral("The word must be entered before you can continue");
    else
        return;
    platform::showMessage(this, m_member.errorCaption, text, platform::MessageIcon::Error);
}

bool TfGroup::OvcController1IsSpecialControl(QWidget* control) const
{
    const QString name = control->objectName();
    // A control counts as special when its object name is non-empty and occurs within the text
    // "btnReview|btnCancel". This holds for both of those buttons, so the focus can move to them
    // without the field being checked.
    return !name.isEmpty() && QStringLiteral("btnReview|btnCancel").contains(name);
}

void TfGroup::lastFieldChange()
{
    // Next stays disabled until the last field holds something other than spaces.
    btnNext->setEnabled(!edit.back()->text().trimmed().isEmpty());
}

void TfGroup::btnReviewClick()
{
    // Back starts hidden while memorising and is shown from the first review on.
    btnInput->setVisible(true);
    PageControl->setCurrentWidget(tabReview);
}

void TfGroup::btnInputClick()
{
    PageControl->setCurrentWidget(tabInput);
    if (QLineEdit* active = activeField())
        active->setFocus();
    else
        btnReview->setFocus();
}

// The last word must be right before the window closes, however Next was reached: by a
// click from the last field, by Enter, or from a button the focus went to without a check.
void TfGroup::btnNextClick()
{
    // A refusal is reported by the controller and keeps the focus in the field. An acceptance
    // advances m_active, which the next step reads again.
    if (QLineEdit* active = activeField(); active && !OvcController1->validate(active))
        return;
    // Words before the last one still waiting: the student goes on there.
    if (QLineEdit* waiting = activeField()) {
        waiting->setFocus();
        return;
    }
    // Reached only when no field is waiting, that is, after the last word was accepted.
    accept();
}

} // namespace memory
