#pragma once
// The diagram page: runs one diagram or mechanics problem at a time in the sentence control
// with a row of tools below it, judges each mark, counts penalties and records the outcome.
// The main window gives it the lesson state and database and does what lies beyond the page
// (sound, moving on to the next entry, showing the lesson list) through its Host.

#include "diagram/PhraseReader.h"
#include "lessons/LessonState.h"

#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

class QPushButton;
class TSVSentence;
class TToolPanel;
namespace db {
class Database;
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
    struct Host
    {
        std::function<void(const QString&)> PlayAudio;
        std::function<void()> StopAudio;
        // Records the finished problem, then starts the next entry.
        std::function<void(int problemID, int possible, int earned, int errors)> finishTask;
        // Starts the next entry with nothing recorded.
        std::function<void()> nextTask;
        std::function<void()> showLessonPage;
        // Runs a handler of the page's own controls so that no exception escapes it.
        std::function<void(const std::function<void()>&)> runHandler;
    };

    explicit TDiagramPage(Host host, QWidget* parent = nullptr);
    ~TDiagramPage() override;

    // The page's Help and Next buttons, which stand in the main window's button bar.
    void setButtons(QPushButton* help, QPushButton* next);

    // Sets up the problem of state.currentTask; diagramTag is 0 until the introduction has
    // played since the lesson page was last shown. Throws EffDatabaseError.
    void StartDiagramTask(db::Database& database, TLessonState& state, int& diagramTag);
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

    TSVSentence* diagramSentence = nullptr;
    QWidget* panelDiagram = nullptr;
    std::vector<std::unique_ptr<TButtonItem>> toolList;
    quint8 problemType = 0;
    int problemPoints = 0;
    int problemErrors = 0;
    bool answersRevealed = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QStringList ToolCodes() const override;
    bool mechanics() const { return problemType == diagram::mechanicsProblem; }
    void guarded(const std::function<void()>& handler);
    // Stores the penalty just counted while the penalties do not exceed the points.
    void recordPenalty();
    bool recordScore(int problemID, int possible, int earned, int errors);
    void warn(const QString& text, const QString& caption = QStringLiteral("Diagramming Error"));

    Host m_host;
    db::Database* m_database = nullptr;
    TLessonState* m_state = nullptr;
    QPushButton* m_help = nullptr;
    QPushButton* m_next = nullptr;
};
