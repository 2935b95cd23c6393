// The lesson list's rows: dates and scores in the system's separators, the column rule for
// completed and restarted lessons, the certificate check, and the rows read on both engines.

#include "LessonFixture.h"

#include "lessons/LessonList.h"

#include <QtTest>

using namespace lessons;

namespace {
// ADA is the student whose rows are read and SV the workbook prefix; the fixture calls below use
// these two for the rows that must show up, and other users or workbooks for rows that must not.
const QString ada = QStringLiteral("ADA");
const QString sv = QStringLiteral("SV");

// Local date and time on the whole hour, 9 by default, so most rows need only the date.
QDateTime at(int year, int month, int day, int hour = 9)
{
    return QDateTime(QDate(year, month, day), QTime(hour, 0));
}

// Flattens a row into one bar-joined string so a whole row is one comparison; empty fields leave
// adjacent bars, as in "Pronouns||||3|True", and the last field is the stored certificate flag as
// it stands.
QString describe(const TLessonRow& row)
{
    return QStringList{
        row.caption,         row.started, row.completed, row.score, QString::number(row.lessonID),
        row.printCertificate}
        .join(QLatin1Char('|'));
}
} // namespace

// Works without a database.
class FormatTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The date is always 2 November 2005 at 23:00. Every locale keeps month, day, year order and
    // only the separator changes: "11.02.2005" for German, "11-02-2005" for Swedish. Scores always
    // get two decimals with the locale's decimal mark.
    void formatting_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<float>("score");
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("scoreText");
        QTest::newRow("US") << "en_US" << 56.25f << "11/02/2005"
                            << "56.25";
        QTest::newRow("German") << "de_DE" << 56.25f << "11.02.2005"
                                << "56,25";
        QTest::newRow("Swedish") << "sv_SE" << 0.0f << "11-02-2005"
                                 << "0,00";
        QTest::newRow("C has no separator of its own") << "C" << 100.0f << "11/02/2005"
                                                       << "100.00";
        // 1234.5 must come out as "1234.50", never "1,234.50": no group separator is inserted even
        // where the locale has one.
        QTest::newRow("no group separator") << "en_US" << 1234.5f << "11/02/2005"
                                            << "1234.50";
        QTest::newRow("German, no group separator") << "de_DE" << 1234.5f << "11.02.2005"
                                                    << "1234,50";
        // 12.125 is exact in binary, so this row is a true tie; the check expects it to go up to
        // 12.13.
        QTest::newRow("rounds half up") << "en_US" << 12.125f << "11/02/2005"
                                        << "12.13";
        // 69.995f shown as "70.00" matters because the certificate check reads the shown text,
        // where 70.00 is the threshold.
        QTest::newRow("just under 70 rounds to 70") << "en_US" << 69.995f << "11/02/2005"
                                                    << "70.00";
    }
    // Hour 23 checks that the date shown is the local calendar day, even late in the evening.
    void formatting()
    {
        QFETCH(QString, locale);
        QFETCH(float, score);
        QFETCH(QString, date);
        QFETCH(QString, scoreText);
        QCOMPARE(formatListDate(at(2005, 11, 2, 23), QLocale(locale)), date);
        QCOMPARE(formatScore(score, QLocale(locale)), scoreText);
    }

    // A default QDateTime has no date, and the list then shows nothing rather than a placeholder.
    void nullDateIsEmpty() { QCOMPARE(formatListDate({}, QLocale("en_US")), QString()); }

    // A certificate is expected only when the flag reads "true" in any letter case and the score
    // text, parsed with the row's locale, is at least 70. An empty flag or an empty score is never
    // shown, and "70,00" counts only under a locale whose decimal mark is the comma.
    void certificateShown_data()
    {
        QTest::addColumn<QString>("printCertificate");
        QTest::addColumn<QString>("score");
        QTest::addColumn<QString>("locale");
        QTest::addColumn<bool>("shown");
        QTest::newRow("70.00") << "True"
                               << "70.00"
                               << "en_US" << true;
        QTest::newRow("100.00") << "True"
                                << "100.00"
                                << "en_US" << true;
        QTest::newRow("69.99") << "True"
                               << "69.99"
                               << "en_US" << false;
        QTest::newRow("not printable") << "False"
                                       << "70.00"
                                       << "en_US" << false;
        QTest::newRow("upper case") << "TRUE"
                                    << "70.00"
                                    << "en_US" << true;
        QTest::newRow("lower case") << "true"
                                    << "85.00"
                                    << "en_US" << true;
        QTest::newRow("no score") << "True"
                                  << ""
                                  << "en_US" << false;
        QTest::newRow("lesson does not say") << ""
                                             << "90.00"
                                             << "en_US" << false;
        QTest::newRow("German 70,00") << "True"
                                      << "70,00"
                                      << "de_DE" << true;
        QTest::newRow("German 69,99") << "True"
                                      << "69,99"
                                      << "de_DE" << false;
    }
    // The score arrives as text, the same text the list displays, so the check runs on the
    // formatted value, not on the float.
    void certificateShown()
    {
        QFETCH(QString, printCertificate);
        QFETCH(QString, score);
        QFETCH(QString, locale);
        QFETCH(bool, shown);
        QCOMPARE(lessons::certificateShown(printCertificate, score, QLocale(locale)), shown);
    }

    // When the end is valid, the scorer is asked. The completed column is filled only when the end
    // is not earlier than the start; equal times count as completed. An end before the start is a
    // restart: the completed column stays empty and the score text stays as it was. With no end,
    // the scorer is never asked and any earlier score is kept.
    void columnRule_data()
    {
        QTest::addColumn<QDateTime>("started");
        QTest::addColumn<QDateTime>("ended");
        QTest::addColumn<QString>("scoreBefore");
        QTest::addColumn<QString>("expected"); // started|completed|score
        QTest::addColumn<bool>("scored");
        QTest::newRow("completed") << at(2005, 3, 4) << at(2005, 3, 6) << ""
                                   << "03/04/2005|03/06/2005|56.25" << true;
        QTest::newRow("started again") << at(2005, 4, 1) << at(2005, 3, 6) << "56.25"
                                       << "04/01/2005||56.25" << true;
        QTest::newRow("ended as it started") << at(2005, 3, 4) << at(2005, 3, 4) << ""
                                             << "03/04/2005|03/04/2005|56.25" << true;
        QTest::newRow("never completed") << at(2005, 3, 4) << QDateTime() << ""
                                         << "03/04/2005||" << false;
        QTest::newRow("score left as it was") << at(2005, 3, 4) << QDateTime() << "12.00"
                                              << "03/04/2005||12.00" << false;
    }
    // The scorer returns 56.25 and flags `asked`, so each row can tell whether the rule consulted
    // it, not just what it wrote.
    void columnRule()
    {
        QFETCH(QDateTime, started);
        QFETCH(QDateTime, ended);
        QFETCH(QString, scoreBefore);
        QFETCH(QString, expected);
        QFETCH(bool, scored);
        TLessonRow row;
        row.score = scoreBefore;
        bool asked = false;
        applyColumnRule(
            row, started, ended,
            [&] {
                asked = true;
                return 56.25f;
            },
            QLocale("en_US"));
        QCOMPARE(QStringList({row.started, row.completed, row.score}).join('|'), expected);
        QCOMPARE(asked, scored);
    }
};

