// Measures how long Generate keeps the main window busy against the size of the code it puts
// into the memo, for link texts of growing length: the figures behind the memo's capacity.
// Not a test; run under Wine in the x64 build:
//   build/x64/wine-run.sh build/x64/mainwindow_generate_times.exe [LINK-TEXT-LENGTH...]
// The session (cmake/wine-session.sh start build/x64/wine) gives it a display and a prefix.
#include "driver/RunningMirevox.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <vector>

namespace {

// Link texts as people write them (words and blanks) and as one unbroken run of letters,
// which gives the memo's word wrap no blank to break at.
std::string LinkText(std::size_t length, bool words) {
    const std::string pattern = words ? "some text here or your e-mail address " : "abcdefghij";
    std::string text;
    while (text.size() < length)
        text += pattern;
    text.resize(length);
    return text;
}

void Measure(const std::vector<std::size_t>& lengths) {
    std::printf("%-8s %10s %12s %10s\n", "text", "link text", "code (chars)", "seconds");
    for (const bool words : {true, false}) {
        for (const std::size_t length : lengths) {
            driver::RunningMirevox program;
            const std::string text = LinkText(length, words);
            SendMessageA(program.Controls().linkText, WM_SETTEXT, 0,
                         reinterpret_cast<LPARAM>(text.c_str()));
            program.Sync();
            const auto start = std::chrono::steady_clock::now();
            DWORD_PTR ignored = 0;
            const bool answered = SendMessageTimeoutA(program.Controls().generate, BM_CLICK, 0, 0,
                                                      SMTO_NORMAL, 600000, &ignored) != 0;
            const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
            const auto shown = SendMessageA(program.Controls().code, WM_GETTEXTLENGTH, 0, 0);
            std::printf("%-8s %10zu %12ld %10.2f%s%s\n", words ? "words" : "letters", length,
                        static_cast<long>(shown), took.count(), answered ? "" : " (no answer)",
                        program.ShowsMessageBox() ? " (failure box)" : "");
            std::fflush(stdout);
            TerminateProcess(program.Process().ProcessHandle(), 0);
            program.Process().WaitForExit();
        }
    }
}

} // namespace

int main(int argc, char** argv) {
    try {
        std::vector<std::size_t> lengths;
        for (int i = 1; i < argc; ++i)
            lengths.push_back(std::strtoul(argv[i], nullptr, 10));
        if (lengths.empty())
            lengths = {500, 1000, 2000, 4000, 8000, 16000};
        Measure(lengths);
        return 0;
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "%s\n", failure.what());
        return 1;
    }
}
