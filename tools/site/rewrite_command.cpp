/*
 * Runs the rewrite command from its arguments to its exit code. Options and the decoy are checked
 * before the first page is read, so a usage error leaves the site untouched. ForEachPage then
 * hands pages to RewriteFile, which reads one, has RewritePage build the new bytes and, outside a
 * dry run, writes them back. Counts go into a Totals per page and are merged under a mutex for the
 * closing summary.
 */
#include "command_options.h"
#include "ordered_work.h"
#include "rewrite_page.h"
#include "site_commands.h"
#include "site_files.h"

#include "linkcode/text_checks.h"

#include <cstdio>
#include <map>
#include <mutex>
#include <stdexcept>

namespace {

constexpr const char* usage =
    "usage: mirevox-link rewrite [--style=classic|modern] [--fake=ADDRESS] [--dry-run]\n"
    "                            [--keep-mtime] PATH...\n"
    "Turns every <a href=\"mailto:...\"> in the .html and .htm files under each PATH into link\n"
    "code. --fake sets the decoy, an address or a mailto: target (default\n"
    "harvest.me@spamtrap.invalid); --dry-run writes nothing and lists what would change;\n"
    "--keep-mtime keeps each page's modification time.\n";

struct Totals {
    std::size_t read = 0, changed = 0, links = 0;
    std::map<std::string, std::size_t> leftAlone; // by reason
    // Always the sum of the counts in leftAlone: RewriteFile raises both together and Add merges
    // both.
    std::size_t leftAloneCount = 0;

    void Add(const Totals& page) {
        read += page.read;
        changed += page.changed;
        links += page.links;
        for (const auto& [reason, count] : page.leftAlone)
            leftAlone[reason] += count;
        leftAloneCount += page.leftAloneCount;
    }
};

void PrintSummary(const Totals& totals, bool dryRun) {
    PrintOut("%zu files read, %zu %s, %zu links %s, %zu anchors left alone", totals.read,
             totals.changed, dryRun ? "would change" : "changed", totals.links,
             dryRun ? "to rewrite" : "rewritten", totals.leftAloneCount);
    // The opening bracket is the first separator, so no reasons means no brackets. Two reasons
    // print as " (empty address: 2, no end tag: 1)", in the map's alphabetical order.
    const char* separator = " (";
    for (const auto& [reason, count] : totals.leftAlone) {
        PrintOut("%s%s: %zu", separator, reason.c_str(), count);
        separator = ", ";
    }
    PrintOut("%s\n", totals.leftAlone.empty() ? "" : ")");
}

struct RewriteSettings {
    RewriteOptions page;
    WriteSettings file;
    bool dryRun = false;
};

// Rewrites one file; false when it could not be read or written.
bool RewriteFile(const SitePage& file, const RewriteSettings& settings, Totals& totals) {
    const std::string& path = file.path;
    std::string bytes;
    std::string reason;
    struct stat asRead {};
    if (!ReadWholeFile(file.realPath, bytes, reason, &asRead)) {
        PrintError("mirevox-link: cannot read %s: %s\n", path.c_str(), reason.c_str());
        return false;
    }
    ++totals.read;
    const PageRewrite page = RewritePage(bytes, settings.page);
    // A page that cannot be rewritten as a whole counts as read and as success: it is reported but
    // does not make the exit code 1.
    if (!page.unreadable.empty()) {
        PrintOut("%s: left alone: %s\n", path.c_str(), page.unreadable.c_str());
        return true;
    }
    // Reported before the write, so these anchors stay in the totals even when writing the page
    // then fails.
    for (const LeftAlone& anchor : page.leftAlone) {
        PrintOut("%s:%u: anchor left alone: %s\n", path.c_str(), anchor.line,
                 anchor.reason.c_str());
        ++totals.leftAlone[anchor.reason];
        ++totals.leftAloneCount;
    }
    if (page.rewritten == 0)
        return true;
    const bool dryRun = settings.dryRun;
    // Asked in a dry run too, so that a read-only page is reported as a failure there instead of
    // being listed as a change.
    reason = WhyNotWritable(asRead);
    // The order matters: a refusal or a dry run stops the evaluation before WriteFileSafely, and
    // whichever check fails has left its words in `reason`.
    if (!reason.empty() ||
        (!dryRun && !WriteFileSafely(file.realPath, asRead, page.content, settings.file, reason))) {
        PrintError("mirevox-link: cannot write %s: %s\n", path.c_str(), reason.c_str());
        return false;
    }
    ++totals.changed;
    totals.links += page.rewritten;
    PrintOut("%s: %zu %s %s\n", path.c_str(), page.rewritten,
             page.rewritten == 1 ? "link" : "links", dryRun ? "to rewrite" : "rewritten");
    return true;
}

} // namespace

int RunRewrite(const std::vector<std::string>& args) {
    const CommandLine line = SplitCommandLine(args);
    RewriteSettings settings;
    RewriteOptions& options = settings.page;
    // A flag given a value, a --fake without one and an unknown style all fall through to the last
    // branch and end the command.
    for (const auto& [name, value] : line.options) {
        if (name == "--help") {
            PrintOut("%s", usage);
            return 0;
        }
        if (name == "--dry-run" && value.empty())
            settings.dryRun = true;
        else if (name == "--keep-mtime" && value.empty())
            settings.file.keepModificationTime = true;
        else if (name == "--fake" && !value.empty())
            options.fakeAddress = value;
        else if (name == "--style" && (value == "classic" || value == "modern"))
            options.style = value == "classic" ? LinkStyle::Classic : LinkStyle::Modern;
        else
            return UsageError("rewrite: bad option " + name, usage);
    }
    if (line.paths.empty())
        return UsageError("rewrite: no PATH given", usage);
    if (FirstInvalidUtf8(options.fakeAddress) != std::string::npos)
        return UsageError("rewrite: the --fake address is not valid UTF-8", usage);
    // The decoy is the same for all pages, so it is checked once here, and the exception becomes a
    // usage error.
    try {
        RequireHarmlessDecoy(options.fakeAddress, "--fake address");
    } catch (const std::invalid_argument& error) {
        return UsageError(std::string("rewrite: ") + error.what(), usage);
    }

    Totals totals;
    std::mutex totalsMutex;
    const bool ok = ForEachPage(line.paths, LinkReach::InsideGivenPaths, WorkersForThisMachine(),
                                [&](const SitePage& page) {
                                    // Counting into a local Totals keeps the lock out of the
                                    // reading and writing; it is held just for the merge. Failed
                                    // pages are merged as well, since they may have been read.
                                    Totals pageTotals;
                                    const bool fine = RewriteFile(page, settings, pageTotals);
                                    std::lock_guard<std::mutex> lock(totalsMutex);
                                    totals.Add(pageTotals);
                                    return fine;
                                });
    PrintSummary(totals, settings.dryRun);
    // One page that could not be read or written is enough for 1, though the other pages' changes
    // stay and the summary is still printed.
    return ok ? 0 : 1;
}
