#include "site/html/page_tree.h"

#include <algorithm>
#include <cstring>
#include <strings.h>

namespace {

const GumboVector& Children(const GumboNode* node) {
    return node->type == GUMBO_NODE_DOCUMENT ? node->v.document.children : node->v.element.children;
}

const GumboNode* Child(const GumboNode* node, unsigned i) {
    return static_cast<const GumboNode*>(Children(node).data[i]);
}

bool IsElement(const GumboNode* node) {
    return node->type == GUMBO_NODE_ELEMENT || node->type == GUMBO_NODE_TEMPLATE;
}

bool Written(const GumboNode* node) {
    return (node->parse_flags & GUMBO_INSERTION_BY_PARSER) == 0 &&
           node->v.element.original_tag.length > 0;
}

std::size_t Offset(const GumboNode* node) {
    if (node->type == GUMBO_NODE_DOCUMENT)
        return 0;
    return IsElement(node) ? node->v.element.start_pos.offset : node->v.text.start_pos.offset;
}

bool IsTagEnd(char c) {
    return c == '\t' || c == '\n' || c == '\f' || c == ' ' || c == '/' || c == '>';
}

// Where raw text that started at `from` ends, as the tokenizer decides: at the first
// `</noscript` followed by a blank, `/` or `>`, in any letter case; else at the end.
std::size_t NoscriptTextEnd(std::string_view html, std::size_t from) {
    constexpr std::string_view endTag = "</noscript";
    for (std::size_t at = html.find("</", from); at != std::string_view::npos;
         at = html.find("</", at + 2)) {
        if (html.size() - at > endTag.size() &&
            strncasecmp(html.data() + at, endTag.data(), endTag.size()) == 0 &&
            IsTagEnd(html[at + endTag.size()]))
            return at;
    }
    return html.size();
}

// The text of every HTML `<noscript>` in the tree, read as a scripting browser reads it; a
// start tag inside an earlier one's text is text itself.
std::vector<SourceRange> NoscriptTexts(const GumboNode* document, std::string_view html) {
    std::vector<std::size_t> starts;
    std::vector<const GumboNode*> pending{document};
    while (!pending.empty()) {
        const GumboNode* node = pending.back();
        pending.pop_back();
        if (node->type != GUMBO_NODE_DOCUMENT && !IsElement(node))
            continue;
        if (node->type != GUMBO_NODE_DOCUMENT && node->v.element.tag == GUMBO_TAG_NOSCRIPT &&
            node->v.element.tag_namespace == GUMBO_NAMESPACE_HTML && Written(node))
            starts.push_back(node->v.element.start_pos.offset +
                             node->v.element.original_tag.length);
        for (unsigned i = 0; i < Children(node).length; ++i)
            pending.push_back(Child(node, i));
    }
    std::sort(starts.begin(), starts.end());
    std::vector<SourceRange> texts;
    for (std::size_t start : starts)
        if (texts.empty() || start > texts.back().end)
            texts.push_back({start, NoscriptTextEnd(html, start)});
    return texts;
}

bool SameRanges(const std::vector<SourceRange>& a, const std::vector<SourceRange>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const SourceRange& x, const SourceRange& y) {
                          return x.begin == y.begin && x.end == y.end;
                      });
}

} // namespace

PageTree::PageTree(std::string_view html) : text_(html) {
    Parse();
    // Blanking can bring to light a `<noscript>` that gumbo read as text before (inside an
    // `<iframe>` that the blanked text no longer opens); go on until nothing new appears. Each
    // pass settles at least one more of them, in page order; a page needing more passes than
    // this is one no author writes.
    constexpr int passes = 16;
    for (int pass = 0; pass < passes; ++pass) {
        std::vector<SourceRange> texts = NoscriptTexts(Document(), html);
        if (SameRanges(texts, noscript_)) {
            settled_ = true;
            return;
        }
        noscript_ = std::move(texts);
        blanked_.assign(html);
        for (const SourceRange& range : noscript_)
            for (std::size_t i = range.begin; i < range.end; ++i)
                if (blanked_[i] != '\n')
                    blanked_[i] = ' ';
        text_ = blanked_;
        Parse();
    }
}

void PageTree::Parse() {
    memory_ = std::make_unique<GumboMemory>(GumboMemory::BudgetFor(text_.size()));
    const GumboOptions options = memory_->Options();
    output_ = gumbo_parse_with_options(&options, text_.data(), text_.size());
}

