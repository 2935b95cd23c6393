#pragma once
// The fields of one YAML mapping in a workbook source, read as texts, numbers, flags or
// nested nodes, reporting each field that is missing, of the wrong kind, given twice or
// unknown at its own line.

#include "Diagnostics.h"
#include "WorkbookSource.h"

#include <QStringList>
#include <map>
#include <string>
#include <yaml-cpp/yaml.h>

namespace install {

// The 1-based line of a node that came from the parser.
int lineOf(const YAML::Node& node);

// Which layout characters a text may hold: none (a name, a file name), tabs (a phrase or
// answer line), or tabs and line breaks (a question or a response).
enum class TextForm
{
    Line,
    LineWithTabs,
    Block
};

// The first control character in text that its form does not allow, as "U+0000"; empty
// when there is none. A NUL cannot be stored by the database; the others are never
// meant and show as nothing or as boxes.
QString refusedControlCharacter(const QString& text, TextForm form);

class YamlFields
{
public:
    enum class Need
    {
        Optional,
        Required
    };

    // what names the mapping in messages ("the lesson"); keys outside known are reported
    // as ignored. A node that is not a mapping is reported and reads as empty.
    YamlFields(const YAML::Node& node, const QString& what, const QStringList& known,
               Diagnostics& diagnostics);

    bool isMapping() const { return m_isMapping; }
    int line() const { return m_line; }
    bool has(const char* key) const;
    int keyLine(const char* key) const; // 0 when the key is absent

    // A scalar; a missing or empty value reads as empty. A control character that form
    // does not allow is reported.
    Sourced<QString> text(const char* key, Need need = Need::Optional,
                          TextForm form = TextForm::Line);
    // A whole number of at least minimum; a missing or wrong value reads as fallback.
    Sourced<int> integer(const char* key, Need need, int fallback, int minimum);
    bool flag(const char* key, bool fallback);
    // A list or a mapping; an undefined node when missing or of another kind.
    YAML::Node list(const char* key, Need need = Need::Optional);
    YAML::Node mapping(const char* key, Need need = Need::Optional);
    // The value as it stands, whatever its kind; an undefined node when missing.
    YAML::Node value(const char* key, Need need = Need::Optional);

private:
    struct Field
    {
        YAML::Node value;
        int line = 0;
    };
    const Field* field(const char* key, Need need);
    void wrongKind(const char* key, int line, const QString& expected);

    QString m_what;
    Diagnostics& m_diagnostics;
    std::map<std::string, Field> m_fields;
    int m_line = 0;
    bool m_isMapping = false;
};

} // namespace install
