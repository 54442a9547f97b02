/*
 * Turns the form's embedded resource into live components. FormReader walks the description, looks
 * up each class name through FindComponentClass and passes new components to the adopt callback;
 * scaling follows once the whole layout has been read.
 */
#include "FormStreaming.h"

#include "Button.h"
#include "CheckBox.h"
#include "ComponentProperties.h"
#include "Edit.h"
#include "Label.h"
#include "Memo.h"
#include "ThemeManager.h"
#include "pure/Exceptions.h"
#include "pure/FormReader.h"

#include <map>

namespace {

template <class TClass> TComponent* Create(TComponent& owner) {
    return new TClass(&owner);
}

// The component classes that a description may name, each with what it takes; null for an
// unknown one.
const ComponentClass* FindComponentClass(const std::string& className) {
    // Built on the first call and kept until the program ends, so the pointers returned into it
    // stay valid.
    static const std::map<std::string, ComponentClass> classes = {
        {"TLabel", {Create<TLabel>, LabelProperties()}},
        {"TEdit", {Create<TEdit>, ControlProperties()}},
        {"TMemo", {Create<TMemo>, MemoProperties()}},
        {"TCheckBox", {Create<TCheckBox>, CheckBoxProperties()}},
        {"TButton", {Create<TButton>, ControlProperties()}},
        {"TThemeManager", {Create<TThemeManager>, ComponentProperties()}},
    };
    const auto found = classes.find(className);
    return found == classes.end() ? nullptr : &found->second;
}

// The view points straight into the loaded module, with no copy to free. Its length comes from
// SizeofResource because resource data need not end in a zero.
std::string_view DescriptionResource(const char* name) {
    const HMODULE module = GetModuleHandleA(nullptr);
    HRSRC resource = FindResourceA(module, name, RT_RCDATA);
    HGLOBAL loaded = resource ? LoadResource(module, resource) : nullptr;
    const void* data = loaded ? LockResource(loaded) : nullptr;
    // A failure at any of the three steps leaves data null, so one check covers them.
    if (!data) {
        const DWORD error = GetLastError();
        throw EReadError(std::string("Form description ") + name + " not found", error);
    }
    return {static_cast<const char*>(data), SizeofResource(module, resource)};
}

} // namespace

void ReadFormDescription(TForm& form, const TPublished& published) {
    FormReaderClasses classes;
    classes.find = FindComponentClass;
    classes.formProperties = &FormProperties();
    // Only visual components get the form as parent; others pass through untouched.
    classes.adopt = [&form](TComponent& component) {
        if (auto* control = dynamic_cast<TControl*>(&component))
            control->SetParent(&form);
    };
    FormReader(form, published, classes).Read(DescriptionResource(form.ClassName()));
    // Must follow the read, which supplies the controls and stored measures that scaling works on.
    form.ScaleForScreen();
}
