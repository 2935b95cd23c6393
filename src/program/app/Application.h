#pragma once
// The program's QApplication: its notify() is the general error display that shows any
// exception escaping an event handler and lets the program go on.

#include <QApplication>
#include <QString>
#include <exception>

class SyntavoApplication : public QApplication
{
    Q_OBJECT

public:
    SyntavoApplication(int& argc, char** argv);
    ~SyntavoApplication() override;

    // Delivers the event; an exception that escapes the receiver is shown, and the event
    // counts as not handled.
    bool notify(QObject* receiver, QEvent* event) override;

    // The general error display, also for handlers that catch what escapes them:
    //   catch (...) { SyntavoApplication::showException(std::current_exception()); }
    static void showException(std::exception_ptr error);

    // The text shown for an exception: a database error's message, a standard exception's
    // what(), else a fixed sentence.
    static QString messageOf(std::exception_ptr error);
};
