/*
 * Runs ParseFormDescription over one good description and a table of bad ones, each with LF and
 * with CR LF line ends, and then tries the typed readers such as IntegerValue on single values.
 * The good text is compared as a whole tree, line numbers included. Bad texts go through
 * ReadErrorMessage and must name the line and the complaint. The typed readers' messages are
 * compared in full and carry no line number.
 */
#include "read_error.h"
#include "winui/pure/FormDescription.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <tuple>
#include <vector>

namespace {

using Kind = PropertyValue::Kind;

// Expects bare line feeds; a CR LF already in the text would come out with two carriage returns.
std::string WithCrLf(const std::string& text) {
    std::string result;
    for (const char c : text) {
        if (c == '\n')
            result += '\r';
        result += c;
    }
    return result;
}

const char* const goodDescription = R"(
object frmTest: TfrmTest
  Left = 0
  Font.Height = -13
  Tag = $7FfF
  Caption = 'It''s here'
  Hint =
    'first'#13#10'sec' +

    'ond'#39's' + #33
  Title = #65'b'#$43
  Empty = ''
  Charset = DEFAULT_CHARSET
  BorderIcons = [biSystemMenu, biMinimize]
  Font.Style = []

  object pnlOuter: TPanel
    Top = 9223372036854775807
    object btnInner: TButton
      OnClick = btnInnerClick
    end
  end
  object lblEmpty: TLabel
  end
end
)";

// The parameter tells whether the lines end in CR LF rather than LF.
class FormDescriptionTest : public testing::TestWithParam<bool> {
protected:
    // Both runs share the same expected line numbers, so a CR LF pair has to count as one line
    // break.
    ObjectEntry Parse(const std::string& text) const {
        return ParseFormDescription(GetParam() ? WithCrLf(text) : text);
    }
};

// The name goes into the failure message of the line check, since the number alone would not tell
// which property is meant.
void ExpectProperty(const PropertyEntry& property, const std::string& name, int line) {
    EXPECT_EQ(property.name, name);
    EXPECT_EQ(property.line, line) << name;
}

TEST_P(FormDescriptionTest, ReadsObjectsPropertiesAndTheirLines) {
    const ObjectEntry root = Parse(goodDescription);
    EXPECT_EQ(root.name, "frmTest");
    EXPECT_EQ(root.className, "TfrmTest");
    EXPECT_EQ(root.line, 2);

    const std::vector<PropertyEntry>& p = root.properties;
    // Stops the test on a wrong count, because the checks below index the list directly.
    ASSERT_EQ(p.size(), 10u);
    ExpectProperty(p[0], "Left", 3);
    EXPECT_EQ(p[0].value.kind, Kind::Integer);
    EXPECT_EQ(p[0].value.integer, 0);
    ExpectProperty(p[1], "Font.Height", 4);
    EXPECT_EQ(p[1].value.integer, -13);
    ExpectProperty(p[2], "Tag", 5);
    // A dollar sign starts a hexadecimal number, and its digits may mix upper and lower case.
    EXPECT_EQ(p[2].value.integer, 0x7fff);
    ExpectProperty(p[3], "Caption", 6);
    EXPECT_EQ(p[3].value.kind, Kind::String);
    // Two quotes in a row inside a string stand for one.
    EXPECT_EQ(p[3].value.text, "It's here");
    ExpectProperty(p[4], "Hint", 7);
    EXPECT_EQ(p[4].value.kind, Kind::String);
    // Pieces written side by side join directly, and a '+' carries the string on, here past an
    // empty line. #13#10 gives the line break, #39 the quote and #33 the '!'. The line break comes
    // from these codes, so it is the same in both runs.
    EXPECT_EQ(p[4].value.text, "first\r\nsecond's!");
    ExpectProperty(p[5], "Title", 11);
    // #65 is 'A' and #$43, in hexadecimal, is 'C'.
    EXPECT_EQ(p[5].value.text, "AbC");
    ExpectProperty(p[6], "Empty", 12);
    EXPECT_EQ(p[6].value.kind, Kind::String);
    EXPECT_EQ(p[6].value.text, "");
    ExpectProperty(p[7], "Charset", 13);
    // An unquoted word is kept as its text; the parser does not turn the constant into a number.
    EXPECT_EQ(p[7].value.kind, Kind::Identifier);
    EXPECT_EQ(p[7].value.text, "DEFAULT_CHARSET");
    ExpectProperty(p[8], "BorderIcons", 14);
    EXPECT_EQ(p[8].value.kind, Kind::Set);
    EXPECT_EQ(p[8].value.items, (std::vector<std::string>{"biSystemMenu", "biMinimize"}));
    ExpectProperty(p[9], "Font.Style", 15);
    // Empty brackets still give a set, one without items.
    EXPECT_EQ(p[9].value.kind, Kind::Set);
    EXPECT_TRUE(p[9].value.items.empty());

    ASSERT_EQ(root.children.size(), 2u);
    const ObjectEntry& outer = root.children[0];
    EXPECT_EQ(outer.name, "pnlOuter");
    EXPECT_EQ(outer.className, "TPanel");
    EXPECT_EQ(outer.line, 17);
    ASSERT_EQ(outer.properties.size(), 1u);
    ExpectProperty(outer.properties[0], "Top", 18);
    // The largest signed 64-bit number is still accepted here; narrowing to int is left to
    // IntegerValue.
    EXPECT_EQ(outer.properties[0].value.integer, 9223372036854775807);
    ASSERT_EQ(outer.children.size(), 1u);
    const ObjectEntry& inner = outer.children[0];
    EXPECT_EQ(inner.name, "btnInner");
    EXPECT_EQ(inner.line, 19);
    ASSERT_EQ(inner.properties.size(), 1u);
    ExpectProperty(inner.properties[0], "OnClick", 20);
    EXPECT_EQ(inner.properties[0].value.kind, Kind::Identifier);
    // A handler's name is an ordinary identifier to the parser.
    EXPECT_EQ(inner.properties[0].value.text, "btnInnerClick");
    EXPECT_TRUE(inner.children.empty());

    const ObjectEntry& empty = root.children[1];
    EXPECT_EQ(empty.name, "lblEmpty");
    EXPECT_EQ(empty.className, "TLabel");
    EXPECT_EQ(empty.line, 23);
    EXPECT_TRUE(empty.properties.empty());
    EXPECT_TRUE(empty.children.empty());
}

