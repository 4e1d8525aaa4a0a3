#pragma once

#include "planfile/plandocument.h"

#include <QString>

#include <optional>

// What Load does with a file name short of applying the plan: opens the file, reads
// it whole as a plan, and on any failure gives nothing and says why in the words the
// planner shows its user. A file larger than any plan is refused before it is read.
class PlanFileLoader
{
public:
    std::optional<PlanDocument> load(const QString &fileName);

    // Why the last load gave nothing, as a message for the user.
    QString errorString() const { return error; }

private:
    QString error;
};
