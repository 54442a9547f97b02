#include "site/commands/address_options.h"

#include "linkcode/text_checks.h"

CommandOption AddressPatternOption(std::string name, std::string help, AddressPatterns& patterns) {
    return {name,
            OptionValue::NotEmpty,
            std::move(help),
            {},
            [name, &patterns](const std::string& value) {
                if (patterns.Add(value, true))
                    return std::string();
                return name + "=" + value + ": not an address or *@domain";
            }};
}

CommandOption DecoyTargetOption(std::string help, std::string& kept) {
    return {
        "--fake", OptionValue::NotEmpty, std::move(help), {}, [&kept](const std::string& value) {
            std::string_view address = value;
            if (LinkScheme(address) == "mailto")
                address.remove_prefix(address.find(':') + 1);
            address = address.substr(0, address.find('?'));
            if (!IsWholeAddress(address))
                return "--fake=" + value + ": not an address or a mailto: target of one";
            kept = value;
            return std::string();
        }};
}

CommandOption PublicOption(AddressPatterns& patterns) {
    return AddressPatternOption(
        "--public",
        "--public=ADDRESS        an address meant to be seen, or *@domain for a whole domain:\n"
        "                          left as written, not a finding (repeatable)",
        patterns);
}
