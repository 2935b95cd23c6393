/*
 * Turns a workbook source file into a Workbook, recording problems in the shared Diagnostics with
 * their line numbers. read rejects the whole file when it cannot be read, is not UTF-8, is not
 * parseable YAML, or fails the YamlShape check. Only then does it walk the tree, with one method
 * per level reading a mapping through YamlFields and handing its lists to the next level down.
 * Line numbers are kept with each value so the checker and importer can point back into the file.
 * The raw text stays in m_source for readPhrase's look at block indicators.
 */
#include "WorkbookReader.h"

#include "ContentFile.h"
#include "YamlFields.h"
#include "YamlShape.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QStringDecoder>
#include <climits>
#include <yaml-cpp/yaml.h>

namespace install {

namespace {

using Need = YamlFields::Need;

QString scalarText(const YAML::Node& node)
{
    // A null or non-scalar node reads as an empty text.
    return node.IsScalar() ? QString::fromStdString(node.Scalar()) : QString();
}

bool hasLineBreak(const QString& text)
{
    // Both kinds of line end count, so a lone carriage return is caught as well.
    return text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r'));
}

} // namespace

WorkbookReader::WorkbookReader(Diagnostics& diagnostics) : m_diagnostics(diagnostics) {}

bool WorkbookReader::checkUtf8(const QByteArray& bytes)
{
    const QList<QByteArray> lines = bytes.split('\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        // A fresh decoder per line keeps no state from the previous one.
        QStringDecoder decoder(QStringDecoder::Utf8);
        // The decoder works only when its result is taken as a QString.
        const QString decoded = decoder.decode(lines[i]);
        if (decoder.hasError()) {
            m_diagnostics.error(int(i) + 1, QStringLiteral("the file is not UTF-8 text"));
            return false;
        }
    }
    return true;
}

std::optional<Workbook> WorkbookReader::read(const QString& path)
{
    // The source may be a link (the administrator names it), but never a FIFO, a device or
    // a file larger than the tool reads.
    const FileBytes file = readRegularFile(path, maxSourceFileBytes, true);
    if (!file.ok) {
        const bool missing = file.problem == QLatin1String("not found");
        m_diagnostics.error(0, QStringLiteral("the file %1")
                                   .arg(missing ? QStringLiteral("is not found") : file.problem));
        return std::nullopt;
    }
    const QByteArray& bytes = file.bytes;
    if (!checkUtf8(bytes))
        return std::nullopt;
    // The bytes are kept because readPhrase inspects them by parser position.
    m_source = bytes.toStdString();

    YAML::Node root;
    try {
        root = YAML::Load(m_source);
    } catch (const YAML::ParserException& e) {
        // The parser may place an unfinished construct just past the last line.
        const int lastLine = qMax(1, int(bytes.count('\n')) + (bytes.endsWith('\n') ? 0 : 1));
        m_diagnostics.error(
            e.mark.line < 0 ? 0 : qMin(e.mark.line + 1, lastLine),
            QStringLiteral("malformed YAML: %1").arg(QString::fromStdString(e.msg)));
        return std::nullopt;
    }
    // The shape check runs on the text only after parsing succeeds, so it sees only well-formed
    // YAML.
    if (!YamlShape(m_diagnostics).check(m_source))
        return std::nullopt;

    Workbook workbook;
    workbook.fileName = m_diagnostics.file();
    workbook.folder = QFileInfo(path).absolutePath();
    // An empty or null document still returns a workbook, with only fileName and folder set
    // besides the error.
    if (!root.IsDefined() || root.IsNull()) {
        m_diagnostics.error(1, QStringLiteral("the file is empty"));
        return workbook;
    }
    YamlFields fields(
        root, QStringLiteral("the workbook"),
        {"prefix", "name", "author", "copyright", "print_workbook", "sort_order", "lessons"},
        m_diagnostics);
    workbook.prefix = fields.text("prefix", Need::Required);
    workbook.name = fields.text("name", Need::Required);
    workbook.author = fields.text("author");
    workbook.copyright = fields.text("copyright");
    workbook.printWorkbook = fields.text("print_workbook");
    workbook.sortOrder = fields.integer("sort_order", Need::Optional, 99, INT_MIN);
    const YAML::Node lessons = fields.list("lessons", Need::Required);
    // lessonsLine is set only when the list is present; the checker's no-lessons warning depends
    // on it.
    if (lessons.IsDefined()) {
        workbook.lessonsLine = fields.keyLine("lessons");
        for (const YAML::Node& lesson : lessons)
            workbook.lessons.push_back(readLesson(lesson));
    }
    return workbook;
}

Lesson WorkbookReader::readLesson(const YAML::Node& node)
{
    YamlFields fields(node, QStringLiteral("the lesson"),
                      {"id", "name", "sequence", "certificate", "tasks"}, m_diagnostics);
    Lesson lesson;
    lesson.line = fields.line();
    lesson.id = fields.integer("id", Need::Required, 0, 1);
    lesson.name = fields.text("name", Need::Required);
    lesson.sequence = fields.integer("sequence", Need::Optional, 0, INT_MIN);
    lesson.certificate = fields.flag("certificate", false);
    // tasks is optional here; a lesson without it is left to the checker's no-tasks warning.
    const YAML::Node tasks = fields.list("tasks");
    if (tasks.IsDefined())
        for (const YAML::Node& task : tasks)
            lesson.tasks.push_back(readTask(task));
    return lesson;
}

Task WorkbookReader::readTask(const YAML::Node& node)
{
    YamlFields fields(node, QStringLiteral("the task"),
                      {"id", "action", "weight", "review", "questions", "sentences"},
                      m_diagnostics);
    Task task;
    task.line = fields.line();
    task.id = fields.integer("id", Need::Required, 0, 1);
    task.action = fields.text("action", Need::Required);
    task.weight = fields.integer("weight", Need::Optional, 1, 0);
    const YAML::Node review = fields.mapping("review");
    // The review's line is the line of its key, set after readReview, which leaves it unset.
    if (review.IsDefined()) {
        task.review = readReview(review);
        task.review->line = fields.keyLine("review");
    }
    const YAML::Node questions = fields.list("questions");
    // The key line is taken whether or not a list was read, so the checker can warn about a
    // questions or sentences key on a task whose action ignores it.
    task.questionsLine = fields.keyLine("questions");
    if (questions.IsDefined())
        for (const YAML::Node& question : questions)
            task.questions.push_back(readQuestion(question));
    const YAML::Node sentences = fields.list("sentences");
    task.sentencesLine = fields.keyLine("sentences");
    if (sentences.IsDefined())
        for (const YAML::Node& sentence : sentences)
            task.sentences.push_back(readSentence(sentence));
    return task;
}

Review WorkbookReader::readReview(const YAML::Node& node)
{
    YamlFields fields(node, QStringLiteral("the review"), {"file", "narration"}, m_diagnostics);
    Review review;
    review.file = fields.text("file", Need::Required);
    review.narration = fields.text("narration");
    return review;
}

Question WorkbookReader::readQuestion(const YAML::Node& node)
{
    YamlFields fields(
        node, QStringLiteral("the question"),
        {"id", "question", "question_file", "answers", "correct_response", "error_response"},
        m_diagnostics);
    Question question;
    question.line = fields.line();
    question.id = fields.integer("id", Need::Required, 0, 1);
    question.question = fields.text("question", Need::Optional, TextForm::Block);
    question.questionFile = fields.text("question_file");
    // Exactly one of question and question_file is wanted; with both, the error points at
    // question_file.
    if (fields.has("question") && fields.has("question_file"))
        m_diagnostics.error(
            question.questionFile.line,
            QStringLiteral("give either \"question\" or \"question_file\", not both"));
    else if (fields.isMapping() && !fields.has("question") && !fields.has("question_file"))
        m_diagnostics.error(question.line,
                            QStringLiteral("missing key \"question\" or \"question_file\" in the "
                                           "question"));
    const YAML::Node answers = fields.list("answers", Need::Required);
    if (answers.IsDefined()) {
        // answersLine stays unset without the list, and checkQuestion then skips the
        // correct-answer check.
        question.answersLine = fields.keyLine("answers");
        question.answers = readAnswers(answers);
    }
    question.correctResponse = fields.text("correct_response", Need::Optional, TextForm::Block);
    question.errorResponse = fields.text("error_response", Need::Optional, TextForm::Block);
    return question;
}

std::vector<AnswerLine> WorkbookReader::readAnswers(const YAML::Node& node)
{
    std::vector<AnswerLine> answers;
    for (const YAML::Node& item : node) {
        const int line = lineOf(item);
        // A null item passes and reads as an empty answer.
        if (!item.IsScalar() && !item.IsNull()) {
            m_diagnostics.error(line, QStringLiteral("an answer must be a text"));
            continue;
        }
        const QString text = scalarText(item);
        if (hasLineBreak(text))
            m_diagnostics.error(line, QStringLiteral("an answer must be a single line"));
        else if (const QString c = refusedControlCharacter(text, TextForm::LineWithTabs);
                 !c.isEmpty())
            m_diagnostics.error(line,
                                QStringLiteral("an answer holds the control character %1").arg(c));
        // The answer is kept even after an error, so checkQuestion still sees every line.
        answers.push_back({text, line});
    }
    return answers;
}

Sentence WorkbookReader::readSentence(const YAML::Node& node)
{
    YamlFields fields(node, QStringLiteral("the sentence"), {"id", "type", "phrase"},
                      m_diagnostics);
    Sentence sentence;
    sentence.line = fields.line();
    sentence.id = fields.integer("id", Need::Required, 0, 1);
    const Sourced<QString> type = fields.text("type");
    if (type.line > 0) {
        // type is matched without regard to case. An unknown value leaves problemType as it was,
        // after the error.
        const QString kind = type.value.toLower();
        if (kind == QLatin1String("diagram"))
            sentence.problemType = {problemTypeDiagram, type.line};
        else if (kind == QLatin1String("mechanics"))
            sentence.problemType = {problemTypeMechanics, type.line};
        else
            m_diagnostics.error(type.line,
                                QStringLiteral("\"type\" must be diagram or mechanics, not \"%1\"")
                                    .arg(type.value));
    }
    // The key line is taken first so that the map error and readPhrase both have it.
    sentence.phraseLine = fields.keyLine("phrase");
    const YAML::Node phrase = fields.value("phrase", Need::Required);
    if (phrase.IsMap())
        m_diagnostics.error(sentence.phraseLine,
                            QStringLiteral("\"phrase\" must be a text or a list of lines"));
    else if (phrase.IsDefined())
        sentence.phrase = readPhrase(phrase, sentence.phraseLine);
    return sentence;
}

std::vector<PhraseLine> WorkbookReader::readPhrase(const YAML::Node& node, int keyLine)
{
    std::vector<PhraseLine> lines;
    if (node.IsSequence()) {
        // One list item a word: every word has its own line.
        for (const YAML::Node& item : node) {
            if (!item.IsScalar() && !item.IsNull()) {
                m_diagnostics.error(lineOf(item), QStringLiteral("a phrase line must be a text"));
                continue;
            }
            const QString text = scalarText(item);
            if (hasLineBreak(text))
                m_diagnostics.error(
                    lineOf(item), QStringLiteral("a phrase line in a list must be a single line"));
            else
                refuseControlCharacters(text, lineOf(item));
            // Items that fail the line-break test are still added, with their own line.
            lines.push_back({text, lineOf(item)});
        }
        return lines;
    }
    // A map never reaches here, being rejected by readSentence; any other non-scalar yields no
    // lines.
    if (!node.IsScalar())
        return lines;
    // A literal block ("phrase: |") keeps the file's lines, so each word can be placed on
    // its own line; other scalars are placed on the key's line.
    const YAML::Mark mark = node.Mark();
    // For a block scalar, mark.pos points at its indicator; it is bounds-checked before m_source
    // is indexed.
    const bool literal =
        mark.pos >= 0 && size_t(mark.pos) < m_source.size() && m_source[size_t(mark.pos)] == '|';
    static const QRegularExpression lineEnd(QStringLiteral("\r\n|\r|\n"));
    QStringList texts = QString::fromStdString(node.Scalar()).split(lineEnd);
    // A literal block keeps its final line end, which leaves a trailing empty piece after the
    // split. Trailing empty pieces are dropped, so "big\ndog\n" gives two lines.
    while (!texts.isEmpty() && texts.last().isEmpty())
        texts.removeLast();
    for (qsizetype i = 0; i < texts.size(); ++i) {
        lines.push_back({texts[i], literal ? mark.line + 2 + int(i) : keyLine});
        refuseControlCharacters(texts[i], lines.back().line);
    }
    return lines;
}

void WorkbookReader::refuseControlCharacters(const QString& phraseLine, int line)
{
    // The same rule answers use, with its own message.
    const QString c = refusedControlCharacter(phraseLine, TextForm::LineWithTabs);
    if (!c.isEmpty())
        m_diagnostics.error(line,
                            QStringLiteral("a phrase line holds the control character %1").arg(c));
}

} // namespace install
