#pragma once

#include "planfile/loadreport.h"
#include "planfile/plandocument.h"

#include <QString>

#include <optional>

// What Load does with a file name short of applying the plan: opens the file, reads
// it whole as a plan, and on any failure gives nothing, with report() saying why. A
// file larger than any plan is refused by its size, before it is read.
class PlanFileLoader
{
public:
    std::optional<PlanDocument> load(const QString &fileName);

    // What came of the last load.
    const LoadReport &report() const { return result; }

private:
    LoadReport result;
};
