#pragma once
// A workbook, the demo one or a test's own, imported into a database and announced in the
// settings, as the installation tool leaves it for the program.

#include "WorkbookAnnouncer.h"
#include "WorkbookImporter.h"
#include "WorkbookReader.h"
#include "config/SettingsStore.h"
#include "db/Database.h"
#include "support/TestDatabases.h"

#include <QTest>
#include <optional>

inline QString demoWorkbookPath()
{
    return testsupport::sourceDir() + QStringLiteral("/content/SV/SV.yaml");
}

// Reads, imports and announces the workbook source at `path`, as the installation tool does.
// Returns false, with the reason logged, when the source cannot be read.
inline bool installWorkbookFile(db::Database& database, const QString& path)
{
    install::Diagnostics diagnostics(path);
    const std::optional<install::Workbook> workbook =
        install::WorkbookReader(diagnostics).read(path);
    if (!workbook || diagnostics.hasErrors()) {
        qWarning().noquote() << diagnostics.lines().join(QLatin1Char('\n'));
        return false;
    }
    install::WorkbookImporter(database).import(*workbook);
    config::SettingsStore store;
    return install::WorkbookAnnouncer(store).announce(*workbook);
}

inline bool installDemoWorkbook(db::Database& database)
{
    return installWorkbookFile(database, demoWorkbookPath());
}
