/*
 * Encrypts and decrypts passwords with libsodium's secretbox under a random key kept in a file
 * beside the user's settings. protect reads that key file, creates it with owner-only permissions
 * when it is missing, seals the UTF-8 password under a fresh random nonce and returns the nonce,
 * MAC and ciphertext as base64. unprotect reverses this but never creates a key. readKey refuses
 * links, non-regular files, files of another user, files others can access and files of the wrong
 * size. The key and plaintext buffers are wiped with sodium_memzero when they leave scope.
 */
#include "config/PasswordProtector.h"

#include "config/SettingsStore.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <cerrno>
#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

namespace config {

namespace {

constexpr qsizetype keySize = crypto_secretbox_KEYBYTES;
// The sealed value is the nonce followed by the MAC and ciphertext, so it is always headerSize
// bytes longer than the plaintext.
constexpr qsizetype headerSize = crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES;

bool sodiumReady()
{
    // sodium_init runs once per process and the static keeps its result; if it failed, every later
    // protect and unprotect returns empty.
    static const bool ready = sodium_init() >= 0;
    return ready;
}

// Key bytes that are wiped when they go out of scope.
struct SecretKey
{
    unsigned char bytes[keySize];
    ~SecretKey() { sodium_memzero(bytes, sizeof bytes); }
};

// Wipes a buffer that held a password when it goes out of scope.
struct Wiper
{
    QByteArray& buffer;
    ~Wiper() { sodium_memzero(buffer.data(), size_t(buffer.size())); }
};

struct FileCloser
{
    // Closes the descriptor on every return path of readKey once the open has succeeded.
    int fd;
    ~FileCloser() { ::close(fd); }
};

enum class KeyState
{
    Loaded,
    Missing,
    Refused
};

// Says why a key file is not used, so that whoever reads the program's log can mend it.
KeyState refuse(const QByteArray& path, const char* reason)
{
    qWarning("The key file %s is not used: %s", path.constData(), reason);
    return KeyState::Refused;
}

KeyState readKey(const QByteArray& path, SecretKey& key)
{
    // O_NOFOLLOW: a link planted in the key's place is refused, not followed. O_NONBLOCK:
    // opening a FIFO or a device planted there returns at once; fstat then refuses it.
    const int fd = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    // Only a file that does not exist counts as Missing, the one case in which protect may create
    // a key; any other open failure is refused and logged.
    if (fd < 0)
        return errno == ENOENT ? KeyState::Missing
                               : refuse(path, "it cannot be opened, or it is a link");
    FileCloser closer{fd};
    struct stat info;
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != ::geteuid())
        return refuse(path, "it is not a file of this user");
    // Any group or other permission bit refuses the file: mode 0640 fails, while 0600 passes.
    if ((info.st_mode & 077) != 0)
        return refuse(path, "other users can read or change it. Remove it, or make it private to "
                            "its owner (chmod 600).");
    // The size must equal keySize exactly, so a truncated or padded file is refused before
    // anything is read.
    if (info.st_size != keySize)
        return refuse(path, "it does not hold a key");
    qsizetype done = 0;
    while (done < keySize) {
        const ssize_t n = ::read(fd, key.bytes + done, size_t(keySize - done));
        if (n < 0 && errno == EINTR)
            continue;
        // A read error or an early end of file refuses the key without writing to the log.
        if (n <= 0)
            return KeyState::Refused;
        done += n;
    }
    return KeyState::Loaded;
}

bool writeAll(int fd, const unsigned char* data, qsizetype size)
{
    qsizetype done = 0;
    while (done < size) {
        const ssize_t n = ::write(fd, data + done, size_t(size - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

bool createKey(const QString& path, SecretKey& key)
{
    // If the folder cannot be made, the open below fails and false is returned.
    QDir().mkpath(QFileInfo(path).absolutePath());
    const QByteArray name = QFile::encodeName(path);
    // Created exclusively with mode 0600, so no other user can ever open it.
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                          S_IRUSR | S_IWUSR);
    // The file may appear between readKey and this open; on EEXIST the key already there is read
    // instead of a new one being made.
    if (fd < 0)
        return errno == EEXIST && readKey(name, key) == KeyState::Loaded;
    randombytes_buf(key.bytes, keySize);
    const bool written = writeAll(fd, key.bytes, keySize) && ::fsync(fd) == 0;
    ::close(fd);
    // A partly written key file is removed, so a later call finds it missing and tries again.
    if (!written)
        ::unlink(name.constData());
    return written;
}

} // namespace

PasswordProtector::PasswordProtector() : PasswordProtector(defaultKeyFilePath()) {}

PasswordProtector::PasswordProtector(const QString& keyFilePath) : m_keyFilePath(keyFilePath) {}

// The key file sits in the settings file's folder under its base name: a settings file
// "VI2003.ini" gives "VI2003.key" beside it.
QString PasswordProtector::defaultKeyFilePath()
{
    const QFileInfo settingsFile(SettingsStore::userFilePath());
    return settingsFile.absolutePath() + QLatin1Char('/') + settingsFile.completeBaseName() +
           QStringLiteral(".key");
}

QString PasswordProtector::protect(const QString& password) const
{
    if (password.isEmpty() || !sodiumReady())
        return QString();
    SecretKey key;
    const KeyState state = readKey(QFile::encodeName(m_keyFilePath), key);
    if (state == KeyState::Refused ||
        (state == KeyState::Missing && !createKey(m_keyFilePath, key)))
        return QString();

    QByteArray plain = password.toUtf8();
    Wiper wipePlain{plain};
    // For a 5-byte password the buffer is headerSize + 5 bytes: the nonce comes first, then the
    // MAC and ciphertext.
    QByteArray sealed(headerSize + plain.size(), Qt::Uninitialized);
    auto* nonce = reinterpret_cast<unsigned char*>(sealed.data());
    randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES,
                          reinterpret_cast<const unsigned char*>(plain.constData()),
                          size_t(plain.size()), nonce, key.bytes);
    return QString::fromLatin1(sealed.toBase64());
}

QString PasswordProtector::unprotect(const QString& stored) const
{
    if (stored.isEmpty() || !sodiumReady())
        return QString();
    const auto decoded =
        QByteArray::fromBase64Encoding(stored.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    // Text that is not valid base64, or that decodes to fewer bytes than a nonce plus a MAC,
    // returns empty before the key file is touched.
    if (!decoded || decoded.decoded.size() < headerSize)
        return QString();
    SecretKey key;
    // Only protect() makes a key: without one there is nothing this value could open.
    if (readKey(QFile::encodeName(m_keyFilePath), key) != KeyState::Loaded)
        return QString();

    const auto* nonce = reinterpret_cast<const unsigned char*>(decoded.decoded.constData());
    QByteArray plain(decoded.decoded.size() - headerSize, Qt::Uninitialized);
    Wiper wipePlain{plain};
    // A wrong key or any altered byte makes the MAC check fail, and the result is empty.
    if (crypto_secretbox_open_easy(
            reinterpret_cast<unsigned char*>(plain.data()), nonce + crypto_secretbox_NONCEBYTES,
            size_t(decoded.decoded.size() - crypto_secretbox_NONCEBYTES), nonce, key.bytes) != 0)
        return QString();
    // Decrypted bytes that are not valid UTF-8 give an empty result instead of replacement
    // characters.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString password = decoder.decode(plain);
    return decoder.hasError() ? QString() : password;
}

} // namespace config
