#pragma once

#include <QString>

// Prints one summary line, the same in every benchmark so that scripts can gather them:
//   RATIO <name>: <figure> <unit> vs floor <floor> <unit> = <ratio> [target <= t: met]
// A target of 0 means the figure has none.
void printRatioLine(const QString &name, double figure, double floor, const char *unit,
                    double target = 0);
