#include "command_line.h"
#include "messages.h"
#include "output.h"
#include "site/commands/address_options.h"
#include "site/commands/for_each_page.h"
#include "site/commands/heap_settings.h"
#include "site/commands/link_scripts.h"
#include "site/commands/ordered_work.h"
#include "site/commands/page_budget.h"
#include "site/commands/page_writes.h"
#include "site/commands/site_commands.h"
#include "site/commands/site_report.h"
#include "site/commands/standard_input.h"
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

// What one page adds to the summary.
void Add(SiteSummary& totals, const SiteSummary& page) {
    totals.read += page.read;
    totals.unread += page.unread;
    totals.anchorsLeftAlone += page.anchorsLeftAlone;
    totals.hidden += page.hidden;
    totals.visible += page.visible;
    for (const auto& [reason, count] : page.anchorReasons)
        totals.anchorReasons[reason] += count;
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
    ReportSettings report;
    std::string name = "-"; // the page from standard input, as reports name it
};

// Rewrites a page's bytes and reports what was left alone in it; counted in `totals`.
PageRewrite RewriteBytes(const std::string& shown, const std::string& bytes,
                         const RewriteSettings& settings, SiteSummary& totals, SiteReport& report) {
    ++totals.read;
    RewriteOptions options = settings.page;
    if (options.style == LinkStyle::Modern)
        options.scriptUrl = settings.scripts.UrlFor(shown);
    std::shared_ptr<ParsedPage> read;
    PageRewrite page = RewritePage(bytes, options, &read);
    if (!page.unreadable.empty()) {
        page.rewritten = 0;
        page.hidden = 0;
        page.addedTag.clear();
    }
    // The page unchanged is the page the rewrite read: its reading serves the report.
    const bool changed = page.rewritten + page.hidden > 0;
    if (changed)
        read.reset();
    ReportVisibleAddresses(changed ? std::string_view(page.content) : std::string_view(bytes),
                           options, page, std::move(read));
    if (!page.unreadable.empty())
        report.Note(NoteAbout(shown, NoteKind::LeftAlone, NoteSubject::Page, page.unreadableLine,
                              page.unreadable));
    for (const LeftAlone& anchor : page.leftAlone) {
        report.Note(
            NoteAbout(shown, NoteKind::LeftAlone, NoteSubject::Anchor, anchor.line, anchor.reason));
        ++totals.anchorReasons[anchor.reason];
        ++totals.anchorsLeftAlone;
    }
    for (const LeftVisible& address : page.leftVisible) {
        PageNote note =
            NoteAbout(shown, NoteKind::Visible, NoteSubject::Page, address.line, address.reason);
        note.address = address.address;
        report.Note(note);
        ++totals.visible;
    }
    totals.hidden += page.hidden;
    return page;
}

// Rewrites one file as far as its write, which goes to `writes` as page `index`; false when
// it could not be read.
bool RewriteFile(std::size_t index, const SitePage& file, const RewriteSettings& settings,
                 SiteSummary& totals, PageWrites& writes, SiteReport& report) {
    std::string bytes;
    std::string reason;
    PageRecord asRead;
    if (!ReadWholeFile(file.realPath, bytes, reason, &asRead)) {
        report.Note(NoteAbout(file.path, NoteKind::Unread, NoteSubject::Page, 0, reason));
        ++totals.unread;
        return false;
    }
    std::optional<PageBudget::Pass> pass(std::in_place, PageBudget::ForTrees(), bytes.size());
    const PageRewrite page = RewriteBytes(file.path, bytes, settings, totals, report);
    pass.reset(); // the trees are gone; what is written is held within the output's bound
    if (page.rewritten + page.hidden == 0)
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
bool ReportWrite(const PageWrite& write, LinkScripts& scripts, SiteSummary& totals,
                 SiteReport& report) {
    if (!write.whyNot.empty()) {
        report.Note(NoteAbout(write.path, NoteKind::Unread, NoteSubject::Writing, 0, write.whyNot));
        ++totals.unwritten;
        return false;
    }
    ++totals.changed;
    totals.links += write.links;
    PageNote changed = NoteAbout(write.path, NoteKind::Changed, NoteSubject::Page, 0, "");
    changed.links = write.links;
    changed.addedTag = write.addedTag;
    report.Note(changed);
    scripts.Needed(write.path); // modern links; none is needed for a classic run (no roots)
    return true;
}

// The filter: the page on standard input rewritten to standard output, the report on
// standard error. A page left alone goes through as it came.
int RewriteStandardInput(const RewriteSettings& settings, SiteReport& report) {
    SiteSummary totals;
    std::string bytes;
    std::string reason;
    if (!ReadStandardInput(bytes, reason)) {
        report.Note(NoteAbout(settings.name, NoteKind::Unread, NoteSubject::Page, 0, reason));
        ++totals.unread;
        report.Summary(totals);
        return 1;
    }
    const PageRewrite page = RewriteBytes(settings.name, bytes, settings, totals, report);
    const bool altered = page.rewritten + page.hidden != 0;
    WriteOut(altered ? page.content : bytes);
    if (altered) {
        totals.changed = 1;
        totals.links = page.rewritten;
        PageNote changed = NoteAbout(settings.name, NoteKind::Changed, NoteSubject::Page, 0, "");
        changed.links = page.rewritten;
        changed.addedTag = page.addedTag;
        report.Note(changed);
    }
    report.Summary(totals);
    return 0;
}

// A temporary file an earlier run left: removed, unless its run still writes it; false when it
// cannot be.
bool RemoveLeftoverTemporary(const SitePage& leftover, bool dryRun, SiteReport& report) {
    const auto told = [&](const char* what) {
        report.Note(NoteAbout(leftover.path, NoteKind::Temporary, NoteSubject::Path, 0, what));
        return true;
    };
    if (dryRun)
        return told("would remove a temporary file left by an earlier run");
    std::string reason;
    switch (RemoveLeftover(leftover.realPath, reason)) {
    case LeftoverRemoval::Removed:
        return told("removed a temporary file left by an earlier run");
    case LeftoverRemoval::InUse:
        return told("left alone: a temporary file another run is writing");
    case LeftoverRemoval::Failed:
        break;
    }
    report.Note(NoteAbout(leftover.path, NoteKind::Unread, NoteSubject::Removal, 0, reason));
    return false;
}

// The command, its options bound to `settings`.
Command RewriteCommand(RewriteSettings& settings) {
    RewriteOptions& page = settings.page;
    return {
        "rewrite",
        "usage: mirevox-link rewrite [OPTION]... PATH...\n"
        "       mirevox-link rewrite [OPTION]... -\n"
        "Turns every <a href=\"mailto:...\"> in the .html and .htm files under each PATH into\n"
        "link code. With -, rewrites the page on standard input to standard output and reports\n"
        "on standard error (a filter: with --style=modern it needs --script-url).\n"
        "Exit code 0: done; 1: a path or page could not be read or written, a path holds no\n"
        "page, or a file given is not a page; 2: wrong use.\n",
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
          "                          it; no script file is written (default: mirevox-link.js\n"
          "                          written at the top of each PATH; with - it is needed)",
          {},
          [&settings](const std::string& value) { return settings.scripts.SetUrl(value); }},
         FlagOption("--dry-run", "--dry-run               write nothing; list what would change",
                    settings.dryRun),
         FlagOption("--keep-mtime", "--keep-mtime            keep each page's modification time",
                    settings.file.keepModificationTime),
         JobsOption(settings.jobs),
         FormatOption(settings.report, false),
         QuietOption(settings.report),
         NameOption(settings.name)}};
}

} // namespace

