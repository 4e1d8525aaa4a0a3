#include "decodesandbox.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <cerrno>
#include <csignal>
#include <initializer_list>

#include <fcntl.h>
#include <linux/landlock.h>
#include <sched.h>
#include <seccomp.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

// An address-space limit cannot go with AddressSanitizer, which reserves terabytes of
// it up front; such builds decode without one.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool canLimitAddressSpace = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool canLimitAddressSpace = false;
#else
constexpr bool canLimitAddressSpace = true;
#endif
#else
constexpr bool canLimitAddressSpace = true;
#endif

bool setLimit(int resource, rlim_t soft, rlim_t hard)
{
    const rlimit limit{soft, hard};
    return setrlimit(resource, &limit) == 0;
}

// What Landlock's version (ABI) can forbid on files: each version adds rights, and a
// ruleset that names a right its kernel does not know is refused. Every right is
// forbidden but reading beneath the folders given.
quint64 fileRightsOf(long abi)
{
    if (abi >= 5)
        return (quint64(1) << 16) - 1; // up to the ioctls of devices
    if (abi >= 3)
        return (quint64(1) << 15) - 1; // up to truncating
    if (abi == 2)
        return (quint64(1) << 14) - 1; // up to moving files between folders
    return (quint64(1) << 13) - 1;
}

// Opening files goes through Landlock where the kernel has it, so that fonts stay
// readable; seccomp refuses it everywhere else.
const std::initializer_list<int> openingCalls = {
    SCMP_SYS(open), SCMP_SYS(openat), SCMP_SYS(openat2), SCMP_SYS(creat),
    SCMP_SYS(open_by_handle_at),
};

// Calls that open or make files, reach the network, start programs or reach into
// other processes. A decoder needs none of them once its input is open.
const std::initializer_list<int> refusedCalls = {
    SCMP_SYS(name_to_handle_at),
    SCMP_SYS(socket), SCMP_SYS(socketpair), SCMP_SYS(connect), SCMP_SYS(bind),
    SCMP_SYS(listen), SCMP_SYS(accept), SCMP_SYS(accept4),
    SCMP_SYS(execve), SCMP_SYS(execveat), SCMP_SYS(fork), SCMP_SYS(vfork),
    SCMP_SYS(ptrace), SCMP_SYS(process_vm_readv), SCMP_SYS(process_vm_writev),
    SCMP_SYS(kill), SCMP_SYS(io_uring_setup),
    SCMP_SYS(link), SCMP_SYS(linkat), SCMP_SYS(symlink), SCMP_SYS(symlinkat),
    SCMP_SYS(unlink), SCMP_SYS(unlinkat), SCMP_SYS(rename), SCMP_SYS(renameat),
    SCMP_SYS(renameat2), SCMP_SYS(mkdir), SCMP_SYS(mkdirat), SCMP_SYS(rmdir),
    SCMP_SYS(mknod), SCMP_SYS(mknodat), SCMP_SYS(truncate), SCMP_SYS(chmod),
    SCMP_SYS(fchmodat), SCMP_SYS(chown), SCMP_SYS(lchown), SCMP_SYS(fchownat),
};

} // namespace

bool DecodeSandbox::enter(const Limits &limits, const QStringList &readableFolders)
{
    if (!setLimits(limits) || prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0)
        return false;
    return refuseCalls(!readOnlyBeneath(readableFolders));
}

QStringList DecodeSandbox::fontFolders()
{
    QStringList folders = QStandardPaths::standardLocations(QStandardPaths::FontsLocation);
    folders << QStringLiteral("/usr/share/fonts") << QStringLiteral("/usr/local/share/fonts")
            << QDir::homePath() + QStringLiteral("/.fonts");
    folders.removeDuplicates();
    return folders;
}

bool DecodeSandbox::setLimits(const Limits &limits)
{
    // No file may grow; a write to standard error that is a file then fails, rather
    // than ending the decode with SIGXFSZ.
    signal(SIGXFSZ, SIG_IGN);
    bool set = setLimit(RLIMIT_CORE, 0, 0) && setLimit(RLIMIT_FSIZE, 0, 0);
    if (limits.memoryBytes > 0 && canLimitAddressSpace)
        set = set && setLimit(RLIMIT_AS, rlim_t(limits.memoryBytes), rlim_t(limits.memoryBytes));
    // Past the soft limit the kernel sends SIGXCPU, which ends the process; a second
    // later SIGKILL, which nothing can catch.
    if (limits.cpuSeconds > 0)
        set = set && setLimit(RLIMIT_CPU, rlim_t(limits.cpuSeconds), rlim_t(limits.cpuSeconds) + 1);
    return set;
}

// False when the kernel has no Landlock; nothing is then restricted.
bool DecodeSandbox::readOnlyBeneath(const QStringList &folders)
{
    const long abi = syscall(SYS_landlock_create_ruleset, nullptr, 0,
                             LANDLOCK_CREATE_RULESET_VERSION);
    if (abi < 1)
        return false;
    // The first member of the ruleset's attributes, the only one every version reads.
    const quint64 handledFileRights = fileRightsOf(abi);
    const int ruleset = int(syscall(SYS_landlock_create_ruleset, &handledFileRights,
                                    sizeof handledFileRights, 0));
    if (ruleset < 0)
        return false;
    for (const QString &folder : folders) {
        const int beneath = ::open(QFile::encodeName(folder).constData(), O_PATH | O_CLOEXEC);
        if (beneath < 0)
            continue;
        landlock_path_beneath_attr rule{};
        rule.allowed_access = LANDLOCK_ACCESS_FS_READ_FILE | LANDLOCK_ACCESS_FS_READ_DIR;
        rule.parent_fd = beneath;
        syscall(SYS_landlock_add_rule, ruleset, LANDLOCK_RULE_PATH_BENEATH, &rule, 0);
        ::close(beneath);
    }
    const bool restricted = syscall(SYS_landlock_restrict_self, ruleset, 0) == 0;
    ::close(ruleset);
    return restricted;
}

bool DecodeSandbox::refuseCalls(bool openingToo)
{
    scmp_filter_ctx filter = seccomp_init(SCMP_ACT_ALLOW);
    if (!filter)
        return false;
    bool built = true;
    for (const int call : refusedCalls)
        built = built && seccomp_rule_add(filter, SCMP_ACT_ERRNO(EPERM), call, 0) == 0;
    if (openingToo) {
        for (const int call : openingCalls)
            built = built && seccomp_rule_add(filter, SCMP_ACT_ERRNO(EPERM), call, 0) == 0;
    }
    // Threads (the smooth scaling may use some) but no new processes. clone3 passes
    // its flags in memory, out of the filter's reach: refused as unknown, the C
    // library then falls back on clone.
    scmp_arg_cmp noThread{};
    noThread.arg = 0;
    noThread.op = SCMP_CMP_MASKED_EQ;
    noThread.datum_a = CLONE_THREAD;
    noThread.datum_b = 0;
    built = built
            && seccomp_rule_add(filter, SCMP_ACT_ERRNO(EPERM), SCMP_SYS(clone), 1, noThread) == 0
            && seccomp_rule_add(filter, SCMP_ACT_ERRNO(ENOSYS), SCMP_SYS(clone3), 0) == 0;
    built = built && seccomp_load(filter) == 0;
    seccomp_release(filter);
    // A kernel built without seccomp cannot take the filter: the decode then goes on
    // with its limits (and Landlock, where the kernel has that).
    return built || (prctl(PR_GET_SECCOMP) < 0 && errno == EINVAL);
}
