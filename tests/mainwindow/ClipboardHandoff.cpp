// Puts the main window's code on the clipboard and keeps Mirevox running while the X11 side
// reads it. x11-clipboard.sh starts this program, waits for the expected text in
// <build>\x11-clipboard\expected.txt, reads the X11 clipboard, then creates "read" there.
#include "driver/RunningMirevox.h"

#include <exception>
#include <fstream>
#include <iostream>

namespace {

bool Exists(const std::string& path) {
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

int HandOff() {
    const std::string directory = driver::BuildDirectory() + "\\x11-clipboard";
    driver::RunningMirevox program;
    const std::string code = driver::InitialCode();
    program.PressGenerate();
    if (!program.WaitForCode(code) ||
        !driver::WaitUntil([&] { return driver::ClipboardText() == code; })) {
        std::cerr << "Generate did not put the code on the clipboard\n";
        return 1;
    }
    // Written whole before it gets the name the script waits for.
    const std::string expected = directory + "\\expected.txt";
    std::ofstream(expected + ".part", std::ios::binary) << code;
    MoveFileA((expected + ".part").c_str(), expected.c_str());
    if (!driver::WaitUntil([&] { return Exists(directory + "\\read"); },
                           std::chrono::seconds(60))) {
        std::cerr << "the X11 side did not read the clipboard\n";
        return 1;
    }
    return 0;
}

} // namespace

int main() {
    try {
        return HandOff();
    } catch (const std::exception& failure) {
        std::cerr << failure.what() << '\n';
        return 1;
    }
}
