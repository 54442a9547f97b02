// Byte scans that tell, without a tree, that a page cannot hold a thing: what they find is
// only "maybe", what they miss is certainly not there. For pages read as UTF-8 or windows-1252,
// whose ASCII bytes are the characters they spell.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

// Whether some attribute value may be a `mailto:` URL as a browser reads it: the characters
// "mailto:" in any letter case, each written as itself or as a character reference (numeric
// ones can spell any of them, `&colon;` a colon), with ASCII tab, LF and CR (written either
// way) anywhere between them, since URL parsing drops those.
bool MayHoldMailto(std::string_view page);

// Whether the bytes at the start of `text` spell "mailto:" as MayHoldMailto reads it: the
// answer it gives is whether this holds at some offset of the page.
bool SpellsMailtoAt(std::string_view text);

// Whether a start tag `<NAME` (`name` in lower case) may stand in the page: tag names are
// never written with references, only in any letter case.
bool MayHoldTag(std::string_view page, std::string_view name);

// An attribute of a tag as the tokenizer reads it: its name as written, its value before
// character references are decoded.
struct TagAttribute {
    std::string_view name;
    std::string_view value;
};

// Where the tag whose name ends at `at` ends (after its `>`), its attributes read as the
// tokenizer reads them (a quote opens a value only after `=`); npos when the page ends inside
// it, where the tokenizer drops the tag.
std::size_t TagEnd(std::string_view page, std::size_t at,
                   std::vector<TagAttribute>* attributes = nullptr);

// Whether the document's text may hold an address: an `@` written as itself or as a character
// reference outside tags, comments, <script> and <style>, after a byte that may end a local
// part or markup, before a first label and a dot (or markup, a reference); in the text of the
// elements whose content is not markup (<textarea>, <title>, <xmp>, <iframe>...) any `@`. A page
// with <svg>, <math> or <select> may hold one wherever it holds an `@` or a reference to one:
// foreign elements read <script> and <style> as markup, and a <select> ignores the tags that
// begin raw text elsewhere. Read on the text the parser reads.
bool MayHoldTextAt(std::string_view page);

// Whether an address may stand anywhere in the page's bytes, in any encoding but UTF-16 and
// ISO-2022-JP's escapes: in its text, its attribute values (percent-decoded too), comments and
// scripts, and across the inline tags that split it. Around each `@`, written as itself, as a
// character reference or as `%40`, as MayHoldTextAt looks; a reference to `%` counts as one.
bool MayShowAddress(std::string_view page);
