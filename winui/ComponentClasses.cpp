/*
 * Maps a component's class name to the function that creates it and to its property table, so that
 * components can be made from names held as text.
 */
#include "ComponentClasses.h"

#include "Button.h"
#include "ComponentProperties.h"
#include "Edit.h"
#include "Label.h"
#include "Memo.h"
#include "ThemeManager.h"

#include <map>

namespace {

template <class TClass> TComponent* Create(TComponent& owner) {
    return new TClass(&owner);
}

} // namespace

const ComponentClass* FindComponentClass(const std::string& className) {
    // Built at the first call and never changed, so the returned pointers stay valid. An unknown
    // name gives null.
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
