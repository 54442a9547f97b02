/*
 * Reads descriptions into a fake form and checks what arrives there. The fixture's Read hands
 * FormReader the form, its published names, a lookup from class name to creator and property
 * table, and a callback for adopted components. A good description must leave components,
 * properties, field pointers and handlers in place. A bad one must raise an EReadError, whose text
 * is then compared.
 */
#include "read_error.h"
#include "winui/pure/FormReader.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace {

// Fakes with typed setters, and beside them the tables that a description reads them through.
class TFakeLabel : public TComponent {
public:
    using TComponent::TComponent;
    const char* ClassName() const override { return "TFakeLabel"; }
    void SetCaption(const std::string& text) { caption = text; }
    void SetVisible(bool isVisible) { visible = isVisible; }

    std::string caption;
    bool visible = true;
};

class TFakeButton : public TComponent {
public:
    using TComponent::TComponent;
    const char* ClassName() const override { return "TFakeButton"; }
    void SetCaption(const std::string& text) { caption = text; }
    void SetWidth(int value) { width = value; }
    // Passes the button itself as Sender, and does nothing while no handler is bound.
    void Click() {
        if (onClick)
            onClick(this);
    }

    std::string caption;
    int width = 0;
    TNotifyEvent onClick;
};

class TFakeForm : public TComponent {
public:
    // The names registered here are those a description may use: objects for the two fields, event
    // values for the two handlers. The pointers already hold their null defaults when this body
    // runs. The second handler is a lambda that holds `this`, so the form must stay at its address
    // while the handler can be called.
    TFakeForm() : TComponent(nullptr) {
        published.Field("lblName", lblName);
        published.Field("btnOk", btnOk);
        published.Handler("btnOkClick", this, &TFakeForm::btnOkClick);
        published.Handler("FormShow", [this](TObject* Sender) { shownBy = Sender; });
    }
    const char* ClassName() const override { return "TFakeForm"; }
    void SetCaption(const std::string& text) { caption = text; }
    void btnOkClick(TObject* Sender) { clickedBy.push_back(Sender); }

    TPublished published;
    TFakeLabel* lblName = nullptr;
    TFakeButton* btnOk = nullptr;
    std::string caption;
    TNotifyEvent onShow;
    // A list rather than a single pointer, so that a handler called twice, or too early, shows up.
    std::vector<TObject*> clickedBy;
    TObject* shownBy = nullptr;
};

// The value is converted only for its check: a position that is not a number still raises an
// error, while a good one is dropped.
void IgnorePosition(TComponent&, const PropertyValue& value) {
    IntegerValue(value);
}

// The base of the three tables below, which is how Left and Top are known to labels, buttons and
// the form alike. They refer to it by address, so it must live as long as they do.
const PropertyTable positioned(nullptr,
                               {{"Left", Bind(IgnorePosition)}, {"Top", Bind(IgnorePosition)}});
// Each entry pairs a setter with the converter for its value. The converter runs first, so a value
// of the wrong kind raises an error before the setter is reached.
const PropertyTable labelProperties(&positioned,
                                    {{"Caption", Bind(&TFakeLabel::SetCaption, StringValue)},
                                     {"Visible", Bind(&TFakeLabel::SetVisible, BooleanValue)}});
// Events have a list of their own, since their value names a handler instead of giving data.
// OnClick = btnOkClick thus ends up in the button's onClick.
const PropertyTable buttonProperties(&positioned,
                                     {{"Caption", Bind(&TFakeButton::SetCaption, StringValue)},
                                      {"Width", Bind(&TFakeButton::SetWidth, IntegerValue)}},
                                     {{"OnClick", BindEvent(&TFakeButton::onClick)}});
const PropertyTable formProperties(&positioned,
                                   {{"Caption", Bind(&TFakeForm::SetCaption, StringValue)}},
                                   {{"OnShow", BindEvent(&TFakeForm::onShow)}});

