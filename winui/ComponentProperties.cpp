/*
 * Turns the values stored in a form description into calls of the widgets' typed setters. Small
 * converters check a value and give it the type that a setter takes; the tables below pair each
 * property name with a setter and its converter. A table is built on the first call of its
 * function and then kept for the rest of the run. Forms, labels, check boxes and memos hand the
 * control table to their own as its parent, so the shared names are written once.
 */
#include "ComponentProperties.h"

#include "CheckBox.h"
#include "Form.h"
#include "Label.h"
#include "Memo.h"
#include "pure/Exceptions.h"

namespace {

// The conversions of stored values, each written once.

TColor ColorValue(const PropertyValue& value) {
    // A number is taken as the colour itself, with no range check here; a value of another kind
    // goes to the table of names.
    if (value.kind == PropertyValue::Kind::Integer)
        return static_cast<TColor>(IntegerValue(value));
    return IdentifierMeaning<TColor>(value,
                                     {{"clBtnFace", clBtnFace},
                                      {"clWindow", clWindow},
                                      {"clWindowText", clWindowText},
                                      {"clActiveCaption", clActiveCaption},
                                      {"clBlack", 0x000000},
                                      {"clWhite", 0xFFFFFF}},
                                     "colour");
}

BYTE CharsetValue(const PropertyValue& value) {
    if (value.kind == PropertyValue::Kind::Identifier)
        return IdentifierMeaning<BYTE>(
            value, {{"DEFAULT_CHARSET", DEFAULT_CHARSET}, {"ANSI_CHARSET", ANSI_CHARSET}},
            "character set");
    const int charset = IntegerValue(value);
    // A BYTE holds 0 to 255. Without this check the cast would wrap silently: 256 would become 0
    // and -1 would become 255.
    if (charset < 0 || charset > 255)
        throw EReadError("Character set out of range");
    return static_cast<BYTE>(charset);
}

// Underlining is the one style the layer's fonts have.
bool UnderlineValue(const PropertyValue& value) {
    bool underline = false;
    // An empty set runs no pass and gives false, so it switches underlining off. One unknown style
    // rejects the whole set, even when fsUnderline stands before it.
    for (const std::string& style : SetValue(value)) {
        if (style != "fsUnderline")
            throw EReadError("Unsupported font style " + style);
        underline = true;
    }
    return underline;
}

int PositiveValue(const PropertyValue& value) {
    const int number = IntegerValue(value);
    // Zero is refused along with negative numbers.
    if (number <= 0)
        throw EReadError("Expected a positive number");
    return number;
}

// This places the control in its parent, while AlignmentValue below places the text within the
// control.
TAlign AlignValue(const PropertyValue& value) {
    return IdentifierMeaning<TAlign>(value, {{"alNone", alNone}, {"alTop", alTop}}, "alignment");
}

TAlignment AlignmentValue(const PropertyValue& value) {
    return IdentifierMeaning<TAlignment>(value,
                                         {{"taLeftJustify", taLeftJustify},
                                          {"taRightJustify", taRightJustify},
                                          {"taCenter", taCenter}},
                                         "alignment");
}

TCursor CursorValue(const PropertyValue& value) {
    return IdentifierMeaning<TCursor>(
        value, {{"crDefault", crDefault}, {"crHandPoint", crHandPoint}}, "cursor");
}

TPosition PositionValue(const PropertyValue& value) {
    return IdentifierMeaning<TPosition>(
        value, {{"poDesigned", poDesigned}, {"poScreenCenter", poScreenCenter}}, "position");
}

bool CheckBoxStateValue(const PropertyValue& value) {
    return IdentifierMeaning<bool>(value, {{"cbChecked", true}, {"cbUnchecked", false}}, "state");
}

// A stored font setting makes the font the control's own, as ParentFont off does.
template <class TValue, TValue TFont::*field, TValue (*convert)(const PropertyValue&)>
void SetFontField(TControl& control, const PropertyValue& value) {
    // If the control has no font yet, OwnFont starts it as a copy of the one in effect. Fields
    // that the description leaves out therefore keep the inherited values of that moment and don't
    // follow later changes of the parent's font.
    TFont& font = control.OwnFont();
    font.*field = convert(value);
    // The field is written directly through a member pointer, so this call is what tells the font
    // that it has a new value.
    font.Changed();
}

// SetFontField takes a pointer to a function that returns exactly the field's type, here
// std::string by value; this wrapper has that shape.
std::string FontName(const PropertyValue& value) {
    return StringValue(value);
}

// SetBounds wants all four numbers, so each of these four setters reads the other three back from
// the control. They can therefore come in whatever order: on a new control, Left 10 and then Width
// 200 give (10, 0, 0, 0) and then (10, 0, 200, 0).
void SetLeft(TControl& control, const PropertyValue& value) {
    control.SetBounds(IntegerValue(value), control.Top(), control.Width(), control.Height());
}
void SetTop(TControl& control, const PropertyValue& value) {
    control.SetBounds(control.Left(), IntegerValue(value), control.Width(), control.Height());
}
void SetWidth(TControl& control, const PropertyValue& value) {
    control.SetBounds(control.Left(), control.Top(), IntegerValue(value), control.Height());
}
void SetHeight(TControl& control, const PropertyValue& value) {
    control.SetBounds(control.Left(), control.Top(), control.Width(), IntegerValue(value));
}

} // namespace

