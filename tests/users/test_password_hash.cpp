// The cost of a password hash: the program's own, and a test's cheap one that lasts its scope.

#include "users/PasswordHash.h"

#include <QtTest>

using users::PasswordMatch;

class PasswordHashTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Every password the program stores costs libsodium's interactive limits to guess.
    void theProgramHashesAtTheInteractiveCost()
    {
        QCOMPARE(users::hashCost().opsLimit, 2ull);
        QCOMPARE(users::hashCost().memLimit, std::size_t(64) << 20);
        const QString stored = users::hashPassword("SECRET");
        QVERIFY2(stored.startsWith("$argon2id$v=19$m=65536,t=2,p=1$"), qPrintable(stored));
        QCOMPARE(users::checkPassword(stored, "SECRET"), PasswordMatch::Right);
    }

    // A hash made at a test's cheap cost is outdated once the scope ends, so that a sign-in
    // would store the password again at the program's cost.
    void cheapCostLastsItsScope()
    {
        QString cheap;
        {
            const users::ScopedHashCost scope(users::ScopedHashCost::cheapest());
            cheap = users::hashPassword("SECRET");
            QVERIFY2(cheap.startsWith("$argon2id$v=19$m=8,t=1,p=1$"), qPrintable(cheap));
            QCOMPARE(users::checkPassword(cheap, "SECRET"), PasswordMatch::Right);
            QCOMPARE(users::checkPassword(cheap, "SECRET2"), PasswordMatch::Wrong);
        }
        QCOMPARE(users::hashCost().opsLimit, 2ull);
        QCOMPARE(users::hashCost().memLimit, std::size_t(64) << 20);
        QCOMPARE(users::checkPassword(cheap, "SECRET"), PasswordMatch::RightButStoreAgain);
    }
};

QTEST_GUILESS_MAIN(PasswordHashTest)
#include "test_password_hash.moc"
