#pragma once
// What a workbook source holds beyond its first document's values: how far its aliases
// expand it, and whether a second document follows that the tool would ignore. Read from
// the parser's events, so a small file of nested aliases is never expanded to find out.

#include "Diagnostics.h"

#include <string>

namespace install {

// Aliases may add at most this many values (scalars, lists, mappings) to a workbook beyond
// those written in its file: enough to repeat a few lessons, far from what exhausts memory.
inline constexpr long long maxAliasValues = 100000;

class YamlShape
{
public:
    explicit YamlShape(Diagnostics& diagnostics) : m_diagnostics(diagnostics) {}

    // Reports aliases that expand past the bound (an error) and a second document (a
    // warning). Returns false when the workbook must not be read further. The source must
    // have parsed already.
    bool check(const std::string& source);

private:
    Diagnostics& m_diagnostics;
};

} // namespace install
