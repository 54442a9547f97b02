// What a form offers to its description, apart from the description itself.
#pragma once

#include "Component.h"

#include <functional>
#include <map>
#include <string>

// The names under which a form offers its component fields and event handlers to its
// description, in place of run-time type information.
class TPublished {
public:
    template <class TField> void Field(const std::string& name, TField*& field) {
        fields_[name] = [&field](TComponent* component) {
            auto* typed = dynamic_cast<TField*>(component);
            if (typed)
                field = typed;
            return typed != nullptr;
        };
    }
    void Handler(const std::string& name, TNotifyEvent handler) {
        handlers_[name] = std::move(handler);
    }
    template <class TOwner>
    void Handler(const std::string& name, TOwner* owner, void (TOwner::*method)(TObject*)) {
        Handler(name, [owner, method](TObject* Sender) { (owner->*method)(Sender); });
    }

private:
    friend class FormReader;
    std::map<std::string, std::function<bool(TComponent*)>> fields_;
    std::map<std::string, TNotifyEvent> handlers_;
};
