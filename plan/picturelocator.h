#pragma once

#include <QHash>
#include <QString>

// Where the pictures of one plan file are drawn from. A plan file stores its pictures
// by path, so a plan copied with its pictures to another folder or machine names
// files that are not there; its pictures are then looked for beside the plan file.
// The stored paths stay as they are: only what is drawn comes from elsewhere.
class PictureLocator
{
public:
    // For the pictures of a plan file in planFolder. Without a folder (pictures the
    // user chose here), every path is drawn from as it is.
    explicit PictureLocator(const QString &planFolder = QString());

    // The path to draw storedPath's picture from: storedPath itself when it names a
    // readable file (see PictureDecoder) or one of the program's own pictures; else,
    // in the plan file's folder, storedPath taken as relative to it, then its last
    // part (after '/' or '\'), whichever first names a readable file; else storedPath,
    // which then draws nothing. Each path is looked up once in the locator's life.
    QString pathToDrawFrom(const QString &storedPath) const;

private:
    QString lookUp(const QString &storedPath) const;

    QString planFolder;
    mutable QHash<QString, QString> found;
};
