// Times loading a result file of 30000 misses (every cell of a 200 by 150 grid missed, listed
// in the random order of presentation, as a random-order test writes them) and drawing its
// result picture, side by side with bare work in the same rounds, and prints every goal:
// - the file's data (read, decode, split into lines, check) against QFile::readAll and one
//   decode: at most 2 times;
// - the result picture on the test areas the main window fits into common screens, against a
//   bare white fill plus QPainter::drawLines of the same crosses: at most 1.3 times, and under
//   16.7 ms, one frame at 60 Hz.
// Saving is timed too, against one encode of the joined text and a plain QFile write.

#include "benchsupport.h"
#include "display/geometry.h"
#include "display/testarea.h"
#include "model/presentationlist.h"
#include "model/targetmask.h"
#include "model/testpattern.h"
#include "results/report.h"
#include "results/resultfile.h"

#include <QFile>
#include <QImage>
#include <QLine>
#include <QPainter>
#include <QPen>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int Columns = MaxColumns;
constexpr int Rows = MaxRows;
constexpr int SizeIdx = 200;
constexpr int Warmup = 3;
constexpr int Rounds = 41;

[[noreturn]] void fail(const char *what, const QString &reason = QString())
{
    std::fprintf(stderr, "%s %s\n", what, qPrintable(reason));
    std::exit(1);
}

// Every cell missed, in the order a random-order test presents them.
LineList everyCellMissed(double widthCm, double heightCm)
{
    const ReportHeader header{QStringLiteral("右目"),
                              QDateTime(QDate(2024, 4, 15), QTime(14, 3, 27)),
                              widthCm,
                              heightCm,
                              Columns,
                              Rows,
                              QStringLiteral("灰１"),
                              QStringLiteral("1/200")};
    LineList lines = headerLines(header, {QStringLiteral("yyyy/MM/dd"), QStringLiteral("H:mm:ss")});
    TargetMask mask = emptyMask();
    CheckAllTargets(mask, Columns, Rows);
    QStringList candidates = candidateEntries(mask, Columns, Rows);
    QStringList queue;
    std::mt19937 random(20240415);
    ShufflePoints(candidates, queue, random);
    for (const QString &entry : queue) {
        int c = 0;
        int r = 0;
        if (!parseQueueEntry(entry, &c, &r))
            fail("bad queue entry", entry);
        lines << missText(c, r);
    }
    return lines << summaryLine(int(queue.size()));
}

// The crosses of the result picture as plain lines, in the order of the misses: four arms per
// miss, each from its tip to the pixel next to the centre. A cosmetic Qt line covers both ends.
std::vector<QLine> crossLines(const Geometry &g, const TestArea &area, const LineList &misses)
{
    const double cw = area.ImageWidth / Columns;
    const double rh = area.ImageHeight / Rows;
    const int m = g.CmToPixelsX(false, area.ImageWidth / SizeIdx) / 2;
    std::vector<QLine> lines;
    lines.reserve(size_t(misses.size()) * 4);
    for (QStringView miss : misses) {
        const int c = miss.mid(0, 5).trimmed().toInt();
        const int r = miss.mid(6, 5).trimmed().toInt();
        const int x = g.CmToPixelsX(false, c * cw + cw / 2);
        const int y = g.CmToPixelsY(false, r * rh + rh / 2);
        lines.emplace_back(x - m, y, x - 1, y);
        lines.emplace_back(x + 1, y, x + m, y);
        lines.emplace_back(x, y - m, x, y - 1);
        lines.emplace_back(x, y + 1, x, y + m);
    }
    return lines;
}

void bareCrosses(QImage &image, const std::vector<QLine> &lines)
{
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, false);
    QPen black(Qt::black, 1);
    black.setCosmetic(true);
    painter.setPen(black);
    painter.drawLines(lines.data(), static_cast<int>(lines.size()));
}

// How many pixels are black in one picture and not in the other: the grey square and the red
// cross of the result picture lie under its crosses, so the black pixels must be the same.
long long blackDifferences(const QImage &a, const QImage &b)
{
    long long differ = 0;
    for (int y = 0; y < a.height(); ++y) {
        const auto *ra = reinterpret_cast<const QRgb *>(a.constScanLine(y));
        const auto *rb = reinterpret_cast<const QRgb *>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x)
            differ += (ra[x] == colours::Black) != (rb[x] == colours::Black);
    }
    return differ;
}

struct PictureCase
{
    bench::FittedArea fitted;
    std::unique_ptr<TestArea> area;
    QImage bare;
    std::vector<QLine> lines;
    std::string name;
    std::string bareName;
};

} // namespace

