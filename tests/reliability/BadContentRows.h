#pragma once
// SQL that fills the workbook "SV" of a bad-content case with rows of the test's choosing:
// values are given as SQL literals, so NULL and out-of-range numbers go in as they are.

#include <QString>

namespace badcontent {

inline QString lessonRow(const QString& values = QStringLiteral("1, 'One', 1, 1"))
{
    return QStringLiteral("INSERT INTO SVLesson (lesson_id, name, sequence, print_certificate) "
                          "VALUES (%1)")
        .arg(values);
}

inline QString orderRow(int task, const QString& action,
                        const QString& weight = QStringLiteral("1"))
{
    return QStringLiteral("INSERT INTO SVOrder (lesson_id, task_id, action, weight) VALUES "
                          "(1, %1, %2, %3)")
        .arg(task)
        .arg(action, weight);
}

inline QString reviewRow(int task, const QString& text)
{
    return QStringLiteral("INSERT INTO SVreview (lesson_id, task_id, text, wav_file) VALUES "
                          "(1, %1, %2, NULL)")
        .arg(task)
        .arg(text);
}

inline QString diagramRow(const QString& phrase, const QString& type)
{
    return QStringLiteral("INSERT INTO SVDiagram (lesson_id, task_id, problem_id, phrase, "
                          "problem_type) VALUES (1, 1, 1, %1, %2)")
        .arg(phrase, type);
}

// An RTF memo of about 5 MB, as a word processor writes long documents.
inline QString enormousRtf()
{
    QString text = QStringLiteral("'{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs24 ");
    const QString paragraph =
        QStringLiteral("Bulk paragraph with {\\b bold} and {\\i italic} words to read. \\par\n");
    while (text.size() < 5 * 1024 * 1024)
        text += paragraph;
    return text + QStringLiteral("}'");
}

inline const QString dogPhrase = QStringLiteral("'The|PS_DETERMINER\ndog|PS_NOUN\nbarked.'");

} // namespace badcontent
