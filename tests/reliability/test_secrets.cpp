// Secrets at rest, with the real program: after sign-ins that keep the student signed in, no
// file the program wrote (settings, key file, database) holds a password in any readable form,
// every legacy password has become an Argon2id string, and a key file that others can read,
// or a value sealed under another user's key, is never used.

#include "../app/ModalScript.h"
#include "../app/StartupFixture.h"

#include "StandaloneSetup.h"
#include "app/Application.h"
#include "app/ProgramWindows.h"
#include "config/IsolatedConfig.h"
#include "config/PasswordProtector.h"
#include "db/Query.h"
#include "db/Schema.h"
#include "users/PasswordHash.h"

#include <QCheckBox>
#include <QDirIterator>
#include <QLineEdit>
#include <QPushButton>
#include <sys/stat.h>

namespace {

// The forms in which a secret could be read back from a file without any key.
QList<QByteArray> readableForms(const QString& secret)
{
    QList<QByteArray> forms;
    for (const QString& text : {secret, secret.toUpper(), secret.toLower()}) {
        const QByteArray utf8 = text.toUtf8();
        for (const QByteArray& form :
             {utf8, utf8.toBase64(), utf8.toHex(), utf8.toHex().toUpper(),
              QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2)})
            if (!forms.contains(form))
                forms << form;
    }
    return forms;
}

// Every file under the folders, by path.
QMap<QString, QByteArray> filesUnder(const QStringList& folders)
{
    QMap<QString, QByteArray> files;
    for (const QString& folder : folders) {
        QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile file(it.next());
            if (file.open(QIODevice::ReadOnly))
                files.insert(file.fileName(), file.readAll());
        }
    }
    return files;
}

// "file: form" for each readable form of each secret found in the files.
QStringList secretsFound(const QMap<QString, QByteArray>& files, const QStringList& secrets)
{
    QStringList found;
    for (auto file = files.begin(); file != files.end(); ++file)
        for (const QString& secret : secrets)
            for (const QByteArray& form : readableForms(secret))
                if (file.value().contains(form))
                    found << file.key() + QStringLiteral(": ") + QString::fromLatin1(form.toHex());
    return found;
}

mode_t permissionsOf(const QString& path)
{
    struct stat info;
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return 0;
    return info.st_mode & 07777;
}

void typeInto(QWidget* window, const QString& field, const QString& text)
{
    auto* edit = window->findChild<QLineEdit*>(field);
    QVERIFY2(edit, qPrintable(field));
    edit->setFocus();
    QTest::keyClicks(edit, text);
}

} // namespace

class TestSecrets : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void filesHoldNoPassword();
    void filesAreTheirOwnersOnly();
    void refusedKeyIsNeverUsed_data();
    void refusedKeyIsNeverUsed();

private:
    void addUser(const QString& userID, const QString& storedPassword);
    QStringList storedPasswords();
    // Starts the program; the sign-in window, when it comes up, signs in as a person would.
    bool startAndSignIn(const QString& user, const QString& password, bool keepSignedIn);
    QStringList writtenFolders() const;

    std::unique_ptr<StartupFixture> m_program;
    std::unique_ptr<platform::MessageRecorder> m_messages;
};

void TestSecrets::init()
{
    QFile::remove(config::SettingsStore::userFilePath());
    QFile::remove(config::PasswordProtector::defaultKeyFilePath());
    m_messages = std::make_unique<platform::MessageRecorder>();
    m_program = std::make_unique<StartupFixture>();
    m_program->createStandaloneDatabase({QStringLiteral("SV")});
    StartupFixture::announce(QStringLiteral("SV"), QStringLiteral("Sentence Basics"));
}

void TestSecrets::cleanup()
{
    m_program.reset();
    m_messages.reset();
}

void TestSecrets::addUser(const QString& userID, const QString& storedPassword)
{
    db::Database database(
        testsupport::sqliteConfig(m_program->programFolder.filePath(QStringLiteral("data"))));
    database.open();
    db::Query insert(database);
    insert.setSql(QStringLiteral("INSERT INTO Users (user_id, first_name, last_name, password, "
                                 "is_admin) VALUES (:uid, 'Ann', 'Example', :pwd, 0)"));
    insert.setParam(QStringLiteral("uid"), userID);
    insert.setParam(QStringLiteral("pwd"), storedPassword);
    insert.execSql();
}

