// The program's own form description reads as the main window needs it.
#include "winui/pure/FormDescription.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

// Binary mode keeps the line breaks as they are in the file. A file that cannot be opened gives an
// empty string, which the test catches before it parses anything.
std::string FileText(const char* path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// The result points into `object` and is valid only while that entry lives. The first property of
// the name wins; nullptr means there is none.
const PropertyValue* Find(const ObjectEntry& object, const std::string& name) {
    for (const PropertyEntry& property : object.properties)
        if (property.name == name)
            return &property.value;
    return nullptr;
}

// A missing property comes back as a phrase naming it and its object, so the comparison fails with
// a readable message instead of following a null pointer.
std::string TextOf(const ObjectEntry& object, const std::string& name) {
    const PropertyValue* value = Find(object, name);
    return value ? value->text : "(no " + name + " in " + object.name + ")";
}

TEST(AppDescription, HasTheMainFormWithItsFourteenComponentsInOrder) {
    const std::string text = FileText(MIREVOX_APP_DESCRIPTION);
    ASSERT_FALSE(text.empty()) << MIREVOX_APP_DESCRIPTION;
    const ObjectEntry root = ParseFormDescription(text);

    EXPECT_EQ(root.name, "frmMain");
    EXPECT_EQ(root.className, "TfrmMain");
    // The literals are joined by the preprocessor's neighbour rule, so the version macro must
    // expand to a quoted string.
    EXPECT_EQ(TextOf(root, "Caption"), "Mirevox " MIREVOX_SHORT_VERSION);

    const std::vector<std::pair<std::string, std::string>> components = {
        {"edText", "TEdit"},
        {"edMail", "TEdit"},
        {"Label1", "TLabel"},
        {"Label2", "TLabel"},
        {"btnGenerate", "TButton"},
        {"memHTMLCode", "TMemo"},
        {"Label3", "TLabel"},
        {"cbxAutoCopyToClipboard", "TCheckBox"},
        {"Button1", "TButton"},
        {"Button2", "TButton"},
        {"Label4", "TLabel"},
        {"edFakeMail", "TEdit"},
        {"ThemeManager1", "TThemeManager"},
        {"Label5", "TLabel"},
    };
    // This has to stop the test on a mismatch: the loop and the fixed indices below would
    // otherwise read past the end of the children.
    ASSERT_EQ(root.children.size(), components.size());
    for (std::size_t i = 0; i < components.size(); ++i) {
        EXPECT_EQ(root.children[i].name, components[i].first) << i;
        EXPECT_EQ(root.children[i].className, components[i].second) << i;
        // Every component lies directly in the form; none holds another.
        EXPECT_TRUE(root.children[i].children.empty()) << i;
    }

    const ObjectEntry& edText = root.children[0];
    EXPECT_EQ(TextOf(edText, "Hint"),
              "Enter here text for e-mail link (you can include e-mail addresses, they won't be "
              "visible for spam-bots too)");
    EXPECT_EQ(TextOf(edText, "Text"), "some text here or your e-mail address");
    EXPECT_EQ(TextOf(root.children[1], "Text"), "yourname@example.com");
    EXPECT_EQ(TextOf(root.children[11], "Text"), "harvest.me@spamtrap.invalid");
    EXPECT_EQ(TextOf(root.children[4], "OnClick"), "btnGenerateClick");
    // The dotted name is kept as one property name, not as a nested object.
    const PropertyValue* linkStyle = Find(root.children[13], "Font.Style");
    ASSERT_NE(linkStyle, nullptr);
    EXPECT_EQ(linkStyle->items, std::vector<std::string>{"fsUnderline"});
}

} // namespace
