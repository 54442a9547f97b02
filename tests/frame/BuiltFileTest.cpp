// The version record and the icon of the built program, read back from the file as Explorer
// and the taskbar read them.
#include "FrameSupport.h"
#include "Version.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

class VersionRecord : public testing::Test {
protected:
    // Loads the whole record into data_ before each test. A fatal failure here keeps the test body
    // from running on an empty record.
    void SetUp() override {
        const std::string path = driver::ProgramPath();
        DWORD ignored = 0;
        const DWORD size = GetFileVersionInfoSizeA(path.c_str(), &ignored);
        ASSERT_NE(0u, size);
        data_.resize(size);
        ASSERT_TRUE(GetFileVersionInfoA(path.c_str(), 0, size, data_.data()));
    }

    // The value at `path` in the record, if there is one.
    bool Query(const std::string& path, void*& value, UINT& length) {
        // The value is not copied: it points into data_ and holds only while that buffer is left
        // alone. The length counts bytes for binary values and characters for strings.
        return VerQueryValueA(data_.data(), path.c_str(), &value, &length) != FALSE;
    }

private:
    std::vector<char> data_;
};

TEST_F(VersionRecord, FixedPartDescribesVersionOneWindowsApplication) {
    void* value = nullptr;
    UINT length = 0;
    ASSERT_TRUE(Query("\\", value, length));
    // The size is checked before the cast, so that no field is read past the end of the value.
    ASSERT_EQ(sizeof(VS_FIXEDFILEINFO), length);
    const auto& fixed = *static_cast<const VS_FIXEDFILEINFO*>(value);
    EXPECT_EQ(0xFEEF04BDu, fixed.dwSignature);
    // MAKELONG takes the low word first, so (0, 1) is 0x00010000: major 1, minor 0. With the zero
    // low half below, the version is 1.0.0.0.
    EXPECT_EQ(MAKELONG(0, 1), fixed.dwFileVersionMS);
    EXPECT_EQ(MAKELONG(0, 0), fixed.dwFileVersionLS);
    EXPECT_EQ(MAKELONG(0, 1), fixed.dwProductVersionMS);
    EXPECT_EQ(MAKELONG(0, 0), fixed.dwProductVersionLS);
    EXPECT_EQ(static_cast<DWORD>(VOS__WINDOWS32), fixed.dwFileOS);
    EXPECT_EQ(static_cast<DWORD>(VFT_APP), fixed.dwFileType);
    EXPECT_EQ(0u, fixed.dwFileFlags);
    EXPECT_EQ(0u, fixed.dwFileDateMS);
    EXPECT_EQ(0u, fixed.dwFileDateLS);
}

TEST_F(VersionRecord, IsInUsEnglishWithTheWesternCodePage) {
    void* value = nullptr;
    UINT length = 0;
    ASSERT_TRUE(Query("\\VarFileInfo\\Translation", value, length));
    // One language and code page pair is two words, so this size also proves that the record lists
    // a single translation.
    ASSERT_EQ(2 * sizeof(WORD), length);
    const auto* translation = static_cast<const WORD*>(value);
    EXPECT_EQ(0x0409, translation[0]);
    EXPECT_EQ(1252, translation[1]);
}

TEST_F(VersionRecord, StandardStringsCarryOnlyTheVersions) {
    const std::pair<const char*, const char*> strings[] = {{"FileVersion", MIREVOX_VERSION_TEXT},
                                                           {"ProductVersion", MIREVOX_VERSION_TEXT},
                                                           {"CompanyName", ""},
                                                           {"FileDescription", ""},
                                                           {"InternalName", ""},
                                                           {"LegalCopyright", ""},
                                                           {"LegalTrademarks", ""},
                                                           {"OriginalFilename", ""},
                                                           {"ProductName", ""},
                                                           {"Comments", ""}};
    for (const auto& [name, expected] : strings) {
        void* value = nullptr;
        UINT length = 0;
        // The block's name is the translation pair in hexadecimal: 0409 for the language and 04E4
        // for code page 1252. A missing name stops the test here, so an expected empty text means
        // present but empty.
        ASSERT_TRUE(Query(std::string("\\StringFileInfo\\040904E4\\") + name, value, length))
            << name;
        // With length 0 the pointer is not followed and the text counts as empty.
        const std::string text = length ? static_cast<const char*>(value) : "";
        EXPECT_EQ(expected, text) << name;
    }
}

#pragma pack(push, 2)
// Matches the resource's bytes, hence the packing to 2: an entry takes 14 bytes. With natural
// alignment the DWORD would pad it to 16 and move the first entry from byte 6 to byte 8.
struct IconGroupEntry {
    BYTE width;
    BYTE height;
    BYTE colourCount;
    BYTE reserved;
    WORD planes;
    WORD bitCount;
    DWORD bytes;
    WORD id;
};
struct IconGroupHeader {
    WORD reserved;
    WORD type;
    WORD count;
    // Stands for as many entries as count says; the test reads the first after checking that count
    // is 1.
    IconGroupEntry entries[1];
};
#pragma pack(pop)