QStringList TestSecrets::storedPasswords()
{
    db::Database database(
        testsupport::sqliteConfig(m_program->programFolder.filePath(QStringLiteral("data"))));
    database.open();
    db::Query query(database);
    query.setSql(QStringLiteral("SELECT user_id, password FROM Users ORDER BY user_id"));
    QStringList rows;
    for (query.open(); !query.eof(); query.next())
        rows << query.fieldAsString(QStringLiteral("user_id")) + QLatin1Char(' ') +
                    query.fieldAsString(QStringLiteral("password"));
    return rows;
}

bool TestSecrets::startAndSignIn(const QString& user, const QString& password, bool keepSignedIn)
{
    ModalScript script;
    script.expect(QStringLiteral("fSignIn"), [=](QWidget* window) {
        typeInto(window, QStringLiteral("edtUserID"), user);
        typeInto(window, QStringLiteral("edtPassword"), password);
        auto* box = window->findChild<QCheckBox*>(QStringLiteral("cbLogin"));
        box->setChecked(keepSignedIn);
        window->findChild<QPushButton*>(QStringLiteral("btnOk"))->click();
    });
    script.start();
    const bool started = m_program->start(programStartupWindows());
    return started && m_program->window->state.userID == user.toUpper();
}

QStringList TestSecrets::writtenFolders() const
{
    return {qEnvironmentVariable("XDG_CONFIG_HOME"), qEnvironmentVariable("XDG_CONFIG_DIRS"),
            m_program->programFolder.path()};
}

void TestSecrets::filesHoldNoPassword()
{
    const QStringList plain{QStringLiteral("OLDSECRET1"), QStringLiteral("OLDSECRET2")};
    const QString newcomer = QStringLiteral("Tr0ub4dor");
    addUser(QStringLiteral("OLDTIMER"), plain[0]);
    addUser(QStringLiteral("SECOND"), plain[1]);
    addUser(QStringLiteral("NEWCOMER"), users::hashPassword(newcomer.toUpper()));
    // The search sees the legacy passwords while their rows still hold them in the clear.
    QCOMPARE(secretsFound(filesUnder(writtenFolders()), plain).size(), 2);

    // Each legacy user signs in once; the last sign-in keeps the student signed in.
    QVERIFY(startAndSignIn(QStringLiteral("oldtimer"), plain[0].toLower(), false));
    QVERIFY(startAndSignIn(QStringLiteral("second"), plain[1], false));
    QVERIFY(startAndSignIn(QStringLiteral("newcomer"), newcomer, true));
    // The next start signs in by itself with the protected password.
    QVERIFY(m_program->start(programStartupWindows()));
    QCOMPARE(m_program->window->state.userID, QStringLiteral("NEWCOMER"));
    QVERIFY(m_messages->requests().isEmpty());

    const QString keyFile = config::PasswordProtector::defaultKeyFilePath();
    QVERIFY(QFile::exists(keyFile));
    QCOMPARE(permissionsOf(keyFile), mode_t(0600));
    for (const QString& row : storedPasswords())
        QVERIFY2(users::isHashed(row.section(QLatin1Char(' '), 1)), qPrintable(row));

    // Looked at while the program runs (its journal files included) and after it has closed.
    const QStringList secrets = plain + QStringList{newcomer};
    QStringList found = secretsFound(filesUnder(writtenFolders()), secrets);
    m_program->window.reset();
    m_program->dm.reset();
    found += secretsFound(filesUnder(writtenFolders()), secrets);
    QVERIFY2(found.isEmpty(), qPrintable(found.join(QLatin1Char('\n'))));
}

