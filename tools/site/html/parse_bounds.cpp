#include "site/html/parse_bounds.h"

#include <algorithm>
#include <array>
#include <strings.h>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace {

using Names = std::unordered_set<std::string_view>;

bool IsBlank(char c) {
    return c == '\t' || c == '\n' || c == '\f' || c == '\r' || c == ' ';
}

bool IsTagEnd(char c) {
    return IsBlank(c) || c == '/' || c == '>';
}

bool IsLetter(char c) {
    return (c | 0x20) >= 'a' && (c | 0x20) <= 'z';
}

// Kinds of open element, as the tree builder's scopes and rules tell them apart.
enum Kind : unsigned {
    Scope = 1,          // ends the default scope
    ButtonScope = 2,    // ends the button scope
    ListScope = 4,      // ends the list item scope
    TableScope = 8,     // ends the table scope
    Special = 16,       // of the special category
    SpecialNotAdp = 32, // special, and not address, div or p: stops an `<li>` closing
    Foreign = 64,       // SVG or MathML
    Integration = 128,  // where foreign content holds HTML again
};
constexpr std::size_t kindCount = 8;

const Names& ScopeNames() {
    static const Names names{"applet", "caption", "html",   "table",   "td",
                             "th",     "marquee", "object", "template"};
    return names;
}

const Names& SpecialNames() {
    static const Names names{
        "address",  "applet",     "area",     "article",    "aside",    "base",     "basefont",
        "bgsound",  "blockquote", "body",     "br",         "button",   "caption",  "center",
        "col",      "colgroup",   "dd",       "details",    "dir",      "div",      "dl",
        "dt",       "embed",      "fieldset", "figcaption", "figure",   "footer",   "form",
        "frame",    "frameset",   "h1",       "head",       "header",   "hgroup",   "hr",
        "html",     "iframe",     "img",      "input",      "keygen",   "li",       "link",
        "listing",  "main",       "marquee",  "menu",       "meta",     "nav",      "noembed",
        "noframes", "noscript",   "object",   "ol",         "p",        "param",    "plaintext",
        "pre",      "script",     "search",   "section",    "select",   "source",   "style",
        "summary",  "table",      "tbody",    "td",         "template", "textarea", "tfoot",
        "th",       "thead",      "title",    "tr",         "track",    "ul",       "wbr",
        "xmp"};
    return names;
}

// Where SVG and MathML hold HTML again; special, and ends the scopes.
const Names& IntegrationNames() {
    static const Names names{"foreignobject", "desc",          "title", "mi", "mo", "mn", "ms",
                             "mtext",         "annotation-xml"};
    return names;
}

const Names& VoidNames() {
    static const Names names{"area",  "base",  "basefont", "bgsound", "br",    "col",    "embed",
                             "frame", "hr",    "image",    "img",     "input", "keygen", "link",
                             "meta",  "param", "source",   "track",   "wbr"};
    return names;
}

// Elements whose end tag the adoption agency handles: the elements inside them stay open.
// The end of a `<form>` takes the form off the stack alone too.
const Names& LeftByEndTag() {
    static const Names names{"a", "b",     "big",    "code",   "em", "font", "i",   "nobr",
                             "s", "small", "strike", "strong", "tt", "u",    "form"};
    return names;
}

// Start tags that close an open `<p>` in button scope.
const Names& ClosesParagraph() {
    static const Names names{"address", "article", "aside",  "blockquote", "center",   "details",
                             "dialog",  "dir",     "div",    "dl",         "fieldset", "figcaption",
                             "figure",  "footer",  "header", "hgroup",     "main",     "menu",
                             "nav",     "ol",      "p",      "search",     "section",  "summary",
                             "ul",      "h1",      "pre",    "listing",    "form",     "plaintext",
                             "table",   "hr",      "xmp",    "li",         "dd",       "dt"};
    return names;
}

