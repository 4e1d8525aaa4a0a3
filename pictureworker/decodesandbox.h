#pragma once

#include <QStringList>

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
    // opening files but for reading beneath readableFolders (where the kernel has
    // Landlock; with none, no file at all), and from opening sockets and starting
    // programs: such calls fail with EACCES or EPERM. False when any of it was refused
    // (but by a kernel built without seccomp); the process should then not decode.
    static bool enter(const Limits &limits, const QStringList &readableFolders);

    // The folders that fonts are read from.
    static QStringList fontFolders();

private:
    static bool setLimits(const Limits &limits);
    static bool readOnlyBeneath(const QStringList &folders);
    static bool refuseCalls(bool openingToo);
};
