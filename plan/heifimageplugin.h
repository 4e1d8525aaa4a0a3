#pragma once

#include <QImageIOPlugin>

// Makes HeifImageHandler one of Qt's image readers, for the formats "heic", "heif" and
// "avif", so that QImageReader, its list of formats and the file dialogs' filter treat
// these pictures as they treat any other. Linked into the program as a static plugin.
class HeifImagePlugin : public QImageIOPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QImageIOHandlerFactoryInterface_iid FILE "heifimageplugin.json")

public:
    Capabilities capabilities(QIODevice *device, const QByteArray &format) const override;
    QImageIOHandler *create(QIODevice *device, const QByteArray &format) const override;
};
