/*
 * Shows one student's report: a student chooser above a table of lessons and a table of the marks
 * this student confuses most. The window fills the chooser with setStudents, runs the report when
 * studentChosen is emitted, and hands the result to setReport, which keeps it for the title and
 * the CSV and print tables. m_shown tells a view showing a report from a cleared one, so
 * reportTitle and tables stay empty until setReport runs again.
 */
#include "reports/StudentView.h"

#include "platform/TextScale.h"
#include "reports/ReportLook.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QSignalBlocker>
#include <QTableWidget>

namespace reports {

StudentView::StudentView(QWidget* parent) : ReportView(parent)
{
    setObjectName(QStringLiteral("viewStudent"));
    auto* controls = new QHBoxLayout;
    auto* label = new QLabel(QStringLiteral("S&tudent:"), this);
    m_student = new QComboBox(this);
    m_student->setObjectName(QStringLiteral("cmbStudent"));
    m_student->setMinimumWidth(platform::scaled(260));
    label->setBuddy(m_student);
    controls->addWidget(label);
    controls->addWidget(m_student);
    controls->addStretch();
    body()->addLayout(controls);

    body()->addWidget(makeHeading(QStringLiteral("Lessons"), this));
    m_lessons =
        makeTable(QStringLiteral("gridStudentLessons"),
                  {QStringLiteral("Lesson"), QStringLiteral("Started"), QStringLiteral("Completed"),
                   QStringLiteral("Score"), QStringLiteral("Right at first try"),
                   QStringLiteral("Sentences"), QStringLiteral("Penalties"),
                   QStringLiteral("Helps"), QStringLiteral("Memory words wrong")},
                  this);
    body()->addWidget(m_lessons, 3);
    body()->addWidget(makeHeading(QStringLiteral("Marks this student confuses most"), this));
    m_confusions = makeTable(
        QStringLiteral("gridStudentConfusions"),
        {QStringLiteral("Marked as"), QStringLiteral("Where wanted"), QStringLiteral("Times")},
        this);
    body()->addWidget(m_confusions, 2);
    // A table view is announced by its own name, not by the heading above it.
    m_lessons->setAccessibleName(QStringLiteral("Lessons"));
    m_confusions->setAccessibleName(QStringLiteral("Marks this student confuses most"));

    // Each index change the user makes emits the chosen id; setStudents blocks this and emits only
    // when the choice has really changed.
    connect(m_student, &QComboBox::currentIndexChanged, this,
            [this] { Q_EMIT studentChosen(chosenUserId()); });
}

void StudentView::setStudents(const std::vector<Student>& students)
{
    // The previous choice is kept so a refilled list stays on the same student.
    const QString chosen = chosenUserId();
    {
        const QSignalBlocker quiet(m_student);
        m_student->clear();
        for (const Student& student : students)
            m_student->addItem(studentName(student), student.userId);
        // findData gives -1 when the student is gone or none was chosen, and max then picks the
        // first student.
        m_student->setCurrentIndex(std::max(0, m_student->findData(chosen)));
    }
    // Only a changed id starts a report, e.g. after the chosen student left the list; a refill
    // that keeps the same student starts none.
    if (chosenUserId() != chosen)
        Q_EMIT studentChosen(chosenUserId());
}

QString StudentView::chosenUserId() const
{
    return m_student->currentData().toString();
}

void StudentView::setReport(StudentReport report)
{
    m_report = std::move(report);
    m_shown = true;
    const bool attempts = m_report.attemptsRecorded;
    showAttemptsMissing(!attempts);
    std::vector<QStringList> rows;
    for (const StudentLesson& lesson : m_report.lessons) {
        const LessonStanding& standing = lesson.standing;
        QStringList row{lessonTitle(lesson.lesson), timeText(standing.started),
                        timeText(standing.completed), standingText(standing)};
        // Without recorded attempts a row has only four cells, and fillTable leaves the other
        // columns blank.
        if (attempts)
            row << shareText(lesson.questionsFirstTryRight, lesson.questionsAnswered)
                << QString::number(lesson.sentencesWorked) << QString::number(lesson.penalties)
                << QString::number(lesson.helpsUsed) << QString::number(lesson.memoryWordsWrong);
        rows.push_back(row);
    }
    // Columns 3 to 8, score through memory words, align right.
    fillTable(m_lessons, rows, {3, 4, 5, 6, 7, 8});
    // After fitting to contents, the lesson column is capped at 220 pixels so long titles do not
    // push the numbers away.
    m_lessons->setColumnWidth(0, std::min(m_lessons->columnWidth(0), 220));
    for (int row = 0; row < int(m_report.lessons.size()); ++row)
        m_lessons->item(row, 3)->setBackground(bandColor(m_report.lessons[row].standing.band));

    rows.clear();
    for (const Confusion& confusion : m_report.confusions)
        rows.push_back({markCaption(confusion.tried), markCaption(confusion.wanted),
                        QString::number(confusion.count)});
    fillTable(m_confusions, rows, {2});
    for (int column : {0, 1})
        m_confusions->setColumnWidth(column, std::max(m_confusions->columnWidth(column), 160));
}

void StudentView::clear()
{
    // Dropping the kept report and m_shown makes reportTitle and tables empty, which disables
    // export and print.
    m_report = {};
    m_shown = false;
    fillTable(m_lessons, {});
    fillTable(m_confusions, {});
    showAttemptsMissing(false);
}

QString StudentView::reportTitle() const
{
    return m_shown ? QStringLiteral("Student: ") + studentName(m_report.student) : QString();
}

std::vector<ReportTable> StudentView::tables() const
{
    return m_shown ? tablesOf(m_report) : std::vector<ReportTable>{};
}

} // namespace reports
