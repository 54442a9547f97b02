/*
 * Parses the whole description before touching the form, then sets the form's own properties and
 * builds its components in the order of the text. Each component is named, bound to its published
 * field, adopted and only then given its properties. A failure throws at once and undoes nothing:
 * what was created until then stays with its owner.
 */
#include "FormReader.h"

#include "Exceptions.h"

namespace {

[[noreturn]] void Fail(int line, const std::string& what) {
    throw EReadError("Line " + std::to_string(line) + ": " + what);
}

// The prefix alone decides, so a plain property whose name starts with "On" and goes on would be
// taken for an event.
bool IsEventName(const std::string& name) {
    return name.size() > 2 && name[0] == 'O' && name[1] == 'n';
}

} // namespace

void FormReader::Read(std::string_view description) {
    const ObjectEntry root = ParseFormDescription(description);
    if (root.className != form_.ClassName())
        Fail(root.line,
             "The description is of class " + root.className + ", not " + form_.ClassName());
    form_.SetName(root.name);
    SetProperties(form_, *classes_.formProperties, root);
    for (const ObjectEntry& child : root.children)
        CreateComponent(child);

    // The opposite check to the one in CreateComponent: every published field must have got its
    // component, or its pointer would stay unset. No line is to blame, so the message names none.
    for (const auto& [name, bind] : published_.fields_)
        if (!form_.FindComponent(name))
            throw EReadError("The description has no component " + name + " for the field " + name);
}

void FormReader::CreateComponent(const ObjectEntry& entry) {
    if (form_.FindComponent(entry.name))
        Fail(entry.line, "A component named " + entry.name + " exists already");
    const auto field = published_.fields_.find(entry.name);
    if (field == published_.fields_.end())
        Fail(entry.line, "Unknown field " + entry.name + " of " + form_.ClassName());
    const ComponentClass* componentClass = classes_.find(entry.className);
    if (!componentClass)
        Fail(entry.line, "Unknown class " + entry.className);
    TComponent* component = componentClass->create(form_);
    // Named at once, because the duplicate check and the final field check both search the form's
    // components by name.
    component->SetName(entry.name);
    // The binder stores the pointer only if the component's actual class fits the field's type.
    if (!field->second(component))
        Fail(entry.line, "The field " + entry.name + " cannot hold a " + entry.className);
    classes_.adopt(*component);
    SetProperties(*component, componentClass->properties, entry);
    if (!entry.children.empty())
        Fail(entry.children.front().line, entry.name + " cannot hold other components");
}

void FormReader::SetProperties(TComponent& component, const PropertyTable& properties,
                               const ObjectEntry& entry) {
    for (const PropertyEntry& property : entry.properties) {
        const std::string where = " of " + entry.name;
        if (IsEventName(property.name)) {
            if (property.value.kind != PropertyValue::Kind::Identifier)
                Fail(property.line, "The event " + property.name + where + " needs a handler name");
            // The stored handler is copied into the event, so several events may name the same
            // one.
            const auto handler = published_.handlers_.find(property.value.text);
            if (handler == published_.handlers_.end())
                Fail(property.line, "Unknown handler " + property.value.text);
            if (!properties.SetEvent(component, property.name, handler->second))
                Fail(property.line, "Unknown event " + property.name + where);
            continue;
        }
        // Checked after the try block, since a Fail inside it would be caught and given a second
        // line prefix.
        bool known = false;
        try {
            known = properties.SetProperty(component, property.name, property.value);
        } catch (const EReadError& error) {
            Fail(property.line,
                 "Invalid value of " + property.name + where + ": " + error.Message());
        }
        if (!known)
            Fail(property.line, "Unknown property " + property.name + where);
    }
}
