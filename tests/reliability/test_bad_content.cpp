// Bad content and data reach the real program and are met as the program promises: content
// rows with empty fields, an enormous or broken memo, unknown kinds and actions, weights of 0
// or below, a prefix that cannot name tables, a settings file full of garbage and a user
// without a password. Each row builds its own installation; none may crash or hang.

#include "BadContentRows.h"

#include "../app/LessonRunFixture.h"
#include "../app/ModalScript.h"

#include "app/Application.h"
#include "app/ProgramWindows.h"
#include "config/IsolatedConfig.h"
#include "config/SettingKeys.h"
#include "config/SettingsStore.h"
#include "db/Query.h"
#include "diagram/DiagramPage.h"
#include "diagram/ToolPanel.h"
#include "lessons/AnswerChoices.h"
#include "lessons/LessonEngine.h"
#include "lessons/LessonPage.h"
#include "lessons/QuestionPage.h"
#include "lessons/ReviewPage.h"
#include "lessons/WorkbookPage.h"

#include <QAccessible>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QTreeWidget>

namespace {

// What a screen reader reads from a control: the text as the control shows it.
QString readAloud(QWidget* widget)
{
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
    return accessible ? accessible->text(QAccessible::Name) : QString();
}

// Writes one value of a workbook's announcement in the settings.
void announceValue(const QString& prefix, const QString& name, const QString& text)
{
    config::SettingsStore store;
    config::SettingsStore::Session session(store);
    store.writeString(config::settings::installSection(prefix), name, text);
}

} // namespace

using namespace badcontent;

class TestBadContent : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        m_run = std::make_unique<LessonRunFixture>(QStringLiteral("syntavo_bad_content"),
                                                   QStringLiteral("SV"));
    }
    void cleanup() { m_run.reset(); }

    void lessonContent_data();
    void lessonContent();
    void startupContent_data();
    void startupContent();
    void userWithoutPassword();
    void announcedTextsAreShownAsWritten_data();
    void announcedTextsAreShownAsWritten();
    void announcementWithNulIsNone_data();
    void announcementWithNulIsNone();

private:
    TfMain& main() { return m_run->main(); }
    QString shownNow();
    void step(const QString& action);

    std::unique_ptr<LessonRunFixture> m_run;
};

// What the page in front of the student shows, in short.
QString TestBadContent::shownNow()
{
    QWidget* page = m_run->page();
    if (page == main().tabLesson)
        return QStringLiteral("lesson");
    if (page == main().tabReview)
        return QStringLiteral("review:") +
               main().reviewPage()->svReview->toPlainText().left(70).trimmed();
    if (page == main().tabQA)
        return QStringLiteral("qa:%1|%2 answers")
            .arg(main().questionPage()->svQA->toPlainText().trimmed())
            .arg(main().questionPage()->radioQA->count());
    if (page == main().tabDiagram) {
        const TDiagramPage& diagram = *main().diagramPage();
        QStringList tools;
        for (const auto& tool : diagram.toolList)
            tools << tool->Panel->caption();
        return QStringLiteral("%1:%2|%3 points")
            .arg(main().engine().diagram().problemType == 2 ? QStringLiteral("mechanics")
                                                            : QStringLiteral("diagram"),
                 tools.join(QLatin1Char(',')))
            .arg(main().engine().diagram().points);
    }
    return QStringLiteral("another page");
}

void TestBadContent::step(const QString& action)
{
    QWidget* page = m_run->page();
    if (action == QLatin1String("cancel"))
        (page == main().tabReview ? main().btnReviewCancel
         : page == main().tabQA   ? main().btnQACancel
                                  : main().btnDiagramCancel)
            ->click();
    else
        (page == main().tabReview ? main().btnReviewNext
         : page == main().tabQA   ? main().btnQANext
                                  : main().btnDiagramNext)
            ->click();
}

