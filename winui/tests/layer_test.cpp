// The layer's own behaviour under Wine: ownership, form creation, the failure barrier in the
// window procedure, the loop's pre-translation and its wait, the background colour, the
// memo's capacity, the wait cursor and the system's error codes that failures keep.
#include "winui/Application.h"
#include "winui/Button.h"
#include "winui/Form.h"
#include "winui/FormStreaming.h"
#include "winui/Label.h"
#include "winui/Memo.h"
#include "winui/WaitCursor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

class LayerTest : public testing::Test {
protected:
    static void SetUpTestSuite() { Application.Open(SW_SHOWNORMAL); }
    static void TearDownTestSuite() { Application.Close(); }
};

// A form built in code, as the message dialog is, with one memo and one button.
class TestForm : public TForm {
public:
    explicit TestForm(TComponent* Owner) : TForm(Owner) {
        memo = new TMemo(this);
        memo->SetParent(this);
        memo->SetBounds(0, 0, 200, 100);
        button = new TButton(this);
        button->SetParent(this);
        button->SetBounds(0, 110, 80, 24);
    }
    const char* ClassName() const override { return "TestForm"; }
    TMemo* memo;
    TButton* button;
};

class FailingForm : public TForm {
public:
    explicit FailingForm(TComponent* Owner) : TForm(Owner) {
        throw std::runtime_error("construction fails");
    }
    const char* ClassName() const override { return "FailingForm"; }
};

class Recorder : public TComponent {
public:
    Recorder(TComponent* Owner, std::vector<std::string>& log, std::string name)
        : TComponent(Owner), log_(log) {
        SetName(std::move(name));
    }
    ~Recorder() override { log_.push_back(Name()); }
    const char* ClassName() const override { return "Recorder"; }

private:
    std::vector<std::string>& log_;
};

TEST_F(LayerTest, OwnerDestroysWhatItOwnsLastCreatedFirst) {
    std::vector<std::string> destroyed;
    std::vector<std::string> ownerDestroyed;
    auto* owner = new Recorder(nullptr, ownerDestroyed, "owner");
    new Recorder(owner, destroyed, "first");
    auto* second = new Recorder(owner, destroyed, "second");
    new Recorder(owner, destroyed, "third");
    delete second;
    EXPECT_EQ(owner->Components().size(), 2u);
    EXPECT_EQ(owner->FindComponent("second"), nullptr);
    delete owner;
    EXPECT_EQ(destroyed, (std::vector<std::string>{"second", "third", "first"}));
    EXPECT_EQ(ownerDestroyed, (std::vector<std::string>{"owner"}));
}

TEST_F(LayerTest, CreateFormClearsTheReferenceWhenConstructionFails) {
    FailingForm* failing = reinterpret_cast<FailingForm*>(1);
    const std::size_t owned = Application.Components().size();
    EXPECT_THROW(Application.CreateForm(failing), std::runtime_error);
    EXPECT_EQ(failing, nullptr);
    EXPECT_EQ(Application.Components().size(), owned);
}

TEST_F(LayerTest, FirstCreatedFormIsTheMainFormWithAHiddenWindowOwnedByTheApplication) {
    TestForm* form = nullptr;
    Application.CreateForm(form);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(Application.MainForm(), form);
    ASSERT_TRUE(form->HandleAllocated());
    EXPECT_FALSE(IsWindowVisible(form->Handle()));
    EXPECT_EQ(GetWindow(form->Handle(), GW_OWNER), Application.Handle());
    TestForm* second = nullptr;
    Application.CreateForm(second);
    EXPECT_EQ(Application.MainForm(), form);
    delete second;
}

TEST_F(LayerTest, AFailureInAHandlerStopsAtTheWindowProcedure) {
    TestForm form(nullptr);
    int clicks = 0;
    form.button->OnClick = [&clicks](TObject*) {
        ++clicks;
        throw EAbort("silent");
    };
    form.Handle();
    // The click runs inside Windows' own frames; the failure must not unwind through them.
    SendMessageA(form.button->Handle(), BM_CLICK, 0, 0);
    EXPECT_EQ(clicks, 1);
}

// A form whose own handling of its window's last message fails.
class FailingAtTheEndForm : public TestForm {
public:
    using TestForm::TestForm;

protected:
    LRESULT WndProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_NCDESTROY)
            throw EAbort("silent");
        return TestForm::WndProc(message, wParam, lParam);
    }
};

