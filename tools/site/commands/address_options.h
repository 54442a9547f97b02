// The options of the site commands that name addresses: each value must be one, so that a
// mistyped value is refused instead of quietly matching nothing.
#pragma once

#include "command_line.h"
#include "text/address_patterns.h"

#include <string>

// `--NAME=ADDRESS`, repeatable, each an address or `*@domain`, kept in `patterns`.
CommandOption AddressPatternOption(std::string name, std::string help, AddressPatterns& patterns);

// `--fake=ADDRESS`: an address, or a mailto: target of one (with headers or not), kept in `kept`.
CommandOption DecoyTargetOption(std::string help, std::string& kept);

// --public, which both commands take: addresses meant to be seen, left as written and not
// counted as findings.
CommandOption PublicOption(AddressPatterns& patterns);
