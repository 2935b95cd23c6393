// The Certificate button of the lesson page: the signed-in student's certificate for the
// selected lesson, printed where the user chooses.

#include "app/MainWindow.h"
#include "db/Query.h"
#include "lessons/Certificate.h"
#include "lessons/CertificateFile.h"
#include "lessons/LessonPage.h"
#include "platform/MessageBox.h"
#include "platform/WaitCursor.h"

#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTreeWidgetItem>

namespace {

bool showPrintDialog(QPrinter& printer, QWidget* parent)
{
    QPrintDialog dialog(&printer, parent);
    dialog.setWindowTitle(QStringLiteral("Print Certificate"));
    dialog.setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintPageRange |
                      QAbstractPrintDialog::PrintShowPageSize);
    dialog.setMinMax(1, 1);
    return dialog.exec() == QDialog::Accepted;
}

} // namespace

void TfMain::btnLessonCertificateClick()
{
    TfCertificate certificate;
    const QTreeWidgetItem* lesson = lessonPage->selectedItem();
    if (!lesson)
        return;
    db::Query sql(database());
    sql.setSql(QStringLiteral("SELECT first_name, last_name\nFROM   Users\nWHERE  user_id = :uid"));
    sql.setParam(QStringLiteral("uid"), state.userID);
    sql.open();
    if (sql.eof())
        return;
    certificate.studentName = sql.fieldAsString(QStringLiteral("first_name")) + QLatin1Char(' ') +
                              sql.fieldAsString(QStringLiteral("last_name"));
    certificate.lessonName = lesson->text(TLessonPage::Lesson);
    sql.close();

    QPrinter printer(QPrinter::HighResolution);
    TfCertificate::setUpPage(printer);
    // Without a printer the dialog offers a PDF file: suggest one the student will find.
    if (QPrinterInfo::availablePrinters().isEmpty())
        printer.setOutputFileName(lessons::suggestedCertificatePdf(certificate.lessonName));
    const auto setUp = certificatePrintSetUp ? certificatePrintSetUp : showPrintDialog;
    if (!setUp(printer, this))
        return;
    bool printed = false;
    {
        platform::WaitCursor wait;
        printed = certificate.print(printer);
    }
    if (!printed)
        platform::showMessage(this, QStringLiteral("Print Error"), certificate.problem(),
                              platform::MessageIcon::Warning);
}
