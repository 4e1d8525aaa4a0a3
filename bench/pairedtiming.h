#pragma once

#include <QString>

#include <functional>

// Times a figure and its floor in the same run. The runs alternate between the two,
// so that a change in the machine's speed during the run reaches both alike, and
// medians are compared, since a shared machine only ever adds time.
class PairedTiming
{
public:
    using Work = std::function<void()>;

    struct Result
    {
        double figureMs = 0;
        double floorMs = 0;
        double figureFastestMs = 0;
        double floorFastestMs = 0;
        double ratio() const { return floorMs > 0 ? figureMs / floorMs : 0; }
    };

    explicit PairedTiming(int runs) : runs(runs) {}

    // prepare runs untimed before every timed run, to put back what the run changed.
    void setFigure(const Work &run, const Work &prepare = {});
    void setFloor(const Work &run, const Work &prepare = {});

    Result measure() const;
    // The medians and fastest of samples in milliseconds, for callers that time
    // steps themselves.
    static Result fromSamples(const QList<double> &figureMs, const QList<double> &floorMs);

    static double median(QList<double> samples);
    static double fastest(const QList<double> &samples);

    // Prints the ratio line for a timed figure, with the spread underneath.
    static void report(const QString &name, const Result &result, double target = 0);

private:
    struct Side
    {
        Work run;
        Work prepare;
    };

    static double timeOnce(const Side &side);

    int runs;
    Side figure;
    Side floor;
};
