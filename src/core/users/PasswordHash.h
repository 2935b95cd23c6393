#pragma once
// Passwords as the Users table keeps them: libsodium Argon2id strings with a salt of their
// own. A row that still holds the plain upper-case password is accepted once and then
// rehashed by the caller.

#include <QString>
#include <cstddef>

namespace users {

// The work and memory one hash costs. The program hashes with libsodium's interactive limits;
// a test whose subject is not the hash's strength may make it cheap for a scope with
// ScopedHashCost. A stored hash made with other limits counts as outdated.
struct HashCost
{
    unsigned long long opsLimit = 2;  // crypto_pwhash_OPSLIMIT_INTERACTIVE
    std::size_t memLimit = 64u << 20; // crypto_pwhash_MEMLIMIT_INTERACTIVE, 64 MiB
};

// The cost in force.
const HashCost& hashCost();

class ScopedHashCost
{
public:
    explicit ScopedHashCost(const HashCost& cost);
    ~ScopedHashCost();
    ScopedHashCost(const ScopedHashCost&) = delete;
    ScopedHashCost& operator=(const ScopedHashCost&) = delete;

    // The least that libsodium accepts: for tests that save many users.
    static constexpr HashCost cheapest() { return HashCost{1, 8u << 10}; }

private:
    HashCost m_previous;
};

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
