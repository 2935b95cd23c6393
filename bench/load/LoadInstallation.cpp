#include "LoadInstallation.h"

#include "CheckedWorkbook.h"
#include "WorkbookImporter.h"
#include "db/Database.h"
#include "db/Query.h"
#include "db/Schema.h"
#include "users/PasswordHash.h"

#include <QRegularExpression>
#include <stdexcept>

namespace load {

QString studentID(int number)
{
    return QStringLiteral("LOAD%1").arg(number, 4, 10, QLatin1Char('0'));
}

void installDistrict(const db::ConnectionConfig& config, const QString& sourceDir, int students)
{
    static const QRegularExpression plainName(QStringLiteral("^[a-z_][a-z0-9_]*$"));
    if (!plainName.match(config.database).hasMatch())
        throw std::runtime_error("the database name must be a plain lower-case identifier");
    {
        db::ConnectionConfig maintenance = config;
        maintenance.database = QStringLiteral("postgres");
        maintenance.moreServers.clear();
        db::Database server(maintenance);
        server.open();
        server.execute(
            QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(config.database));
        server.execute(QStringLiteral("CREATE DATABASE %1").arg(config.database));
    }
    db::Database database(config);
    database.open();
    db::schema::createOrUpgrade(database);

    const install::CheckedWorkbook source =
        install::readAndCheckWorkbook(sourceDir + QStringLiteral("/content/SV/SV.yaml"));
    if (!source.workbook)
        throw std::runtime_error(source.messages.join(QLatin1Char('\n')).toStdString());
    install::WorkbookImporter(database).import(*source.workbook);

    // The check runs on each classroom machine's own processor; at libsodium's interactive
    // cost two hundred of them would take this machine's processors, the server's, for a
    // while. Made at the least cost, the check stays in the table at a fraction of its time.
    const QString hash = [] {
        const users::ScopedHashCost cheap(users::ScopedHashCost::cheapest());
        return users::hashPassword(studentPassword);
    }();
    db::Query insert(database);
    insert.setSql(QStringLiteral("INSERT INTO Users (user_id, first_name, last_name, password, "
                                 "is_admin) VALUES (:uid, 'Student', :last, :pw, :admin)"));
    for (int number = 1; number <= students; ++number) {
        insert.setParam(QStringLiteral("uid"), studentID(number));
        insert.setParam(QStringLiteral("last"), QString::number(number));
        insert.setParam(QStringLiteral("pw"), hash);
        insert.setParam(QStringLiteral("admin"), false);
        insert.execSql();
    }
}

} // namespace load
