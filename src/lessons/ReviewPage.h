#pragma once
// The body of the review page: one page of formatted teaching text on white.

#include "lessons/LessonState.h"

#include <QWidget>

class QTextBrowser;
namespace db {
class Database;
}

class TReviewPage : public QWidget
{
    Q_OBJECT
public:
    explicit TReviewPage(QWidget* parent = nullptr);

    // Shows the review text of the entry being worked and returns the name of its
    // narration sound (empty when the row has none or is missing).
    QString ShowReview(db::Database& database, const TLessonState& state);

    QTextBrowser* svReview = nullptr;
};
