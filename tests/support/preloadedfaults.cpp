#include "preloadedfaults.h"

#include <QFile>

PreloadedFaults::PreloadedFaults(const QString &releaseFile)
{
    qputenv("LD_PRELOAD", PICTUREFAULTS_LIBRARY);
    qputenv("PICTUREFAULTS_RELEASE", QFile::encodeName(releaseFile));
}

PreloadedFaults::~PreloadedFaults()
{
    qunsetenv("LD_PRELOAD");
    qunsetenv("PICTUREFAULTS_RELEASE");
}
