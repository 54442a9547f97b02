#include "command_line.h"
#include "messages.h"
#include "output.h"
#include "site/commands/address_options.h"
#include "site/commands/for_each_page.h"
#include "site/commands/kept_lines.h"
#include "site/commands/ordered_work.h"
#include "site/commands/site_commands.h"
#include "site/files/site_files.h"
#include "site/find/address_finders.h"
#include "site/html/page_tree.h"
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

struct Counts {
    std::size_t read = 0, unread = 0, found = 0, decoys = 0, seen = 0; // seen: public
};

bool IsDecoy(const CheckSettings& settings, const std::string& address) {
    return IsOnReservedDomain(Lowercase(address)) || settings.decoys.Matches(address);
}

// False when the page could not be rendered: a finding, since what its scripts show is unknown.
// `redirectedTo` is where the page sent the browser on to, if it did.
bool Rendered(const CheckSettings& settings, const std::string& path,
              std::vector<FoundAddress>& found, std::string& redirectedTo) {
    const RenderedPage page = settings.renderer->Render(path);
    if (!page.rendered) {
        PrintOut("%s: not rendered: %s\n", PrintablePath(path).c_str(), page.reason.c_str());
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

// False when the file cannot be read, decoded, parsed or rendered.
bool CheckFile(const CheckSettings& settings, const SitePage& page, Counts& counts) {
    const std::string shown = PrintablePath(page.path);
    std::string bytes;
    std::string reason;
    if (!ReadWholeFile(page.realPath, bytes, reason)) {
        Complain("cannot read " + shown + ": " + reason);
        ++counts.unread;
        return false;
    }
    // Read as the browser reads it, so that every address is reported in UTF-8. A page that
    // cannot be decoded is no all-clear: it is a finding of its own.
    PageText text;
    if (!PageTextAsUtf8(bytes, text, reason)) {
        PrintOut("%s: unread page (%s)\n", shown.c_str(), reason.c_str());
        return false;
    }
    ++counts.read;
    // A page the parser would take too long over is read from its bytes alone, and said so.
    const bool whole = text.unparsed.empty();
    if (!whole)
        PrintOut("%s:%u: not read fully: %s; the text of its document not read\n", shown.c_str(),
                 text.unparsedLine, text.unparsed.c_str());
    std::shared_ptr<const PageTree> tree = std::move(text.tree);
    const KeptLines keptLines = ReadKeptLines(text.text, tree, whole);
    std::vector<FoundAddress> found = FindStatically(text.text, std::move(tree), whole);
    std::string redirectedTo;
    const bool rendered = !settings.renderer || Rendered(settings, page.path, found, redirectedTo);
    for (const FoundAddress& finding : MergeFindings(std::move(found))) {
        const bool decoy = IsDecoy(settings, finding.address);
        const bool meant = !decoy && (settings.publicAddresses.Matches(finding.address) ||
                                      IsKept(keptLines, finding.line));
        ++(decoy ? counts.decoys : meant ? counts.seen : counts.found);
        const std::string redirect = finding.how != Technique::Rendered || redirectedTo.empty()
                                         ? ""
                                         : ", after redirect to " + redirectedTo;
        PrintOut("%s:%u: %s (%s%s%s)\n", shown.c_str(), finding.line, finding.address.c_str(),
                 TechniqueName(finding.how), redirect.c_str(),
                 decoy   ? ", decoy"
                 : meant ? ", public"
                         : "");
    }
    return rendered && whole;
}

// What the options ask for.
struct CheckOptions {
    AddressPatterns decoys;
    AddressPatterns publicAddresses;
    bool render = false;
    long timeout = 0; // 0: not given
    long jobs = 0;    // 0: not given
};

// The command, its options bound to `options`.
Command CheckCommand(CheckOptions& options) {
    return {
        "check",
        "usage: mirevox-link check [OPTION]... PATH...\n"
        "Lists every e-mail address a harvester finds in the .html and .htm files under each\n"
        "PATH, as FILE:LINE: ADDRESS (technique). Decoys (--decoy, reserved domains) are\n"
        "marked so.\n"
        "Exit code 0: only decoys found; 1: other addresses found; 2: wrong use, a path or\n"
        "page that could not be read, decoded or rendered, or a file given that is not a page.\n",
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
         JobsOption(options.jobs)}};
}

} // namespace

int RunCheck(const std::vector<std::string>& args) {
    CheckOptions options;
    const Command command = CheckCommand(options);
    const CommandLine line = ReadPaths(command, args);
    if (const int* exitCode = std::get_if<int>(&line))
        return *exitCode;
    const std::vector<std::string>& paths = std::get<std::vector<std::string>>(line);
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

    Counts counts;
    std::mutex countsMutex;
    // Links are followed wherever they lead, as a web server follows them. The one browser
    // renders one page at a time.
    const unsigned workers = settings.renderer   ? 1
                             : options.jobs != 0 ? static_cast<unsigned>(options.jobs)
                                                 : WorkersForThisMachine();
    PageStages stages;
    stages.work = [&](std::size_t, const SitePage& page) {
        Counts pageCounts;
        const bool fine = CheckFile(settings, page, pageCounts);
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
    stages.leftover = [](const SitePage& leftover) {
        PrintOut("%s: temporary file left by an earlier run (run rewrite to remove it)\n",
                 PrintablePath(leftover.path).c_str());
        return true;
    };
    const bool readable = ForEachPage(paths, LinkReach::Anywhere, workers, stages);
    PrintOut("%zu files read", counts.read);
    if (counts.unread > 0)
        PrintOut(", %zu could not be read", counts.unread);
    PrintOut(", %zu addresses found, %zu decoys", counts.found, counts.decoys);
    if (counts.seen > 0)
        PrintOut(", %zu public", counts.seen);
    PrintOut("\n");
    return !readable ? 2 : counts.found > 0 ? 1 : 0;
}
