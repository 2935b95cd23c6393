#pragma once
// The body of the review page: one page of formatted teaching text on white.

#include "lessons/ContentStore.h"

#include <QWidget>

class QTextBrowser;

class TReviewPage : public QWidget
{
    Q_OBJECT
public:
    explicit TReviewPage(QWidget* parent = nullptr);

    // Shows a review page's text in place of the last one's.
    void ShowReview(const lessons::ReviewContent& review);

    QTextBrowser* svReview = nullptr;
};
