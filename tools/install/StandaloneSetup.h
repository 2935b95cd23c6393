#pragma once
// Creates the standalone data folder with its database beside a program folder, or brings
// the schema of the one that is there up to date without touching its rows.

#include <QString>

namespace install {

class StandaloneSetup
{
public:
    enum class Outcome
    {
        Created,
        Upgraded,
        UpToDate
    };

    // programDir must exist. Throws InstallError or db::EffDatabaseError.
    static Outcome createOrUpgrade(const QString& programDir);

    static QString dataFolder(const QString& programDir);
    static QString databaseFile(const QString& programDir);
};

} // namespace install
