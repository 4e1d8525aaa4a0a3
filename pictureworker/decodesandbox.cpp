#include "decodesandbox.h"

#include <cerrno>
#include <initializer_list>

#include <sched.h>
#include <seccomp.h>
#include <sys/resource.h>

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

// Calls that open or make files, reach the network, start programs or reach into
// other processes. A decoder needs none of them once its input is open.
const std::initializer_list<int> refusedCalls = {
    SCMP_SYS(open), SCMP_SYS(openat), SCMP_SYS(openat2), SCMP_SYS(creat),
    SCMP_SYS(open_by_handle_at), SCMP_SYS(name_to_handle_at),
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

bool DecodeSandbox::enter(const Limits &limits)
{
    return setLimits(limits) && refuseOpening();
}

bool DecodeSandbox::setLimits(const Limits &limits)
{
    bool set = setLimit(RLIMIT_CORE, 0, 0) && setLimit(RLIMIT_FSIZE, 0, 0);
    if (limits.memoryBytes > 0 && canLimitAddressSpace)
        set = set && setLimit(RLIMIT_AS, rlim_t(limits.memoryBytes), rlim_t(limits.memoryBytes));
    // Past the soft limit the kernel sends SIGXCPU, which ends the process; a second
    // later SIGKILL, which nothing can catch.
    if (limits.cpuSeconds > 0)
        set = set && setLimit(RLIMIT_CPU, rlim_t(limits.cpuSeconds), rlim_t(limits.cpuSeconds) + 1);
    return set;
}

bool DecodeSandbox::refuseOpening()
{
    scmp_filter_ctx filter = seccomp_init(SCMP_ACT_ALLOW);
    if (!filter)
        return false;
    bool built = true;
    for (const int call : refusedCalls)
        built = built && seccomp_rule_add(filter, SCMP_ACT_ERRNO(EPERM), call, 0) == 0;
    // Threads (the smooth scaling may use some) but no new processes. clone3 passes
    // its flags in memory, out of the filter's reach: refused as unknown, the C
    // library then falls back on clone.
    built = built
            && seccomp_rule_add(filter, SCMP_ACT_ERRNO(EPERM), SCMP_SYS(clone), 1,
                                SCMP_A0(SCMP_CMP_MASKED_EQ, CLONE_THREAD, 0))
                       == 0
            && seccomp_rule_add(filter, SCMP_ACT_ERRNO(ENOSYS), SCMP_SYS(clone3), 0) == 0;
    built = built && seccomp_load(filter) == 0;
    seccomp_release(filter);
    return built;
}
