#pragma once
// The diagram page: shows one diagram or mechanics problem at a time in the sentence control
// with a row of tools below it, and marks the words the student marks. The lesson engine
// judges: a refused mark, Help and Next go to it, and it starts each problem here.

#include "diagram/PhraseReader.h"
#include "lessons/ContentStore.h"

#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

class QLabel;
class QPushButton;
class TSVSentence;
class TToolPanel;
namespace lessons {
class LessonEngine;
}
namespace diagram {
class TSVWord;
}

// One tool: the code it stands for, as first written in the sentence, and its panel.
class TButtonItem
{
public:
    TButtonItem(const QString& code, TToolPanel* panel) : Code(code), Panel(panel) {}
    ~TButtonItem();
    TButtonItem(const TButtonItem&) = delete;
    TButtonItem& operator=(const TButtonItem&) = delete;

    QString Code;
    TToolPanel* Panel; // owned
    bool Pressed = false;
};

class TDiagramPage : public QWidget, private diagram::TToolMaker
{
    Q_OBJECT
public:
    explicit TDiagramPage(lessons::LessonEngine& engine, QWidget* parent = nullptr);
    ~TDiagramPage() override;

    // The page's buttons, which stand in the main window's button bar in this order (Cancel
    // between Help and Next, when there is one).
    void setButtons(QPushButton* help, QPushButton* next, QPushButton* cancel = nullptr);

    // Sets up the sentence and tools of a problem in place of the last one's.
    void startSentence(const lessons::TDiagramProblem& problem);
    void MakeTool(const QString& code) override;
    void ClearTools();
    void ToolClick(QWidget* sender);
    void WordMarked(TSVSentence& sentence, diagram::TSVWord& word);
    void panelDiagramResize();
    void btnDiagramHelpClick();
    void btnDiagramNextClick();
    void btnDiagramCancelClick();

    // Every word has received all it expects.
    bool sentenceComplete() const;

    // Shows every word with all it expects, for an author to compare with what they meant,
    // or takes that away again; nothing is marked or scored, and the words take no clicks
    // while it shows. It stays on for the problems that follow until it is switched off.
    void showExpectedMarks(bool shown);
    bool expectedMarksShown() const { return m_expectedMarksShown; }

    TSVSentence* diagramSentence = nullptr;
    // What to do, above the sentence; it says so once the sentence is complete.
    QLabel* lblDiagramInstruction = nullptr;
    QWidget* panelDiagram = nullptr;
    std::vector<std::unique_ptr<TButtonItem>> toolList;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QStringList ToolCodes() const override;
    // The problem's type is the engine's; the page reads it rather than keep a copy.
    bool mechanics() const;
    void showInstruction();

    lessons::LessonEngine& m_engine;
    QPushButton* m_help = nullptr;
    QPushButton* m_next = nullptr;
    QPushButton* m_cancel = nullptr;
    bool m_expectedMarksShown = false;
};
