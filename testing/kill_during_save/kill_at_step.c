// Preloaded into a program to kill it in the middle of saving a settings file: every fsync of
// a file and every rename onto a file whose path contains $KILL_MATCH is one step of a save;
// the process sends itself SIGKILL just before step $KILL_AT_STEP (1, 2, ...). With
// $KILL_LOG set, each step appends its number to that file, so that a run without a kill
// tells how many steps a save takes. Used by scripts/kill-during-save.sh.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

static int steps;

static int Matches(const char* path) {
    const char* match = getenv("KILL_MATCH");
    return match && *match && path && strstr(path, match);
}

static int FdMatches(int fd) {
    char link[64], path[4096];
    snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    ssize_t n = readlink(link, path, sizeof path - 1);
    if (n < 0) return 0;
    path[n] = 0;
    return Matches(path);
}

static void Step(void) {
    ++steps;
    const char* log = getenv("KILL_LOG");
    if (log) {
        int fd = open(log, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
        if (fd >= 0) {
            char line[32];
            int n = snprintf(line, sizeof line, "%d\n", steps);
            if (write(fd, line, (size_t)n) < 0) {
            }
            close(fd);
        }
    }
    const char* at = getenv("KILL_AT_STEP");
    if (at && atoi(at) == steps) kill(getpid(), SIGKILL);
}

int fsync(int fd) {
    static int (*real)(int);
    if (!real) real = (int (*)(int))dlsym(RTLD_NEXT, "fsync");
    if (FdMatches(fd)) Step();
    return real(fd);
}

int rename(const char* from, const char* to) {
    static int (*real)(const char*, const char*);
    if (!real) real = (int (*)(const char*, const char*))dlsym(RTLD_NEXT, "rename");
    if (Matches(to)) Step();
    return real(from, to);
}
