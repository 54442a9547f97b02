#include "command_line.h"
#include "messages.h"
#include "output.h"
#include "site/commands/address_options.h"
#include "site/commands/for_each_page.h"
#include "site/commands/link_scripts.h"
#include "site/commands/ordered_work.h"
#include "site/commands/page_writes.h"
#include "site/commands/site_commands.h"
#include "site/commands/visible_addresses.h"
#include "site/files/site_files.h"
#include "site/rewrite/rewrite_page.h"

#include "linkcode/text_checks.h"
#include "text/terminal_escape.h"
#include "text/utf8.h"

#include <map>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>

namespace {

struct Totals {
    std::size_t read = 0, changed = 0, links = 0;
    std::size_t unread = 0, unwritten = 0;        // pages that could not be read, or written
    std::map<std::string, std::size_t> leftAlone; // by reason
    std::size_t leftAloneCount = 0;
    std::size_t leftVisible = 0; // addresses

    void Add(const Totals& page) {
        read += page.read;
        unread += page.unread;
        changed += page.changed;
        links += page.links;
        for (const auto& [reason, count] : page.leftAlone)
            leftAlone[reason] += count;
        leftAloneCount += page.leftAloneCount;
        leftVisible += page.leftVisible;
    }
};

// Every page is counted: read or not, and of those to change, changed or not.
void PrintSummary(const Totals& totals, bool dryRun) {
    PrintOut("%zu files read", totals.read);
    if (totals.unread > 0)
        PrintOut(", %zu could not be read", totals.unread);
    PrintOut(", %zu %s", totals.changed, dryRun ? "would change" : "changed");
    if (totals.unwritten > 0)
        PrintOut(", %zu could not be written", totals.unwritten);
    PrintOut(", %zu links %s, %zu anchors left alone", totals.links,
             dryRun ? "to rewrite" : "rewritten", totals.leftAloneCount);
    const char* separator = " (";
    for (const auto& [reason, count] : totals.leftAlone) {
        PrintOut("%s%s: %zu", separator, reason.c_str(), count);
        separator = ", ";
    }
    PrintOut("%s", totals.leftAlone.empty() ? "" : ")");
    if (totals.leftVisible > 0)
        PrintOut(", %zu addresses left visible", totals.leftVisible);
    PrintOut("\n");
}

// The modern style needs nothing by hand, since rewrite wires its script too.
const std::string rewriteStyleHelp =
    "--style=modern          one plain element, and the script it needs (default)\n"
    "  --style=classic         the line with inline script";

struct RewriteSettings {
    RewriteSettings() { page.style = LinkStyle::Modern; }