TEST_F(LayerTest, AWindowsObjectIsForgottenWithItsWindowEvenWhenItsLastHandlingFails) {
    FailingAtTheEndForm form(nullptr);
    const HWND window = form.Handle();
    ASSERT_EQ(TControl::FromHandle(window), &form);
    DestroyWindow(window);
    // The system may give the handle to a new window, which must not find this object, nor
    // the object destroy that window in its turn.
    EXPECT_EQ(TControl::FromHandle(window), nullptr);
    EXPECT_FALSE(form.HandleAllocated());
}

TEST_F(LayerTest, ATurnOfTheLoopOnAnEmptyQueueWaitsForTheNextMessage) {
    MSG pending;
    while (PeekMessageA(&pending, nullptr, 0, 0, PM_REMOVE)) {
    }
    std::atomic<bool> posted{false};
    const HWND window = Application.Handle();
    std::thread poster([&posted, window] {
        Sleep(100);
        posted = true;
        PostMessageA(window, WM_NULL, 0, 0);
    });
    // A loop that waits turns once, or a few times for messages of the system's own; one
    // that polls would turn a great many times in those 100 ms.
    int turns = 0;
    while (!posted) {
        Application.HandleMessage();
        ++turns;
    }
    poster.join();
    EXPECT_LE(turns, 5);
    EXPECT_FALSE(Application.Terminated());
}

// A control that extends a system class that does not exist: its class cannot be made.
class UnmakeableControl : public TControl {
public:
    using TControl::TControl;
    const char* ClassName() const override { return "UnmakeableControl"; }

protected:
    void FillCreateParams(CreateParams& params) override {
        params.className = ClassName();
        params.baseClass = "NoSuchSystemClass";
    }
};

// A form whose description the test program does not carry.
class UndescribedForm : public TForm {
public:
    explicit UndescribedForm(TComponent* Owner) : TForm(Owner) {
        ReadFormDescription(*this, Published());
    }
    const char* ClassName() const override { return "UndescribedForm"; }
};

TEST_F(LayerTest, AFailedSystemCallKeepsItsErrorCodeBesideTheUnchangedText) {
    UnmakeableControl control(nullptr);
    try {
        control.Handle();
        FAIL() << "no failure";
    } catch (const EOutOfResources& failure) {
        EXPECT_EQ(failure.Message(), "Error creating window class");
        EXPECT_EQ(failure.SystemError(), static_cast<unsigned long>(ERROR_CLASS_DOES_NOT_EXIST));
    }
    try {
        UndescribedForm form(nullptr);
        FAIL() << "no failure";
    } catch (const EReadError& failure) {
        EXPECT_EQ(failure.Message(), "Form description UndescribedForm not found");
        // No resources at all, none of that type, or none of that name.
        const unsigned long code = failure.SystemError();
        EXPECT_TRUE(code == ERROR_RESOURCE_DATA_NOT_FOUND ||
                    code == ERROR_RESOURCE_TYPE_NOT_FOUND || code == ERROR_RESOURCE_NAME_NOT_FOUND)
            << code;
    }
}

// A form that takes one private message in the loop's pre-translation and counts what
// reaches its window procedure.
class PreTranslatingForm : public TestForm {
public:
    using TestForm::TestForm;
    static constexpr UINT taken = WM_APP + 1;
    static constexpr UINT passed = WM_APP + 2;
    bool PreTranslateMessage(const MSG& message) override {
        preTranslated.push_back(message.message);
        return message.message == taken || TestForm::PreTranslateMessage(message);
    }
    LRESULT WndProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == taken || message == passed)
            dispatched.push_back(message);
        return TestForm::WndProc(message, wParam, lParam);
    }
    std::vector<UINT> preTranslated;
    std::vector<UINT> dispatched;
};

