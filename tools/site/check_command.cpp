/*
 * Runs the check command: reads the options, starts a browser if rendering was asked for, then
 * searches each page for addresses and prints the merged findings. CheckFile handles one page, and
 * Rendered adds what the browser's DOM shows before the findings are merged. Each page is counted
 * on its own and added to a shared total under a mutex. The exit code comes from that total and
 * from the result of ForEachPage.
 */
#include "address_finders.h"
#include "command_options.h"
#include "ordered_work.h"
#include "rendered_page.h"
#include "rewrite_page.h"
#include "site_commands.h"
#include "site_files.h"
#include "text_bytes.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <memory>
#include <mutex>

namespace {

constexpr const char* usage =
    "usage: mirevox-link check [--decoy=ADDRESS]... [--render [--timeout=SECONDS]] PATH...\n"
    "Lists every e-mail address a harvester finds in the .html and .htm files under each PATH,\n"
    "as FILE:LINE: ADDRESS (technique). Decoys (--decoy, reserved domains) are marked so.\n"
    "--render also reads each page as a headless browser leaves it, waiting at most SECONDS\n"
    "(10) for each.\n"
    "Exit code 0: only decoys found; 1: other addresses found; 2: usage error, or a path or page\n"
    "that cannot be read, decoded or rendered.\n";

struct CheckSettings {
    std::vector<std::string> decoys;        // lowercase
    std::unique_ptr<PageRenderer> renderer; // none: no rendering
};

// `found` leaves decoys out: a finding raises either `found` or `decoys`, so `found` alone can
// decide between exit codes 0 and 1.
struct Counts {
    std::size_t read = 0, found = 0, decoys = 0;
};

// Both sides are in lowercase, since RunCheck lowers each --decoy value when it stores it; the
// match is on the whole address.
bool IsDecoy(const CheckSettings& settings, const std::string& address) {
    const std::string lower = Lowercase(address);
    return IsOnReservedDomain(lower) || std::find(settings.decoys.begin(), settings.decoys.end(),
                                                  lower) != settings.decoys.end();
}

// False when the page could not be rendered: a finding, since what its scripts show is unknown.
// `redirectedTo` is where the page sent the browser on to, if it did.
bool Rendered(const CheckSettings& settings, const std::string& path,
              std::vector<FoundAddress>& found, std::string& redirectedTo) {
    const RenderedPage page = settings.renderer->Render(path);
    if (!page.rendered) {
        PrintOut("%s: not rendered: %s\n", path.c_str(), page.reason.c_str());
        return false;
    }
    // The DOM goes through the same finders as the source, but their technique is overwritten with
    // Rendered. MergeFindings relies on that to drop addresses already found in the page's own
    // text. Line numbers here count lines of the DOM, not of the file.
    for (std::vector<FoundAddress> part : {FindPlain(page.dom), FindDecoded(page.dom)})
        for (FoundAddress& finding : part) {
            finding.how = Technique::Rendered;
            found.push_back(std::move(finding));
        }
    redirectedTo = page.redirectedTo;
    return true;
}

// False when the file cannot be read, decoded or rendered.
bool CheckFile(const CheckSettings& settings, const SitePage& page, Counts& counts) {
    const std::string& path = page.path;
    std::string bytes;
    std::string reason;
    if (!ReadWholeFile(page.realPath, bytes, reason)) {
        PrintError("mirevox-link: cannot read %s: %s\n", path.c_str(), reason.c_str());
        return false;
    }
    // Read as the browser reads it, so that every address is reported in UTF-8. A page that
    // cannot be decoded is no all-clear: it is a finding of its own.
    std::string text;
    if (!PageTextAsUtf8(bytes, text, reason)) {
        PrintOut("%s: unread page (%s)\n", path.c_str(), reason.c_str());
        return false;
    }
    // Counted once decoded, before rendering: a page that then fails to render still counts as
    // read, and its static findings are still printed.
    ++counts.read;
    std::vector<FoundAddress> found = FindStatically(text);
    std::string redirectedTo;
    // Without a renderer the left side is true, so Rendered is not called and its null pointer is
    // never followed.
    const bool rendered = !settings.renderer || Rendered(settings, path, found, redirectedTo);
    // Merging waits until both static and rendered findings are in `found`, because a rendered one
    // is kept only if its address was not found statically.
    for (const FoundAddress& finding : MergeFindings(std::move(found))) {
        const bool decoy = IsDecoy(settings, finding.address);
        ++(decoy ? counts.decoys : counts.found);
        // Only rendered findings name the redirect, since the static ones come from the file
        // itself.
        const std::string redirect = finding.how != Technique::Rendered || redirectedTo.empty()
                                         ? ""
                                         : ", after redirect to " + redirectedTo;
        PrintOut("%s:%u: %s (%s%s%s)\n", path.c_str(), finding.line, finding.address.c_str(),
                 TechniqueName(finding.how), redirect.c_str(), decoy ? ", decoy" : "");
    }
    return rendered;
}

// A whole number of seconds from 1 to a day.
bool ParseSeconds(const std::string& text, long& seconds) {
    // At most five digits, so std::stol cannot overflow. "99999" passes here and fails the range
    // below, as does "0"; "86400" is accepted.
    if (text.empty() || text.size() > 5 || !std::all_of(text.begin(), text.end(), [](char c) {
            return std::isdigit(static_cast<unsigned char>(c));
        }))
        return false;
    seconds = std::stol(text);
    return seconds >= 1 && seconds <= 86400;
}

} // namespace

