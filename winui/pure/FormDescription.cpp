/*
 * Turns a form description into a tree by recursive descent, then gives typed access to the values
 * in it. One Parser walks the text once, sharing its position and line number among its routines:
 * each starts at the current position and leaves it just past what it read. Any failure throws
 * EReadError, so no partial tree is returned. The value functions below the parser check the
 * stored kind before they hand anything out, and their messages carry no line number.
 */
#include "FormDescription.h"

#include "Exceptions.h"

#include "text/hex.h"

#include <climits>

namespace {

bool IsIdentifierStart(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}
bool IsIdentifierPart(char c) {
    return IsIdentifierStart(c) || (c >= '0' && c <= '9');
}
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Deeper than any form needs, and far from the end of the stack that the parser, the reader
// and the tree's destruction all recurse on.
constexpr int maximumDepth = 64;

// Holds only a view, so the text must outlive the parser; the tree gets its own copies of every
// name and string.
class Parser {
public:
    explicit Parser(std::string_view text) : text_(text) {}

    ObjectEntry Document() {
        SkipBlankLines();
        ObjectEntry root = Object();
        SkipBlankLines();
        if (!AtEnd())
            Fail("Text after the end of the form");
        return root;
    }

private:
    [[noreturn]] void Fail(const std::string& what) const {
        throw EReadError("Line " + std::to_string(line_) + ": " + what);
    }

    bool AtEnd() const { return at_ >= text_.size(); }
    // The zero returned at the end matches none of the characters that the routines look for, so
    // their scanning loops stop there without a test of their own.
    char Peek() const { return AtEnd() ? '\0' : text_[at_]; }

    void SkipSpaces() {
        while (!AtEnd() && (Peek() == ' ' || Peek() == '\t'))
            ++at_;
    }

    // Stops at the first character that is neither blank nor part of a line end, so the
    // indentation of the next used line is consumed too. Each newline passed must raise line_, or
    // later messages would name the wrong line.
    void SkipBlankLines() {
        for (;;) {
            SkipSpaces();
            if (Peek() == '\r')
                ++at_;
            if (Peek() != '\n')
                return;
            ++at_;
            ++line_;
        }
    }

    void EndOfLine() {
        SkipSpaces();
        if (Peek() == '\r')
            ++at_;
        // The end of the text counts as a line end, so the last 'end' needs no newline after it.
        if (AtEnd())
            return;
        if (Peek() != '\n')
            Fail("Unexpected text at the end of the line");
        ++at_;
        ++line_;
    }

    std::string Identifier(const char* what) {
        SkipSpaces();
        if (!IsIdentifierStart(Peek()))
            Fail(std::string("Expected ") + what);
        const std::size_t start = at_;
        while (IsIdentifierPart(Peek()))
            ++at_;
        return std::string(text_.substr(start, at_ - start));
    }

    // A property name may be dotted: Font.Height.
    std::string PropertyName() {
        std::string name = Identifier("a property name");
        while (Peek() == '.') {
            ++at_;
            name += '.';
            name += Identifier("a property name after '.'");
        }
        return name;
    }

    void Expect(char c) {
        SkipSpaces();
        if (Peek() != c)
            Fail(std::string("Expected '") + c + "'");
        ++at_;
    }

    // The root has depth 1, so 64 levels are read and the 65th is refused before it recurses
    // further.
    ObjectEntry Object(int depth = 1) {
        if (depth > maximumDepth)
            Fail("Objects nested more than " + std::to_string(maximumDepth) + " deep");
        ObjectEntry object;
        // Callers have already skipped blank lines, so this is the line of the word 'object'
        // itself.
        object.line = line_;
        if (Identifier("'object'") != "object")
            Fail("Expected 'object'");
        object.name = Identifier("an object name");
        Expect(':');
        object.className = Identifier("a class name");
        EndOfLine();
        for (;;) {
            SkipBlankLines();
            if (AtEnd())
                Fail("Missing 'end' of object " + object.name);
            // Remembered because a nested object is recognised only after its first word is read;
            // Object expects to read that word again, so the position goes back. No newline lies
            // between, so line_ needs no such step.
            const std::size_t lineStart = at_;
            // Keywords are read as property names and compared whole: "end" closes the object,
            // while a dotted "end.x" would be an ordinary property.
            const std::string word = PropertyName();
            if (word == "end") {
                EndOfLine();
                return object;
            }
            if (word == "object") {
                at_ = lineStart;
                object.children.push_back(Object(depth + 1));
                continue;
            }
            PropertyEntry property;
            property.name = word;
            property.line = line_;
            Expect('=');
            property.value = Value();
            EndOfLine();
            object.properties.push_back(std::move(property));
        }
    }