TEST_F(LayerTest, TheLoopOffersEachMessageToTheTopLevelControlBeforeDispatchingIt) {
    MSG pending;
    while (PeekMessageA(&pending, nullptr, 0, 0, PM_REMOVE)) {
    }
    PreTranslatingForm form(nullptr);
    form.Handle();
    // Posted to a child, a message is offered to the form above it.
    PostMessageA(form.memo->Handle(), PreTranslatingForm::taken, 0, 0);
    PostMessageA(form.Handle(), PreTranslatingForm::taken, 0, 0);
    PostMessageA(form.Handle(), PreTranslatingForm::passed, 0, 0);
    for (int i = 0; i < 3; ++i)
        Application.HandleMessage();
    EXPECT_EQ(form.preTranslated,
              (std::vector<UINT>{PreTranslatingForm::taken, PreTranslatingForm::taken,
                                 PreTranslatingForm::passed}));
    EXPECT_EQ(form.dispatched, std::vector<UINT>{PreTranslatingForm::passed});
}

TEST_F(LayerTest, AControlStandsOnTheBackgroundColourOfItsForm) {
    TestForm form(nullptr);
    form.SetColor(0x00336699);
    auto* onForm = new TLabel(&form);
    onForm->SetParent(&form);
    // Placed on a control of the form, it still stands on the form's colour.
    auto* onControl = new TLabel(&form);
    onControl->SetParent(form.memo);
    EXPECT_EQ(onForm->BackgroundColor(), 0x00336699UL);
    EXPECT_EQ(onControl->BackgroundColor(), 0x00336699UL);
    TLabel alone(nullptr);
    EXPECT_EQ(alone.BackgroundColor(), clBtnFace);
}

TEST_F(LayerTest, MemoRaisesWhenTheTextExceedsItsCapacityAndKeepsWhatItHeld) {
    TestForm form(nullptr);
    form.Handle();
    form.memo->SetLinesText("kept");
    form.memo->SetCapacity(10);
    try {
        form.memo->SetLinesText("eleven char");
        FAIL() << "no failure";
    } catch (const EOutOfResources& failure) {
        EXPECT_EQ(failure.Message(), "Text exceeds memo capacity");
    }
    EXPECT_EQ(form.memo->Text(), "kept");
    form.memo->SetLinesText("ten chars.");
    EXPECT_EQ(form.memo->Text(), "ten chars.");
}

// A capacity set before the memo's window exists holds for text set then and passes on to
// the window when it is made.
TEST_F(LayerTest, MemoKeepsItsCapacityBeforeItsWindowExists) {
    TestForm form(nullptr);
    form.memo->SetCapacity(4);
    ASSERT_FALSE(form.memo->HandleAllocated());
    form.memo->SetLinesText("fits");
    EXPECT_EQ(form.memo->Text(), "fits");
    EXPECT_THROW(form.memo->SetLinesText("five!"), EOutOfResources);
    EXPECT_EQ(form.memo->Text(), "fits");
    EXPECT_EQ(SendMessageA(form.memo->Handle(), EM_GETLIMITTEXT, 0, 0), 4);
}

TEST_F(LayerTest, MemoWithoutCapacityTakesTextBeforeItsWindowExists) {
    TestForm form(nullptr);
    ASSERT_FALSE(form.memo->HandleAllocated());
    form.memo->SetLinesText("some text");
    EXPECT_EQ(form.memo->Text(), "some text");
}

TEST_F(LayerTest, MemoTakesLineBreaksAsCrLfAndLeavesIdenticalTextAlone) {
    TestForm form(nullptr);
    form.Handle();
    form.memo->SetLinesText("a\nb\rc\r\nd");
    EXPECT_EQ(form.memo->Text(), "a\r\nb\r\nc\r\nd");
    SendMessageA(form.memo->Handle(), EM_SETSEL, 2, 5);
    form.memo->SetLinesText("a\nb\rc\r\nd");
    DWORD start = 0, end = 0;
    SendMessageA(form.memo->Handle(), EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                 reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(start, 2u);
    EXPECT_EQ(end, 5u);
    form.memo->SetLinesText("new");
    SendMessageA(form.memo->Handle(), EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                 reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(start, 0u);
    EXPECT_EQ(end, 0u);
}

TEST_F(LayerTest, WaitCursorShowsWhileItLivesAndGivesBackThePreviousOne) {
    const HCURSOR arrow = LoadCursorA(nullptr, IDC_ARROW);
    SetCursor(arrow);
    try {
        const TWaitCursor busy;
        EXPECT_EQ(GetCursor(), LoadCursorA(nullptr, IDC_WAIT));
        throw std::runtime_error("the work fails");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(GetCursor(), arrow);
}

} // namespace
