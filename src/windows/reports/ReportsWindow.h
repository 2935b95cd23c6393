#pragma once
// The administrator's reports: a workbook chooser over four views (class overview, student,
// lesson item analysis, confusions), each exported to CSV and printed or saved as PDF. Reports
// run through a ReportRunner, so the window stays usable while one fills: a busy cursor and a
// progress bar with Cancel show that one runs.

#include <QDialog>
#include <functional>

class QComboBox;
class QLabel;
class QPrinter;
class QProgressBar;
class QPushButton;
class QTabWidget;

namespace db {
class Database;
}

namespace reports {

class ConfusionView;
class LessonItemsView;
class OverviewView;
class ReportRunner;
class ReportView;
class StudentView;

class ReportsWindow : public QDialog
{
    Q_OBJECT
public:
    // school: named at the top of every printed page.
    ReportsWindow(db::Database& database, QString school, QWidget* parent = nullptr);
    ~ReportsWindow() override;

    ReportRunner& runner() const { return *m_runner; }
    QComboBox* workbookChooser() const { return m_workbook; }
    QTabWidget* tabs() const { return m_tabs; }
    OverviewView* overviewView() const { return m_overview; }
    StudentView* studentView() const { return m_student; }
    LessonItemsView* lessonView() const { return m_lesson; }
    ConfusionView* confusionView() const { return m_confusions; }
    ReportView* currentView() const;
    QProgressBar* progressBar() const { return m_progress; }
    QPushButton* cancelButton() const { return m_cancel; }

    // Writes the current view's table `index` to a CSV file the user chooses.
    void exportCsv(int index);
    // Prints the current view through the print dialog, or to a PDF file the user chooses.
    void printView(bool toPdf);

    // Tests answer the file and print dialogs instead of a person: the file chosen (empty
    // for none), and true when the print dialog was confirmed.
    std::function<QString(const QString& caption, const QString& suggested, const QString& filter)>
        chooseSaveFile;
    std::function<bool(QPrinter&, QWidget* parent)> printSetUp;

private:
    enum Tab
    {
        OverviewTab,
        StudentTab,
        LessonTab,
        ConfusionTab,
        TabCount
    };

    void loadChoices();
    void workbookChosen();
    QString prefix() const;
    // Runs the current tab's report unless it already shows what its choosers ask for.
    void refreshCurrentTab();
    QString wantedKey(Tab tab) const;
    void runOverview();
    void runStudent();
    void runLesson();
    void runConfusions();
    void runConfusedWords(quint8 tried, quint8 wanted);
    void showRunning(bool running);
    void updateButtons();
    void showExportMenu();
    QString suggestedFile(const QString& title, const QString& extension) const;

    QString m_school;
    ReportRunner* m_runner;
    QString m_shownKey[TabCount];
    QString m_runningKey; // the report running, by its wanted key

    QComboBox* m_workbook;
    QTabWidget* m_tabs;
    OverviewView* m_overview;
    StudentView* m_student;
    LessonItemsView* m_lesson;
    ConfusionView* m_confusions;
    QPushButton* m_export;
    QPushButton* m_print;
    QPushButton* m_savePdf;
    QProgressBar* m_progress;
    QLabel* m_progressLabel;
    QPushButton* m_cancel;
};

} // namespace reports
