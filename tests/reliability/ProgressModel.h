#pragma once
// What the scoring rows may hold after a kill: the state the journal acknowledged last, or,
// for the rows of the write that was running, the state that write leaves.

#include "CrashJournal.h"

#include <QStringList>

namespace crashsafety {

// The rows as the worker left them acknowledged: the rows before its run overlaid with the
// journal's acknowledgements.
ProgressRows expectedRows(const ProgressRows& before, const Journal& journal);

// Each row that holds neither its expected state nor (when it belongs to the write in
// flight) a state that write could leave, as one line; empty when the rows agree.
QStringList unexplainedRows(const ProgressRows& expected, const ProgressRows& actual,
                            const std::optional<Announcement>& inFlight);

} // namespace crashsafety
