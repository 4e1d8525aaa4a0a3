#pragma once

#include "pictureworker/decodesandbox.h"
#include "plan/picturejob.h"

#include <QByteArray>
#include <QStringList>

// The picture worker: reads jobs from the planner and answers each with what it found.
// It locates and stamps each picture itself, opens it (regular files only), and leaves
// the decode to a child process of its own, made for that one picture, limited and
// sandboxed: a decoder that crashes, hangs past its limit or is refused something
// costs that child, and the worker answers the job as a picture that could not be read.
class PictureWorker
{
public:
    explicit PictureWorker(const DecodeSandbox::Limits &limits);

    // The limits given on the command line: "--memory-bytes N", "--cpu-seconds N".
    static DecodeSandbox::Limits limitsFrom(const QStringList &arguments);

    // Loads everything a decode may need (every image format plugin, the fonts that
    // drawn text uses), which a sandboxed child could no longer open.
    void prepare();

    // Answers the jobs read from the planner's socket (read and written both) until the
    // planner closes it: 0 then, 1 when a message could not be read.
    int serve(int planner);

    // The framed answer to one job.
    QByteArray answer(const PictureJob &job) const;

private:
    QByteArray decodeInChild(int file, const QSize &bound, PictureResult result) const;

    DecodeSandbox::Limits limits;
    QStringList fontFolders;
    int channel = -1; // to the planner; no decode may reach it
};
