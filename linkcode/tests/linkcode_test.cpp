/*
 * Checks the classic link line: CharArrayItems turns a text into quoted script array items, and
 * BuildLinkCode trims its three inputs, escapes them and sets them between fixed pieces. Line
 * rebuilds those pieces here, so most BuildLinkCode tests compare whole lines and supply only the
 * variable parts, already escaped. Tables cover escapes and the edges of UTF-8 sequences, while
 * loops run through whole ranges of byte codes. The item unit decides whether a multi-byte
 * character is split into bytes, kept whole or written as ASCII escapes. The tests share no state
 * and can run in any order.
 */
#include "linkcode/linkcode.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

using namespace std::string_literals;

// The six fixed pieces, with the places of the three variable ones marked.
std::string Line(std::string_view items2, std::string_view piece5, std::string_view items7) {
    // Nothing is escaped here: callers pass the items and the decoy exactly as they must stand in
    // the result, so an escape that BuildLinkCode leaves out shows up as a difference.
    return "<A onmouseover=\"email = new Array("s + std::string(items2) +
           ");this.href='mailto:';for(i=0;i<email.length;i++){this.href+=email[i]}\"" + " href=\"" +
           std::string(piece5) + "\"><SCRIPT>text = new Array(" + std::string(items7) + ");" +
           "for(i=0;i<text.length;i++) {document.write(text[i])}</SCRIPT></A>";
}

// The items are the bare list as it stands between the parentheses of new Array(), so an empty
// text expects an empty list and not a pair of quotes.
struct ItemsCase {
    std::string text;
    std::string items;
};

class CharArrayItemsTest : public testing::TestWithParam<ItemsCase> {};

// Leaves out the unit argument, so these cases hold for the default, where a multi-byte character
// would be split.
TEST_P(CharArrayItemsTest, WritesOneQuotedItemPerCharacter) {
    EXPECT_EQ(CharArrayItems(GetParam().text), GetParam().items);
}

// The zero byte needs the s suffix: a plain literal would end at it and repeat the empty case. In
// it's, only the apostrophe's item grows, from three characters to four, and its neighbours keep
// their places.
INSTANTIATE_TEST_SUITE_P(
    Cases, CharArrayItemsTest,
    testing::Values(ItemsCase{"", ""}, ItemsCase{"a", "'a'"}, ItemsCase{"ab", "'a','b'"},
                    ItemsCase{"a b", "'a',' ','b'"}, ItemsCase{"\"", "'\"'"},
                    ItemsCase{",<>&", "',','<','>','&'"},
                    // The five characters that would end or bend a single-quoted string.
                    ItemsCase{"'", "'\\''"}, ItemsCase{"\\", "'\\\\'"}, ItemsCase{"\n", "'\\n'"},
                    ItemsCase{"\r", "'\\r'"}, ItemsCase{"\0"s, "'\\x00'"},
                    ItemsCase{"it's", "'i','t','\\'','s'"},
                    // Other control characters and high bytes stand unchanged.
                    ItemsCase{"\t\x7f\xa0\xff", "'\t','\x7f','\xa0','\xff'"}));

// Without escapes an item is a quote, a byte and a quote, with a comma between items. The 251
// bytes left here therefore give 4 * 251 - 1 = 1003 characters.
TEST(CharArrayItems, HasFourCharactersPerItemLessOneWithoutEscapes) {
    // The loop starts at 1 because code 0 is escaped as well; with the four codes skipped below,
    // no remaining byte changes its length.
    std::string text;
    for (int code = 1; code < 256; ++code)
        if (code != '\'' && code != '\\' && code != '\n' && code != '\r')
            text += static_cast<char>(code);
    const std::string items = CharArrayItems(text);
    // Must stop the test on failure, because the loop below computes its offsets from this size
    // and would otherwise read past the end of a shorter result.
    ASSERT_EQ(items.size(), 4 * text.size() - 1);
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Item i starts at 4 * i: item 2 fills offsets 8 to 10 and its comma stands at 11. The
        // last item has no comma, hence the check on i + 1.
        EXPECT_EQ(items.substr(4 * i, 3), "'"s + text[i] + "'");
        if (i + 1 < text.size()) {
            EXPECT_EQ(items[4 * i + 3], ',');
        }
    }
}

// A fixture of its own, since a parameterized test runs with every value set instantiated for its
// fixture. Sharing one would run these cases in byte mode too, where é expects two items.
class Utf8ItemsTest : public testing::TestWithParam<ItemsCase> {};

