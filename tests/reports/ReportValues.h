/*
 * Builds one class overview by hand: five students over three lessons. Each standing comes from a
 * helper that sets the band from the score and, for a completed lesson, puts start and end an hour
 * apart on a given day of one month.
 */
#pragma once
// A small class's reports made by hand, so that a view is checked against figures that no
// query produced.

#include "reports/ReportData.h"

namespace reportvalues {

inline QDateTime at(int day, int hour)
{
    return QDateTime(QDate(2026, 3, day), QTime(hour, 0));
}

inline reports::LessonStanding completed(double score, int day)
{
    // A score of exactly 70 passes.
    return {score >= 70 ? reports::ScoreBand::Passed : reports::ScoreBand::Under70, score,
            at(day, 9), at(day, 10)};
}

inline reports::LessonStanding inProgress(int day)
{
    return {reports::ScoreBand::InProgress, std::nullopt, at(day, 9), QDateTime()};
}

inline reports::ClassOverview classOverview()
{
    using namespace reports;
    ClassOverview overview;
    overview.workbookPrefix = "SV";
    overview.workbookName = "Sentence Basics";
    overview.lessons = {{11, 1, "Nouns"}, {12, 2, "Verbs"}, {13, 3, "Adverbs"}};
    overview.students = {
        {{"LEO", "Leo", "Tan"}, {completed(62.5, 2), inProgress(4), {}}, 62.5},
        {{"KIM", "Kim", "Park"}, {completed(90, 2), completed(80, 3), inProgress(5)}, 85},
        {{"ADA", "Ada", "Park"}, {{}, {}, {}}, std::nullopt},
        {{"ZOE", "Zoe", "Abe"}, {completed(100, 1), completed(70, 6), completed(40, 7)}, 70},
        {{"BEA", "Bea", "Ng"}, {completed(70, 2), {}, {}}, 70},
    };
    // Per lesson: started, completed, mean and median of completed scores; lesson 11 has 62.5, 90,
    // 100 and 70, so the mean is 322.5/4 ≈ 80.6 and the median is (70+90)/2 = 80.
    overview.totals = {{4, 4, 80.6, 80}, {3, 2, 75, 75}, {2, 1, 40, 40}};
    return overview;
}

} // namespace reportvalues
