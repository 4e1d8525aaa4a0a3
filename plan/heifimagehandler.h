#pragma once

#include <QByteArray>
#include <QImageIOHandler>
#include <QSize>

#include <memory>

struct heif_context;
struct heif_image_handle;

// Reads the primary image of a HEIF file (HEIC photos, AVIF pictures) through libheif,
// upright: libheif applies the file's own rotation, mirror and crop as it decodes, so the
// handler reports no transformation and Qt's automatic turn leaves the picture alone.
// The size is known before any pixel is decoded, and a picture whose decode would pass
// QImageReader::allocationLimit() is refused before libheif decodes it.
class HeifImageHandler : public QImageIOHandler
{
public:
    HeifImageHandler();
    ~HeifImageHandler() override;

    bool canRead() const override;
    bool read(QImage *image) override;

    bool supportsOption(ImageOption option) const override;
    QVariant option(ImageOption option) const override;
    void setOption(ImageOption option, const QVariant &value) override;

    // Whether the device's next bytes start a HEIF file libheif can decode; then the
    // format's name ("heic", "heif" or "avif") goes to format. Reads nothing.
    static bool canRead(QIODevice *device, QByteArray *format = nullptr);

    // Registers libheif's decoders, once per process; reading a picture does it first.
    static void initialiseLibrary();

    // What one pixel of a decode takes at most: libheif's planes of up to 16 bits a
    // sample and the 8-bit interleaved copy it converts them into.
    static constexpr int decodeBytesPerPixel = 10;

private:
    enum class State { Unread, Ready, Failed };

    // Reads the whole file into memory and parses its boxes, once; decodes nothing.
    bool load();
    bool fitsAllocationLimit() const;
    QImage decodePrimary() const;

    State state = State::Unread;
    QByteArray fileBytes; // libheif reads the boxes from here without a copy
    std::unique_ptr<heif_context, void (*)(heif_context *)> context;
    std::unique_ptr<heif_image_handle, void (*)(const heif_image_handle *)> primary;
    QSize uprightSize;
    QSize scaledSize;
};
