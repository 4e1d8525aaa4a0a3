#include "pictureworker.h"

#include "plan/picturedecoder.h"
#include "plan/picturelocator.h"

#include <QBuffer>
#include <QFile>
#include <QFontDatabase>
#include <QImageReader>
#include <QPainter>
#include <QtEndian>

#include <cerrno>
#include <csignal>

#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

bool readAll(int fd, char *data, qint64 size)
{
    while (size > 0) {
        const ssize_t got = ::read(fd, data, size_t(size));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        data += got;
        size -= got;
    }
    return true;
}

bool writeAll(int fd, const QByteArray &bytes)
{
    const char *data = bytes.constData();
    qint64 left = bytes.size();
    while (left > 0) {
        const ssize_t put = ::write(fd, data, size_t(left));
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0)
            return false;
        data += put;
        left -= put;
    }
    return true;
}

// The next framed message from fd, blocking; false at its end or on a bad length.
bool readMessage(int fd, QByteArray &message)
{
    QByteArray buffer(sizeof(quint32), Qt::Uninitialized);
    if (!readAll(fd, buffer.data(), buffer.size()))
        return false;
    const quint32 length = qFromBigEndian<quint32>(buffer.constData());
    if (length > PictureWire::maxMessageBytes)
        return false;
    buffer.resize(buffer.size() + length);
    if (!readAll(fd, buffer.data() + sizeof(quint32), length))
        return false;
    return PictureWire::takeMessage(buffer, message) == PictureWire::Take::Taken;
}

// Pixels pass through a pipe: in large pieces, each a switch between two processes.
constexpr int pipeBytes = 1024 * 1024;

// Everything until the writer closes its end.
QByteArray readToEnd(int fd)
{
    QByteArray bytes;
    qsizetype size = 0;
    for (;;) {
        bytes.resize(size + pipeBytes);
        const ssize_t got = ::read(fd, bytes.data() + size, pipeBytes);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        size += got;
    }
    bytes.resize(size);
    return bytes;
}

// The file at path open for reading when it is a regular file, else -1. Opened without
// blocking: a pipe put where the picture was would wait for a writer.
int openRegularFile(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(),
                          O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return -1;
    struct stat status;
    if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        return -1;
    }
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

// Whether bytes hold exactly one framed message.
bool isOneMessage(const QByteArray &bytes)
{
    QByteArray rest = bytes;
    QByteArray message;
    return PictureWire::takeMessage(rest, message) == PictureWire::Take::Taken && rest.isEmpty();
}

// Stray output of a library on standard output would corrupt the messages: the channel
// gets a descriptor of its own, and standard input and output lead nowhere.
int setChannelApart(int channel)
{
    const int apart = fcntl(channel, F_DUPFD_CLOEXEC, 3);
    const int nowhere = ::open("/dev/null", O_RDWR | O_CLOEXEC);
    if (apart < 0 || nowhere < 0)
        return -1;
    dup2(nowhere, STDIN_FILENO);
    dup2(nowhere, STDOUT_FILENO);
    ::close(nowhere);
    return apart;
}

} // namespace

PictureWorker::PictureWorker(const DecodeSandbox::Limits &limits) : limits(limits) { }

DecodeSandbox::Limits PictureWorker::limitsFrom(const QStringList &arguments)
{
    DecodeSandbox::Limits limits;
    for (qsizetype i = 1; i + 1 < arguments.size(); ++i) {
        if (arguments.at(i) == QLatin1String("--memory-bytes"))
            limits.memoryBytes = arguments.at(i + 1).toLongLong();
        else if (arguments.at(i) == QLatin1String("--cpu-seconds"))
            limits.cpuSeconds = arguments.at(i + 1).toInt();
    }
    return limits;
}

void PictureWorker::prepare()
{
    // Asking for a reader of each format loads its plugin, and the libraries it needs.
    const QList<QByteArray> formats = QImageReader::supportedImageFormats();
    for (const QByteArray &format : formats) {
        QBuffer empty;
        empty.open(QIODevice::ReadOnly);
        QImageReader reader(&empty, format);
        reader.canRead();
    }
    // Text drawn in a picture (SVG) needs the font database, and a font's file, opened
    // when a first glyph is drawn: the default font's now, any other's from the font
    // folders, which stay readable where the kernel allows.
    QFontDatabase::families();
    fontFolders = DecodeSandbox::fontFolders();
    QImage page(64, 16, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&page);
    painter.drawText(page.rect(), QStringLiteral("Ag"));
}

int PictureWorker::serve(int planner)
{
    channel = setChannelApart(planner);
    if (channel < 0)
        return 1;
    QByteArray message;
    while (readMessage(channel, message)) {
        PictureJob job;
        if (!PictureWire::read(message, job) || !writeAll(channel, answer(job)))
            return 1;
    }
    return 0;
}

QByteArray PictureWorker::answer(const PictureJob &job) const
{
    PictureResult result;
    result.drawnFrom = PictureLocator(job.planFolder).pathToDrawFrom(job.storedPath);
    if (PictureDecoder::isBuiltIn(result.drawnFrom))
        return PictureWire::frame(result);
    result.stamp = FileStamp::of(result.drawnFrom);
    if (job.bound.isEmpty() || !result.stamp.readable)
        return PictureWire::frame(result);
    const int file = openRegularFile(result.drawnFrom);
    if (file < 0)
        return PictureWire::frame(result);
    QByteArray decoded = decodeInChild(file, job.bound, result);
    ::close(file);
    if (decoded.isEmpty())
        return PictureWire::frame(PictureResult{result.drawnFrom, {}, {}});
    return decoded;
}

// The child answers through a pipe that only the worker reads: a child that dies part
// way leaves a message the worker does not pass on.
QByteArray PictureWorker::decodeInChild(int file, const QSize &bound, PictureResult result) const
{
    int pipeEnds[2];
    if (pipe2(pipeEnds, O_CLOEXEC) != 0)
        return {};
    // Larger than the default of 64 KiB where the system allows; smaller works too.
    fcntl(pipeEnds[1], F_SETPIPE_SZ, pipeBytes);
    const pid_t child = fork();
    if (child < 0) {
        ::close(pipeEnds[0]);
        ::close(pipeEnds[1]);
        return {};
    }
    if (child == 0) {
        ::close(pipeEnds[0]);
        // The decode answers the worker alone, which checks the answer before passing it on.
        ::close(channel);
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (getppid() == 1 || !DecodeSandbox::enter(limits, fontFolders))
            _exit(2);
        QFile input(result.drawnFrom);
        if (input.open(file, QIODevice::ReadOnly))
            result.image = PictureDecoder::decode(&input, bound);
        _exit(writeAll(pipeEnds[1], PictureWire::frame(result)) ? 0 : 3);
    }
    ::close(pipeEnds[1]);
    const QByteArray reply = readToEnd(pipeEnds[0]);
    ::close(pipeEnds[0]);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) { }
    const bool exitedWell = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return exitedWell && isOneMessage(reply) ? reply : QByteArray();
}