int main()
{
    QTemporaryDir dir;
    if (!dir.isValid())
        fail("no temporary folder");
    const QString path = dir.filePath(QStringLiteral("result.txt"));
    const QString barePath = dir.filePath(QStringLiteral("bare.txt"));

    Geometry geometry; // 96 pixels per inch
    std::vector<PictureCase> pictures;
    for (const bench::FittedArea &fitted : bench::fittedAreas()) {
        PictureCase p{fitted, std::make_unique<TestArea>(geometry), {}, {}, {}, {}};
        // The test area exists before a load; the load only draws on it.
        p.area->rebuild(fitted.size);
        p.bare = QImage(fitted.size, QImage::Format_RGB32);
        const std::string size =
            std::to_string(fitted.size.width()) + "x" + std::to_string(fitted.size.height());
        p.name = "result picture " + size;
        p.bareName = "bare white fill + drawLines " + size;
        pictures.push_back(std::move(p));
    }

    const LineList lines =
        everyCellMissed(pictures.front().area->ImageWidth, pictures.front().area->ImageHeight);
    QString error;
    if (!saveResultFile(path, lines, &error))
        fail("save failed:", error);

    const auto readAndCheck = [&] {
        LineList read;
        QString reason;
        if (!readResultFile(path, &read, &reason))
            fail("read failed:", reason);
        ResultFileCheck check =
            checkResultFile(read, options::columnsItems(), options::sizeItems());
        if (check.error != LoadError::None || check.misses.size() != Columns * Rows)
            fail("check failed:", loadErrorMessage(check.error));
        return check;
    };
    const auto bareLoad = [&] {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            fail("bare read failed");
        QStringDecoder decoder("windows-31j");
        const QString text = decoder.decode(file.readAll());
        if (text.size() < Columns * Rows * 11)
            fail("bare decode too short");
    };
    const ResultFileCheck loaded = readAndCheck();

    std::vector<bench::Work> works{
        {"bare read + decode", bareLoad},
        {"result-file data (read, decode, split, check)", [&] { readAndCheck(); }}};
    for (PictureCase &p : pictures) {
        p.lines = crossLines(geometry, *p.area, loaded.misses);
        TestArea *area = p.area.get();
        QImage *bare = &p.bare;
        const std::vector<QLine> *crosses = &p.lines;
        works.push_back({p.name.c_str(), [area, &loaded] {
                             if (!area->DrawResultPicture(0, loaded.columns, Rows, loaded.sizeValue,
                                                          loaded.misses))
                                 fail("picture failed");
                         }});
        works.push_back({p.bareName.c_str(), [bare, crosses] { bareCrosses(*bare, *crosses); }});
    }

    std::printf("result file of %d lines, %lld bytes, misses in random order; %d rounds, the "
                "order of the works rotated from round to round\n",
                int(lines.size()), static_cast<long long>(QFile(path).size()), Rounds);
    for (const PictureCase &p : pictures)
        std::printf("test area %dx%d: fitted into the %dx%d work area of a %s screen\n",
                    p.fitted.size.width(), p.fitted.size.height(), p.fitted.workArea.width(),
                    p.fitted.workArea.height(), p.fitted.screen);
    const bench::Timings t = bench::timeRounds(works, Warmup, Rounds);
    bench::printTimes(works, t);
    for (size_t i = 0; i < pictures.size(); ++i) {
        const PictureCase &p = pictures[i];
        std::printf("  %s: bare draws the same black pixels: %s\n", p.name.c_str(),
                    blackDifferences(p.area->image(), p.bare) == 0 ? "yes" : "NO");
    }
    bench::printRatioGoal("result-file data / bare read + decode", t, 1, 0, 2.0);
    for (size_t i = 0; i < pictures.size(); ++i) {
        const size_t w = 2 + 2 * i;
        const std::string ratio = pictures[i].name + " / bare";
        bench::printRatioGoal(ratio.c_str(), t, w, w + 1, 1.3);
        const std::string frame = pictures[i].name + ", median";
        bench::printGoal((frame + " wall clock").c_str(), bench::median(t.wall[w]), 16.7, "ms",
                         true);
        bench::printGoal((frame + " thread CPU").c_str(), bench::median(t.cpu[w]), 16.7, "ms",
                         true);
    }

    const auto save = [&] {
        QString reason;
        if (!saveResultFile(path, lines, &reason))
            fail("save failed:", reason);
    };
    const QString joined = reportText(lines);
    const auto bareSave = [&] {
        QStringEncoder encoder("windows-31j");
        const QByteArray bytes = encoder.encode(joined);
        QFile file(barePath);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            fail("bare write failed");
    };
    const std::vector<bench::Work> saves{{"bare encode + write", bareSave},
                                         {"save (encode, write through QSaveFile)", save}};
    const bench::Timings saveTimes = bench::timeRounds(saves, Warmup, Rounds);
    bench::printTimes(saves, saveTimes);
    bench::printRatio("save / bare encode + write", saveTimes, 1, 0);
    return 0;
}