// The numbers are dropped, yet IntegerValue still runs, so a value that it refuses is refused here
// too.
const PropertyTable& ComponentProperties() {
    // Where a form designer put a component that has no window; nothing shows it.
    static const PropertyTable table(
        nullptr, {{"Left", [](TComponent&, const PropertyValue& value) { IntegerValue(value); }},
                  {"Top", [](TComponent&, const PropertyValue& value) { IntegerValue(value); }}});
    return table;
}

// Caption and Text share one setter, so the one applied last stands. The order also matters for
// fonts: a Font entry turns ParentFont off, and a ParentFont of true applied after it brings the
// parent's font back into effect.
const PropertyTable& ControlProperties() {
    static const PropertyTable table(
        nullptr,
        {
            {"Left", Bind(SetLeft)},
            {"Top", Bind(SetTop)},
            {"Width", Bind(SetWidth)},
            {"Height", Bind(SetHeight)},
            {"Caption", Bind(&TControl::SetText, StringValue)},
            {"Text", Bind(&TControl::SetText, StringValue)},
            {"Hint", Bind(&TControl::SetHint, StringValue)},
            {"TabOrder", Bind(&TControl::SetTabOrder, IntegerValue)},
            {"TabStop", Bind(&TControl::SetTabStop, BooleanValue)},
            {"Visible", Bind(&TControl::SetVisible, BooleanValue)},
            {"ParentFont", Bind(&TControl::SetParentFont, BooleanValue)},
            {"Align", Bind(&TControl::SetAlign, AlignValue)},
            {"Cursor", Bind(&TControl::SetCursor, CursorValue)},
            {"Font.Name", Bind(SetFontField<std::string, &TFont::Name, FontName>)},
            {"Font.Height", Bind(SetFontField<int, &TFont::Height, IntegerValue>)},
            {"Font.Color", Bind(SetFontField<TColor, &TFont::Color, ColorValue>)},
            {"Font.Charset", Bind(SetFontField<BYTE, &TFont::Charset, CharsetValue>)},
            {"Font.Style", Bind(SetFontField<bool, &TFont::Underline, UnderlineValue>)},
        },
        {{"OnClick", BindEvent(&TControl::OnClick)}});
    return table;
}

// Calling ControlProperties inside the initializer completes the parent table before this one, so
// the pointer is valid from the start and the parent is also destroyed later.
const PropertyTable& FormProperties() {
    static const PropertyTable table(
        &ControlProperties(), {
                                  {"Color", Bind(&TForm::SetColor, ColorValue)},
                                  {"Position", Bind(&TForm::SetPosition, PositionValue)},
                                  {"PixelsPerInch", Bind(&TForm::SetPixelsPerInch, PositiveValue)},
                                  {"TextHeight", Bind(&TForm::SetTextHeight, IntegerValue)},
                              });
    return table;
}

const PropertyTable& LabelProperties() {
    static const PropertyTable table(&ControlProperties(),
                                     {{"Alignment", Bind(&TLabel::SetAlignment, AlignmentValue)}});
    return table;
}

// Both names end in SetChecked; if a description stores both, the one applied last decides.
const PropertyTable& CheckBoxProperties() {
    // Checked and State say the same for a two-state box.
    static const PropertyTable table(&ControlProperties(),
                                     {{"Checked", Bind(&TCheckBox::SetChecked, BooleanValue)},
                                      {"State", Bind(&TCheckBox::SetChecked, CheckBoxStateValue)}});
    return table;
}

const PropertyTable& MemoProperties() {
    static const PropertyTable table(
        &ControlProperties(),
        {
            {"ReadOnly", Bind(&TMemo::SetReadOnly, BooleanValue)},
            {"WordWrap", Bind(&TMemo::SetWordWrap, BooleanValue)},
            // The memo has no scroll bars; ssNone is the one value a description may store.
            {"ScrollBars",
             [](TComponent&, const PropertyValue& value) {
                 // The lookup serves as a check alone: its result is dropped and the memo stays
                 // untouched.
                 IdentifierMeaning<bool>(value, {{"ssNone", true}}, "scroll bars");
             }},
        });
    return table;
}
