/*
 * Whole-file reads and writes for tests, each reporting failure by a marker text or by false.
 */
#include "filebytes.h"

#include <QFile>

QByteArray FileBytes::read(const QString &fileName)
{
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

bool FileBytes::write(const QString &fileName, const QByteArray &data)
{
    QFile file(fileName);
    return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
}
