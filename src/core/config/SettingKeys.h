#pragma once
// The names and defaults of the values the program keeps in its settings store, declared
// once so that every reader and writer agrees on them.

#include <QString>

namespace config {

struct StringSetting
{
    const char* section;
    const char* name;
};

struct IntegerSetting
{
    const char* section;
    const char* name;
    int defaultValue;
};

struct FlagSetting
{
    const char* section;
    const char* name;
    bool defaultValue;
};

namespace settings {

inline constexpr FlagSetting playAudio{"", "Play Audio", true};
// Its default depends on the caller: the program's folder, or empty in the network window.
inline constexpr StringSetting audioPath{"", "Audio Path"};

// "User" holds the user ID scrambled, "Password" holds it protected (see PasswordProtector).
inline constexpr StringSetting signInUser{"Sign In", "User"};
inline constexpr StringSetting signInPassword{"Sign In", "Password"};
inline constexpr FlagSetting autoSignIn{"Sign In", "Auto Sign In", false};

inline constexpr int protocolNotConfigured = -1;
inline constexpr int protocolTcpIp = 1;
inline constexpr int protocolIpxSpx = 2;
inline constexpr IntegerSetting networkProtocol{"Network", "Protocol", protocolNotConfigured};
inline constexpr StringSetting serverName{"Network", "Server Name"};

inline constexpr IntegerSetting lessonWidth{"LessonWindow", "LessonWidth", 310};
inline constexpr IntegerSetting begDateWidth{"LessonWindow", "BegDateWidth", 125};
inline constexpr IntegerSetting endDateWidth{"LessonWindow", "EndDateWidth", 125};
inline constexpr IntegerSetting scoreWidth{"LessonWindow", "ScoreWidth", 110};

// Workbook announcements left by an installation, one section per workbook prefix.
inline constexpr char installSectionParent[] = "Install";
inline QString installSection(const QString& prefix)
{
    return QLatin1String(installSectionParent) + QLatin1Char('\\') + prefix;
}
inline constexpr char installName[] = "Name";
inline constexpr char installAuthor[] = "Author";
inline constexpr char installCopyright[] = "Copyright";
inline constexpr char installPrintWorkbook[] = "PrintWorkbook";
inline constexpr char installSortOrder[] = "SortOrder";
inline constexpr int installSortOrderDefault = 99;

} // namespace settings

} // namespace config
