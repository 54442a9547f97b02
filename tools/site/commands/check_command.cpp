#include "command_line.h"
#include "messages.h"
#include "output.h"
#include "site/commands/address_options.h"
#include "site/commands/for_each_page.h"
#include "site/commands/heap_settings.h"
#include "site/commands/kept_lines.h"
#include "site/commands/ordered_work.h"
#include "site/commands/page_budget.h"
#include "site/commands/site_commands.h"
#include "site/commands/site_report.h"
#include "site/commands/standard_input.h"
#include "site/files/site_files.h"
#include "site/find/address_finders.h"
#include "site/html/parsed_page.h"
#include "site/render/rendered_page.h"

#include "text/ascii.h"
#include "text/terminal_escape.h"

#include <algorithm>
#include <memory>
#include <mutex>

namespace {

struct CheckSettings {
    AddressPatterns decoys;
    AddressPatterns publicAddresses;
    std::unique_ptr<PageRenderer> renderer; // none: no rendering
};

bool IsDecoy(const CheckSettings& settings, const std::string& address) {
    return IsOnReservedDomain(Lowercase(address)) || settings.decoys.Matches(address);
}

// False when the page could not be rendered: a finding, since what its scripts show is unknown.
// `redirectedTo` is where the page sent the browser on to, if it did.
bool Rendered(const CheckSettings& settings, const std::string& path,
              std::vector<FoundAddress>& found, std::string& redirectedTo, SiteReport& report) {
    const RenderedPage page = settings.renderer->Render(path);
    if (!page.rendered) {
        report.Note(NoteAbout(path, NoteKind::Unread, NoteSubject::Rendering, 0, page.reason));
        return false;
    }
    for (std::vector<FoundAddress> part : {FindPlain(page.dom), FindDecoded(page.dom)})
        for (FoundAddress& finding : part) {
            finding.how = Technique::Rendered;
            found.push_back(std::move(finding));
        }
    redirectedTo = page.redirectedTo;
    return true;
}

// Checks a page's bytes, read from `path` (none: standard input, so not rendered), named
// `shown` in the report; false when they cannot be decoded, parsed or rendered.
bool CheckBytes(const CheckSettings& settings, const std::string& shown, const std::string* path,
                const std::string& bytes, SiteSummary& counts, SiteReport& report) {
    // A page in which no technique can find anything is judged from its bytes alone, whatever
    // its encoding; only rendering may still find what its scripts write.
    if (!settings.renderer && !MayHoldFindings(bytes)) {
        ++counts.read;
        return true;
    }
    // Read as the browser reads it, so that every address is reported in UTF-8. A page that
    // cannot be decoded is no all-clear: it is a finding of its own.
    PageText text;
    std::string reason;
    if (!PageTextAsUtf8(bytes, text, reason)) {
        report.Note(NoteAbout(shown, NoteKind::Unread, NoteSubject::Decoding, 0, reason));
        ++counts.unread;
        return false;
    }
    ++counts.read;
    // A page the parser would take too long over is read from its bytes alone, and said so.
    StaticReading reading = ReadAsCheckDoes(text);
    const KeptLines& keptLines = reading.kept;
    std::vector<FoundAddress>& found = reading.found;
    const bool whole = text.unparsed.empty();
    if (!whole)
        report.Note(NoteAbout(shown, NoteKind::Partly, NoteSubject::Page, text.unparsedLine,
                              text.unparsed));
    std::string redirectedTo;
    const bool rendered = !settings.renderer || path == nullptr ||
                          Rendered(settings, *path, found, redirectedTo, report);
    for (const FoundAddress& finding : MergeFindings(std::move(found))) {
        PageNote note = NoteAbout(shown, NoteKind::Found, NoteSubject::Page, finding.line, "");
        note.address = finding.address;
        note.technique = TechniqueName(finding.how);
        note.decoy = IsDecoy(settings, finding.address);
        note.meant = !note.decoy && (settings.publicAddresses.Matches(finding.address) ||
                                     IsKept(keptLines, finding.line));
        if (finding.how == Technique::Rendered)
            note.redirectedTo = redirectedTo;
        ++(note.decoy ? counts.decoys : note.meant ? counts.seen : counts.found);
        report.Note(note);
    }
    return rendered && whole;
}

// False when the file cannot be read, decoded, parsed or rendered.
bool CheckFile(const CheckSettings& settings, const SitePage& page, SiteSummary& counts,
               SiteReport& report) {
    std::string bytes;
    std::string reason;
    if (!ReadWholeFile(page.realPath, bytes, reason)) {
        report.Note(NoteAbout(page.path, NoteKind::Unread, NoteSubject::Page, 0, reason));
        ++counts.unread;
        return false;
    }
    const PageBudget::Pass pass(PageBudget::ForTrees(), bytes.size());
    return CheckBytes(settings, page.path, &page.path, bytes, counts, report);
}

// What the options ask for.
struct CheckOptions {
    AddressPatterns decoys;
    AddressPatterns publicAddresses;
    bool render = false;
    long timeout = 0; // 0: not given
    long jobs = 0;    // 0: not given
    ReportSettings report;
    std::string name = "-"; // the page from standard input, as reports name it
};

// The command, its options bound to `options`.
Command CheckCommand(CheckOptions& options) {
    return {
        "check",
        "usage: mirevox-link check [OPTION]... PATH...\n"
        "       mirevox-link check [OPTION]... -\n"
        "Lists every e-mail address a harvester finds in the .html and .htm files under each\n"
        "PATH (with -, in the page on standard input), as FILE:LINE: ADDRESS (technique).\n"
        "Decoys (--decoy, reserved domains) are marked so.\n"
        "Exit code 0: only decoys found; 1: other addresses found; 2: wrong use, a path or\n"
        "page that could not be read, decoded or rendered, a path that holds no page, a file\n"
        "given that is not a page, or a report that could not be written.\n",
        {AddressPatternOption(
             "--decoy",
             "--decoy=ADDRESS         an address of yours that is a decoy, or *@domain\n"
             "                          for a whole domain (repeatable)",
             options.decoys),
         PublicOption(options.publicAddresses),
         FlagOption("--render",
                    "--render                also read each page as a headless browser leaves it,\n"
                    "                          one page at a time (so not with --jobs)",
                    options.render),
         NumberOption("--timeout",
                      "--timeout=SECONDS       with --render: the most each page gets (10)",
                      "seconds", 1, 86400, options.timeout),
         JobsOption(options.jobs), FormatOption(options.report, true), QuietOption(options.report),
         NameOption(options.name)}};
}

} // namespace

