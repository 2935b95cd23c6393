#pragma once
// A student who knows every answer and works a lesson through the real pages and memory
// windows, reading the right answers from the rows each entry shows; whatever keeps an entry
// from being answered right is noted as a problem instead of stopping the walk.

#include "app/MainWindow.h"
#include "db/Names.h"
#include "db/Query.h"
#include "diagram/DiagramPage.h"
#include "diagram/PhraseReader.h"
#include "diagram/SVSentence.h"
#include "diagram/SVWord.h"
#include "diagram/SpeechPart.h"
#include "diagram/ToolPanel.h"
#include "lessons/AnswerChoices.h"
#include "lessons/AnswerLines.h"
#include "lessons/QuestionPage.h"
#include "memory/ClickLabel.h"
#include "memory/GroupDriver.h"
#include "memory/KeyWindow.h"
#include "platform/MessageBox.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTimer>
#include <QtTest>

namespace student {

// Answers each memory window as it comes up: a key's labels clicked in order, a group's
// words memorised and typed. Any other modal window, or one that does not close once
// answered, is closed and noted.
class MemoryAnswerer : public QObject
{
public:
    MemoryAnswerer(std::function<QString()> entry, QStringList& problems)
        : m_entry(std::move(entry)), m_problems(problems)
    {
        connect(&m_timer, &QTimer::timeout, this, [this] { poll(); });
        m_timer.start(50);
    }

private:
    static constexpr int closeLimitMs = 20000;

    void poll()
    {
        if (m_handled && !m_handled->isVisible())
            m_handled = nullptr;
        QWidget* window = QApplication::activeModalWidget();
        if (!window || !window->isVisible())
            return;
        if (window == m_handled) {
            if (m_since.elapsed() > closeLimitMs) {
                note(window->objectName() + QStringLiteral(" stayed open after it was answered"));
                window->close();
            }
            return;
        }
        m_handled = window;
        m_since.start();
        // Leave the poll before answering: the answer runs nested event loops.
        QTimer::singleShot(0, window, [this, window] { answer(window); });
    }

    void answer(QWidget* window)
    {
        if (auto* key = qobject_cast<memory::TfKey*>(window)) {
            for (const memory::KeyLabel& label : key->member().labels) {
                memory::ClickLabel* question = key->questionLabel(label.name);
                if (!question) {
                    note(QStringLiteral("the key has no label ") + label.name);
                    return;
                }
                QTest::mouseClick(question, Qt::LeftButton);
            }
        } else if (auto* group = qobject_cast<memory::TfGroup*>(window)) {
            group->activateWindow();
            if (!QTest::qWaitForWindowActive(group))
                note(group->objectName() + QStringLiteral(" never became active"));
            memorytest::memoriseAll(*group);
            memorytest::typeWords(*group, int(group->member().words().size()));
            memorytest::click(group->btnNext);
        } else {
            note(QStringLiteral("unexpected window ") + window->objectName());
            window->close();
        }
    }

    void note(const QString& problem) { m_problems << m_entry() + QStringLiteral(": ") + problem; }

    std::function<QString()> m_entry;
    QStringList& m_problems;
    QPointer<QWidget> m_handled;
    QElapsedTimer m_since;
    QTimer m_timer;
};

class ScriptedStudent
{
public:
    ScriptedStudent(TfMain& main, db::Database& database, const platform::MessageRecorder& messages)
        : m_main(main), m_database(database), m_messages(messages)
    {
    }

    // Opens the lesson with the focus mark and works its entries until the program leaves
    // for the lesson list. Returns what kept entries from being answered right, each line
    // naming the lesson and the entry.
    QStringList workLesson(const QString& lessonName)
    {
        m_lesson = lessonName;
        m_problems.clear();
        MemoryAnswerer memory([this] { return entry(); }, m_problems);
        qsizetype messagesSeen = m_messages.requests().size();
        m_main.btnLessonOpen->click();
        noteMessages(messagesSeen, QStringLiteral("opening"));
        while (page() != m_main.tabLesson) {
            const TLessonState before = m_main.state;
            const QWidget* shown = page();
            const QString working = entry();
            messagesSeen = m_messages.requests().size();
            if (shown == m_main.tabReview) {
                m_main.btnReviewNext->click();
            } else if (shown == m_main.tabQA) {
                answerQuestion();
            } else if (shown == m_main.tabDiagram) {
                markSentence();
                m_main.btnDiagramNext->click();
            } else {
                m_problems << working + QStringLiteral(": no page to work (") +
                                  (shown ? shown->objectName() : QStringLiteral("none")) + ")";
                break;
            }
            noteMessages(messagesSeen, working);
            if (page() == shown && m_main.state.taskIndex == before.taskIndex &&
                m_main.state.currentTask == before.currentTask) {
                m_problems << working + QStringLiteral(": the entry did not move on");
                leave(shown);
                break;
            }
        }
        return m_problems;
    }

