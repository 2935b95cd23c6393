/*
 * A lesson page where the student marks each word of a sentence with a part of speech or, in
 * mechanics problems, a punctuation mark. The sentence widget sits on a white sheet above a panel
 * of tool buttons. startSentence hands the problem to AddSentencePhrase with this page, then sorts
 * the tools in toolList, numbers them for the keyboard and lays them out. Choosing a tool presses
 * it. A click on a word then asks that word to take the pressed tool's mark, and refusals,
 * completion, revealed answers, Next and Cancel go to the lesson engine. The Help, Next and Cancel
 * buttons are owned elsewhere and handed in through setButtons.
 */
#include "diagram/DiagramPage.h"

#include "diagram/PartColor.h"
#include "diagram/SVSentence.h"
#include "diagram/ToolPanel.h"
#include "lessons/LessonEngine.h"
#include "platform/GuardedConnect.h"
#include "platform/MessageBox.h"
#include "platform/TextScale.h"

#include <QAccessible>
#include <QEvent>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>
#include <algorithm>

using namespace diagram;

// The tools' places are laid out for 10-point text and grow with larger text.
namespace {
// Each value is passed through platform::scaled where it is used, except leastLeft, which stays in
// plain pixels.
constexpr int panelHeight = 175;
constexpr int toolPitch = 120; // from one tool's left edge to the next one's
constexpr int rowPitch = 32;   // from one row's top to the next one's
constexpr int toolsPerRow = 5;
constexpr int firstRowTop = 15;
constexpr int leastLeft = 18;
constexpr int sentencePadding = 24;
constexpr int instructionPadding = 8;
} // namespace

// The item owns its panel, so clearing toolList deletes every tool widget from panelDiagram.
TButtonItem::~TButtonItem()
{
    delete Panel;
}

TDiagramPage::TDiagramPage(lessons::LessonEngine& engine, QWidget* parent)
    : QWidget(parent), m_engine(engine)
{
    setObjectName(QStringLiteral("diagramPage"));

    // The sentence stands on white, a little way in from the page's edges.
    auto* sheet = new QWidget;
    sheet->setObjectName(QStringLiteral("diagramSheet"));
    sheet->setAutoFillBackground(true);
    QPalette white = sheet->palette();
    white.setColor(QPalette::Window, Qt::white);
    sheet->setPalette(white);
    diagramSentence = new TSVSentence(sheet);
    // No margin and no border, because the sheet layout supplies the padding and the white
    // background already frames the sentence.
    diagramSentence->layout().Margin = 0;
    diagramSentence->layout().BorderPenStyle = Qt::NoPen;
    diagramSentence->layout().BackgroundColor = makeColor(255, 255, 255);
    QFont sentenceFont(QStringLiteral("Arial"));
    // 16 points times the platform text scale, so the sentence grows along with the tool layout.
    sentenceFont.setPointSizeF(16 * platform::textScale());
    diagramSentence->SetFont(sentenceFont);
    // Word clicks come through this callback, not through a signal, so they are wrapped in
    // runGuarded by hand.
    diagramSentence->OnWordClick = [this](TSVSentence& sentence, TSVWord& word) {
        platform::runGuarded([&] { WordMarked(sentence, word); });
    };
    lblDiagramInstruction = new QLabel(sheet);
    lblDiagramInstruction->setObjectName(QStringLiteral("lblDiagramInstruction"));
    lblDiagramInstruction->setWordWrap(true);
    auto* sheetLayout = new QVBoxLayout(sheet);
    sheetLayout->setContentsMargins(sentencePadding, instructionPadding, sentencePadding, 0);
    sheetLayout->setSpacing(instructionPadding);
    sheetLayout->addWidget(lblDiagramInstruction);
    sheetLayout->addWidget(diagramSentence, 1);

    panelDiagram = new QWidget;
    panelDiagram->setObjectName(QStringLiteral("panelDiagram"));
    panelDiagram->setAccessibleName(QStringLiteral("Tools"));
    panelDiagram->setFixedHeight(platform::scaled(panelHeight));
    // Through eventFilter, every resize of the panel lays the tools out again for its new width.
    panelDiagram->installEventFilter(this);

    // 1 to 9 and 0 choose the first ten tools while the page shows, wherever the focus is in
    // the window (a new sentence gives it to Next).
    for (int key = 0; key < 10; ++key) {
        // Qt's key codes for the digits are consecutive, so Key_0 + key gives the keys 0 to 9.
        auto* shortcut = new QShortcut(QKeySequence(Qt::Key_0 + key), this);
        shortcut->setContext(Qt::WindowShortcut);
        // Key 1 chooses tool 0, key 9 chooses tool 8, and key 0 chooses tool 9, matching the hints
        // set in startSentence.
        const size_t tool = key == 0 ? 9 : size_t(key - 1);
        platform::guardedConnect(shortcut, &QShortcut::activated, this, [this, tool] {
            // A digit beyond the number of tools does nothing, and no digit works while the
            // answers are shown.
            if (tool < toolList.size() && !m_expectedMarksShown)
                ToolClick(toolList[tool]->Panel);
        });
    }

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(sheet, 1);
    layout->addWidget(panelDiagram);
}

