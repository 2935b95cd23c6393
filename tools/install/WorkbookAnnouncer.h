#pragma once
// Announces an imported workbook in the settings section "Install\" + prefix, where the
// program finds it at its next start, registers it and erases the section.

#include "WorkbookSource.h"

namespace config {
class SettingsStore;
}

namespace install {

class WorkbookAnnouncer
{
public:
    explicit WorkbookAnnouncer(config::SettingsStore& store);

    // Replaces the section with the workbook's Name, Author, Copyright, PrintWorkbook and
    // SortOrder. Returns false, writing nothing, when the store's file cannot be
    // written.
    bool announce(const Workbook& workbook);

private:
    config::SettingsStore& m_store;
};

} // namespace install
