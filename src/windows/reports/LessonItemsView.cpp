/*
 * Builds the lesson items page: a lesson chooser above three tables in a vertical splitter, for
 * questions, sentences and words. fillLessonChooser, which ConfusionView also uses, refills a
 * chooser while keeping its choice. setLessons emits lessonChosen only when that choice changed,
 * and the owner then passes the lesson's items to setItems. setItems flattens the items into table
 * rows. clear, reportTitle and tables all follow m_shown, so nothing is offered for printing
 * before items arrive.
 */
#include "reports/LessonItemsView.h"

#include "platform/TextScale.h"
#include "reports/ReportLook.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QSplitter>
#include <QTableWidget>
#include <QVBoxLayout>

namespace reports {

namespace {

// Wraps a table under a heading in a margin-free box that the splitter can hold as one pane.
QWidget* titled(const QString& heading, QWidget* table, QWidget* parent)
{
    auto* box = new QWidget(parent);
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(makeHeading(heading, box));
    layout->addWidget(table);
    table->setParent(box);
    // A table view is announced by its own name, not by the heading above it.
    table->setAccessibleName(heading);
    return box;
}

QString marksText(const std::vector<diagram::TSpeechPart>& marks)
{
    QStringList captions;
    for (diagram::TSpeechPart mark : marks)
        captions << markCaption(mark);
    return captions.join(QStringLiteral(", "));
}

} // namespace

bool fillLessonChooser(QComboBox* chooser, const std::vector<Lesson>& lessons)
{
    // The current choice is remembered by its data (the lesson id), not by its index, because the
    // indexes change during the refill.
    const QVariant chosen = chooser->currentData();
    // Signals stay blocked during the refill, so the removals and additions fire no index change.
    // The caller decides from the return value whether to announce a change.
    const QSignalBlocker quiet(chooser);
    // A chooser without the property reads 0 here, so all of its items are removed.
    const int fixedItems = chooser->property("fixedItems").toInt();
    while (chooser->count() > fixedItems)
        chooser->removeItem(chooser->count() - 1);
    for (const Lesson& lesson : lessons)
        chooser->addItem(lessonTitle(lesson), lesson.lessonId);
    // findData gives -1 when the old lesson is gone, and max turns that into the first item.
    chooser->setCurrentIndex(std::max(0, chooser->findData(chosen)));
    // True when the choice differs from before. For example, a first fill of an empty lesson
    // chooser changes an invalid value to the first lesson's id. An empty list on an empty chooser
    // gives false.
    return chooser->currentData() != chosen;
}

LessonItemsView::LessonItemsView(QWidget* parent) : ReportView(parent)
{
    setObjectName(QStringLiteral("viewLessonItems"));
    auto* controls = new QHBoxLayout;
    auto* label = new QLabel(QStringLiteral("&Lesson:"), this);
    m_lesson = new QComboBox(this);
    m_lesson->setObjectName(QStringLiteral("cmbLesson"));
    m_lesson->setMinimumWidth(platform::scaled(260));
    label->setBuddy(m_lesson);
    controls->addWidget(label);
    controls->addWidget(m_lesson);
    controls->addStretch();
    body()->addLayout(controls);

    auto* splitter = new QSplitter(Qt::Vertical, this);
    m_questions = makeTable(QStringLiteral("gridQuestions"),
                            {QStringLiteral("Question"), QStringLiteral("Right at first try"),
                             QStringLiteral("Wrong answer"), QStringLiteral("Chosen")},
                            this);
    m_sentences = makeTable(QStringLiteral("gridSentences"),
                            {QStringLiteral("Sentence"), QStringLiteral("Students"),
                             QStringLiteral("Average penalties"), QStringLiteral("Helps")},
                            this);
    m_words = makeTable(QStringLiteral("gridWords"),
                        {QStringLiteral("Word"), QStringLiteral("Wanted"),
                         QStringLiteral("Marked as"), QStringLiteral("Times refused")},
                        this);
    splitter->addWidget(titled(QStringLiteral("Questions"), m_questions, splitter));
    splitter->addWidget(titled(QStringLiteral("Sentences"), m_sentences, splitter));
    splitter->addWidget(
        titled(QStringLiteral("Words most often marked wrongly"), m_words, splitter));
    splitter->setChildrenCollapsible(false);
    body()->addWidget(splitter, 1);

    connect(m_lesson, &QComboBox::currentIndexChanged, this,
            [this] { Q_EMIT lessonChosen(chosenLessonId()); });
}

void LessonItemsView::setLessons(const std::vector<Lesson>& lessons)
{
    if (fillLessonChooser(m_lesson, lessons))
        Q_EMIT lessonChosen(chosenLessonId());
}

int LessonItemsView::chosenLessonId() const
{
    // With no lessons loaded, the current data is invalid and this returns 0.
    return m_lesson->currentData().toInt();
}

void LessonItemsView::setItems(LessonItems items)
{
    m_items = std::move(items);
    m_shown = true;
    showAttemptsMissing(!m_items.attemptsRecorded);

    std::vector<QStringList> rows;
    for (const QuestionItem& question : m_items.questions) {
        QStringList first{question.question,
                          shareText(question.firstTriesRight, question.firstTries)};
        // A question without wrong answers takes a single row of two cells.
        if (question.wrongAnswers.empty()) {
            rows.push_back(first);
            continue;
        }
        for (std::size_t i = 0; i < question.wrongAnswers.size(); ++i) {
            const AnswerCount& wrong = question.wrongAnswers[i];
            // Only the first wrong answer repeats the question and its share. Later ones leave
            // those two cells empty, so a question with two wrong answers gives [question, share,
            // a1, n1] and then ["", "", a2, n2].
            QStringList row = i == 0 ? first : QStringList{QString(), QString()};
            rows.push_back(row << wrong.answer << QString::number(wrong.chosen));
        }
    }
    fillTable(m_questions, rows, {1, 3});

    rows.clear();
    for (const SentenceItem& sentence : m_items.sentences)
        rows.push_back({sentence.sentence, QString::number(sentence.students),
                        decimalText(sentence.averagePenalties), QString::number(sentence.helps)});
    fillTable(m_sentences, rows, {1, 2, 3});

    rows.clear();
    for (const WordItem& word : m_items.words) {
        QStringList markedAs;
        for (const Confusion& confusion : word.markedAs)
            markedAs
                << QStringLiteral("%1 (%2)").arg(markCaption(confusion.tried)).arg(confusion.count);
        // A word that wants no mark of the tried kind refuses every one.
        const QString wanted =
            word.wanted.empty() ? QStringLiteral("no mark") : marksText(word.wanted);
        rows.push_back({word.word, wanted, markedAs.join(QStringLiteral(", ")),
                        QString::number(word.refusals)});
    }
    fillTable(m_words, rows, {3});
    // The first column of the questions and sentences tables is capped at 520 pixels. The words
    // table keeps whatever width fillTable gave it.
    for (QTableWidget* table : {m_questions, m_sentences})
        table->setColumnWidth(0, std::min(table->columnWidth(0), 520));
}

void LessonItemsView::clear()
{
    m_items = {};
    m_shown = false;
    for (QTableWidget* table : {m_questions, m_sentences, m_words})
        fillTable(table, {});
    // The missing-attempts notice is hidden, because with nothing shown there is nothing for it to
    // qualify.
    showAttemptsMissing(false);
}

QString LessonItemsView::reportTitle() const
{
    // The title is empty until items are shown, the same rule tables() follows.
    return m_shown ? QStringLiteral("Lesson items: ") + lessonTitle(m_items.lesson) : QString();
}

std::vector<ReportTable> LessonItemsView::tables() const
{
    return m_shown ? tablesOf(m_items) : std::vector<ReportTable>{};
}

} // namespace reports