    // Answers right every question from the one shown on, until another kind of page comes.
    // Returns what kept a question from being answered right.
    QStringList answerQuestionsOnward(const QString& lessonName)
    {
        m_lesson = lessonName;
        m_problems.clear();
        while (page() == m_main.tabQA) {
            const TLessonState before = m_main.state;
            answerQuestion();
            if (page() == m_main.tabQA && m_main.state.currentTask == before.currentTask) {
                m_problems << entry() + QStringLiteral(": the question did not move on");
                break;
            }
        }
        return m_problems;
    }

private:
    QWidget* page() const { return m_main.PageControl->currentWidget(); }

    QString entry() const
    {
        const TLesson& task = m_main.state.currentTask;
        return QStringLiteral("%1 lesson %2 \"%3\" task %4 problem %5 (type %6)")
            .arg(m_main.state.workbookPrefix)
            .arg(m_main.state.lessonID)
            .arg(m_lesson)
            .arg(task.taskID)
            .arg(task.problemID)
            .arg(task.taskType);
    }

    void noteMessages(qsizetype from, const QString& working)
    {
        const auto& requests = m_messages.requests();
        for (qsizetype i = from; i < requests.size(); ++i)
            m_problems << working + QStringLiteral(": message \"") + requests[i].caption +
                              QStringLiteral(": ") + requests[i].text + "\"";
    }

    void leave(const QWidget* shown)
    {
        if (shown == m_main.tabReview)
            m_main.btnReviewCancel->click();
        else if (shown == m_main.tabQA)
            m_main.btnQACancel->click();
        else if (shown == m_main.tabDiagram)
            m_main.btnDiagramCancel->click();
    }

    // The entry's row of the workbook table with the given suffix, opened on `query`.
    void openEntryRow(db::Query& query, const QString& table, const QString& columns)
    {
        query.setSql(QStringLiteral("SELECT %1 FROM %2 WHERE lesson_id = :lid AND task_id = "
                                    ":task AND problem_id = :prb")
                         .arg(columns, db::workbookTable(m_main.state.workbookPrefix, table)));
        query.setParam(QStringLiteral("lid"), m_main.state.lessonID);
        query.setParam(QStringLiteral("task"), m_main.state.currentTask.taskID);
        query.setParam(QStringLiteral("prb"), m_main.state.currentTask.problemID);
        query.open();
    }

    // Chooses the answer line marked right in the question's row, then Next.
    void answerQuestion()
    {
        db::Query query(m_database);
        openEntryRow(query, QStringLiteral("Question"), QStringLiteral("answers"));
        const TParsedAnswers answers =
            parseAnswers(query.eof() ? QString() : query.fieldAsString(QStringLiteral("answers")));
        query.close();
        if (answers.correct < 0)
            m_problems << entry() + QStringLiteral(": no answer line is marked right");
        else
            m_main.questionPage()->radioQA->button(answers.correct)->click();
        m_main.btnQANext->click();
    }

    // Marks every word of the problem's phrase with each code it lists: the code's tool,
    // then the word, both clicked with the mouse.
    void markSentence()
    {
        db::Query query(m_database);
        openEntryRow(query, QStringLiteral("Diagram"), QStringLiteral("phrase, problem_type"));
        if (query.eof()) {
            m_problems << entry() + QStringLiteral(": the problem has no row");
            return;
        }
        const QString phrase = query.fieldAsString(QStringLiteral("phrase"));
        const bool mechanics =
            query.fieldAsInteger(QStringLiteral("problem_type")) == diagram::mechanicsProblem;
        query.close();

        int word = 0;
        for (const QString& line : diagram::SplitLines(phrase)) {
            QStringList fields;
            if (diagram::SplitText(line, QStringLiteral("|"), fields) == 0)
                continue; // an empty line makes no word
            QStringList codes;
            diagram::SplitText(fields.value(1), QStringLiteral(","), codes);
            for (const QString& code : codes) {
                if (!(mechanics && diagram::isForceCode(code)))
                    mark(code, word);
            }
            ++word;
        }
    }

    void mark(const QString& code, int index)
    {
        const QString where = entry() + QStringLiteral(": word %1 code %2: ").arg(index).arg(code);
        TDiagramPage& diagramPage = *m_main.diagramPage();
        TToolPanel* tool = nullptr;
        for (const auto& item : diagramPage.toolList) {
            if (item->Code.compare(code, Qt::CaseInsensitive) == 0)
                tool = item->Panel;
        }
        TSVSentence* sentence = diagramPage.diagramSentence;
        if (!tool || !tool->isVisible()) {
            m_problems << where + (tool ? QStringLiteral("its tool is out of view")
                                        : QStringLiteral("no tool"));
            return;
        }
        if (index >= sentence->GetWordCount()) {
            m_problems << where + QStringLiteral("no such word shown");
            return;
        }
        QTest::mouseClick(tool, Qt::LeftButton);
        sentence->grab(); // as on screen: mechanics words laid out as they show now
        const QPoint centre = sentence->GetWord(index)->BoundsRect().center();
        if (!sentence->rect().contains(centre))
            m_problems << where + QStringLiteral("the word lies outside the sentence control");
        QTest::mouseClick(sentence, Qt::LeftButton, {}, centre);
    }

    TfMain& m_main;
    db::Database& m_database;
    const platform::MessageRecorder& m_messages;
    QString m_lesson;
    QStringList m_problems;
};

} // namespace student