TDiagramPage::~TDiagramPage()
{
    // The panels go before the panel that holds them.
    ClearTools();
}

void TDiagramPage::setButtons(QPushButton* help, QPushButton* next, QPushButton* cancel)
{
    m_help = help;
    m_next = next;
    m_cancel = cancel;
}

bool TDiagramPage::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == panelDiagram && event->type() == QEvent::Resize)
        panelDiagramResize();
    // The event is passed on to the base filter, so the panel still receives its resize.
    return QWidget::eventFilter(watched, event);
}

void TDiagramPage::startSentence(const lessons::TDiagramProblem& problem)
{
    // The old words and tools go before the new ones are built. Help is enabled again because
    // revealing the answers disables it for the rest of a sentence.
    diagramSentence->Clear();
    ClearTools();
    if (m_help)
        m_help->setEnabled(true);
    AddSentencePhrase(problem.phrase, problem.problemType, diagramSentence->layout(), *this);
    // The stable sort orders the tools by speech-part value and keeps the creation order among
    // equal codes.
    std::stable_sort(toolList.begin(), toolList.end(), [](const auto& a, const auto& b) {
        return StrToSpeechPart(a->Code) < StrToSpeechPart(b->Code);
    });
    // Tab goes from the sentence through the tools to the buttons, in the order they read.
    QWidget* previous = diagramSentence;
    for (size_t i = 0; i < toolList.size(); ++i) {
        TToolPanel* panel = toolList[i]->Panel;
        // Tool 0 gets the hint "1" and tool 9 gets "0"; tools from the eleventh on get no hint and
        // no shortcut.
        if (i < 10)
            panel->setKeyHint(QString::number((i + 1) % 10));
        QWidget::setTabOrder(previous, panel);
        previous = panel;
    }
    for (QWidget* button : {static_cast<QWidget*>(m_help), static_cast<QWidget*>(m_cancel),
                            static_cast<QWidget*>(m_next)}) {
        // Only buttons in this page's window join the tab chain, since setTabOrder links widgets
        // within one window.
        if (button && button->window() == window()) {
            QWidget::setTabOrder(previous, button);
            previous = button;
        }
    }
    // Applies the current show-answers state to the new words.
    showExpectedMarks(m_expectedMarksShown);
    showInstruction();
    // Lays out the new tools now, since the panel's size may not change and so no resize would do
    // it.
    panelDiagramResize();
    if (m_next)
        m_next->setFocus();
}

bool TDiagramPage::mechanics() const
{
    return m_engine.diagram().problemType == mechanicsProblem;
}

QStringList TDiagramPage::ToolCodes() const
{
    QStringList codes;
    for (const auto& tool : toolList)
        codes << tool->Code;
    return codes;
}

