#pragma once

#include <QStringView>

/// Reads a decimal integer written with optional leading spaces, an optional sign and then
/// digits up to the end of the text, as the fixed-width fields of queue entries, miss lines
/// and result files hold it. False for anything else, or a value beyond 32 bits.
bool parseLeadingSpaceInt(QStringView text, int *value);
