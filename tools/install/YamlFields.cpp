/*
 * Reads one YAML mapping of a workbook source field by field, reporting each fault at the line of
 * the key or node it concerns. The constructor indexes the keys once and reports and drops keys
 * that are not scalar, repeated or unknown. Each typed accessor then goes through field(), which
 * reports a missing required key, and converts the value. A wrong kind is reported through
 * wrongKind(), and a fallback or an undefined node is handed back so the reader can go on.
 */
#include "YamlFields.h"

#include <QRegularExpression>

namespace install {

namespace {

// Describes a value for the "not %3" part of messages; a scalar is quoted and cut to 40 characters
// so a long text cannot swamp the message.
QString kindName(const YAML::Node& node)
{
    switch (node.Type()) {
    case YAML::NodeType::Sequence:
        return QStringLiteral("a list");
    case YAML::NodeType::Map:
        return QStringLiteral("a mapping");
    case YAML::NodeType::Null:
        return QStringLiteral("empty");
    default:
        return QStringLiteral("\"%1\"").arg(QString::fromStdString(node.Scalar()).left(40));
    }
}

} // namespace

QString refusedControlCharacter(const QString& text, TextForm form)
{
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        // C0 controls, DEL and the C1 range 0x80 to 0x9F count. A tab passes in every form but
        // Line, and CR and LF pass only in Block.
        const bool control = u < 0x20 || (u >= 0x7f && u <= 0x9f);
        if (!control)
            continue;
        if (u == '\t' && form != TextForm::Line)
            continue;
        if ((u == '\n' || u == '\r') && form == TextForm::Block)
            continue;
        // Four hex digits, upper-cased afterwards: DEL gives "U+007F" and ESC gives "U+001B".
        return QStringLiteral("U+%1").arg(int(u), 4, 16, QLatin1Char('0')).toUpper();
    }
    return QString();
}

int lineOf(const YAML::Node& node)
{
    if (!node.IsDefined())
        return 0;
    const YAML::Mark mark = node.Mark();
    return mark.line < 0 ? 0 : mark.line + 1;
}

YamlFields::YamlFields(const YAML::Node& node, const QString& what, const QStringList& known,
                       Diagnostics& diagnostics)
    : m_what(what), m_diagnostics(diagnostics), m_line(lineOf(node))
{
    // A non-mapping leaves m_isMapping false and no fields, so every accessor then reads as
    // missing without a second report.
    if (!node.IsMap()) {
        m_diagnostics.error(
            m_line,
            QStringLiteral("%1 must be a mapping of keys, not %2").arg(m_what, kindName(node)));
        return;
    }
    m_isMapping = true;
    for (auto it = node.begin(); it != node.end(); ++it) {
        const int line = lineOf(it->first);
        if (!it->first.IsScalar()) {
            m_diagnostics.error(line, QStringLiteral("a key must be a plain name"));
            continue;
        }
        const std::string key = it->first.Scalar();
        const QString name = QString::fromStdString(key);
        // The first of a repeated key is kept; each later one is reported and skipped.
        if (m_fields.count(key) > 0) {
            m_diagnostics.error(line, QStringLiteral("key \"%1\" is given twice").arg(name));
            continue;
        }
        // Unknown keys are only warnings, so the file still reads; they are not stored, so has()
        // and the accessors treat them as absent.
        if (!known.contains(name)) {
            m_diagnostics.warning(line, QStringLiteral("unknown key \"%1\" is ignored").arg(name));
            continue;
        }
        m_fields[key] = Field{it->second, line};
    }
}

bool YamlFields::has(const char* key) const
{
    return m_fields.count(key) > 0;
}

int YamlFields::keyLine(const char* key) const
{
    const auto it = m_fields.find(key);
    return it == m_fields.end() ? 0 : it->second.line;
}

const YamlFields::Field* YamlFields::field(const char* key, Need need)
{
    const auto it = m_fields.find(key);
    if (it != m_fields.end())
        return &it->second;
    // The key has no line of its own, so the mapping's line is used; each call for a missing
    // required key reports again.
    if (need == Need::Required && m_isMapping)
        m_diagnostics.error(
            m_line, QStringLiteral("missing key \"%1\" in %2").arg(QLatin1String(key), m_what));
    return nullptr;
}

void YamlFields::wrongKind(const char* key, int line, const QString& expected)
{
    // at() relies on the key being present, which every caller has just checked through field().
    const Field& f = m_fields.at(key);
    m_diagnostics.error(line, QStringLiteral("\"%1\" must be %2, not %3")
                                  .arg(QLatin1String(key), expected, kindName(f.value)));
}

