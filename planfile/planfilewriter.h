#pragma once

#include "planfile/plandocument.h"

class QIODevice;

// Writes a plan in the line-per-value ".sav" text format, UTF-8 encoded.
class PlanFileWriter
{
public:
    // Whether a text can be stored: the format has one value per line and no
    // escaping, so a text holding a line break cannot, and a plan file holds no other
    // control character than tab, so a text holding one cannot either.
    static bool isStorable(const QString &text);

    // The first text that cannot be stored (see isStorable); null when all can.
    static QString firstUnstorableText(const PlanDocument &plan);

    // Writes the whole plan to an open device. Returns false, writing nothing, when a
    // text cannot be stored, and false when the device reports a write error.
    bool write(const PlanDocument &plan, QIODevice *device);

    // After a write that failed: the text that could not be stored, null when all could.
    QString unstorableText() const { return unstorable; }
    // After a write that failed: the device's reason, empty when nothing was written.
    QString reason() const { return deviceReason; }

private:
    QString unstorable;
    QString deviceReason;
};
