// A component with a window of its own. Every window of the layer, standard controls
// included, runs through one window procedure: our own classes and the superclassed system
// ones (EDIT, BUTTON) alike. It binds the object to its window on WM_NCCREATE from
// lpCreateParams, dispatches to the object's WndProc, and stops every C++ failure there,
// handing it to the application's failure handler: no exception unwinds through Windows.
#pragma once

#include "Graphics.h"
#include "pure/Component.h"

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

enum TAlign { alNone, alTop };
enum TCursor { crDefault, crHandPoint };

class TControl : public TComponent {
public:
    explicit TControl(TComponent* Owner);
    ~TControl() override;

    static TControl* FromHandle(HWND window);

    // The window, created on first use together with the parent's.
    HWND Handle();
    bool HandleAllocated() const { return handle_ != nullptr; }
    // The window if it exists already, without creating it.
    HWND HandleIfAllocated() const { return handle_; }
    void DestroyHandle();

    TControl* Parent() const { return parent_; }
    void SetParent(TControl* parent);
    // The controls placed on this one, in the order they were placed.
    const std::vector<TControl*>& Controls() const { return controls_; }

    // The layout position in the parent's client area, before any scrolling.
    int Left() const { return left_; }
    int Top() const { return top_; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    void SetBounds(int left, int top, int width, int height);
    RECT BoundsRect() const { return {left_, top_, left_ + width_, top_ + height_}; }
    // Moves the window to where the layout and the parent's scrolling put it.
    void UpdateWindowBounds();

    // The window text: a caption or an edit box's content.
    std::string Text() const;
    void SetText(const std::string& text);

    bool Visible() const { return visible_; }
    void SetVisible(bool visible);

    // An aligned control spans its parent's width.
    TAlign Align() const { return align_; }
    void SetAlign(TAlign align) { align_ = align; }
    int TabOrder() const { return tabOrder_; }
    void SetTabOrder(int tabOrder) { tabOrder_ = tabOrder; }
    bool TabStop() const { return tabStop_; }
    void SetTabStop(bool tabStop) { tabStop_ = tabStop; }
    // Stored only: no window of this program shows pop-up hints.
    const std::string& Hint() const { return hint_; }
    void SetHint(const std::string& hint) { hint_ = hint; }
    // The mouse pointer over the control's client area.
    void SetCursor(TCursor cursor) { cursor_ = cursor; }

    // The parent's font unless the control has its own (ParentFont off).
    const TFont& Font() const;
    TFont& OwnFont();
    bool ParentFont() const { return parentFont_; }
    void SetParentFont(bool parentFont) { parentFont_ = parentFont; }

    // The colour behind the control's content: its parent's, up to the form, which has one
    // of its own.
    virtual TColor BackgroundColor() const;

    TNotifyEvent OnClick;

    bool Focused() const;
    void SetFocus();
    bool CanFocus() const;
    // Focus arriving by Tab or at the form's first activation, where an edit box selects all.
    virtual void EnterFromKeyboard() { SetFocus(); }
    // Controls that size themselves to their font (AutoSize) do it here.
    virtual void AdjustSizeToFont() {}
    // Enter pressed while the control has the focus; true when it did something with it.
    virtual bool PressedByEnter() { return false; }

    // The dispatch of every message of this control's window.
    virtual LRESULT WndProc(UINT message, WPARAM wParam, LPARAM lParam);
    // The message loop offers each message for a window to the top-level control above it
    // before translating and dispatching it; true when the control used it up.
    virtual bool PreTranslateMessage(const MSG& message);

protected:
    struct CreateParams {
        // Our own window class; registered on first use.
        const char* className = nullptr;
        // A system class that ours extends (superclassing), or null for a class of our own.
        const char* baseClass = nullptr;
        DWORD style = WS_CHILD | WS_CLIPSIBLINGS;
        DWORD exStyle = 0;
        UINT classStyle = 0;
        HWND parent = nullptr;
    };
    virtual void FillCreateParams(CreateParams& params) = 0;
    virtual void CreateWnd(const CreateParams& params);
    // Runs once the window exists, to hand it what it cannot take at creation.
    virtual void AfterCreate();

    LRESULT DefaultHandler(UINT message, WPARAM wParam, LPARAM lParam);

    // A WM_COMMAND notification that the parent hands back to the control that sent it.
    virtual void Notify(WORD code);
    // The background of a standard control, as the parent is asked for it; null for the
    // system's default.
    virtual HBRUSH ControlColor(HDC dc);

    virtual void Click();
    // Where the window stands now, with the parent's scrolling and alignment applied.
    virtual RECT WindowRect() const;
    // How far the content of this control is scrolled; children stand that much up and left.
    virtual POINT ScrollOffset() const { return {0, 0}; }

private:
    friend LRESULT CALLBACK LayerWindowProcedure(HWND, UINT, WPARAM, LPARAM);
    void Attach(HWND window);
    void Detach();
    // Registers our class on first use (a superclass takes the system class's look) and
    // returns the procedure that messages go on to: the system class's, or DefWindowProc.
    WNDPROC RegisterClassAndFindDefaultProcedure(const CreateParams& params);

    HWND handle_ = nullptr;
    WNDPROC defaultProcedure_ = DefWindowProcA;
    TControl* parent_ = nullptr;
    std::vector<TControl*> controls_;
    int left_ = 0, top_ = 0, width_ = 0, height_ = 0;
    std::string text_;
    bool visible_ = true;
    TAlign align_ = alNone;
    int tabOrder_ = -1;
    bool tabStop_ = false;
    std::string hint_;
    bool parentFont_ = true;
    mutable std::unique_ptr<TFont> font_;
    TCursor cursor_ = crDefault;
};

LRESULT CALLBACK LayerWindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
