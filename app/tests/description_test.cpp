// The program's own form description reads as the main window needs it, and names exactly
// the fields and handlers that the program publishes.
#include "app/Unit1Published.h"
#include "winui/pure/FormDescription.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

// A file that cannot be opened gives an empty string rather than an error, so both tests that read
// the description assert that the text is not empty before they parse it.
std::string FileText(const char* path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// The result points into `object`, so it is valid only while that object lives unchanged. Null
// means no such property; of duplicates the first counts.
const PropertyValue* Find(const ObjectEntry& object, const std::string& name) {
    for (const PropertyEntry& property : object.properties)
        if (property.name == name)
            return &property.value;
    return nullptr;
}

// A missing property gives a text such as "(no Caption in frmMain)", so the comparison fails with
// a readable message and no null pointer is followed.
std::string TextOf(const ObjectEntry& object, const std::string& name) {
    const PropertyValue* value = Find(object, name);
    return value ? value->text : "(no " + name + " in " + object.name + ")";
}

struct Field {
    std::string className;
    std::string name;
};

// The fields keep their order because they are compared by position; for the handlers only
// membership matters.
struct Published {
    std::vector<Field> fields;
    std::set<std::string> handlers;
};

Published MainFormPublished() {
// FIELD(TEdit, edText) becomes {"TEdit", "edText"}, in the member order of Field. The comma that
// ends each entry is allowed after the last one too.
#define FIELD_ENTRY(Class, Name) {#Class, #Name},
#define HANDLER_ENTRY(Name) #Name,
    return {{MAIN_FORM_FIELDS(FIELD_ENTRY)}, {MAIN_FORM_HANDLERS(HANDLER_ENTRY)}};
#undef FIELD_ENTRY
#undef HANDLER_ENTRY
}

std::string AtLine(int line) {
    return "Unit1.dfm line " + std::to_string(line) + ": ";
}

// The first place where the description and the published lists part, naming its line;
// empty when they agree: the same components in the same order, every event naming a
// published handler and every handler named by some event.
std::string FirstMismatch(const ObjectEntry& root, const Published& published) {
    const std::vector<ObjectEntry>& components = root.children;
    // Starts with every published handler; each event strikes its own off, and what remains at the
    // end is named by no event.
    std::set<std::string> unused = published.handlers;
    for (std::size_t i = 0; i < components.size(); ++i) {
        const ObjectEntry& component = components[i];
        // Must come before the indexing below, which would otherwise run past the published fields
        // when the description has extra components.
        if (i >= published.fields.size())
            return AtLine(component.line) + component.name + ": " + component.className +
                   " is not a published field";
        const Field& field = published.fields[i];
        if (component.name != field.name || component.className != field.className)
            return AtLine(component.line) + component.name + ": " + component.className +
                   " where the program publishes " + field.name + ": " + field.className;
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test: "OnClick" passes, "Font.Style" does not.
        for (const PropertyEntry& property : component.properties)
            if (property.name.rfind("On", 0) == 0) {
                // Looks in the full set, not in `unused`, so that several events may share one
                // handler; erasing a name a second time does nothing.
                if (!published.handlers.count(property.value.text))
                    return AtLine(property.line) + property.value.text +
                           " is not a published handler";
                unused.erase(property.value.text);
            }
    }
    // Here every component has matched its field, so the first missing field is at the index equal
    // to the component count: one component against two fields gives fields[1]. It has no line of
    // its own, hence the root's.
    if (components.size() < published.fields.size()) {
        const Field& missing = published.fields[components.size()];
        return AtLine(root.line) + "no component " + missing.name + ": " + missing.className +
               " for the published field";
    }
    if (!unused.empty())
        return AtLine(root.line) + "no event names the published handler " + *unused.begin();
    return "";
}

TEST(AppDescription, NamesThePublishedFieldsInOrderAndOnlyPublishedHandlers) {
    const std::string text = FileText(MIREVOX_APP_DESCRIPTION);
    ASSERT_FALSE(text.empty()) << MIREVOX_APP_DESCRIPTION;
    const ObjectEntry root = ParseFormDescription(text);
    EXPECT_EQ(FirstMismatch(root, MainFormPublished()), "");
    // The comparison alone would still pass if a component vanished from both the description and
    // the lists; the fixed count catches that.
    EXPECT_EQ(MainFormPublished().fields.size(), 14u);
}

struct MismatchCase {
    const char* description;
    const char* expected;
};

class AppDescriptionMismatch : public testing::TestWithParam<MismatchCase> {};

TEST_P(AppDescriptionMismatch, IsReportedOnceWithItsLine) {
    // A small list of its own keeps these cases independent of the real window's fields.
    const Published published{{{"TEdit", "edMail"}, {"TButton", "btnGo"}}, {"btnGoClick"}};
    EXPECT_EQ(FirstMismatch(ParseFormDescription(GetParam().description), published),
              GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AppDescriptionMismatch,
    testing::Values(
        MismatchCase{"object f: TF\n object edMail: TEdit\n end\n"
                     " object btnGo: TButton\n  OnClick = btnGoClick\n end\nend\n",
                     ""},
        MismatchCase{"object f: TF\n object edMail: TEdit\n end\n"
                     " object btnStop: TButton\n  OnClick = btnGoClick\n end\nend\n",
                     "Unit1.dfm line 4: btnStop: TButton where the program publishes btnGo: "
                     "TButton"},
        MismatchCase{"object f: TF\n object edMail: TMemo\n end\nend\n",
                     "Unit1.dfm line 2: edMail: TMemo where the program publishes edMail: TEdit"},
        MismatchCase{"object f: TF\n object edMail: TEdit\n end\n"
                     " object btnGo: TButton\n  OnClick = btnStopClick\n end\nend\n",
                     "Unit1.dfm line 5: btnStopClick is not a published handler"},
        MismatchCase{"object f: TF\n object edMail: TEdit\n end\nend\n",
                     "Unit1.dfm line 1: no component btnGo: TButton for the published field"},
        MismatchCase{"object f: TF\n object edMail: TEdit\n end\n"
                     " object btnGo: TButton\n end\nend\n",
                     "Unit1.dfm line 1: no event names the published handler btnGoClick"},
        MismatchCase{"object f: TF\n object edMail: TEdit\n end\n"
                     " object btnGo: TButton\n  OnClick = btnGoClick\n end\n"
                     " object lblMore: TLabel\n end\nend\n",
                     "Unit1.dfm line 7: lblMore: TLabel is not a published field"}));

TEST(AppDescription, HasTheMainFormWithItsTextsAndLinkStyle) {
    const std::string text = FileText(MIREVOX_APP_DESCRIPTION);
    ASSERT_FALSE(text.empty()) << MIREVOX_APP_DESCRIPTION;
    const ObjectEntry root = ParseFormDescription(text);

    EXPECT_EQ(root.name, "frmMain");
    EXPECT_EQ(root.className, "TfrmMain");
    EXPECT_EQ(TextOf(root, "Caption"), "Mirevox " MIREVOX_SHORT_VERSION);
    // The short form the caption and the About box show, as the build derives it from the
    // project's version 1.0.0.0: two digits after the point.
    EXPECT_STREQ(MIREVOX_SHORT_VERSION, "1.00");
    // Stops the test here on a wrong count, since the indexes below go up to 13.
    ASSERT_EQ(root.children.size(), 14u);
    // FirstMismatch walks only the root's direct children, so a nested component would escape it;
    // this makes sure there are none.
    for (std::size_t i = 0; i < root.children.size(); ++i)
        EXPECT_TRUE(root.children[i].children.empty()) << i;

    // The indexes follow the order of MAIN_FORM_FIELDS: 0 is edText, 1 edMail, 4 btnGenerate, 11
    // edFakeMail and 13 Label5. Reordering that list means changing them here.
    const ObjectEntry& edText = root.children[0];
    EXPECT_EQ(TextOf(edText, "Hint"),
              "Enter here text for e-mail link (you can include e-mail addresses, they won't be "
              "visible for spam-bots too)");
    EXPECT_EQ(TextOf(edText, "Text"), "some text here or your e-mail address");
    EXPECT_EQ(TextOf(root.children[1], "Text"), "yourname@example.com");
    EXPECT_EQ(TextOf(root.children[11], "Text"), "harvest.me@spamtrap.invalid");
    EXPECT_EQ(TextOf(root.children[4], "OnClick"), "btnGenerateClick");
    const PropertyValue* linkStyle = Find(root.children[13], "Font.Style");
    ASSERT_NE(linkStyle, nullptr);
    // Compares the whole list, so an additional style fails as well as a missing one.
    EXPECT_EQ(linkStyle->items, std::vector<std::string>{"fsUnderline"});
}

} // namespace
