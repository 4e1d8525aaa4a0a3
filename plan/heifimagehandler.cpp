#include "heifimagehandler.h"

#include "plan/picturedecoder.h"

#include <QImage>
#include <QImageReader>
#include <QIODevice>
#include <QVariant>

#include <libheif/heif.h>

#include <limits>

namespace {

// Whether libheif's call succeeded.
bool succeeded(const heif_error &error)
{
    return error.code == heif_error_Ok;
}

void releaseContext(heif_context *context)
{
    heif_context_free(context);
}

void releaseHandle(const heif_image_handle *handle)
{
    heif_image_handle_release(handle);
}

// The most the whole file may take in memory: a file larger than the allocation limit
// holds no picture the limit would let through anyway.
qint64 largestFileBytes()
{
    const int limitMb = QImageReader::allocationLimit();
    return limitMb > 0 ? qint64(limitMb) * 1024 * 1024 : std::numeric_limits<int>::max();
}

} // namespace

void HeifImageHandler::initialiseLibrary()
{
    // The count heif_init() keeps is never dropped: the decoders stay for the process.
    static const bool initialised = succeeded(heif_init(nullptr));
    Q_UNUSED(initialised);
}

HeifImageHandler::HeifImageHandler() : context(nullptr, releaseContext), primary(nullptr, releaseHandle)
{
}

HeifImageHandler::~HeifImageHandler() = default;

bool HeifImageHandler::canRead(QIODevice *device, QByteArray *format)
{
    if (!device)
        return false;
    // The brand sits in the first box, in its first twelve bytes.
    const QByteArray head = device->peek(12);
    const auto *data = reinterpret_cast<const uint8_t *>(head.constData());
    if (head.size() < 12 || heif_check_filetype(data, int(head.size())) != heif_filetype_yes_supported)
        return false;
    if (format) {
        const QByteArray mimeType(heif_get_file_mime_type(data, int(head.size())));
        *format = mimeType.contains("avif") ? "avif" : mimeType.contains("heic") ? "heic" : "heif";
    }
    return true;
}

bool HeifImageHandler::canRead() const
{
    if (state == State::Failed)
        return false;
    if (state == State::Ready)
        return true;
    QByteArray detected;
    if (!canRead(device(), &detected))
        return false;
    const_cast<HeifImageHandler *>(this)->setFormat(detected);
    return true;
}

bool HeifImageHandler::load()
{
    if (state != State::Unread)
        return state == State::Ready;
    if (!canRead()) {
        state = State::Failed;
        return false;
    }
    state = State::Failed; // until the boxes are parsed
    initialiseLibrary();
    fileBytes = PictureDecoder::readWhole(device(), largestFileBytes());
    if (fileBytes.isEmpty())
        return false;

    context.reset(heif_context_alloc());
    if (!context || !succeeded(heif_context_read_from_memory_without_copy(
                            context.get(), fileBytes.constData(), size_t(fileBytes.size()), nullptr)))
        return false;
    heif_image_handle *handle = nullptr;
    if (!succeeded(heif_context_get_primary_image_handle(context.get(), &handle)))
        return false;
    primary.reset(handle);
    // The size with the file's rotation and crop applied, as the decode gives it.
    uprightSize = QSize(heif_image_handle_get_width(handle), heif_image_handle_get_height(handle));
    if (uprightSize.isEmpty())
        return false;
    state = State::Ready;
    return true;
}

bool HeifImageHandler::fitsAllocationLimit() const
{
    const int limitMb = QImageReader::allocationLimit();
    // libheif decodes tiles and planes at the size of the stored image, before turning it.
    const qint64 pixels = qint64(heif_image_handle_get_ispe_width(primary.get()))
                          * heif_image_handle_get_ispe_height(primary.get());
    const qint64 uprightPixels = qint64(uprightSize.width()) * uprightSize.height();
    const qint64 bytes = std::max(pixels, uprightPixels) * decodeBytesPerPixel;
    return limitMb <= 0 || bytes <= qint64(limitMb) * 1024 * 1024;
}

QImage HeifImageHandler::decodePrimary() const
{
    heif_decoding_options *options = heif_decoding_options_alloc();
    options->ignore_transformations = 0; // turn, mirror and crop as the file says
    options->convert_hdr_to_8bit = 1;
    heif_image *decoded = nullptr;
    const heif_error error = heif_decode_image(primary.get(), &decoded, heif_colorspace_RGB,
                                               heif_chroma_interleaved_RGBA, options);
    heif_decoding_options_free(options);
    if (!succeeded(error) || !decoded) {
        heif_image_release(decoded);
        return {};
    }
    int stride = 0;
    uint8_t *pixels = heif_image_get_plane(decoded, heif_channel_interleaved, &stride);
    const int width = heif_image_get_width(decoded, heif_channel_interleaved);
    const int height = heif_image_get_height(decoded, heif_channel_interleaved);
    if (!pixels || width <= 0 || height <= 0) {
        heif_image_release(decoded);
        return {};
    }
    const bool alpha = heif_image_handle_has_alpha_channel(primary.get());
    const QImage::Format format = !alpha ? QImage::Format_RGBX8888
            : heif_image_handle_is_premultiplied_alpha(primary.get())
            ? QImage::Format_RGBA8888_Premultiplied
            : QImage::Format_RGBA8888;
    // The picture keeps libheif's pixels without a copy, and frees them with itself.
    return QImage(
            pixels, width, height, stride, format,
            [](void *image) { heif_image_release(static_cast<heif_image *>(image)); }, decoded);
}

bool HeifImageHandler::read(QImage *image)
{
    if (!load() || !fitsAllocationLimit())
        return false;
    // Only one picture per file: a second read finds nothing.
    state = State::Failed;
    const QImage decoded = decodePrimary();
    if (decoded.isNull())
        return false;
    // libheif decodes at full size only: the picture is scaled once, from its pixels.
    if (scaledSize.isValid() && !scaledSize.isEmpty() && scaledSize != decoded.size())
        *image = decoded.scaled(scaledSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    else
        *image = decoded;
    return !image->isNull();
}

bool HeifImageHandler::supportsOption(ImageOption option) const
{
    return option == Size || option == ScaledSize || option == ImageFormat;
}

QVariant HeifImageHandler::option(ImageOption option) const
{
    auto *self = const_cast<HeifImageHandler *>(this);
    switch (option) {
    case Size:
        return self->load() ? QVariant(uprightSize) : QVariant();
    case ScaledSize:
        return scaledSize;
    case ImageFormat:
        if (!self->load())
            return {};
        return heif_image_handle_has_alpha_channel(primary.get()) ? QImage::Format_RGBA8888
                                                                  : QImage::Format_RGBX8888;
    default:
        return {};
    }
}

void HeifImageHandler::setOption(ImageOption option, const QVariant &value)
{
    if (option == ScaledSize)
        scaledSize = value.toSize();
}
