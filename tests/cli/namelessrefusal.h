#pragma once

#include <cerrno>
#include <cstddef>
#include <fcntl.h>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/syscall.h>

// Makes every file system look, to the calling process and to whatever it
// then runs, like one that cannot make a nameless file (NFS, vfat, FUSE):
// an open() with O_TMPFILE fails with EOPNOTSUPP, as it does there, and
// everything else goes through. A seccomp filter, meant for a child
// process before it runs the tool (QProcess::setChildProcessModifier).
class NamelessRefusal {
public:
    // Whether this machine's architecture is one the filter knows.
    static constexpr bool kKnown =
#if defined(__x86_64__) || defined(__aarch64__)
        true;
#else
        false;
#endif

    // False when the filter could not be set.
    static bool install()
    {
#if defined(__x86_64__)
        constexpr unsigned kArch = AUDIT_ARCH_X86_64;
#elif defined(__aarch64__)
        constexpr unsigned kArch = AUDIT_ARCH_AARCH64;
#else
        constexpr unsigned kArch = 0;
        return false;
#endif
        // The flags' low 32 bits: openat's third argument.
        constexpr unsigned kFlags = offsetof(seccomp_data, args) + 2 * sizeof(__u64)
#if __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
                                    + 4
#endif
            ;
        sock_filter program[] = {
            BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
            BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, kArch, 1, 0),
            BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
            BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
            BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_openat, 1, 0),
            BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
            BPF_STMT(BPF_LD | BPF_W | BPF_ABS, kFlags),
            // O_TMPFILE holds O_DIRECTORY: only its own bit says it.
            BPF_JUMP(BPF_JMP | BPF_JSET | BPF_K, O_TMPFILE & ~O_DIRECTORY, 0, 1),
            BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | (EOPNOTSUPP & SECCOMP_RET_DATA)),
            BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        };
        const sock_fprog filter{static_cast<unsigned short>(sizeof program / sizeof *program),
                                program};
        return ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0
               && ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &filter) == 0;
    }
};