namespace {

std::string_view TagName(const GumboElement& element) {
    if (element.tag != GUMBO_TAG_UNKNOWN)
        return gumbo_normalized_tagname(element.tag);
    GumboStringPiece name = element.original_tag;
    gumbo_tag_from_original_text(&name);
    return {name.data, name.length};
}

bool SameAttributes(const GumboVector& a, const GumboVector& b) {
    if (a.length != b.length)
        return false;
    for (unsigned i = 0; i < a.length; ++i) {
        const auto* x = static_cast<const GumboAttribute*>(a.data[i]);
        const auto* y = static_cast<const GumboAttribute*>(b.data[i]);
        if (x->attr_namespace != y->attr_namespace || std::strcmp(x->name, y->name) != 0 ||
            std::strcmp(x->value, y->value) != 0)
            return false;
    }
    return true;
}

bool IsOwnAnchor(const GumboNode* node, SourceRange range) {
    if (node->type != GUMBO_NODE_ELEMENT || !Written(node))
        return false;
    const GumboElement& element = node->v.element;
    return element.tag == GUMBO_TAG_A && element.tag_namespace == GUMBO_NAMESPACE_HTML &&
           element.start_pos.offset == range.begin && element.original_end_tag.length > 0 &&
           element.end_pos.offset + element.original_end_tag.length == range.end;
}

class TreeComparison {
public:
    TreeComparison(const std::vector<RewrittenRange>& ranges) : ranges_(ranges) {}

    bool Same(const GumboNode* root, const GumboNode* other, std::size_t& at) {
        std::vector<Step> pending{{Whole(root), other, false, 0}};
        std::size_t matched = 0;
        while (!pending.empty()) {
            const Step step = pending.back();
            pending.pop_back();
            const GumboNode* a = step.a.node;
            if (a == nullptr) {
                at = step.a.run ? step.a.run->before.begin : step.a.place;
                if (!SameUnit(step.a, step.b))
                    return false;
                matched += step.a.run ? 1 : 0;
                continue;
            }
            at = step.countOnly ? EndOf(a) : Offset(a);
            if (step.countOnly) {
                std::size_t ignored = 0;
                if (step.count != KeptChildren(step.b, ignored).size())
                    return false;
                continue;
            }
            const RewrittenRange* range = RangeAt(Offset(a));
            if (range && !range->inText && IsOwnAnchor(a, range->before)) {
                if (!IsOwnAnchor(step.b, range->after))
                    return false;
                ++matched;
                continue;
            }
            if (!SameNode(a, step.b))
                return false;
            if (a->type != GUMBO_NODE_DOCUMENT && !IsElement(a))
                continue;
            // Children before the count, so that the first difference found is the first in
            // the page.
            const std::vector<Unit> units = Units(a);
            pending.push_back({Whole(a), step.b, true, units.size()});
            const std::vector<const GumboNode*> others = KeptChildren(step.b, matched);
            const std::size_t common = std::min(units.size(), others.size());
            for (std::size_t i = common; i-- > 0;)
                pending.push_back({units[i], others[i], false, 0});
        }
        at = 0;
        return matched == ranges_.size();
    }

private:
    // One child of the first tree as the second must show it: a node, compared whole; a run of
    // text that gave way to an element; or a piece of text around such runs, with where it must
    // start in the second text.
    struct Unit {
        const GumboNode* node = nullptr;
        const RewrittenRange* run = nullptr;
        std::string_view text;
        std::size_t place = 0;
    };

    static Unit Whole(const GumboNode* node) { return {node, nullptr, {}, 0}; }

    struct Step {
        Unit a;
        const GumboNode* b;
        bool countOnly;
        std::size_t count; // of the units of `a`, for the count
    };

    std::vector<Unit> Units(const GumboNode* parent) const {
        std::vector<Unit> units;
        const GumboVector& children = Children(parent);
        for (unsigned i = 0; i < children.length; ++i) {
            const GumboNode* child = Child(parent, i);
            if (child->type != GUMBO_NODE_TEXT && child->type != GUMBO_NODE_WHITESPACE) {
                units.push_back(Whole(child));
                continue;
            }
            const std::size_t begin = Offset(child);
            const std::size_t end = begin + child->v.text.original_text.length;
            auto run = std::lower_bound(
                ranges_.begin(), ranges_.end(), begin,
                [](const RewrittenRange& r, std::size_t value) { return r.before.begin < value; });
            while (run != ranges_.end() && IsInsertion(*run) && run->before.begin < end)
                ++run;
            if (run == ranges_.end() || !run->inText || run->before.begin >= end) {
                units.push_back(Whole(child));
                continue;
            }
            const std::string_view text = child->v.text.text;
            std::size_t copied = 0;
            std::size_t place = Moved(begin);
            for (; run != ranges_.end() && run->before.begin < end; ++run) {
                if (IsInsertion(*run))
                    continue; // the inserted element is no child the first tree accounts for
                if (!run->inText)
                    break;
                if (run->textPart.begin > copied)
                    units.push_back({nullptr, nullptr,
                                     text.substr(copied, run->textPart.begin - copied), place});
                units.push_back({nullptr, &*run, {}, 0});
                copied = run->textPart.end;
                place = run->after.end;
            }
            if (copied < text.size())
                units.push_back({nullptr, nullptr, text.substr(copied), place});
        }
        return units;
    }