TEST_P(Utf8ItemsTest, WritesOneItemPerWellFormedSequenceAndPerOtherByte) {
    EXPECT_EQ(CharArrayItems(GetParam().text, ItemUnit::Utf8Character), GetParam().items);
}

// E0, ED, F0 and F4 allow only part of the usual second bytes, so each is tested on both sides of
// its limit: E0 A0 80 is one item, but E0 9F BF, an overlong form, falls apart into three. A
// sequence cut short also yields its bytes singly: F0 9F 98 before an exclamation mark gives four
// items. The literal after C3 is split because a following letter a would be read as part of the
// hex escape.
INSTANTIATE_TEST_SUITE_P(
    Cases, Utf8ItemsTest,
    testing::Values(ItemsCase{"", ""}, ItemsCase{"ab", "'a','b'"},
                    // Two, three and four bytes, each character whole in its item.
                    ItemsCase{"Café", "'C','a','f','é'"}, ItemsCase{"例え", "'例','え'"},
                    ItemsCase{"\xf0\x9f\x98\x80!", "'\xf0\x9f\x98\x80','!'"},
                    // The first and last sequence of each length and of the ranges with a narrower
                    // second byte.
                    ItemsCase{"\xc2\x80\xdf\xbf", "'\xc2\x80','\xdf\xbf'"},
                    ItemsCase{"\xe0\xa0\x80\xed\x9f\xbf\xee\x80\x80\xef\xbf\xbf",
                              "'\xe0\xa0\x80','\xed\x9f\xbf','\xee\x80\x80','\xef\xbf\xbf'"},
                    ItemsCase{"\xf0\x90\x80\x80\xf4\x8f\xbf\xbf",
                              "'\xf0\x90\x80\x80','\xf4\x8f\xbf\xbf'"},
                    // Escapes stay as they are: no byte of a multi-byte sequence is below 128.
                    ItemsCase{"é'\\\n\r\0"s + "ü", "'é','\\'','\\\\','\\n','\\r','\\x00','ü'"},
                    // Ill-formed bytes are items of their own; the well-formed characters around
                    // them stay whole.
                    ItemsCase{"\x80", "'\x80'"}, ItemsCase{"\xc3", "'\xc3'"},
                    ItemsCase{"\xc3"
                              "a",
                              "'\xc3','a'"},
                    ItemsCase{"\xff\xc3\xa9", "'\xff','é'"}, ItemsCase{"\xc0\xaf", "'\xc0','\xaf'"},
                    ItemsCase{"\xc1\xbf", "'\xc1','\xbf'"},
                    ItemsCase{"\xe0\x9f\xbf", "'\xe0','\x9f','\xbf'"},
                    ItemsCase{"\xed\xa0\x80", "'\xed','\xa0','\x80'"},
                    ItemsCase{"\xf0\x8f\xbf\xbf", "'\xf0','\x8f','\xbf','\xbf'"},
                    ItemsCase{"\xf4\x90\x80\x80", "'\xf4','\x90','\x80','\x80'"},
                    ItemsCase{"\xf5\x80", "'\xf5','\x80'"}, ItemsCase{"\xe4\xbe", "'\xe4','\xbe'"},
                    ItemsCase{"\xe4\xbeX", "'\xe4','\xbe','X'"},
                    ItemsCase{"\xf0\x9f\x98", "'\xf0','\x9f','\x98'"},
                    ItemsCase{"\xf0\x9f\x98!", "'\xf0','\x9f','\x98','!'"}));

// The item of each piece, written out piece by piece, for long texts where plain runs,
// escapes and multi-byte characters follow each other in every order.
struct Piece {
    // The item may hold several array items already joined by commas, but must not be empty, or
    // Repeated would write a stray comma.
    std::string text, item;
};

// Builds a long input and its expected list side by side without calling the code under test, so
// the expectation rests on the hand-written items alone.
std::pair<std::string, std::string> Repeated(const std::vector<Piece>& pieces, int times) {
    std::string text, items;
    for (int i = 0; i < times; ++i)
        for (const Piece& piece : pieces) {
            text += piece.text;
            // The separator depends on what is already gathered, not on the loop counters, so it
            // is right both between pieces and from one round to the next.
            items += (items.empty() ? "" : ",") + piece.item;
        }
    return {text, items};
}

