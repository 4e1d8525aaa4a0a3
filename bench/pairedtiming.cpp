/*
 * Times a figure against a floor, where each side is a run with an optional untimed prepare step.
 * measure warms both sides once, then takes paired samples in alternating order. The result keeps
 * each side's median and fastest time, which report prints against a target.
 */
#include "pairedtiming.h"

#include "ratioline.h"

#include <QElapsedTimer>
#include <QList>

#include <algorithm>
#include <cstdio>

void PairedTiming::setFigure(const Work &run, const Work &prepare)
{
    figure = {run, prepare};
}

void PairedTiming::setFloor(const Work &run, const Work &prepare)
{
    floor = {run, prepare};
}

double PairedTiming::timeOnce(const Side &side)
{
    // The prepare step runs before the timer starts, so its cost stays out of the sample.
    if (side.prepare)
        side.prepare();
    QElapsedTimer timer;
    timer.start();
    side.run();
    // Nanoseconds divided by 1e6 give milliseconds as a fraction.
    return double(timer.nsecsElapsed()) / 1e6;
}

PairedTiming::Result PairedTiming::measure() const
{
    // One untimed run each first: the first run pays for lazily loaded code, fonts
    // and pictures, which the program pays once in its life and not per command.
    timeOnce(figure);
    timeOnce(floor);

    QList<double> figureSamples;
    QList<double> floorSamples;
    for (int run = 0; run < runs; ++run) {
        // Alternating which side goes first keeps cache warmth from favouring one.
        if (run % 2 == 0) {
            figureSamples.append(timeOnce(figure));
            floorSamples.append(timeOnce(floor));
        } else {
            floorSamples.append(timeOnce(floor));
            figureSamples.append(timeOnce(figure));
        }
    }
    return fromSamples(figureSamples, floorSamples);
}

PairedTiming::Result PairedTiming::fromSamples(const QList<double> &figureMs,
                                               const QList<double> &floorMs)
{
    return {median(figureMs), median(floorMs), fastest(figureMs), fastest(floorMs)};
}

double PairedTiming::median(QList<double> samples)
{
    if (samples.isEmpty())
        return 0;
    std::sort(samples.begin(), samples.end());
    const qsizetype middle = samples.size() / 2;
    // Samples 3, 1, 2, 4 sort to 1, 2, 3, 4; middle is 2, so the median is (2 + 3) / 2 = 2.5. An
    // empty list gives 0.
    return samples.size() % 2 ? samples.at(middle)
                              : (samples.at(middle - 1) + samples.at(middle)) / 2;
}

double PairedTiming::fastest(const QList<double> &samples)
{
    return samples.isEmpty() ? 0 : *std::min_element(samples.begin(), samples.end());
}

void PairedTiming::report(const QString &name, const Result &result, double target)
{
    printRatioLine(name, result.figureMs, result.floorMs, "ms", target);
    std::printf("      fastest runs: %.3f ms vs floor %.3f ms = %.2f\n", result.figureFastestMs,
                result.floorFastestMs,
                result.floorFastestMs > 0 ? result.figureFastestMs / result.floorFastestMs : 0.0);
    std::fflush(stdout);
}
