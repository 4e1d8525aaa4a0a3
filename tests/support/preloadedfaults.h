#pragma once

#include <QByteArray>
#include <QString>

// The faults of picturefaults.cpp, preloaded (LD_PRELOAD) into every picture worker that
// a pool starts while one of these lives; the planner's own process is never touched.
// - A PNG faultyWidth pixels wide faults inside libpng, by its height (FaultyHeight).
// - stat() and open() of a path through a folder named "stalled" block, as on a
//   network share that stopped answering, until the release file exists.
class PreloadedFaults
{
public:
    static constexpr int faultyWidth = 257;
    enum FaultyHeight {
        Aborts = 11,        // a decoder crash
        BlocksForGood = 12, // a decoder hang
        Spins4s = 13,       // 4 s of processor time, then decodes on
        Takes4GiB = 14,     // 4 GiB of address space (aborts when refused), then decodes on
        OpensAFile = 15,    // opens /etc/hostname: aborts when that succeeded, else decodes on
        ForgesAnAnswer = 16, // writes the forged answer to every descriptor it has, aborts
        StartsAProcess = 17, // aborts when fork() succeeded, else decodes on
        OpensASocket = 18,   // aborts when socket() succeeded, else decodes on
        Warns = 19,          // writes a warning to standard error, decodes on
    };
    // The folder name that makes a path stall.
    static constexpr const char *stalledFolder = "stalled";

    explicit PreloadedFaults(const QString &releaseFile);
    // What a ForgesAnAnswer picture writes.
    static void forgeAnswer(const QByteArray &bytes);
    ~PreloadedFaults();
    Q_DISABLE_COPY_MOVE(PreloadedFaults)
};