class ProgramIcon : public testing::Test {
protected:
    void SetUp() override {
        // Maps the file for its resources alone, without running any of its code.
        module_ = LoadLibraryExA(driver::ProgramPath().c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
        ASSERT_NE(nullptr, module_);
    }
    // Runs even when SetUp failed, so the module may be null here.
    void TearDown() override {
        if (module_)
            FreeLibrary(module_);
    }

    // Null if any of the steps fails. The memory belongs to the module: it needs no freeing and is
    // valid until FreeLibrary.
    const void* Resource(const char* name, const char* type) const {
        HRSRC resource = FindResourceA(module_, name, type);
        HGLOBAL loaded = resource ? LoadResource(module_, resource) : nullptr;
        return loaded ? LockResource(loaded) : nullptr;
    }

    HMODULE module_ = nullptr;
};

TEST_F(ProgramIcon, HoldsExactlyOneSixteenPixelSixteenColourImage) {
    const auto* group = static_cast<const IconGroupHeader*>(Resource("MAINICON", RT_GROUP_ICON));
    ASSERT_NE(nullptr, group);
    ASSERT_EQ(1, group->count);
    const IconGroupEntry& entry = group->entries[0];
    EXPECT_EQ(16, entry.width);
    EXPECT_EQ(16, entry.height);
    // Sixteen colours and four bits per pixel say the same thing twice, as 2^4 = 16, and both
    // fields are checked.
    EXPECT_EQ(16, entry.colourCount);
    EXPECT_EQ(4, entry.bitCount);

    // The group only describes the image; its id leads to the separate icon resource, which starts
    // with a bitmap header.
    const auto* image =
        static_cast<const BITMAPINFOHEADER*>(Resource(MAKEINTRESOURCEA(entry.id), RT_ICON));
    ASSERT_NE(nullptr, image);
    EXPECT_EQ(16, image->biWidth);
    EXPECT_EQ(32, image->biHeight); // the colour image above the transparency mask
    EXPECT_EQ(4, image->biBitCount);
}

// A bitmap's pixels, top row first, as 0xRRGGBB.
std::vector<DWORD> PixelsOf(HBITMAP bitmap, int size) {
    BITMAPINFO format{};
    format.bmiHeader.biSize = sizeof format.bmiHeader;
    format.bmiHeader.biWidth = size;
    // A negative height asks for the top row first, so pixel (x, y) is simply at y * size + x.
    format.bmiHeader.biHeight = -size;
    format.bmiHeader.biPlanes = 1;
    // At 32 bits a pixel fills one DWORD and rows need no padding. Blue is the lowest byte, which
    // gives 0xRRGGBB.
    format.bmiHeader.biBitCount = 32;
    std::vector<DWORD> pixels(static_cast<std::size_t>(size * size));
    HDC screen = GetDC(nullptr);
    const int rows = GetDIBits(screen, bitmap, 0, static_cast<UINT>(size), pixels.data(), &format,
                               DIB_RGB_COLORS);
    ReleaseDC(nullptr, screen);
    // An empty result marks a failed read; the caller finds it by comparing sizes.
    if (rows != size)
        pixels.clear();
    // The top byte carries no colour and need not be zero, so it is cleared before values are
    // compared.
    for (DWORD& pixel : pixels)
        pixel &= 0xFFFFFF;
    return pixels;
}

TEST_F(ProgramIcon, ShowsAWhiteEnvelopeWithABlackShadowOnATransparentGround) {
    constexpr int size = 16;
    // Loaded without LR_SHARED, so this test owns the icon and destroys it.
    auto icon = static_cast<HICON>(LoadImageA(module_, "MAINICON", IMAGE_ICON, size, size, 0));
    ASSERT_NE(nullptr, icon);
    ICONINFO info{};
    // GetIconInfo makes new copies of both bitmaps, which the caller must delete apart from the
    // icon.
    ASSERT_TRUE(GetIconInfo(icon, &info));
    // The mask has one bit per pixel; read as colours, a set bit becomes white and a clear one
    // black.
    const std::vector<DWORD> mask = PixelsOf(info.hbmMask, size);
    const std::vector<DWORD> colour = PixelsOf(info.hbmColor, size);
    DeleteObject(info.hbmMask);
    DeleteObject(info.hbmColor);
    DestroyIcon(icon);
    // Both reads must have given 256 pixels before at() may index them.
    ASSERT_EQ(static_cast<std::size_t>(size * size), mask.size());
    ASSERT_EQ(mask.size(), colour.size());
    const auto at = [&](const std::vector<DWORD>& pixels, int x, int y) {
        return pixels[static_cast<std::size_t>(y * size + x)];
    };
    // The same number means different things in the two pictures: 0xFFFFFF is see-through in the
    // mask but white in the colours. A colour shows as it is only where the mask is opaque, so (6,
    // 10) and (14, 14) are checked in both.
    constexpr DWORD transparent = 0xFFFFFF, opaque = 0x000000, white = 0xFFFFFF, black = 0;

    for (const POINT corner : {POINT{0, 0}, POINT{15, 0}, POINT{0, 15}, POINT{15, 15}})
        EXPECT_EQ(transparent, at(mask, corner.x, corner.y)) << corner.x << "," << corner.y;
    EXPECT_EQ(opaque, at(mask, 7, 8));
    EXPECT_EQ(opaque, at(mask, 6, 10));
    EXPECT_EQ(white, at(colour, 6, 10));
    EXPECT_EQ(opaque, at(mask, 14, 14));
    EXPECT_EQ(black, at(colour, 14, 14));
}

} // namespace
