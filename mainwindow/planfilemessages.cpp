/*
 * Turns the plan file library's load and save reports into the sentences the user is shown. A
 * successful load or save gives a null QString. Sizes use a fixed US English locale, so digit
 * grouping and units stay the same whatever the system locale is. Load messages name only the last
 * part of the file's path.
 */
#include "planfilemessages.h"

#include "planfile/planfilereader.h"

#include <QFileInfo>
#include <QLocale>

namespace {

// Fixed, not the system locale, so byte counts are always grouped with commas.
const QLocale english(QLocale::English, QLocale::UnitedStates);

// "64 MiB", from the bound itself.
QString planSizeBound()
{
    // Precision 0 drops any decimals, and the IEC format gives binary units.
    return english.formattedDataSize(PlanFileReader::maximumSize, 0, QLocale::DataSizeIecFormat);
}

// "300,000,000 bytes", or for a file that grew past the bound while it was read,
// "more than 67,108,864 bytes".
QString heldBytes(qint64 fileSize)
{
    // Any negative size takes this branch, not only -1.
    if (fileSize < 0)
        return QStringLiteral("more than %1 bytes").arg(english.toString(PlanFileReader::maximumSize));
    return QStringLiteral("%1 bytes").arg(english.toString(fileSize));
}

// ": reason" after what failed, when the system gave one.
QString because(const QString &reason)
{
    // A reason of "Permission denied" gives "Could not read \"room.sav\": Permission denied."; an
    // empty one gives "Could not read \"room.sav\"."
    return reason.isEmpty() ? QString() : QStringLiteral(": ") + reason;
}

} // namespace

QString PlanFileMessages::forLoad(const LoadReport &report, const QString &fileName)
{
    // "/plans/room.sav" is shown as "room.sav".
    const QString shownName = QFileInfo(fileName).fileName();
    switch (report.kind) {
    case LoadReport::Kind::Loaded:
        return QString();
    case LoadReport::Kind::NotOpened:
        return QStringLiteral("Could not read the file.");
    case LoadReport::Kind::NotAPlan:
        return QStringLiteral("Could not load \"%1\": it is not a plan file.").arg(shownName);
    case LoadReport::Kind::TooLarge:
        // Both values are substituted in one pass, so a file name that itself holds "%2" is not
        // replaced a second time.
        return QStringLiteral("Could not load \"%1\": it holds %2, more than the %3 a plan file "
                              "may hold.").arg(shownName, heldBytes(report.fileSize), planSizeBound());
    case LoadReport::Kind::ReadError:
        return QStringLiteral("Could not read \"%1\"%2.").arg(shownName, because(report.reason));
    }
    // Every kind returns above; with no default case, the compiler can warn about a kind added
    // without a message.
    Q_UNREACHABLE();
}

QString PlanFileMessages::forSave(const SaveReport &report)
{
    // Worked out once, before the switch, and used by four of the outcomes.
    const QString reason = because(report.reason);
    switch (report.outcome) {
    case SaveReport::Outcome::Saved:
        return QString();
    case SaveReport::Outcome::NotAFile:
        return QStringLiteral("Error, could not open file for writing: it is a folder, a pipe or "
                              "a device, not a file.");
    case SaveReport::Outcome::Unstorable:
        return QStringLiteral("Error, the plan was not saved: \"%1\" holds a line break or another "
                              "control character, which a plan file cannot store.")
                .arg(report.unstorableText);
    case SaveReport::Outcome::NotOpened:
        return QStringLiteral("Error, could not open file for writing%1.").arg(reason);
    case SaveReport::Outcome::TooLarge:
        return QStringLiteral("Error, could not open file for writing: it holds %1, more than the "
                              "%2 a plan file may hold, too many to keep while it is written over.")
                .arg(heldBytes(report.fileSize), planSizeBound());
    // The three write failures differ in what happened to the earlier file: left untouched, put
    // back after an in-place write, or neither.
    case SaveReport::Outcome::EarlierKept:
        return QStringLiteral("Error, could not write the file%1. Any earlier file of that name is "
                              "unchanged.").arg(reason);
    case SaveReport::Outcome::EarlierRestored:
        return QStringLiteral("Error, could not write the file%1. It was being written in place, "
                              "and what it held before has been put back.").arg(reason);
    case SaveReport::Outcome::Incomplete:
        return QStringLiteral("Error, could not write the file%1, nor put back what it held "
                              "before: it is incomplete. Save the plan under another name to "
                              "keep it.").arg(reason);
    }
    Q_UNREACHABLE();
}
