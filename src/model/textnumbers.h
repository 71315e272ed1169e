#pragma once

#include <QStringView>

#include <limits>

/// Reads a decimal integer written with optional leading spaces, an optional sign and then
/// digits up to the end of the text, as the fixed-width fields of queue entries, miss lines
/// and result files hold it. False for anything else, or a value beyond 32 bits.
///
/// Inline: the result picture reads two of them from each of tens of thousands of lines.
inline bool parseLeadingSpaceInt(QStringView text, int *value)
{
    const QChar *ch = text.data();
    const QChar *const end = ch + text.size();
    while (ch != end && *ch == QLatin1Char(' '))
        ++ch;
    bool negative = false;
    if (ch != end && (*ch == QLatin1Char('+') || *ch == QLatin1Char('-'))) {
        negative = *ch == QLatin1Char('-');
        ++ch;
    }
    if (ch == end)
        return false;
    qint64 result = 0;
    for (; ch != end; ++ch) {
        const unsigned digit = unsigned(ch->unicode()) - unsigned('0');
        if (digit > 9)
            return false;
        result = result * 10 + digit;
        if (result > qint64(std::numeric_limits<int>::max()) + 1)
            return false;
    }
    if (negative)
        result = -result;
    if (result > std::numeric_limits<int>::max())
        return false;
    *value = static_cast<int>(result);
    return true;
}
