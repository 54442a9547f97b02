/*
 * Ties each control object to its window and routes the window's messages to it. Setters store
 * their values in fields, so a control can be filled in before it has a window; Handle() then
 * creates the parent's window first, this one next and the children's last. During creation
 * LayerWindowProcedure binds the object on WM_NCCREATE. From then on it finds the object by handle
 * and calls WndProc, which passes what it doesn't use to DefaultHandler. WM_NCDESTROY undoes the
 * binding, after which Handle() can create a new window from the same fields.
 */
#include "Control.h"

#include "ApplicationHost.h"
#include "pure/Exceptions.h"

#include <algorithm>
#include <map>
#include <unordered_map>

namespace {

// The object behind each of the layer's windows. Every message looks its object up here; a
// window property would cost a round trip to the window server under Wine for each one, and
// creating the main window sends hundreds of messages. The layer's windows all live on the
// one user-interface thread, so the table needs no lock.
std::unordered_map<HWND, TControl*>& BoundObjects() {
    static std::unordered_map<HWND, TControl*> objects;
    return objects;
}
constexpr int firstControlId = 100; // clear of IDOK and IDCANCEL, which dialog keys send

// The system procedure behind each superclassed class, by our class name.
std::map<std::string, WNDPROC>& BaseProcedures() {
    static std::map<std::string, WNDPROC> procedures;
    return procedures;
}

} // namespace

TControl::TControl(TComponent* Owner) : TComponent(Owner) {}

TControl::~TControl() {
    // The derived parts are already gone here, so the messages that DestroyWindow sends reach
    // TControl::WndProc and no override. A class that must see them itself has to call
    // DestroyHandle in its own destructor.
    DestroyHandle();
    SetParent(nullptr);
    // The children are unlinked, not deleted; otherwise their parent_ would point to a destroyed
    // object.
    for (TControl* control : controls_)
        control->parent_ = nullptr;
}

TControl* TControl::FromHandle(HWND window) {
    const auto found = BoundObjects().find(window);
    return found == BoundObjects().end() ? nullptr : found->second;
}

HWND TControl::Handle() {
    // If the parent has no window yet, parent_->Handle() runs its AfterCreate, which calls
    // Handle() on this control too. That inner call does the whole creation, and the outer one
    // must then stop or it would make a second window. If the parent's window exists, its Handle()
    // returns at once and creation goes on here.
    if (!handle_) {
        CreateParams params;
        if (parent_)
            params.parent = parent_->Handle();
        // The parent's creation makes all its children, this one among them.
        if (handle_)
            return handle_;
        FillCreateParams(params);
        CreateWnd(params);
        AfterCreate();
    }
    return handle_;
}

// handle_ is cleared by Detach, when WM_NCDESTROY arrives within DestroyWindow. A second call then
// finds null and does nothing.
void TControl::DestroyHandle() {
    if (handle_)
        DestroyWindow(handle_);
}

WNDPROC TControl::RegisterClassAndFindDefaultProcedure(const CreateParams& params) {
    const HINSTANCE instance = GetModuleHandleA(nullptr);
    WNDCLASSEXA windowClass{};
    windowClass.cbSize = sizeof windowClass;
    if (GetClassInfoExA(instance, params.className, &windowClass))
        return params.baseClass ? BaseProcedures()[params.className] : DefWindowProcA;

    // A superclass starts from the system class's full description, including the extra window
    // bytes that the system procedure relies on. The original procedure must be saved before
    // LayerWindowProcedure replaces it in the structure.
    if (params.baseClass) {
        if (!GetClassInfoExA(nullptr, params.baseClass, &windowClass))
            throw EOutOfResources("Error creating window class", GetLastError());
        BaseProcedures()[params.className] = windowClass.lpfnWndProc;
        windowClass.style &= ~static_cast<UINT>(CS_GLOBALCLASS);
    } else {
        windowClass.style = params.classStyle;
        windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    }
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = LayerWindowProcedure;
    windowClass.hInstance = instance;
    windowClass.lpszClassName = params.className;
    if (!RegisterClassExA(&windowClass))
        throw EOutOfResources("Error creating window class", GetLastError());
    return params.baseClass ? BaseProcedures()[params.className] : DefWindowProcA;
}

