#pragma once

#include "display/degreegeometry.h"
#include "run/testrecord.h"

#include <QByteArray>
#include <QString>
#include <QStringView>

class TestRun;

/// What an export needs besides the record: the file's own identity and the program's version.
struct OvfxExportInfo
{
    QString id;              ///< a UUID, unique to this file
    QString softwareVersion; ///< the program's version, "1.0"
};

/// A fresh UUID and this program's version, for an export made now.
OvfxExportInfo freshOvfxExportInfo();

/// The record of an ended test as an OVFX 0.5.0 document: UTF-8 JSON, indented, LF line ends.
/// Every presentation shown is a point in the order shown, except one dropped by a stop. Only a
/// mark in the blind spot is a catch trial and only the retest of a missed cell a repeat; the
/// screen block gives the whole screen, the cross's offset from its centre and the blind-spot
/// step's factor, and Pomerand's extension how its angles differ from that factor.
QByteArray ovfxExport(const TestRecord &record, const OvfxExportInfo &info);

/// Writes an export's bytes to path all or nothing, as result files are saved: on failure any
/// earlier file stays as it was, no new file is left, and error holds the system's reason.
bool saveOvfxFile(const QString &path, const QByteArray &bytes, QString *error);

/// A direction in degrees as an OVFX meridian: rounded to 3 decimals, then brought into
/// [0, 360), so that 359.9996 becomes 0 and -90 becomes 270.
double ovfxMeridian(double degrees);

/// The moment in RFC 3339 to the second, with its own offset from UTC ("+00:00", never "Z").
QString rfc3339WithOffset(const QDateTime &moment);

/// Ending of the file name that the save dialog of an export adds.
inline constexpr QStringView OvfxFileSuffix = u"ovfx.json";

/// Message when there is nothing to export: no test since the program started.
inline constexpr QStringView OvfxNoTestMessage = u"書き出すテストの記録がありません";
/// Message when the result on show was loaded from a result file, which keeps no record.
inline constexpr QStringView OvfxLoadedResultMessage =
    u"読み込んだデータにはテストの記録がありません";
/// Message when marks are still being presented: the record is not complete yet.
inline constexpr QStringView OvfxDuringTestMessage = u"テスト中は書き出せません";

/// Why the result on show cannot be exported, as the message box says it; empty when the test
/// run holds the record of an ended test.
QString ovfxExportRefusal(const TestRun &run);
