/*
 * Shows one review page's formatted text in a read-only view on white, indented 25 pixels at the
 * left; each new review clears the last, and a review that was not found leaves the view empty.
 */
#include "lessons/ReviewPage.h"

#include "lessons/RichTextView.h"

#include <QTextBrowser>
#include <QVBoxLayout>

TReviewPage::TReviewPage(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("panelReview"));
    setAutoFillBackground(true);
    setPalette(QPalette(Qt::white));
    svReview = lessons::richTextView(QStringLiteral("svReview"), QStringLiteral("Review text"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(25, 0, 0, 0);
    layout->addWidget(svReview);
}

void TReviewPage::ShowReview(const lessons::ReviewContent& review)
{
    svReview->clear();
    if (review.found)
        lessons::showRichText(*svReview, review.text);
}
