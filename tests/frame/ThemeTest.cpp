// The theme route: the program carries no manifest of its own, so it keeps the classic look;
// a manifest placed beside it brings common controls 6.0, and the program works as before.
#include "FrameSupport.h"
#include "driver/RunningMirevox.h"

#include <tlhelp32.h>

#include <gtest/gtest.h>

#include <cctype>
#include <fstream>

namespace {

constexpr const char* commonControlsManifest =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<assembly xmlns="urn:schemas-microsoft-com:asm.v1" manifestVersion="1.0">
  <dependency>
    <dependentAssembly>
      <assemblyIdentity type="win32" name="Microsoft.Windows.Common-Controls"
        version="6.0.0.0" processorArchitecture="*" publicKeyToken="6595b64144ccf1df"
        language="*"/>
    </dependentAssembly>
  </dependency>
</assembly>
)";

BOOL CALLBACK CountResource(HMODULE, LPCSTR, LPSTR, LONG_PTR count) {
    ++*reinterpret_cast<int*>(count);
    return TRUE;
}

std::string Lower(std::string text) {
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// The common controls that the process runs with: 6.0 and later come from the side-by-side
// store, the older ones from the system directory.
bool RunsSideBySideCommonControls(DWORD processId) {
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPMODULE, processId);
    if (snapshot == INVALID_HANDLE_VALUE)
        return false;
    bool found = false;
    MODULEENTRY32 module{};
    module.dwSize = sizeof module;
    for (BOOL more = Module32First(snapshot, &module); more && !found;
         more = Module32Next(snapshot, &module)) {
        const std::string path = Lower(module.szExePath);
        found =
            Lower(module.szModule) == "comctl32.dll" && path.find("winsxs") != std::string::npos;
    }
    CloseHandle(snapshot);
    return found;
}

// Runs the program at `path` for the length of the object, through the shared driver.
class ProgramAt {
public:
    explicit ProgramAt(const std::string& path) {
        SetEnvironmentVariableA("MIREVOX_EXE", path.c_str());
    }
    ~ProgramAt() { SetEnvironmentVariableA("MIREVOX_EXE", nullptr); }
    ProgramAt(const ProgramAt&) = delete;
    ProgramAt& operator=(const ProgramAt&) = delete;
};

TEST(Theme, TheProgramEmbedsNoManifest) {
    HMODULE module =
        LoadLibraryExA(driver::ProgramPath().c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(module, nullptr);
    int manifests = 0;
    EnumResourceNamesA(module, RT_MANIFEST, CountResource, reinterpret_cast<LONG_PTR>(&manifests));
    FreeLibrary(module);
    EXPECT_EQ(manifests, 0);
}

TEST(Theme, WithoutAManifestTheClassicCommonControlsStay) {
    driver::RunningMirevox program;
    EXPECT_FALSE(RunsSideBySideCommonControls(program.Process().ProcessId()));
}

TEST(Theme, AManifestBesideTheProgramBringsCommonControlsSixAndTheProgramWorks) {
    frame::TemporaryDirectory directory;
    const std::string copy = directory.CopyOfProgram("Mirevox.exe");
    const std::string manifest = copy + ".manifest";
    std::ofstream(manifest, std::ios::binary) << commonControlsManifest;
    {
        ProgramAt at(copy);
        driver::RunningMirevox program;
        EXPECT_TRUE(RunsSideBySideCommonControls(program.Process().ProcessId()));
        program.PressGenerate();
        EXPECT_TRUE(program.WaitForCode(driver::InitialCode()));
        EXPECT_FALSE(program.ShowsMessageBox());
    }
    DeleteFileA(manifest.c_str());
}

} // namespace
