/*
 * Looks a name up in the class's own table and then in each base table in turn, so a derived entry
 * hides a base entry of the same name.
 */
#include "PropertyTable.h"

bool PropertyTable::SetProperty(TComponent& component, const std::string& name,
                                const PropertyValue& value) const {
    for (const PropertyTable* table = this; table; table = table->base_)
        if (const auto found = table->properties_.find(name); found != table->properties_.end()) {
            // An exception from the setter passes through to the caller; false means only that the
            // name is unknown.
            found->second(component, value);
            return true;
        }
    return false;
}

bool PropertyTable::SetEvent(TComponent& component, const std::string& name,
                             TNotifyEvent handler) const {
    for (const PropertyTable* table = this; table; table = table->base_)
        if (const auto found = table->events_.find(name); found != table->events_.end()) {
            // Moved only once a match is found, and the search ends there.
            found->second(component, std::move(handler));
            return true;
        }
    return false;
}
