/*
 * Gives the plain workbook structures their derived values. Phrase and answer lines are joined
 * with line breaks as they are stored, and paths are resolved against the workbook folder. It also
 * finds the distinct files that reviews and questions name, and applies the ASCII-only upper
 * casing by which actions are matched and a sentence's problem type is chosen.
 */
#include "WorkbookSource.h"

#include <QDir>
#include <QStringList>

namespace install {

// Joins the words in order with '\n' and no trailing break: an empty phrase gives an empty string,
// and one word gives just that word.
QString Sentence::phraseText() const
{
    QStringList lines;
    for (const PhraseLine& word : phrase)
        lines << word.text;
    return lines.join(QLatin1Char('\n'));
}

QString Question::answersText() const
{
    QStringList lines;
    for (const AnswerLine& answer : answers)
        lines << answer.text;
    return lines.join(QLatin1Char('\n'));
}

// QDir::filePath returns an absolute relativePath unchanged, so a source may also name files
// outside its folder.
QString Workbook::resolve(const QString& relativePath) const
{
    return QDir(folder).filePath(relativePath);
}

QStringList Workbook::namedFiles() const
{
    QStringList files;
    for (const Lesson& lesson : lessons)
        for (const Task& task : lesson.tasks) {
            // Empty names are skipped, so a review with only narration, or a question that gives
            // its text inline, adds no file.
            if (task.review && !task.review->file.value.isEmpty())
                files << resolve(task.review->file.value);
            for (const Question& question : task.questions)
                if (!question.questionFile.value.isEmpty())
                    files << resolve(question.questionFile.value);
        }
    // A file named several times is kept only at its first place; the order otherwise follows
    // lessons, then tasks, with a task's review before its questions.
    files.removeDuplicates();
    return files;
}

QString upperAscii(const QString& text)
{
    QString result = text;
    // Only a to z change, so the result never depends on locale or Unicode case rules.
    for (QChar& c : result)
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - 'a' + 'A');
    return result;
}

bool isKnownAction(const QString& action)
{
    static const QStringList known{QStringLiteral("DIAGRAM"),
                                   QStringLiteral("MECHANICS"),
                                   QStringLiteral("REVIEW"),
                                   QStringLiteral("QA"),
                                   QStringLiteral("MEMORYKEY"),
                                   QStringLiteral("ADJECTIVEKEY"),
                                   QStringLiteral("ADVERBKEY"),
                                   QStringLiteral("TOTALKEY"),
                                   QStringLiteral("DETERMINERMEMORY"),
                                   QStringLiteral("HELPINGVERBS"),
                                   QStringLiteral("LINKINGVERBS"),
                                   QStringLiteral("PREP1"),
                                   QStringLiteral("PREP2"),
                                   QStringLiteral("PREP3"),
                                   QStringLiteral("RELPRONOUN"),
                                   QStringLiteral("SUBCONJGRP")};
    // Matching is on the upper-cased action, so "qa" and "Qa" are known too; surrounding spaces
    // are not trimmed and make the action unknown.
    return known.contains(upperAscii(action));
}

int problemTypeOf(const Task& task, const Sentence& sentence)
{
    // Any non-zero problem_type of the sentence is returned as given. Otherwise only the action
    // MECHANICS, in any ASCII case, gives mechanics, and every other action, known or not, gives
    // diagram; for example, 0 with action "Mechanics" returns 2.
    if (sentence.problemType.value != 0)
        return sentence.problemType.value;
    return upperAscii(task.action.value) == QLatin1String("MECHANICS") ? problemTypeMechanics
                                                                       : problemTypeDiagram;
}

} // namespace install
