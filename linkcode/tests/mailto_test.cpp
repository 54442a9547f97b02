/*
 * Checks how a mail link's target is built and taken apart, with tables of plain structs feeding
 * value-parameterized tests. MailtoQuery turns the headers into a percent-encoded query or throws
 * on bad input, MailTarget puts such a query behind a trimmed address, and TargetAddress cuts the
 * address back out of a target. The test bodies just compare, so new behaviour is pinned by adding
 * a row.
 */
#include "linkcode/mailto.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace {

struct QueryCase {
    // Ends up in the test's full name through the lambda below, so it must be unique in the table
    // and made of letters, digits and underscores.
    const char* name;
    MailHeaders headers;
    std::string query;
};

class MailtoQueryTest : public testing::TestWithParam<QueryCase> {};

TEST_P(MailtoQueryTest, PercentEncodesEachGivenHeader) {
    EXPECT_EQ(MailtoQuery(GetParam().headers), GetParam().query);
}

// Headers are given as subject, cc, bcc, body, and empty ones are left out of the query. In
// body_line_breaks a lone \n, a lone \r and the pair \r\n each become one %0D%0A, but \n\r counts
// as two breaks. The non_ascii literal is split because a hex escape swallows every hex digit
// after it, so \x9f would take the e too.
INSTANTIATE_TEST_SUITE_P(
    Cases, MailtoQueryTest,
    testing::Values(
        QueryCase{"none", {}, ""},
        QueryCase{"space", {"Hello world", "", "", ""}, "?subject=Hello%20world"},
        QueryCase{
            "query_characters", {"a+b&c=d?e#f%", "", "", ""}, "?subject=a%2Bb%26c%3Dd%3Fe%23f%25"},
        QueryCase{"unreserved_kept", {"AZaz09-._~", "", "", ""}, "?subject=AZaz09-._~"},
        QueryCase{"quotes_and_markup", {"'\"<>\\", "", "", ""}, "?subject=%27%22%3C%3E%5C"},
        QueryCase{"addresses",
                  {"", "x@y.example, z@y.example", "b@y.example", ""},
                  "?cc=x%40y.example%2C%20z%40y.example&bcc=b%40y.example"},
        QueryCase{"non_ascii",
                  {"Gr\xc3\xbc\xc3\x9f"
                   "e \xe2\x80\xa8",
                   "", "", ""},
                  "?subject=Gr%C3%BC%C3%9Fe%20%E2%80%A8"},
        QueryCase{"body_line_breaks",
                  {"", "", "", "1\n2\r3\r\n4\n\r5"},
                  "?body=1%0D%0A2%0D%0A3%0D%0A4%0D%0A%0D%0A5"},
        QueryCase{
            "all_in_order", {"s", "c@x", "b@x", "t"}, "?subject=s&cc=c%40x&bcc=b%40x&body=t"}),
    [](const testing::TestParamInfo<QueryCase>& param) { return std::string(param.param.name); });

struct BadCase {
    MailHeaders headers;
    std::string message;
};

class MailtoQueryBadInput : public testing::TestWithParam<BadCase> {};

TEST_P(MailtoQueryBadInput, ThrowsWithTheHeaderNamed) {
    try {
        MailtoQuery(GetParam().headers);
        FAIL() << "no exception";
    } catch (const std::invalid_argument& error) {
        EXPECT_EQ(error.what(), GetParam().message);
    }
}

// Byte positions count from 1: "ok\xff" fails at byte 3. A sequence cut short is reported at its
// first byte.
INSTANTIATE_TEST_SUITE_P(
    Cases, MailtoQueryBadInput,
    testing::Values(BadCase{{"a\nb", "", "", ""}, "the subject holds a line break"},
                    BadCase{{"", "\r", "", ""}, "the cc holds a line break"},
                    BadCase{{"", "", "x\r\ny", ""}, "the bcc holds a line break"},
                    BadCase{{"ok\xff", "", "", ""}, "the subject is not valid UTF-8 (byte 3)"},
                    BadCase{{"", "", "", "\xc3"}, "the body is not valid UTF-8 (byte 1)"}));

struct TargetCase {
    std::string real;
    MailHeaders headers;
    std::string target;
};

class MailTargetTest : public testing::TestWithParam<TargetCase> {};

TEST_P(MailTargetTest, TrimsTheAddressAndJoinsTheQuery) {
    EXPECT_EQ(MailTarget(GetParam().real, GetParam().headers), GetParam().target);
}

// No headers means no question mark either. An address that already carries a query gets the new
// headers after "&", and its own part stays unencoded.
INSTANTIATE_TEST_SUITE_P(
    Cases, MailTargetTest,
    testing::Values(
        TargetCase{" \ta@x.example\r\n", {}, "a@x.example"},
        TargetCase{" a@x.example ", {"hi", "", "", ""}, "a@x.example?subject=hi"},
        TargetCase{"a@x.example?cc=b@x", {"hi", "", "", ""}, "a@x.example?cc=b@x&subject=hi"}));

struct AddressCase {
    std::string target;
    std::string address;
};

class TargetAddressTest : public testing::TestWithParam<AddressCase> {};

TEST_P(TargetAddressTest, IsThePartBeforeTheQueryTrimmed) {
    EXPECT_EQ(TargetAddress(GetParam().target), GetParam().address);
}

// The first "?" ends the address, and blanks are trimmed after the cut, so " a@x ?subject=hi"
// gives "a@x".
INSTANTIATE_TEST_SUITE_P(
    Cases, TargetAddressTest,
    testing::Values(AddressCase{"a@x", "a@x"}, AddressCase{" a@x ?subject=hi", "a@x"},
                    AddressCase{"a@x?cc=b@y?z", "a@x"}, AddressCase{"?subject=hi", ""},
                    AddressCase{" \t?subject=hi", ""}, AddressCase{"", ""},
                    // A byte-order mark is not blank: the script keeps it, so it names someone.
                    AddressCase{"\xef\xbb\xbf?x", "\xef\xbb\xbf"},
                    AddressCase{"\xc2\xa0?x", "\xc2\xa0"}));

} // namespace
