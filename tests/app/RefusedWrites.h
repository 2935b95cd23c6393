#pragma once
// Makes the engine itself refuse a write, as a full disk or a broken constraint would: a
// trigger that raises an error before the change.

#include "db/Database.h"

#include <QString>

// Refuses `event` ("INSERT" or "UPDATE") on `table` for the rows that meet `condition`
// (written with NEW or OLD). A table takes one refusal per event.
inline void refuseWrites(db::Database& database, const QString& table, const QString& event,
                         const QString& condition = QStringLiteral("1 = 1"))
{
    const QString trigger = QStringLiteral("refuse_%1_%2").arg(table, event.toLower());
    if (database.engine() == db::Engine::Sqlite) {
        database.execute(QStringLiteral("CREATE TRIGGER %1 BEFORE %2 ON %3 WHEN %4 BEGIN "
                                        "SELECT RAISE(ABORT, 'refused by the test'); END")
                             .arg(trigger, event, table, condition));
        return;
    }
    database.execute(QStringLiteral(
        "CREATE OR REPLACE FUNCTION refuse_write() RETURNS trigger LANGUAGE plpgsql AS "
        "$$ BEGIN RAISE EXCEPTION 'refused by the test'; END $$"));
    database.execute(QStringLiteral("CREATE TRIGGER %1 BEFORE %2 ON %3 FOR EACH ROW WHEN (%4) "
                                    "EXECUTE FUNCTION refuse_write()")
                         .arg(trigger, event, table, condition));
}
