/*
 * Reads a fixed-width integer field in one pass. Each failure returns before the result is stored,
 * so the caller's value is then left unchanged.
 */
#include "textnumbers.h"

#include <limits>

bool parseLeadingSpaceInt(QStringView text, int *value)
{
    qsizetype i = 0;
    while (i < text.size() && text.at(i) == QLatin1Char(' '))
        ++i;
    bool negative = false;
    if (i < text.size() && (text.at(i) == QLatin1Char('+') || text.at(i) == QLatin1Char('-'))) {
        negative = text.at(i) == QLatin1Char('-');
        ++i;
    }
    if (i == text.size())
        return false;
    qint64 result = 0;
    for (; i < text.size(); ++i) {
        const QChar ch = text.at(i);
        if (ch < QLatin1Char('0') || ch > QLatin1Char('9'))
            return false;
        result = result * 10 + (ch.unicode() - '0');
        // One above the int maximum passes here so that -2147483648 can be read; testing after
        // each digit also keeps long input from overflowing result.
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
