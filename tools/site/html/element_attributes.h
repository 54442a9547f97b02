// An element's attributes as a browser reads them from gumbo's tree. gumbo 0.10.1 drops a
// repeated attribute as browsers do, but then starts the next attribute's name where the dropped
// one's began and keeps its letters: `<meta cha cha rset=x>` gives gumbo a `charset`, browsers a
// `rset`. Whatever asks an element for an attribute by name asks here.
#pragma once

#include "site/html/html_anchors.h"
#include "site/html/mail_link_scan.h"
#include "site/html/page_charset.h"

#include <gumbo.h>
#include <string_view>
#include <vector>

// Whether gumbo's name of the attribute is not the one written: it follows a dropped repeat.
bool SpansDroppedAttribute(const GumboAttribute& attribute);

// The element's attribute named `name` (lower case) as browsers read the names; null when none.
const GumboAttribute* AttributeNamed(const GumboElement& element, std::string_view name);

// The attribute as written in `html`, the text gumbo parsed: its name's first byte to its
// value's last (its name's when it has none).
SourceRange AttributeSource(std::string_view html, const GumboAttribute& attribute);

// The encoding a `<meta>` declares, its attributes read from the source as the tokenizer reads
// them (the first of a repeated name counts); null when it declares none.
const Encoding* MetaTagEncoding(const std::vector<TagAttribute>& attributes);

// The encoding the `<meta>` element declares as browsers read its attributes: from its tag in
// `html` after a dropped repeat, else from gumbo's attributes.
const Encoding* MetaElementEncoding(std::string_view html, const GumboElement& meta);
