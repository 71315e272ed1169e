/*
 * Stores each test handed to it as a file of its own, lists such files with a summary, and turns
 * one back into a full record. Saving and copying both end in one routine that claims an unused
 * name, so an older file is not overwritten. Listing takes a summary from an index file in the
 * folder while a file's size and time of change match, and reads the file itself otherwise.
 * Reading back lets the comparison's reader judge the bytes first, then takes from the same JSON
 * what a record needs beyond that. No state is held between calls; a lost index is simply built
 * again.
 */
#include "history.h"

#include "model/testpattern.h"
#include "results/comparison.h"
#include "results/ovfxexport.h"
#include "results/resultfile.h"
#include "results/thresholdovfx.h"
#include "results/wholefile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>
#include <QTimeZone>

#include <algorithm>
#include <cmath>

namespace {

// More attempts than this at one second and eye can only mean a folder that refuses new names.
constexpr int MostAttempts = 1000;

// Given where a file's content is refused here without a more exact reason to show.
const QString Damaged = QStringLiteral("データが異常です");

// Side 0 is the right eye, here and in the entries; test settings use a sign instead, negative for
// left. keepTest and parseKeptRecord convert between the two.
QString sideWord(int side)
{
    return side == 0 ? QStringLiteral("right") : QStringLiteral("left");
}

// A right eye started at 14:15:30 gives a name ending in _141530_right. Names go down to the
// second, so two tests can share one, and ovfxName tells them apart by attempt.
QString baseNameOf(const QDateTime &start, int side)
{
    return start.toString(QStringLiteral("yyyy-MM-dd_HHmmss_")) + sideWord(side);
}

// The first attempt carries no number; the second ends in _2 before the suffix.
QString ovfxName(const QString &baseName, int attempt)
{
    QString name = baseName;
    if (attempt > 1)
        name += QLatin1Char('_') + QString::number(attempt);
    return name + QLatin1Char('.') + OvfxFileSuffix.toString();
}

// A name that is there, even as a link to nothing, is taken.
bool taken(const QString &path)
{
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

// The reader's refusal names the file on its last line; the list shows the name apart.
QString withoutFileName(const QString &refusal, const QString &fileName)
{
    // The name is cut off only as a whole last line, so a refusal that merely mentions it stays
    // whole. The remaining line breaks become spaces, to fit one row of the list.
    QString text = refusal;
    const QString tail = QLatin1Char('\n') + fileName;
    if (text.endsWith(tail))
        text.chop(tail.size());
    return text.replace(QLatin1Char('\n'), QLatin1Char(' '));
}

// Puts the file name on the last line, the same form the comparison's reader gives its refusals,
// so callers can show either kind alike.
KeptRecord refused(const QString &text, const QString &fileName)
{
    return {std::nullopt, text + QLatin1Char('\n') + fileName, QByteArray()};
}

// A missing field or one that is not text matches no name and gives none, as an unknown word does.
std::optional<PresentationKind> kindOf(const QJsonValue &name)
{
    static const QList<std::pair<QLatin1String, PresentationKind>> kinds{
        {QLatin1String("grid"), PresentationKind::Grid},
        {QLatin1String("fixation"), PresentationKind::Fixation},
        {QLatin1String("blank"), PresentationKind::Blank},
        {QLatin1String("reshown"), PresentationKind::Reshown},
        {QLatin1String("retest"), PresentationKind::Retest},
    };
    for (const auto &[text, kind] : kinds)
        if (name == text)
            return kind;
    return std::nullopt;
}

// Fixation and blank presentations belong to no place on the grid, so their column and row are not
// asked for.
bool hasCell(PresentationKind kind)
{
    return kind == PresentationKind::Grid || kind == PresentationKind::Reshown ||
           kind == PresentationKind::Retest;
}

// The cell of a presentation from its column and row fields; false when they are not a cell
// of the grid.
bool readCell(const QJsonObject &object, const QString &columnKey, const QString &rowKey,
              const TestSettings &settings, Presentation *shown)
{
    const QJsonValue column = object.value(columnKey);
    const QJsonValue row = object.value(rowKey);
    if (!column.isDouble() || !row.isDouble())
        return false;
    const double c = column.toDouble();
    const double r = row.toDouble();
    // With 10 columns, 9 passes while 10, -1 and 9.5 are refused. The range is checked before the
    // casts below, because casting a double that does not fit an int is undefined. shown is
    // untouched when the cell is refused.
    if (!(c >= 0 && c < settings.columns && r >= 0 && r < settings.rows) || c != std::floor(c) ||
        r != std::floor(r))
        return false;
    shown->column = static_cast<int>(c);
    shown->row = static_cast<int>(r);
    return true;
}

// The index keeps the summary of every file with the size and time of change it had, so that
// a file is read again only when it changed. Its own version changes with what it holds:
// up to version 1 threshold tests were listed as unreadable.
constexpr int IndexVersion = 2;

// An index that is absent, broken or of another version gives an empty object, which makes the
// listing read the files themselves. Nothing is reported, since the index holds nothing that the
// files do not.
QJsonObject readIndex(const QString &path)
{
    QByteArray bytes;
    QString ignored;
    if (!readRegularFile(path, &bytes, &ignored))
        return {};
    const QJsonObject top = QJsonDocument::fromJson(bytes).object();
    if (top.value(QLatin1String("indexVersion")) != IndexVersion)
        return {};
    return top.value(QLatin1String("files")).toObject();
}

// Writes the fields that indexedEntry reads back, so a field added to one has to be added to the
// other, with a new IndexVersion to drop older indexes. Path and file name are left out, because
// the listing takes them from the folder.
QJsonObject indexObject(const HistoryEntry &entry, qint64 size, qint64 modified)
{
    // JSON numbers are doubles, which hold whole numbers exactly up to 2 to the power of 53, far
    // above the sizes and millisecond times kept here.
    QJsonObject object{{QStringLiteral("size"), double(size)},
                       {QStringLiteral("modified"), double(modified)},
                       {QStringLiteral("readable"), entry.readable}};
    // A file that cannot be read is indexed too, with its reason, so that it is not parsed again
    // at each listing.
    if (!entry.readable) {
        object.insert(QStringLiteral("problem"), entry.problem);
        return object;
    }
    object.insert(QStringLiteral("kind"), int(entry.kind));
    object.insert(QStringLiteral("start"), double(entry.start.toMSecsSinceEpoch()));
    // The offset is kept beside the moment, so that the list shows the clock time at the place of
    // the test and not that of the present time zone.
    object.insert(QStringLiteral("offset"), entry.start.offsetFromUtc());
    object.insert(QStringLiteral("side"), entry.side);
    object.insert(QStringLiteral("columns"), entry.columns);
    object.insert(QStringLiteral("rows"), entry.rows);
    object.insert(QStringLiteral("pattern"), entry.pattern);
    object.insert(QStringLiteral("figure"), entry.figure);
    object.insert(QStringLiteral("checksOn"), entry.checksOn);
    object.insert(QStringLiteral("reliabilityFailed"), entry.reliabilityFailed);
    object.insert(QStringLiteral("stopped"), entry.stopped);
    object.insert(QStringLiteral("shownMarks"), entry.shownMarks);
    object.insert(QStringLiteral("plannedMarks"), entry.plannedMarks);
    return object;
}

// The entry the index holds for a file of that size and time of change; none when it holds
// none, or one of another size or time.
std::optional<HistoryEntry> indexedEntry(const QJsonObject &object, qint64 size, qint64 modified)
{
    // A missing size reads as -1, which no file has, so an incomplete object cannot pass for an
    // empty file of size 0.
    if (object.isEmpty() || object.value(QLatin1String("size")).toDouble(-1) != double(size) ||
        object.value(QLatin1String("modified")).toDouble(-1) != double(modified))
        return std::nullopt;
    HistoryEntry entry;
    entry.readable = object.value(QLatin1String("readable")).toBool();
    if (!entry.readable) {
        entry.problem = object.value(QLatin1String("problem")).toString();
        return entry;
    }
    const int kind = object.value(QLatin1String("kind")).toInt(-1);
    // Checked before the cast, so that an entry has one of the two known kinds; any other number
    // makes the file be read again.
    if (kind != int(TestKind::Screening) && kind != int(TestKind::Threshold))
        return std::nullopt;
    entry.kind = TestKind(kind);
    entry.start =
        QDateTime::fromMSecsSinceEpoch(qint64(object.value(QLatin1String("start")).toDouble()),
                                       QTimeZone(object.value(QLatin1String("offset")).toInt()));
    entry.side = object.value(QLatin1String("side")).toInt();
    entry.columns = object.value(QLatin1String("columns")).toInt();
    entry.rows = object.value(QLatin1String("rows")).toInt();
    entry.pattern = object.value(QLatin1String("pattern")).toString();
    entry.figure = object.value(QLatin1String("figure")).toDouble();
    entry.checksOn = object.value(QLatin1String("checksOn")).toBool();
    entry.reliabilityFailed = object.value(QLatin1String("reliabilityFailed")).toBool();
    entry.stopped = object.value(QLatin1String("stopped")).toBool();
    entry.shownMarks = object.value(QLatin1String("shownMarks")).toInt();
    entry.plannedMarks = object.value(QLatin1String("plannedMarks")).toInt();
    return entry;
}

} // namespace

QString defaultHistoryFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) +
           QStringLiteral("/history");
}

