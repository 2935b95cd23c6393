#pragma once
// A workbook installed as the installation tool installs it, but into a database that lives
// in memory only, with one student to work it: what an author's preview runs on. Outside the
// process only the settings store it is given is written (the workbook's announcement).

#include "WorkbookSource.h"

#include <QString>
#include <memory>

namespace config {
class SettingsStore;
}
namespace db {
class Database;
}

namespace install {

// The schema, the workbook's content, its registration in the workbook list (announced in
// `announcements` and taken from there, as the program does at start-up) and the student
// `studentID`. Throws InstallError or db::EffDatabaseError.
std::unique_ptr<db::Database> installInMemory(const Workbook& workbook,
                                              config::SettingsStore& announcements,
                                              const QString& studentID);

} // namespace install
