#include "site/commands/visible_addresses.h"

#include "site/commands/kept_lines.h"
#include "site/find/address_finders.h"
#include "site/html/parsed_page.h"

#include "linkcode/text_checks.h"
#include "text/ascii.h"

#include <algorithm>

namespace {

// The decoy's address, from an address or a mailto: target.
std::string DecoyAddress(std::string_view fake) {
    if (LinkScheme(fake) == "mailto")
        fake.remove_prefix(fake.find(':') + 1);
    return std::string(fake.substr(0, fake.find('?')));
}

// How a harvester reads an address that is not in a mail link the rewrite hides, in the order
// of `Technique`.
const char* HowItReads(Technique how) {
    static const char* const ways[] = {
        "written out in the page",
        "written with character references or percent-encoding",
        "readable to a harvester that joins quoted characters",
        "written with script string escapes",
        "written with CSS escapes",
        "in base64 that the browser decodes",
        "spelled out for people",
        "in the text of the document",
        "in the rendered page",
    };
    static_assert(sizeof(ways) / sizeof(ways[0]) ==
                  static_cast<std::size_t>(Technique::Rendered) + 1);
    return ways[static_cast<std::size_t>(how)];
}

bool SameAddress(const std::string& a, const std::string& b) {
    return a.size() == b.size() && Lowercase(a) == Lowercase(b);
}

} // namespace

void ReportVisibleAddresses(std::string_view after, const RewriteOptions& options,
                            PageRewrite& page, std::shared_ptr<ParsedPage> read) {
    // What check reads: nothing where no technique can find anything, the page's bytes alone
    // where the parser would take too long over it.
    if (!MayHoldFindings(after))
        return;
    PageText text;
    std::string reason;
    if (read)
        text = PageTextOf(std::move(read));
    else if (!PageTextAsUtf8(after, text, reason))
        return; // check reads nothing of it either, and says so
    StaticReading reading = ReadAsCheckDoes(text);
    const KeptLines& kept = reading.kept;
    const std::string decoy = DecoyAddress(options.fakeAddress);
    const bool pageLeftWhole = !page.unreadable.empty();
    std::vector<LeftVisible> found;
    for (const FoundAddress& finding : MergeFindings(std::move(reading.found))) {
        if (IsOnReservedDomain(Lowercase(finding.address)) || SameAddress(finding.address, decoy) ||
            options.publicAddresses.Matches(finding.address) || IsKept(kept, finding.line))
            continue;
        const auto onLine = [&](const auto& reported) { return reported.line == finding.line; };
        if (std::any_of(page.leftAlone.begin(), page.leftAlone.end(), onLine) ||
            (pageLeftWhole && page.unreadableLine == finding.line) ||
            std::any_of(page.leftVisible.begin(), page.leftVisible.end(),
                        [&](const LeftVisible& visible) {
                            return visible.line == finding.line &&
                                   SameAddress(visible.address, finding.address);
                        }))
            continue;
        found.push_back({finding.line, finding.address,
                         std::string(HowItReads(finding.how)) +
                             (pageLeftWhole ? " (the page is left whole)" : "")});
    }
    page.leftVisible.insert(page.leftVisible.end(), found.begin(), found.end());
    std::stable_sort(page.leftVisible.begin(), page.leftVisible.end(),
                     [](const LeftVisible& a, const LeftVisible& b) { return a.line < b.line; });
}
