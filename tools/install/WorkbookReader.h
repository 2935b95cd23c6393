#pragma once
// Reads a workbook source file (YAML) into a Workbook, reporting every way in which the
// file is malformed: a YAML syntax error, a missing key, a field of the wrong kind.

#include "Diagnostics.h"
#include "WorkbookSource.h"

#include <optional>
#include <string>

namespace YAML {
class Node;
}

namespace install {

class WorkbookReader
{
public:
    explicit WorkbookReader(Diagnostics& diagnostics);

    // Nothing when the file cannot be read or parsed at all. Otherwise the workbook as far
    // as the file gives it, with every malformation reported.
    std::optional<Workbook> read(const QString& path);

private:
    Lesson readLesson(const YAML::Node& node);
    Task readTask(const YAML::Node& node);
    Review readReview(const YAML::Node& node);
    Question readQuestion(const YAML::Node& node);
    Sentence readSentence(const YAML::Node& node);
    std::vector<PhraseLine> readPhrase(const YAML::Node& node, int keyLine);
    void refuseControlCharacters(const QString& phraseLine, int line);
    std::vector<AnswerLine> readAnswers(const YAML::Node& node);
    bool checkUtf8(const QByteArray& bytes);

    Diagnostics& m_diagnostics;
    std::string m_source;
};

} // namespace install
