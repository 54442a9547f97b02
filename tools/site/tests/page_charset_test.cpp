#include "page_charset.h"

#include <gtest/gtest.h>

TEST(PageCharset, LabelsAsBrowsersReadThem) {
    EXPECT_EQ(CharsetOfLabel(" UTF-8 "), PageCharset::Utf8);
    EXPECT_EQ(CharsetOfLabel("utf8"), PageCharset::Utf8);
    for (const char* label : {"windows-1252", "ISO-8859-1", "latin1", "us-ascii", "cp1252"})
        EXPECT_EQ(CharsetOfLabel(label), PageCharset::Windows1252) << label;
    for (const char* label : {"shift_jis", "koi8-r", "utf-16", ""})
        EXPECT_EQ(CharsetOfLabel(label), PageCharset::Unsupported) << label;
}

TEST(PageCharset, CharsetInContentType) {
    EXPECT_EQ(CharsetInContentType("text/html; charset=windows-1252"), "windows-1252");
    EXPECT_EQ(CharsetInContentType("text/html;CHARSET = \"utf-8\""), "utf-8");
    EXPECT_EQ(CharsetInContentType("text/html"), "");
}

TEST(PageCharset, ByteOrderMarks) {
    PageCharset charset = PageCharset::Windows1252;
    EXPECT_EQ(ByteOrderMark("\xEF\xBB\xBF<p>", charset), 3u);
    EXPECT_EQ(charset, PageCharset::Utf8);
    EXPECT_EQ(ByteOrderMark("\xFF\xFE<\0", charset), 2u);
    EXPECT_EQ(charset, PageCharset::Unsupported);
    EXPECT_EQ(ByteOrderMark("<p>", charset), 0u);
}

TEST(PageCharset, Windows1252RoundTripWithOffsets) {
    std::string every;
    for (int b = 0; b < 256; ++b)
        every += static_cast<char>(b);
    const Utf8View view = Windows1252AsUtf8(every);
    ASSERT_EQ(view.originalOffset.size(), view.text.size() + 1);
    EXPECT_EQ(view.text.substr(0x80 + 0, 3), "\xE2\x82\xAC"); // the euro sign from 0x80
    for (std::size_t i = 0; i + 1 < view.originalOffset.size(); ++i)
        EXPECT_LE(view.originalOffset[i], view.originalOffset[i + 1]);
    std::string back;
    ASSERT_TRUE(Utf8AsWindows1252(view.text, back));
    EXPECT_EQ(back, every);
    EXPECT_FALSE(Utf8AsWindows1252("\xE4\xB8\xAD", back)); // a character it cannot hold
    EXPECT_FALSE(Utf8AsWindows1252("\xC3", back));         // not UTF-8
}
