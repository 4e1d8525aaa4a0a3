#pragma once

#include <QByteArrayView>
#include <QString>

// Windows-1252, the code page of Western European Windows systems, decoded from a
// table of its own: Qt's named codecs for it exist only where Qt was built with ICU.
namespace Windows1252 {

// Every byte is one character. 0x80 to 0x9F follow the code page; its five undefined
// bytes (0x81, 0x8D, 0x8F, 0x90, 0x9D) become the code points of the same number, as
// Windows itself decodes them. 0xA0 to 0xFF are the code points of the same number.
QString decode(QByteArrayView bytes);

} // namespace Windows1252
