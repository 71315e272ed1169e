// Runs the real presentation machinery (the timer, the tick handler, the mark on a shown
// window) for 2701 ticks at a short interval, beside a bare precise QTimer in the same process
// and the same event loop, and prints the tick errors, the time from each tick to the mark's
// paint, and the goal: a p99 of the tick error at most 1.5 times the bare timer's.
// Run it on a display (xvfb-run, or QT_QPA_PLATFORM=offscreen); it takes about 25 seconds.

#include "app/Unit1.h"
#include "app/UnitGuide.h"
#include "app/startup.h"
#include "benchsupport.h"
#include "display/markimage.h"
#include "mainwindowtesting.h"
#include "model/testpattern.h"
#include "scriptedplatform.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QEvent>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

constexpr int IntervalMs = 8;
// The whole 60 by 45 grid: 2700 marks and the tick that ends the test, so that the p99 is the
// 27th worst tick rather than one of a few.
constexpr int GridColumns = 60;
constexpr int Ticks = GridColumns * (GridColumns * 3 / 4) + 1;

struct Percentiles
{
    double median, p99, max, min;
};

Percentiles percentiles(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    auto at = [&](double q) { return v[std::min(v.size() - 1, size_t(q * (v.size() - 1) + 0.5))]; };
    return {at(0.5), at(0.99), v.back(), v.front()};
}

void print(const char *what, const Percentiles &p)
{
    std::printf("  %-40s median %7.3f  p99 %7.3f  max %7.3f  min %7.3f ms\n", what, p.median, p.p99,
                p.max, p.min);
}

// Times of the timer events that reach an object, and of the first paint of a widget after each.
class Recorder : public QObject
{
public:
    explicit Recorder(const QElapsedTimer &clock) : m_clock(clock) {}
    std::vector<qint64> ticks;       // ns
    std::vector<double> paintDelays; // ms
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Timer) {
            ticks.push_back(m_clock.nsecsElapsed());
            m_waitingForPaint = true;
        } else if (event->type() == QEvent::Paint && m_waitingForPaint) {
            m_waitingForPaint = false;
            paintDelays.push_back((m_clock.nsecsElapsed() - ticks.back()) / 1e6);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    const QElapsedTimer &m_clock;
    bool m_waitingForPaint = false;
};

// Interval errors (actual minus nominal), and lateness against the schedule laid when the
// timer was started: a precise timer sets each tick from the one before it was due, so a
// short interval after a late tick is no early tick; a negative lateness would be one.
// Returns the p99 of the tick error, the interval error either way.
double report(const char *name, const std::vector<qint64> &ticks, qint64 startNs)
{
    std::vector<double> intervalError, tickError, lateness;
    for (size_t i = 1; i < ticks.size(); ++i) {
        intervalError.push_back((ticks[i] - ticks[i - 1]) / 1e6 - IntervalMs);
        tickError.push_back(std::abs(intervalError.back()));
    }
    for (size_t i = 0; i < ticks.size(); ++i)
        lateness.push_back((ticks[i] - startNs) / 1e6 - double(i + 1) * IntervalMs);
    std::printf("%s, %zu ticks at %d ms\n", name, ticks.size(), IntervalMs);
    print("interval error", percentiles(intervalError));
    const Percentiles error = percentiles(tickError);
    print("tick error (interval error either way)", error);
    print("lateness against the schedule", percentiles(lateness));
    return error.p99;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QElapsedTimer clock;
    clock.start();

    // A bare precise timer that stops itself after Ticks ticks.
    struct BareTimer
    {
        explicit BareTimer(const QElapsedTimer &clock) : recorder(clock)
        {
            timer.setTimerType(Qt::PreciseTimer);
            timer.installEventFilter(&recorder);
            QObject::connect(&timer, &QTimer::timeout, [this] {
                if (--left == 0)
                    timer.stop();
            });
        }
        void start(qint64 now)
        {
            startNs = now;
            timer.start(IntervalMs);
        }
        Recorder recorder;
        QTimer timer;
        int left = Ticks;
        qint64 startNs = 0;
    };

    // The presentation: a whole 60 by 45 range, chosen as the user would in the columns box,
    // both guidance steps answered with OK.
    ScriptedPlatform platform;
    TFormMain form(platform);
    showAtStartUp(form);
    form.show();
    ui(form).CBoxRnum->setCurrentIndex(
        int(options::columnsItems().indexOf(QString::number(GridColumns))));
    form.CBoxRnumChange();
    ui(form).FormGuide->hide();
    for (int i = 0; i < 2; ++i)
        platform.modalScript.enqueue([&form](QDialog *) {
            ui(form).FormGuide->Button1->click();
            return int(QDialog::Accepted);
        });
    bool finished = false;
    platform.modalScript.enqueue([&finished](QDialog *) {
        finished = true;
        return int(QDialog::Rejected);
    });
    Recorder presentation(clock);
    ui(form).Timer1->installEventFilter(&presentation);
    ui(form).ImgTarget->installEventFilter(&presentation);
    TTestPattern pattern = form.testPattern();
    pattern.msec_Interval = IntervalMs; // for the benchmark only
    form.setTestPattern(pattern);
    // The start runs through both steps at once here; Timer1 starts as its last act. A second
    // bare timer runs beside the presentation, half an interval apart, so that both meet the
    // same load of the machine.
    qint64 presentationStart = 0;
    BareTimer beside(clock);
    QTimer::singleShot(200, [&] {
        ui(form).Button1->click();
        presentationStart = clock.nsecsElapsed();
        QTimer::singleShot(IntervalMs / 2, Qt::PreciseTimer,
                           [&] { beside.start(clock.nsecsElapsed()); });
    });
    while (!finished || beside.timer.isActive())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);

    const double bareP99 = report("bare precise QTimer, beside the presentation",
                                  beside.recorder.ticks, beside.startNs);
    const double ownP99 =
        report("presentation (Timer1, Timer1Timer, mark)", presentation.ticks, presentationStart);
    std::printf("mark painted after its tick, %zu paints\n", presentation.paintDelays.size());
    print("tick to paint", percentiles(presentation.paintDelays));
    if (presentation.ticks.size() != size_t(Ticks))
        std::printf("the presentation ran %zu ticks instead of %d\n", presentation.ticks.size(),
                    Ticks);
    bench::printGoal("tick error p99, presentation / bare QTimer beside it", ownP99 / bareP99, 1.5,
                     "x");
    std::printf("     (p99 %.3f ms against %.3f ms)\n", ownP99, bareP99);
    return 0;
}