// Built from the same parts as the names writeNewOvfxFile tries, so both agree on the name for a
// given attempt.
QString historyFileName(const QDateTime &start, int side, int attempt)
{
    return ovfxName(baseNameOf(start, side), attempt);
}

// Tries the base name, then the same name with _2, _3 and so on, until one can be created. The
// result holds the path written, or an empty path with the reason for the failure.
KeepResult writeNewOvfxFile(const QString &folder, const QString &baseName, const QByteArray &bytes)
{
    // Made here, so that a history deleted by hand comes back; a folder that cannot be made
    // fails below at the file, with the system's reason.
    QDir().mkpath(folder);
    const QDir dir(folder);
    QString reason;
    for (int attempt = 1; attempt <= MostAttempts; ++attempt) {
        const QString path = dir.filePath(ovfxName(baseName, attempt));
        // Creating the file only if it is not there claims the name even against another
        // program doing the same; the whole file then replaces the empty one.
        QFile claim(path);
        if (!claim.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            reason = claim.errorString();
            // A name in use leads to the next attempt. A failure with the name still free has
            // another cause, such as a folder without write permission, which further names would
            // not cure, so its reason is returned at once.
            if (taken(path))
                continue;
            return {QString(), reason};
        }
        // Closed before the save, because an open file cannot be replaced on every platform.
        claim.close();
        QString error;
        if (!saveOvfxFile(path, bytes, &error)) {
            // Without this the empty file made for the claim would stay behind and turn up in the
            // list as unreadable.
            QFile::remove(path);
            return {QString(), error};
        }
        return {path, QString()};
    }
    // Reached when all 1000 names were taken; the reason is that of the last attempt.
    return {QString(), reason};
}