    // A run's element is written whole in its range; a piece of text is a text node of its own.
    static bool SameUnit(const Unit& unit, const GumboNode* b) {
        if (unit.run) {
            if (b->type != GUMBO_NODE_ELEMENT || !Written(b) ||
                b->v.element.original_end_tag.length == 0)
                return false;
            const GumboElement& element = b->v.element;
            return element.start_pos.offset == unit.run->after.begin &&
                   element.end_pos.offset + element.original_end_tag.length == unit.run->after.end;
        }
        return (b->type == GUMBO_NODE_TEXT || b->type == GUMBO_NODE_WHITESPACE) &&
               Offset(b) == unit.place && unit.text == b->v.text.text;
    }

    // The children of a node of the second tree but the elements inserted there (ranges that
    // replace nothing), each counted in `matched` as its range.
    std::vector<const GumboNode*> KeptChildren(const GumboNode* node, std::size_t& matched) const {
        std::vector<const GumboNode*> kept;
        for (unsigned i = 0; i < Children(node).length; ++i) {
            const GumboNode* child = Child(node, i);
            if (IsInserted(child))
                ++matched;
            else
                kept.push_back(child);
        }
        return kept;
    }

    static bool IsInsertion(const RewrittenRange& range) {
        return !range.inText && range.before.begin == range.before.end;
    }

    bool IsInserted(const GumboNode* node) const {
        if (node->type != GUMBO_NODE_ELEMENT || !Written(node))
            return false;
        const GumboElement& element = node->v.element;
        return std::any_of(ranges_.begin(), ranges_.end(), [&](const RewrittenRange& range) {
            return IsInsertion(range) && element.start_pos.offset == range.after.begin &&
                   element.original_end_tag.length > 0 &&
                   element.end_pos.offset + element.original_end_tag.length == range.after.end;
        });
    }

    static std::size_t EndOf(const GumboNode* node) {
        if (!IsElement(node))
            return Offset(node);
        return node->v.element.end_pos.offset;
    }

    // The last range that starts at or before `offset`, if any.
    const RewrittenRange* LastFrom(std::size_t offset) const {
        auto next = std::upper_bound(
            ranges_.begin(), ranges_.end(), offset,
            [](std::size_t value, const RewrittenRange& r) { return value < r.before.begin; });
        return next == ranges_.begin() ? nullptr : &*(next - 1);
    }

    // The range that holds `offset` (its start included), if any.
    const RewrittenRange* RangeAt(std::size_t offset) const {
        const RewrittenRange* range = LastFrom(offset);
        return range && offset < range->before.end ? range : nullptr;
    }

    // Where an offset of the first text stands in the second, for offsets outside the ranges.
    std::size_t Moved(std::size_t offset) const {
        const RewrittenRange* range = LastFrom(offset);
        return range ? offset - range->before.end + range->after.end : offset;
    }

    bool SamePlace(const GumboNode* a, const GumboNode* b) const {
        if (IsElement(a) && !Written(a))
            return !Written(b); // made by the parser: its position is the token that made it
        if (RangeAt(Offset(a)))
            return false; // markup from inside a rewritten anchor outside it
        return Moved(Offset(a)) == Offset(b);
    }

    bool SameNode(const GumboNode* a, const GumboNode* b) const {
        if (a->type != b->type)
            return false;
        if (a->type == GUMBO_NODE_DOCUMENT) {
            const GumboDocument& x = a->v.document;
            const GumboDocument& y = b->v.document;
            return x.has_doctype == y.has_doctype &&
                   x.doc_type_quirks_mode == y.doc_type_quirks_mode &&
                   std::strcmp(x.name, y.name) == 0 &&
                   std::strcmp(x.public_identifier, y.public_identifier) == 0 &&
                   std::strcmp(x.system_identifier, y.system_identifier) == 0;
        }
        if (!SamePlace(a, b))
            return false;
        if (!IsElement(a))
            return std::strcmp(a->v.text.text, b->v.text.text) == 0;
        const GumboElement& x = a->v.element;
        const GumboElement& y = b->v.element;
        return x.tag == y.tag && x.tag_namespace == y.tag_namespace &&
               (x.tag != GUMBO_TAG_UNKNOWN || strcasecmp(std::string(TagName(x)).c_str(),
                                                         std::string(TagName(y)).c_str()) == 0) &&
               SameAttributes(x.attributes, y.attributes);
    }

    const std::vector<RewrittenRange>& ranges_;
};

} // namespace

bool SameTreeOutside(const PageTree& before, const PageTree& after,
                     const std::vector<RewrittenRange>& ranges, std::size_t& at) {
    return TreeComparison(ranges).Same(before.Document(), after.Document(), at);
}
