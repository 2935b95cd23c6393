// The Certificate button of the lesson page: the signed-in student's certificate for the
// selected lesson, printed where the user chooses.

#include "app/MainWindow.h"
#include "db/Query.h"
#include "lessons/CertificateFile.h"
#include "lessons/LessonPage.h"
#include "platform/MessageBox.h"
#include "print/CertificatePrinting.h"

#include <QTreeWidgetItem>

// Builds a print job for the selected lesson and passes it to print::printCertificate. With no
// lesson selected, or no Users row for state.userID, it returns without any message.
void TfMain::btnLessonCertificateClick()
{
    print::CertificateJob certificate;
    const QTreeWidgetItem* lesson = lessonPage()->selectedItem();
    if (!lesson)
        return;
    db::Query sql(database());
    sql.setSql(QStringLiteral("SELECT first_name, last_name\nFROM   Users\nWHERE  user_id = :uid"));
    sql.setParam(QStringLiteral("uid"), state.userID);
    sql.open();
    if (sql.eof())
        return;
    // The two name fields are joined with one space: first "Ann" and last "Lee" give "Ann Lee".
    certificate.studentName = sql.fieldAsString(QStringLiteral("first_name")) + QLatin1Char(' ') +
                              sql.fieldAsString(QStringLiteral("last_name"));
    certificate.lessonName = lesson->text(TLessonPage::Lesson);
    sql.close();

    // The lesson name is read before sql.close() and is then used to suggest the PDF file name.
    certificate.suggestedPdf = lessons::suggestedCertificatePdf(certificate.lessonName);
    certificate.parent = this;
    certificate.setUp = certificatePrintSetUp;
    const print::PrintOutcome outcome = print::printCertificate(certificate);
    // Only a non-empty problem text is shown, as a warning; an empty one shows nothing.
    if (!outcome.problem.isEmpty())
        platform::showMessage(this, QStringLiteral("Print Error"), outcome.problem,
                              platform::MessageIcon::Warning);
}