// Gives the lookup a plain function for each class. The form is passed as owner, and the tests
// find the new component in its Components().
template <class TClass> TComponent* Create(TComponent& owner) {
    return new TClass(&owner);
}
const ComponentClass fakeLabelClass{Create<TFakeLabel>, labelProperties};
const ComponentClass fakeButtonClass{Create<TFakeButton>, buttonProperties};

// The name is copied at the moment of the callback, so the test can tell that a component already
// had its name when it was adopted.
struct Adoption {
    TComponent* component;
    std::string name;
};

class FormReaderTest : public testing::Test {
protected:
    // Uses the fixture's form, which is new for each test; after an error nothing of a half-read
    // form carries over.
    void Read(const std::string& description) {
        FormReaderClasses classes;
        classes.find = [](const std::string& className) -> const ComponentClass* {
            if (className == "TFakeLabel")
                return &fakeLabelClass;
            if (className == "TFakeButton")
                return &fakeButtonClass;
            // A class that is not found must become a read error on the object's line, as the
            // TNoSuchButton case checks.
            return nullptr;
        };
        classes.formProperties = &formProperties;
        classes.adopt = [this](TComponent& component) {
            adopted.push_back({&component, component.Name()});
        };
        FormReader(form, form.published, classes).Read(description);
    }

    TFakeForm form;
    std::vector<Adoption> adopted;
};

TEST_F(FormReaderTest, CreatesComponentsSetsPropertiesAndBindsFieldsAndHandlers) {
    Read("object frmFake: TFakeForm\n"
         "  Caption = 'Fake'\n"
         "  OnShow = FormShow\n"
         "  object lblName: TFakeLabel\n"
         "    Left = 8\n"
         "    Caption = 'Name:'\n"
         "    Visible = False\n"
         "  end\n"
         "  object btnOk: TFakeButton\n"
         "    Top = 40\n"
         "    Caption = 'OK'\n"
         "    Width = 75\n"
         "    OnClick = btnOkClick\n"
         "  end\n"
         "end\n");

    EXPECT_EQ(form.Name(), "frmFake");
    EXPECT_EQ(form.caption, "Fake");
    // Stops the test before the two elements are indexed. The components are expected in the order
    // of the description.
    ASSERT_EQ(form.Components().size(), 2u);
    TComponent* first = form.Components()[0];
    TComponent* second = form.Components()[1];
    EXPECT_STREQ(first->ClassName(), "TFakeLabel");
    EXPECT_EQ(first->Name(), "lblName");
    EXPECT_STREQ(second->ClassName(), "TFakeButton");
    EXPECT_EQ(second->Name(), "btnOk");
    // The published pointers must be the very objects that the form lists, not copies.
    EXPECT_EQ(form.lblName, first);
    EXPECT_EQ(form.btnOk, second);

    // The callback comes once for each component and not for the form itself.
    ASSERT_EQ(adopted.size(), 2u);
    EXPECT_EQ(adopted[0].component, first);
    EXPECT_EQ(adopted[0].name, "lblName");
    EXPECT_EQ(adopted[1].component, second);
    EXPECT_EQ(adopted[1].name, "btnOk");

    ASSERT_NE(form.lblName, nullptr);
    EXPECT_EQ(form.lblName->caption, "Name:");
    EXPECT_FALSE(form.lblName->visible);
    ASSERT_NE(form.btnOk, nullptr);
    EXPECT_EQ(form.btnOk->caption, "OK");
    EXPECT_EQ(form.btnOk->width, 75);

    // Binding a handler must not run it; only the click below does.
    EXPECT_TRUE(form.clickedBy.empty());
    form.btnOk->Click();
    // Exactly one call, with the button and not the form as Sender.
    EXPECT_EQ(form.clickedBy, std::vector<TObject*>{form.btnOk});
    ASSERT_TRUE(form.onShow);
    form.onShow(&form);
    EXPECT_EQ(form.shownBy, &form);
}