int RunCheck(const std::vector<std::string>& args) {
    const CommandLine line = SplitCommandLine(args);
    CheckSettings settings;
    bool render = false;
    long timeout = 0; // 0: not given
    // Options are taken in order, so --help wins only over what follows it: a bad option before it
    // ends in a usage error. A value on --render, or none on --decoy, also falls through to that
    // error.
    for (const auto& [name, value] : line.options) {
        if (name == "--help") {
            PrintOut("%s", usage);
            return 0;
        }
        if (name == "--decoy" && !value.empty())
            settings.decoys.push_back(Lowercase(value));
        else if (name == "--render" && value.empty())
            render = true;
        else if (name == "--timeout" && ParseSeconds(value, timeout))
            continue;
        else
            return UsageError("check: bad option " + name, usage);
    }
    if (line.paths.empty())
        return UsageError("check: no PATH given", usage);
    // Zero can stand for "not given" because ParseSeconds rejects a timeout of 0.
    if (timeout != 0 && !render)
        return UsageError("check: --timeout is for --render", usage);
    if (render) {
        const std::string browser = FindBrowser();
        if (browser.empty())
            return UsageError("check: --render needs Debian's chromium package", usage);
        settings.renderer = std::make_unique<PageRenderer>(
            browser, line.paths, std::chrono::seconds(timeout != 0 ? timeout : 10));
        std::string reason;
        // A browser that does not start ends the command with 2 before any page is checked, rather
        // than falling back to a static check.
        if (!settings.renderer->Start(reason)) {
            std::fprintf(stderr, "mirevox-link: cannot render: %s\n", reason.c_str());
            return 2;
        }
    }

    Counts counts;
    std::mutex countsMutex;
    // Links are followed wherever they lead, as a web server follows them. The one browser
    // renders one page at a time.
    const unsigned workers = settings.renderer ? 1 : WorkersForThisMachine();
    const bool readable =
        ForEachPage(line.paths, LinkReach::Anywhere, workers, [&](const SitePage& page) {
            // Filled without the lock, which is then held only for the additions, so workers do
            // not wait for each other while reading and searching. The counts are added even when
            // the page failed.
            Counts pageCounts;
            const bool fine = CheckFile(settings, page, pageCounts);
            std::lock_guard<std::mutex> lock(countsMutex);
            counts.read += pageCounts.read;
            counts.found += pageCounts.found;
            counts.decoys += pageCounts.decoys;
            return fine;
        });
    PrintOut("%zu files read, %zu addresses found, %zu decoys\n", counts.read, counts.found,
             counts.decoys);
    // A failure outranks findings: three addresses and one unreadable page give 2, three addresses
    // alone give 1, and decoys alone give 0.
    return !readable ? 2 : counts.found > 0 ? 1 : 0;
}
