/*
 * Answers Qt's plugin questions for HEIF pictures: capabilities() claims reading for the names
 * heic, heif and avif in any letter case, or, given no name, for a readable device whose first
 * bytes libheif accepts. create() hands out a HeifImageHandler on the device, naming its format
 * from those bytes when they pass and from the requested name otherwise.
 */
#include "heifimageplugin.h"

#include "plan/heifimagehandler.h"

namespace {

bool isHeifFormat(const QByteArray &format)
{
    const QByteArray name = format.toLower();
    return name == "heic" || name == "heif" || name == "avif";
}

} // namespace

QImageIOPlugin::Capabilities HeifImagePlugin::capabilities(QIODevice *device,
                                                           const QByteArray &format) const
{
    if (isHeifFormat(format))
        return CanRead;
    // Asked without a format, Qt wants to know whether the bytes themselves are ours.
    if (format.isEmpty() && device && device->isReadable() && HeifImageHandler::canRead(device))
        return CanRead;
    return {};
}

QImageIOHandler *HeifImagePlugin::create(QIODevice *device, const QByteArray &format) const
{
    auto *handler = new HeifImageHandler;
    handler->setDevice(device);
    QByteArray detected;
    handler->setFormat(device && HeifImageHandler::canRead(device, &detected) ? detected
                                                                              : format.toLower());
    return handler;
}
