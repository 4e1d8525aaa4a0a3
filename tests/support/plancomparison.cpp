#include "plancomparison.h"

#include <QStringList>

#include <algorithm>
#include <cstring>

namespace {

bool sameBits(double a, double b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

bool sameReals(const PlacedPiece &a, const PlacedPiece &b)
{
    return sameBits(a.position.x(), b.position.x()) && sameBits(a.position.y(), b.position.y())
        && sameBits(a.rotation, b.rotation);
}

bool sameReals(const PlanDocument &a, const PlanDocument &b)
{
    return std::equal(a.pieces.cbegin(), a.pieces.cend(), b.pieces.cbegin(), b.pieces.cend(),
                      [](const PlacedPiece &x, const PlacedPiece &y) { return sameReals(x, y); });
}

QString exactly(double value)
{
    return QString::number(value, 'g', 17);
}

QString describeRoom(const PlanDocument &plan)
{
    return QStringLiteral("room %1x%2 \"%3\"")
            .arg(QString::number(plan.roomWidth), QString::number(plan.roomHeight),
                 plan.roomPicture);
}

QString differing(const QString &what, const QString &actual, const QString &expected)
{
    return QStringLiteral("%1: %2, expected %3").arg(what, actual, expected);
}

char *toText(const QString &text)
{
    return qstrdup(text.toUtf8().constData());
}

} // namespace

QString PlanComparison::exactDifference(const PlanDocument &actual, const PlanDocument &expected)
{
    if (actual == expected && sameReals(actual, expected))
        return {};
    if (actual.roomWidth != expected.roomWidth || actual.roomHeight != expected.roomHeight
        || actual.roomPicture != expected.roomPicture)
        return differing(QStringLiteral("room"), describeRoom(actual), describeRoom(expected));
    if (actual.catalogue.size() != expected.catalogue.size()) {
        return differing(QStringLiteral("catalogue rows"),
                         QString::number(actual.catalogue.size()),
                         QString::number(expected.catalogue.size()));
    }
    for (qsizetype row = 0; row < actual.catalogue.size(); ++row) {
        const CatalogueEntry &a = actual.catalogue.at(row);
        const CatalogueEntry &e = expected.catalogue.at(row);
        if (a != e)
            return differing(QStringLiteral("catalogue row %1").arg(row), describe(a), describe(e));
    }
    if (actual.pieces.size() != expected.pieces.size()) {
        return differing(QStringLiteral("pieces"), QString::number(actual.pieces.size()),
                         QString::number(expected.pieces.size()));
    }
    for (qsizetype index = 0; index < actual.pieces.size(); ++index) {
        const PlacedPiece &a = actual.pieces.at(index);
        const PlacedPiece &e = expected.pieces.at(index);
        if (a != e || !sameReals(a, e))
            return differing(QStringLiteral("piece %1").arg(index), describe(a), describe(e));
    }
    return {};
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
    QStringList parts{describeRoom(plan)};
    for (const CatalogueEntry &entry : plan.catalogue)
        parts.append(PlanComparison::describe(entry));
    parts.append(QStringLiteral("---"));
    for (const PlacedPiece &piece : plan.pieces)
        parts.append(PlanComparison::describe(piece));
    return toText(parts.join(QLatin1Char('\n')));
}
