// The teacher's reports over a class that worked its lessons through the lesson engine, on
// both engines: every figure each report shows, the students a filter picks and their order,
// how few statements the class overview and a student take, cancelling between statements,
// a database that predates the attempts table, and what does not exist.

#include "ClassScenario.h"

#include "db/AttemptCounts.h"
#include "db/DatabaseError.h"
#include "lessons/LessonList.h"
#include "lessons/Progress.h"
#include "reports/ReportQueries.h"
#include "reports/ReportTables.h"
#include "users/UserDeletion.h"

#include <QtTest>

using namespace classscenario;
using namespace reports;

namespace {

// The names are indexed by ScoreBand's integer value, so they must stay in the enum's order.
QString bandText(ScoreBand band)
{
    static const char* const names[] = {"not started", "in progress", "under 70", "passed"};
    return QLatin1String(names[int(band)]);
}

// The score is formatted as the lesson list does, through a float and the C locale, so the decimal
// point is always '.', as in 66.67; a missing score shows as "-".
QString scoreText(std::optional<double> score)
{
    return score ? lessons::formatScore(float(*score), QLocale::c()) : QStringLiteral("-");
}

// The cells keep their order, one tried>wanted x count each: tried 7, wanted 4 and count 2 read
// "7>4x2", and cells are separated by single spaces.
QString confusionText(const std::vector<Confusion>& cells)
{
    QStringList texts;
    for (const Confusion& cell : cells)
        texts << QStringLiteral("%1>%2x%3").arg(cell.tried).arg(cell.wanted).arg(cell.count);
    return texts.join(QLatin1Char(' '));
}

// band|score|answered|first try right|sentences|penalties|Help|memory words
QString figures(const StudentLesson& lesson)
{
    // Each later arg fills the lowest marker still open, so the fields come out in the order of
    // the comment above.
    return QStringLiteral("%1|%2|%3|%4|%5|%6|%7|%8")
        .arg(bandText(lesson.standing.band), scoreText(lesson.standing.score))
        .arg(lesson.questionsAnswered)
        .arg(lesson.questionsFirstTryRight)
        .arg(lesson.sentencesWorked)
        .arg(lesson.penalties)
        .arg(lesson.helpsUsed)
        .arg(lesson.memoryWordsWrong);
}

using diagram::PS_ADJECTIVE;
using diagram::PS_NOUN;
using diagram::PS_SIMPLE_PREDICATE;
using diagram::PS_SIMPLE_SUBJECT;
using diagram::PUNC_COMMA;
using diagram::PUNC_PERIOD;

} // namespace

class ReportQueriesTest : public QObject
{
    Q_OBJECT
public:
    // One instance is made per engine, and main runs the whole class once for each.
    explicit ReportQueriesTest(db::Engine engine) : m_db(engine) {}

private:
    LessonFixture m_db;

    db::Database& database() { return m_db.database(); }

    // The class of ClassScenario.h in the database just started; on a version-1 database
    // Ada's run through Nouns alone.
    void fillClass()
    {
        addContent(m_db);
        // Below schema version 2 only adaWorksNouns is played instead of the full class run, and
        // the version-one test reads that back.
        if (database().schemaVersion() >= 2)
            workTheLessons(database());
        else
            adaWorksNouns(database());
    }

