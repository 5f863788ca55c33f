// norvalt-bench's startup row: process start to the first painted frame;
// baseline: the same for an empty window. Each start is this program run
// again as a child (--startup-probe), which writes one byte to a pipe once it
// has painted: posix_spawn and a pipe, which is why bench/ is left out of
// the Windows build.
#include "bench/Bench.h"

#include <QApplication>
#include <QImage>
#include <QWidget>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "app/Form1.h"
#include "toolkit/Application.h"

extern char** environ;

namespace norvalt::bench {

namespace {

double StartupOf(const char* self, const char* mode) {
    const auto t0 = Clock::now();
    int pipefd[2];
    if (pipe(pipefd) != 0) {
        return -1;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipefd[1], 1);
    posix_spawn_file_actions_addclose(&actions, pipefd[0]);
    char* argv[] = {const_cast<char*>(self), const_cast<char*>("--startup-probe"), const_cast<char*>(mode),
                    nullptr};
    pid_t pid = 0;
    if (posix_spawn(&pid, self, &actions, nullptr, argv, environ) != 0) {
        return -1;
    }
    close(pipefd[1]);
    char c = 0;
    const auto got = read(pipefd[0], &c, 1);
    const auto t1 = Clock::now();
    close(pipefd[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    posix_spawn_file_actions_destroy(&actions);
    return got == 1 ? Seconds(t0, t1) : -1;
}

} // namespace

// The child of a start: the window (or, for "empty", a bare widget of its
// size) shown and painted, then one byte to the standard output.
int StartupProbe(int argc, char** argv, const std::string& mode) {
    TApplication app(argc, argv);
    if (mode == "empty") {
        QWidget w;
        w.resize(1525, 730);
        w.show();
        (void)w.grab();
    } else {
        TForm1 form;
        form.Show();
        (void)form.Widget()->grab();
    }
    (void)!write(1, "x", 1);
    return 0;
}

// The best of three starts of the window, beside the best of three of an
// empty one.
void StartupRow(const char* self, const std::function<void(Row)>& report) {
    const double startup = Best(3, [&] { return StartupOf(self, "form"); });
    const double empty = Best(3, [&] { return StartupOf(self, "empty"); });
    report({"startup", 0, startup, "s", empty});
}

} // namespace norvalt::bench
