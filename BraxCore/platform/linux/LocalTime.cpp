/*
 * Formats a moment as the user's locale writes a date, followed by a 24-hour time in hours,
 * minutes and seconds.
 */
#include "LocalTime.h"

#include <ctime>
#include <locale.h>

namespace BraxCore
{
    namespace
    {
        // The user's locale as the environment names it, read once; the C locale
        // when the environment names one that is not installed.
        locale_t GetUserLocale()
        {
            // The lambda runs once, on the first call; C++ makes that first run thread-safe, and
            // the locale is kept for the life of the process.
            static const locale_t userLocale = [] {
                locale_t locale = newlocale(LC_ALL_MASK, "", static_cast<locale_t>(0));
                if (locale == static_cast<locale_t>(0))
                    locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
                return locale;
            }();
            return userLocale;
        }
    }

    void FormatLocalTime(std::int64_t secondsSince1970, char* buffer, std::size_t bufferSize)
    {
        if (bufferSize == 0)
            return;
        // The buffer holds an empty string when the time cannot be converted.
        buffer[0] = '\0';
        std::time_t seconds = static_cast<std::time_t>(secondsSince1970);
        std::tm local;
        if (localtime_r(&seconds, &local) == nullptr)
            return;
        locale_t locale = GetUserLocale();
        // Only when neither locale could be made does formatting fall back to the global locale.
        if (locale == static_cast<locale_t>(0))
            std::strftime(buffer, bufferSize, "%x %H:%M:%S", &local);
        else
            strftime_l(buffer, bufferSize, "%x %H:%M:%S", &local, locale);
    }
}
