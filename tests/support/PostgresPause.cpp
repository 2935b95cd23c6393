#include "PostgresPause.h"

#include "TestDatabases.h"

#include <QtGlobal>

#include <exception>

namespace testsupport {

PostgresPause::PostgresPause()
{
    pausePostgres();
}

PostgresPause::~PostgresPause()
{
    if (!paused_)
        return;
    try {
        resumePostgres();
    } catch (const std::exception& error) {
        // A destructor must not throw; the next test that needs the server reports it.
        qWarning("PostgresPause: %s", error.what());
    }
}

void PostgresPause::resume()
{
    paused_ = false;
    resumePostgres();
}

} // namespace testsupport