// Built once per engine by main; init reloads the same data before every test function, so tests
// cannot see each other's writes.
class LessonListTest : public QObject
{
    Q_OBJECT
public:
    explicit LessonListTest(db::Engine engine) : m_db(engine) {}

private:
    LessonFixture m_db;
    TLessonState m_state;

private Q_SLOTS:
    // The fourth argument of addLesson gives the display sequence, since the rows come out Verbs,
    // Nouns, Pronouns, Adverbs. The fifth is the certificate flag: true, false or a null value,
    // shown as "True", "False" or empty.
    void init()
    {
        LESSON_FIXTURE_START(m_db, "syntavo_lessonlist");
        m_db.addWorkbookTables(sv);
        m_db.addLesson(sv, 1, "Nouns", 2, true);
        m_db.addLesson(sv, 2, "Verbs", 1, false);
        m_db.addLesson(sv, 3, "Pronouns", 3, true);
        m_db.addLesson(sv, 5, "Adverbs", 4, QVariant());
        // Weights 1 and 3 with scores 0.75 and 0.5 give (0.75·1 + 0.5·3) / 4 = 0.5625, shown as
        // 56.25 on the Nouns row.
        m_db.addTask(sv, 1, 10, "REVIEW", 1);
        m_db.addTask(sv, 1, 20, "QA", 3);
        // Completed with 3/4 and 1/2 on tasks of weight 1 and 3.
        m_db.putHistory(ada, sv, 1, 0, at(2005, 3, 4), at(2005, 3, 6));
        m_db.putScore(ada, sv, 1, 10, 0, 0, 0, 0, 0.75);
        m_db.putScore(ada, sv, 1, 20, 0, 0, 0, 0, 0.5);
        // Verbs is started at task 20 and never ended, so its row has a start date and no
        // completion or score.
        m_db.putHistory(ada, sv, 2, 20, at(2005, 3, 5));
        // Others' history of the lessons never started by the student.
        m_db.putHistory("BOB", sv, 3, 0, at(2005, 3, 4), at(2005, 3, 6));
        m_db.putHistory(ada, "ASV", 3, 0, at(2005, 3, 4), at(2005, 3, 6));

        // Reset here as well, since a test may have altered the state.
        m_state = TLessonState();
        m_state.userID = ada;
        m_state.workbookPrefix = sv;
    }

