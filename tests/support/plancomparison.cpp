/*
 * Compares plans to the bit and turns them into text for failure messages. exactDifference first
 * asks PlanDocument's tolerant equality and a bitwise check of each piece's position and rotation.
 * Only when either fails does it render both plans as lines (room, catalogue rows, pieces) and
 * return the first pair that differs. The describe functions and the toString overloads build the
 * same lines, so QCOMPARE and exactDifference show plans alike.
 */
#include "plancomparison.h"

#include <QStringList>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

bool sameBits(double a, double b)
{
    // memcmp over the object bytes tells 0 from -0 and one NaN from another, which == does not,
    // since 0 == -0 holds and NaN never equals anything.
    return std::memcmp(&a, &b, sizeof a) == 0;
}

bool sameReals(const PlanDocument &a, const PlanDocument &b)
{
    // The four-iterator std::equal is false when the piece counts differ, so no piece past the end
    // of the shorter list is read.
    return std::equal(a.pieces.cbegin(), a.pieces.cend(), b.pieces.cbegin(), b.pieces.cend(),
                      [](const PlacedPiece &x, const PlacedPiece &y) {
                          return sameBits(x.position.x(), y.position.x())
                              && sameBits(x.position.y(), y.position.y())
                              && sameBits(x.rotation, y.rotation);
                      });
}

// Every digit, and the sign of a zero, which QString::number leaves out.
QString exactly(double value)
{
    return value == 0 && std::signbit(value) ? QStringLiteral("-0")
                                             : QString::number(value, 'g', 17);
}

// A line for the room, each catalogue row and each piece.
QStringList lines(const PlanDocument &plan)
{
    QStringList result{QStringLiteral("room %1x%2 \"%3\"")
                               .arg(QString::number(plan.roomWidth),
                                    QString::number(plan.roomHeight), plan.roomPicture)};
    for (qsizetype row = 0; row < plan.catalogue.size(); ++row) {
        result.append(QStringLiteral("catalogue row %1: %2")
                              .arg(QString::number(row),
                                   PlanComparison::describe(plan.catalogue.at(row))));
    }
    for (qsizetype index = 0; index < plan.pieces.size(); ++index) {
        result.append(QStringLiteral("piece %1: %2")
                              .arg(QString::number(index),
                                   PlanComparison::describe(plan.pieces.at(index))));
    }
    return result;
}

char *toText(const QString &text)
{
    // QTest takes the returned string and frees it with delete[], which matches the allocation
    // qstrdup makes.
    return qstrdup(text.toUtf8().constData());
}

} // namespace

QString PlanComparison::exactDifference(const PlanDocument &actual, const PlanDocument &expected)
{
    if (actual == expected && sameReals(actual, expected))
        return {};
    const QStringList actualLines = lines(actual);
    const QStringList expectedLines = lines(expected);
    const QString none = QStringLiteral("nothing");
    for (qsizetype line = 0; line < std::max(actualLines.size(), expectedLines.size()); ++line) {
        // A line one plan lacks reads "nothing": with two pieces shown and three expected, the
        // message is "nothing, expected piece 2: ...".
        const QString shown = actualLines.value(line, none);
        const QString wanted = expectedLines.value(line, none);
        if (shown != wanted)
            return QStringLiteral("%1, expected %2").arg(shown, wanted);
    }
    // Reached when every line matches but a check above failed, such as two NaNs with different
    // bits, which print the same.
    return QStringLiteral("a real number differs in bits that no digit shows");
}

QString PlanComparison::describe(const CatalogueEntry &entry)
{
    return QStringLiteral("\"%1\" \"%2\" x \"%3\" \"%4\"")
            .arg(entry.name, entry.width, entry.height, entry.picturePath);
}

QString PlanComparison::describe(const PlacedPiece &piece)
{
    return QStringLiteral("\"%1\" %2x%3 \"%4\" at (%5, %6) layer %7 turned %8")
            .arg(piece.name, QString::number(piece.width), QString::number(piece.height),
                 piece.picturePath, exactly(piece.position.x()), exactly(piece.position.y()),
                 QString::number(piece.layer), exactly(piece.rotation));
}

char *toString(const CatalogueEntry &entry)
{
    return toText(PlanComparison::describe(entry));
}

char *toString(const PlacedPiece &piece)
{
    return toText(PlanComparison::describe(piece));
}

char *toString(const PlanDocument &plan)
{
    return toText(lines(plan).join(QLatin1Char('\n')));
}