TEST(CharArrayItems, LongMixedTextsKeepEveryCharacterInPlace) {
    const std::vector<Piece> ascii = {
        {"Write to us, it", "'W','r','i','t','e',' ','t','o',' ','u','s',',',' ','i','t'"},
        {"'", "'\\''"},
        {"s quick", "'s',' ','q','u','i','c','k'"},
        {"\n", "'\\n'"}};
    // The lone E4 byte is followed by a digit here and by a newline in the mixed text below.
    // Neither can continue a sequence, so E4 must stay an item of its own without swallowing its
    // neighbour.
    const std::vector<Piece> utf8 = {
        {"jürgen@例え.jp", "'j','ü','r','g','e','n','@','例','え','.','j','p'"},
        {"\xf0\x9f\x98\x80", "'\xf0\x9f\x98\x80'"},
        {"\xe4", "'\xe4'"},
        {"0123456789abcdefghij",
         "'0','1','2','3','4','5','6','7','8','9','a','b','c','d','e','f','g','h','i','j'"},
        {"\\", "'\\\\'"}};
    // One round ends right after an escape; more rounds also test the passage from the last piece
    // back to the first. Forty rounds of the ASCII pieces, 24 bytes each, make a text of 960
    // bytes.
    for (int times : {1, 2, 3, 7, 40}) {
        SCOPED_TRACE(times);
        const auto [asciiText, asciiItems] = Repeated(ascii, times);
        EXPECT_EQ(CharArrayItems(asciiText, ItemUnit::Utf8Character), asciiItems);
        // Both units must agree here, because in pure ASCII each character is exactly one byte.
        EXPECT_EQ(CharArrayItems(asciiText, ItemUnit::Byte), asciiItems);
        const auto [utf8Text, utf8Items] = Repeated(utf8, times);
        EXPECT_EQ(CharArrayItems(utf8Text, ItemUnit::Utf8Character), utf8Items);
        const auto [mixedText, mixedItems] =
            Repeated({ascii[0], utf8[0], ascii[1], utf8[1], utf8[2], ascii[3]}, times);
        EXPECT_EQ(CharArrayItems(mixedText, ItemUnit::Utf8Character), mixedItems);
    }
}

TEST(CharArrayItems, ByteUnitIsTheDefault) {
    const std::string text = "jürgen@例え.jp 'x'\n\xff";
    EXPECT_EQ(CharArrayItems(text, ItemUnit::Byte), CharArrayItems(text));
    // The character é is the two bytes C3 A9, so byte mode gives two items where the UTF-8 unit
    // gives one.
    EXPECT_EQ(CharArrayItems("é", ItemUnit::Byte), "'\xc3','\xa9'");
}

TEST(BuildLinkCode, Utf8CharactersStayWholeInBothArrays) {
    EXPECT_EQ(
        BuildLinkCode(" jürgen@例え.jp ", "f@x", "Café \"Müller\" 😀", ItemUnit::Utf8Character),
        Line("'j','ü','r','g','e','n','@','例','え','.','j','p'", "f@x",
             "'C','a','f','é',' ','\"','M','ü','l','l','e','r','\"',' ','😀'"));
    // Inside the attribute the real address's items carry the attribute escapes too.
    EXPECT_EQ(BuildLinkCode("ü\"<'\xc3", "ü\"", "t", ItemUnit::Utf8Character),
              Line("'ü','&quot;','&lt;','\\'','\xc3'", "ü&quot;", "'t'"));
}

// For pages in any ASCII-compatible encoding: every byte of the line is ASCII, each character
// beyond it one item of script escapes (a pair beyond U+FFFF) or a reference in the decoy.
TEST(BuildLinkCode, AsciiEscapesWriteEveryOtherCharacterInAscii) {
    EXPECT_EQ(BuildLinkCode(" jürgen@例え.jp ", "ü@x\"", "Café 😀'", ItemUnit::AsciiEscapes),
              Line("'j','\\u00FC','r','g','e','n','@','\\u4F8B','\\u3048','.','j','p'",
                   "&#252;@x&quot;", "'C','a','f','\\u00E9',' ','\\uD83D\\uDE00','\\''"));
    EXPECT_EQ(BuildLinkCode("a@x", "f", "t", ItemUnit::AsciiEscapes),
              BuildLinkCode("a@x", "f", "t", ItemUnit::Utf8Character));
    // An ill-formed byte has no code point to write as an escape, so this unit rejects the input,
    // whereas the UTF-8 unit passes the byte on as an item.
    EXPECT_THROW(BuildLinkCode("a\xFF@x", "f", "t", ItemUnit::AsciiEscapes), std::invalid_argument);
}

