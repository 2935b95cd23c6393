// The general error display: an exception that escapes an event handler is shown in a
// message box, and the program goes on.

#include "app/Application.h"
#include "db/DatabaseError.h"
#include "platform/GuardedConnect.h"
#include "platform/MessageBox.h"

#include <QAction>
#include <QEvent>
#include <QEventLoop>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>
#include <stdexcept>

namespace {

const QEvent::Type throwEventType = QEvent::Type(QEvent::User + 1);

// Runs a function for every event of throwEventType it receives, and counts the others.
class Receiver : public QObject
{
public:
    std::function<void()> onEvent;
    int otherEvents = 0;

    bool event(QEvent* event) override
    {
        if (event->type() == throwEventType) {
            if (onEvent)
                onEvent();
            return true;
        }
        if (event->type() >= QEvent::User) {
            ++otherEvents;
            return true;
        }
        return QObject::event(event);
    }
};

// A database error whose what() says something else than its message.
class DisguisedDatabaseError : public db::EffDatabaseError
{
public:
    using EffDatabaseError::EffDatabaseError;
    const char* what() const noexcept override { return "what() is not the message"; }
};

class MessagelessError : public std::exception
{
public:
    const char* what() const noexcept override { return ""; }
};

using Thrower = std::function<void()>;

} // namespace

Q_DECLARE_METATYPE(Thrower)

class TestApplicationErrors : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { m_recorder = std::make_unique<platform::MessageRecorder>(); }
    void cleanup() { m_recorder.reset(); }

    void escapedExceptionIsShown_data();
    void escapedExceptionIsShown();
    void eventsAfterTheFailureAreDelivered();
    void eventLoopGoesOn();
    void handledEventKeepsItsResult();
    void guardedHandlerErrorsAreShown_data() { escapedExceptionIsShown_data(); }
    void guardedHandlerErrorsAreShown();

private:
    std::unique_ptr<platform::MessageRecorder> m_recorder;
};

void TestApplicationErrors::escapedExceptionIsShown_data()
{
    QTest::addColumn<Thrower>("thrower");
    QTest::addColumn<QString>("text");
    QTest::newRow("engine failure") << Thrower([] {
        throw db::EffDatabaseError(QStringLiteral("Table SVLesson does not exist."));
    }) << "Table SVLesson does not exist.";
    QTest::newRow("database error: its message, not what()") << Thrower([] {
        throw DisguisedDatabaseError(QStringLiteral("Field \"lesson_id\" not found."));
    }) << "Field \"lesson_id\" not found.";
    QTest::newRow("misuse of the database layer")
        << Thrower([] { throw db::EDatabaseError(QStringLiteral("Post outside edit mode.")); })
        << "Post outside edit mode.";
    QTest::newRow("standard exception")
        << Thrower([] { throw std::runtime_error("Disk full."); }) << "Disk full.";
    QTest::newRow("standard exception in UTF-8")
        << Thrower([] { throw std::logic_error("Zu gro\xc3\x9f."); }) << u8"Zu groß.";
    QTest::newRow("standard exception without a message")
        << Thrower([] { throw MessagelessError(); }) << "An unexpected error occurred.";
    QTest::newRow("not an exception class")
        << Thrower([] { throw 42; }) << "An unexpected error occurred.";
}

void TestApplicationErrors::escapedExceptionIsShown()
{
    QFETCH(Thrower, thrower);
    QFETCH(QString, text);
    Receiver receiver;
    receiver.onEvent = thrower;

    QCoreApplication::postEvent(&receiver, new QEvent(throwEventType));
    QCoreApplication::sendPostedEvents();

    QCOMPARE(m_recorder->requests().size(), 1);
    const platform::MessageRequest& shown = m_recorder->requests().first();
    QCOMPARE(shown.caption, QStringLiteral("The Syntavo"));
    QCOMPARE(shown.text, text);
    QCOMPARE(shown.icon, platform::MessageIcon::Error);
}

// A guarded handler's error stops at its connection, however the signal was sent: the
// handlers connected after it still run, and the sender goes on.
void TestApplicationErrors::guardedHandlerErrorsAreShown()
{
    QFETCH(Thrower, thrower);
    QFETCH(QString, text);
    QAction action;
    Receiver receiver;
    int laterHandlers = 0;
    platform::guardedConnect(&action, &QAction::triggered, &receiver, thrower);
    QObject::connect(&action, &QAction::triggered, &receiver, [&] { ++laterHandlers; });

    action.trigger(); // a direct call: nothing but the guard stands between the throw and here
    QCOMPARE(laterHandlers, 1);
    QCOMPARE(m_recorder->requests().size(), 1);
    QCOMPARE(m_recorder->requests().first().text, text);
    QCOMPARE(m_recorder->requests().first().icon, platform::MessageIcon::Error);
}

void TestApplicationErrors::eventsAfterTheFailureAreDelivered()
{
    // Posted in one batch: the failure must not drop what was queued behind it.
    Receiver receiver;
    receiver.onEvent = [] { throw std::runtime_error("Broken handler."); };
    for (int i = 0; i < 2; ++i) {
        QCoreApplication::postEvent(&receiver, new QEvent(throwEventType));
        QCoreApplication::postEvent(&receiver, new QEvent(QEvent::Type(QEvent::User + 2)));
    }
    QCoreApplication::sendPostedEvents();

    QCOMPARE(receiver.otherEvents, 2);
    QCOMPARE(m_recorder->requests().size(), 2);
}

void TestApplicationErrors::eventLoopGoesOn()
{
    // A running event loop survives the failure and still quits when told to.
    Receiver receiver;
    receiver.onEvent = [] { throw std::runtime_error("Broken handler."); };
    QEventLoop loop;
    QTimer::singleShot(0, &receiver,
                       [&] { QCoreApplication::postEvent(&receiver, new QEvent(throwEventType)); });
    QTimer::singleShot(50, &loop, [&] { loop.exit(7); });
    QTimer::singleShot(5000, &loop, [&] { loop.exit(-1); });
    QCOMPARE(loop.exec(), 7);
    QCOMPARE(m_recorder->requests().size(), 1);
    QCOMPARE(m_recorder->requests().first().text, QStringLiteral("Broken handler."));
}

void TestApplicationErrors::handledEventKeepsItsResult()
{
    Receiver receiver;
    receiver.onEvent = [] {};
    QEvent handled(throwEventType);
    QVERIFY(QCoreApplication::sendEvent(&receiver, &handled));
    QVERIFY(m_recorder->requests().isEmpty());

    // A failed event counts as not handled.
    receiver.onEvent = [] { throw std::runtime_error("Broken handler."); };
    QEvent failed(throwEventType);
    QVERIFY(!QCoreApplication::sendEvent(&receiver, &failed));
    QCOMPARE(m_recorder->requests().size(), 1);
}

int main(int argc, char* argv[])
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    SyntavoApplication application(argc, argv);
    TestApplicationErrors test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_application_errors.moc"
