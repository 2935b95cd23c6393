#pragma once
// Keeps a password in the settings only in encrypted form, under a random key that sits in
// a file only its owner can read.

#include <QString>

namespace config {

class PasswordProtector
{
public:
    // The key kept beside the user's settings file ("Orvendel/VI2003.key").
    PasswordProtector();
    explicit PasswordProtector(const QString& keyFilePath);

    static QString defaultKeyFilePath();
    QString keyFilePath() const { return m_keyFilePath; }

    // The password encrypted with a fresh nonce, as base64 text; the key file is created on
    // first use. Empty when there is nothing to protect or the key file is refused (one that
    // others could read, that another user owns, or that is not a key).
    QString protect(const QString& password) const;
    // The password back; empty for anything that cannot be decrypted with this key.
    QString unprotect(const QString& stored) const;

private:
    QString m_keyFilePath;
};

} // namespace config
