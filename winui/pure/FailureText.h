// The texts of the two failure reports, apart from any window.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The failure box's text: a full stop is appended when the message's last character sorts
// after "." by unsigned code, so "?" gets one and "!" does not.
std::string FailureBoxText(std::string_view message);

// The last-resort report for a failure during start-up, cut after 1023 characters. Here a
// full stop follows every message that does not already end in one.
std::string LastResortReportText(std::string_view className, std::string_view moduleName,
                                 std::uintptr_t offset, std::string_view message);
