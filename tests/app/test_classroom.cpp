// A school's first day, end to end: the server kit sets up a throwaway database, and two
// classroom machines are made from nothing but the settings file the kit writes and the
// steps the administrator's guide gives (the file in the machine-wide settings folder, the
// client role's password in ~/.pgpass, PGUSER in the session). Each machine is this test
// run again as a separate process with a home and settings folders of its own, starting the
// program as its entry does and answering its windows as the machine's user would.

#include "ModalScript.h"
#include "StartupFixture.h"
#include "UserForms.h"
#include "tools/ServerKitRun.h"

#include "app/Application.h"
#include "app/ProgramWindows.h"
#include "db/Query.h"

#include <QProcess>
#include <QPushButton>
#include <QTextStream>
#include <QTimer>
#include <cstdio>
#include <cstdlib>

namespace {

const QString databaseName = QStringLiteral("syntavo_classroom");
const QString ownerRole = QStringLiteral("syntavo_classroom_owner");
const QString clientRole = QStringLiteral("syntavo_classroom_client");
const QByteArray clientPassword = "classroom pw 7";
// Set in a machine's process: which of the two it is.
const char machineVariable[] = "SYNTAVO_CLASSROOM_MACHINE";

void click(QWidget* window, const char* button)
{
    if (auto* target = window->findChild<QPushButton*>(QLatin1String(button)))
        target->click();
}

void signIn(ModalScript& script, const QString& userID, const QString& password)
{
    script.expect("fSignIn", [=](QWidget* w) {
        userforms::typeInto(w, "edtUserID", userID);
        userforms::typeInto(w, "edtPassword", password);
        click(w, "btnOk");
    });
}

// The first machine: the teacher is asked to become the administrator, signs in and makes
// a student account with File, Edit Users. The second: that student signs in.
int runMachine(const QString& which)
{
    ModalScript startup;
    if (which == QLatin1String("first")) {
        startup.expect("fAdmin", [](QWidget* w) {
            userforms::fillUserEntry(w, "teacher", "Grace", "Hopper", "chalk");
            click(w, "btnOk");
        });
        signIn(startup, "teacher", "chalk");
    } else {
        signIn(startup, "kim", "pencil");
    }
    startup.start();
    // A window nobody answers would hold the machine forever: report what came up, and end.
    QTimer::singleShot(60000, [&startup] {
        std::printf("ready: 0\nwindows: %s,(no answer)\n", qPrintable(startup.seen().join(',')));
        std::fflush(stdout);
        std::_Exit(1);
    });
    // The installed program's folder holds no database: the program works on the network.
    StartupFixture machine;
    const bool ready = machine.start(programStartupWindows());
    QStringList seen = startup.seen();

    if (ready && which == QLatin1String("first")) {
        ModalScript editing;
        editing.expect("fUserEditor", [](QWidget* w) { click(w, "btnAdd"); });
        editing.expect("fNewUser", [](QWidget* w) {
            userforms::fillUserEntry(w, "kim", "Kim", "Park", "pencil");
            click(w, "btnOk");
        });
        editing.expect("fUserEditor", [](QWidget* w) { QTest::keyClick(w, Qt::Key_Escape); });
        editing.start();
        machine.window->mnuEditUsers->trigger();
        seen += editing.seen();
    }
    QTextStream out(stdout);
    out << "ready: " << ready << "\nwindows: " << seen.join(QLatin1Char(','))
        << "\nuser: " << (machine.window ? machine.window->state.userID : QString())
        << "\nadministrator: " << (machine.window && machine.window->isAdmin) << Qt::endl;
    return 0;
}

} // namespace

class ClassroomTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_root;
    db::ConnectionConfig m_superuser;
    toolstest::ToolRun m_kit;

    QString path(const QString& name) const { return m_root.filePath(name); }

    static void dropEverything()
    {
        db::Database admin(testsupport::postgresConfig(QStringLiteral("postgres")));
        admin.open();
        admin.execute(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(databaseName));
        for (const QString& role : {clientRole, ownerRole})
            admin.execute(QStringLiteral("DROP ROLE IF EXISTS %1").arg(role));
    }

    // A classroom machine set up as the guide says: the kit's settings file in the
    // machine-wide settings folder (here the stand-in for /etc/xdg), the server's line in the
    // student's ~/.pgpass, and the client role as PGUSER.
    QProcessEnvironment setUpMachine(const QString& name) const
    {
        const QString machine = path(name);
        const QString machineSettings = machine + "/etc/xdg/Orvendel/VI2003.ini";
        QDir().mkpath(QFileInfo(machineSettings).absolutePath());
        QFile::copy(path("server/classroom/VI2003.ini"), machineSettings);
        const QString home = machine + "/home/student";
        QDir().mkpath(home);
        QFile pgpass(home + "/.pgpass");
        if (pgpass.open(QIODevice::WriteOnly)) {
            const QStringList fields{toolstest::serverKitSummary(m_kit, "host"),
                                     toolstest::serverKitSummary(m_kit, "port"),
                                     toolstest::serverKitSummary(m_kit, "database"),
                                     toolstest::serverKitSummary(m_kit, "role")};
            pgpass.write(fields.join(QLatin1Char(':')).toUtf8() + ':' + clientPassword + '\n');
            pgpass.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        }

        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const QString& variable : env.keys()) {
            if (variable.startsWith(QLatin1String("PG")) ||
                variable.startsWith(QLatin1String("XDG_")) ||
                variable == QLatin1String("SYNTAVO_TEST_PG_DIR"))
                env.remove(variable);
        }
        env.insert("HOME", home);
        env.insert("XDG_CONFIG_DIRS", machine + "/etc/xdg");
        env.insert("PGUSER", toolstest::serverKitSummary(m_kit, "role"));
        return env;
    }

    // What the machine's program reported: "ready", "windows", "user", "administrator".
    static QMap<QString, QString> runMachine(QProcessEnvironment env, const QString& which)
    {
        env.insert(QLatin1String(machineVariable), which);
        QProcess process;
        process.setProcessEnvironment(env);
        process.start(QCoreApplication::applicationFilePath(), {});
        QMap<QString, QString> report;
        if (!process.waitForFinished(120000)) {
            process.kill();
            process.waitForFinished();
        }
        for (const QString& line : QString::fromUtf8(process.readAllStandardOutput()).split('\n')) {
            const qsizetype colon = line.indexOf(QLatin1String(": "));
            if (colon > 0)
                report.insert(line.left(colon), line.mid(colon + 2));
        }
        if (report.isEmpty())
            report.insert("errors", QString::fromUtf8(process.readAllStandardError()));
        return report;
    }

private Q_SLOTS:
    void initTestCase()
    {
        SYNTAVO_REQUIRE_POSTGRES();
        QVERIFY(m_root.isValid());
        m_superuser = testsupport::postgresConfig(QStringLiteral("postgres"));
        dropEverything();
        QFile password(path("client.pw"));
        QVERIFY(password.open(QIODevice::WriteOnly));
        password.write(clientPassword + '\n');
        password.close();
        m_kit = toolstest::runServerKit(
            {"--database", databaseName, "--owner-role", ownerRole, "--client-role", clientRole,
             "--client-password-file", path("client.pw"), "--public-host", m_superuser.host,
             "--classroom-settings", path("server/classroom/VI2003.ini"), "--bin-dir",
             QCoreApplication::applicationDirPath(), "--workbook",
             testsupport::sourceDir() + "/content/SV/SV.yaml", "--no-service"},
            m_superuser);
        SYNTAVO_TOOL_EXITS(m_kit, 0);
    }

    void cleanupTestCase()
    {
        if (testsupport::postgresAvailable())
            dropEverything();
    }

    void twoMachinesReachSignInFromTheKitsFileAlone()
    {
        const QProcessEnvironment first = setUpMachine("machine1");
        const QProcessEnvironment second = setUpMachine("machine2");

        // Nobody types a server name: no connection window opens on either machine.
        const QMap<QString, QString> teacher = runMachine(first, "first");
        QCOMPARE(teacher.value("windows"),
                 QString("fAdmin,fSignIn,fUserEditor,fNewUser,fUserEditor"));
        QCOMPARE(teacher.value("user"), QString("TEACHER"));
        QCOMPARE(teacher.value("administrator"), QString("1"));
        QCOMPARE(teacher.value("ready"), QString("1"));

        // The administrator exists now: the second machine goes straight to sign-in.
        const QMap<QString, QString> student = runMachine(second, "second");
        QCOMPARE(student.value("windows"), QString("fSignIn"));
        QCOMPARE(student.value("ready"), QString("1"));
        QCOMPARE(student.value("user"), QString("KIM"));
        QCOMPARE(student.value("administrator"), QString("0"));

        // The server name came from the machine-wide file: no user's own file holds one.
        for (const QString& machine : QStringList{"machine1", "machine2"}) {
            QFile own(path(machine + "/home/student/.config/Orvendel/VI2003.ini"));
            QVERIFY(!own.open(QIODevice::ReadOnly) || !own.readAll().contains("Server"));
        }
        db::ConnectionConfig server = m_superuser;
        server.database = databaseName;
        db::Database database(server);
        database.open();
        db::Query query(database);
        query.setSql("SELECT string_agg(user_id || ':' || is_admin::text, ',' ORDER BY user_id) "
                     "AS accounts FROM users");
        query.open();
        QCOMPARE(query.fieldAsString("accounts"), QString("KIM:false,TEACHER:true"));
    }
};

int main(int argc, char** argv)
{
    const QString machine = qEnvironmentVariable(machineVariable);
    SyntavoApplication app(argc, argv);
    if (!machine.isEmpty())
        return runMachine(machine);
    ClassroomTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_classroom.moc"