KeepResult keepTest(const QString &folder, const TestRecord &record)
{
    return keepExport(folder, record.start, record.settings.side < 0 ? 1 : 0,
                      ovfxExport(record, freshOvfxExportInfo()));
}

KeepResult keepExport(const QString &folder, const QDateTime &start, int side,
                      const QByteArray &bytes)
{
    return writeNewOvfxFile(folder, baseNameOf(start, side), bytes);
}

// Gives an entry whatever happens: readable with its summary, or not readable with the problem to
// show in its place. The bytes are tried as a threshold test first and as a screening test after
// that.
HistoryEntry readHistoryEntry(const QString &path)
{
    HistoryEntry entry;
    entry.path = path;
    const QFileInfo info(path);
    entry.fileName = info.fileName();
    // Read as the comparison reads its files: one far beyond any export is not read at all.
    QByteArray bytes;
    QString reason;
    // The size is looked at before reading, so that a huge file dropped into the folder does not
    // fill the memory.
    if (info.isFile() && info.size() > MaxComparedFileBytes) {
        entry.problem = Damaged;
        return entry;
    }
    if (!readRegularFile(path, &bytes, &reason)) {
        entry.problem = QStringLiteral("ファイルを読み込めませんでした。 ") + reason;
        return entry;
    }
    // The mean is computed here from the single locations, and shownMarks counts those that were
    // finished, so a stopped test shows how far it came.
    if (const std::optional<KeptThreshold> threshold = readKeptThreshold(bytes, nullptr)) {
        entry.readable = true;
        entry.kind = TestKind::Threshold;
        entry.start = threshold->start;
        entry.side = threshold->pattern.side() < 0 ? 1 : 0;
        entry.pattern = threshold->pattern.name();
        entry.figure = fieldMean(threshold->pattern, threshold->results).meanDb;
        entry.checksOn = threshold->reliability.checksOn;
        entry.reliabilityFailed = checksFailed(threshold->reliability);
        entry.stopped = threshold->stopped;
        for (const LocationResult &result : threshold->results)
            entry.shownMarks += result.finished;
        entry.plannedMarks = threshold->pattern.size();
        return entry;
    }
    // The bytes claim to be a threshold test but could not be read as one. Stopping here keeps
    // them from the screening reader, whose refusal would speak of the wrong kind of file.
    if (isThresholdExport(bytes)) {
        entry.problem = Damaged;
        return entry;
    }
    const ReadResult read = parseComparedResult(bytes, entry.fileName);
    if (!read.result) {
        entry.problem = withoutFileName(read.refusal, entry.fileName);
        return entry;
    }
    const ComparedResult &result = *read.result;
    entry.readable = true;
    entry.kind = TestKind::Screening;
    entry.start = result.start;
    entry.side = result.side;
    entry.columns = result.columns;
    entry.rows = result.rows;
    entry.checksOn = result.checksOn;
    entry.reliabilityFailed = result.reliabilityFailed;
    entry.stopped = result.stopped;
    int misses = 0;
    for (ComparedResult::Cell cell : result.cells) {
        // The comparisons add 0 or 1. A missed cell counts in both sums, a seen one as shown only,
        // and an untested one in neither.
        entry.shownMarks += cell != ComparedResult::Untested;
        misses += cell == ComparedResult::Missed;
    }
    entry.figure = misses;
    // A completed test planned just what it showed. For a stopped one 0 means that the number is
    // not known, and the text for the list then leaves it out.
    entry.plannedMarks = result.stopped ? std::max(0, result.plannedMarks) : entry.shownMarks;
    return entry;
}

