// The Certificate button of the lesson page: the signed-in student's certificate for the
// selected lesson, printed where the user chooses.

#include "app/MainWindow.h"
#include "lessons/CertificateFile.h"
#include "lessons/LessonPage.h"
#include "platform/MessageBox.h"
#include "print/CertificatePrinting.h"
#include "users/UserStore.h"

#include <QTreeWidgetItem>

// Builds a print job from the selected lesson row and the signed-in student's full name. With no
// selected row, or no name found for state.userID, it returns silently and prints nothing.
void TfMain::btnLessonCertificateClick()
{
    print::CertificateJob certificate;
    const QTreeWidgetItem* lesson = lessonPage()->selectedItem();
    if (!lesson)
        return;
    const std::optional<QString> student = users::UserStore(database()).fullName(state.userID);
    if (!student)
        return;
    certificate.studentName = *student;
    certificate.lessonName = lesson->text(TLessonPage::Lesson);

    certificate.suggestedPdf = lessons::suggestedCertificatePdf(certificate.lessonName);
    certificate.parent = this;
    certificate.setUp = certificatePrintSetUp;
    // The outcome carries a problem text; only a non-empty one is shown, as a warning over this
    // window.
    const print::PrintOutcome outcome = print::printCertificate(certificate);
    if (!outcome.problem.isEmpty())
        platform::showMessage(this, QStringLiteral("Print Error"), outcome.problem,
                              platform::MessageIcon::Warning);
}
