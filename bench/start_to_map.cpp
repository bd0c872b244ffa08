// Times a program's start as a user sees it: from the exec of the program to the first window
// that the X server maps on the screen (a child of the root: a window manager's frame, or an
// override-redirect window), whatever window it is.
//
//   start_to_map [--after-map MS] [--term] [--timeout MS] -- program [arguments...]
//
// The watch on the root (SubstructureNotify) is in place before the clock starts; the clock
// starts just before fork and stops when the MapNotify event is read, so neither a shell nor a
// polling interval lies in what is measured. Prints the milliseconds (or "none" when the program
// ended or the timeout passed first) and the mapped window's id, then the CPU time that the
// program's threads had used by then and the time they had waited for a CPU (the scheduler's
// own counts: on a loaded machine the first grows little while the wall time grows a lot). Then the program is ended,
// by SIGKILL unless --term is given (SIGTERM, as a session end; SIGKILL after 3 s), after
// --after-map milliseconds, and waited for, so that its instance lock is free again when this
// returns. Exit status: 0 when a window mapped, 1 otherwise, 2 on a usage error.

#include <cerrno>
#include <dirent.h>
#include <fstream>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <poll.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

namespace {

double NowMs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

// Reaps the child if it has ended; true when it is gone.
bool Reaped(pid_t pid) {
    int status = 0;
    const pid_t r = waitpid(pid, &status, WNOHANG);
    return r == pid || (r < 0 && errno == ECHILD);
}

void EndChild(pid_t pid, bool term) {
    if (Reaped(pid)) return;
    if (term) {
        kill(pid, SIGTERM);
        const double until = NowMs() + 3000;
        while (NowMs() < until) {
            if (Reaped(pid)) return;
            usleep(2000);
        }
    }
    kill(pid, SIGKILL);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
}

// The CPU time of all the process's threads and their time waiting in a run queue, in ms, from
// /proc/<pid>/task/<tid>/schedstat (nanoseconds).
void SchedTimes(pid_t pid, double& cpu, double& waiting) {
    cpu = waiting = 0;
    const std::string dir = "/proc/" + std::to_string(pid) + "/task";
    DIR* d = opendir(dir.c_str());
    if (!d) return;
    while (dirent* e = readdir(d)) {
        if (e->d_name[0] == '.') continue;
        std::ifstream in(dir + "/" + e->d_name + "/schedstat");
        double run = 0, wait = 0;
        if (in >> run >> wait) {
            cpu += run / 1e6;
            waiting += wait / 1e6;
        }
    }
    closedir(d);
}

int Usage() {
    std::fprintf(stderr, "usage: start_to_map [--after-map MS] [--term] [--timeout MS] -- program [arguments...]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    int afterMap = 0;
    int timeout = 10000;
    bool term = false;
    int i = 1;
    for (; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--") {
            ++i;
            break;
        }
        if (a == "--term") term = true;
        else if (a == "--after-map" && i + 1 < argc) afterMap = std::atoi(argv[++i]);
        else if (a == "--timeout" && i + 1 < argc) timeout = std::atoi(argv[++i]);
        else return Usage();
    }
    if (i >= argc) return Usage();

    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) {
        std::fprintf(stderr, "start_to_map: no X display\n");
        return 1;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    // Checked, so that the selection is known to be in force before the clock starts.
    if (xcb_generic_error_t* e = xcb_request_check(c, xcb_change_window_attributes_checked(c, root, XCB_CW_EVENT_MASK, &mask))) {
        std::fprintf(stderr, "start_to_map: cannot watch the root window (error %d)\n", e->error_code);
        std::free(e);
        return 1;
    }
    // Whatever was mapped before the start does not count.
    while (xcb_generic_event_t* ev = xcb_poll_for_event(c)) std::free(ev);

    const double t0 = NowMs();
    const pid_t pid = fork();
    if (pid < 0) {
        std::perror("start_to_map: fork");
        return 1;
    }
    if (pid == 0) {
        close(xcb_get_file_descriptor(c));
        execvp(argv[i], argv + i);
        std::fprintf(stderr, "start_to_map: cannot run %s: %s\n", argv[i], std::strerror(errno));
        _exit(127);
    }

    double mappedAt = -1;
    xcb_window_t mapped = 0;
    const int fd = xcb_get_file_descriptor(c);
    while (mappedAt < 0 && NowMs() - t0 < timeout) {
        while (xcb_generic_event_t* ev = xcb_poll_for_event(c)) {
            if ((ev->response_type & 0x7f) == XCB_MAP_NOTIFY && mappedAt < 0) {
                mappedAt = NowMs();
                mapped = reinterpret_cast<xcb_map_notify_event_t*>(ev)->window;
            }
            std::free(ev);
        }
        if (mappedAt >= 0 || xcb_connection_has_error(c)) break;
        if (Reaped(pid)) break;  // ended without a window
        pollfd p{fd, POLLIN, 0};
        poll(&p, 1, 5);
    }

    if (mappedAt >= 0) {
        double cpu = 0, waiting = 0;
        SchedTimes(pid, cpu, waiting);
        std::printf("%.2f 0x%x cpu %.2f wait %.2f\n", mappedAt - t0, unsigned(mapped), cpu, waiting);
        std::fflush(stdout);
        if (afterMap > 0) usleep(useconds_t(afterMap) * 1000);
    } else {
        std::printf("none\n");
        std::fflush(stdout);
    }
    EndChild(pid, term);
    xcb_disconnect(c);
    return mappedAt >= 0 ? 0 : 1;
}
