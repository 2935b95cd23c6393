// The protected password: it round-trips under its key, never shows in the stored text,
// reads empty whenever it cannot be opened, and the key file stays private to its owner.

#include "ConfigTestFiles.h"
#include "IsolatedConfig.h"
#include "config/PasswordProtector.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <chrono>
#include <condition_variable>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using config::PasswordProtector;

namespace {

struct FileMode
{
    bool exists = false;
    mode_t permissions = 0;
    off_t size = 0;
    uid_t owner = 0;
};

FileMode modeOf(const QString& path)
{
    struct stat info;
    // lstat rather than stat, so a symbolic link is described by its own mode, size and owner, not
    // by those of the file it points to.
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return {};
    // Masking with 07777 drops the file-type bits, so a regular file made 0600 compares equal to
    // mode_t(0600).
    return {true, mode_t(info.st_mode & 07777), info.st_size, info.st_uid};
}

// Flips one bit of the decoded value at the given offset from its start (negative: end).
QString flipBit(const QString& stored, qsizetype offset)
{
    QByteArray bytes = QByteArray::fromBase64(stored.toLatin1());
    // A negative offset counts back from the end: with 50 decoded bytes, -1 hits index 49 and 0
    // hits index 0. XOR with 0x01 always changes the byte but keeps the length, so the damage is
    // as small as it can be.
    bytes[offset < 0 ? bytes.size() + offset : offset] ^= 0x01;
    return QString::fromLatin1(bytes.toBase64());
}

// While it lives, a reader blocked on opening the FIFO at path is let go after a bound by
// opening the other end; blocked() says whether that was needed.
class FifoWatchdog
{
public:
    // The path is encoded once, so the thread can pass it straight to open() without touching
    // QString.
    explicit FifoWatchdog(const QString& path) : m_path(QFile::encodeName(path))
    {
        // The thread first waits up to 10 s for finish(). Only if that wait times out does it
        // start probing, and then it probes every 100 ms until finished, so a protector that
        // returns promptly never triggers a probe.
        m_thread = std::thread([this] {
            std::unique_lock lock(m_mutex);
            auto bound = std::chrono::milliseconds(10000);
            while (!m_done.wait_for(lock, bound, [this] { return m_finished; })) {
                // Succeeds only while a reader waits on the FIFO.
                const int fd = ::open(m_path.constData(), O_WRONLY | O_NONBLOCK);
                // A non-blocking write-only open of a FIFO fails while no reader has it open, so
                // success means a reader is waiting. Opening the write end lets that reader's open
                // return, and closing it at once gives the reader end-of-file.
                if (fd >= 0) {
                    // The mutex is held here because wait_for reacquires it before returning, and
                    // blocked() reads the flag only after the join.
                    m_blocked = true;
                    ::close(fd);
                }
                bound = std::chrono::milliseconds(100);
            }
        });
    }
    // Joining here keeps the thread from outliving the members it reaches through this.
    ~FifoWatchdog() { finish(); }
    bool blocked()
    {
        // finish() joins first, so m_blocked is final when it is read. A later call, such as the
        // one in the destructor, finds the thread no longer joinable and only sets the flag again.
        finish();
        return m_blocked;
    }

private:
    // The flag is set under the mutex before notifying, so the thread cannot check the predicate,
    // miss the change and then sleep through the whole bound.
    void finish()
    {
        {
            std::lock_guard lock(m_mutex);
            m_finished = true;
        }
        m_done.notify_all();
        if (m_thread.joinable())
            m_thread.join();
    }

    QByteArray m_path;
    std::mutex m_mutex;
    std::condition_variable m_done;
    bool m_finished = false;
    bool m_blocked = false;
    // Declared last: members are initialised in declaration order, so the mutex, condition
    // variable and flags exist before the thread that uses them starts.
    std::thread m_thread;
};

QString truncated(const QString& stored, qsizetype keep)
{
    // Keeps the first keep decoded bytes and re-encodes them. A keep at or beyond the decoded
    // length leaves the value whole.
    return QString::fromLatin1(QByteArray::fromBase64(stored.toLatin1()).left(keep).toBase64());
}

} // namespace

