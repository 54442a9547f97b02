// The main window's published fields and event handlers, each named once here, the fields in
// the order of its form description: Unit1.h declares them from these lists, Unit1.cpp offers
// them to the description, and the description's test checks Unit1.dfm against them.
#pragma once

// FIELD(class, name) for each component of the description.
#define MAIN_FORM_FIELDS(FIELD)                                                                    \
    FIELD(TEdit, edText)                                                                           \
    FIELD(TEdit, edMail)                                                                           \
    FIELD(TLabel, Label1)                                                                          \
    FIELD(TLabel, Label2)                                                                          \
    FIELD(TButton, btnGenerate)                                                                    \
    FIELD(TMemo, memHTMLCode)                                                                      \
    FIELD(TLabel, Label3)                                                                          \
    FIELD(TCheckBox, cbxAutoCopyToClipboard)                                                       \
    FIELD(TButton, Button1)                                                                        \
    FIELD(TButton, Button2)                                                                        \
    FIELD(TLabel, Label4)                                                                          \
    FIELD(TEdit, edFakeMail)                                                                       \
    FIELD(TThemeManager, ThemeManager1)                                                            \
    FIELD(TLabel, Label5)

// HANDLER(name) for each event handler that the description names.
#define MAIN_FORM_HANDLERS(HANDLER)                                                                \
    HANDLER(btnGenerateClick)                                                                      \
    HANDLER(Button2Click)                                                                          \
    HANDLER(Label5Click)                                                                           \
    HANDLER(Button1Click)
