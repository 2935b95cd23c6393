#pragma once
// The demo workbook imported into a database and announced in the settings, as the
// installation tool leaves it for the program.

#include "WorkbookAnnouncer.h"
#include "WorkbookImporter.h"
#include "WorkbookReader.h"
#include "config/SettingsStore.h"
#include "db/Database.h"
#include "support/TestDatabases.h"

#include <QTest>

inline QString demoWorkbookPath()
{
    return testsupport::sourceDir() + QStringLiteral("/content/SV/SV.yaml");
}

// Returns false, with the reason logged, when the workbook cannot be read or imported.
inline bool installDemoWorkbook(db::Database& database)
{
    install::Diagnostics diagnostics(demoWorkbookPath());
    const std::optional<install::Workbook> workbook =
        install::WorkbookReader(diagnostics).read(demoWorkbookPath());
    if (!workbook || diagnostics.hasErrors()) {
        qWarning().noquote() << diagnostics.lines().join(QLatin1Char('\n'));
        return false;
    }
    install::WorkbookImporter(database).import(*workbook);
    config::SettingsStore store;
    return install::WorkbookAnnouncer(store).announce(*workbook);
}
