// Runs the real presentation machinery (the timer, the tick handler, the mark on a shown
// window) for a few hundred ticks at a short interval, beside a bare precise QTimer in the
// same process, and prints the tick errors and the time from each tick to the mark's paint.
// Run it on a display (xvfb-run, or QT_QPA_PLATFORM=offscreen).

#include "Unit1.h"
#include "UnitGuide.h"
#include "display/markimage.h"
#include "scriptedplatform.h"
#include "startup.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int IntervalMs = 20;
constexpr int Ticks = 300; // the 20 by 15 grid: 300 marks, 301 ticks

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
    std::printf("  %-34s median %7.3f  p99 %7.3f  max %7.3f  min %7.3f ms\n", what, p.median, p.p99,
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
void report(const char *name, const std::vector<qint64> &ticks, qint64 startNs)
{
    std::vector<double> intervalError, lateness;
    for (size_t i = 1; i < ticks.size(); ++i)
        intervalError.push_back((ticks[i] - ticks[i - 1]) / 1e6 - IntervalMs);
    for (size_t i = 0; i < ticks.size(); ++i)
        lateness.push_back((ticks[i] - startNs) / 1e6 - double(i + 1) * IntervalMs);
    std::printf("%s, %zu ticks at %d ms\n", name, ticks.size(), IntervalMs);
    print("interval error", percentiles(intervalError));
    print("lateness against the schedule", percentiles(lateness));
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

    // The bare timer alone first, in the same process.
    BareTimer alone(clock);
    alone.start(clock.nsecsElapsed());
    while (alone.timer.isActive())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);

    // The presentation: a whole 20 by 15 range, both guidance steps answered with OK.
    ScriptedPlatform platform;
    TFormMain form(platform);
    createWindows(form);
    form.show();
    form.FormGuide->hide();
    for (int i = 0; i < 2; ++i)
        platform.modalScript.enqueue([&form](QDialog *) {
            form.FormGuide->Button1->click();
            return int(QDialog::Accepted);
        });
    bool finished = false;
    platform.modalScript.enqueue([&finished](QDialog *) {
        finished = true;
        return int(QDialog::Rejected);
    });
    Recorder presentation(clock);
    form.Timer1->installEventFilter(&presentation);
    form.ImgTarget->installEventFilter(&presentation);
    form.myTestPattern.msec_Interval = IntervalMs; // for the benchmark only
    // The start runs through both steps at once here; Timer1 starts as its last act. A second
    // bare timer runs beside the presentation, half an interval apart, so that both meet the
    // same load of the machine.
    qint64 presentationStart = 0;
    BareTimer beside(clock);
    QTimer::singleShot(200, [&] {
        form.Button1->click();
        presentationStart = clock.nsecsElapsed();
        QTimer::singleShot(IntervalMs / 2, Qt::PreciseTimer,
                           [&] { beside.start(clock.nsecsElapsed()); });
    });
    while (!finished || beside.timer.isActive())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);

    report("bare precise QTimer, alone", alone.recorder.ticks, alone.startNs);
    report("bare precise QTimer, beside the presentation", beside.recorder.ticks, beside.startNs);
    report("presentation (Timer1, Timer1Timer, mark)", presentation.ticks, presentationStart);
    std::printf("mark painted after its tick, %zu paints\n", presentation.paintDelays.size());
    print("tick to paint", percentiles(presentation.paintDelays));
    return 0;
}