TEST(BuildLinkCode, ByteUnitIsTheDefault) {
    EXPECT_EQ(BuildLinkCode("é@x", "f", "ü", ItemUnit::Byte), BuildLinkCode("é@x", "f", "ü"));
    EXPECT_EQ(BuildLinkCode("é@x", "f", "ü"), Line("'\xc3','\xa9','@','x'", "f", "'\xc3','\xbc'"));
}

// The line is spelled out in full instead of through Line, so a mistake in that helper cannot hide
// the same mistake in the library.
TEST(BuildLinkCode, ExampleTextsGiveTheExactLine) {
    EXPECT_EQ(
        BuildLinkCode("yourname@example.com", "harvest.me@spamtrap.invalid",
                      "some text here or your e-mail address"),
        "<A onmouseover=\"email = new "
        "Array('y','o','u','r','n','a','m','e','@','e','x','a','m','p','l','e','.','c','o','m');"
        "this.href='mailto:';for(i=0;i<email.length;i++){this.href+=email[i]}\" "
        "href=\"harvest.me@spamtrap.invalid\"><SCRIPT>text = new "
        "Array('s','o','m','e',' ','t','e','x','t',' ','h','e','r','e',' ','o','r',' ','y','o',"
        "'u','r',' ','e','-','m','a','i','l',' ','a','d','d','r','e','s','s');for(i=0;i<text."
        "length;i++) {document.write(text[i])}</SCRIPT></A>");
}

TEST(BuildLinkCode, EmptyInputsGiveTheSixFixedPieces) {
    const std::string line = BuildLinkCode("", "", "");
    EXPECT_EQ(line.size(), 206u);
    EXPECT_EQ(line, Line("", "", ""));
    // With an empty array the loop adds nothing, so the script leaves the target at the bare
    // mailto: prefix.
    EXPECT_NE(line.find("new Array();this.href='mailto:';"), std::string::npos);
    EXPECT_NE(line.find("new Array();for("), std::string::npos);
    EXPECT_NE(line.find("href=\"\">"), std::string::npos);
    EXPECT_EQ(line.back(), '>');
}

TEST(BuildLinkCode, BlankInputsCountAsEmpty) {
    // The s suffix keeps the leading zero byte; without it the decoy would be an empty literal and
    // test no trimming.
    EXPECT_EQ(BuildLinkCode(" \t\r\n", "\0\x1f "s, "\x01\x20"), Line("", "", ""));
}

TEST(BuildLinkCode, LengthIsFixedPiecesPlusVariablePieces) {
    const std::string line = BuildLinkCode("abc", "fake@x", "hello");
    // For these inputs that is 206 + 11 + 6 + 19 = 242; the decoy counts plainly because none of
    // its characters needs a reference.
    EXPECT_EQ(line.size(), 206u + (4 * 3 - 1) + 6 + (4 * 5 - 1));
    EXPECT_EQ(line, Line("'a','b','c'", "fake@x", "'h','e','l','l','o'"));
}

TEST(BuildLinkCode, OnlyTheRealAddressEmptyGivesABareMailtoTarget) {
    EXPECT_EQ(BuildLinkCode("   ", "f", "t"), Line("", "f", "'t'"));
}

// Every code from 0 to 32 is trimmed at both ends of each input, and only there.
TEST(BuildLinkCode, TrimsCodesUpTo32AtBothEndsOfEveryInput) {
    for (int code = 0; code <= 32; ++code) {
        SCOPED_TRACE(code);
        // Built by count and character, so that code 0 gives a string of one zero byte and not an
        // empty one.
        const std::string c(1, static_cast<char>(code));
        EXPECT_EQ(BuildLinkCode(c + "r" + c, c + "f" + c, c + "t" + c), Line("'r'", "f", "'t'"));
        // Two blanks in a row show that trimming goes on past the first, and a text made of
        // nothing else must end up empty.
        EXPECT_EQ(BuildLinkCode(c + c + "r", "f" + c + c, c), Line("'r'", "f", ""));
    }
}

