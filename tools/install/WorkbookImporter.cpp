/*
 * Turns a checked workbook into rows of its prefixed content tables. import first gathers every
 * file text the rows need and refuses an unusable or case-clashing prefix, all before a
 * transaction opens. Then, inside one transaction, it recreates the tables, writes each lesson
 * followed by its tasks and their review, question or sentence rows, and commits. The file texts
 * and counts are members so the insert methods can share them, and import resets both at its
 * start.
 */
#include "WorkbookImporter.h"

#include "ContentFile.h"
#include "db/Database.h"
#include "db/Names.h"
#include "db/Query.h"
#include "db/Schema.h"
#include "db/Transaction.h"

namespace install {

WorkbookImporter::WorkbookImporter(db::Database& database) : m_database(database) {}

void WorkbookImporter::loadFiles(const Workbook& workbook)
{
    // Read before the transaction starts: a vanished file then leaves everything alone,
    // and no lock is held while the disk is read.
    auto load = [&](const Sourced<QString>& relative, const QString& what) {
        // Files are keyed by resolved path, so a file named by several tasks is read once.
        const QString path = workbook.resolve(relative.value);
        if (m_files.contains(path))
            return;
        const ContentFile file = ContentFile::read(workbook.folder, relative.value);
        // A missing or unreadable file aborts the whole import with the source file and line, for
        // example "book.yaml:42: review file ...".
        if (!file.ok)
            throw InstallError(QStringLiteral("%1:%2: %3 \"%4\" %5")
                                   .arg(workbook.fileName)
                                   .arg(relative.line)
                                   .arg(what, relative.value, file.problem));
        m_files.insert(path, file.text);
    };
    // Only the files insertTask will ask for are loaded: a REVIEW task's review file, and a QA
    // question's question_file when it is given.
    for (const Lesson& lesson : workbook.lessons)
        for (const Task& task : lesson.tasks) {
            const QString action = upperAscii(task.action.value);
            if (action == QLatin1String("REVIEW") && task.review)
                load(task.review->file, QStringLiteral("review file"));
            if (action == QLatin1String("QA"))
                for (const Question& question : task.questions)
                    if (question.questionFile.line > 0)
                        load(question.questionFile, QStringLiteral("question file"));
        }
}

QString WorkbookImporter::fileText(const Workbook& workbook, const QString& path) const
{
    // A path that was not loaded gives an empty text, as QHash::value does for a missing key.
    return m_files.value(workbook.resolve(path));
}

ImportCounts WorkbookImporter::import(const Workbook& workbook)
{
    // Clearing both lets one importer run import more than once without carrying files or counts
    // over.
    m_files.clear();
    m_counts = ImportCounts();
    loadFiles(workbook);
    // The prefix is checked again here because it becomes part of the table names in the SQL text.
    const QString prefix = workbook.prefix.value;
    if (!db::isValidPrefix(prefix))
        throw InstallError(QStringLiteral("prefix \"%1\" is not a valid table prefix").arg(prefix));
    refuseCaseVariant(workbook);

    // Lessons are inserted before their tasks, and commit runs only after the last row.
    db::Transaction transaction(m_database);
    db::schema::recreateWorkbookTables(m_database, prefix);
    for (const Lesson& lesson : workbook.lessons) {
        insertLesson(prefix, lesson);
        for (const Task& task : lesson.tasks)
            insertTask(prefix, workbook, lesson, task);
    }
    transaction.commit();
    return m_counts;
}

QStringList WorkbookImporter::knownPrefixes()
{
    QStringList prefixes;
    db::Query query(m_database);
    query.setSql(QStringLiteral("SELECT prefix FROM Workbook"));
    // Rows of the Workbook table give the registered workbooks.
    for (query.open(); !query.eof(); query.next())
        prefixes << query.fieldAsString(QStringLiteral("prefix"));
    query.close();
    // SQLite keeps a table's name as it was written, so a workbook imported but not yet
    // registered is known too. PostgreSQL folds the names to lower case.
    if (m_database.engine() == db::Engine::Sqlite) {
        query.setSql(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'"));
        const QString lesson = QStringLiteral("Lesson");
        for (query.open(); !query.eof(); query.next()) {
            const QString table = query.fieldAsString(QStringLiteral("name"));
            // A table named SVLesson yields SV, and a table named just Lesson fails the length
            // test. A prefix may appear twice in the list, which the caller's check tolerates.
            if (table.endsWith(lesson) && table.size() > lesson.size())
                prefixes << table.chopped(lesson.size());
        }
        query.close();
    }
    return prefixes;
}

void WorkbookImporter::refuseCaseVariant(const Workbook& workbook)
{
    // Both engines match table names without regard to case: "sv" would replace the
    // tables of "SV". Only the workbook with exactly this prefix may replace them.
    const QString prefix = workbook.prefix.value;
    // Importing "sv" while "SV" is known throws; importing "SV" again matches exactly and passes.
    for (const QString& known : knownPrefixes())
        if (known != prefix && known.compare(prefix, Qt::CaseInsensitive) == 0)
            throw InstallError(QStringLiteral("%1:%2: prefix \"%3\" differs only in letter case "
                                              "from the workbook \"%4\" in the database; table "
                                              "names ignore case, so its content would be "
                                              "replaced")
                                   .arg(workbook.fileName)
                                   .arg(workbook.prefix.line)
                                   .arg(prefix, known));
}

void WorkbookImporter::insertLesson(const QString& prefix, const Lesson& lesson)
{
    db::Query query(m_database);
    query.setSql(QStringLiteral("INSERT INTO %1 (lesson_id, name, sequence, print_certificate)\n"
                                "VALUES (:lid, :name, :seq, :cert)")
                     .arg(db::workbookTable(prefix, QStringLiteral("Lesson"))));
    query.setParam(QStringLiteral("lid"), lesson.id.value);
    query.setParam(QStringLiteral("name"), lesson.name.value);
    // The sequence stored is effectiveSequence, not the raw sequence field.
    query.setParam(QStringLiteral("seq"), lesson.effectiveSequence());
    // certificate is passed as a boolean QVariant.
    query.setParam(QStringLiteral("cert"), QVariant(lesson.certificate));
    query.execSql();
    ++m_counts.lessons;
}

void WorkbookImporter::insertTask(const QString& prefix, const Workbook& workbook,
                                  const Lesson& lesson, const Task& task)
{
    db::Query query(m_database);
    query.setSql(QStringLiteral("INSERT INTO %1 (lesson_id, task_id, action, weight)\n"
                                "VALUES (:lid, :tid, :action, :weight)")
                     .arg(db::workbookTable(prefix, QStringLiteral("Order"))));
    query.setParam(QStringLiteral("lid"), lesson.id.value);
    query.setParam(QStringLiteral("tid"), task.id.value);
    // The action is stored as written; only the branches below compare it in upper case.
    query.setParam(QStringLiteral("action"), task.action.value);
    query.setParam(QStringLiteral("weight"), task.weight.value);
    query.execSql();
    ++m_counts.tasks;

    const QString action = upperAscii(task.action.value);
    // A REVIEW task without a review gets only its Order row.
    if (action == QLatin1String("REVIEW") && task.review) {
        // lid and tid are not set again below. Each following statement on this query relies on
        // the values given for the Order insert.
        query.setSql(QStringLiteral("INSERT INTO %1 (lesson_id, task_id, text, wav_file)\n"
                                    "VALUES (:lid, :tid, :text, :wav)")
                         .arg(db::workbookTable(prefix, QStringLiteral("review"))));
        // The text stored is the file content loaded before the transaction, not the file name.
        query.setParam(QStringLiteral("text"), fileText(workbook, task.review->file.value));
        query.setParam(QStringLiteral("wav"), task.review->narration.value);
        query.execSql();
        ++m_counts.reviews;
    } else if (action == QLatin1String("QA")) {
        query.setSql(QStringLiteral("INSERT INTO %1 (lesson_id, task_id, problem_id, question, "
                                    "answers, correct_response, error_response)\n"
                                    "VALUES (:lid, :tid, :pid, :question, :answers, :correct, "
                                    ":wrong)")
                         .arg(db::workbookTable(prefix, QStringLiteral("Question"))));
        for (const Question& question : task.questions) {
            query.setParam(QStringLiteral("pid"), question.id.value);
            // The inline question is used when question_file was absent, its line being 0.
            query.setParam(QStringLiteral("question"),
                           question.questionFile.line > 0
                               ? fileText(workbook, question.questionFile.value)
                               : question.question.value);
            query.setParam(QStringLiteral("answers"), question.answersText());
            query.setParam(QStringLiteral("correct"), question.correctResponse.value);
            query.setParam(QStringLiteral("wrong"), question.errorResponse.value);
            query.execSql();
            ++m_counts.questions;
        }
    } else if (action == QLatin1String("DIAGRAM") || action == QLatin1String("MECHANICS")) {
        // DIAGRAM and MECHANICS rows share the Diagram table; problemTypeOf tells them apart per
        // sentence.
        query.setSql(QStringLiteral("INSERT INTO %1 (lesson_id, task_id, problem_id, phrase, "
                                    "problem_type)\n"
                                    "VALUES (:lid, :tid, :pid, :phrase, :type)")
                         .arg(db::workbookTable(prefix, QStringLiteral("Diagram"))));
        for (const Sentence& sentence : task.sentences) {
            query.setParam(QStringLiteral("pid"), sentence.id.value);
            query.setParam(QStringLiteral("phrase"), sentence.phraseText());
            query.setParam(QStringLiteral("type"), problemTypeOf(task, sentence));
            query.execSql();
            ++m_counts.sentences;
        }
    }
}

} // namespace install
