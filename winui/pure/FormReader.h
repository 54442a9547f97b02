// Builds a form's components from its description: each component created by its class
// name, its properties set by name, the form's fields and handlers bound by name.
#pragma once

#include "Component.h"
#include "FormDescription.h"
#include "PropertyTable.h"
#include "Published.h"

#include <functional>
#include <string>

// A class that a description may name for a component: how to make one and what it takes.
struct ComponentClass {
    TComponent* (*create)(TComponent& owner);
    const PropertyTable& properties;
};

struct FormReaderClasses {
    // The class of that name, or null for an unknown one.
    std::function<const ComponentClass*(const std::string& className)> find;
    // What the form itself takes.
    const PropertyTable* formProperties = nullptr;
    // Places a new component on the form.
    std::function<void(TComponent& component)> adopt;
};

class FormReader {
public:
    FormReader(TComponent& form, const TPublished& published, FormReaderClasses classes)
        : form_(form), published_(published), classes_(std::move(classes)) {}

    // Raises EReadError naming the line and what is wrong with it.
    void Read(std::string_view description);

private:
    void SetProperties(TComponent& component, const PropertyTable& properties,
                       const ObjectEntry& entry);
    void CreateComponent(const ObjectEntry& entry);

    TComponent& form_;
    const TPublished& published_;
    FormReaderClasses classes_;
};