Sourced<QString> YamlFields::text(const char* key, Need need, TextForm form)
{
    const Field* f = field(key, need);
    if (f == nullptr)
        return {};
    // An explicit empty value ("key:" or "~") reads as empty text but keeps its line, so callers
    // can tell given-empty from absent.
    if (f->value.IsNull())
        return {QString(), f->line};
    if (!f->value.IsScalar()) {
        wrongKind(key, f->line, QStringLiteral("a text"));
        return {};
    }
    const QString value = QString::fromStdString(f->value.Scalar());
    const QString refused = refusedControlCharacter(value, form);
    // The refused text is still returned as read; only the error records the fault.
    if (!refused.isEmpty())
        m_diagnostics.error(f->line, QStringLiteral("\"%1\" holds the control character %2")
                                         .arg(QLatin1String(key), refused));
    return {value, f->line};
}

Sourced<int> YamlFields::integer(const char* key, Need need, int fallback, int minimum)
{
    const Field* f = field(key, need);
    if (f == nullptr)
        return {fallback, 0};
    // Only an optional sign and digits pass, so "1.5", "1e3" or "true" are the wrong kind. A
    // number too large for int matches, but toInt then fails, and that also reads as the wrong
    // kind.
    static const QRegularExpression wholeNumber(
        QRegularExpression::anchoredPattern(QStringLiteral("[+-]?[0-9]+")));
    bool ok = false;
    int value = 0;
    if (f->value.IsScalar()) {
        const QString text = QString::fromStdString(f->value.Scalar());
        if (wholeNumber.match(text).hasMatch())
            value = text.toInt(&ok);
    }
    if (!ok) {
        wrongKind(key, f->line, QStringLiteral("a whole number"));
        // The fallback comes back with the key's line, so a line above 0 does not prove the value
        // was valid.
        return {fallback, f->line};
    }
    // With minimum 1, "weight: 0" is reported as "must be 1 or more, not 0" and the result is the
    // fallback.
    if (value < minimum) {
        m_diagnostics.error(f->line, QStringLiteral("\"%1\" must be %2 or more, not %3")
                                         .arg(QLatin1String(key))
                                         .arg(minimum)
                                         .arg(value));
        return {fallback, f->line};
    }
    return {value, f->line};
}

bool YamlFields::flag(const char* key, bool fallback)
{
    const Field* f = field(key, Need::Optional);
    if (f == nullptr)
        return fallback;
    // Case is ignored, so "Yes", "ON" and "False" all read. A non-scalar becomes empty text, and
    // it, "1" and "0" are all reported as the wrong kind.
    const QString text =
        f->value.IsScalar() ? QString::fromStdString(f->value.Scalar()).toLower() : QString();
    if (text == QLatin1String("true") || text == QLatin1String("yes") ||
        text == QLatin1String("on"))
        return true;
    if (text == QLatin1String("false") || text == QLatin1String("no") ||
        text == QLatin1String("off"))
        return false;
    wrongKind(key, f->line, QStringLiteral("true or false"));
    return fallback;
}

YAML::Node YamlFields::list(const char* key, Need need)
{
    const Field* f = field(key, need);
    if (f == nullptr)
        return YAML::Node(YAML::NodeType::Undefined);
    // "key:" with nothing after it is an empty list.
    if (f->value.IsNull())
        return YAML::Node(YAML::NodeType::Sequence);
    if (!f->value.IsSequence()) {
        wrongKind(key, f->line, QStringLiteral("a list"));
        return YAML::Node(YAML::NodeType::Undefined);
    }
    return f->value;
}

YAML::Node YamlFields::mapping(const char* key, Need need)
{
    const Field* f = field(key, need);
    if (f == nullptr)
        return YAML::Node(YAML::NodeType::Undefined);
    // Unlike list(), an empty "key:" is not taken as an empty mapping but is reported as the wrong
    // kind, "empty".
    if (!f->value.IsMap()) {
        wrongKind(key, f->line, QStringLiteral("a mapping"));
        return YAML::Node(YAML::NodeType::Undefined);
    }
    return f->value;
}

YAML::Node YamlFields::value(const char* key, Need need)
{
    const Field* f = field(key, need);
    // No kind check happens here; the caller decides what the value may be.
    return f == nullptr ? YAML::Node(YAML::NodeType::Undefined) : f->value;
}

} // namespace install
