// A timed run of the editor on a private X server beside a plain GTK program (PlainGtk.cpp), the two measured in
// turn within one run so that both see the same machine load:
//   key    from an XTest key press (Left and Right by turns: the camera keys on a new map) until pixels of the view
//          change on the X server, polled with XShm
//   drag   from an XTest pointer step with the left button held (turning the camera) until pixels change
//   idle   processor time over some seconds of the editor on a new map and of plain programs with a timer that
//          does nothing every 33 ms, one that repaints every 500 ms, and both
//   frame  the editor's frame of a new map on the graphics layer's device, drawn here
// Usage: KeyToScreenBench [--rounds N] [--idle-seconds S] [--editor PATH] [--plain PATH]

#include "TslDx8App.h"

#include "WindowSurface.h"
#include "windows.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

TslDx8App g_App;

namespace {

constexpr int kClientWidth = 800, kClientHeight = 600;
constexpr int kProbeX = 100, kProbeY = 100, kProbeWidth = 600, kProbeHeight = 400; // inside the editor's view
constexpr int kScreenWidth = 2480, kScreenHeight = 1300;
constexpr double kStillMs = 150, kSettleLimitMs = 3000, kChangeLimitMs = 2000;

// ---- Clocks, statistics, processes ------------------------------------------------------------------------------

double NowMs()
{
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

void SleepMs(double ms)
{
    if (ms <= 0) return;
    timespec t{static_cast<time_t>(ms / 1000), static_cast<long>((ms - static_cast<time_t>(ms / 1000) * 1000) * 1e6)};
    nanosleep(&t, nullptr);
}

struct Spread {
    double median = 0, low = 0, high = 0;
    size_t count = 0;
};

Spread SpreadOf(std::vector<double> v)
{
    Spread s;
    s.count = v.size();
    if (v.empty()) return s;
    std::sort(v.begin(), v.end());
    s.median = v[v.size() / 2];
    s.low = v.front();
    s.high = v.back();
    return s;
}

std::string LoadAverage()
{
    std::ifstream in("/proc/loadavg");
    std::string one, five, fifteen;
    in >> one >> five >> fifteen;
    return one + " " + five + " " + fifteen;
}

// Thrown on a failure of the run: the objects of the run end their processes as the stack unwinds.
struct Failure {
    std::string why;
};

[[noreturn]] void Fail(const std::string& why)
{
    throw Failure{why};
}

// A child process, ended (SIGTERM) and reaped when the object goes.
class Child {
  public:
    Child(const std::vector<std::string>& argv, const std::vector<std::string>& env, const std::string& folder,
          int keepFd = -1)
    {
        pid_ = fork();
        if (pid_ < 0) Fail("fork failed");
        if (pid_ > 0) return;
        std::vector<char*> args, envp;
        for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        for (const auto& e : env) envp.push_back(const_cast<char*>(e.c_str()));
        args.push_back(nullptr);
        envp.push_back(nullptr);
        const int quiet = open((folder + "/" + Base(argv[0]) + ".log").c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        if (quiet >= 0) {
            dup2(quiet, 1);
            dup2(quiet, 2);
        }
        for (int fd = 3; fd < 1024; ++fd)
            if (fd != keepFd) close(fd);
        if (chdir(folder.c_str()) != 0) _exit(127);
        execvpe(argv[0].c_str(), args.data(), envp.data()); // a name without a folder is looked up in PATH
        _exit(127);
    }
    ~Child()
    {
        if (!Running()) return;
        kill(pid_, SIGTERM);
        for (int i = 0; i < 200 && Running(); ++i) SleepMs(10);
        if (!Running()) return;
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;
    pid_t Pid() const { return pid_; }
    // False once the process has ended (it is then reaped).
    bool Running()
    {
        if (!ended_ && waitpid(pid_, nullptr, WNOHANG) != 0) ended_ = true;
        return !ended_;
    }

  private:
    static std::string Base(const std::string& path) { return path.substr(path.rfind('/') + 1); }
    pid_t pid_ = -1;
    bool ended_ = false;
};

// ---- Processor time from /proc --------------------------------------------------------------------------------

struct ThreadTimes {
    double runMs = 0; // on a processor (schedstat)
    long wakeUps = 0; // voluntary context switches: each is one wait that ended
};

struct ProcessTimes {
    double ticksMs = 0; // utime + stime of the whole process, threads gone included
    std::map<int, ThreadTimes> threads;
};

std::string ReadWhole(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

ProcessTimes TimesOf(pid_t pid)
{
    ProcessTimes t;
    const std::string stat = ReadWhole("/proc/" + std::to_string(pid) + "/stat");
    const size_t close = stat.rfind(')');
    if (close != std::string::npos) {
        std::istringstream fields(stat.substr(close + 2));
        std::vector<std::string> f;
        for (std::string w; fields >> w;) f.push_back(w);
        if (f.size() > 12) t.ticksMs = (std::stod(f[11]) + std::stod(f[12])) * 1000.0 / sysconf(_SC_CLK_TCK);
    }
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    DIR* dir = opendir(tasks.c_str());
    if (!dir) return t;
    while (dirent* e = readdir(dir)) {
        if (e->d_name[0] == '.') continue;
        const std::string task = tasks + "/" + e->d_name;
        ThreadTimes& th = t.threads[std::atoi(e->d_name)];
        std::istringstream sched(ReadWhole(task + "/schedstat"));
        double ns = 0;
        sched >> ns;
        th.runMs = ns / 1e6;
        std::istringstream status(ReadWhole(task + "/status"));
        for (std::string line; std::getline(status, line);)
            if (line.rfind("voluntary_ctxt_switches:", 0) == 0) th.wakeUps = std::atol(line.c_str() + 24);
    }
    closedir(dir);
    return t;
}

struct IdleFigures {
    double processShare = 0; // % of one core, every thread
    double mainShare = 0;    // % of one core, the main (UI) thread
    double mainWakeUps = 0;  // per second
    double usPerWakeUp = 0;  // main thread's processor time per wake-up
};

IdleFigures IdleBetween(const ProcessTimes& a, const ProcessTimes& b, pid_t pid, double seconds)
{
    IdleFigures f;
    double threadsMs = 0;
    for (const auto& [tid, end] : b.threads) {
        const auto start = a.threads.find(tid);
        threadsMs += end.runMs - (start == a.threads.end() ? 0 : start->second.runMs);
    }
    f.processShare = std::max(threadsMs, b.ticksMs - a.ticksMs) / (seconds * 10.0);
    const auto s = a.threads.find(pid), e = b.threads.find(pid);
    if (s != a.threads.end() && e != b.threads.end()) {
        const double ms = e->second.runMs - s->second.runMs;
        const long wakes = e->second.wakeUps - s->second.wakeUps;
        f.mainShare = ms / (seconds * 10.0);
        f.mainWakeUps = wakes / seconds;
        f.usPerWakeUp = wakes > 0 ? ms * 1e3 / wakes : 0;
    }
    return f;
}

// ---- The private X server ----------------------------------------------------------------------------------------

class Screen {
  public:
    explicit Screen(const std::string& display)
    {
        for (int i = 0; i < 100 && !dpy_; ++i) {
            dpy_ = XOpenDisplay(display.c_str());
            if (!dpy_) SleepMs(50);
        }
        if (!dpy_) Fail("cannot open the private display " + display);
        int event, error, major, minor;
        Bool pixmaps;
        if (!XTestQueryExtension(dpy_, &event, &error, &major, &minor)) Fail("the X server has no XTest");
        if (!XShmQueryVersion(dpy_, &major, &minor, &pixmaps)) Fail("the X server has no MIT-SHM");
        root_ = DefaultRootWindow(dpy_);
        XWindowAttributes rootAttributes;
        XGetWindowAttributes(dpy_, root_, &rootAttributes);
        image_ = XShmCreateImage(dpy_, rootAttributes.visual, rootAttributes.depth, ZPixmap, nullptr, &shm_,
                                 kProbeWidth, kProbeHeight);
        shm_.shmid =
            shmget(IPC_PRIVATE, static_cast<size_t>(image_->bytes_per_line) * image_->height, IPC_CREAT | 0600);
        shm_.shmaddr = image_->data = static_cast<char*>(shmat(shm_.shmid, nullptr, 0));
        shm_.readOnly = False;
        XShmAttach(dpy_, &shm_);
        XSync(dpy_, False);
        shmctl(shm_.shmid, IPC_RMID, nullptr);
        pidAtom_ = XInternAtom(dpy_, "_NET_WM_PID", False);
    }
    ~Screen()
    {
        XShmDetach(dpy_, &shm_);
        XDestroyImage(image_);
        shmdt(shm_.shmaddr);
        XCloseDisplay(dpy_);
    }

    // The largest viewable top-level window of process pid, at least a client area wide.
    Window WaitWindow(Child& program, double limitMs)
    {
        const double start = NowMs();
        while (NowMs() - start < limitMs) {
            if (!program.Running()) Fail("a program ended before it showed its window");
            Window rootReturn, parent, *children = nullptr;
            unsigned count = 0;
            Window found = 0;
            if (XQueryTree(dpy_, root_, &rootReturn, &parent, &children, &count)) {
                for (unsigned i = 0; i < count && !found; ++i) {
                    XWindowAttributes a;
                    if (!XGetWindowAttributes(dpy_, children[i], &a) || a.map_state != IsViewable ||
                        a.width < kClientWidth)
                        continue;
                    if (PidOf(children[i]) == program.Pid()) found = children[i];
                }
                XFree(children);
            }
            if (found) return found;
            SleepMs(50);
        }
        Fail("no window appeared");
    }

    // Places the window with its top-left corner at (x, y); returns the client area's origin on the screen (the
    // client area is the window's bottom 800 x 600: a menu bar lies above it).
    void Place(Window w, int x, int y, int& clientX, int& clientY)
    {
        XMoveWindow(dpy_, w, x, y);
        XSync(dpy_, False);
        XWindowAttributes a;
        for (int i = 0; i < 100; ++i) {
            XGetWindowAttributes(dpy_, w, &a);
            if (a.x == x && a.y == y) break;
            SleepMs(20);
        }
        clientX = a.x;
        clientY = a.y + a.height - kClientHeight;
    }

    // The probe rectangle of a client area, from the screen.
    std::vector<char> Capture(int clientX, int clientY)
    {
        XShmGetImage(dpy_, root_, image_, clientX + kProbeX, clientY + kProbeY, AllPlanes);
        return std::vector<char>(image_->data,
                                 image_->data + static_cast<size_t>(image_->bytes_per_line) * image_->height);
    }
    bool Differs(int clientX, int clientY, const std::vector<char>& reference)
    {
        XShmGetImage(dpy_, root_, image_, clientX + kProbeX, clientY + kProbeY, AllPlanes);
        return std::memcmp(image_->data, reference.data(), reference.size()) != 0;
    }

    // Waits until the probe rectangle has not changed for kStillMs.
    void Settle(int clientX, int clientY)
    {
        const double start = NowMs();
        std::vector<char> last = Capture(clientX, clientY);
        double stillSince = NowMs();
        while (NowMs() - stillSince < kStillMs && NowMs() - start < kSettleLimitMs) {
            SleepMs(5);
            if (Differs(clientX, clientY, last)) {
                last = Capture(clientX, clientY);
                stillSince = NowMs();
            }
        }
    }

    // Milliseconds from act() until the probe rectangle differs from what it showed before; -1 when it does not
    // within kChangeLimitMs.
    double TimeToChange(int clientX, int clientY, const std::function<void()>& act)
    {
        const std::vector<char> before = Capture(clientX, clientY);
        const double start = NowMs();
        act();
        XFlush(dpy_);
        while (NowMs() - start < kChangeLimitMs) {
            if (Differs(clientX, clientY, before)) return NowMs() - start;
            SleepMs(0.2);
        }
        return -1;
    }

    void Focus(Window w)
    {
        XSetInputFocus(dpy_, w, RevertToPointerRoot, CurrentTime);
        XSync(dpy_, False);
    }
    void Key(KeySym sym, bool down) { XTestFakeKeyEvent(dpy_, XKeysymToKeycode(dpy_, sym), down, CurrentTime); }
    void MovePointer(int x, int y) { XTestFakeMotionEvent(dpy_, -1, x, y, CurrentTime); }
    void Button(bool down) { XTestFakeButtonEvent(dpy_, 1, down, CurrentTime); }
    void Sync() { XSync(dpy_, False); }

  private:
    pid_t PidOf(Window w)
    {
        Atom type;
        int format;
        unsigned long items, after;
        unsigned char* data = nullptr;
        pid_t pid = 0;
        if (XGetWindowProperty(dpy_, w, pidAtom_, 0, 1, False, XA_CARDINAL, &type, &format, &items, &after, &data) ==
                Success &&
            data && items == 1)
            pid = static_cast<pid_t>(*reinterpret_cast<unsigned long*>(data));
        if (data) XFree(data);
        return pid;
    }

    Display* dpy_ = nullptr;
    Window root_ = 0;
    XImage* image_ = nullptr;
    XShmSegmentInfo shm_{};
    Atom pidAtom_ = 0;
};

// Xvfb on the first free display number; stopped when the object goes.
class PrivateServer {
  public:
    explicit PrivateServer(const std::string& folder)
    {
        int fds[2];
        if (pipe(fds) != 0) Fail("pipe failed");
        const std::string size = std::to_string(kScreenWidth) + "x" + std::to_string(kScreenHeight) + "x24";
        server_ =
            std::make_unique<Child>(std::vector<std::string>{"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen",
                                                             "0", size, "-nolisten", "tcp", "-noreset"},
                                    std::vector<std::string>{}, folder, fds[1]);
        close(fds[1]);
        std::string number;
        char c;
        while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
        close(fds[0]);
        if (number.empty()) Fail("Xvfb did not start (is it installed?)");
        display_ = ":" + number;
    }
    const std::string& Display() const { return display_; }

  private:
    std::unique_ptr<Child> server_;
    std::string display_;
};

// ---- The editor's frame ------------------------------------------------------------------------------------------

// The median time of the editor's frame of a new map in an 800 x 600 client area on the graphics layer's device.
double NewMapFrameMs(int frames)
{
    HWND__ window{};
    plat::AttachSurface(&window, kClientWidth, kClientHeight);
    TslDx8App& r = g_App;
    double median = -1;
    if (r.TslDx8_Device_Init(&window) >= 0 && r.TslDx8_Overlay_Load(nullptr)) {
        TslDx8MapRecord doc{};
        r.TslDx8_Map_Init(&doc);
        r.TslDx8_ViewRect_Set(RECT{0, 28, kClientWidth, kClientHeight - 20}); // between the tool and status bars
        r.TslDx8_View_Set(static_cast<int8_t>(doc.header.cullMode), static_cast<int8_t>(doc.header.rightHanded),
                          static_cast<int8_t>(doc.header.axisFlags));
        r.TslDx8_Map_FocusMove(&doc, 0, 0, 0, 0);
        r.blinkCount = 3;
        std::vector<double> times;
        for (int i = 0; i < frames + 5; ++i) {
            const double start = NowMs();
            r.TslDx8_Frame_Render(&doc);
            if (i >= 5) times.push_back(NowMs() - start); // the first frames compile shaders
        }
        median = SpreadOf(times).median;
        r.TslDx8_Map_Delete(&doc);
    }
    r.TslDx8_Overlay_Release();
    r.TslDx8_Device_Release();
    plat::DetachSurface(&window);
    return median;
}

// ---- The run -----------------------------------------------------------------------------------------------------

struct Target {
    Window window;
    int clientX, clientY; // of the client area on the screen
};

struct Options {
    int rounds = 40;
    double idleSeconds = 10;
    std::string editor = TSL_EDITOR_PATH;
    std::string plain = TSL_PLAIN_PATH;
};

Options ParseOptions(int argc, char** argv)
{
    Options o;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string name = argv[i], value = argv[i + 1];
        if (name == "--rounds")
            o.rounds = std::max(1, std::atoi(value.c_str()));
        else if (name == "--idle-seconds")
            o.idleSeconds = std::max(1.0, std::atof(value.c_str()));
        else if (name == "--editor")
            o.editor = value;
        else if (name == "--plain")
            o.plain = value;
        else
            Fail("unknown option " + name);
    }
    return o;
}

std::vector<std::string> ProgramEnvironment(const std::string& display, const std::string& folder)
{
    std::vector<std::string> env;
    const char* const replaced[] = {"DISPLAY=", "WAYLAND_DISPLAY=", "HOME=", "XDG_CONFIG_HOME=", "GDK_BACKEND="};
    for (char** e = environ; *e; ++e) {
        const std::string var = *e;
        if (std::none_of(std::begin(replaced), std::end(replaced), [&](const char* r) { return var.rfind(r, 0) == 0; }))
            env.push_back(var);
    }
    env.push_back("DISPLAY=" + display);
    env.push_back("GDK_BACKEND=x11");
    env.push_back("HOME=" + folder);
    env.push_back("XDG_CONFIG_HOME=" + folder + "/config");
    env.push_back("NO_AT_BRIDGE=1");
    env.push_back("GSETTINGS_BACKEND=memory");
    return env;
}

void PrintSpread(const char* what, const Spread& s, size_t missed)
{
    std::printf("  %-28s median %6.2f ms  range %6.2f - %6.2f ms  (%zu rounds, %zu without a change)\n", what, s.median,
                s.low, s.high, s.count, missed);
}

void PrintIdle(const char* what, const IdleFigures& f)
{
    std::printf("  %-34s %5.2f%% of a core; main thread %5.2f%%, %5.1f wake-ups/s, %6.1f us per wake-up\n", what,
                f.processShare, f.mainShare, f.mainWakeUps, f.usPerWakeUp);
}

void Run(const Options& options, const std::string& folder)
{
    const std::string loadBefore = LoadAverage();

    const double frameMs = NewMapFrameMs(60);
    std::printf("editor frame of a new map: median %.2f ms\n", frameMs);

    PrivateServer server(folder);
    const std::vector<std::string> env = ProgramEnvironment(server.Display(), folder);
    Screen screen(server.Display());
    Child editor({options.editor}, env, folder);
    Child plain({options.plain}, env, folder);
    Target targets[] = {{screen.WaitWindow(editor, 30000), 0, 0}, {screen.WaitWindow(plain, 30000), 0, 0}};
    screen.Place(targets[0].window, 0, 0, targets[0].clientX, targets[0].clientY);
    screen.Place(targets[1].window, 840, 0, targets[1].clientX, targets[1].clientY);
    SleepMs(1000); // start-up done

    // Keys: Left and Right by turns; the order of the two programs changes every round.
    std::vector<double> keyTimes[2], dragTimes[2];
    size_t keyMissed[2] = {}, dragMissed[2] = {};
    for (int round = 0; round < options.rounds; ++round) {
        for (int k = 0; k < 2; ++k) {
            const int t = (round + k) % 2;
            Target& target = targets[t];
            screen.Focus(target.window);
            screen.Settle(target.clientX, target.clientY);
            const KeySym key = round % 2 ? XK_Right : XK_Left;
            const double ms = screen.TimeToChange(target.clientX, target.clientY, [&] { screen.Key(key, true); });
            screen.Key(key, false);
            screen.Sync();
            if (ms < 0)
                ++keyMissed[t];
            else
                keyTimes[t].push_back(ms);
        }
    }
    // Drags: the left button goes down at the middle of the client area; one step of 10 pixels, right and left by
    // turns, then the button goes up.
    for (int round = 0; round < options.rounds; ++round) {
        for (int k = 0; k < 2; ++k) {
            const int t = (round + k) % 2;
            Target& target = targets[t];
            const int x = target.clientX + kClientWidth / 2, y = target.clientY + kClientHeight / 2;
            screen.MovePointer(x, y);
            screen.Sync();
            screen.Settle(target.clientX, target.clientY);
            screen.Button(true);
            screen.Sync();
            screen.Settle(target.clientX, target.clientY);
            const int step = round % 2 ? -10 : 10;
            const double ms =
                screen.TimeToChange(target.clientX, target.clientY, [&] { screen.MovePointer(x + step, y); });
            screen.Button(false);
            screen.Sync();
            if (ms < 0)
                ++dragMissed[t];
            else
                dragTimes[t].push_back(ms);
        }
    }
    const std::string loadAfterLatency = LoadAverage();

    // Idle: the pointer off every window; the plain programs with timers start now and all are measured at once.
    screen.MovePointer(kScreenWidth - 10, kScreenHeight - 10);
    screen.Sync();
    Child idle33({options.plain, "--idle-timer", "33"}, env, folder);
    Child paint500({options.plain, "--paint-timer", "500"}, env, folder);
    Child both({options.plain, "--idle-timer", "33", "--paint-timer", "500"}, env, folder);
    int x, y;
    screen.Place(screen.WaitWindow(idle33, 30000), 1680, 0, x, y);
    screen.Place(screen.WaitWindow(paint500, 30000), 0, 660, x, y);
    screen.Place(screen.WaitWindow(both, 30000), 840, 660, x, y);
    SleepMs(2000);
    Child* idlers[] = {&editor, &plain, &idle33, &paint500, &both};
    ProcessTimes before[5], after[5];
    for (int i = 0; i < 5; ++i) before[i] = TimesOf(idlers[i]->Pid());
    const double idleStart = NowMs();
    SleepMs(options.idleSeconds * 1000);
    const double idleSeconds = (NowMs() - idleStart) / 1000;
    for (int i = 0; i < 5; ++i) after[i] = TimesOf(idlers[i]->Pid());
    IdleFigures idle[5];
    for (int i = 0; i < 5; ++i) idle[i] = IdleBetween(before[i], after[i], idlers[i]->Pid(), idleSeconds);
    const std::string loadAfter = LoadAverage();

    const Spread editorKey = SpreadOf(keyTimes[0]), plainKey = SpreadOf(keyTimes[1]);
    const Spread editorDrag = SpreadOf(dragTimes[0]), plainDrag = SpreadOf(dragTimes[1]);
    std::printf("load average: %s at the start, %s after the latency rounds, %s at the end\n", loadBefore.c_str(),
                loadAfterLatency.c_str(), loadAfter.c_str());
    std::printf("key press to changed pixels:\n");
    PrintSpread("editor (Left/Right, new map)", editorKey, keyMissed[0]);
    PrintSpread("plain GTK program", plainKey, keyMissed[1]);
    std::printf("pointer drag step to changed pixels:\n");
    PrintSpread("editor (camera turn)", editorDrag, dragMissed[0]);
    PrintSpread("plain GTK program", plainDrag, dragMissed[1]);
    const double keyLimit = plainKey.median + frameMs + 5, dragLimit = plainDrag.median + frameMs + 5;
    std::printf("limit (plain + frame + 5 ms): key %.2f ms: %s; drag %.2f ms: %s\n", keyLimit,
                editorKey.median <= keyLimit ? "met" : "MISSED", dragLimit,
                editorDrag.median <= dragLimit ? "met" : "MISSED");
    std::printf("idle over %.1f s:\n", idleSeconds);
    PrintIdle("editor, new map", idle[0]);
    PrintIdle("plain, no timer", idle[1]);
    PrintIdle("plain, 33 ms timer doing nothing", idle[2]);
    PrintIdle("plain, 500 ms timer repainting", idle[3]);
    PrintIdle("plain, both timers", idle[4]);
    std::printf("limit (editor under 2%% of a core): %s\n", idle[0].processShare < 2 ? "met" : "MISSED");
}

} // namespace

int main(int argc, char** argv)
{
    char folderTemplate[] = "/tmp/key-to-screen-XXXXXX";
    if (!mkdtemp(folderTemplate)) {
        std::fprintf(stderr, "KeyToScreenBench: cannot make a temporary folder\n");
        return 1;
    }
    const std::string folder = folderTemplate;
    try {
        Run(ParseOptions(argc, argv), folder);
    } catch (const Failure& failure) {
        std::fprintf(stderr, "KeyToScreenBench: %s (logs in %s)\n", failure.why.c_str(), folder.c_str());
        return 1;
    }
    const std::string remove = "rm -rf '" + folder + "'";
    if (std::system(remove.c_str()) != 0) std::fprintf(stderr, "could not remove %s\n", folder.c_str());
    return 0;
}
