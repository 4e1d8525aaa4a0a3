#pragma once

#include <QtGlobal>

// What a decode may use, given up for good by the process that decodes one picture,
// once its file is open and every library it may need is loaded.
class DecodeSandbox
{
public:
    struct Limits
    {
        qint64 memoryBytes = 0; // address space; 0: none
        int cpuSeconds = 0;     // processor time; 0: none
    };

    // Sets the limits (no core files, no files written), then keeps the process from
    // opening files or sockets and from starting programs: such calls fail with EPERM.
    // False when the kernel refused any of it; the process should then not decode.
    static bool enter(const Limits &limits);

private:
    static bool setLimits(const Limits &limits);
    static bool refuseOpening();
};