void TDiagramPage::MakeTool(const QString& code)
{
    auto* panel = new TToolPanel(panelDiagram);
    panel->hide();
    const TSpeechPart value = StrToSpeechPart(code);
    // Mechanics tools take their colour from a punctuation set and all other tools from a
    // speech-part set built from the same value.
    const TColor color = mechanics() ? GetPartColor(TPunctuationSet(value), false)
                                     : GetPartColor(TSpeechPartSet(value), true);
    panel->setColor(color);
    panel->setCaption(toolCaption(code));
    // A code that matches no member makes a blank tool; it still needs a name to be found by.
    if (panel->caption().isEmpty())
        panel->setAccessibleName(code.trimmed().isEmpty() ? QStringLiteral("Blank tool") : code);
    // The object name is "tool" followed by the code, which gives each tool a name to be found by.
    panel->setObjectName(QStringLiteral("tool") + code);
    platform::guardedConnect(panel, &TToolPanel::clicked, this,
                             [this, panel] { ToolClick(panel); });
    toolList.push_back(std::make_unique<TButtonItem>(code, panel));
}

void TDiagramPage::ClearTools()
{
    toolList.clear();
}

// Every tool is hidden and then shown again as it is placed. For example, at scale 1 with a width
// of 700 and seven tools: columns is 5, x0 = max((700 − 600) / 2, 18) = 50. The first five tools
// go to x = 50, 170, 290, 410 and 530 at y = 15, and the last two go to 50 and 170 at y = 47.
void TDiagramPage::panelDiagramResize()
{
    for (const auto& tool : toolList)
        tool->Panel->hide();
    const int width = panelDiagram->width();
    const int columns = std::min(int(toolList.size()), toolsPerRow);
    const int pitch = platform::scaled(toolPitch);
    // Centres a full row of up to five tools, but never closer than leastLeft pixels to the left
    // edge, even when the row is wider than the panel.
    const int x0 = std::max((width - pitch * columns) / 2, leastLeft);
    int x = x0;
    int y = platform::scaled(firstRowTop);
    int column = 0;
    for (const auto& tool : toolList) {
        tool->Panel->move(x, y);
        tool->Panel->show();
        ++column;
        x += pitch;
        // A row breaks after five tools, or earlier when the next tool's left edge would pass the
        // scaled width limit.
        if (x > width - platform::scaled(131) || column == toolsPerRow) {
            y += platform::scaled(rowPitch);
            x = x0;
            column = 0;
        }
    }
}

// Only one tool is pressed at a time. Clicking the tool that is already pressed lifts it and
// lowers it again, so it stays chosen.
void TDiagramPage::ToolClick(QWidget* sender)
{
    for (const auto& tool : toolList) {
        if (tool->Pressed) {
            tool->Panel->setLowered(false);
            tool->Pressed = false;
        }
    }
    for (const auto& tool : toolList) {
        if (tool->Panel == sender) {
            tool->Panel->setLowered(true);
            tool->Pressed = true;
            break;
        }
    }
}

// A sentence with no words counts as complete; showInstruction adds its own check on the word
// count.
bool TDiagramPage::sentenceComplete() const
{
    for (int i = 0; i < diagramSentence->GetWordCount(); ++i) {
        const TSVWord* word = diagramSentence->GetWord(i);
        if (!(mechanics() ? word->MarksComplete() : word->PartsComplete()))
            return false;
    }
    return true;
}

void TDiagramPage::showInstruction()
{
    QString text;
    if (sentenceComplete() && diagramSentence->GetWordCount() > 0)
        text = QStringLiteral("\u2714 Sentence complete. Press Next to go on.");
    else if (mechanics())
        text = QStringLiteral("Choose a mark below, then click each word that needs it. "
                              "From the keyboard: 1 to 9 and 0 choose a mark, the arrows move "
                              "from word to word, Space marks.");
    else
        text = QStringLiteral("Choose a tool below, then click each word it fits. From the "
                              "keyboard: 1 to 9 and 0 choose a tool, the arrows move from word "
                              "to word, Space marks.");
    // Returning early on unchanged text keeps screen readers from announcing the same instruction
    // again.
    if (text == lblDiagramInstruction->text())
        return;
    // Completion is recognised by the check mark that starts the text, so that character must stay
    // first for the bold green style to apply.
    const bool complete = text.startsWith(QChar(0x2714));
    lblDiagramInstruction->setText(text);
    lblDiagramInstruction->setAccessibleName(text);
    QFont font = lblDiagramInstruction->font();
    font.setBold(complete);
    lblDiagramInstruction->setFont(font);
    QPalette colours = lblDiagramInstruction->palette();
    colours.setColor(QPalette::WindowText, complete ? QColor(0, 110, 0) : QColor(80, 80, 80));
    lblDiagramInstruction->setPalette(colours);
    // A name-change event makes screen readers read out the new instruction.
    if (QAccessible::isActive()) {
        QAccessibleEvent changed(lblDiagramInstruction, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&changed);
    }
}

