// Renders the program's windows to PNG files, for looking at them as a user would:
//   syntavo-screenshots OUTPUT_FOLDER [--font-pt POINTS]
// --font-pt sets the application's font size, as a user who needs larger text sets the
// system's (QT_SCALE_FACTOR=2 enlarges everything instead).
// It builds a demo installation in a temporary folder (settings kept there too), runs the
// start-up sequence with a stand-in sign-in, and grabs each window.

#include "DiagramShots.h"
#include "FirstDayShots.h"
#include "MemoryShots.h"
#include "PreviewShots.h"
#include "ReportShots.h"
#include "WorkbookShots.h"
#include "app/AboutWindow.h"
#include "app/Application.h"
#include "app/MainWindow.h"
#include "app/SplashWindow.h"
#include "config/ConfigureNetworkWindow.h"
#include "config/ConfigureStandaloneWindow.h"
#include "config/ConnectWindow.h"
#include "config/SettingsStore.h"
#include "db/DataModule.h"
#include "lessons/AnswerChoices.h"
#include "lessons/LessonEngine.h"
#include "lessons/LessonPage.h"
#include "lessons/QuestionPage.h"
#include "platform/MessageBox.h"
#include "print/Certificate.h"

#include <QDir>
#include <QFileInfo>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>
#include <cstdio>

namespace {

// Set from the first argument in main before any save; save and saveCertificate write into it.
QString output;

// Pass false for fitToContents with the main window, which is sized to 1024 by 700 and keeps that
// size.
bool save(QWidget& window, const QString& name, bool fitToContents = true)
{
    if (fitToContents)
        window.adjustSize();
    window.show();
    QCoreApplication::processEvents();
    const QString file = QDir(output).filePath(name + QStringLiteral(".png"));
    const bool saved = window.grab().save(file);
    std::printf("%s %s\n", saved ? "wrote" : "could not write", qPrintable(file));
    return saved;
}

// Runs syntavo-install from this program's folder to create a standalone installation, then
// imports each content/NAME/NAME.yaml that exists. Any non-zero exit, including a tool that fails
// to start, returns false, and main then exits with 1.
bool install(const QString& programFolder, const QString& sourceRoot)
{
    const QString tool =
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("syntavo-install"));
    if (QProcess::execute(tool, {QStringLiteral("create-standalone"), programFolder}) != 0)
        return false;
    const QDir content(sourceRoot + QStringLiteral("/content"));
    for (const QString& folder : content.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QString workbook =
            content.filePath(folder + QLatin1Char('/') + folder + QStringLiteral(".yaml"));
        if (QFileInfo::exists(workbook) &&
            QProcess::execute(tool, {QStringLiteral("import"), workbook,
                                     QStringLiteral("--standalone"), programFolder}) != 0)
            return false;
    }
    return true;
}

// The lesson list, a review page and a question, with and without its correct response.
void saveLessonPages(TfMain& main)
{
    // Starts from the workbook list, picks the first lesson and walks one review and one question,
    // keeping the main window at its fixed size.
    platform::MessageRecorder quiet;
    main.btnWorkbookOpen->click();
    QTreeWidget* lessons = main.lessonPage()->listLesson;
    lessons->setCurrentItem(lessons->topLevelItem(0));
    save(main, QStringLiteral("main-lessons"), false);
    main.btnLessonOpen->click();
    save(main, QStringLiteral("main-review"), false);
    main.btnReviewNext->click();
    // Item 2, the third choice, is selected so the picture shows a choice made.
    main.questionPage()->radioQA->setItemIndex(2);
    save(main, QStringLiteral("main-question"), false);
    // The correct response is shown for one picture and cleared with an empty string before
    // Cancel.
    main.questionPage()->showResponse(main.engine().question().correctResponse);
    save(main, QStringLiteral("main-question-response"), false);
    main.questionPage()->showResponse(QString());
    main.btnQACancel->click();
}

// The certificate as printed, to PDF (pdftoppm turns it into a picture).
void saveCertificate()
{
    QPrinter printer(QPrinter::HighResolution);
    TfCertificate::setUpPage(printer);
    printer.setOutputFormat(QPrinter::PdfFormat);
    // The certificate is written into the output folder as certificate.pdf; TfCertificate sets up
    // the page before the file is named.
    printer.setOutputFileName(QDir(output).filePath(QStringLiteral("certificate.pdf")));
    TfCertificate certificate;
    certificate.studentName = QStringLiteral("Ada Lovelace");
    certificate.lessonName = QStringLiteral("Getting Started: Sentences");
    const bool saved = certificate.print(printer);
    std::printf("%s %s\n", saved ? "wrote" : "could not write",
                qPrintable(printer.outputFileName()));
    // A second printer feeds a print dialog that is only shown and grabbed, never run, so nothing
    // is printed from it.
    QPrinter choice(QPrinter::HighResolution);
    TfCertificate::setUpPage(choice);
    QPrintDialog dialog(&choice);
    dialog.setWindowTitle(QStringLiteral("Print Certificate"));
    save(dialog, QStringLiteral("certificate-print-dialog"));
}

} // namespace