    RewriteOptions page;
    WriteSettings file;
    LinkScripts scripts;
    bool dryRun = false;
    long jobs = static_cast<long>(WorkersForThisMachine());
};

// Rewrites one file as far as its write, which goes to `writes` as page `index`; false when
// it could not be read.
bool RewriteFile(std::size_t index, const SitePage& file, const RewriteSettings& settings,
                 Totals& totals, PageWrites& writes) {
    const std::string shown = PrintablePath(file.path);
    std::string bytes;
    std::string reason;
    PageRecord asRead;
    if (!ReadWholeFile(file.realPath, bytes, reason, &asRead)) {
        Complain("cannot read " + shown + ": " + reason);
        ++totals.unread;
        return false;
    }
    ++totals.read;
    RewriteOptions options = settings.page;
    if (options.style == LinkStyle::Modern)
        options.scriptUrl = settings.scripts.UrlFor(file.path);
    PageRewrite page = RewritePage(bytes, options);
    ReportVisibleAddresses(page.rewritten > 0 ? std::string_view(page.content) : bytes, options,
                           page);
    const auto reportVisible = [&] {
        for (const LeftVisible& visible : page.leftVisible)
            PrintOut("%s:%u: left visible: %s: %s\n", shown.c_str(), visible.line,
                     TerminalEscaped(visible.address).c_str(), visible.reason.c_str());
        totals.leftVisible += page.leftVisible.size();
    };
    if (!page.unreadable.empty()) {
        if (page.unreadableLine != 0)
            PrintOut("%s:%u: left alone: %s\n", shown.c_str(), page.unreadableLine,
                     page.unreadable.c_str());
        else
            PrintOut("%s: left alone: %s\n", shown.c_str(), page.unreadable.c_str());
        reportVisible();
        return true;
    }
    for (const LeftAlone& anchor : page.leftAlone) {
        PrintOut("%s:%u: anchor left alone: %s\n", shown.c_str(), anchor.line,
                 anchor.reason.c_str());
        ++totals.leftAlone[anchor.reason];
        ++totals.leftAloneCount;
    }
    reportVisible();
    if (page.rewritten == 0)
        return true;
    PageWrite write{file.path, page.rewritten, {}, WhyNotWritable(*asRead), page.addedTag};
    if (write.whyNot.empty() && !settings.dryRun && settings.page.style == LinkStyle::Modern)
        settings.scripts.WriteFor(file.path, write.whyNot);
    if (write.whyNot.empty() && !settings.dryRun)
        PreparePage(file.realPath, *asRead, page.content, settings.file, write.prepared,
                    write.whyNot);
    writes.Add(index, std::move(write));
    return true;
}

// Reports a page's write in its turn, once it is committed; false when it was not written.
bool ReportWrite(const PageWrite& write, bool dryRun, LinkScripts& scripts, Totals& totals) {
    if (!write.whyNot.empty()) {
        Complain("cannot write " + PrintablePath(write.path) + ": " + write.whyNot);
        ++totals.unwritten;
        return false;
    }
    ++totals.changed;
    totals.links += write.links;
    PrintOut("%s: %zu %s %s", PrintablePath(write.path).c_str(), write.links,
             write.links == 1 ? "link" : "links", dryRun ? "to rewrite" : "rewritten");
    if (!write.addedTag.empty())
        PrintOut(", %s %s", write.addedTag.c_str(), dryRun ? "to add" : "added");
    scripts.Needed(write.path); // modern links; none is needed for a classic run (no roots)
    PrintOut("\n");
    return true;
}

// A temporary file an earlier run left: removed, unless its run still writes it; false when it
// cannot be.
bool RemoveLeftoverTemporary(const SitePage& leftover, bool dryRun) {
    const std::string shown = PrintablePath(leftover.path);
    const char* path = shown.c_str();
    if (dryRun) {
        PrintOut("%s: would remove a temporary file left by an earlier run\n", path);
        return true;
    }
    std::string reason;
    switch (RemoveLeftover(leftover.realPath, reason)) {
    case LeftoverRemoval::Removed:
        PrintOut("%s: removed a temporary file left by an earlier run\n", path);
        return true;
    case LeftoverRemoval::InUse:
        PrintOut("%s: left alone: a temporary file another run is writing\n", path);
        return true;
    case LeftoverRemoval::Failed:
        break;
    }
    Complain("cannot remove " + shown + ": " + reason);
    return false;
}

// The command, its options bound to `settings`.
Command RewriteCommand(RewriteSettings& settings) {
    RewriteOptions& page = settings.page;
    return {
        "rewrite",
        "usage: mirevox-link rewrite [OPTION]... PATH...\n"
        "Turns every <a href=\"mailto:...\"> in the .html and .htm files under each PATH into\n"
        "link code.\n"
        "Exit code 0: done; 1: a path or page could not be read or written, or a file given\n"
        "is not a page; 2: wrong use.\n",
        {ChoiceOption("--style", rewriteStyleHelp, {"classic", "modern"},
                      [&page](std::size_t choice) {
                          page.style = choice == 0 ? LinkStyle::Classic : LinkStyle::Modern;
                      }),
         DecoyTargetOption(
             "--fake=ADDRESS          the decoy, an address or a mailto: target (default\n"
             "                          harvest.me@spamtrap.invalid)",
             page.fakeAddress),
         PublicOption(page.publicAddresses),
         {"--script-url",
          OptionValue::NotEmpty,
          "--script-url=URL        modern style: the link script as the site already serves\n"
          "                          it (default: mirevox-link.js written at the top of each PATH)",
          {},
          [&settings](const std::string& value) { return settings.scripts.SetUrl(value); }},
         FlagOption("--dry-run", "--dry-run               write nothing; list what would change",
                    settings.dryRun),
         FlagOption("--keep-mtime", "--keep-mtime            keep each page's modification time",
                    settings.file.keepModificationTime),
         JobsOption(settings.jobs)}};
}

} // namespace

int RunRewrite(const std::vector<std::string>& args) {
    RewriteSettings settings;
    const Command command = RewriteCommand(settings);
    const CommandLine line = ReadPaths(command, args);
    if (const int* exitCode = std::get_if<int>(&line))
        return *exitCode;
    const std::vector<std::string>& paths = std::get<std::vector<std::string>>(line);
    try {
        RequireUtf8(settings.page.fakeAddress, "--fake address");
    } catch (const std::invalid_argument& error) {
        return Refuse(command, error.what());
    }

    if (settings.page.style == LinkStyle::Modern && !settings.scripts.Prepare(paths))
        return 1;

    Totals totals;
    std::mutex totalsMutex;
    PageWrites writes;
    PageStages stages;
    stages.work = [&](std::size_t index, const SitePage& page) {
        Totals pageTotals;
        const bool fine = RewriteFile(index, page, settings, pageTotals, writes);
        std::lock_guard<std::mutex> lock(totalsMutex);
        totals.Add(pageTotals);
        return fine;
    };
    stages.settle = [&](std::size_t first, std::size_t end) { writes.Commit(first, end); };
    stages.released = [&](std::size_t index) {
        const std::optional<PageWrite> write = writes.Take(index);
        std::lock_guard<std::mutex> lock(totalsMutex);
        return !write || ReportWrite(*write, settings.dryRun, settings.scripts, totals);
    };
    stages.mostSettledAtOnce = mostPagesCommittedAtOnce;
    stages.leftover = [&](const SitePage& leftover) {
        return RemoveLeftoverTemporary(leftover, settings.dryRun);
    };
    stages.descriptorsHeldPerPage = descriptorsPerPreparedPage;
    stages.descriptorsPerWorker = descriptorsWhilePreparing;
    const bool ok = ForEachPage(paths, LinkReach::InsideGivenPaths,
                                static_cast<unsigned>(settings.jobs), stages);
    settings.scripts.Report(settings.dryRun);
    PrintSummary(totals, settings.dryRun);
    return ok ? 0 : 1;
}
