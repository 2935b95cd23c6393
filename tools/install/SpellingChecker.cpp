#include "SpellingChecker.h"

#include "ContentFile.h"
#include "SpellingWords.h"
#include "diagram/PhraseNotation.h"
#include "platform/RtfPlainText.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace install {

namespace {

constexpr int maxSuggestions = 3;

const QString phraseSeparator = QStringLiteral("|");
const QString lineBreakWord = QStringLiteral("\\n");

// A file the workbook names, as the user would name it: beside the source as they gave it.
QString besideSource(const Workbook& workbook, const QString& relative)
{
    const QString folder = QFileInfo(workbook.fileName).path();
    // For a workbook "lessons/book.txt" and "review1.rtf" this gives "lessons/review1.rtf"; a
    // workbook in the current folder gives plain "review1.rtf".
    return folder == QLatin1String(".") ? relative : folder + QLatin1Char('/') + relative;
}

bool isSubstituted(const QStringList& codes)
{
    // Codes are compared in ASCII upper case, so the code's letter case does not matter.
    for (const QString& code : codes)
        if (upperAscii(code) == QLatin1String("PUNC_SUBSTITUTE"))
            return true;
    return false;
}

} // namespace

QString SpellingChecker::defaultDictionary()
{
    return QStringLiteral("/usr/share/hunspell/en_US");
}

QString SpellingChecker::wordListName()
{
    return QStringLiteral("words.txt");
}

SpellingChecker::SpellingChecker(Diagnostics& diagnostics, const QString& dictionary)
    : m_diagnostics(diagnostics), m_dictionary(dictionary), m_speller(dictionary)
{
}

void SpellingChecker::check(const Workbook& workbook)
{
    if (!m_speller.isOpen()) {
        m_diagnostics.add({workbook.fileName, 0, Severity::Warning,
                           QStringLiteral("the spelling check was skipped: there is no "
                                          "dictionary %1.dic with %1.aff (package "
                                          "hunspell-en-us)")
                               .arg(m_dictionary)});
        return;
    }
    readWordList(workbook);
    for (const Lesson& lesson : workbook.lessons)
        for (const Task& task : lesson.tasks)
            checkTask(workbook, task);
}

// One word a line; "#" starts a comment. A missing list is an empty one.
void SpellingChecker::readWordList(const Workbook& workbook)
{
    if (!QFileInfo::exists(workbook.resolve(wordListName())))
        return;
    const ContentFile list = ContentFile::read(workbook.folder, wordListName());
    if (!list.ok) {
        m_diagnostics.add(
            {besideSource(workbook, wordListName()), 0, Severity::Warning,
             QStringLiteral("the word list %1; no word of it is accepted").arg(list.problem)});
        return;
    }
    static const QRegularExpression lineEnd(QStringLiteral("\r\n|\r|\n"));
    for (const QString& line : list.text.split(lineEnd)) {
        // With no "#" indexOf gives -1 and left(-1) keeps the whole line; "Anna # teacher" gives
        // "Anna".
        const QString word = line.left(line.indexOf(QLatin1Char('#'))).trimmed();
        if (word.isEmpty())
            continue;
        m_listed.insert(word);
        // Added to the speller too, so that Hunspell also takes the word in the forms it derives
        // for its letter case.
        m_speller.add(word);
    }
}

// Only the content that the task's action shows is checked: the rest is not imported.
void SpellingChecker::checkTask(const Workbook& workbook, const Task& task)
{
    const QString action = upperAscii(task.action.value);
    // A review task without a review or with an empty file name checks nothing, and so does any
    // action not named here.
    if (action == QLatin1String("REVIEW") && task.review) {
        if (!task.review->file.value.isEmpty())
            checkPage(workbook, task.review->file.value);
    } else if (action == QLatin1String("QA")) {
        for (const Question& question : task.questions)
            checkQuestion(workbook, question);
    } else if (action == QLatin1String("DIAGRAM") || action == QLatin1String("MECHANICS")) {
        for (const Sentence& sentence : task.sentences)
            checkSentence(sentence);
    }
}

void SpellingChecker::checkQuestion(const Workbook& workbook, const Question& question)
{
    // A question file is used only when its field appears in the source, that is, at a line above
    // zero.
    if (question.questionFile.line > 0 && !question.questionFile.value.isEmpty())
        checkPage(workbook, question.questionFile.value);
    else
        checkField(question.question);
    // The program shows an answer's text before its first "|".
    for (const AnswerLine& answer : question.answers)
        checkField({answer.text.left(answer.text.indexOf(QLatin1Char('|'))), answer.line});
    checkField(question.correctResponse);
    checkField(question.errorResponse);
}

// A word is shown as written; one marked for the Substitute tool is deliberately wrong, and
// the student turns it into its substitute.
void SpellingChecker::checkSentence(const Sentence& sentence)
{
    for (const PhraseLine& line : sentence.phrase) {
        QStringList fields;
        diagram::SplitText(line.text, phraseSeparator, fields);
        // Empty phrase lines and line breaks hold no word to check.
        if (fields.isEmpty() || fields.first() == lineBreakWord)
            continue;
        // A line with the substitute code and at least three fields has its third field checked
        // instead of its first.
        const bool substituted = isSubstituted(diagram::lineCodes(fields)) && fields.size() > 2;
        checkField({substituted ? fields[2] : fields.first(), line.line});
    }
}

void SpellingChecker::checkField(const Sourced<QString>& field)
{
    if (field.line == 0 || field.value.isEmpty())
        return;
    // A question or response may be RTF as well.
    const QString text = platform::plainParagraphs(field.value).join(QLatin1Char('\n'));
    checkText(text, m_diagnostics.file(), field.line, QString());
}

void SpellingChecker::checkPage(const Workbook& workbook, const QString& relative)
{
    const ContentFile page = ContentFile::read(workbook.folder, relative);
    if (!page.ok) // the workbook checker reports why
        return;
    const QString file = besideSource(workbook, relative);
    const QStringList paragraphs = platform::plainParagraphs(page.text);
    // Paragraphs are numbered from 1, giving messages such as: paragraph 2: unknown word "x".
    for (qsizetype i = 0; i < paragraphs.size(); ++i)
        checkText(paragraphs[i], file, 0, QStringLiteral("paragraph %1: ").arg(i + 1));
}

void SpellingChecker::checkText(const QString& text, const QString& file, int line,
                                const QString& where)
{
    // The reported set lives for one call, so a word unknown in two fields or paragraphs is
    // reported in each.
    QSet<QString> reported;
    for (const QString& word : textWords(text)) {
        // The list is matched on the whole word before the split at hyphens, so a listed
        // "Jean-Luc" skips both of its parts.
        if (m_listed.contains(word))
            continue;
        for (const QString& part : checkedParts(word)) {
            if (reported.contains(part) || m_speller.knows(part))
                continue;
            reported.insert(part);
            QString message = QStringLiteral("%1unknown word \"%2\"").arg(where, part);
            if (const QStringList suggestions = m_speller.suggestions(part, maxSuggestions);
                !suggestions.isEmpty())
                message += QStringLiteral(" (suggestions: %1)")
                               .arg(suggestions.join(QStringLiteral(", ")));
            m_diagnostics.add({file, line, Severity::Warning, message});
        }
    }
}

} // namespace install
