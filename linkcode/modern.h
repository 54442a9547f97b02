// The modern link code: one element of plain HTML (well-formed XML too) without inline
// script, brought to life by one script file included once per page. The element's target
// is the decoy until the visitor reaches the link by any means; the real target and the
// link text travel in data attributes under a keyed transform that only that script undoes.
#pragma once

#include <optional>
#include <string>
#include <string_view>

struct ModernLink {
    std::string_view realAddress;             // everything after "mailto:", query included
    std::string_view fakeAddress;             // the plain target until the visitor acts
    std::string_view linkText;                // shown as text, never as markup
    std::optional<std::string_view> fallback; // shown without JavaScript
    std::string_view extraAttributes;         // attribute text kept from a rewritten anchor,
                                              // e.g. ` class="x" id="y"`, placed as given
    std::optional<std::string_view> content =
        std::nullopt; // markup kept as written in place of the link
                      // text and the fallback (images, line breaks)
    // Every character beyond ASCII that the element writes itself (of the decoy and the
    // fallback) as a numeric reference, so that it means the same in every encoding whose ASCII
    // bytes are ASCII; the attribute text and the content are placed as given.
    bool asciiOnly = false;
    // The link's content as a tree the script builds in place of the fallback, node by node:
    // JSON, an array of nodes, each text a string and each element an array of its name, an
    // array of its attributes' names and values in turn, then its children. In place of the
    // encoded link text, which still gives the fallback.
    std::optional<std::string_view> structure = std::nullopt;
};

// What the fallback shows in place of each e-mail address of the link text.
inline constexpr std::string_view hiddenAddressNote = "(e-mail address hidden)";

// One element of plain HTML for the link. Every text is UTF-8; the real address, the fake
// address, the link text and the fallback are trimmed of the characters with codes 0 to 32
// at both ends, like the classic line's texts. Without a fallback of its own, the element
// shows the link text with every e-mail address in it replaced by hiddenAddressNote.
// With `content`, the element holds that markup as given and no encoded link text: what
// the visitor sees needs no hiding. The same link always gives the same bytes. Throws
// std::invalid_argument with a one-line message for invalid UTF-8, an empty real address
// (TargetAddress) or a fallback or content that holds the real address (in any letter case
// for the fallback).
std::string BuildModernLinkCode(const ModernLink& link);

// One element of plain HTML in place of `text` (UTF-8, an address in a page's text): it shows
// hiddenAddressNote until the script puts the text itself in its place, as a text node, so
// that the page reads as written. The same text always gives the same bytes.
std::string BuildModernTextCode(std::string_view text);

// The script file that brings every such element on a page to life.
std::string_view ModernLinkScript();