// The form declares two fields and the description supplies only lblName. Just the missing field's
// name is looked for, without a line number.
TEST_F(FormReaderTest, RaisesReadErrorForAPublishedFieldMissingFromTheDescription) {
    const std::string message = ReadErrorMessage([&] {
        Read("object frmFake: TFakeForm\n"
             "  object lblName: TFakeLabel\n"
             "  end\n"
             "end\n");
    });
    EXPECT_NE(message.find("btnOk"), std::string::npos) << message;
}

std::string FakeForm(const std::string& body) {
    return "object frmFake: TFakeForm\n" + body + "end\n";
}

// `offender` has to occur after the line prefix; it is the part of the text the message must point
// to.
struct BadCase {
    std::string description;
    int line;
    std::string offender;
};

// Names each case by its input, also in the test names that CTest lists.
void PrintTo(const BadCase& badCase, std::ostream* out) {
    *out << testing::PrintToString(badCase.description);
}

// WithParamInterface adds only the parameter. TestWithParam would bring in a second testing::Test
// beside the one from FormReaderTest.
class BadFormTest : public FormReaderTest, public testing::WithParamInterface<BadCase> {};

// The typed converters raise messages without a line, so the reader has to add the line and the
// property's name to them.
TEST_P(BadFormTest, RaisesReadErrorNamingTheLineAndTheOffender) {
    const std::string message = ReadErrorMessage([&] { Read(GetParam().description); });
    EXPECT_TRUE(NamesLineAndOffender(message, GetParam().line, GetParam().offender)) << message;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BadFormTest,
    testing::Values(
        BadCase{FakeForm("  object btnOk: TNoSuchButton\n  end\n"), 2, "TNoSuchButton"},
        BadCase{FakeForm("  object btnOk: TFakeButton\n    Colour = 5\n  end\n"), 3, "Colour"},
        BadCase{FakeForm("  Caption = 'Fake'\n  Colour = 5\n"), 3, "Colour of frmFake"},
        BadCase{FakeForm("  object btnCancel: TFakeButton\n  end\n"), 2, "btnCancel"},
        BadCase{FakeForm("  object btnOk: TFakeButton\n    OnClick = btnCancelClick\n  end\n"), 3,
                "btnCancelClick"},
        BadCase{FakeForm("  object btnOk: TFakeButton\n    OnDblClick = btnOkClick\n  end\n"), 3,
                "OnDblClick"},
        BadCase{FakeForm("  object btnOk: TFakeButton\n    OnClick = 'btnOkClick'\n  end\n"), 3,
                "OnClick"},
        BadCase{FakeForm("  object btnOk: TFakeButton\n    Width = '75'\n  end\n"), 3, "Width"},
        BadCase{FakeForm("  object btnOk: TFakeButton\n    Width = 4294967296\n  end\n"), 3,
                "Width"},
        BadCase{FakeForm("  object lblName: TFakeLabel\n    Visible = Yes\n  end\n"), 3, "Visible"},
        BadCase{FakeForm("  object btnOk: TFakeLabel\n  end\n"), 2, "TFakeLabel"},
        BadCase{FakeForm("  object lblName: TFakeLabel\n  end\n"
                         "  object lblName: TFakeLabel\n  end\n"),
                4, "lblName"},
        BadCase{"object frmFake: TOtherForm\nend\n", 1, "TOtherForm"},
        BadCase{FakeForm("  object btnOk: TFakeButton\n"
                         "    object lblName: TFakeLabel\n    end\n  end\n"),
                3, "btnOk"},
        // Lines are counted over the components already read.
        BadCase{FakeForm("  object lblName: TFakeLabel\n    Caption = 'Name:'\n  end\n\n"
                         "  object btnOk: TFakeButton\n    Caption =\n      'O' +\n      'K'\n"
                         "    Width = '75'\n  end\n"),
                10, "Width"},
        // The description's own errors come through as they are.
        BadCase{FakeForm("  Caption = 'Fake\n"), 2, "Unterminated string"}));

} // namespace
