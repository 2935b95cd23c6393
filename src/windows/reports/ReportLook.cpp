/*
 * Writes the reports' figures, names and times as text and maps score bands to colours, so that
 * every view and printout renders them the same way. The band legend is built here from the same
 * bandColor the grid cells use, and score text goes through the lesson list's formatter.
 */
#include "reports/ReportLook.h"

#include "lessons/LessonList.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>

namespace reports {

QString decimalText(double value)
{
    return QString::number(value, 'f', 2);
}

QString scoreText(std::optional<double> percent)
{
    // Formatted in the C locale, so the decimal point does not change with the user's locale; the
    // value is narrowed to float for the lesson list's formatter.
    return percent ? lessons::formatScore(float(*percent), QLocale::c()) : QString();
}

QString shareText(int part, int whole)
{
    // A whole of zero or less gives empty text rather than a division by zero; 1 of 3 reads "1 of
    // 3 (33.33%)".
    if (whole <= 0)
        return QString();
    return QStringLiteral("%1 of %2 (%3)")
        .arg(part)
        .arg(whole)
        .arg(decimalText(100.0 * part / whole) + QLatin1Char('%'));
}

QString timeText(const QDateTime& time)
{
    return time.isValid() ? time.toString(QStringLiteral("yyyy-MM-dd HH:mm")) : QString();
}

QColor bandColor(ScoreBand band)
{
    switch (band) {
    case ScoreBand::NotStarted:
        return QColor(0xf2, 0xf2, 0xf2);
    case ScoreBand::InProgress:
        return QColor(0xcf, 0xe2, 0xf3);
    case ScoreBand::Under70:
        return QColor(0xf4, 0xc7, 0xc3);
    case ScoreBand::Passed:
        return QColor(0xc9, 0xe7, 0xc4);
    }
    // A value outside the four bands gets an invalid QColor.
    return QColor();
}

QString standingText(const LessonStanding& standing)
{
    // A score wins whatever the band; without one only InProgress is named, so a not-started cell
    // is blank and shows only its colour.
    if (standing.score)
        return scoreText(standing.score);
    return standing.band == ScoreBand::InProgress ? bandName(standing.band) : QString();
}

QString standingToolTip(const LessonStanding& standing)
{
    // A lesson never started has no times, so its band name stands in; the completed line is added
    // only for a valid completion time.
    if (standing.band == ScoreBand::NotStarted)
        return bandName(standing.band);
    QString text = QStringLiteral("Started %1").arg(timeText(standing.started));
    if (standing.completed.isValid())
        text += QStringLiteral("\nCompleted %1").arg(timeText(standing.completed));
    return text;
}

QString studentName(const Student& student)
{
    // Without names the user ID stands alone; with only a first name the result reads "Kim (KIM)",
    // with no comma.
    QString name = student.lastName;
    if (!student.firstName.isEmpty())
        name += (name.isEmpty() ? QString() : QStringLiteral(", ")) + student.firstName;
    return name.isEmpty() ? student.userId
                          : name + QStringLiteral(" (") + student.userId + QLatin1Char(')');
}

QString lessonTitle(const Lesson& lesson)
{
    return QStringLiteral("%1. %2").arg(lesson.sequence).arg(lesson.name);
}

QString markCaption(diagram::TSpeechPart mark)
{
    // Falls back from the vocabulary's caption to the tool caption for the mark's code, then to
    // the mark's number.
    const QString caption = diagram::speechPartCaption(mark);
    if (!caption.isEmpty())
        return caption;
    const QString code = diagram::speechPartCode(mark);
    return code.isEmpty() ? QString::number(mark) : diagram::toolCaption(code);
}

QWidget* makeBandLegend(QWidget* parent)
{
    auto* legend = new QWidget(parent);
    legend->setObjectName(QStringLiteral("bandLegend"));
    auto* row = new QHBoxLayout(legend);
    row->setContentsMargins(0, 0, 0, 0);
    for (ScoreBand band :
         {ScoreBand::NotStarted, ScoreBand::InProgress, ScoreBand::Under70, ScoreBand::Passed}) {
        auto* swatch = new QLabel(legend);
        swatch->setFixedSize(14, 14);
        // The swatch takes its fill from the band's colour name in a style sheet, so it matches
        // the grid cells.
        swatch->setStyleSheet(
            QStringLiteral("background: %1; border: 1px solid #999;").arg(bandColor(band).name()));
        row->addWidget(swatch);
        row->addWidget(new QLabel(bandName(band), legend));
        row->addSpacing(12);
    }
    row->addStretch();
    return legend;
}

QString attemptsMissingText()
{
    return QStringLiteral(
        "This database does not record the students' attempts yet, so the answers, marks and "
        "Helps behind this report cannot be shown. Running syntavo-install upgrade on the "
        "database brings it up to date; the class overview works as it is.");
}

} // namespace reports