int main(int argc, char* argv[])
{
    // Accepts exactly one folder, or a folder followed by --font-pt and a positive number. "out
    // --font-pt 14" sets 14 points, while "out --font-pt big" reads as 0 and prints the usage line
    // with exit code 2.
    const bool fontGiven = argc == 4 && QByteArray(argv[2]) == "--font-pt";
    const double fontPoints = fontGiven ? QByteArray(argv[3]).toDouble() : 0;
    if ((argc != 2 && !fontGiven) || (fontGiven && fontPoints <= 0)) {
        std::fprintf(stderr, "usage: syntavo-screenshots OUTPUT_FOLDER [--font-pt POINTS]\n");
        return 2;
    }
    // The temporary folder lives until main returns and holds both the installation and the
    // settings. The XDG variables are set before the application object is built, so settings,
    // where those variables are used, land inside it.
    QTemporaryDir sandbox;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(sandbox.filePath(QStringLiteral("config"))));
    qputenv("XDG_CONFIG_DIRS", QFile::encodeName(sandbox.filePath(QStringLiteral("machine"))));
    SyntavoApplication app(argc, argv);
    if (fontGiven) {
        QFont font = QApplication::font();
        font.setPointSizeF(fontPoints);
        QApplication::setFont(font);
    }
    output = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(output);
    const QString programFolder = sandbox.filePath(QStringLiteral("program"));
    QDir().mkpath(programFolder);
    if (!install(programFolder, QStringLiteral(SYNTAVO_SOURCE_DIR)))
        return 1;

    // The sign-in step always returns ADA signed in as a non-administrator, so start-up reaches
    // the main window without a sign-in window.
    TfDM dm(programFolder);
    TfMain::StartupWindows windows;
    windows.signIn = [](TfMain&) { return TSignInResult{true, QStringLiteral("ADA"), false}; };
    TfMain main(dm, windows);
    main.FormCreate();
    save(*main.splash(), QStringLiteral("splash"));
    // Everything runs once start-up finishes. If start-up did not end ready, the main-window
    // pictures are skipped, but the configuration, About, certificate, memory and preview pictures
    // are still written; then the event loop ends.
    QObject::connect(&main, &TfMain::startupFinished, &app, [&](bool ready) {
        main.setWindowState(Qt::WindowNoState);
        main.resize(1024, 700);
        if (ready) {
            save(main, QStringLiteral("main-workbooks"), false);
            saveLessonPages(main);
            saveDiagramPages(main, output);
            saveWorkbookPages(main, output);
            // The first-day pictures come before the reports, whose class then reuses their
            // TEACHER, KIM and LEO accounts.
            saveFirstDayWindows(main, output);
            saveReportWindows(main, output);
        }
        config::SettingsStore& store = main.regStore();
        TfConnect connect(
            dm, store, [](int) { return QStringList(); }, nullptr);
        auto* pages = connect.findChild<QStackedWidget*>(QStringLiteral("pageControl"));
        // Each named page of the connect window's stacked widget is made current and grabbed in
        // turn.
        for (const char* page : {"tabWait", "tabFirsttime", "tabError"}) {
            pages->setCurrentWidget(connect.findChild<QWidget*>(QLatin1String(page)));
            save(connect, QStringLiteral("connect-") + QLatin1String(page));
        }
        TfConfigureStandalone standalone(store, nullptr);
        save(standalone, QStringLiteral("configure-standalone"));
        TfConfigureNetwork network(
            store, [](int) { return QStringList{QStringLiteral("syntavo@school-server:5432")}; },
            nullptr);
        save(network, QStringLiteral("configure-network"));
        // A failure message is shown on the network window for its second picture.
        network.showFailure(QStringLiteral(
            "Could not open the database syntavo@school-server:5432: connection to server at "
            "\"10.0.0.5\", port 5432 failed: FATAL:  password authentication failed for user "
            "\"classroom\""));
        save(network, QStringLiteral("configure-network-failed"));
        TfAbout about(nullptr);
        save(about, QStringLiteral("about"));
        saveCertificate();
        saveMemoryWindows(output);
        savePreviewPages(QStringLiteral(SYNTAVO_SOURCE_DIR), output);
        app.quit();
    });
    // The splash closes after 300 ms; app.exec then runs until the startupFinished handler calls
    // quit.
    QTimer::singleShot(300, main.splash(), &QWidget::close);
    return app.exec();
}
