#pragma once
// A class that has worked a workbook through the lesson engine, as students do in the
// program: right and wrong answers, refused marks on a diagram and a mechanics sentence, Help,
// a memory word typed wrongly, a completed and an unfinished lesson. What each report must
// show of it is worked out by hand in the tests.
//
// Workbook SV, lessons in sequence order (their IDs run the other way):
//   20 `Nouns, "proper" and common`: task 1 QA (weight 2) with two questions, task 2 DIAGRAM
//      (weight 1) "Birds sing" worth 3 points, task 3 RELPRONOUN (weight 1), a memory group;
//   10 "Commas": task 1 MECHANICS "Yes, sir." worth 2 points, task 2 QA, one question.
// Students (and an administrator, TEA, whom no report lists):
//   ADA Ada Lovelace  Nouns: question 1 "run", "blue", then "cat"; question 2 right; the
//                     adjective on "Birds"; the memory word "whom" typed "who"; completed.
//                     Commas: the period on "Yes", Help; left at the question.
//   BOB Bob Zimmer    Nouns: both questions right; the noun, then the adjective on "sing";
//                     the group without a mistake; completed.
//   CY  Cyrille Énard Nouns: question 1 "run", then "cat"; left at question 2.
//                     Commas: the period on "Yes"; left at the sentence.

#include "lessons/LessonFixture.h"
#include "lessons/RecordingFrontEnd.h"

#include "diagram/SpeechPart.h"
#include "lessons/LessonEngine.h"

#include <memory>

namespace classscenario {

inline const QString sv = QStringLiteral("SV");
inline const QString workbookName = QStringLiteral("Sentence Voyage, \"Basics\"");
inline const QString nounsName = QStringLiteral("Nouns, \"proper\" and common");
constexpr int nouns = 20;
constexpr int commas = 10;

inline void addContent(LessonFixture& db)
{
    db.addWorkbookTables(sv);
    db.put("Workbook",
           {{"prefix", sv}, {"name", workbookName}, {"valid_workbook", true}, {"sort_order", 1}});
    db.addLesson(sv, nouns, nounsName, 1, "True");
    db.addTask(sv, nouns, 1, "QA", 2);
    db.addTask(sv, nouns, 2, "DIAGRAM", 1);
    db.addTask(sv, nouns, 3, "RELPRONOUN", 1);
    db.put("SVQuestion", {{"lesson_id", nouns},
                          {"task_id", 1},
                          {"problem_id", 1},
                          {"question", "Which word is a noun?"},
                          {"answers", "run\ncat|1\nblue"}});
    db.put("SVQuestion", {{"lesson_id", nouns},
                          {"task_id", 1},
                          {"problem_id", 2},
                          {"question", "The plural of mouse?"},
                          {"answers", "mice|1\nmouses"}});
    db.put("SVDiagram", {{"lesson_id", nouns},
                         {"task_id", 2},
                         {"problem_id", 1},
                         {"phrase", "Birds|PS_NOUN,PS_SIMPLE_SUBJECT\nsing|PS_SIMPLE_PREDICATE"},
                         {"problem_type", 0}});
    db.addLesson(sv, commas, "Commas", 2, "False");
    db.addTask(sv, commas, 1, "MECHANICS", 1);
    db.addTask(sv, commas, 2, "QA", 1);
    db.put("SVDiagram", {{"lesson_id", commas},
                         {"task_id", 1},
                         {"problem_id", 1},
                         {"phrase", "Yes,|PUNC_COMMA\nsir.|PUNC_PERIOD"},
                         {"problem_type", 2}});
    db.put("SVQuestion", {{"lesson_id", commas},
                          {"task_id", 2},
                          {"problem_id", 1},
                          {"question", "Does a comma follow yes?"},
                          {"answers", "yes|1\nno"}});
    const auto user = [&](const char* id, const QString& first, const QString& last, bool admin) {
        db.put("Users", {{"user_id", id},
                         {"first_name", first},
                         {"last_name", last},
                         {"password", "x"},
                         {"is_admin", admin}});
    };
    user("ADA", "Ada", "Lovelace", false);
    user("BOB", "Bob", "Zimmer", false);
    user("CY", QStringLiteral("Cyrille"), QStringLiteral("Énard"), false);
    user("TEA", "Tess", "Admin", true);
}

// One student at the program: the lesson engine with a front end that shows nothing.
class StudentAtWork
{
public:
    StudentAtWork(db::Database& database, const QString& userId)
    {
        m_state.userID = userId;
        m_state.workbookPrefix = sv;
        m_engine = std::make_unique<lessons::LessonEngine>(
            [&database]() -> db::Database& { return database; }, m_state, frontEnd);
    }
    // Opens a lesson where the student left it.
    lessons::LessonEngine& open(int lessonId)
    {
        m_engine->openLesson(lessonId);
        m_engine->resume();
        return *m_engine;
    }
    RecordingFrontEnd frontEnd;

private:
    TLessonState m_state;
    std::unique_ptr<lessons::LessonEngine> m_engine;
};

inline const lessons::RefusedMark adjectiveOnBirds{
    diagram::PS_ADJECTIVE, 1, "Birds", {diagram::PS_NOUN, diagram::PS_SIMPLE_SUBJECT}};
inline const lessons::RefusedMark nounOnSing{
    diagram::PS_NOUN, 2, "sing", {diagram::PS_SIMPLE_PREDICATE}};
inline const lessons::RefusedMark adjectiveOnSing{
    diagram::PS_ADJECTIVE, 2, "sing", {diagram::PS_SIMPLE_PREDICATE}};
inline const lessons::RefusedMark periodOnYes{
    diagram::PUNC_PERIOD, 1, "Yes", {diagram::PUNC_COMMA}};

// Ada's run through Nouns, which completes it: the walk a version-1 database gets too.
inline void adaWorksNouns(db::Database& database)
{
    StudentAtWork ada(database, "ADA");
    ada.frontEnd.wrongWords = {{{3, "whom", "who"}}};
    lessons::LessonEngine& engine = ada.open(nouns);
    engine.answerQuestion(0);
    engine.answerQuestion(2);
    engine.answerQuestion(1);
    engine.answerQuestion(0);
    engine.diagramMarkRefused(adjectiveOnBirds);
    engine.diagramNext(true); // the group window finishes, and the lesson completes
}

inline void workTheLessons(db::Database& database)
{
    adaWorksNouns(database);
    {
        StudentAtWork ada(database, "ADA");
        lessons::LessonEngine& engine = ada.open(commas);
        engine.diagramMarkRefused(periodOnYes);
        engine.diagramAnswersRevealed(1);
        engine.diagramNext(true);
        engine.cancelTask();
    }
    {
        StudentAtWork bob(database, "BOB");
        lessons::LessonEngine& engine = bob.open(nouns);
        engine.answerQuestion(1);
        engine.answerQuestion(0);
        engine.diagramMarkRefused(nounOnSing);
        engine.diagramMarkRefused(adjectiveOnSing);
        engine.diagramNext(true);
    }
    {
        StudentAtWork cy(database, "CY");
        lessons::LessonEngine& engine = cy.open(nouns);
        engine.answerQuestion(0);
        engine.answerQuestion(1);
        engine.cancelTask();
    }
    {
        StudentAtWork cy(database, "CY");
        cy.open(commas).diagramMarkRefused(periodOnYes);
    }
}

} // namespace classscenario
