#pragma once
// The problems found in a workbook source, each tied to a file and line, printed the way
// compilers print theirs ("file:line: error: message") so editors can jump to them.

#include <QString>
#include <QStringList>
#include <vector>

namespace install {

enum class Severity
{
    Error,
    Warning
};

struct Diagnostic
{
    QString file;
    int line = 0; // 1-based; 0 when the problem concerns the whole file
    Severity severity = Severity::Error;
    QString message;

    QString toString() const;
};

class Diagnostics
{
public:
    // file names the diagnostics that do not name one of their own.
    explicit Diagnostics(QString file = QString());

    const QString& file() const { return m_file; }
    void setFile(const QString& file) { m_file = file; }

    void error(int line, const QString& message);
    void warning(int line, const QString& message);
    void add(Diagnostic diagnostic);

    const std::vector<Diagnostic>& items() const { return m_items; }
    bool hasErrors() const { return errorCount() > 0; }
    int errorCount() const;
    int warningCount() const;

    // Every diagnostic as text, ordered by file and line, in the order found within a line.
    QStringList lines() const;

private:
    QString m_file;
    std::vector<Diagnostic> m_items;
};

} // namespace install
