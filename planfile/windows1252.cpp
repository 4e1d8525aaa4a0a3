/*
 * Decodes Windows-1252 byte by byte into a string of the same length.
 */
#include "windows1252.h"

namespace Windows1252 {

namespace {

constexpr char16_t from0x80[32] = {
    0x20ac, 0x0081, 0x201a, 0x0192, 0x201e, 0x2026, 0x2020, 0x2021, // 80..87
    0x02c6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008d, 0x017d, 0x008f, // 88..8F
    0x0090, 0x2018, 0x2019, 0x201c, 0x201d, 0x2022, 0x2013, 0x2014, // 90..97
    0x02dc, 0x2122, 0x0161, 0x203a, 0x0153, 0x009d, 0x017e, 0x0178, // 98..9F
};

} // namespace

QString decode(QByteArrayView bytes)
{
    QString text(bytes.size(), Qt::Uninitialized);
    QChar *out = text.data();
    for (const char byte : bytes) {
        // Unsigned, so that bytes from 0x80 up index the table rather than going negative; only
        // 0x80 to 0x9F use it, 0x85 reading entry 5, and every other byte keeps its number.
        const auto code = static_cast<unsigned char>(byte);
        *out++ = QChar(code >= 0x80 && code < 0xa0 ? from0x80[code - 0x80] : char16_t(code));
    }
    return text;
}

} // namespace Windows1252