// Goes through the plain files of the folder, whatever their suffix, takes or makes an entry for
// each, and writes the index again if it no longer fits. The order in which they are read does not
// matter, since the entries are sorted at the end.
std::vector<HistoryEntry> listHistory(const QString &folder)
{
    const QDir dir(folder);
    const QFileInfoList files = dir.entryInfoList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
    const QString indexPath = dir.filePath(HistoryIndexName.toString());
    const QJsonObject index = readIndex(indexPath);
    QJsonObject fresh;
    bool changed = false;
    std::vector<HistoryEntry> entries;
    entries.reserve(size_t(files.size()));
    for (const QFileInfo &file : files) {
        const QString name = file.fileName();
        const qint64 size = file.size();
        const qint64 modified = file.lastModified().toMSecsSinceEpoch();
        std::optional<HistoryEntry> entry =
            indexedEntry(index.value(name).toObject(), size, modified);
        if (entry) {
            // The index stores neither of these, so a folder that was moved or renamed as a whole
            // still gives correct paths.
            entry->path = file.filePath();
            entry->fileName = name;
        } else {
            entry = readHistoryEntry(file.filePath());
            changed = true;
        }
        // The index object is made before the entry is moved away, as the move may leave its
        // strings empty. The new index is filled from the files found, so deleted files drop out
        // of it.
        fresh.insert(name, indexObject(*entry, size, modified));
        entries.push_back(std::move(*entry));
    }
    // Only what changed is written; a folder that takes no file keeps no index, and is read
    // whole each time.
    if (changed || fresh.size() != index.size()) {
        QString ignored;
        saveWholeFile(indexPath,
                      QJsonDocument(QJsonObject{{QStringLiteral("indexVersion"), IndexVersion},
                                                {QStringLiteral("files"), fresh}})
                          .toJson(QJsonDocument::Compact),
                      &ignored);
    }
    // Readable entries come first, the newest on top, and the unreadable ones follow by name. Of
    // two tests of one eye in the same second, the name with _2 comes before the plain one,
    // because the underscore sorts above the dot and names run downwards here.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const HistoryEntry &a, const HistoryEntry &b) {
                         if (a.readable != b.readable)
                             return a.readable;
                         if (!a.readable)
                             return a.fileName < b.fileName;
                         if (a.start != b.start)
                             return a.start > b.start;
                         return a.fileName > b.fileName;
                     });
    return entries;
}