Command RewriteDescription() {
    static RewriteSettings unused;
    return RewriteCommand(unused);
}

int RunRewrite(const std::vector<std::string>& args) {
    RewriteSettings settings;
    const Command command = RewriteCommand(settings);
    const CommandLine line = ReadPaths(command, args);
    if (const int* exitCode = std::get_if<int>(&line))
        return *exitCode;
    const std::vector<std::string>& paths = std::get<std::vector<std::string>>(line);
    std::string mistake = FilterMistake(paths);
    if (mistake.empty())
        mistake = FormatMistake(settings.report);
    if (!mistake.empty())
        return WrongUse(command, mistake);
    try {
        RequireUtf8(settings.page.fakeAddress, "--fake address");
        RequireHarmlessDecoy(settings.page.fakeAddress, "--fake address");
    } catch (const std::invalid_argument& error) {
        return Refuse(command, error.what());
    }
    settings.report.command = "rewrite";
    settings.report.dryRun = settings.dryRun;
    if (IsFilter(paths)) {
        if (settings.dryRun || settings.file.keepModificationTime)
            return WrongUse(command, std::string(settings.dryRun ? "--dry-run" : "--keep-mtime") +
                                         " is for pages in files, not for -");
        // A filter has no folder to put the script in: the site must serve it already.
        if (settings.page.style == LinkStyle::Modern && !settings.scripts.HasUrl())
            return Refuse(command, "--style=modern with - writes no script file: give "
                                   "--script-url=URL of the script the site serves");
        settings.report.toStandardError = true;
        return RewriteStandardInput(settings, *MakeReport(settings.report));
    }

    if (settings.page.style == LinkStyle::Modern && !settings.scripts.Prepare(paths))
        return 1;
    const std::unique_ptr<SiteReport> report = MakeReport(settings.report);
    SiteSummary totals;
    std::mutex totalsMutex;
    PageWrites writes;
    PageStages stages;
    stages.work = [&](std::size_t index, const SitePage& page) {
        SiteSummary pageTotals;
        const bool fine = RewriteFile(index, page, settings, pageTotals, writes, *report);
        std::lock_guard<std::mutex> lock(totalsMutex);
        Add(totals, pageTotals);
        return fine;
    };
    stages.settle = [&](std::size_t first, std::size_t end) { writes.Commit(first, end); };
    stages.released = [&](std::size_t index) {
        const std::optional<PageWrite> write = writes.Take(index);
        std::lock_guard<std::mutex> lock(totalsMutex);
        return !write || ReportWrite(*write, settings.scripts, totals, *report);
    };
    stages.mostSettledAtOnce = mostPagesCommittedAtOnce;
    stages.leftover = [&](const SitePage& leftover) {
        return RemoveLeftoverTemporary(leftover, settings.dryRun, *report);
    };
    stages.descriptorsHeldPerPage = descriptorsPerPreparedPage;
    stages.descriptorsPerWorker = descriptorsWhilePreparing;
    // Only the pages that change hold files until they are committed (none on a dry run): the
    // workers go on past a slow page as long as those stay as few as the pieces ahead allow, up
    // to this much of output held.
    stages.mostOutputHeld = std::size_t{16} << 20;
    stages.holding = [&writes] { return writes.Prepared(); };
    KeepFreedHeapSmall(); // each worker's big pages, freed, would otherwise stay with it
    const bool ok =
        ForEachPage(paths, LinkReach::InsideGivenPaths, static_cast<unsigned>(settings.jobs),
                    stages, *report, totals, !settings.report.quiet);
    settings.scripts.Report(settings.dryRun, *report);
    report->Summary(totals);
    return ok ? 0 : 1;
}
