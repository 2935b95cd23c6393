// Fuzzes the codecs of the settings values alone: the input is a value as the settings file
// would hold it, decoded as a scrambled user ID and as a protected password, and encoded and
// decoded back through both. fuzz_settings_values does the same through a settings file,
// where writing and reading the file take most of the time.

#include "ProtectorFuzzing.h"
#include "config/Scramble.h"

#include <cstddef>
#include <cstdint>

using namespace config;
using fuzzsupport::protector;
using fuzzsupport::require;

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzsupport::startCoreApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString value = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    decodeScrambled(value);
    protector().unprotect(value);

    require(decodeScrambled(encodeScrambled(value)) == value, "a scrambled value reads back");
    const QString sealed = protector().protect(value);
    require(protector().unprotect(sealed) == value, "a protected value reads back");
    if (value.isEmpty())
        return 0;
    // A fresh nonce each time, and a sealed value that was changed does not open.
    require(protector().protect(value) != sealed, "each protection is new");
    QString changed = sealed;
    changed[0] = changed[0] == u'A' ? u'B' : u'A';
    require(protector().unprotect(changed).isEmpty(), "a changed value does not open");
    return 0;
}