// Rebuilds the record a test had when it was kept. A field the drawing or the report depends on
// refuses the whole file when it is wrong, so a caller gets a complete record or none.
KeptRecord parseKeptRecord(const QByteArray &bytes, const QString &fileName)
{
    // The comparison's reader checks the file first and gives its refusals.
    ReadResult checked = parseComparedResult(bytes, fileName);
    if (!checked.result)
        return {std::nullopt, checked.refusal, QByteArray()};
    const ComparedResult &result = *checked.result;

    // Parsed a second time, because the comparison's result does not carry the settings, the
    // single presentations or the size of the test area.
    const QJsonObject top = QJsonDocument::fromJson(bytes).object();
    const QJsonObject test = top.value(QLatin1String("test")).toObject();
    const QJsonObject own = top.value(QLatin1String("extensions"))
                                .toObject()
                                .value(QLatin1String("org.pomerand"))
                                .toObject();

    TestRecord record;
    TestSettings &settings = record.settings;
    settings.eye = options::sideItems().value(result.side);
    settings.side = result.side == 0 ? 1 : -1;
    settings.columns = result.columns;
    settings.rows = result.rows;
    // Only a grid the columns box offers can be shown and drawn again.
    if (!options::columnsItems().contains(QString::number(settings.columns)) ||
        settings.rows != options::rowsForColumns(settings.columns))
        return refused(Damaged, fileName);
    // Size and brightness are stored as the texts of their boxes, so they have to be among the
    // items still offered. The numeric size is derived from the text, not read from the file.
    settings.size = own.value(QLatin1String("sizeItem")).toString();
    settings.brightness = own.value(QLatin1String("brightnessItem")).toString();
    if (!options::sizeItems().contains(settings.size) ||
        !options::markItems().contains(settings.brightness))
        return refused(Damaged, fileName);
    settings.sizeIdx = options::sizeValue(settings.size);
    settings.region = own.value(QLatin1String("region")).toString();
    settings.thinning = own.value(QLatin1String("thinning")).toBool();
    settings.randomOrder = own.value(QLatin1String("randomOrder")).toBool();
    settings.intervalMs = own.value(QLatin1String("intervalMs")).toInt();
    settings.reliabilityChecks = result.checksOn;

    record.widthCm = own.value(QLatin1String("areaWidthCm")).toDouble();
    record.heightCm = own.value(QLatin1String("areaHeightCm")).toDouble();
    // Written as a negation, so that a missing width or height, which reads as 0, is refused along
    // with negative ones.
    if (!(record.widthCm > 0 && record.heightCm > 0))
        return refused(Damaged, fileName);
    const QJsonArray resolution = own.value(QLatin1String("screenResolutionPpi")).toArray();
    // An absent resolution gives 0 by 0 and does not refuse the file.
    record.screenResolution = QSize(resolution.at(0).toInt(), resolution.at(1).toInt());
    record.start = result.start;
    const double seconds = test.value(QLatin1String("durationSeconds")).toDouble();
    // Rounded to the nearest millisecond: 12.3456 seconds become 12346. A missing duration makes
    // the end equal the start.
    record.end = record.start.addMSecs(std::llround(seconds * 1000));
    record.ending = result.stopped ? TestEnding::Stopped : TestEnding::Completed;

    // The points stay in the order of the file, since record.dropped and isJudged refer to
    // presentations by index. One bad point refuses the file, because leaving it out would shift
    // those behind it.
    for (const QJsonValue &value : top.value(QLatin1String("points")).toArray()) {
        const QJsonObject point = value.toObject();
        const std::optional<PresentationKind> kind = kindOf(point.value(QLatin1String("_kind")));
        const QJsonValue detected = point.value(QLatin1String("detected"));
        if (!kind || !detected.isBool())
            return refused(Damaged, fileName);
        Presentation shown;
        shown.kind = *kind;
        if (hasCell(shown.kind) &&
            !readCell(point, QStringLiteral("_column"), QStringLiteral("_row"), settings, &shown))
            return refused(Damaged, fileName);
        shown.answered = detected.toBool();
        const QJsonValue response = point.value(QLatin1String("responseTimeMs"));
        // A response time is taken for answered presentations alone; the others keep the default
        // of Presentation.
        if (shown.answered && response.isDouble())
            shown.responseMs = std::llround(response.toDouble());
        record.presentations << shown;
    }

    // Counted before the dropped mark is added below, so that mark does not raise the number.
    // Marks shown again and retests are not part of the plan and are left out.
    const int gridMarks = static_cast<int>(
        std::count_if(record.presentations.cbegin(), record.presentations.cend(),
                      [](const Presentation &p) { return p.kind == PresentationKind::Grid; }));
    record.plannedGridMarks = result.stopped ? std::max(0, result.plannedMarks) : gridMarks;
    const QJsonValue dropped = own.value(QLatin1String("droppedMark"));
    if (result.stopped && dropped.isObject()) {
        // The mark a stop took off the screen was never judged: it comes last, unanswered.
        const QJsonObject mark = dropped.toObject();
        Presentation shown;
        const QJsonValue kind = mark.value(QLatin1String("kind"));
        // A mark without a kind is taken as a grid mark. A kind that is present but unknown
        // refuses the file.
        const std::optional<PresentationKind> named =
            kind.isUndefined() ? PresentationKind::Grid : kindOf(kind);
        if (!named)
            return refused(Damaged, fileName);
        shown.kind = *named;
        if (hasCell(shown.kind) &&
            !readCell(mark, QStringLiteral("column"), QStringLiteral("row"), settings, &shown))
            return refused(Damaged, fileName);
        // The index is taken before the mark is appended: with 40 judged presentations it is 40,
        // and the list grows to 41.
        record.dropped = static_cast<int>(record.presentations.size());
        record.presentations << shown;
    }
    return {std::move(record), QString(), bytes};
}

