#pragma once
// The settings files the tool writes for the program: the workbook announcements and, for a
// school's classroom machines, the server they use.

#include <QString>

namespace config {
class SettingsStore;
}

namespace install {

// The settings store keeps quiet about a write that fails for lack of rights, so the tool
// looks first: true when the file can be written, or made with its missing folders.
bool canWriteSettingsFile(const QString& path);

// Points the program at the server "database@host[:port]" over TCP/IP, in the values the
// connection window reads. Returns false, writing nothing, when the file cannot be written.
bool writeServerName(config::SettingsStore& store, const QString& serverName);

} // namespace install
