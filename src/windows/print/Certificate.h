#pragma once
// The certificate report: the student's and the lesson's names on the certificate page,
// sent to a printer (or PDF file) the user has set up.

#include <QString>

class QPrinter;

class TfCertificate
{
public:
    // Gives the printer the certificate's page: Letter, landscape, one copy, margins of
    // 12.7 mm, painted from the sheet's corner.
    static void setUpPage(QPrinter& printer);

    void ReportBeforePrint();
    // Prints the page; false when the printer refused it (see problem()).
    bool print(QPrinter& printer);
    QString problem() const { return m_problem; }

    QString studentName;
    QString lessonName;

private:
    QString lblName;
    QString lblLesson;
    QString m_problem;
};
