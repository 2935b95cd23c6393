#pragma once
// One student's work in a workbook: each lesson with its dates and score, the questions right
// at the first try, the penalties and Helps in sentences and the memory words typed wrongly;
// then the marks the student confuses most.

#include "reports/ReportView.h"

class QComboBox;

namespace reports {

class StudentView : public ReportView
{
    Q_OBJECT
public:
    explicit StudentView(QWidget* parent = nullptr);

    // The students to choose from; keeps the one chosen when it is still there.
    void setStudents(const std::vector<Student>& students);
    QString chosenUserId() const;
    void setReport(StudentReport report);
    const StudentReport& report() const { return m_report; }

    QString reportTitle() const override;
    std::vector<ReportTable> tables() const override;
    void clear() override;

    QComboBox* studentChooser() const { return m_student; }
    QTableWidget* lessonTable() const { return m_lessons; }
    QTableWidget* confusionTable() const { return m_confusions; }

Q_SIGNALS:
    void studentChosen(const QString& userId);

private:
    StudentReport m_report;
    bool m_shown = false;
    QComboBox* m_student;
    QTableWidget* m_lessons;
    QTableWidget* m_confusions;
};

} // namespace reports