// `line` is where the error must be reported, and `what` is text that must occur after the line
// prefix.
struct BadCase {
    std::string text;
    int line;
    std::string what;
};

// Names each case by its input, also in the test names that CTest lists.
void PrintTo(const BadCase& badCase, std::ostream* out) {
    *out << testing::PrintToString(badCase.text);
}

// The second half of the parameter chooses CR LF line ends, as in FormDescriptionTest.
class BadFormDescriptionTest : public testing::TestWithParam<std::tuple<BadCase, bool>> {};

TEST_P(BadFormDescriptionTest, RaisesReadErrorNamingTheLine) {
    // Named, not a structured binding: clang 14 cannot capture those in a lambda.
    const BadCase& bad = std::get<0>(GetParam());
    const bool crLf = std::get<1>(GetParam());
    const std::string message =
        ReadErrorMessage([&] { ParseFormDescription(crLf ? WithCrLf(bad.text) : bad.text); });
    EXPECT_TRUE(NamesLineAndOffender(message, bad.line, bad.what)) << message;
}

// A missing value is reported on the line of its '=', even when the next line holds a word such as
// `end` or another property. A set has to close on the line it opens on, so a line break after its
// comma counts as a missing element. The decimal number that is too large is one above the
// greatest signed 64-bit value.
const BadCase badDescriptions[] = {
    {"", 1, "Expected 'object'"},
    {"form a: T\nend\n", 1, "Expected 'object'"},
    {"object a T\nend\n", 1, "Expected ':'"},
    {"object a: T extra\nend\n", 1, "Unexpected text"},
    // The end of the text is on the line after the last line break.
    {"object a: T\n  X = 1\n", 3, "Missing 'end' of object a"},
    {"object a: T\n  X = 1", 2, "Missing 'end' of object a"},
    {"object a: T\n  object b: U\n  end\n\n", 5, "Missing 'end' of object a"},
    {"object a: T\n  Caption = 'abc\nend\n", 2, "Unterminated string"},
    {"object a: T\n  Hint =\n    'abc' +\n    'def\nend\n", 4, "Unterminated string"},
    {"object a: T\n\n  Caption 'x'\nend\n", 3, "Expected '='"},
    {"object a: T\n  Caption\nend\n", 2, "Expected '='"},
    {"object a: T\n  Caption = 'x' 5\nend\n", 2, "Unexpected text"},
    {"object a: T\n  X = ?\nend\n", 2, "Expected a value"},
    {"object a: T\n  X =\nend\n", 2, "Expected a value"},
    {"object a: T\n  X =\n  Y = 1\nend\n", 2, "Expected a value"},
    {"object a: T\n  S = [a, ]\nend\n", 2, "Expected a set element"},
    {"object a: T\n  S = [a b]\nend\n", 2, "Expected ','"},
    {"object a: T\n  S = [a,\n b]\nend\n", 2, "Expected a set element"},
    {"object a: T\n  S = [1]\nend\n", 2, "Expected a set element"},
    {"object a: T\nend\nobject b: T\nend\n", 3, "Text after the end of the form"},
    {"object a: T\nend\n\n  end\n", 4, "Text after the end of the form"},
    {"object a: T\n  X = 9223372036854775808\nend\n", 2, "Number too large"},
    {"object a: T\n  X = $10000000000000000\nend\n", 2, "Number too large"},
    {"object a: T\n  X = -\nend\n", 2, "Expected a number"},
    {"object a: T\n  X = $\nend\n", 2, "Expected a number"},
    {"object a: T\n  Caption = 'a'#256\nend\n", 2, "Character code out of range"},
    {"object a: T\n  Caption = #-1\nend\n", 2, "Character code out of range"},
    {"object a: T\n  Font. = 1\nend\n", 2, "Expected a property name after '.'"},
};