    // The callback fires once per database row read: four lesson rows plus the two score rows of
    // Nouns, the only completed lesson. The unscored lessons read no score rows.
    void readsLessonsInSequence()
    {
        int rows = 0;
        QStringList lessons;
        for (const TLessonRow& row : readLessonRows(m_db.database(), m_state, [&] { ++rows; }))
            lessons << describe(row);
        QCOMPARE(lessons, QStringList({"Verbs|03/05/2005|||2|False",
                                       "Nouns|03/04/2005|03/06/2005|56.25|1|True",
                                       "Pronouns||||3|True", "Adverbs||||5|"}));
        QCOMPARE(rows, 4 + 2); // lessons and the completed lesson's score rows
    }

    // rows[1] is Nouns, the second in sequence. The new history starts on 1 April with the old 6
    // March end, which is a restart: the refresh returns true, clears the completed column and
    // keeps 56.25.
    void refreshAfterRestart()
    {
        std::vector<TLessonRow> rows = readLessonRows(m_db.database(), m_state);
        QCOMPARE(rows.size(), 4u);
        m_db.putHistory(ada, sv, 1, 10, at(2005, 4, 1), at(2005, 3, 6));
        QVERIFY(refreshLessonRow(m_db.database(), m_state, rows[1]));
        QCOMPARE(describe(rows[1]), QString("Nouns|04/01/2005||56.25|1|True"));

        const QString untouched = describe(rows[2]);
        // Pronouns has no history for ADA in SV, so the refresh reports false and the row must
        // stay unchanged.
        QVERIFY(!refreshLessonRow(m_db.database(), m_state, rows[2]));
        QCOMPARE(describe(rows[2]), untouched);
    }

    // The rows read before a failure stay with the caller.
    void failureKeepsRowsBefore()
    {
        // The order table goes, so reading fails part way. Only Verbs, which has no completion to
        // score, reaches the callback before the exception.
        m_db.database().execute("DROP TABLE SVOrder");
        QStringList lessons;
        QVERIFY_THROWS_EXCEPTION(db::EffDatabaseError, fillLessonRows(m_db.database(), m_state,
                                                                      [&](const TLessonRow& row) {
                                                                          lessons << row.caption;
                                                                      }));
        QCOMPARE(lessons, QStringList{"Verbs"});
    }
};

// FormatTest runs once and LessonListTest once per engine. The statuses are ORed, so a failure on
// either engine makes the exit status nonzero.
int main(int argc, char** argv)
{
    // The rows are formatted for the system's locale: make it one whose forms the checks know.
    qputenv("LC_ALL", "en_US.UTF-8");
    // LC_ALL is set before the application object exists, so the system locale the rows use is
    // already en_US when the tests read it.
    QCoreApplication app(argc, argv);
    FormatTest format;
    int status = QTest::qExec(&format, argc, argv);
    for (const db::Engine engine : {db::Engine::Sqlite, db::Engine::Postgres}) {
        LessonListTest test(engine);
        status |= QTest::qExec(&test, argc, argv);
    }
    return status;
}

#include "test_lesson_list.moc"