void TestBadContent::lessonContent_data()
{
    QTest::addColumn<QStringList>("rows");     // the workbook's content
    QTest::addColumn<QString>("caption");      // the lesson list's caption of the lesson
    QTest::addColumn<QString>("opened");       // shownNow() once the lesson is open
    QTest::addColumn<QStringList>("steps");    // "next" or "cancel" on the page shown
    QTest::addColumn<QStringList>("messages"); // every message box, "caption: text"
    QTest::addColumn<QString>("history");      // LessonRunFixture::history after the steps
    QTest::addColumn<QString>("score");        // the lesson list's Score column then

    const QString review = orderRow(1, QStringLiteral("'REVIEW'"));
    const QString diagram = orderRow(1, QStringLiteral("'DIAGRAM'"));
    const QStringList next{QStringLiteral("next")};
    const QString completed = QStringLiteral("0|started|ended");

    QTest::newRow("review memo and sound NULL")
        << QStringList{lessonRow(), review, reviewRow(1, QStringLiteral("NULL"))} << "One"
        << "review:" << next << QStringList() << completed << "100.00";
    // A memo past a megabyte is not read: the page says so at once, and the lesson goes on.
    QTest::newRow("review memo of 5 MB")
        << QStringList{lessonRow(), review, reviewRow(1, enormousRtf())} << "One"
        << "review:The text is too large to be shown: it is longer than one megabyte." << next
        << QStringList() << completed << "100.00";
    QTest::newRow("broken RTF")
        << QStringList{lessonRow(), review,
                       reviewRow(1, QStringLiteral("'{\\rtf1{\\b Bold start \\''zz\\u99999999 "
                                                   "{{{{\\fonttbl{\\f0 \\par end'"))}
        << "One" << QString::fromUtf8("review:Bold start zz\uFFFD") << next << QStringList()
        << completed << "100.00";
    QTest::newRow("lesson row with NULL name, sequence and certificate flag")
        << QStringList{lessonRow(QStringLiteral("1, NULL, NULL, NULL")), review,
                       reviewRow(1, QStringLiteral("'Plain words'"))}
        << ""
        << "review:Plain words" << next << QStringList() << completed << "100.00";
    // A missing phrase reads as an empty sentence worth 0 points: Next completes it at once.
    QTest::newRow("phrase and problem_type NULL")
        << QStringList{lessonRow(), diagram,
                       diagramRow(QStringLiteral("NULL"), QStringLiteral("NULL"))}
        << "One"
        << "diagram:|0 points" << next << QStringList() << completed << "0.00";
    QTest::newRow("empty phrase")
        << QStringList{lessonRow(), diagram, diagramRow(QStringLiteral("''"), QStringLiteral("0"))}
        << "One"
        << "diagram:|0 points" << next << QStringList() << completed << "0.00";
    // Every problem_type but 2 is a diagram problem, whatever its size.
    for (const char* type : {"99", "-1", "258"})
        QTest::newRow(qPrintable(QStringLiteral("unknown problem_type %1").arg(type)))
            << QStringList{lessonRow(), diagram, diagramRow(dogPhrase, QLatin1String(type))}
            << "One"
            << "diagram:Determiner,Noun|2 points" << QStringList{"cancel"} << QStringList()
            << "1|started|-"
            << "";
    // A value no integer holds is an error of the data: the general error display shows it,
    // and the student can leave the problem.
    QTest::newRow("problem_type beyond any integer")
        << QStringList{lessonRow(), diagram, diagramRow(dogPhrase, QStringLiteral("4294967298"))}
        << "One"
        << "diagram:|0 points" << QStringList{"cancel"}
        << QStringList{"The Syntavo: '4294967298' is not a valid integer value"} << "1|started|-"
        << "";
    // No row, no choices: Next without a choice counts as right, on the first try.
    QTest::newRow("question row of NULLs")
        << QStringList{lessonRow(), orderRow(1, QStringLiteral("'QA'")),
                       QStringLiteral("INSERT INTO SVQuestion VALUES (1, 1, 1, NULL, NULL, NULL, "
                                      "NULL)")}
        << "One"
        << "qa:|0 answers" << next << QStringList() << completed << "100.00";
    // Unknown actions add nothing: the lesson has no entries and completes when opened.
    QTest::newRow("unknown, NULL and blank-padded actions")
        << QStringList{lessonRow(), orderRow(1, QStringLiteral("NULL")),
                       orderRow(2, QStringLiteral("'DANCE'")),
                       orderRow(3, QStringLiteral("' REVIEW'")),
                       reviewRow(3, QStringLiteral("'Never shown'"))}
        << "One"
        << "lesson" << QStringList() << QStringList() << "0|started|-"
        << "";
    // Weights that add up to 0 or less score 100.
    QTest::newRow("weights 0 and negative")
        << QStringList{lessonRow(), orderRow(1, QStringLiteral("'REVIEW'"), QStringLiteral("0")),
                       orderRow(2, QStringLiteral("'REVIEW'"), QStringLiteral("-3")),
                       reviewRow(1, QStringLiteral("'First'")),
                       reviewRow(2, QStringLiteral("'Second'"))}
        << "One"
        << "review:First" << QStringList{"next", "next"} << QStringList() << completed << "100.00";
    QTest::newRow("weight NULL") << QStringList{lessonRow(),
                                                orderRow(1, QStringLiteral("'REVIEW'"),
                                                         QStringLiteral("NULL")),
                                                reviewRow(1, QStringLiteral("'Only'"))}
                                 << "One"
                                 << "review:Only" << next << QStringList() << completed << "100.00";
}