// Where char is signed, bytes from 128 up are negative, so a trim that compared them with 32
// unconverted would cut them off. The third input is the byte alone and must survive as one item.
TEST(BuildLinkCode, KeepsCode127AndHighBytesAtBothEnds) {
    for (int code = 127; code <= 255; ++code) {
        SCOPED_TRACE(code);
        const std::string c(1, static_cast<char>(code));
        const std::string item = "'" + c + "'";
        EXPECT_EQ(BuildLinkCode(c + "r" + c, c + "f" + c, c),
                  Line(item + ",'r'," + item, c + "f" + c, item));
    }
}

TEST(BuildLinkCode, KeepsInnerBlanksAndControlCharactersAsItemsOfTheirOwn) {
    // The final carriage return of the text is trimmed before escaping, so it leaves no item,
    // while the inner newline becomes one. In the decoy the inner newline turns into a reference
    // and the spaces around it stay.
    EXPECT_EQ(BuildLinkCode(" a b\tc ", " x \n y ", "\tp\nq\r"),
              Line("'a',' ','b','\t','c'", "x &#10; y", "'p','\\n','q'"));
}

TEST(BuildLinkCode, StaysOneLineWhateverLineBreaksTheTextsHold) {
    for (ItemUnit unit : {ItemUnit::Byte, ItemUnit::Utf8Character}) {
        const std::string line =
            BuildLinkCode("a\r\nb\n\rc", "\rd\n\ne\r\rf\n", "g\n\rh\r\ni", unit);
        EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos) << line;
        // The outer breaks of the decoy are trimmed and the four inner ones become references, one
        // for each character, with no pair merged.
        EXPECT_NE(line.find("href=\"d&#10;&#10;e&#13;&#13;f\""), std::string::npos) << line;
    }
}

TEST(BuildLinkCode, DoesNotChangeItsArguments) {
    const std::string real = "  r  ", fake = " f ", text = "\tt\n";
    BuildLinkCode(real, fake, text);
    EXPECT_EQ(real, "  r  ");
    EXPECT_EQ(fake, " f ");
    EXPECT_EQ(text, "\tt\n");
}

struct LineCase {
    // Becomes part of the test's name, so it must be unique in the table and hold only letters,
    // digits or underscores.
    const char* name;
    std::string real, fake, text;
    std::string items2, piece5, items7;
};

class EscapedLineTest : public testing::TestWithParam<LineCase> {};

TEST_P(EscapedLineTest, KeepsEveryPieceIntact) {
    const LineCase& c = GetParam();
    // The zero byte shows how the places differ: it becomes \x00 in both arrays but stands
    // unchanged in the decoy.
    EXPECT_EQ(BuildLinkCode(c.real, c.fake, c.text), Line(c.items2, c.piece5, c.items7));
}

// The real address's items stand inside a double-quoted attribute, so they carry both the
// script escapes and the attribute escapes; the fake address carries the attribute escapes;
// the link text stays HTML and carries only the script escapes.
INSTANTIATE_TEST_SUITE_P(
    Cases, EscapedLineTest,
    testing::Values(
        LineCase{"Apostrophe", "o'neil@x", "f", "Ann's page", "'o','\\'','n','e','i','l','@','x'",
                 "f", "'A','n','n','\\'','s',' ','p','a','g','e'"},
        LineCase{"Backslash", "a\\b", "c\\d", "e\\f", "'a','\\\\','b'", "c\\d", "'e','\\\\','f'"},
        LineCase{"DoubleQuote", "\"q\"", "x\"y", "say \"hi\"", "'&quot;','q','&quot;'", "x&quot;y",
                 "'s','a','y',' ','\"','h','i','\"'"},
        LineCase{"Markup", "a<b>&c", "<f>&", "<b>&amp;</b>", "'a','&lt;','b','&gt;','&amp;','c'",
                 "&lt;f&gt;&amp;", "'<','b','>','&','a','m','p',';','<','/','b','>'"},
        LineCase{"LineBreaks", "a\r\nb", "c\r\nd", "e\nf\rg", "'a','\\r','\\n','b'", "c&#13;&#10;d",
                 "'e','\\n','f','\\r','g'"},
        LineCase{"ZeroByte", "a\0b"s, "c\0d"s, "e\0f"s, "'a','\\x00','b'", "c\0d"s,
                 "'e','\\x00','f'"}),
    [](const testing::TestParamInfo<LineCase>& item) { return item.param.name; });

} // namespace
