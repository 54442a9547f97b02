// A program whose main window's description is damaged reports the failure in the last-resort
// box before any window shows, and ends with exit code 1.
#include "FrameSupport.h"
#include "driver/CaseName.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <stdexcept>

namespace {

using driver::Program;

constexpr const char* descriptionName = "TFRMMAIN";

// The description as stored in `file`, read without running it.
std::string DescriptionIn(const std::string& file) {
    HMODULE module = LoadLibraryExA(file.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    if (!module)
        throw std::runtime_error("cannot open " + file);
    std::string text;
    if (HRSRC resource = FindResourceA(module, descriptionName, RT_RCDATA))
        if (HGLOBAL loaded = LoadResource(module, resource))
            text.assign(static_cast<const char*>(LockResource(loaded)),
                        SizeofResource(module, resource));
    FreeLibrary(module);
    return text;
}

// A plain function, not a lambda: the 32-bit calling convention of callbacks needs it.
BOOL CALLBACK TakeFirstLanguage(HMODULE, LPCSTR, LPCSTR, WORD found, LONG_PTR context) {
    *reinterpret_cast<WORD*>(context) = found;
    return FALSE;
}

WORD DescriptionLanguage(const std::string& file) {
    WORD language = MAKELANGID(LANG_NEUTRAL, SUBLANG_NEUTRAL);
    HMODULE module = LoadLibraryExA(file.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    EnumResourceLanguagesA(module, RT_RCDATA, descriptionName, TakeFirstLanguage,
                           reinterpret_cast<LONG_PTR>(&language));
    FreeLibrary(module);
    return language;
}

bool ReplaceDescription(const std::string& file, std::string description) {
    const WORD language = DescriptionLanguage(file);
    HANDLE update = BeginUpdateResourceA(file.c_str(), FALSE);
    if (!update)
        return false;
    const bool replaced =
        UpdateResourceA(update, RT_RCDATA, descriptionName, language, description.data(),
                        static_cast<DWORD>(description.size())) != FALSE;
    return EndUpdateResourceA(update, !replaced) && replaced;
}

// The size of the program's image in memory, from its file's headers.
DWORD ImageSize(const std::string& file) {
    HANDLE handle = CreateFileA(file.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                0, nullptr);
    char headers[4096] = {};
    DWORD read = 0;
    ReadFile(handle, headers, sizeof headers, &read, nullptr);
    CloseHandle(handle);
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(headers);
    const auto offset = static_cast<DWORD>(dos->e_lfanew);
    if (read < sizeof(IMAGE_DOS_HEADER) || offset + sizeof(IMAGE_NT_HEADERS) > read)
        return 0;
    return reinterpret_cast<const IMAGE_NT_HEADERS*>(headers + offset)->OptionalHeader.SizeOfImage;
}

int LineNumberAt(const std::string& text, std::size_t position) {
    return 1 + static_cast<int>(
                   std::count(text.begin(), text.begin() + static_cast<long>(position), '\n'));
}

struct Damage {
    std::string description;
    int line;         // where the reader stops
    std::string name; // what the message must name
};

// An extra line inside an object, with a property no component has.
Damage UnknownProperty(std::string description) {
    const std::string object = "object edMail: TEdit";
    const std::size_t at = description.find(object);
    const std::size_t lineEnd = description.find('\n', at);
    description.insert(lineEnd + 1, "    Sparkle = True\n");
    return {description, LineNumberAt(description, lineEnd + 1), "Sparkle"};
}

// An object of a class that the program does not know.
Damage UnknownClass(std::string description) {
    const std::string object = "object Label1: TLabel";
    const std::size_t at = description.find(object);
    description.replace(at, object.size(), "object Label1: TGlowLabel");
    return {description, LineNumberAt(description, at), "TGlowLabel"};
}

// Five thousand objects, each inside the one before, inside the main form: the reader stops
// at the first object deeper than it takes instead of running out of stack.
Damage DeeplyNested(std::string description) {
    const std::size_t firstLineEnd = description.find('\n');
    std::string nested;
    for (int i = 0; i < 5000; ++i)
        nested += "object Nested" + std::to_string(i) + ": TEdit\n";
    for (int i = 0; i < 5000; ++i)
        nested += "end\n";
    description.insert(firstLineEnd + 1, nested);
    return {description, 65, "Objects nested more than 64 deep"};
}

struct DamageCase {
    const char* name;
    Damage (*damage)(std::string description);
};

class DamagedDescription : public testing::TestWithParam<DamageCase> {};

TEST_P(DamagedDescription, ReportsTheReadErrorWithItsLineAndEndsWithExitCodeOne) {
    const std::string original = DescriptionIn(driver::ProgramPath());
    ASSERT_NE(std::string::npos, original.find("object frmMain: TfrmMain"));
    const Damage damage = GetParam().damage(original);
    frame::TemporaryDirectory directory;
    const std::string copy = directory.CopyOfProgram("Broken.exe");
    ASSERT_TRUE(ReplaceDescription(copy, damage.description));
    ASSERT_EQ(damage.description, DescriptionIn(copy));

    Program program(copy);
    const HWND box = driver::WaitForMessageBox(program);
    ASSERT_NE(nullptr, box);
    EXPECT_EQ("Application Error", driver::Text(box));
    const std::string text = driver::MessageBoxText(box);
    std::smatch parts;
    ASSERT_TRUE(std::regex_match(text, parts,
                                 std::regex("Exception EReadError in module Broken\\.exe at "
                                            "([0-9A-F]{8})\\.\nLine ([0-9]+): (.*)\\.")))
        << text;
    const unsigned long offset = std::stoul(parts[1].str(), nullptr, 16);
    EXPECT_GT(offset, 0ul);
    EXPECT_LT(offset, ImageSize(copy));
    EXPECT_EQ(damage.line, std::stoi(parts[2].str()));
    EXPECT_NE(std::string::npos, parts[3].str().find(damage.name)) << text;

    PostMessageA(GetDlgItem(box, IDOK), BM_CLICK, 0, 0);
    EXPECT_EQ(1u, program.WaitForExit());
}

INSTANTIATE_TEST_SUITE_P(StartupFailure, DamagedDescription,
                         testing::Values(DamageCase{"UnknownProperty", UnknownProperty},
                                         DamageCase{"UnknownClass", UnknownClass},
                                         DamageCase{"DeeplyNested", DeeplyNested}),
                         driver::CaseName());

} // namespace