void TDiagramPage::showExpectedMarks(bool shown)
{
    // The state is kept so that startSentence applies it to the next sentence, and so that word
    // clicks and digit keys are ignored while it is on.
    m_expectedMarksShown = shown;
    for (int i = 0; i < diagramSentence->GetWordCount(); ++i)
        diagramSentence->GetWord(i)->ShowExpected(shown);
    diagramSentence->update();
}

void TDiagramPage::WordMarked(TSVSentence& /*sentence*/, TSVWord& word)
{
    // A mark made under the answer would not be seen.
    if (m_expectedMarksShown)
        return;
    const auto pressed = std::find_if(toolList.cbegin(), toolList.cend(),
                                      [](const auto& tool) { return tool->Pressed; });
    // With no tool pressed, a click marks nothing, but completion is still checked below.
    if (pressed != toolList.cend()) {
        const TSpeechPart value = StrToSpeechPart((*pressed)->Code);
        bool refused = false;
        try {
            // A code of the other kind marks with the empty set, which no word refuses.
            if (mechanics())
                word.MarkPunctuation(TPunctuationSet(value));
            else
                word.MarkParts(TSpeechPartSet(value));
        } catch (const EInvalidMark&) {
            refused = true;
        }
        // The refusal report gives the word's position counting from 1, its text, and the marks it
        // expects.
        if (refused) {
            const QList<TSpeechPart> wanted =
                mechanics() ? word.ExpectedMarks().members() : word.ExpectedParts().members();
            m_engine.diagramMarkRefused({value, word.Index + 1, word.WordText(), wanted});
        }
    }
    // The instruction switches to its completion text before the engine is told that the sentence
    // is complete.
    if (sentenceComplete()) {
        showInstruction();
        m_engine.diagramSentenceComplete();
    }
}

void TDiagramPage::btnDiagramHelpClick()
{
    const auto answer = platform::showMessage(
        this, QStringLiteral("Reveal Answers"),
        QStringLiteral("This button will identify unmarked words in\rthis sentence but it will "
                       "lower your score.\r\rReveal answers?"),
        platform::MessageIcon::Question, QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    // No is the default answer, so pressing Enter leaves the score as it is.
    if (answer != QMessageBox::Yes)
        return;
    // Each revealed mark costs a penalty point.
    int revealed = 0;
    for (int i = 0; i < diagramSentence->GetWordCount(); ++i) {
        TSVWord& word = *diagramSentence->GetWord(i);
        if (mechanics()) {
            // The set difference reveals only what is still missing. For example, expected {noun,
            // subject} minus marked {noun} marks one value and adds 1 to revealed.
            for (TSpeechPart value : word.ExpectedMarks() - word.MarkedMarks()) {
                ++revealed;
                word.MarkPunctuation(TPunctuationSet(value));
            }
        } else {
            for (TSpeechPart value : word.ExpectedParts() - word.MarkedParts()) {
                ++revealed;
                word.MarkParts(TSpeechPartSet(value));
            }
        }
    }
    // One redraw after all the marks, and then the instruction, which now reads as complete.
    diagramSentence->marksChanged();
    showInstruction();
    if (m_help)
        m_help->setEnabled(false);
    // The engine receives the count and applies the penalty.
    m_engine.diagramAnswersRevealed(revealed);
}

void TDiagramPage::btnDiagramNextClick()
{
    // The engine receives whether the sentence was finished and decides what Next does.
    m_engine.diagramNext(sentenceComplete());
}

void TDiagramPage::btnDiagramCancelClick()
{
    m_engine.cancelTask();
}
