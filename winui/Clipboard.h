// The system clipboard in its plain-text format.
#pragma once

#include <string>

class TClipboard {
public:
    // Replaces everything the clipboard holds with `text` as zero-terminated 8-bit text
    // (CF_TEXT). Raises "Cannot open clipboard" when another program keeps it open; the
    // clipboard then keeps what it held.
    void SetAsText(const std::string& text);
};

TClipboard& Clipboard();
