// Stands in for the web browser in the link tests: each start appends the address it was
// asked to open, and a line break, to the file beside it named like it with ".txt".
#include <windows.h>

#include <string>

int main(int argc, char** argv) {
    char path[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string recordPath = path;
    recordPath.replace(recordPath.find_last_of('.'), std::string::npos, ".txt");

    // Every argument, so that a wrongly split or extra argument shows in the record.
    std::string line;
    for (int i = 1; i < argc; ++i)
        line += (i > 1 ? " " : "") + std::string(argv[i]);
    line += '\n';

    // One write in append mode, so that recorders started close together do not interleave.
    HANDLE record = CreateFileA(recordPath.c_str(), FILE_APPEND_DATA,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (record == INVALID_HANDLE_VALUE)
        return 1;
    DWORD written = 0;
    const BOOL ok =
        WriteFile(record, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
    CloseHandle(record);
    return ok && written == line.size() ? 0 : 1;
}