// HTML start tags that end the SVG or MathML they stand in.
const Names& BreakoutNames() {
    static const Names names{"b",     "big",  "blockquote", "body",   "br",  "center",  "code",
                             "dd",    "div",  "dl",         "dt",     "em",  "embed",   "h1",
                             "head",  "hr",   "i",          "img",    "li",  "listing", "menu",
                             "meta",  "nobr", "ol",         "p",      "pre", "ruby",    "s",
                             "small", "span", "strong",     "strike", "sub", "sup",     "table",
                             "tt",    "u",    "ul",         "var",    "font"};
    return names;
}

// Read as text up to their own end tag, in HTML content.
const Names& TextOnlyNames() {
    static const Names names{"script",  "style",    "xmp",      "iframe",
                             "noembed", "noframes", "textarea", "title"};
    return names;
}

// The names the tree builder's rules name one by one; a tag's name is looked up once, and the
// rules then compare numbers.
enum Known : unsigned {
    Unnamed,
    Html,
    Head,
    Body,
    Li,
    Dd,
    Dt,
    P,
    H1,
    Option,
    Optgroup,
    Td,
    Th,
    Tr,
    Tbody,
    Thead,
    Tfoot,
    Table,
    Caption,
    Button,
    A,
    Nobr,
    Rb,
    Rtc,
    Rp,
    Rt,
    Form,
    Template,
    Svg,
    Math,
    Plaintext,
    Ol,
    Ul,
    Address,
    Div,
    knownCount
};

constexpr std::string_view knownNames[knownCount] = {
    "",         "html",     "head", "body",      "li", "dd",    "dt",      "p",     "h1",
    "option",   "optgroup", "td",   "th",        "tr", "tbody", "thead",   "tfoot", "table",
    "caption",  "button",   "a",    "nobr",      "rb", "rtc",   "rp",      "rt",    "form",
    "template", "svg",      "math", "plaintext", "ol", "ul",    "address", "div"};

// The sets above a name stands in.
enum InSet : unsigned {
    InScope = 1,
    InSpecial = 2,
    InIntegration = 4,
    InVoid = 8,
    InLeftByEndTag = 16,
    InClosesParagraph = 32,
    InBreakout = 64,
    InTextOnly = 128,
};

struct Name {
    unsigned id = Unnamed; // a Known, or an id past them
    unsigned sets = 0;
};

// Every name that is Known or stands in a set, with its id and sets; the others have none.
const std::unordered_map<std::string_view, Name>& NamedInRules() {
    static const std::unordered_map<std::string_view, Name> names = [] {
        std::unordered_map<std::string_view, Name> table;
        for (unsigned id = 1; id < knownCount; ++id)
            table[knownNames[id]].id = id;
        const std::pair<const Names*, InSet> sets[] = {{&ScopeNames(), InScope},
                                                       {&SpecialNames(), InSpecial},
                                                       {&IntegrationNames(), InIntegration},
                                                       {&VoidNames(), InVoid},
                                                       {&LeftByEndTag(), InLeftByEndTag},
                                                       {&ClosesParagraph(), InClosesParagraph},
                                                       {&BreakoutNames(), InBreakout},
                                                       {&TextOnlyNames(), InTextOnly}};
        for (const auto& [members, set] : sets)
            for (const std::string_view name : *members)
                table[name].sets |= set;
        unsigned next = knownCount;
        for (auto& [name, entry] : table)
            if (entry.id == Unnamed)
                entry.id = next++;
        return table;
    }();
    return names;
}

// The open elements as the tree builder's main rules keep them. Indices count from 1; 0 is none.
class Nesting {
public:
    Nesting() : byName_(NamedInRules().size() + 1) {}

    std::size_t Depth() const { return live_; }

