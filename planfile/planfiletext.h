#pragma once

// What a plan file holds: lines of text. Among the ASCII control characters only tab
// and the line ends belong in one; a file holding any other (a NUL byte, an escape)
// is some other kind of file, such as a picture or another program's binary data.
namespace PlanFileText {

constexpr bool isLineEnd(char32_t c)
{
    return c == '\n' || c == '\r';
}

// True for an ASCII control character that no plan file holds.
constexpr bool isForeignControl(char32_t c)
{
    return (c < 0x20 && c != '\t' && !isLineEnd(c)) || c == 0x7f;
}

} // namespace PlanFileText
