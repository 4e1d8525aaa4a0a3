// Feeds arbitrary bytes to the HEIF reader as Qt would: asked whether it can read
// them, for their size, and then for the picture at a small scaled size. Any crash,
// sanitizer report or hang is a finding; so is a picture of another size than asked.

#include "plan/heifimagehandler.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QVariant>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

// As large as a piece's picture is kept; every decode is scaled to it.
const QSize scaledSize(64, 48);

[[noreturn]] void fail(const char *what)
{
    std::fprintf(stderr, "the HEIF reader broke: %s\n", what);
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    // Far below libFuzzer's memory limit, which a declared size may otherwise pass.
    QImageReader::setAllocationLimit(256);
    HeifImageHandler::initialiseLibrary();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    HeifImageHandler handler;
    handler.setDevice(&buffer);
    if (!handler.canRead())
        return 0;
    const QSize declared = handler.option(QImageIOHandler::Size).toSize();
    handler.setOption(QImageIOHandler::ScaledSize, scaledSize);
    QImage image;
    if (!handler.read(&image))
        return 0;
    if (!declared.isValid())
        fail("a picture was read whose size was not known");
    if (image.size() != scaledSize)
        fail("the picture is not of the size asked for");
    return 0;
}