    // The name's id and sets; a name no rule names gets an id of its own, the same each time.
    Name Lookup(const std::string& name) {
        const auto& named = NamedInRules();
        if (const auto entry = named.find(name); entry != named.end())
            return entry->second;
        const auto [entry, added] = others_.emplace(name, static_cast<unsigned>(byName_.size()));
        if (added)
            byName_.emplace_back();
        return {entry->second, 0};
    }

    void Start(Name name, bool selfClosing) {
        bool foreign = InForeign();
        if (foreign && (name.sets & InBreakout) != 0) {
            while (InForeign())
                PopTo(stack_.size());
            foreign = false;
        }
        if (foreign) {
            if (!selfClosing)
                Push(name.id, Foreign | ((name.sets & InIntegration) != 0
                                             ? Integration | Scope | ButtonScope | ListScope |
                                                   Special | SpecialNotAdp
                                             : 0));
            return;
        }
        if (name.id == Html || name.id == Head || name.id == Body || (name.sets & InVoid) != 0)
            return;
        CloseImplied(name);
        if (name.id == Form && Nearest(Form) > Nearest(Template))
            return; // the parser ignores a form inside a form
        if ((name.id == Svg || name.id == Math) && selfClosing)
            return;
        Push(name.id, KindOf(name));
    }

    void End(Name name) {
        const std::size_t at = Nearest(name.id);
        if (at == 0)
            return;
        if (InForeign() && (stack_[at - 1].kinds & Foreign) != 0) {
            PopTo(at);
            return;
        }
        const unsigned id = name.id;
        if (id == P)
            PopWithin(at, ButtonScope);
        else if (id == Li)
            PopWithin(at, ListScope);
        else if ((name.sets & InLeftByEndTag) != 0) {
            if (at >= Top(Scope))
                Leave(at);
        } else if (id == Td || id == Th || id == Tr || id == Tbody || id == Thead || id == Tfoot ||
                   id == Caption || id == Table || id == Template)
            PopWithin(at, TableScope);
        else if ((name.sets & InSpecial) != 0)
            PopWithin(at, Scope);
        else
            PopWithin(at, Special);
    }

    bool InForeign() const {
        return !stack_.empty() && (stack_.back().kinds & (Foreign | Integration)) == Foreign;
    }

private:
    struct Open {
        unsigned name;
        unsigned kinds;
        bool live;
    };

    static unsigned KindOf(Name name) {
        const unsigned id = name.id;
        unsigned kinds = 0;
        if ((name.sets & InScope) != 0)
            kinds |= Scope | ButtonScope | ListScope;
        if (id == Button)
            kinds |= ButtonScope;
        if (id == Ol || id == Ul)
            kinds |= ListScope;
        if (id == Html || id == Table || id == Template)
            kinds |= TableScope;
        if ((name.sets & InSpecial) != 0) {
            kinds |= Special;
            if (id != Address && id != Div && id != P)
                kinds |= SpecialNotAdp;
        }
        if (id == Svg || id == Math)
            kinds |= Foreign;
        return kinds;
    }

    // What the start tag ends first: an open `<li>`, `<dd>` or `<dt>` of the same list, a
    // `<p>`, a heading, option, cell, row or table section, a formatting element it repeats.
    void CloseImplied(Name name) {
        const unsigned id = name.id;
        if (id == Li)
            CloseListItem(Nearest(Li));
        if (id == Dd || id == Dt)
            CloseListItem(std::max(Nearest(Dd), Nearest(Dt)));
        if ((name.sets & InClosesParagraph) != 0)
            PopWithin(Nearest(P), ButtonScope);
        if (id == H1 && Current() == H1)
            PopTo(stack_.size());
        if ((id == Option || id == Optgroup) && Current() == Option)
            PopTo(stack_.size());
        if (id == Optgroup && Current() == Optgroup)
            PopTo(stack_.size());
        if (id == Td || id == Th || id == Tr || id == Tbody || id == Thead || id == Tfoot)
            PopWithin(std::max(Nearest(Td), Nearest(Th)), TableScope);
        if (id == Tr || id == Tbody || id == Thead || id == Tfoot)
            PopWithin(Nearest(Tr), TableScope);
        if (id == Tbody || id == Thead || id == Tfoot)
            PopWithin(std::max({Nearest(Tbody), Nearest(Thead), Nearest(Tfoot)}), TableScope);
        if (id == Table && Current() == Table)
            PopTo(stack_.size());
        if (id == Button)
            PopWithin(Nearest(Button), Scope);
        if ((id == A || id == Nobr) && Nearest(id) > Top(Scope))
            Leave(Nearest(id));
        const unsigned current = Current();
        if ((id == Rb || id == Rtc || id == Rp || id == Rt) &&
            (current == Rb || current == Rp || current == Rt ||
             (current == Rtc && (id == Rb || id == Rtc))))
            PopTo(stack_.size());
    }

