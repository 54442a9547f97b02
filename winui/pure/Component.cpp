#include "Component.h"

#include <algorithm>

TComponent::TComponent(TComponent* Owner) : owner_(Owner) {
    if (owner_)
        owner_->Insert(this);
}

TComponent::~TComponent() {
    // Last created, first destroyed; each one takes itself out of the list on its way.
    while (!components_.empty())
        delete components_.back();
    if (owner_)
        owner_->Remove(this);
}

TComponent* TComponent::FindComponent(const std::string& name) const {
    for (TComponent* component : components_)
        if (component->Name() == name)
            return component;
    return nullptr;
}

void TComponent::Remove(TComponent* component) {
    components_.erase(std::remove(components_.begin(), components_.end(), component),
                      components_.end());
}