// The database (every password hash), its journal files and the settings (the last
// sign-in) are readable by their owner alone, whatever the umask.
void TestSecrets::filesAreTheirOwnersOnly()
{
    const mode_t before = ::umask(022);
    const QString data = m_program->programFolder.filePath(QStringLiteral("data"));
    QVERIFY(QDir(data).removeRecursively());
    install::StandaloneSetup::createOrUpgrade(m_program->programFolder.path());
    {
        db::Database database(testsupport::sqliteConfig(data));
        database.open();
        database.beginTransaction();
        db::schema::recreateWorkbookTables(database, QStringLiteral("SV"));
        database.commit();
    }
    addUser(QStringLiteral("NEWCOMER"), users::hashPassword(QStringLiteral("TR0UB4DOR")));
    const bool signedIn =
        startAndSignIn(QStringLiteral("newcomer"), QStringLiteral("Tr0ub4dor"), true);
    ::umask(before);
    QVERIFY(signedIn);

    // Looked at while the program runs, its journal files open.
    QStringList modes;
    const QStringList files = QDir(data).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    QVERIFY2(files.contains(QStringLiteral("syntavo.db-wal")), qPrintable(files.join(' ')));
    for (const QString& name : files)
        modes << QStringLiteral("%1 %2").arg(name).arg(permissionsOf(QDir(data).filePath(name)), 0,
                                                       8);
    modes << QStringLiteral("settings %1")
                 .arg(permissionsOf(config::SettingsStore::userFilePath()), 0, 8);
    QStringList expected;
    for (const QString& name : files)
        expected << name + QStringLiteral(" 600");
    expected << QStringLiteral("settings 600");
    QCOMPARE(modes, expected);
}

void TestSecrets::refusedKeyIsNeverUsed_data()
{
    QTest::addColumn<QString>("refusal");
    QTest::newRow("key file others can read") << QStringLiteral("readable");
    QTest::newRow("key file the group can read") << QStringLiteral("group");
    QTest::newRow("password sealed under another user's key") << QStringLiteral("other key");
}

// A stored password that cannot be opened safely signs nobody in: the sign-in window opens
// blank, and a new sign-in stores no password under a refused key.
void TestSecrets::refusedKeyIsNeverUsed()
{
    QFETCH(QString, refusal);
    addUser(QStringLiteral("WALDO"), users::hashPassword(QStringLiteral("HIDDEN7")));
    QVERIFY(startAndSignIn(QStringLiteral("waldo"), QStringLiteral("hidden7"), true));
    m_program->window.reset();
    m_program->dm.reset();

    const QString keyFile = config::PasswordProtector::defaultKeyFilePath();
    if (refusal == QLatin1String("other key")) {
        QTemporaryDir other;
        const QString sealed = config::PasswordProtector(other.filePath(QStringLiteral("k.key")))
                                   .protect(QStringLiteral("HIDDEN7"));
        config::SettingsStore store;
        config::SettingsStore::Session session(store);
        store.write(config::settings::signInPassword, sealed);
    } else {
        QVERIFY(QFile::setPermissions(
            keyFile,
            QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                (refusal == QLatin1String("readable") ? QFile::ReadOther : QFile::Permissions())));
        // Said when the stored password is read and again when the new one would be sealed.
        const QRegularExpression warning(
            QStringLiteral("^The key file .* is not used: other users can read or change it"));
        QTest::ignoreMessage(QtWarningMsg, warning);
        QTest::ignoreMessage(QtWarningMsg, warning);
    }
    QFile key(keyFile);
    QVERIFY(key.open(QIODevice::ReadOnly));
    const QByteArray keyBytes = key.readAll();
    key.close();

    // No automatic sign-in: the window opens blank and the student signs in by hand.
    QString shownPassword = QStringLiteral("(window not shown)");
    ModalScript script;
    script.expect(QStringLiteral("fSignIn"), [&](QWidget* window) {
        shownPassword = window->findChild<QLineEdit*>(QStringLiteral("edtPassword"))->text();
        typeInto(window, QStringLiteral("edtUserID"), QStringLiteral("waldo"));
        typeInto(window, QStringLiteral("edtPassword"), QStringLiteral("hidden7"));
        window->findChild<QPushButton*>(QStringLiteral("btnOk"))->click();
    });
    script.start();
    QVERIFY(m_program->start(programStartupWindows()));
    QVERIFY(script.finished());
    QCOMPARE(shownPassword, QString());
    QCOMPARE(m_program->window->state.userID, QStringLiteral("WALDO"));
    QVERIFY(m_messages->requests().isEmpty());

    // The refused key is left as it was, and nothing new was sealed under it.
    QVERIFY(key.open(QIODevice::ReadOnly));
    QCOMPARE(key.readAll(), keyBytes);
    if (refusal != QLatin1String("other key")) {
        config::SettingsStore store;
        config::SettingsStore::Session session(store);
        QCOMPARE(store.read(config::settings::signInPassword, QStringLiteral("(missing)")),
                 QString());
    }
}

SYNTAVO_ISOLATED_MAIN(SyntavoApplication, TestSecrets)

#include "test_secrets.moc"