void TControl::CreateWnd(const CreateParams& params) {
    // This must come before CreateWindowExA, which sends messages while it runs; those already
    // reach DefaultHandler and need the right procedure.
    defaultProcedure_ = RegisterClassAndFindDefaultProcedure(params);
    const RECT rect = WindowRect();
    HMENU id = nullptr;
    if (parent_) {
        const auto index = std::find(parent_->controls_.begin(), parent_->controls_.end(), this) -
                           parent_->controls_.begin();
        // For a child window the menu argument carries its identifier: the third control on a
        // parent gets 100 + 2 = 102.
        id = reinterpret_cast<HMENU>(static_cast<INT_PTR>(firstControlId + index));
    }
    // A control without a parent is created hidden even if visible_ is true, and needs a later
    // call to show it.
    const DWORD style = params.style | (visible_ && parent_ ? WS_VISIBLE : 0);
    CreateWindowExA(params.exStyle, params.className, text_.c_str(), style, rect.left, rect.top,
                    rect.right - rect.left, rect.bottom - rect.top, params.parent, id,
                    GetModuleHandleA(nullptr), this);
    // Attach has set handle_ during the call, so the return value isn't needed. If creation fails
    // after WM_NCCREATE, WM_NCDESTROY clears handle_ again and this test still catches it.
    if (!handle_) {
        // The error code is read first, since building the message could change it.
        const DWORD error = GetLastError();
        throw EOutOfResources("Error creating window " + Name(), error);
    }
}

void TControl::AfterCreate() {
    SendMessageA(handle_, WM_SETFONT, reinterpret_cast<WPARAM>(Font().Handle()), FALSE);
    for (TControl* control : controls_)
        control->Handle();
}

void TControl::Attach(HWND window) {
    handle_ = window;
    BoundObjects()[window] = this;
}

void TControl::Detach() {
    // handle_ is the key of the entry, so it must be erased before the field is cleared.
    BoundObjects().erase(handle_);
    handle_ = nullptr;
}

// This changes the links between the objects alone. A window gets its parent at creation, so set
// the parent before Handle() is called. A new control goes to the end of the list, and the early
// return keeps it from being listed twice.
void TControl::SetParent(TControl* parent) {
    if (parent_ == parent)
        return;
    if (parent_) {
        auto& siblings = parent_->controls_;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    }
    parent_ = parent;
    if (parent_)
        parent_->controls_.push_back(this);
}

void TControl::SetBounds(int left, int top, int width, int height) {
    left_ = left;
    top_ = top;
    width_ = width;
    height_ = height;
    UpdateWindowBounds();
}

RECT TControl::WindowRect() const {
    const POINT scroll = parent_ ? parent_->ScrollOffset() : POINT{0, 0};
    RECT rect = BoundsRect();
    // An aligned control ignores its stored left and width, and sideways scrolling too. With a
    // client width of 400 and a vertical scroll of 30, Top 50 and Height 20 give the rectangle (0,
    // 20, 400, 40). Until the parent has a window there is no client width to take, and the stored
    // bounds serve.
    if (align_ == alTop && parent_ && parent_->handle_) {
        RECT client;
        GetClientRect(parent_->handle_, &client);
        rect.left = 0;
        rect.right = client.right;
        OffsetRect(&rect, 0, -scroll.y);
        return rect;
    }
    OffsetRect(&rect, -scroll.x, -scroll.y);
    return rect;
}

void TControl::UpdateWindowBounds() {
    if (!handle_)
        return;
    const RECT rect = WindowRect();
    SetWindowPos(handle_, nullptr, rect.left, rect.top, rect.right - rect.left,
                 rect.bottom - rect.top, SWP_NOZORDER | SWP_NOACTIVATE);
}

std::string TControl::Text() const {
    // Without a window this is the text last given to SetText; what a user typed is not copied
    // back into text_.
    if (!handle_)
        return text_;
    const int length = GetWindowTextLengthA(handle_);
    std::string text(static_cast<std::size_t>(length) + 1, '\0');
    const int copied = GetWindowTextA(handle_, text.data(), length + 1);
    // The reported length may exceed the real one, so the string is cut to what was copied. An
    // empty text or a failed call gives an empty string.
    text.resize(static_cast<std::size_t>(std::max(copied, 0)));
    return text;
}

