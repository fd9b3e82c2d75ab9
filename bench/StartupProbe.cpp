// Time from exec to the first frame of a program's 162 x 251 window: the
// probe watches every new top-level window for its first drawing. Qt gives its
// windows no background, so the server paints nothing into them on the map;
// the first damage is the program's own first frame.
#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <sys/wait.h>
#include <unistd.h>

namespace {

pid_t child = 0;

// A program that never draws its window must not hang the benchmark.
void GiveUp(int)
{
    kill(child, SIGTERM);
    const char message[] = "startup-probe: no frame of a 162 x 251 window within 20 s\n";
    [[maybe_unused]] const ssize_t written = write(2, message, sizeof message - 1);
    _exit(1);
}

// A window may be gone before its attributes are asked for.
int IgnoreError(Display*, XErrorEvent*)
{
    return 0;
}

bool IsTheCharactersWindow(Display* display, Window window)
{
    XWindowAttributes attributes;
    return XGetWindowAttributes(display, window, &attributes) && attributes.width == 162 && attributes.height == 251;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: startup-probe PROGRAM [ARGS...]\n");
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "startup-probe: no X display\n");
        return 2;
    }
    int damageEvent = 0;
    int damageError = 0;
    if (!XDamageQueryExtension(display, &damageEvent, &damageError)) {
        std::fprintf(stderr, "startup-probe: the X server has no DAMAGE extension\n");
        return 2;
    }
    XSetErrorHandler(IgnoreError);
    const Window root = DefaultRootWindow(display);
    XSelectInput(display, root, SubstructureNotifyMask);
    XSync(display, False);

    const auto start = std::chrono::steady_clock::now();
    child = fork();
    if (child == 0) {
        execv(argv[1], argv + 1);
        _exit(127);
    }
    signal(SIGALRM, GiveUp);
    alarm(20);
    double seconds = -1;
    while (seconds < 0) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == CreateNotify && event.xcreatewindow.parent == root) {
            // Watched from its creation, so that no drawing can come first.
            XDamageCreate(display, event.xcreatewindow.window, XDamageReportNonEmpty);
            XFlush(display);
        } else if (event.type == damageEvent + XDamageNotify) {
            const auto& damage = reinterpret_cast<const XDamageNotifyEvent&>(event);
            if (IsTheCharactersWindow(display, damage.drawable))
                seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        }
    }
    kill(child, SIGTERM);
    waitpid(child, nullptr, 0);
    std::printf("%.4f\n", seconds);
    XCloseDisplay(display);
    return 0;
}
