// Measures how long programs take to show: for each, the time from CreateProcess until a
// top-level window of the new process is visible. The programs run in turn, round after
// round, so that the machine's changing load falls on all of them alike; the first round warms
// up and is not counted. Prints each program's median and its ratio to the first program's.
//
//   startup_launcher ROUNDS PROGRAM...
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace {

struct WindowSearch {
    DWORD processId;
    HWND found;
};

BOOL CALLBACK FindVisibleWindow(HWND window, LPARAM context) {
    auto* search = reinterpret_cast<WindowSearch*>(context);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner != search->processId || !IsWindowVisible(window))
        return TRUE;
    search->found = window;
    return FALSE;
}

double Milliseconds(LARGE_INTEGER from, LARGE_INTEGER to) {
    static const double ticksPerMillisecond = [] {
        LARGE_INTEGER frequency;
        QueryPerformanceFrequency(&frequency);
        return static_cast<double>(frequency.QuadPart) / 1000.0;
    }();
    return static_cast<double>(to.QuadPart - from.QuadPart) / ticksPerMillisecond;
}

// One start of `program`: the time to its first visible window, or nothing if it never showed
// one. The program is then asked to close, and ended if it does not.
std::optional<double> TimeToFirstWindow(const std::string& program) {
    std::string commandLine = "\"" + program + "\"";
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    LARGE_INTEGER start;
    QueryPerformanceCounter(&start);
    if (!CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &process)) {
        std::fprintf(stderr, "cannot start %s (error %lu)\n", program.c_str(), GetLastError());
        return std::nullopt;
    }
    WindowSearch search{process.dwProcessId, nullptr};
    std::optional<double> elapsed;
    for (int waited = 0; waited < 30000; ++waited) {
        EnumWindows(FindVisibleWindow, reinterpret_cast<LPARAM>(&search));
        if (search.found) {
            LARGE_INTEGER shown;
            QueryPerformanceCounter(&shown);
            elapsed = Milliseconds(start, shown);
            break;
        }
        if (WaitForSingleObject(process.hProcess, 1) == WAIT_OBJECT_0)
            break;
    }
    if (!elapsed)
        std::fprintf(stderr, "%s showed no window\n", program.c_str());
    if (search.found)
        PostMessageA(search.found, WM_CLOSE, 0, 0);
    if (WaitForSingleObject(process.hProcess, 10000) != WAIT_OBJECT_0) {
        TerminateProcess(process.hProcess, 1);
        WaitForSingleObject(process.hProcess, INFINITE);
    }
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    // Lets the ended process's last work settle before the next one starts.
    Sleep(100);
    return elapsed;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

std::string BaseName(const std::string& path) {
    return path.substr(path.find_last_of("\\/") + 1);
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: startup_launcher ROUNDS PROGRAM...\n");
        return 2;
    }
    const int rounds = std::atoi(argv[1]);
    if (rounds < 1) {
        std::fprintf(stderr, "startup_launcher: ROUNDS must be a positive number\n");
        return 2;
    }
    const std::vector<std::string> programs(argv + 2, argv + argc);
    std::vector<std::vector<double>> times(programs.size());
    for (int round = 0; round <= rounds; ++round)
        for (std::size_t i = 0; i < programs.size(); ++i) {
            const std::optional<double> elapsed = TimeToFirstWindow(programs[i]);
            if (!elapsed)
                return 1;
            if (round > 0)
                times[i].push_back(*elapsed);
        }
    std::printf("From CreateProcess to the first visible window, %d rounds:\n", rounds);
    for (std::size_t i = 0; i < programs.size(); ++i) {
        const auto [least, most] = std::minmax_element(times[i].begin(), times[i].end());
        std::printf("  %-28s median %6.1f ms  (%.1f to %.1f)\n", BaseName(programs[i]).c_str(),
                    Median(times[i]), *least, *most);
    }
    const double reference = Median(times[0]);
    for (std::size_t i = 1; i < programs.size(); ++i)
        std::printf("  ratio %s / %s: %.2f\n", BaseName(programs[i]).c_str(),
                    BaseName(programs[0]).c_str(), Median(times[i]) / reference);
    return 0;
}
