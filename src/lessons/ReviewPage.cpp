/*
 * Shows the review text of one row of the workbook's review table, found by lesson and task. The
 * row's wav_file name goes back to the caller, empty when no row matches.
 */
#include "lessons/ReviewPage.h"

#include "db/Names.h"
#include "db/Query.h"
#include "lessons/RichTextView.h"

#include <QTextBrowser>
#include <QVBoxLayout>

TReviewPage::TReviewPage(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("panelReview"));
    // The white palette shows only because the widget fills its own background.
    setAutoFillBackground(true);
    setPalette(QPalette(Qt::white));
    svReview = lessons::richTextView(QStringLiteral("svReview"), QStringLiteral("Review text"));
    auto* layout = new QVBoxLayout(this);
    // A 25-pixel left margin and none elsewhere.
    layout->setContentsMargins(25, 0, 0, 0);
    layout->addWidget(svReview);
}

QString TReviewPage::ShowReview(db::Database& database, const TLessonState& state)
{
    // Cleared first, so a missing row leaves the page blank rather than showing the previous text.
    svReview->clear();
    db::Query sql(database);
    sql.setSql(
        QStringLiteral("SELECT *\nFROM   %1\nWHERE  lesson_id = :lid\n       AND task_id = :task")
            .arg(db::workbookTable(state.workbookPrefix, QStringLiteral("review"))));
    sql.setParam(QStringLiteral("lid"), state.lessonID);
    sql.setParam(QStringLiteral("task"), state.currentTask.taskID);
    sql.open();
    QString narration;
    if (!sql.eof()) {
        lessons::showRichText(*svReview, sql.fieldAsString(QStringLiteral("text")));
        narration = sql.fieldAsString(QStringLiteral("wav_file"));
    }
    sql.close();
    return narration;
}
