/*
 * Hashes passwords into Argon2id strings with libsodium and checks a typed password against what
 * an account stores, telling the caller when the stored form should be written again. The cost in
 * force is process-wide: ScopedHashCost puts its own in for its lifetime and restores the previous
 * one when it ends, so nested scopes must end in reverse order. sodium_init runs once, on the
 * first hash or check.
 */
#include "users/PasswordHash.h"

#include <sodium.h>
#include <stdexcept>

namespace users {

namespace {

bool sodiumReady()
{
    // A static local is set once; a failed start is remembered, and every later hash or check
    // throws.
    static const bool ready = sodium_init() >= 0;
    return ready;
}

// The prefix every Argon2id string starts with.
constexpr char hashPrefix[] = "$argon2id$";

// The header spells the limits out so that its users need no sodium.h.
static_assert(HashCost{}.opsLimit == crypto_pwhash_OPSLIMIT_INTERACTIVE &&
              HashCost{}.memLimit == crypto_pwhash_MEMLIMIT_INTERACTIVE);
static_assert(ScopedHashCost::cheapest().opsLimit == crypto_pwhash_OPSLIMIT_MIN &&
              ScopedHashCost::cheapest().memLimit == crypto_pwhash_MEMLIMIT_MIN);

HashCost& currentCost()
{
    static HashCost inForce;
    return inForce;
}

} // namespace

const HashCost& hashCost()
{
    return currentCost();
}

ScopedHashCost::ScopedHashCost(const HashCost& cost) : m_previous(currentCost())
{
    currentCost() = cost;
}

ScopedHashCost::~ScopedHashCost()
{
    currentCost() = m_previous;
}

bool isHashed(const QString& stored)
{
    return stored.startsWith(QLatin1String(hashPrefix));
}

QString hashPassword(const QString& password)
{
    if (!sodiumReady())
        throw std::runtime_error("The password library could not be started.");
    QByteArray utf8 = password.toUtf8();
    // crypto_pwhash_STRBYTES makes room for the whole string and its closing NUL; the string is
    // ASCII, so fromLatin1 keeps it unchanged.
    char hashed[crypto_pwhash_STRBYTES];
    const int failed =
        crypto_pwhash_str(hashed, utf8.constData(), static_cast<unsigned long long>(utf8.size()),
                          hashCost().opsLimit, hashCost().memLimit);
    // The UTF-8 copy of the password is wiped whether or not hashing worked, before any throw.
    sodium_memzero(utf8.data(), static_cast<size_t>(utf8.size()));
    if (failed != 0)
        throw std::runtime_error("There is not enough memory to protect the password.");
    return QString::fromLatin1(hashed);
}

PasswordMatch checkPassword(const QString& stored, const QString& password)
{
    if (!isHashed(stored))
        // An account from before hashing keeps the plain upper-case password.
        return !stored.isEmpty() && stored == password ? PasswordMatch::RightButStoreAgain
                                                       : PasswordMatch::Wrong;
    if (!sodiumReady())
        throw std::runtime_error("The password library could not be started.");
    const QByteArray hash = stored.toLatin1();
    QByteArray utf8 = password.toUtf8();
    const bool right = crypto_pwhash_str_verify(hash.constData(), utf8.constData(),
                                                static_cast<unsigned long long>(utf8.size())) == 0;
    sodium_memzero(utf8.data(), static_cast<size_t>(utf8.size()));
    if (!right)
        return PasswordMatch::Wrong;
    // A right password whose hash was made at another cost than the one in force asks to be stored
    // again, so that it is rehashed at the current cost.
    const bool outdated = crypto_pwhash_str_needs_rehash(hash.constData(), hashCost().opsLimit,
                                                         hashCost().memLimit) != 0;
    return outdated ? PasswordMatch::RightButStoreAgain : PasswordMatch::Right;
}

} // namespace users