    // This is the score the lesson list computes, as a float; tests widen it to double and compare
    // it exactly with the report's.
    float lessonListScore(const QString& user, int lesson)
    {
        return lessons::lessonScore(database(), user, sv, lesson);
    }

private Q_SLOTS:
    // Every cell of the overview: bands, the scores as the lesson list computes them, the dates
    // of the history, each student's average and the totals of each lesson.
    void theOverviewShowsEachStudentsStanding()
    {
        LESSON_FIXTURE_START(m_db, "syntavo_report_queries");
        fillClass();
        // An empty filter picks every student.
        const ClassOverview overview = classOverview(database(), sv, {}, OverviewOrder::ByName);
        QCOMPARE(overview.workbookName, workbookName);
        // The lessons follow the workbook's order, Nouns then Commas.
        QCOMPARE(overview.lessons.size(), size_t(2));
        QCOMPARE(overview.lessons[0].lessonId, nouns);
        QCOMPARE(overview.lessons[0].name, nounsName);
        QCOMPARE(overview.lessons[1].lessonId, commas);

        // Each row is flattened to id|first|last, one "band score" per lesson, then the average,
        // so the whole table is compared at once.
        QStringList rows;
        for (const OverviewRow& row : overview.students) {
            QStringList cells{row.student.userId, row.student.firstName, row.student.lastName};
            for (const LessonStanding& standing : row.lessons)
                cells << bandText(standing.band) + ' ' + scoreText(standing.score);
            cells << scoreText(row.average);
            rows << cells.join(QLatin1Char('|'));
        }
        // The average counts only lessons that have a score: ADA's 66.67 alone gives 66.67, and
        // CY, with none, shows "-".
        QCOMPARE(rows, QStringList({"ADA|Ada|Lovelace|under 70 66.67|in progress -|66.67",
                                    "BOB|Bob|Zimmer|passed 83.33|not started -|83.33",
                                    QStringLiteral("CY|Cyrille|Énard|in progress -|in progress "
                                                   "-|-")}));
        // To the bit what the lesson list shows.
        QCOMPARE(*overview.students[0].lessons[0].score, double(lessonListScore("ADA", nouns)));
        QCOMPARE(*overview.students[1].lessons[0].score, double(lessonListScore("BOB", nouns)));

        // Every standing's dates must match the fixture's history row, and the band is NotStarted
        // exactly when no such row exists.
        for (const OverviewRow& row : overview.students) {
            for (size_t i = 0; i < row.lessons.size(); ++i) {
                const LessonStanding& standing = row.lessons[i];
                const auto history =
                    m_db.history(row.student.userId, sv, overview.lessons[i].lessonId);
                QCOMPARE(standing.started, history.started);
                QCOMPARE(standing.completed, history.ended);
                QCOMPARE(standing.band == ScoreBand::NotStarted, !history.exists);
            }
        }

        // Nouns has 3 started and 2 completed, with (66.67 + 83.33) / 2 = 75.00, which is also the
        // median of two scores; Commas has no score, so neither figure is set.
        QCOMPARE(overview.totals.size(), size_t(2));
        const LessonTotals& nounsTotals = overview.totals[0];
        QCOMPARE(nounsTotals.started, 3);
        QCOMPARE(nounsTotals.completed, 2);
        QCOMPARE(scoreText(nounsTotals.average), QString("75.00"));
        QCOMPARE(scoreText(nounsTotals.median), QString("75.00"));
        const LessonTotals& commasTotals = overview.totals[1];
        QCOMPARE(commasTotals.started, 2);
        QCOMPARE(commasTotals.completed, 0);
        QVERIFY(!commasTotals.average && !commasTotals.median);
    }