void TestBadContent::lessonContent()
{
    QFETCH(QStringList, rows);
    QFETCH(QString, caption);
    QFETCH(QString, opened);
    QFETCH(QStringList, steps);
    QFETCH(QStringList, messages);
    QFETCH(QString, history);
    QFETCH(QString, score);

    QVERIFY(m_run->startOn(QStringLiteral("SQLite"), [&](db::Database& database) {
        database.beginTransaction();
        db::schema::recreateWorkbookTables(database, QStringLiteral("SV"));
        database.commit();
        for (const QString& row : rows)
            database.execute(row);
        StartupFixture::announce(QStringLiteral("SV"), QStringLiteral("Sentence Basics"));
        return true;
    }));
    main().btnWorkbookOpen->click();
    QTreeWidget* lessons = main().lessonPage()->listLesson;
    QCOMPARE(lessons->topLevelItemCount(), 1);
    QCOMPARE(lessons->topLevelItem(0)->text(TLessonPage::Lesson), caption);
    lessons->setCurrentItem(lessons->topLevelItem(0));
    main().btnLessonOpen->click();
    QCOMPARE(shownNow(), opened);
    for (const QString& action : steps)
        step(action);
    QCOMPARE(m_run->messageTexts(), messages);
    QCOMPARE(m_run->history(1), history);
    // A completed lesson, and a cancelled one, leave the student on the lesson list.
    if (history.startsWith(QLatin1String("0|")) || steps.contains(QStringLiteral("cancel")))
        QCOMPARE(shownNow(), QStringLiteral("lesson"));
    QCOMPARE(lessons->topLevelItem(0)->text(TLessonPage::Score), score);
}

void TestBadContent::startupContent_data()
{
    QTest::addColumn<QString>("badPrefix");     // announced and registered beside SV
    QTest::addColumn<QByteArray>("settings");   // appended to the user's settings file
    QTest::addColumn<QStringList>("workbooks"); // the workbook list after start-up

    const QStringList sv{QStringLiteral("Sentence Basics")};
    QTest::newRow("prefix with SQL in it") << "x; DROP TABLE Users" << QByteArray() << sv;
    QTest::newRow("prefix of 17 characters") << "ABCDEFGHIJKLMNOPQ" << QByteArray() << sv;
    QTest::newRow("prefix starting with a digit") << "1SV" << QByteArray() << sv;
    QTest::newRow("settings of garbage")
        << QString()
        << QByteArrayLiteral("\n[Sign In]\nUser=\x01\x02\xff\xfe\nPassword=!!not base64!!\n"
                             "Auto Sign In=maybe\n[Network]\nProtocol=TCP\nServer Name=@@@:port\n"
                             "[LessonWindow]\nLessonWidth=wide\nBegDateWidth=-99999999999\n"
                             "ScoreWidth=1e9\n\x00\x00garbage line without equals\n[[[\n"
                             "Play Audio=loud\nAudio Path=\x7f\x80\n")
        << sv;
}

