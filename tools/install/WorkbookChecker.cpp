/*
 * Walks a read workbook from the top down: its own fields first, then each lesson, each task, and
 * the content that task's action uses. Problems go to the shared Diagnostics rather than stopping
 * the walk at the first one. A field whose line is 0 was absent and is skipped. Ids are checked
 * for duplicates per scope: lessons per workbook, tasks per lesson, and problems per task, each
 * through a fresh DuplicateIds. Text widths come from the schema the import writes, and named
 * files are read with the same call the importer uses.
 */
#include "WorkbookChecker.h"

#include "ContentFile.h"
#include "PhraseChecker.h"
#include "db/Names.h"
#include "db/Schema.h"

#include <QHash>

namespace install {

namespace {

// Reports each id seen before, naming the line where it first appeared.
class DuplicateIds
{
public:
    // One instance covers one scope; what names the kind of id in its messages.
    DuplicateIds(Diagnostics& diagnostics, QString what) : m_d(diagnostics), m_what(std::move(what))
    {
    }
    void add(const Sourced<int>& id)
    {
        if (id.value <= 0) // missing or malformed: reported already
            return;
        if (const auto it = m_first.constFind(id.value); it != m_first.cend())
            m_d.error(id.line, QStringLiteral("duplicate %1 id %2 (first at line %3)")
                                   .arg(m_what)
                                   .arg(id.value)
                                   .arg(*it));
        else
            m_first.insert(id.value, id.line);
    }

private:
    Diagnostics& m_d;
    QString m_what;
    // Maps each id to the line where it was first added.
    QHash<int, int> m_first;
};

// The width of a string column in the schema the import writes; 0 when it has none.
int columnWidth(const QString& table, const QString& column)
{
    // The table list is rebuilt on each call. Content tables are listed under the prefix SV, so a
    // caller names them as SV plus the base name, as checkReview does with SVreview. The table
    // name matches in any case, the column name only exactly.
    std::vector<db::TableDef> tables = db::schema::userTables();
    const std::vector<db::TableDef> content = db::schema::workbookTables(QStringLiteral("SV"));
    tables.insert(tables.end(), content.begin(), content.end());
    for (const db::TableDef& def : tables) {
        if (def.name.compare(table, Qt::CaseInsensitive) != 0)
            continue;
        for (const db::ColumnDef& col : def.columns)
            if (col.name == column && col.type == db::ColumnType::String)
                return col.width;
    }
    // Also 0 for a non-string column or an unknown table, which turns the width check off.
    return 0;
}

// The registered prefix that differs from prefix only in letter case; empty when none does.
QString sameButForCase(const QString& prefix)
{
    // An exact match is not returned: "SV" itself passes, while "sv" returns "SV".
    for (const QString& registered : WorkbookChecker::registeredPrefixes())
        if (registered != prefix && registered.compare(prefix, Qt::CaseInsensitive) == 0)
            return registered;
    return QString();
}

// Exact, case-sensitive comparison, so callers pass the action after upperAscii.
bool isOneOf(const QString& action, std::initializer_list<const char*> actions)
{
    for (const char* candidate : actions)
        if (action == QLatin1String(candidate))
            return true;
    return false;
}

} // namespace

WorkbookChecker::WorkbookChecker(Diagnostics& diagnostics) : m_diagnostics(diagnostics) {}

const QStringList& WorkbookChecker::registeredPrefixes()
{
    // Built once on first use and shared by every caller.
    static const QStringList prefixes{QStringLiteral("SV"), QStringLiteral("ASV"),
                                      QStringLiteral("DORA1")};
    return prefixes;
}

void WorkbookChecker::check(const Workbook& workbook)
{
    checkWorkbookFields(workbook);
    if (workbook.lessonsLine > 0 && workbook.lessons.empty())
        m_diagnostics.warning(workbook.lessonsLine, QStringLiteral("the workbook has no lessons"));
    DuplicateIds lessonIds(m_diagnostics, QStringLiteral("lesson"));
    // Each lesson's id is added before its content is checked, so a duplicate is reported in file
    // order alongside that lesson's own findings.
    for (const Lesson& lesson : workbook.lessons) {
        lessonIds.add(lesson.id);
        checkLesson(workbook, lesson);
    }
}

void WorkbookChecker::checkWorkbookFields(const Workbook& workbook)
{
    const Sourced<QString>& prefix = workbook.prefix;
    // The three prefix tests exclude one another in this order. "9x" is invalid; "sv" is a case
    // variant of "SV" and an error; a valid but unregistered "XY" gets only a warning.
    if (prefix.line > 0) {
        if (!db::isValidPrefix(prefix.value))
            m_diagnostics.error(prefix.line,
                                QStringLiteral("prefix \"%1\" is not a valid table prefix (a "
                                               "letter, then letters, digits or underscores, at "
                                               "most 16 characters)")
                                    .arg(prefix.value));
        else if (const QString same = sameButForCase(prefix.value); !same.isEmpty())
            m_diagnostics.error(prefix.line,
                                QStringLiteral("prefix \"%1\" differs from the program's \"%2\" "
                                               "only in letter case; table names ignore case, so "
                                               "importing it would replace workbook %2's content")
                                    .arg(prefix.value, same));
        else if (!registeredPrefixes().contains(prefix.value))
            m_diagnostics.warning(
                prefix.line,
                QStringLiteral("the program registers only the prefixes %1; "
                               "it will not find \"%2\"")
                    .arg(registeredPrefixes().join(QStringLiteral(", ")), prefix.value));
    }
    // A name of whitespace alone counts as empty.
    if (workbook.name.line > 0 && workbook.name.value.trimmed().isEmpty())
        m_diagnostics.error(workbook.name.line,
                            QStringLiteral("the workbook's name is empty; the program registers "
                                           "no workbook without a name"));
    const QString table = QStringLiteral("Workbook");
    checkWidth(workbook.name, QStringLiteral("name"), table, QStringLiteral("name"));
    checkWidth(workbook.author, QStringLiteral("author"), table, QStringLiteral("author"));
    checkWidth(workbook.copyright, QStringLiteral("copyright"), table, QStringLiteral("copyright"));
    // The key is print_workbook but its column is prnt_workbook; both are passed as they stand.
    checkWidth(workbook.printWorkbook, QStringLiteral("print_workbook"), table,
               QStringLiteral("prnt_workbook"));
}

void WorkbookChecker::checkWidth(const Sourced<QString>& value, const QString& key,
                                 const QString& table, const QString& column)
{
    // Length is counted in Unicode code points via toUcs4, so a character outside the BMP counts
    // once, not as two UTF-16 units. With width 40, 41 code points is an error and 40 is not.
    const int width = columnWidth(table, column);
    const qsizetype length = value.value.toUcs4().size();
    if (width > 0 && length > width)
        m_diagnostics.error(value.line, QStringLiteral("\"%1\" is %2 characters long; the "
                                                       "database holds at most %3")
                                            .arg(key)
                                            .arg(length)
                                            .arg(width));
}

void WorkbookChecker::checkLesson(const Workbook& workbook, const Lesson& lesson)
{
    // A blank lesson name is only a warning, unlike a blank workbook name.
    if (lesson.name.line > 0 && lesson.name.value.trimmed().isEmpty())
        m_diagnostics.warning(lesson.name.line, QStringLiteral("the lesson's name is empty"));
    if (lesson.tasks.empty())
        m_diagnostics.warning(lesson.line,
                              QStringLiteral("lesson %1 has no tasks").arg(lesson.id.value));
    // Task ids need only be unique within their lesson.
    DuplicateIds taskIds(m_diagnostics, QStringLiteral("task"));
    for (const Task& task : lesson.tasks) {
        taskIds.add(task.id);
        checkTask(workbook, task);
    }
}

void WorkbookChecker::checkTask(const Workbook& workbook, const Task& task)
{
    if (task.action.line == 0) // missing: reported already
        return;
    // An unknown action stops here, so no ignored-content or per-action check runs for it.
    if (!isKnownAction(task.action.value)) {
        m_diagnostics.error(task.action.line,
                            QStringLiteral("unknown action \"%1\"").arg(task.action.value));
        return;
    }
    // Compared in upper case, so "qa" and "QA" take the same branch. Known actions other than the
    // three below get only the ignored-content check.
    const QString action = upperAscii(task.action.value);
    checkIgnoredContent(task, action);
    if (action == QLatin1String("REVIEW"))
        checkReview(workbook, task);
    else if (action == QLatin1String("QA"))
        checkQuestions(workbook, task);
    else if (isOneOf(action, {"DIAGRAM", "MECHANICS"}))
        checkSentences(task);
}

void WorkbookChecker::checkIgnoredContent(const Task& task, const QString& action)
{
    const QString ignored = QStringLiteral("\"%1\" is ignored in a%2 %3 task");
    // The article follows the first letter only: "an" before an action starting with A, "a"
    // otherwise, as in "questions" is ignored in a REVIEW task.
    const QString article = action.startsWith(QLatin1Char('A')) ? QStringLiteral("n") : QString();
    // Each content key is warned about where the action does not use it, for example a sentences
    // key on a QA task.
    if (task.review && action != QLatin1String("REVIEW"))
        m_diagnostics.warning(task.review->line,
                              ignored.arg(QStringLiteral("review"), article, action));
    if (task.questionsLine > 0 && action != QLatin1String("QA"))
        m_diagnostics.warning(task.questionsLine,
                              ignored.arg(QStringLiteral("questions"), article, action));
    if (task.sentencesLine > 0 && !isOneOf(action, {"DIAGRAM", "MECHANICS"}))
        m_diagnostics.warning(task.sentencesLine,
                              ignored.arg(QStringLiteral("sentences"), article, action));
}

void WorkbookChecker::checkReview(const Workbook& workbook, const Task& task)
{
    // A missing review is an error here, even though the reader treats the key as optional.
    if (!task.review) {
        m_diagnostics.error(task.line, QStringLiteral("a REVIEW task needs a \"review\" with a "
                                                      "\"file\""));
        return;
    }
    checkFile(workbook, task.review->file, QStringLiteral("review file"));
    // The narration is measured against the wav_file column it is imported into.
    checkWidth(task.review->narration, QStringLiteral("narration"), QStringLiteral("SVreview"),
               QStringLiteral("wav_file"));
}

void WorkbookChecker::checkFile(const Workbook& workbook, const Sourced<QString>& path,
                                const QString& what)
{
    if (path.line == 0) // missing: reported already
        return;
    if (path.value.isEmpty()) {
        m_diagnostics.error(path.line, QStringLiteral("the %1 is not named").arg(what));
        return;
    }
    // The importer reads the same way, so a file that fails here would also fail the import.
    const ContentFile file = ContentFile::read(workbook.folder, path.value);
    if (!file.ok)
        m_diagnostics.error(path.line,
                            QStringLiteral("%1 \"%2\" %3").arg(what, path.value, file.problem));
    else if (file.text.size() > maxShownPageSize)
        m_diagnostics.warning(path.line,
                              QStringLiteral("%1 \"%2\" is %3 characters long; the program "
                                             "shows no page over %4 characters and says it is "
                                             "too large")
                                  .arg(what, path.value)
                                  .arg(file.text.size())
                                  .arg(maxShownPageSize));
}

void WorkbookChecker::checkQuestions(const Workbook& workbook, const Task& task)
{
    if (task.questions.empty())
        m_diagnostics.warning(task.line,
                              QStringLiteral("QA task %1 has no questions").arg(task.id.value));
    DuplicateIds problemIds(m_diagnostics, QStringLiteral("problem"));
    for (const Question& question : task.questions) {
        problemIds.add(question.id);
        checkQuestion(workbook, question);
    }
}

void WorkbookChecker::checkQuestion(const Workbook& workbook, const Question& question)
{
    checkFile(workbook, question.questionFile, QStringLiteral("question file"));
    if (question.answersLine == 0) // missing: reported already
        return;
    // As the program reads an answer: the character right after the first "|" is its mark.
    std::vector<int> marked;
    for (const AnswerLine& answer : question.answers) {
        const qsizetype bar = answer.text.indexOf(QLatin1Char('|'));
        // For example, "Paris|1" is marked, while "Rome|0" and "Oslo" are not. "A|B|1" is not
        // marked either, since only the character after the first bar counts.
        if (bar >= 0 && answer.text.mid(bar + 1, 1) == QLatin1String("1"))
            marked.push_back(answer.line);
    }
    // With no mark, the warning goes on the answers key. With several, it goes on the last marked
    // line, for example "3 answers are marked correct".
    if (marked.empty())
        m_diagnostics.warning(question.answersLine,
                              QStringLiteral("no answer is marked correct (with \"|1\")"));
    else if (marked.size() > 1)
        m_diagnostics.warning(marked.back(),
                              QStringLiteral("%1 answers are marked correct; the program takes "
                                             "the last one")
                                  .arg(marked.size()));
}

void WorkbookChecker::checkSentences(const Task& task)
{
    if (task.sentences.empty())
        m_diagnostics.warning(task.line, QStringLiteral("%1 task %2 has no sentences")
                                             .arg(upperAscii(task.action.value))
                                             .arg(task.id.value));
    // Problem ids are unique per task, and one PhraseChecker serves every sentence of the task.
    DuplicateIds problemIds(m_diagnostics, QStringLiteral("problem"));
    PhraseChecker phrases(m_diagnostics);
    for (const Sentence& sentence : task.sentences) {
        problemIds.add(sentence.id);
        phrases.check(sentence, problemTypeOf(task, sentence));
    }
}

} // namespace install
