#include "ratioline.h"

#include <cstdio>

void printRatioLine(const QString &name, double figure, double floor, const char *unit,
                    double target)
{
    const double ratio = floor > 0 ? figure / floor : 0;
    QString verdict;
    if (target > 0) {
        verdict = QStringLiteral("  [target <= %1: %2]")
                          .arg(target)
                          .arg(ratio <= target ? QStringLiteral("met") : QStringLiteral("MISSED"));
    }
    // Printed directly rather than through qInfo(), whose test-framework prefix would
    // break the one-line format.
    std::printf("RATIO %s: %.3f %s vs floor %.3f %s = %.2f%s\n", qPrintable(name), figure, unit,
                floor, unit, ratio, qPrintable(verdict));
    std::fflush(stdout);
}