// The workbook SV is sound; the row's bad prefix or settings must not keep the program from
// reaching the workbook list, nor reach any table.
void TestBadContent::startupContent()
{
    QFETCH(QString, badPrefix);
    QFETCH(QByteArray, settings);
    QFETCH(QStringList, workbooks);

    QVERIFY(m_run->startOn(QStringLiteral("SQLite"), [&](db::Database& database) {
        database.beginTransaction();
        db::schema::recreateWorkbookTables(database, QStringLiteral("SV"));
        database.commit();
        database.execute(lessonRow());
        StartupFixture::announce(QStringLiteral("SV"), QStringLiteral("Sentence Basics"));
        if (!badPrefix.isEmpty()) {
            StartupFixture::announce(badPrefix, QStringLiteral("Bad"));
            db::Query insert(database);
            insert.setSql(QStringLiteral("INSERT INTO Workbook (name, sort_order, valid_workbook, "
                                         "prefix) VALUES ('Registered', 1, :valid, :prefix)"));
            insert.setParam(QStringLiteral("valid"), true);
            insert.setParam(QStringLiteral("prefix"), badPrefix);
            insert.execSql();
        }
        QFile file(config::SettingsStore::userFilePath());
        return file.open(QIODevice::Append) && file.write(settings) == settings.size();
    }));
    QVERIFY(m_run->messageTexts().isEmpty());
    QStringList shown;
    QTreeWidget* list = main().workbookPage()->listWorkbook;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        shown << list->topLevelItem(i)->text(TWorkbookPage::Caption);
    QCOMPARE(shown, workbooks);

    // The bad prefix's rows are all marked invalid, and the tables are all still there.
    db::Query query(m_run->database());
    query.setSql(QStringLiteral("SELECT count(*) AS n FROM Workbook WHERE prefix = :p AND "
                                "valid_workbook"));
    query.setParam(QStringLiteral("p"), badPrefix);
    query.open();
    QCOMPARE(query.fieldAsInteger(QStringLiteral("n")), 0);
    query.close();
    for (const char* table : {"Users", "Workbook", "UserHistory", "SVLesson"})
        QVERIFY2(m_run->database().tableExists(table), qPrintable(table));
    main().btnWorkbookOpen->click();
    QCOMPARE(main().lessonPage()->listLesson->topLevelItemCount(), 1);
}

// A Users row whose password is empty never signs in, whatever is typed.
void TestBadContent::userWithoutPassword()
{
    StartupFixture& program = m_run->startup;
    program.createStandaloneDatabase({QStringLiteral("SV")});
    {
        db::Database database(
            testsupport::sqliteConfig(program.programFolder.filePath(QStringLiteral("data"))));
        database.open();
        database.execute(lessonRow());
        database.execute(QStringLiteral("INSERT INTO Users (user_id, password, is_admin) VALUES "
                                        "('EMPTY', '', 0), ('NULLPW', NULL, 0)"));
    }
    StartupFixture::announce(QStringLiteral("SV"), QStringLiteral("Sentence Basics"));
    const auto typeAndOk = [](QWidget* window, const QString& user, const QString& password) {
        auto* userField = window->findChild<QLineEdit*>(QStringLiteral("edtUserID"));
        auto* passwordField = window->findChild<QLineEdit*>(QStringLiteral("edtPassword"));
        userField->setFocus();
        QTest::keyClicks(userField, user);
        passwordField->setFocus();
        QTest::keyClicks(passwordField, password);
        window->findChild<QPushButton*>(QStringLiteral("btnOk"))->click();
    };
    ModalScript script;
    script.expect(QStringLiteral("fSignIn"), [&](QWidget* window) {
        typeAndOk(window, QStringLiteral("empty"), QStringLiteral("x"));
        typeAndOk(window, QStringLiteral("nullpw"), QStringLiteral("x"));
        typeAndOk(window, QStringLiteral("empty"), QStringLiteral("   "));
        window->findChild<QPushButton*>(QStringLiteral("btnCancel"))->click();
    });
    script.start();
    QVERIFY(!program.start(programStartupWindows()));
    QVERIFY(script.finished());
    const QString invalid =
        QStringLiteral("Sign In Error: Invalid User ID and/or password.  Please "
                       "try again or press the New button to create a new "
                       "user.");
    QCOMPARE(m_run->messageTexts(),
             (QStringList{invalid, invalid,
                          QStringLiteral("Sign In Error: A password must be entered in order to "
                                         "continue.")}));
}

