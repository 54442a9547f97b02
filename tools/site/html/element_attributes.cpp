/*
 * Finds attributes by the name browsers read, taking gumbo's own name unless it differs from the
 * one in the source, in which case the name is cut out of the source text. For a `<meta>`, one
 * such attribute is enough to have its whole tag read again; both ways end in the same decision
 * about its encoding. The source pieces point into the text gumbo parsed, so that text must still
 * be in place.
 */
#include "site/html/element_attributes.h"

#include "text/ascii.h"

#include <cstring>
#include <strings.h>

// For `<meta cha cha rset=x>` gumbo's name `charset` has 7 letters and the source piece `cha rset`
// has 8, so the lengths alone tell. Case is ignored because the source keeps its capitals.
bool SpansDroppedAttribute(const GumboAttribute& attribute) {
    const GumboStringPiece& written = attribute.original_name;
    return written.length != std::strlen(attribute.name) ||
           strncasecmp(written.data, attribute.name, written.length) != 0;
}

namespace {

// The name browsers read: gumbo's, or after a dropped repeat the last name written, which
// follows the blank or `/` that ended the repeat's name.
bool NamedAs(const GumboAttribute& attribute, std::string_view name) {
    if (!SpansDroppedAttribute(attribute))
        return name == attribute.name;
    const std::string_view written(attribute.original_name.data, attribute.original_name.length);
    // In `cha rset` the last separator is at 3, which leaves `rset`.
    const std::size_t last = written.find_last_of(" \t\n\f\r/");
    const std::string_view own =
        last == std::string_view::npos ? written : written.substr(last + 1);
    if (own.size() != name.size())
        return false;
    // Only the written side is lowered: a `name` with capitals would never match here.
    for (std::size_t i = 0; i < own.size(); ++i)
        if (AsciiLower(own[i]) != name[i])
            return false;
    return true;
}

} // namespace

const GumboAttribute* AttributeNamed(const GumboElement& element, std::string_view name) {
    for (unsigned i = 0; i < element.attributes.length; ++i) {
        const auto* attribute = static_cast<const GumboAttribute*>(element.attributes.data[i]);
        if (NamedAs(*attribute, name))
            return attribute;
    }
    return nullptr;
}

// gumbo's source piece of a value takes in its quotes, so the range of `href="x"` ends after the
// closing quote. `html` must be the very buffer gumbo parsed, since offsets are pointer
// differences.
SourceRange AttributeSource(std::string_view html, const GumboAttribute& attribute) {
    const GumboStringPiece& last =
        attribute.original_value.length > 0 ? attribute.original_value : attribute.original_name;
    const auto offset = [&](const char* at) { return static_cast<std::size_t>(at - html.data()); };
    return {offset(attribute.original_name.data), offset(last.data) + last.length};
}

namespace {

// The first match wins, as for a repeated attribute; a missing one and an empty one both give an
// empty view.
std::string_view ValueOf(const std::vector<TagAttribute>& attributes, std::string_view name) {
    for (const TagAttribute& attribute : attributes)
        if (Lowercase(attribute.name) == name)
            return attribute.value;
    return {};
}

std::string_view ValueOf(const GumboElement& element, std::string_view name) {
    const GumboAttribute* attribute = AttributeNamed(element, name);
    return attribute ? std::string_view(attribute->value) : std::string_view{};
}

} // namespace

const Encoding* MetaTagEncoding(const std::vector<TagAttribute>& attributes) {
    return EncodingOfMeta(ValueOf(attributes, "charset"), ValueOf(attributes, "http-equiv"),
                          ValueOf(attributes, "content"));
}

const Encoding* MetaElementEncoding(std::string_view html, const GumboElement& meta) {
    for (unsigned i = 0; i < meta.attributes.length; ++i)
        if (SpansDroppedAttribute(*static_cast<const GumboAttribute*>(meta.attributes.data[i]))) {
            // gumbo may have dropped a later attribute as a repeat of the name it made up.
            std::vector<TagAttribute> attributes;
            const auto at = static_cast<std::size_t>(meta.original_tag.data - html.data());
            TagEnd(html, at + 5, &attributes); // after `<meta`
            return MetaTagEncoding(attributes);
        }
    return EncodingOfMeta(ValueOf(meta, "charset"), ValueOf(meta, "http-equiv"),
                          ValueOf(meta, "content"));
}