    // A long text may start on the line after the '='; nothing else may.
    PropertyValue Value() {
        SkipSpaces();
        if (Peek() == '\r' || Peek() == '\n') {
            // The position and line after the '=' are kept so that a missing value is reported on
            // the property's own line, not on the later line where the search for a string
            // stopped.
            const std::size_t lineEnd = at_;
            const int line = line_;
            SkipBlankLines();
            if (Peek() != '\'' && Peek() != '#') {
                at_ = lineEnd;
                line_ = line;
                Fail("Expected a value");
            }
        }
        PropertyValue value;
        // The first character alone decides the kind: a quote or # starts a string, a digit, minus
        // or $ a number, [ a set, and a letter or underscore an identifier.
        const char c = Peek();
        if (c == '\'' || c == '#') {
            value.kind = PropertyValue::Kind::String;
            value.text = String();
        } else if (IsDigit(c) || c == '-' || c == '$') {
            value.kind = PropertyValue::Kind::Integer;
            value.integer = Integer();
        } else if (c == '[') {
            value.kind = PropertyValue::Kind::Set;
            value.items = Set();
        } else if (IsIdentifierStart(c)) {
            value.kind = PropertyValue::Kind::Identifier;
            value.text = Identifier("a value");
        } else {
            Fail("Expected a value");
        }
        return value;
    }

    // Quoted runs and #nn character codes, joined: 'it''s' + #13#10 + 'next'. A long text may
    // go on over the next lines after a '+'.
    std::string String() {
        std::string text;
        for (;;) {
            SkipSpaces();
            if (Peek() == '\'') {
                ++at_;
                for (;;) {
                    if (AtEnd() || Peek() == '\n' || Peek() == '\r')
                        Fail("Unterminated string");
                    // A quote ends the run unless another follows at once. In 'it''s' the first
                    // inner quote is stepped over, the second is appended as text, and the run
                    // goes on with s.
                    if (Peek() == '\'') {
                        ++at_;
                        if (Peek() != '\'')
                            break;
                    }
                    text += Peek();
                    ++at_;
                }
            } else if (Peek() == '#') {
                ++at_;
                // The code goes through Integer, so #$0D gives the same byte as #13; the range
                // check keeps it to one byte.
                const long long code = Integer();
                if (code < 0 || code > 255)
                    Fail("Character code out of range");
                text += static_cast<char>(code);
            } else {
                // Anything but a quote or # ends the string and is left for the caller. Runs may
                // also touch without a '+', as in 'a'#13'b'.
                return text;
            }
            SkipSpaces();
            if (Peek() == '+') {
                ++at_;
                SkipBlankLines();
            }
        }
    }

    // Reads decimal digits, or hexadecimal ones after $, with the minus in front of the $: -$1F is
    // -31.
    long long Integer() {
        SkipSpaces();
        bool negative = false;
        if (Peek() == '-') {
            negative = true;
            ++at_;
        }
        const bool hex = Peek() == '$';
        if (hex)
            ++at_;
        const int base = hex ? 16 : 10;
        long long value = 0;
        std::size_t digits = 0;
        for (;; ++at_, ++digits) {
            const char c = Peek();
            const int digit = hex ? HexValue(c) : IsDigit(c) ? c - '0' : -1;
            if (digit < 0)
                break;
            // Tested before multiplying, since signed overflow is undefined. With
            // 922337203685477580 read so far, a further 7 just fits and an 8 is refused.
            if (value > (LLONG_MAX - digit) / base)
                Fail("Number too large");
            value = value * base + digit;
        }
        // A lone minus or $ ends up here.
        if (digits == 0)
            Fail("Expected a number");
        // The value is at most LLONG_MAX, so negating it cannot overflow; the lowest long long
        // itself is refused as too large.
        return negative ? -value : value;
    }

    std::vector<std::string> Set() {
        Expect('[');
        std::vector<std::string> items;
        SkipSpaces();
        // Only an empty set may close here; after a comma another element is required, so [a,]
        // fails.
        if (Peek() == ']') {
            ++at_;
            return items;
        }
        for (;;) {
            items.push_back(Identifier("a set element"));
            SkipSpaces();
            if (Peek() == ']') {
                ++at_;
                return items;
            }
            Expect(',');
        }
    }

    std::string_view text_;
    std::size_t at_ = 0;
    int line_ = 1;
};

[[noreturn]] void WrongKind(const char* expected) {
    throw EReadError(std::string("Expected ") + expected);
}

} // namespace

ObjectEntry ParseFormDescription(std::string_view text) {
    return Parser(text).Document();
}

// The parser accepts any long long that fits its check; the narrowing to int is guarded here, so a
// larger number fails instead of wrapping.
int IntegerValue(const PropertyValue& value) {
    if (value.kind != PropertyValue::Kind::Integer)
        WrongKind("a number");
    if (value.integer < INT_MIN || value.integer > INT_MAX)
        throw EReadError("Number out of range");
    return static_cast<int>(value.integer);
}

// The reference points into the given value and is valid only as long as that value is.
const std::string& StringValue(const PropertyValue& value) {
    if (value.kind != PropertyValue::Kind::String)
        WrongKind("a string");
    return value.text;
}

const std::string& IdentifierValue(const PropertyValue& value) {
    if (value.kind != PropertyValue::Kind::Identifier)
        WrongKind("an identifier");
    return value.text;
}

// The words are case-sensitive: "true" is refused, and so is a number, which IdentifierValue
// rejects first.
bool BooleanValue(const PropertyValue& value) {
    const std::string& text = IdentifierValue(value);
    if (text == "True")
        return true;
    if (text == "False")
        return false;
    WrongKind("True or False");
}

const std::vector<std::string>& SetValue(const PropertyValue& value) {
    if (value.kind != PropertyValue::Kind::Set)
        WrongKind("a set");
    return value.items;
}
