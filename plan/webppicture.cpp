/*
 * Decodes a still WebP straight into a QImage at its kept size, with libwebp scaling as it
 * decodes, then turns it upright with WebpOrientation.
 */
#include "webppicture.h"

#include "plan/webporientation.h"

#include <webp/decode.h>

QImage WebpPicture::decode(const QByteArray &webp, const QSize &bound)
{
    const auto *data = reinterpret_cast<const uint8_t *>(webp.constData());
    const size_t size = size_t(webp.size());
    WebPDecoderConfig config;
    // Fails early on an unreadable header and on animations, which this decoder does not read.
    if (!WebPInitDecoderConfig(&config) || WebPGetFeatures(data, size, &config.input) != VP8_STATUS_OK
        || config.input.has_animation)
        return {};

    const QImageIOHandler::Transformations turn = WebpOrientation::of(webp);
    const bool onItsSide = turn.testFlag(QImageIOHandler::TransformationRotate90);
    const QSize stored(config.input.width, config.input.height);
    const QSize upright = onItsSide ? stored.transposed() : stored;
    // The bound applies upright, each axis clamped alone, then is swapped back: stored 800x600
    // with a quarter turn is 600x800 upright, bounded by 1000x500 to 600x500, decoded at 500x600.
    const QSize kept = upright.boundedTo(bound);
    const QSize keptStored = onItsSide ? kept.transposed() : kept;
    if (keptStored.isEmpty())
        return {};
    if (keptStored != stored) {
        config.options.use_scaling = 1;
        config.options.scaled_width = keptStored.width();
        config.options.scaled_height = keptStored.height();
    }

    // libwebp writes straight into the picture, in the byte order Qt calls RGBA8888.
    const bool alpha = config.input.has_alpha;
    // With alpha, libwebp's premultiplied rgbA matches Qt's premultiplied format; without, libwebp
    // writes an opaque fourth byte, as RGBX8888 expects.
    QImage image(keptStored, alpha ? QImage::Format_RGBA8888_Premultiplied : QImage::Format_RGBX8888);
    // A picture too large to allocate comes back null.
    if (image.isNull())
        return {};
    config.output.colorspace = alpha ? MODE_rgbA : MODE_RGBA;
    config.output.is_external_memory = 1;
    config.output.u.RGBA.rgba = image.bits();
    config.output.u.RGBA.stride = int(image.bytesPerLine());
    config.output.u.RGBA.size = size_t(image.sizeInBytes());
    const VP8StatusCode status = WebPDecode(data, size, &config);
    WebPFreeDecBuffer(&config.output);
    if (status != VP8_STATUS_OK)
        return {};
    return WebpOrientation::applied(image, turn);
}

bool WebpPicture::isAnimation(const QByteArray &webp)
{
    WebPBitstreamFeatures features;
    return WebPGetFeatures(reinterpret_cast<const uint8_t *>(webp.constData()), size_t(webp.size()),
                           &features) == VP8_STATUS_OK
            && features.has_animation;
}
