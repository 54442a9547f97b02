// One class's properties and events as a form description names them: each name with the
// typed setter it feeds, the stored value converted on the way. A class's table extends its
// base class's, as the class extends the base.
#pragma once

#include "Component.h"
#include "Exceptions.h"
#include "FormDescription.h"

#include <functional>
#include <map>
#include <string>

class PropertyTable {
public:
    using Setter = std::function<void(TComponent& component, const PropertyValue& value)>;
    using EventSetter = std::function<void(TComponent& component, TNotifyEvent handler)>;

    PropertyTable(const PropertyTable* base, std::map<std::string, Setter> properties,
                  std::map<std::string, EventSetter> events = {})
        : base_(base), properties_(std::move(properties)), events_(std::move(events)) {}

    // False when neither this class nor a base has the property; a value of the wrong kind
    // raises EReadError.
    bool SetProperty(TComponent& component, const std::string& name,
                     const PropertyValue& value) const;
    bool SetEvent(TComponent& component, const std::string& name, TNotifyEvent handler) const;

private:
    const PropertyTable* base_;
    std::map<std::string, Setter> properties_;
    std::map<std::string, EventSetter> events_;
};

// A table entry that converts the value with `convert` and hands it to `set` of `TClass`;
// the table belongs to TClass or a class derived from it.
template <class TClass, class TValue, class TArgument>
PropertyTable::Setter Bind(void (TClass::*set)(TArgument),
                           TValue (*convert)(const PropertyValue& value)) {
    return [set, convert](TComponent& component, const PropertyValue& value) {
        (static_cast<TClass&>(component).*set)(convert(value));
    };
}

// The same with a setter written out, for what is more than one call.
template <class TClass>
PropertyTable::Setter Bind(void (*set)(TClass& target, const PropertyValue& value)) {
    return [set](TComponent& component, const PropertyValue& value) {
        set(static_cast<TClass&>(component), value);
    };
}

// The meaning of an identifier among `names`; EReadError naming `what` for any other.
template <class TMeaning>
TMeaning IdentifierMeaning(const PropertyValue& value, const std::map<std::string, TMeaning>& names,
                           const char* what) {
    const std::string& name = IdentifierValue(value);
    const auto found = names.find(name);
    if (found == names.end())
        throw EReadError(std::string("Unsupported ") + what + " " + name);
    return found->second;
}

// An event entry that stores the handler in `event` of `TClass`.
template <class TClass> PropertyTable::EventSetter BindEvent(TNotifyEvent TClass::*event) {
    return [event](TComponent& component, TNotifyEvent handler) {
        static_cast<TClass&>(component).*event = std::move(handler);
    };
}
