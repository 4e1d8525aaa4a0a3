/*
 * Makes photo-sized JPEGs once and reuses them: one for the room picture and one for each built-in
 * catalogue picture. They are stored as photo-<index>.jpg in a photos folder beside the executable
 * and returned by the original path they stand in for. withPhotos rewrites a plan's room,
 * catalogue and piece picture paths through that table.
 */
#include "benchphotos.h"

#include "mainwindow/catalogue.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QImage>

#include <cstdio>

namespace {

const QString roomPicture = QStringLiteral(":/Pictures/Pictures/background.png");

// A textured picture, different for every seed, that compresses about as well as a
// photo does: smooth colour fields with fine detail over them.
QImage photo(int seed)
{
    QImage image(BenchPhotos::photoSize, QImage::Format_RGB32);
    quint32 noise = 2654435761u * quint32(seed + 1);
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            noise = noise * 1664525u + 1013904223u;
            const int detail = int(noise >> 28);
            // Colour bands 32 pixels wide across, 24 down and 48 along the diagonal, shifted per
            // seed, plus detail from the top four bits of noise (0 to 15); & 0xff wraps each
            // channel into 0 to 255.
            line[x] = qRgb((x / 32 + seed * 40 + detail) & 0xff,
                           (y / 24 + seed * 90 + detail) & 0xff,
                           ((x + y) / 48 + seed * 15 + detail) & 0xff);
        }
    }
    return image;
}

QString folder()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/photos");
}

} // namespace

QHash<QString, QString> BenchPhotos::photos()
{
    QStringList originals{roomPicture};
    for (const CatalogueEntry &entry : Catalogue::builtInEntries())
        originals.append(entry.picturePath);

    QDir().mkpath(folder());
    QHash<QString, QString> result;
    for (int index = 0; index < originals.size(); ++index) {
        const QString path = folder() + QStringLiteral("/photo-%1.jpg").arg(index);
        if (!QFileInfo::exists(path)) {
            std::printf("Making %s\n", qPrintable(path));
            std::fflush(stdout);
            // Files already present are reused without a check; any failed save empties the whole
            // result, which withPhotos turns into an empty plan.
            if (!photo(index).save(path, "JPEG", 90))
                return {};
        }
        result.insert(originals.at(index), path);
    }
    return result;
}

PlanDocument BenchPhotos::withPhotos(const PlanDocument &plan)
{
    const QHash<QString, QString> byOriginal = photos();
    if (byOriginal.isEmpty())
        return {};
    PlanDocument result = plan;
    result.roomPicture = byOriginal.value(plan.roomPicture, plan.roomPicture);
    for (CatalogueEntry &entry : result.catalogue)
        entry.picturePath = byOriginal.value(entry.picturePath, entry.picturePath);
    for (PlacedPiece &piece : result.pieces)
        piece.picturePath = byOriginal.value(piece.picturePath, piece.picturePath);
    return result;
}