    // Which students a filter picks, never the administrator, and in which order.
    void theFilterAndTheOrderPickTheRows_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("byScore");
        QTest::addColumn<QStringList>("users");
        QTest::newRow("everyone by name") << "" << false << QStringList{"ADA", "BOB", "CY"};
        // By score the highest average comes first, BOB's 83.33 before ADA's 66.67, and CY, with
        // no average, comes last.
        QTest::newRow("everyone by score") << "" << true << QStringList{"BOB", "ADA", "CY"};
        QTest::newRow("user ID, any case") << "bo" << false << QStringList{"BOB"};
        QTest::newRow("last name") << "zIMM" << false << QStringList{"BOB"};
        // "a" matches ADA by ID and names, and CY only through the last name; BOB's ID and names
        // contain no a.
        QTest::newRow("first and last names") << "a" << false << QStringList{"ADA", "CY"};
        QTest::newRow("accent as written") << QStringLiteral("Énard") << false << QStringList{"CY"};
        QTest::newRow("accent in lower case")
            << QStringLiteral("énard") << false << QStringList{"CY"};
        // Case folding must cover the non-ASCII É in both directions.
        QTest::newRow("accent in upper case")
            << QStringLiteral("ÉNARD") << false << QStringList{"CY"};
        // An administrator is never listed, even when the text matches.
        QTest::newRow("an administrator") << "tess" << false << QStringList{};
        // In SQL LIKE both % and _ match any characters; taken literally they match no student, so
        // the list stays empty.
        QTest::newRow("a percent sign is no wildcard") << "%" << false << QStringList{};
        QTest::newRow("an underscore is no wildcard") << "_" << false << QStringList{};
    }
    void theFilterAndTheOrderPickTheRows()
    {
        QFETCH(QString, text);
        QFETCH(bool, byScore);
        QFETCH(QStringList, users);
        LESSON_FIXTURE_START(m_db, "syntavo_report_queries");
        fillClass();
        const ClassOverview overview = classOverview(
            database(), sv, {text}, byScore ? OverviewOrder::ByScore : OverviewOrder::ByName);
        QStringList shown;
        for (const OverviewRow& row : overview.students)
            shown << row.student.userId;
        QCOMPARE(shown, users);
        // students() takes only the filter, so it is checked in name order alone, where it must
        // list the same IDs as the overview.
        if (!byScore) {
            QStringList listed;
            for (const Student& student : students(database(), {text}))
                listed << student.userId;
            QCOMPARE(listed, users);
        }
    }

    void aStudentsReportCountsWhatTheyTried_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QStringList>("lessons"); // Nouns, Commas: figures()
        QTest::addColumn<QString>("confusions");
        // Read against figures(): ADA answered 2 questions, 1 right on the first try, worked one
        // sentence with 1 penalty and 1 memory word wrong, and used Help once in Commas.
        QTest::newRow("completed and left after Help")
            << "ADA" << QStringList{"under 70|66.67|2|1|1|1|0|1", "in progress|-|0|0|1|1|1|0"}
            << QStringLiteral("%1>%2x1 %1>%3x1 %4>%5x1")
                   .arg(PS_ADJECTIVE)
                   .arg(PS_NOUN)
                   .arg(PS_SIMPLE_SUBJECT)
                   .arg(PUNC_PERIOD)
                   .arg(PUNC_COMMA);
        // A lesson never started shows its band and nothing but zeros.
        QTest::newRow("completed, one lesson not started")
            << "BOB" << QStringList{"passed|83.33|2|2|1|2|0|0", "not started|-|0|0|0|0|0|0"}
            << QStringLiteral("%1>%3x1 %2>%3x1")
                   .arg(PS_NOUN)
                   .arg(PS_ADJECTIVE)
                   .arg(PS_SIMPLE_PREDICATE);
        QTest::newRow("both lessons unfinished")
            << "CY" << QStringList{"in progress|-|1|0|0|0|0|0", "in progress|-|0|0|1|1|0|0"}
            << QStringLiteral("%1>%2x1").arg(PUNC_PERIOD).arg(PUNC_COMMA);
    }
    void aStudentsReportCountsWhatTheyTried()
    {
        QFETCH(QString, user);
        QFETCH(QStringList, lessons);
        QFETCH(QString, confusions);
        LESSON_FIXTURE_START(m_db, "syntavo_report_queries");
        fillClass();
        const StudentReport report = studentReport(database(), sv, user);
        QCOMPARE(report.student.userId, user);
        QCOMPARE(report.workbookName, workbookName);
        // The current schema records attempts, and the report says so.
        QVERIFY(report.attemptsRecorded);
        QStringList shown;
        for (const StudentLesson& lesson : report.lessons)
            shown << figures(lesson);
        QCOMPARE(shown, lessons);
        QCOMPARE(report.lessons[0].lesson.lessonId, nouns);
        QCOMPARE(report.lessons[1].lesson.name, QString("Commas"));
        QCOMPARE(confusionText(report.confusions), confusions);
        // The report's Nouns dates must equal the fixture's history row for the same student.
        const auto history = m_db.history(user, sv, nouns);
        QCOMPARE(report.lessons[0].standing.started, history.started);
        QCOMPARE(report.lessons[0].standing.completed, history.ended);
    }

    // The class-wide reports read the counts kept as the attempts are written, or on a
    // database that predates them count the attempts themselves: both give the same figures.
    void countedOrNot_data()
    {
        QTest::addColumn<int>("version");
        QTest::newRow("counts kept") << db::schema::currentVersion;
        // countsVersion - 1 is the last schema before the kept counts, so there the reports must
        // count the attempts themselves.
        QTest::newRow("attempts alone") << db::schema::countsVersion - 1;
    }

    // Each question's first tries and wrong lines, each sentence's students, penalties and
    // Help, each word's refusals, in both lessons.
    void aLessonsItemsCountTheClassesTries_data() { countedOrNot_data(); }
    // Reusing the version column runs this test on both schemas.
    void aLessonsItemsCountTheClassesTries()
    {
        QFETCH(int, version);
        LESSON_FIXTURE_START(m_db, "syntavo_report_queries", version);
        fillClass();
        const LessonItems items = lessonItems(database(), sv, nouns);
        QCOMPARE(items.lesson.name, nounsName);
        QCOMPARE(items.lesson.sequence, 1);
        QVERIFY(items.attemptsRecorded);
        QStringList questions;
        for (const QuestionItem& item : items.questions) {
            QStringList wrong;
            for (const AnswerCount& answer : item.wrongAnswers)
                wrong << QStringLiteral("%1:%2x%3")
                             .arg(answer.answerLine)
                             .arg(answer.answer)
                             .arg(answer.chosen);
            // One line per question: task.problem, text, right answer line, first tries right out
            // of all first tries, then each wrong answer as line:text x count.
            questions << QStringLiteral("%1.%2 %3 right %4, %5 of %6 first tries; %7")
                             .arg(item.taskId)
                             .arg(item.problemId)
                             .arg(item.question)
                             .arg(item.rightAnswerLine)
                             .arg(item.firstTriesRight)
                             .arg(item.firstTries)
                             .arg(wrong.join(' '));
        }
        // Wrong answers are listed even when never picked, like mouses with 0, and their counts
        // are not limited to first tries: question 1.1 has 3 − 1 = 2 wrong first tries but 2 + 1 =
        // 3 wrong picks.
        QCOMPARE(
            questions,
            QStringList({"1.1 Which word is a noun? right 1, 1 of 3 first tries; 0:runx2 2:bluex1",
                         "1.2 The plural of mouse? right 0, 2 of 2 first tries; 1:mousesx0"}));
        QCOMPARE(items.sentences.size(), size_t(1));
        const SentenceItem& sentence = items.sentences[0];
        // The average penalty is taken over the students who worked the sentence: ADA's 1 and
        // BOB's 2 give (1 + 2) / 2 = 1.5.
        QCOMPARE(QStringLiteral("%1.%2 %3: %4 students, %5 penalties, %6 Help")
                     .arg(sentence.taskId)
                     .arg(sentence.problemId)
                     .arg(sentence.sentence)
                     .arg(sentence.students)
                     .arg(sentence.averagePenalties)
                     .arg(sentence.helps),
                 QString("2.1 Birds sing: 2 students, 1.5 penalties, 0 Help"));
        QStringList words;
        for (const WordItem& word : items.words) {
            QStringList wanted;
            for (const diagram::TSpeechPart mark : word.wanted)
                wanted << QString::number(mark);
            words << QStringLiteral("%1.%2 #%3 %4 wants %5: %6 (%7)")
                         .arg(word.taskId)
                         .arg(word.problemId)
                         .arg(word.wordPosition)
                         .arg(word.word, wanted.join(','), confusionText(word.markedAs))
                         .arg(word.refusals);
        }
        // The word with 2 refusals comes before the one with 1, so the list does not follow word
        // position.
        QCOMPARE(words, QStringList({QStringLiteral("2.1 #2 sing wants %1: %2>0x1 %3>0x1 (2)")
                                         .arg(PS_SIMPLE_PREDICATE)
                                         .arg(PS_NOUN)
                                         .arg(PS_ADJECTIVE),
                                     QStringLiteral("2.1 #1 Birds wants %1,%2: %3>0x1 (1)")
                                         .arg(PS_NOUN)
                                         .arg(PS_SIMPLE_SUBJECT)
                                         .arg(PS_ADJECTIVE)}));

        // The mechanics sentence as the student first sees it, without its marks.
        const LessonItems commaItems = lessonItems(database(), sv, commas);
        // Commas has one question with no first tries that still lists a wrong answer, and one
        // sentence worked by 2 students with 1 penalty on average and 1 Help.
        QCOMPARE(commaItems.questions.size(), size_t(1));
        QCOMPARE(commaItems.questions[0].firstTries, 0);
        QCOMPARE(commaItems.questions[0].wrongAnswers.size(), size_t(1));
        QCOMPARE(commaItems.questions[0].wrongAnswers[0].answer, QString("no"));
        QCOMPARE(commaItems.sentences.size(), size_t(1));
        QCOMPARE(commaItems.sentences[0].sentence, QString("Yes sir"));
        QCOMPARE(commaItems.sentences[0].students, 2);
        QCOMPARE(commaItems.sentences[0].averagePenalties, 1.0);
        QCOMPARE(commaItems.sentences[0].helps, 1);
        QCOMPARE(commaItems.words.size(), size_t(1));
        QCOMPARE(commaItems.words[0].word, QString("Yes"));
        QCOMPARE(commaItems.words[0].wanted, std::vector<diagram::TSpeechPart>{PUNC_COMMA});
        // The comma after Yes was marked as a period twice.
        QCOMPARE(confusionText(commaItems.words[0].markedAs),
                 QStringLiteral("%1>0x2").arg(PUNC_PERIOD));
    }

    // The matrix of a workbook and of one lesson, and the words behind two of its cells.
    void theConfusionsAndTheWordsBehindThem_data() { countedOrNot_data(); }
    void theConfusionsAndTheWordsBehindThem()
    {
        QFETCH(int, version);
        LESSON_FIXTURE_START(m_db, "syntavo_report_queries", version);
        fillClass();
        // Without a lesson the matrix covers the whole workbook and names no lesson.
        const ConfusionMatrix workbook = confusionMatrix(database(), sv, std::nullopt);
        QVERIFY(!workbook.lesson);
        // The workbook matrix merges both lessons' cells, the count of 2 first; limited to Commas,
        // only the period-for-comma cell is left.
        QCOMPARE(confusionText(workbook.cells),
                 QStringLiteral("%1>%2x2 %3>%4x1 %5>%6x1 %5>%7x1 %5>%4x1")
                     .arg(PUNC_PERIOD)
                     .arg(PUNC_COMMA)
                     .arg(PS_NOUN)
                     .arg(PS_SIMPLE_PREDICATE)
                     .arg(PS_ADJECTIVE)
                     .arg(PS_NOUN)
                     .arg(PS_SIMPLE_SUBJECT));
        const ConfusionMatrix lesson = confusionMatrix(database(), sv, commas);
        QCOMPARE(lesson.lesson->name, QString("Commas"));
        QCOMPARE(confusionText(lesson.cells),
                 QStringLiteral("%1>%2x2").arg(PUNC_PERIOD).arg(PUNC_COMMA));

        // Formats each word behind a cell as lesson task.problem "sentence" #position word x
        // count.
        const auto wordsOf = [&](std::optional<int> lessonId, diagram::TSpeechPart tried,
                                 diagram::TSpeechPart wanted) {
            QStringList texts;
            for (const ConfusedWord& word : confusedWords(database(), sv, lessonId, tried, wanted))
                texts << QStringLiteral("%1 %2.%3 \"%4\" #%5 %6 x%7")
                             .arg(word.lesson.name)
                             .arg(word.taskId)
                             .arg(word.problemId)
                             .arg(word.sentence)
                             .arg(word.wordPosition)
                             .arg(word.word)
                             .arg(word.count);
            return texts;
        };
        QCOMPARE(wordsOf(std::nullopt, PS_ADJECTIVE, PS_SIMPLE_PREDICATE),
                 QStringList{nounsName + " 2.1 \"Birds sing\" #2 sing x1"});
        // Both period-for-comma marks fell on one word, so they make one entry with count 2.
        QCOMPARE(wordsOf(std::nullopt, PUNC_PERIOD, PUNC_COMMA),
                 QStringList{"Commas 1.1 \"Yes sir\" #1 Yes x2"});
        // A pair confused only in another lesson, or never confused, gives an empty list.
        QCOMPARE(wordsOf(commas, PS_ADJECTIVE, PS_NOUN), QStringList());
        QCOMPARE(wordsOf(std::nullopt, PS_ADJECTIVE, PUNC_COMMA), QStringList());
    }

    // The counts kept action by action are those the attempts make, students per sentence
    // included, before and after a student who tried things is deleted (no count left at 0).
    void theKeptCountsAreTheAttempts()
    {
        LESSON_FIXTURE_START(m_db, "syntavo_report_queries");
        fillClass();
        // Any select of counts is read as text rows; ordering by every key column, all but
        // attempts and word_text, puts the kept table and the computed select in the same order.
        const auto rowsOf = [&](const QString& counts) {
            QStringList columns{"workbook_id", "lesson_id", "task_id", "problem_id"};
            columns << db::attempt_counts::detailKeys() << "attempts"
                    << "word_text";
            db::Query query(database());
            query.setSql(QStringLiteral("SELECT * FROM (%1) AS C ORDER BY %2")
                             .arg(counts, columns.mid(0, columns.size() - 2).join(", ")));
            QStringList rows;
            for (query.open(); !query.eof(); query.next()) {
                QStringList values;
                for (const QString& column : columns)
                    values << query.fieldAsString(column);
                rows << values.join('|');
            }
            return rows;
        };
        const QString kept = "SELECT * FROM AttemptCounts";
        const QStringList before = rowsOf(kept);
        // The table kept as attempts are written must equal the counts computed from the attempts.
        QCOMPARE(before, rowsOf(db::attempt_counts::countedSelect()));
        // At least two rows with 0 in the first detail column must exist, so that kind of row
        // really takes part in the comparison.
        QVERIFY(before.filter(QRegularExpression("^SV\\|\\d+\\|\\d+\\|\\d+\\|0\\|")).size() >= 2);

        // Deleting a student who tried things must change the kept counts and leave them equal to
        // a fresh count.
        users::deleteUser(database(), "ADA");
        const QStringList after = rowsOf(kept);
        QVERIFY(after != before);
        QCOMPARE(after, rowsOf(db::attempt_counts::countedSelect()));
    }

    // A class of any size costs the overview two statements and a student three, on a
    // connection that has read nothing yet, each followed by its progress.
    void fewStatementsEachFollowedByProgress()
    {
        LESSON_FIXTURE_START(m_db, "syntavo_report_queries");
        fillClass();
        // Every statement the reports need is counted on this second connection, so none is hidden
        // by what the first has already read.
        const std::unique_ptr<db::Database> fresh = m_db.secondConnection();
        QStringList progress;
        ReportControl control;
        control.progress = [&](int done, int total) {
            progress << QStringLiteral("%1/%2").arg(done).arg(total);
        };
        quint64 before = fresh->statementCount();
        // The filter "a" picks ADA and CY, ordered by score.
        QCOMPARE(classOverview(*fresh, sv, {"a"}, OverviewOrder::ByScore, control).students.size(),
                 size_t(2));
        // The overview takes two statements, and progress is reported once after each as
        // done/total.
        QCOMPARE(fresh->statementCount() - before, quint64(2));
        QCOMPARE(progress, QStringList({"1/2", "2/2"}));

        progress.clear();
        before = fresh->statementCount();
        // The student report takes three statements, with progress from 1/3 to 3/3; ADA has three
        // confusion cells.
        QCOMPARE(studentReport(*fresh, sv, "ADA", control).confusions.size(), size_t(3));
        QCOMPARE(fresh->statementCount() - before, quint64(3));
        QCOMPARE(progress, QStringList({"1/3", "2/3", "3/3"}));
    }

    // A cancel raised while a statement runs stops the report before the next one.
    void cancellingStopsBeforeTheNextStatement_data()
    {
        QTest::addColumn<QString>("report");
        for (const char* report : {"overview", "student", "lesson", "matrix", "words"})
            QTest::newRow(report) << report;
    }
    void cancellingStopsBeforeTheNextStatement()
    {
        QFETCH(QString, report);
        LESSON_FIXTURE_START(m_db, "syntavo_report_queries");
        fillClass();
        std::atomic_bool cancelled = false;
        ReportControl control;
        control.cancelled = &cancelled;
        int progressed = 0;
        // The first progress call raises the flag, so a report must check it before its second
        // statement and throw ReportCancelled.
        control.progress = [&](int, int) {
            ++progressed;
            cancelled = true;
        };
        const auto run = [&] {
            if (report == "overview")
                classOverview(database(), sv, {}, OverviewOrder::ByName, control);
            else if (report == "student")
                studentReport(database(), sv, "ADA", control);
            else if (report == "lesson")
                lessonItems(database(), sv, nouns, control);
            else if (report == "matrix")
                confusionMatrix(database(), sv, nouns, control);
            else
                confusedWords(database(), sv, nouns, PS_ADJECTIVE, PS_NOUN, control);
        };
        const quint64 before = database().statementCount();
        if (report == "words") {
            // One statement: nothing is left to stop, and a flag raised beforehand stops it.
            run();
            QCOMPARE(progressed, 1);
            // The flag is still set from the first run, so the second run throws before doing
            // anything and reports no progress.
            QVERIFY_THROWS_EXCEPTION(ReportCancelled, run());
            QCOMPARE(progressed, 1);
            return;
        }
        QVERIFY_THROWS_EXCEPTION(ReportCancelled, run());
        QCOMPARE(progressed, 1);
        // Exactly one statement ran before the cancel took effect.
        QCOMPARE(database().statementCount() - before, quint64(1));
    }

    // A database without the attempts table: the scores still show, the attempts' figures are
    // empty, and each report says they were not recorded.
    void aVersionOneDatabaseShowsTheScoresAlone()
    {
        LESSON_FIXTURE_START(m_db, "syntavo_report_queries", 1);
        fillClass();
        // Version 1 has no UserAttempts table at all.
        QVERIFY(!database().tableExists("UserAttempts"));
        const StudentReport report = studentReport(database(), sv, "ADA");
        QVERIFY(!report.attemptsRecorded);
        // The score still shows and equals the lesson list's, while every attempt figure is 0.
        QCOMPARE(figures(report.lessons[0]), QString("under 70|66.67|0|0|0|0|0|0"));
        QCOMPARE(*report.lessons[0].standing.score, double(lessonListScore("ADA", nouns)));
        QVERIFY(report.confusions.empty());
        // The first table built from the report carries a non-empty note.
        QVERIFY(!tablesOf(report).front().note.isEmpty());

        const ClassOverview overview = classOverview(database(), sv, {}, OverviewOrder::ByName);
        QCOMPARE(scoreText(overview.students[0].lessons[0].score), QString("66.67"));

        const LessonItems items = lessonItems(database(), sv, nouns);
        QVERIFY(!items.attemptsRecorded);
        // Questions and sentences still show, with no first tries, while the words list is empty.
        QCOMPARE(items.questions.size(), size_t(2));
        QCOMPARE(items.questions[0].firstTries, 0);
        QCOMPARE(items.sentences[0].sentence, QString("Birds sing"));
        QVERIFY(items.words.empty());

        // The matrix is empty, and so is the list of words behind any cell.
        const ConfusionMatrix matrix = confusionMatrix(database(), sv, std::nullopt);
        QVERIFY(!matrix.attemptsRecorded);
        QVERIFY(matrix.cells.empty());
        QVERIFY(confusedWords(database(), sv, std::nullopt, PS_ADJECTIVE, PS_NOUN).empty());
    }

    // What a report is asked about must exist; the message names what does not.
    void whatDoesNotExistIsNamed_data()
    {
        QTest::addColumn<QString>("report");
        QTest::addColumn<QString>("workbook");
        QTest::addColumn<QString>("user");
        QTest::addColumn<int>("lesson");
        QTest::addColumn<QString>("message");
        // Each row gives the report, its workbook, user and lesson, and the exact message
        // expected.
        const QString noWorkbook = "There is no valid workbook with the prefix \"XX\".";
        QTest::newRow("overview, workbook") << "overview"
                                            << "XX"
                                            << "" << 0 << noWorkbook;
        QTest::newRow("student, workbook") << "student"
                                           << "XX"
                                           << "ADA" << 0 << noWorkbook;
        QTest::newRow("student, user") << "student"
                                       << "SV"
                                       << "NOBODY" << 0 << "There is no user \"NOBODY\".";
        QTest::newRow("lesson, workbook") << "lesson"
                                          << "XX"
                                          << "" << nouns << noWorkbook;
        QTest::newRow("lesson, lesson") << "lesson"
                                        << "SV"
                                        << "" << 99 << "The workbook \"SV\" has no lesson 99.";
        QTest::newRow("matrix, lesson") << "matrix"
                                        << "SV"
                                        << "" << 99 << "The workbook \"SV\" has no lesson 99.";
    }
    void whatDoesNotExistIsNamed()
    {
        QFETCH(QString, report);
        QFETCH(QString, workbook);
        QFETCH(QString, user);
        QFETCH(int, lesson);
        QFETCH(QString, message);
        LESSON_FIXTURE_START(m_db, "syntavo_report_queries");
        fillClass();
        // The workbook's tables exist while its Workbook row does not.
        if (workbook == "XX")
            m_db.addWorkbookTables(workbook);
        try {
            if (report == "overview")
                classOverview(database(), workbook, {}, OverviewOrder::ByName);
            else if (report == "student")
                studentReport(database(), workbook, user);
            else if (report == "lesson")
                lessonItems(database(), workbook, lesson);
            else
                confusionMatrix(database(), workbook, lesson);
            // This line is reached only when nothing was thrown; an exception of another type
            // escapes the catch and fails the test as well.
            QFAIL("no error");
        } catch (const db::EffDatabaseError& error) {
            // Only the message is compared, so its wording is part of what is tested.
            QCOMPARE(error.message(), message);
        }
    }
};

int main(int argc, char** argv)
{
    // A core application is enough, since nothing here shows a window.
    QCoreApplication app(argc, argv);
    int status = 0;
    for (const db::Engine engine : {db::Engine::Sqlite, db::Engine::Postgres}) {
        ReportQueriesTest test(engine);
        // qExec returns the number of failures; OR-ing keeps the status non-zero if either engine
        // failed.
        status |= QTest::qExec(&test, argc, argv);
    }
    return status;
}

#include "test_report_queries.moc"