class TestPasswordProtector : public QObject
{
    Q_OBJECT

private:
    // Replaced in init() before every test function, so each test starts in an empty directory
    // with no key and no key folder.
    std::unique_ptr<QTemporaryDir> m_dir;
    // The folder does not exist yet: the protector makes it along with the key.
    QString keyPath() const { return m_dir->filePath(QStringLiteral("Orvendel/VI2003.key")); }

private Q_SLOTS:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
    }

    void passwordsRoundTrip_data()
    {
        QTest::addColumn<QString>("password");
        QTest::newRow("plain") << "secret";
        QTest::newRow("one character") << "x";
        QTest::newRow("blanks") << " pass word ";
        QTest::newRow("non-ascii") << QString::fromUtf8("p\u00e4ss\u2713\u043f\u0430\u0440");
        QTest::newRow("long") << QString(300, QLatin1Char('k'));
    }

    void passwordsRoundTrip()
    {
        QFETCH(QString, password);
        const QString stored = PasswordProtector(keyPath()).protect(password);
        QVERIFY(!stored.isEmpty());
        // A single character turns up in random bytes by chance; longer ones must not.
        if (password.size() > 1) {
            QVERIFY(!stored.contains(password));
            // The check is run on the decoded bytes as well, so the password's UTF-8 must not
            // appear in the raw data, not only in its text form.
            QVERIFY(!QByteArray::fromBase64(stored.toLatin1()).contains(password.toUtf8()));
        }
        // A later run, with a new protector, opens it with the key kept on disk.
        QCOMPARE(PasswordProtector(keyPath()).unprotect(stored), password);
    }

    void eachValueGetsItsOwnNonce()
    {
        PasswordProtector protector(keyPath());
        const QString first = protector.protect(QStringLiteral("secret"));
        const QString second = protector.protect(QStringLiteral("secret"));
        // The same input gives different stored text under one key, and both still open, so
        // whatever varies travels inside each stored value.
        QVERIFY(first != second);
        QCOMPARE(protector.unprotect(first), QStringLiteral("secret"));
        QCOMPARE(protector.unprotect(second), QStringLiteral("secret"));
    }

    void newKeyFileIsPrivate()
    {
        QVERIFY(!modeOf(keyPath()).exists);
        QVERIFY(!PasswordProtector(keyPath()).protect(QStringLiteral("secret")).isEmpty());
        const FileMode mode = modeOf(keyPath());
        QVERIFY(mode.exists);
        QCOMPARE(mode.permissions, mode_t(0600));
        // 32 bytes is also the length keyFileThatIsNoKeyIsRefused relies on, where 31 and 33 bytes
        // are refused.
        QCOMPARE(mode.size, off_t(32));
        QCOMPARE(mode.owner, ::geteuid());
        // A second value uses the same key rather than replacing it.
        const QByteArray key = fileBytes(keyPath());
        PasswordProtector(keyPath()).protect(QStringLiteral("other"));
        QCOMPARE(fileBytes(keyPath()), key);
    }

    void emptyPasswordStoresNothing()
    {
        // The stored form of an empty password is itself empty, which is the same value unprotect
        // gives back on any failure.
        QCOMPARE(PasswordProtector(keyPath()).protect(QString()), QString());
    }

    void unreadableValuesReadEmpty_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::newRow("ciphertext bit flipped") << "cipher";
        QTest::newRow("nonce bit flipped") << "nonce";
        QTest::newRow("last byte cut") << "cut";
        QTest::newRow("nonce and tag only") << "header";
        QTest::newRow("shorter than a nonce") << "short";
        QTest::newRow("not base64") << "garbage";
        QTest::newRow("password in the clear") << "clear";
        QTest::newRow("empty") << "empty";
    }

    void unreadableValuesReadEmpty()
    {
        QFETCH(QString, damage);
        PasswordProtector protector(keyPath());
        const QString stored = protector.protect(QStringLiteral("secret"));
        QVERIFY(!stored.isEmpty());
        // Every entry is derived from the genuine value. "cut" keeps all decoded bytes but the
        // last, "header" keeps 40 and "short" keeps 10, while "clear" and "garbage" are passed as
        // they stand. at() throws for a row name that is not in the map.
        const std::map<QString, QString> damaged{
            {"cipher", flipBit(stored, -1)},
            {"nonce", flipBit(stored, 0)},
            {"cut", truncated(stored, QByteArray::fromBase64(stored.toLatin1()).size() - 1)},
            {"header", truncated(stored, 40)},
            {"short", truncated(stored, 10)},
            {"garbage", QStringLiteral("!!not base64!!")},
            {"clear", QStringLiteral("secret")},
            {"empty", QString()},
        };
        QCOMPARE(protector.unprotect(damaged.at(damage)), QString());
    }

    void anotherKeyReadsEmpty()
    {
        const QString stored = PasswordProtector(keyPath()).protect(QStringLiteral("secret"));
        // This key lives in another folder and is only created by the protect call below, so
        // unprotect runs against an existing but different key.
        PasswordProtector other(m_dir->filePath(QStringLiteral("other/VI2003.key")));
        QVERIFY(!other.protect(QStringLiteral("makes the other key")).isEmpty());
        QCOMPARE(other.unprotect(stored), QString());
    }

    void missingKeyReadsEmptyAndMakesNoKey()
    {
        const QString stored = PasswordProtector(keyPath()).protect(QStringLiteral("secret"));
        QVERIFY(QFile::remove(keyPath()));
        // unprotect only reads the key, and the next check shows that a missing key is not
        // replaced by a fresh one.
        QCOMPARE(PasswordProtector(keyPath()).unprotect(stored), QString());
        QVERIFY(!modeOf(keyPath()).exists);
    }

    // Any access for group or others refuses the key; the owner's own bits do not matter.
    void keyFilePermissions_data()
    {
        QTest::addColumn<int>("permissions");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("0600") << 0600 << true;
        QTest::newRow("0400") << 0400 << true;
        QTest::newRow("0700") << 0700 << true;
        QTest::newRow("0644") << 0644 << false;
        QTest::newRow("0640") << 0640 << false;
        QTest::newRow("0604") << 0604 << false;
        QTest::newRow("0620 group may write") << 0620 << false;
        QTest::newRow("0601 others may run") << 0601 << false;
    }

    void keyFilePermissions()
    {
        QFETCH(int, permissions);
        QFETCH(bool, accepted);
        PasswordProtector protector(keyPath());
        const QString stored = protector.protect(QStringLiteral("secret"));
        const QByteArray key = fileBytes(keyPath());
        // The mode changes after the protector has built the key, so it must be checked on each
        // use, not only once when the key is made.
        QCOMPARE(::chmod(QFile::encodeName(keyPath()).constData(), mode_t(permissions)), 0);

        QCOMPARE(protector.unprotect(stored), accepted ? QStringLiteral("secret") : QString());
        // With a refused key, protect gives empty text instead of writing a fresh key.
        QCOMPARE(protector.protect(QStringLiteral("new")).isEmpty(), !accepted);
        // A refused key is neither replaced nor repaired behind the user's back.
        QCOMPARE(fileBytes(keyPath()), key);
        QCOMPARE(modeOf(keyPath()).permissions, mode_t(permissions));
    }

    void keyFileThatIsNoKeyIsRefused_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("too short") << "short";
        QTest::newRow("too long") << "long";
        QTest::newRow("symbolic link") << "link";
        QTest::newRow("folder") << "folder";
        // A FIFO would block whoever opens it for reading until a writer comes.
        QTest::newRow("FIFO") << "fifo";
    }

    void keyFileThatIsNoKeyIsRefused()
    {
        QFETCH(QString, kind);
        // A valid key and a valid value are made at another path, so the refusal below can only
        // come from what sits at keyPath.
        const QString realKey = m_dir->filePath(QStringLiteral("real.key"));
        const QString stored = PasswordProtector(realKey).protect(QStringLiteral("secret"));
        // The protector is not used to make the folder here, so it is created by hand before
        // placing the odd file in it.
        QVERIFY(QDir().mkpath(QFileInfo(keyPath()).absolutePath()));
        if (kind == QLatin1String("folder")) {
            QVERIFY(QDir().mkpath(keyPath()));
        } else if (kind == QLatin1String("fifo")) {
            QCOMPARE(::mkfifo(QFile::encodeName(keyPath()).constData(), 0600), 0);
        } else if (kind == QLatin1String("link")) {
            // The link leads to a genuine 0600 key, so the refusal rests on keyPath being a link
            // rather than on its contents.
            QVERIFY(QFile::link(realKey, keyPath()));
        } else {
            QByteArray bytes = fileBytes(realKey);
            // One byte fewer or more than the 32 a new key has, with the remaining bytes genuine.
            bytes = kind == QLatin1String("short") ? bytes.left(31) : bytes + "x";
            QFile file(keyPath());
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(bytes);
            file.close();
            // Owner read and write only, so the length is the only thing wrong with the file.
            QVERIFY(file.setPermissions(QFile::ReadOwner | QFile::WriteOwner));
        }
        // Created before the protector, so the watchdog is already waiting when the key is first
        // opened.
        FifoWatchdog watchdog(keyPath());
        PasswordProtector protector(keyPath());
        QCOMPARE(protector.unprotect(stored), QString());
        QCOMPARE(protector.protect(QStringLiteral("secret")), QString());
        // blocked() stops the watchdog, so it must come after both calls. True means a reader had
        // to be released by the probe.
        QVERIFY2(!watchdog.blocked(), "reading the key blocked on the file");
    }

    void keyOwnedByAnotherUserIsRefused()
    {
        // Giving a file to another user needs root, so the test cannot run otherwise.
        if (::geteuid() != 0)
            QSKIP("only root can give a file to another user");
        PasswordProtector protector(keyPath());
        const QString stored = protector.protect(QStringLiteral("secret"));
        const uid_t nobody = 65534;
        // gid_t(-1) leaves the group unchanged and the mode stays 0600, so ownership is the only
        // thing that differs.
        QCOMPARE(::chown(QFile::encodeName(keyPath()).constData(), nobody, gid_t(-1)), 0);
        QCOMPARE(protector.unprotect(stored), QString());
        QCOMPARE(protector.protect(QStringLiteral("secret")), QString());
    }

    void defaultKeyLivesBesideTheUserSettings()
    {
        // The expectation reads the variable directly, so defaultKeyFilePath must follow
        // XDG_CONFIG_HOME rather than a fixed folder.
        const QString expected =
            qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/Orvendel/VI2003.key");
        QCOMPARE(PasswordProtector::defaultKeyFilePath(), expected);
        // A protector built without a path uses the default path, so this round trip creates the
        // default key.
        PasswordProtector protector;
        QCOMPARE(protector.keyFilePath(), expected);
        QCOMPARE(protector.unprotect(protector.protect(QStringLiteral("secret"))),
                 QStringLiteral("secret"));
        // A key made at the default path is also private to its owner.
        QCOMPARE(modeOf(expected).permissions, mode_t(0600));
    }
};

SYNTAVO_ISOLATED_CONFIG_MAIN(TestPasswordProtector)

#include "test_password_protector.moc"
