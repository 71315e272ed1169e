#pragma once

#include "run/testrecord.h"

#include <QString>
#include <QStringList>

/// The line that says a test was stopped before its end, with how many of its planned grid
/// marks were shown and how many of them judged; empty for a test run to its end, a loaded
/// result or no test at all.
QString stoppedTestLine(const TestRecord &record);

/// What is shown and printed beside the report but never in it: the stopped test's line, then
/// the lines of the reliability panel. Empty for a test run to its end without the checks.
QStringList resultNotes(const TestRecord &record);