KeptRecord readKeptRecord(const QString &path)
{
    const QString name = QFileInfo(path).fileName();
    QByteArray bytes;
    QString reason;
    if (!readRegularFile(path, &bytes, &reason))
        return refused(QStringLiteral("ファイルを読み込めませんでした。\n") + reason, name);
    return parseKeptRecord(bytes, name);
}

// Counts first showings on the grid alone. Marks shown again and retests do not add a miss, and
// neither does a mark that was never judged.
LineList keptMisses(const TestRecord &record)
{
    LineList misses;
    for (int i = 0; i < record.presentations.size(); ++i) {
        const Presentation &shown = record.presentations.at(i);
        if (shown.kind == PresentationKind::Grid && record.isJudged(i) && !shown.answered)
            misses << missText(shown.column, shown.row);
    }
    return misses;
}

LineList keptReport(const TestRecord &record, const DateTimeFormats &formats)
{
    const TestSettings &settings = record.settings;
    // The file keeps the start to the second. A report dated in the first second after
    // midnight showed its time unless the clock stood at exactly 00:00:00.000, which only one
    // start in a thousand of that second does.
    QDateTime when = record.start;
    if (when.time() == QTime(0, 0))
        when = when.addMSecs(1);
    // The values go in by position, so their order has to follow the fields of ReportHeader.
    const ReportHeader header{settings.eye,     when,          record.widthCm,      record.heightCm,
                              settings.columns, settings.rows, settings.brightness, settings.size};
    LineList report;
    report << headerLines(header, formats);
    const LineList misses = keptMisses(record);
    report << misses;
    // The total comes from the list printed just above, so the two cannot disagree.
    report << summaryLine(static_cast<int>(misses.size()));
    return report;
}

