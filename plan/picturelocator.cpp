#include "picturelocator.h"

#include "plan/picturedecoder.h"

#include <QDir>
#include <QStringList>

#include <algorithm>

namespace {

// Absolute on one system or another: "/home/x", "\\server\share\x", "C:\x", "C:/x".
// Such a path means nothing from the plan file's folder, only its last part does.
bool isAbsoluteAnywhere(const QString &path)
{
    if (path.startsWith(QLatin1Char('/')) || path.startsWith(QLatin1Char('\\')))
        return true;
    const QChar drive = path.size() >= 2 ? path.at(0) : QChar();
    return drive.isLetter() && drive.unicode() < 128 && path.at(1) == QLatin1Char(':');
}

// The file name, whichever system wrote the path; empty when the path ends in a
// separator.
QString lastPart(const QString &path)
{
    const qsizetype lastSeparator =
            std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    return path.mid(lastSeparator + 1);
}

} // namespace

PictureLocator::PictureLocator(const QString &planFolder) : planFolder(planFolder) { }

QString PictureLocator::pathToDrawFrom(const QString &storedPath) const
{
    if (planFolder.isEmpty() || storedPath.isEmpty() || PictureDecoder::isBuiltIn(storedPath))
        return storedPath;
    // A plan of thousands of pieces holds a handful of pictures.
    auto known = found.constFind(storedPath);
    if (known == found.cend())
        known = found.insert(storedPath, lookUp(storedPath));
    return *known;
}

QString PictureLocator::lookUp(const QString &storedPath) const
{
    if (PictureDecoder::isReadableFile(storedPath))
        return storedPath;
    QStringList candidates;
    if (!isAbsoluteAnywhere(storedPath)) {
        candidates.append(storedPath);
        // The same path written on Windows, where '\' separates folders.
        candidates.append(QString(storedPath).replace(QLatin1Char('\\'), QLatin1Char('/')));
    }
    const QString fileName = lastPart(storedPath);
    if (!fileName.isEmpty())
        candidates.append(fileName);
    candidates.removeDuplicates();
    for (const QString &candidate : std::as_const(candidates)) {
        QString path = QDir::cleanPath(planFolder + QLatin1Char('/') + candidate);
        if (PictureDecoder::isReadableFile(path))
            return path;
    }
    return storedPath;
}
