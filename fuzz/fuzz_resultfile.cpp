// Feeds arbitrary bytes to the result-file reader and the load checks, and aborts when a
// result breaks what the load relies on.

#include "model/testpattern.h"
#include "results/resultfile.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

// Aborts by itself rather than through assert(), so the checks also hold in builds with NDEBUG.
// The fuzzer takes the abort as a crash and keeps the input.
void require(bool condition, const char *what)
{
    if (!condition) {
        std::fprintf(stderr, "broken: %s\n", what);
        std::abort();
    }
}

// The byte order marks of UTF-16, little and big endian, and of UTF-8. Such input is left out of
// the round trip, since its text may hold characters that code page 932 lacks.
bool startsWithMark(const QByteArray &bytes)
{
    return bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF") ||
           bytes.startsWith("\xEF\xBB\xBF");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const LineList lines = decodeResultFile(bytes);
    for (QStringView line : lines) {
        require(!line.contains(QLatin1Char('\r')) && !line.contains(QLatin1Char('\n')),
                "a line holds a line break");
        require(!line.contains(QChar(0)), "a line holds a NUL");
    }

    const ResultFileCheck check =
        checkResultFile(lines, options::columnsItems(), options::sizeItems());
    // Abnormal3 and Abnormal4 are the failures that leave a column choice behind. With any other
    // error the index must be negative, and it must not be used for the lookup below.
    const bool columnsTaken = check.error == LoadError::None ||
                              check.error == LoadError::Abnormal3 ||
                              check.error == LoadError::Abnormal4;
    require(columnsTaken == (check.columnsIndex >= 0), "columns set at the wrong step");
    if (columnsTaken)
        require(options::columnsItems().at(check.columnsIndex).toInt() == check.columns,
                "columns differ from their item");
    // Unlike the columns, the size is set on full success alone.
    require((check.error == LoadError::None) == (check.sizeIndex >= 0), "size set on a failure");
    if (check.error == LoadError::None) {
        // mid(2) skips the two characters before the number: an item "1/20" would give 20.
        require(options::sizeItems().at(check.sizeIndex).mid(2).toInt() == check.sizeValue,
                "size value differs from its item");
        // Seven lines come before the misses and one after: of 10 lines, those at index 7 and 8
        // are misses.
        require(check.misses == lines.mid(7, lines.size() - 8), "miss lines out of place");
    }
    require(loadErrorMessage(check.error).isEmpty() == (check.error == LoadError::None),
            "message does not match the outcome");

    // A file read in code page 932 is written back as the same lines.
    if (!startsWithMark(bytes))
        require(decodeResultFile(encodeResultFile(lines)) == lines, "code page 932 round trip");
    return 0;
}
