/*
 * Handles the command line for an author's preview. parsePreviewArguments detects --preview and
 * collects the workbook file and the lesson and task ids. readPreviewRequest builds that argument
 * list from argv and prints any error with the usage on stderr. It then reads and checks the
 * workbook, confirms the requested lesson and task exist, and fills the request with the parsed
 * arguments and the checked workbook. A returned status means the program ends with it. nullopt
 * means either no preview was asked for or the request is ready.
 */
#include "preview/PreviewArguments.h"

#include "CheckedWorkbook.h"

#include <QFileInfo>
#include <QTextStream>
#include <algorithm>
#include <cstdio>

namespace preview {

namespace {

// As the installation tool ends.
constexpr int exitErrors = 1;
// Returned for a malformed command line, while exitErrors is returned for a workbook that fails
// its checks or lacks the requested place.
constexpr int exitUsage = 2;

// The value of an option given as "--name value" or "--name=value"; false when it lacks one.
bool takeValue(const QStringList& arguments, qsizetype& i, const QString& name, QString& value)
{
    // For ["--lesson", "3"] at i = 0, value becomes "3" and i becomes 1, so the caller's loop
    // skips the value. For "--lesson=3", i stays put. "--lesson=" gives an empty value and still
    // returns true.
    const QString& argument = arguments[i];
    if (argument.startsWith(name + QLatin1Char('='))) {
        value = argument.mid(name.size() + 1);
        return true;
    }
    // A separate-form option that is the last argument has no value.
    if (i + 1 >= arguments.size())
        return false;
    value = arguments[++i];
    return true;
}

// Returns the first lesson with the id, as a pointer into workbook.lessons that stays valid as
// long as the workbook does.
const install::Lesson* findLesson(const install::Workbook& workbook, int lessonID)
{
    const auto lesson =
        std::find_if(workbook.lessons.cbegin(), workbook.lessons.cend(),
                     [lessonID](const install::Lesson& each) { return each.id.value == lessonID; });
    return lesson == workbook.lessons.cend() ? nullptr : &*lesson;
}

bool hasTask(const install::Lesson& lesson, int taskID)
{
    return std::any_of(lesson.tasks.cbegin(), lesson.tasks.cend(),
                       [taskID](const install::Task& task) { return task.id.value == taskID; });
}

// "0", "-2" and "abc" all fail. number is written even when the result is false.
bool positiveNumber(const QString& text, int& number)
{
    bool ok = false;
    number = text.toInt(&ok);
    return ok && number > 0;
}

} // namespace

PreviewArguments parsePreviewArguments(const QStringList& arguments)
{
    PreviewArguments result;
    // Any argument of --preview or --preview=... marks the run as a preview before anything is
    // validated. A malformed preview command line is therefore reported rather than starting the
    // normal program.
    result.asked = std::any_of(arguments.cbegin(), arguments.cend(), [](const QString& argument) {
        return argument == QLatin1String("--preview") ||
               argument.startsWith(QLatin1String("--preview="));
    });
    if (!result.asked)
        return result;
    // The first error stops the parse and returns the result with its error set.
    const auto fail = [&result](const QString& error) {
        result.error = error;
        return result;
    };
    const QString preview = QStringLiteral("--preview");
    const QString lesson = QStringLiteral("--lesson");
    const QString task = QStringLiteral("--task");
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        const auto is = [&argument](const QString& name) {
            // An option matches only exactly or with "=", so "--lessons" is not taken as
            // "--lesson" and ends as an unknown option. A repeated option overwrites the earlier
            // value.
            return argument == name || argument.startsWith(name + QLatin1Char('='));
        };
        QString value;
        if (is(preview)) {
            if (!takeValue(arguments, i, preview, value) || value.isEmpty())
                return fail(QStringLiteral("--preview needs a workbook file"));
            result.workbook = value;
        } else if (is(lesson) || is(task)) {
            const bool isLesson = is(lesson);
            const QString& name = isLesson ? lesson : task;
            int number = 0;
            if (!takeValue(arguments, i, name, value) || !positiveNumber(value, number))
                return fail(QStringLiteral("%1 needs a lesson or task id (a whole number above 0)")
                                .arg(name));
            if (isLesson)
                result.lessonID = number;
            else
                result.taskID = number;
        } else if (argument.startsWith(QLatin1String("--"))) {
            return fail(QStringLiteral("unknown option %1").arg(argument));
        } else if (argument.startsWith(QLatin1Char('-'))) {
            // Qt's own option; the word after it may be its value.
            if (i + 1 < arguments.size() && !arguments[i + 1].startsWith(QLatin1Char('-')))
                ++i;
        } else {
            // A bare word reaches here only if no option took it as a value, and it is rejected.
            return fail(QStringLiteral("unexpected argument %1").arg(argument));
        }
    }
    return result;
}

QString previewUsage()
{
    return QStringLiteral(
        "usage: syntavo --preview WORKBOOK.yaml [--lesson N] [--task M]\n"
        "  Shows a workbook source as a student sees it, without installing it: lesson N\n"
        "  (by id, default 1) at the first entry of task M (default: the lesson's first).\n");
}

// Names only the file, without its folder. The lesson is checked first, and the task only when one
// was given. An empty result means both were found.
QString missingPlace(const install::Workbook& workbook, int lessonID, std::optional<int> taskID)
{
    const QString file = QFileInfo(workbook.fileName).fileName();
    const install::Lesson* lesson = findLesson(workbook, lessonID);
    if (!lesson)
        return QStringLiteral("%1 has no lesson %2").arg(file).arg(lessonID);
    if (taskID && !hasTask(*lesson, *taskID))
        return QStringLiteral("lesson %1 of %2 has no task %3")
            .arg(lessonID)
            .arg(file)
            .arg(*taskID);
    return QString();
}

std::optional<int> readPreviewRequest(int argc, char** argv, std::optional<PreviewRequest>& request)
{
    QStringList arguments;
    // argv[0] is skipped, and each argument is decoded with the local 8-bit encoding.
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const PreviewArguments parsed = parsePreviewArguments(arguments);
    if (!parsed.asked)
        return std::nullopt;
    QTextStream errors(stderr);
    if (!parsed.error.isEmpty()) {
        errors << "syntavo: " << parsed.error << Qt::endl << previewUsage();
        // The error and the usage text are printed, and the exit code is 2.
        return exitUsage;
    }
    install::CheckedWorkbook checked = install::readAndCheckWorkbook(parsed.workbook);
    // The checker's messages are printed whether or not a usable workbook came back.
    for (const QString& line : checked.messages)
        errors << line << Qt::endl;
    if (!checked.workbook)
        return exitErrors;
    if (const QString missing = missingPlace(*checked.workbook, parsed.lessonID, parsed.taskID);
        !missing.isEmpty()) {
        errors << "syntavo: " << missing << Qt::endl;
        return exitErrors;
    }
    // The checked workbook is moved into the request.
    request = PreviewRequest{parsed, std::move(*checked.workbook)};
    return std::nullopt;
}

} // namespace preview
