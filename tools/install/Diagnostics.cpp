/*
 * Collects a workbook's problems as error or warning records under a default file name, and
 * renders them compiler-style, sorted by file and then line.
 */
#include "Diagnostics.h"

#include <algorithm>

namespace install {

QString Diagnostic::toString() const
{
    const QString kind =
        severity == Severity::Error ? QStringLiteral("error") : QStringLiteral("warning");
    // A line of zero or less leaves out the line field, giving "file: error: message".
    if (line <= 0)
        return QStringLiteral("%1: %2: %3").arg(file, kind, message);
    return QStringLiteral("%1:%2: %3: %4").arg(file).arg(line).arg(kind, message);
}

Diagnostics::Diagnostics(QString file) : m_file(std::move(file)) {}

void Diagnostics::error(int line, const QString& message)
{
    add({m_file, line, Severity::Error, message});
}

void Diagnostics::warning(int line, const QString& message)
{
    add({m_file, line, Severity::Warning, message});
}

void Diagnostics::add(Diagnostic diagnostic)
{
    m_items.push_back(std::move(diagnostic));
}

int Diagnostics::errorCount() const
{
    return int(std::count_if(m_items.begin(), m_items.end(),
                             [](const Diagnostic& d) { return d.severity == Severity::Error; }));
}

int Diagnostics::warningCount() const
{
    // Every item that is not an error is a warning, since Severity has just these two values.
    return int(m_items.size()) - errorCount();
}

QStringList Diagnostics::lines() const
{
    std::vector<Diagnostic> sorted = m_items;
    // A stable sort keeps diagnostics with the same file and line in the order they were added.
    std::stable_sort(sorted.begin(), sorted.end(), [](const Diagnostic& a, const Diagnostic& b) {
        return a.file != b.file ? a.file < b.file : a.line < b.line;
    });
    QStringList result;
    for (const Diagnostic& diagnostic : sorted)
        result << diagnostic.toString();
    return result;
}

} // namespace install