Command CheckDescription() {
    static CheckOptions unused;
    return CheckCommand(unused);
}

int RunCheck(const std::vector<std::string>& args) {
    CheckOptions options;
    const Command command = CheckCommand(options);
    const CommandLine line = ReadPaths(command, args);
    if (const int* exitCode = std::get_if<int>(&line))
        return *exitCode;
    const std::vector<std::string>& paths = std::get<std::vector<std::string>>(line);
    std::string mistake = FilterMistake(paths);
    if (mistake.empty())
        mistake = FormatMistake(options.report);
    if (mistake.empty() && options.render && IsFilter(paths))
        mistake = "--render is for pages in files, not for -: the browser fetches pages from "
                  "their folder";
    if (!mistake.empty())
        return WrongUse(command, mistake);
    if (options.timeout != 0 && !options.render)
        return WrongUse(command, "--timeout is for --render");
    if (options.jobs != 0 && options.render)
        return WrongUse(command,
                        "--jobs is not for --render: the browser renders one page at a time");
    CheckSettings settings;
    settings.decoys = std::move(options.decoys);
    settings.publicAddresses = std::move(options.publicAddresses);
    if (options.render) {
        std::string whyNone;
        const std::string browser = FindBrowser(whyNone);
        if (browser.empty())
            return Refuse(command, "--render " + whyNone);
        settings.renderer = std::make_unique<PageRenderer>(
            browser, paths, std::chrono::seconds(options.timeout != 0 ? options.timeout : 10),
            [](const std::string& warning) { Complain(warning); });
        std::string reason;
        if (!settings.renderer->Start(reason)) {
            Complain("cannot render: " + reason);
            return 2;
        }
    }

    options.report.command = "check";
    const std::unique_ptr<SiteReport> report = MakeReport(options.report);
    SiteSummary counts;
    if (IsFilter(paths)) {
        std::string bytes;
        std::string reason;
        bool fine = ReadStandardInput(bytes, reason);
        if (fine) {
            fine = CheckBytes(settings, options.name, nullptr, bytes, counts, *report);
        } else {
            report->Note(NoteAbout(options.name, NoteKind::Unread, NoteSubject::Page, 0, reason));
            ++counts.unread;
        }
        report->Summary(counts);
        return !fine ? 2 : counts.found > 0 ? 1 : 0;
    }

    KeepFreedHeapSmall(); // each worker's big pages, freed, would otherwise stay with it
    std::mutex countsMutex;
    // Links are followed wherever they lead, as a web server follows them. The one browser
    // renders one page at a time.
    const unsigned workers = settings.renderer   ? 1
                             : options.jobs != 0 ? static_cast<unsigned>(options.jobs)
                                                 : WorkersForThisMachine();
    PageStages stages;
    stages.work = [&](std::size_t, const SitePage& page) {
        SiteSummary pageCounts;
        const bool fine = CheckFile(settings, page, pageCounts, *report);
        std::lock_guard<std::mutex> lock(countsMutex);
        counts.read += pageCounts.read;
        counts.unread += pageCounts.unread;
        counts.found += pageCounts.found;
        counts.decoys += pageCounts.decoys;
        counts.seen += pageCounts.seen;
        return fine;
    };
    // A server would serve it as it serves a page; what it holds is a page as rewritten (or part of
    // one), so no address of it is counted, and check leaves files as they are.
    stages.leftover = [&](const SitePage& leftover) {
        report->Note(NoteAbout(leftover.path, NoteKind::Temporary, NoteSubject::Path, 0,
                               "temporary file left by an earlier run (run rewrite to remove it)"));
        ++counts.leftAlone;
        return true;
    };
    // A page checked holds only its findings until they are printed: while a big page is read,
    // the workers go on with the pages after it, up to this much of findings held.
    stages.mostOutputHeld = std::size_t{16} << 20;
    const bool readable = ForEachPage(paths, LinkReach::Anywhere, workers, stages, *report, counts,
                                      !options.report.quiet);
    report->Summary(counts);
    return !readable ? 2 : counts.found > 0 ? 1 : 0;
}