// `depth` objects, each inside the one before.
std::string NestedObjects(int depth) {
    // With one object to a line, the object at depth n starts on line n; the depth test relies on
    // this for its line number.
    std::string text;
    for (int i = 0; i < depth; ++i)
        text += "object o: T\n";
    for (int i = 0; i < depth; ++i)
        text += "end\n";
    return text;
}

TEST(FormDescriptionDepth, TakesObjectsNested64DeepAndStopsAtTheFirstDeeperOne) {
    const ObjectEntry deepest = ParseFormDescription(NestedObjects(64));
    // The root counts as the first level, and each object here has at most one child, so following
    // the first child reaches the bottom.
    int depth = 1;
    for (const ObjectEntry* object = &deepest; !object->children.empty();
         object = &object->children.front())
        ++depth;
    EXPECT_EQ(depth, 64);
    for (const int nested : {65, 5000}) {
        const std::string message =
            ReadErrorMessage([nested] { ParseFormDescription(NestedObjects(nested)); });
        EXPECT_TRUE(NamesLineAndOffender(message, 65, "Objects nested more than 64 deep"))
            << nested << ": " << message;
    }
}

// Crosses every bad text with both kinds of line end.
INSTANTIATE_TEST_SUITE_P(Cases, BadFormDescriptionTest,
                         testing::Combine(testing::ValuesIn(badDescriptions), testing::Bool()));

INSTANTIATE_TEST_SUITE_P(LfAndCrLf, FormDescriptionTest, testing::Bool());

// The properties are picked by position, so their order in the text matters: number, string,
// identifier, set.
TEST(FormDescriptionValues, TakeOnlyTheirOwnKind) {
    const ObjectEntry root =
        ParseFormDescription("object a: T\n  N = 5\n  S = 'x'\n  I = True\n  E = [x]\nend\n");
    const PropertyValue& number = root.properties[0].value;
    const PropertyValue& text = root.properties[1].value;
    const PropertyValue& identifier = root.properties[2].value;
    const PropertyValue& set = root.properties[3].value;

    EXPECT_EQ(IntegerValue(number), 5);
    EXPECT_EQ(StringValue(text), "x");
    EXPECT_EQ(IdentifierValue(identifier), "True");
    // True has no kind of its own; it is an identifier that BooleanValue interprets.
    EXPECT_TRUE(BooleanValue(identifier));
    EXPECT_EQ(SetValue(set), std::vector<std::string>{"x"});

    EXPECT_EQ(ReadErrorMessage([&] { IntegerValue(text); }), "Expected a number");
    EXPECT_EQ(ReadErrorMessage([&] { StringValue(identifier); }), "Expected a string");
    EXPECT_EQ(ReadErrorMessage([&] { IdentifierValue(number); }), "Expected an identifier");
    // A value of the wrong kind is reported as a missing identifier; "Expected True or False" is
    // kept for an identifier with another word.
    EXPECT_EQ(ReadErrorMessage([&] { BooleanValue(text); }), "Expected an identifier");
    EXPECT_EQ(ReadErrorMessage([&] { SetValue(identifier); }), "Expected a set");
}

TEST(FormDescriptionValues, BooleanIsTrueOrFalseOnly) {
    PropertyValue value;
    value.kind = PropertyValue::Kind::Identifier;
    value.text = "False";
    EXPECT_FALSE(BooleanValue(value));
    // The comparison is case-sensitive, so lower-case `true` is refused.
    value.text = "true";
    EXPECT_EQ(ReadErrorMessage([&] { BooleanValue(value); }), "Expected True or False");
}

// The parsed number is wider than int, so the conversion has to check both ends. The values tried
// are the lowest int, one above the highest and one below the lowest.
TEST(FormDescriptionValues, IntegerMustFitAnInt) {
    PropertyValue value;
    // The kind is left at its default, which IntegerValue accepts as a number.
    value.integer = -2147483648LL;
    // Written as a subtraction because 2147483648 does not fit an int, so its negation would have
    // a wider type.
    EXPECT_EQ(IntegerValue(value), -2147483647 - 1);
    value.integer = 2147483648LL;
    EXPECT_EQ(ReadErrorMessage([&] { IntegerValue(value); }), "Number out of range");
    value.integer = -2147483649LL;
    EXPECT_EQ(ReadErrorMessage([&] { IntegerValue(value); }), "Number out of range");
}

} // namespace