    void CloseListItem(std::size_t at) {
        if (at > 0 && at >= Top(SpecialNotAdp))
            PopTo(at);
    }

    // Pops down to `at` when no element of `kind` above it ends the scope.
    void PopWithin(std::size_t at, Kind kind) {
        if (at > 0 && at >= Top(kind))
            PopTo(at);
    }

    unsigned Current() const { return stack_.empty() ? Unnamed : stack_.back().name; }

    std::size_t Nearest(unsigned id) const { return byName_[id].empty() ? 0 : byName_[id].back(); }

    // The highest open element of `kind`; those left by their end tag are dropped lazily.
    std::size_t Top(Kind kind) {
        std::vector<std::size_t>& open = byKind_[Bit(kind)];
        while (!open.empty() && !stack_[open.back() - 1].live)
            open.pop_back();
        return open.empty() ? 0 : open.back();
    }

    static std::size_t Bit(unsigned kind) {
        std::size_t bit = 0;
        while ((kind >> bit) != 1)
            ++bit;
        return bit;
    }

    void Push(unsigned id, unsigned kinds) {
        stack_.push_back({id, kinds, true});
        byName_[id].push_back(stack_.size());
        for (std::size_t bit = 0; bit < kindCount; ++bit)
            if ((kinds >> bit) & 1)
                byKind_[bit].push_back(stack_.size());
        ++live_;
    }

    // Takes the element at `at` off, leaving those above it open.
    void Leave(std::size_t at) {
        Open& open = stack_[at - 1];
        open.live = false;
        byName_[open.name].pop_back();
        --live_;
        while (!stack_.empty() && !stack_.back().live)
            stack_.pop_back();
        Truncate();
    }

    // Pops the element at `at` and every one above it.
    void PopTo(std::size_t at) {
        for (std::size_t i = stack_.size(); i >= at; --i) {
            if (stack_[i - 1].live) {
                byName_[stack_[i - 1].name].pop_back();
                --live_;
            }
        }
        stack_.resize(at - 1);
        while (!stack_.empty() && !stack_.back().live)
            stack_.pop_back();
        Truncate();
    }

    void Truncate() {
        for (std::vector<std::size_t>& open : byKind_)
            while (!open.empty() && open.back() > stack_.size())
                open.pop_back();
    }

    std::vector<Open> stack_;
    std::unordered_map<std::string, unsigned> others_; // names no rule names
    std::vector<std::vector<std::size_t>> byName_;     // by id: where each open one stands
    std::array<std::vector<std::size_t>, kindCount> byKind_;
    std::size_t live_ = 0;
};

// Where the text of an element read as text ends: after its own end tag, else at the end.
std::size_t TextEnd(std::string_view html, std::size_t from, const std::string& name) {
    for (std::size_t at = html.find("</", from); at != std::string_view::npos;
         at = html.find("</", at + 2)) {
        const std::size_t after = at + 2 + name.size();
        if (after < html.size() &&
            strncasecmp(html.data() + at + 2, name.data(), name.size()) == 0 &&
            IsTagEnd(html[after])) {
            const std::size_t close = html.find('>', after);
            return close == std::string_view::npos ? html.size() : close + 1;
        }
    }
    return html.size();
}

