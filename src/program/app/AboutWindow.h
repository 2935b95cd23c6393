#pragma once
// The about window: the product's picture above a fixed notice, closed with OK or Escape.

#include <QDialog>
#include <QString>

class QLabel;
class QTextEdit;
class QPushButton;

class TfAbout : public QDialog
{
    Q_OBJECT

public:
    explicit TfAbout(QWidget* parent = nullptr);

    // The notice shown below the picture.
    static QString noticeText();

private:
    // Sizes the notice to its text in the font it is shown in.
    void fitNotice();

    QLabel* imgAbout;
    QTextEdit* memoNotice;
    QPushButton* btnOk;
};
