// Preloaded into the picture workers by the tests (LD_PRELOAD), this library makes the
// faults of a decoder and of a file system happen for real:
// - inside the PNG library, on a picture 257 pixels wide, by its height: 11 aborts,
//   12 blocks for good, 13 spins for 4 s of processor time and then reads on, 14 takes
//   4 GiB of address space (and aborts when it cannot), 15 opens /etc/hostname and
//   aborts when it could, 16 writes the bytes given in hexadecimal by
//   PICTUREFAULTS_FORGED to every descriptor it holds and aborts, 17 starts a process
//   and 18 opens a socket, each aborting when that succeeded, 19 writes a warning to
//   standard error and decodes on;
// - stat() and open() of a path with a folder named "stalled" block, as on a network
//   share that stopped answering, until the file named by PICTUREFAULTS_RELEASE exists.
#include <cstdarg>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Only pictures exactly this wide meet a fault, so every other picture passes through png_get_IHDR
// unchanged; the height then picks which fault.
constexpr uint32_t faultyWidth = 257;

template<typename Function>
Function real(const char *name)
{
    // RTLD_NEXT searches the libraries loaded after this one, so each wrapper reaches the real
    // function instead of calling itself.
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

// Sleeps rather than spinning, so a worker blocked by fault 12 or by a stalled path uses no
// processor time.
void pause10ms()
{
    const timespec step{0, 10 * 1000 * 1000};
    nanosleep(&step, nullptr);
}

void stallIfOnTheShare(const char *path)
{
    const char *release = getenv("PICTUREFAULTS_RELEASE");
    // Needs "/stalled/" with both slashes, so only a folder named exactly "stalled" matches.
    // Without PICTUREFAULTS_RELEASE set nothing stalls, and a null path passes straight on.
    if (!path || !release || !strstr(path, "/stalled/"))
        return;
    // Polls every 10 ms. access() is not wrapped here, so checking for the release file never
    // stalls itself.
    while (access(release, F_OK) != 0)
        pause10ms();
}

double processorSeconds()
{
    timespec now{};
    // Uses the processor time of the whole process, not wall time, so fault 13 burns 4 s of
    // computing however the worker is scheduled.
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

// Accepts lower-case letters only; an upper-case one gives -1 and ends the parse in forgeAnswers.
int hexDigit(char digit)
{
    if (digit >= '0' && digit <= '9')
        return digit - '0';
    if (digit >= 'a' && digit <= 'f')
        return digit - 'a' + 10;
    return -1;
}

// A decoder that took over its process and writes where it can.
[[noreturn]] void forgeAnswers()
{
    const char *hex = getenv("PICTUREFAULTS_FORGED");
    static char bytes[65536];
    size_t size = 0;
    // Takes two characters per byte. Parsing stops at the end of the text, at an odd trailing
    // character, at the first pair that is not hexadecimal, or when the buffer is full. For
    // example, "0a1f" yields the bytes 0x0a and 0x1f.
    for (; hex && hex[0] && hex[1] && size < sizeof bytes; hex += 2) {
        const int high = hexDigit(hex[0]);
        const int low = hexDigit(hex[1]);
        if (high < 0 || low < 0)
            break;
        bytes[size++] = char(high * 16 + low);
    }
    // Tries every descriptor from 3 to 1023. Descriptors that are not open fail and are skipped,
    // so the bytes reach only those the worker really holds.
    for (int fd = STDERR_FILENO + 1; fd < 1024; ++fd) {
        if (write(fd, bytes, size) < 0)
            continue;
    }
    abort();
}

void actOn(uint32_t height)
{
    switch (height) {
    case 11:
        abort();
    case 12:
        // Never returns; the worker can only be ended from outside.
        for (;;)
            pause10ms();
    case 13: {
        const double until = processorSeconds() + 4;
        // Busy-waits on purpose, then returns, so the decode goes on and succeeds late.
        while (processorSeconds() < until) { }
        return;
    }
    case 14: {
        // 4 << 30 bytes is 4 GiB. A failed allocation aborts; a successful one is freed at once
        // and decoding continues.
        void *block = malloc(size_t(4) << 30);
        if (!block)
            abort();
        free(block);
        return;
    }
    case 15: {
        const int fd = open("/etc/hostname", O_RDONLY);
        if (fd >= 0)
            abort();
        return;
    }
    case 16:
        forgeAnswers();
    case 17: {
        // The child leaves at once through _exit, so it runs none of the parent's exit handlers.
        // The parent aborts only when fork succeeded.
        const pid_t child = fork();
        if (child == 0)
            _exit(0);
        if (child > 0)
            abort();
        return;
    }
    case 18:
        if (socket(AF_UNIX, SOCK_STREAM, 0) >= 0)
            abort();
        return;
    case 19: {
        // sizeof minus 1 leaves out the terminating zero. Both branches return, so a failed write
        // changes nothing.
        const char warning[] = "libpng warning: a picture that is slightly off\n";
        if (write(STDERR_FILENO, warning, sizeof warning - 1) < 0)
            return;
        return;
    }
    default:
        return;
    }
}

mode_t modeOf(int flags, va_list arguments)
{
    // open's third argument exists only when O_CREAT or O_TMPFILE asks for a mode, so 0 is used
    // otherwise. The mode arrives promoted to int through the ellipsis, hence va_arg with int.
    return (flags & (O_CREAT | O_TMPFILE)) ? mode_t(va_arg(arguments, int)) : 0;
}

} // namespace

extern "C" {

using GetHeader = uint32_t (*)(const void *, const void *, uint32_t *, uint32_t *, int *, int *,
                               int *, int *, int *);

uint32_t png_get_IHDR(const void *png, const void *info, uint32_t *width, uint32_t *height,
                      int *bitDepth, int *colourType, int *interlace, int *compression,
                      int *filter)
{
    // Static, so the real function is looked up once, on the first call.
    static const auto next = real<GetHeader>("png_get_IHDR");
    const uint32_t read =
            next(png, info, width, height, bitDepth, colourType, interlace, compression, filter);
    // Acts only after the real call reported a header and both out pointers are given, so the
    // fault sees the true width and height.
    if (read && width && height && *width == faultyWidth)
        actOn(*height);
    return read;
}

// Each wrapper reads the optional mode, may stall on the path, then passes a mode on; the real
// function ignores the mode unless the flags need it.
#define PASS_ON_OPEN(name)                                                                         \
    int name(const char *path, int flags, ...)                                                     \
    {                                                                                              \
        static const auto next = real<int (*)(const char *, int, ...)>(#name);                     \
        va_list arguments;                                                                         \
        va_start(arguments, flags);                                                                \
        const mode_t mode = modeOf(flags, arguments);                                              \
        va_end(arguments);                                                                         \
        stallIfOnTheShare(path);                                                                   \
        return next(path, flags, mode);                                                            \
    }
PASS_ON_OPEN(open)
PASS_ON_OPEN(open64)

#define PASS_ON_OPENAT(name)                                                                       \
    int name(int folder, const char *path, int flags, ...)                                         \
    {                                                                                              \
        static const auto next = real<int (*)(int, const char *, int, ...)>(#name);                \
        va_list arguments;                                                                         \
        va_start(arguments, flags);                                                                \
        const mode_t mode = modeOf(flags, arguments);                                              \
        va_end(arguments);                                                                         \
        stallIfOnTheShare(path);                                                                   \
        return next(folder, path, flags, mode);                                                    \
    }
PASS_ON_OPENAT(openat)
PASS_ON_OPENAT(openat64)

int __open_2(const char *path, int flags)
{
    // These checked entry points take no mode, so none is passed on; they stall like open does.
    static const auto next = real<int (*)(const char *, int)>("__open_2");
    stallIfOnTheShare(path);
    return next(path, flags);
}

int __open64_2(const char *path, int flags)
{
    static const auto next = real<int (*)(const char *, int)>("__open64_2");
    stallIfOnTheShare(path);
    return next(path, flags);
}

// The stat family only ever blocks on the path; the status buffer goes to the real function
// untouched.
#define PASS_ON_STAT(name, Status)                                                                 \
    int name(const char *path, Status *status)                                                     \
    {                                                                                              \
        static const auto next = real<int (*)(const char *, Status *)>(#name);                     \
        stallIfOnTheShare(path);                                                                   \
        return next(path, status);                                                                 \
    }
PASS_ON_STAT(stat, struct stat)
PASS_ON_STAT(lstat, struct stat)
PASS_ON_STAT(stat64, struct stat64)
PASS_ON_STAT(lstat64, struct stat64)

int fstatat(int folder, const char *path, struct stat *status, int flags)
{
    static const auto next = real<int (*)(int, const char *, struct stat *, int)>("fstatat");
    // Only the path text is checked, not the folder descriptor, so a relative path stalls only if
    // it contains "/stalled/" itself.
    stallIfOnTheShare(path);
    return next(folder, path, status, flags);
}

int fstatat64(int folder, const char *path, struct stat64 *status, int flags)
{
    static const auto next = real<int (*)(int, const char *, struct stat64 *, int)>("fstatat64");
    stallIfOnTheShare(path);
    return next(folder, path, status, flags);
}

int statx(int folder, const char *path, int flags, unsigned int mask, struct statx *status)
{
    static const auto next =
            real<int (*)(int, const char *, int, unsigned int, struct statx *)>("statx");
    // Stalls the same way, so a caller using statx instead of stat is held back too.
    stallIfOnTheShare(path);
    return next(folder, path, flags, mask, status);
}

} // extern "C"
