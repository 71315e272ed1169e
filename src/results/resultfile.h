#pragma once

#include "model/linelist.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

/// The lines as result-file bytes: code page 932, no byte-order mark, CR LF after every line.
QByteArray encodeResultFile(const LineList &lines);

/// The lines of result-file bytes: BOM-selected UTF-16/UTF-8 or code page 932, cut at a NUL.
/// A text of more lines than any result file holds (100,007) gives its first 100,007 lines
/// and its last one, which the load checks refuse as they would the whole text.
LineList decodeResultFile(const QByteArray &bytes);

/// Writes the lines to path all or nothing: on failure any earlier file stays as it was, no
/// new file is left, and error holds the system's reason.
bool saveResultFile(const QString &path, const LineList &lines, QString *error);

/// Reads the bytes of the regular file at path, never waiting on it; false with a reason in
/// error if it is something else (a named pipe, a device, a folder) or can't be read.
bool readRegularFile(const QString &path, QByteArray *bytes, QString *error);

/// Reads and decodes the regular file at path, never waiting on it; false with a reason in
/// error if it is something else (a named pipe, a device, a folder) or can't be read.
bool readResultFile(const QString &path, LineList *lines, QString *error);

/// Why a file's lines were refused as a result file, in the order the load checks them.
enum class LoadError
{
    None,
    Unreadable, ///< the file could not be read, or a miss line of it could not be drawn
    NoData,     ///< the file holds no line
    NotOurs1,   ///< no "Pomerand" tag, or fewer than 8 lines
    NotOurs2,   ///< the last line holds no count of misses
    NotOurs3,   ///< the count differs from the number of miss lines
    Abnormal1,  ///< line 4 holds no number of columns
    Abnormal2,  ///< no item of the columns box has that number
    Abnormal3,  ///< line 6 holds no size value
    Abnormal4,  ///< no item of the size box has that size text
};

/// The message box text of a refused load; empty for LoadError::None.
QString loadErrorMessage(LoadError error);

/// What the load checks found in a file's lines.
struct ResultFileCheck
{
    LoadError error = LoadError::None;
    int columnsIndex = -1; ///< columns box item to select; set once the columns were found
    int columns = 0;       ///< grid columns, R_num; set with columnsIndex
    int sizeIndex = -1;    ///< size box item to select; set only when the whole check passed
    int sizeValue = 0;     ///< SizeIdx; set with sizeIndex
    LineList misses;       ///< miss lines 8 to the last but one; set once their count matched
};

/// Runs the load checks in order against the columns and size box items, stopping at the first.
ResultFileCheck checkResultFile(const LineList &lines, const QStringList &columnsItems,
                                const QStringList &sizeItems);

/// A result file read and checked against the option boxes' items, ready to be taken over.
struct LoadedResult
{
    LineList lines;        ///< the file's lines, which become the report
    ResultFileCheck check; ///< what the checks found; error Unreadable when it could not be read
};

/// Reads the file at path and runs the load checks against the columns and size box items.
LoadedResult loadResultFile(const QString &path);
