#pragma once
// Passwords as the Users table keeps them: libsodium Argon2id strings with a salt of their
// own. A row that still holds the plain upper-case password is accepted once and then
// rehashed by the caller.

#include <QString>

namespace users {

enum class PasswordMatch
{
    Wrong,
    Right,
    RightButStoreAgain, // plain legacy text, or a hash made with older limits
};

// The stored form of an (upper-case) password; throws std::runtime_error when out of memory.
QString hashPassword(const QString& password);

// Compares a typed password, already upper-cased, with the stored value.
PasswordMatch checkPassword(const QString& stored, const QString& password);

bool isHashed(const QString& stored);

} // namespace users
