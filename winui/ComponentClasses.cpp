#include "ComponentClasses.h"

#include "Button.h"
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

TComponent* CreateComponentOfClass(const std::string& className, TComponent& owner) {
    static const std::map<std::string, TComponent* (*)(TComponent&)> classes = {
        {"TLabel", Create<TLabel>},   {"TEdit", Create<TEdit>},
        {"TMemo", Create<TMemo>},     {"TCheckBox", Create<TCheckBox>},
        {"TButton", Create<TButton>}, {"TThemeManager", Create<TThemeManager>},
    };
    const auto found = classes.find(className);
    return found == classes.end() ? nullptr : found->second(owner);
}