// An announcement's texts reach the workbook page's labels: markup in them is shown as
// written, and no picture it names is loaded.
void TestBadContent::announcedTextsAreShownAsWritten_data()
{
    QTest::addColumn<QString>("value"); // the announcement's value, and the label's name
    QTest::addColumn<QString>("text");
    QTest::newRow("picture as author") << "Author"
                                       << "<img src=\"PICTURE\">";
    QTest::newRow("picture as copyright") << "Copyright"
                                          << "(c) <img src=\"PICTURE\"> 2026";
    QTest::newRow("bold name") << "Name"
                               << "<b>Sentence</b> Basics";
    QTest::newRow("heading as author") << "Author"
                                       << "<html><h1>Syntavo</h1></html>";
}

void TestBadContent::announcedTextsAreShownAsWritten()
{
    QFETCH(QString, value);
    QFETCH(QString, text);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    // A picture far taller than a line: a label that loaded it would be that tall.
    const QString picture = folder.filePath(QStringLiteral("tall.png"));
    QImage tall(40, 600, QImage::Format_RGB32);
    tall.fill(Qt::red);
    QVERIFY(tall.save(picture));
    text.replace(QStringLiteral("PICTURE"), picture);

    QVERIFY(m_run->startOn(QStringLiteral("SQLite"), [&](db::Database& database) {
        database.beginTransaction();
        db::schema::recreateWorkbookTables(database, QStringLiteral("SV"));
        database.commit();
        database.execute(lessonRow());
        StartupFixture::announce(QStringLiteral("SV"), QStringLiteral("Sentence Basics"));
        announceValue(QStringLiteral("SV"), value, text);
        return true;
    }));
    QVERIFY(m_run->messageTexts().isEmpty());
    auto* label = main().workbookPage()->findChild<QLabel*>(QStringLiteral("lblWorkbook") + value);
    QVERIFY(label);
    QCOMPARE(readAloud(label), text);
    QVERIFY2(label->sizeHint().height() < 200,
             qPrintable(QString::number(label->sizeHint().height())));
}

void TestBadContent::announcementWithNulIsNone_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QString>("value"); // the announcement's value that holds a NUL
    for (const char* engine : {"SQLite", "PostgreSQL"})
        for (const char* value : {"Name", "Author", "Copyright", "PrintWorkbook"})
            QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(engine, value)))
                << engine << value;
}

// A NUL in a value of an announcement makes it no announcement: the program starts, the
// sound workbook is listed, and no database is asked to store the NUL.
void TestBadContent::announcementWithNulIsNone()
{
    LESSON_RUN_FETCH_ENGINE(engine);
    QFETCH(QString, value);
    QVERIFY(m_run->startOn(engine, [&](db::Database& database) {
        database.beginTransaction();
        for (const char* prefix : {"SV", "ASV"})
            db::schema::recreateWorkbookTables(database, QLatin1String(prefix));
        database.commit();
        database.execute(lessonRow(QStringLiteral("1, 'One', 1, TRUE"))); // either engine
        StartupFixture::announce(QStringLiteral("SV"), QStringLiteral("Sentence Basics"));
        StartupFixture::announce(QStringLiteral("ASV"), QStringLiteral("Advanced"));
        announceValue(QStringLiteral("ASV"), value, QStringLiteral("Tam%1pered").arg(QChar(0)));
        return true;
    }));
    QCOMPARE(m_run->messageTexts(), QStringList());
    QTreeWidget* list = main().workbookPage()->listWorkbook;
    QCOMPARE(list->topLevelItemCount(), 1);
    QCOMPARE(list->topLevelItem(0)->text(TWorkbookPage::Caption),
             QStringLiteral("Sentence Basics"));
}

SYNTAVO_ISOLATED_MAIN(SyntavoApplication, TestBadContent)

#include "test_bad_content.moc"