void TControl::SetText(const std::string& text) {
    text_ = text;
    if (handle_ && !SetWindowTextA(handle_, text.c_str())) {
        const DWORD error = GetLastError();
        throw EOutOfResources("Cannot set the text of " + Name(), error);
    }
}

void TControl::SetVisible(bool visible) {
    visible_ = visible;
    if (handle_)
        ShowWindow(handle_, visible ? SW_SHOW : SW_HIDE);
}

const TFont& TControl::Font() const {
    if (parentFont_ && parent_)
        return parent_->Font();
    if (!font_)
        font_ = std::make_unique<TFont>();
    return *font_;
}

TFont& TControl::OwnFont() {
    // The copy must be taken while parentFont_ is still set. With the flag cleared first, Font()
    // would make a default font instead of giving the parent's.
    if (!font_)
        font_ = std::make_unique<TFont>(Font());
    parentFont_ = false;
    return *font_;
}

bool TControl::Focused() const {
    return handle_ && GetFocus() == handle_;
}

bool TControl::CanFocus() const {
    // IsWindowVisible also looks at the parents, so a control on a hidden form cannot take the
    // focus.
    return handle_ && IsWindowVisible(handle_) && IsWindowEnabled(handle_);
}

void TControl::SetFocus() {
    ::SetFocus(Handle());
}

void TControl::Click() {
    if (OnClick)
        OnClick(this);
}

void TControl::Notify(WORD) {}

TColor TControl::BackgroundColor() const {
    return parent_ ? parent_->BackgroundColor() : clBtnFace;
}

HBRUSH TControl::ControlColor(HDC) {
    return nullptr;
}

bool TControl::PreTranslateMessage(const MSG&) {
    return false;
}

LRESULT TControl::DefaultHandler(UINT message, WPARAM wParam, LPARAM lParam) {
    return CallWindowProcA(defaultProcedure_, handle_, message, wParam, lParam);
}

LRESULT TControl::WndProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    // Commands from menus and accelerators carry no window in lParam, so no control is found and
    // they go on to the default handling.
    case WM_COMMAND:
        // Standard controls tell their parent; the control itself decides what it means.
        if (TControl* control = FromHandle(reinterpret_cast<HWND>(lParam));
            control && control != this) {
            control->Notify(HIWORD(wParam));
            return 0;
        }
        break;
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
        if (TControl* control = FromHandle(reinterpret_cast<HWND>(lParam)); control)
            if (HBRUSH brush = control->ControlColor(reinterpret_cast<HDC>(wParam)))
                return reinterpret_cast<LRESULT>(brush);
        break;
    case WM_SETCURSOR:
        // A child's default handling offers this message to its parent first. Comparing wParam
        // with handle_ keeps the parent's hand pointer from showing over its children.
        if (cursor_ == crHandPoint && reinterpret_cast<HWND>(wParam) == handle_ &&
            LOWORD(lParam) == HTCLIENT) {
            ::SetCursor(LoadCursorA(nullptr, IDC_HAND));
            return TRUE;
        }
        break;
    case WM_NCDESTROY: {
        // DefaultHandler passes handle_ on, so it must run before Detach clears it.
        const LRESULT result = DefaultHandler(message, wParam, lParam);
        Detach();
        return result;
    }
    default:
        break;
    }
    return DefaultHandler(message, wParam, lParam);
}

LRESULT CALLBACK LayerWindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    TControl* control = TControl::FromHandle(window);
    if (!control) {
        // A top-level window hears WM_GETMINMAXINFO before WM_NCCREATE.
        if (message != WM_NCCREATE)
            return DefWindowProcA(window, message, wParam, lParam);
        control = static_cast<TControl*>(reinterpret_cast<CREATESTRUCTA*>(lParam)->lpCreateParams);
        control->Attach(window);
    }
    // This is also the answer when a handler throws. For WM_NCCREATE, 0 makes the creation fail;
    // for WM_CREATE it lets it continue.
    LRESULT result = 0;
    try {
        result = control->WndProc(message, wParam, lParam);
    } catch (...) {
        ApplicationHost::Current().HandleException(control);
    }
    // The window is gone whatever its handler did; the system may hand its handle to a new
    // window, which must not find this object.
    if (message == WM_NCDESTROY && TControl::FromHandle(window) == control)
        control->Detach();
    return result;
}
