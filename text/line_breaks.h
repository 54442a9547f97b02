// Line breaks as Windows' edit controls and mail headers keep them.
#pragma once

#include <string>
#include <string_view>

// Every lone CR and every lone LF becomes CR LF; CR LF pairs stay as they are.
std::string WithCrLfLineBreaks(std::string_view text);
