#pragma once
// What the browser build's libc (Emscripten's) lacks of the Linux calls the services use; the
// web build includes this in every services file.
#include <fcntl.h>
#include <unistd.h>
#include <cerrno>
#include <cstdio>

#ifndef RENAME_NOREPLACE
#define RENAME_NOREPLACE 1u
// Linux's rename that can refuse to replace. The page's file system has one thread, so
// checking first and renaming then keeps that promise.
inline int renameat2(int fromDir, const char* from, int toDir, const char* to, unsigned flags) {
    if ((flags & RENAME_NOREPLACE) != 0 && ::faccessat(toDir, to, F_OK, 0) == 0) {
        errno = EEXIST;
        return -1;
    }
    return ::renameat(fromDir, from, toDir, to);
}
#endif
