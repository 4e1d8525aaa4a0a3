#pragma once

#include "planfile/loadreport.h"
#include "planfile/savereport.h"

#include <QString>

// Every text that Save and Load show their user, worded from what the plan file
// library reports; null when there is nothing to show.
namespace PlanFileMessages {

// fileName: the file that was to be loaded.
QString forLoad(const LoadReport &report, const QString &fileName);
QString forSave(const SaveReport &report);

} // namespace PlanFileMessages