struct Tag {
    std::string name; // lower case; every heading is h1
    std::size_t attributes = 0;
    bool selfClosing = false;
    std::size_t end = 0; // just after its `>`
};

// The tag whose name starts at `at`, read as the tokenizer reads it.
Tag ReadTag(std::string_view html, std::size_t at) {
    Tag tag;
    for (; at < html.size() && !IsTagEnd(html[at]); ++at)
        tag.name += static_cast<char>(IsLetter(html[at]) ? html[at] | 0x20 : html[at]);
    if (tag.name.size() == 2 && tag.name[0] == 'h' && tag.name[1] >= '1' && tag.name[1] <= '6')
        tag.name = "h1";
    while (at < html.size()) {
        const char c = html[at];
        if (c == '>') {
            tag.end = at + 1;
            return tag;
        }
        if (IsBlank(c) || c == '/') {
            tag.selfClosing = c == '/' && at + 1 < html.size() && html[at + 1] == '>';
            ++at;
            continue;
        }
        tag.selfClosing = false;
        ++tag.attributes;
        ++at; // a name may start with `=`
        while (at < html.size() && !IsTagEnd(html[at]) && html[at] != '=')
            ++at;
        while (at < html.size() && IsBlank(html[at]))
            ++at;
        if (at >= html.size() || html[at] != '=')
            continue;
        ++at;
        while (at < html.size() && IsBlank(html[at]))
            ++at;
        if (at < html.size() && (html[at] == '"' || html[at] == '\'')) {
            const std::size_t close = html.find(html[at], at + 1);
            at = close == std::string_view::npos ? html.size() : close + 1;
        } else {
            while (at < html.size() && !IsBlank(html[at]) && html[at] != '>')
                ++at;
        }
    }
    tag.end = html.size();
    return tag;
}

std::size_t After(std::string_view html, std::size_t from, std::string_view end) {
    const std::size_t at = html.find(end, from);
    return at == std::string_view::npos ? html.size() : at + end.size();
}

} // namespace

ParseBound ParseBoundPassed(std::string_view html) {
    Nesting nesting;
    for (std::size_t at = html.find('<'); at != std::string_view::npos && at + 1 < html.size();
         at = html.find('<', at)) {
        const std::size_t begin = at;
        const char next = html[at + 1];
        if (html.compare(at, 4, "<!--") == 0) {
            at = After(html, at + 2, "-->");
            continue;
        }
        if (html.compare(at, 9, "<![CDATA[") == 0 && nesting.InForeign()) {
            at = After(html, at + 9, "]]>");
            continue;
        }
        const bool endTag = next == '/' && at + 2 < html.size() && IsLetter(html[at + 2]);
        if (next == '!' || next == '?' || (next == '/' && !endTag)) {
            at = After(html, at + 1, ">");
            continue;
        }
        if (!endTag && !IsLetter(next)) {
            ++at;
            continue;
        }
        const Tag tag = ReadTag(html, at + (endTag ? 2 : 1));
        at = tag.end;
        if (tag.attributes > mostAttributes)
            return {begin,
                    "more than " + std::to_string(mostAttributes) + " attributes on one tag"};
        const Name name = nesting.Lookup(tag.name);
        if (endTag) {
            nesting.End(name);
            continue;
        }
        if (name.id == Plaintext && !nesting.InForeign())
            break;
        if ((name.sets & InTextOnly) != 0 && !nesting.InForeign()) {
            at = TextEnd(html, at, tag.name);
            continue;
        }
        nesting.Start(name, tag.selfClosing);
        if (nesting.Depth() > deepestNesting)
            return {begin, "nested deeper than " + std::to_string(deepestNesting) + " elements"};
    }
    return {};
}