// Unreadable files are passed over and named, while a failure to read or write ends the copying.
// Files copied before that stay in the folder, and copied tells how many there are.
HistoryCopy copyHistoryFiles(const std::vector<HistoryEntry> &entries, const QString &folder)
{
    HistoryCopy copy;
    for (const HistoryEntry &entry : entries) {
        if (!entry.readable) {
            copy.skipped << entry.fileName;
            continue;
        }
        QByteArray bytes;
        QString reason;
        if (!readRegularFile(entry.path, &bytes, &reason)) {
            copy.error = reason;
            return copy;
        }
        QString base = entry.fileName;
        const QString ending = QLatin1Char('.') + OvfxFileSuffix.toString();
        // The suffix is taken off because writeNewOvfxFile adds it again. If the target folder
        // already holds a name ending in _right_2, the copy ends in _right_2_2.
        if (base.endsWith(ending))
            base.chop(ending.size());
        const KeepResult written = writeNewOvfxFile(folder, base, bytes);
        if (!written.ok()) {
            copy.error = written.error;
            return copy;
        }
        ++copy.copied;
    }
    return copy;
}

namespace historytext {

// The titles stand in the order of the functions below, from date to stopped, with the file name
// last.
QStringList columnTitles()
{
    return {QStringLiteral("日時"),      QStringLiteral("目"),     QStringLiteral("検査"),
            QStringLiteral("結果"),      QStringLiteral("信頼性"), QStringLiteral("停止"),
            QStringLiteral("ファイル名")};
}

// An unreadable entry has no start, so its cell stays empty instead of showing an invalid date.
// The eye is treated the same way.
QString date(const HistoryEntry &entry, const DateTimeFormats &formats)
{
    return entry.readable ? dateTimeText(entry.start, formats) : QString();
}

QString eye(const HistoryEntry &entry)
{
    return entry.readable ? options::sideItems().value(entry.side) : QString();
}

QString test(const HistoryEntry &entry)
{
    if (!entry.readable)
        return UnreadableText.toString();
    if (entry.kind == TestKind::Threshold)
        return entry.pattern;
    return QStringLiteral("%1×%2").arg(entry.columns).arg(entry.rows);
}

// The column serves three purposes: the problem for an unreadable file, the mean sensitivity to
// one decimal for a threshold test, and the number of missed points for a screening test. That
// number is whole but kept in a double, hence the cast.
QString figure(const HistoryEntry &entry)
{
    if (!entry.readable)
        return entry.problem;
    if (entry.kind == TestKind::Threshold)
        return QStringLiteral("平均感度 %1 dB").arg(entry.figure, 0, 'f', 1);
    return QStringLiteral("認識できなかった点 %1").arg(static_cast<int>(entry.figure));
}

// Empty when the checks were off, so that a test without checks is not taken for one that passed
// them.
QString reliability(const HistoryEntry &entry)
{
    if (!entry.readable || !entry.checksOn)
        return QString();
    return entry.reliabilityFailed ? QStringLiteral("基準を超えた") : QStringLiteral("基準内");
}

// With 76 marks planned and 30 shown the text is 停止 (76点中30点); with the plan unknown it is 停止
// (30点). The planned number comes first, as the sentence needs it.
QString stopped(const HistoryEntry &entry)
{
    if (!entry.readable || !entry.stopped)
        return QString();
    if (entry.plannedMarks <= 0)
        return QStringLiteral("停止 (%1点)").arg(entry.shownMarks);
    return QStringLiteral("停止 (%1点中%2点)").arg(entry.plannedMarks).arg(entry.shownMarks);
}

QString keepFailure(const QString &reason)
{
    return QStringLiteral("テストの結果を履歴に保存できませんでした。\n") + reason +
           QStringLiteral("\n別の場所に保存しますか？");
}

QString unkeptQuitQuestion()
{
    return QStringLiteral("最後のテストの結果は履歴に保存されていません。\n"
                          "終了する前に別の場所に保存しますか？");
}

QString deleteQuestion(int count)
{
    return QStringLiteral("選んだ%1件の結果を削除しますか？\n削除した結果はごみ箱に移ります。")
        .arg(count);
}

// The system's reason stands in the middle and the file name alone on the last line, as in the
// refusals of the reader.
QString deleteFailure(const QString &fileName, const QString &reason)
{
    return QStringLiteral("ごみ箱に移せませんでした。\n") + reason + QLatin1Char('\n') + fileName;
}

QString skippedMessage(const QStringList &fileNames)
{
    return QStringLiteral("読み込めないファイルは書き出しませんでした。\n") +
           fileNames.join(QLatin1Char('\n'));
}

} // namespace historytext
