/*
 * Sets environment variables that processes started later inherit; the destructor unsets all
 * three, and the forged answer travels hex-encoded.
 */
#include "preloadedfaults.h"

#include <QFile>

PreloadedFaults::PreloadedFaults(const QString &releaseFile)
{
    qputenv("LD_PRELOAD", PICTUREFAULTS_LIBRARY);
    qputenv("PICTUREFAULTS_RELEASE", QFile::encodeName(releaseFile));
}

void PreloadedFaults::forgeAnswer(const QByteArray &bytes)
{
    qputenv("PICTUREFAULTS_FORGED", bytes.toHex());
}

PreloadedFaults::~PreloadedFaults()
{
    qunsetenv("PICTUREFAULTS_FORGED");
    qunsetenv("LD_PRELOAD");
    qunsetenv("PICTUREFAULTS_RELEASE");
}
