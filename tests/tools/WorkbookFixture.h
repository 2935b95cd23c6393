#pragma once
// Small workbook sources written into a temporary folder for the installation tool's
// tests, with the review pages and question files they name.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariantMap>

namespace toolstest {

// Lines joined by line feeds, so that a case shows the line numbers it expects.
inline QString yamlLines(const QStringList& lines)
{
    return lines.join(QLatin1Char('\n')) + '\n';
}

// Lines 1 to 6 of a workbook whose first lesson's tasks follow from line 7 on.
inline QString withTasks(const QStringList& tasks)
{
    return yamlLines(QStringList{"prefix: SV", "name: Book", "lessons:", "  - id: 1",
                                 "    name: L1", "    tasks:"} +
                     tasks);
}

class WorkbookFixture
{
public:
    bool isValid() const { return m_dir.isValid(); }
    QString path(const QString& name) const { return m_dir.filePath(name); }

    // Writes a file below the folder, creating its folders; returns its path.
    QString write(const QString& name, const QByteArray& bytes) const
    {
        const QString full = path(name);
        QDir().mkpath(QFileInfo(full).absolutePath());
        QFile file(full);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return QString();
        file.write(bytes);
        return full;
    }
    QString write(const QString& name, const QString& text) const
    {
        return write(name, text.toUtf8());
    }
    // name -> bytes
    void writeAll(const QVariantMap& files) const
    {
        for (auto it = files.cbegin(); it != files.cend(); ++it)
            write(it.key(), it.value().toByteArray());
    }

private:
    QTemporaryDir m_dir;
};

// A workbook that uses every kind of content and passes the checker without a word.
inline QString cleanWorkbook(const QString& prefix = QStringLiteral("SV"))
{
    return yamlLines({
        QStringLiteral("prefix: %1").arg(prefix),
        "name: \"Sentence Basics\"",
        "author: \"Syntavo Learning\"",
        "copyright: \"(c) 2026 Syntavo\"",
        "print_workbook: \"SV\"",
        "sort_order: 4",
        "lessons:",
        "  - id: 1",
        "    name: \"Nouns\"",
        "    tasks:",
        "      - id: 1",
        "        action: REVIEW",
        "        review:",
        "          file: review/nouns.rtf",
        "          narration: SV0101",
        "      - id: 2",
        "        action: QA",
        "        weight: 2",
        "        questions:",
        "          - id: 1",
        "            question: \"Which word is a noun?\"",
        "            answers:",
        "              - \"quickly\"",
        "              - \"table|1\"",
        "            correct_response: \"Yes!\"",
        "            error_response: \"Not quite.\"",
        "          - id: 2",
        "            question_file: questions/q2.rtf",
        "            answers: [\"a|1x\", \"b|0\"]",
        "      - id: 3",
        "        action: diagram",
        "        weight: 3",
        "        sentences:",
        "          - id: 1",
        "            phrase: |",
        "              The|PS_DETERMINER",
        "              dog|PS_NOUN,PS_SIMPLE_SUBJECT",
        "              \\n",
        "              barked.",
        "          - id: 2",
        "            type: mechanics",
        "            phrase:",
        "              - \"Paris|PUNC_CAPITALIZATION\"",
        "      - id: 4",
        "        action: MECHANICS",
        "        sentences:",
        "          - id: 1",
        "            phrase: |",
        "              Paris,|PUNC_CAPITALIZATION,PUNC_COMMA",
        "              france|PUNC_FORCE_LOWER",
        "              cat|PUNC_SUBSTITUTE|dog",
        "  - id: 2",
        "    name: \"Memory\"",
        "    sequence: 7",
        "    certificate: true",
        "    tasks:",
        "      - id: 1",
        "        action: MEMORYKEY",
        "      - id: 2",
        "        action: SUBCONJGRP",
    });
}

inline QVariantMap cleanWorkbookFiles()
{
    return {
        {QStringLiteral("review/nouns.rtf"),
         QByteArray("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 A noun names a thing.\\par}\n")},
        {QStringLiteral("questions/q2.rtf"), QByteArray("Pick the {\\b right} one.")},
        // The mechanics sentence writes the place name in small letters.
        {QStringLiteral("words.txt"), QByteArray("france\n")},
    };
}

} // namespace toolstest
