#include "address_finders.h"
#include "command_options.h"
#include "rendered_page.h"
#include "rewrite_page.h"
#include "site_commands.h"
#include "site_files.h"
#include "text_bytes.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace {

constexpr const char* usage =
    "usage: mirevox-link check [--decoy=ADDRESS]... [--render] PATH...\n"
    "Lists every e-mail address a harvester finds in the .html and .htm files under each PATH,\n"
    "as FILE:LINE: ADDRESS (technique). Decoys (--decoy, reserved domains) are marked so.\n"
    "Exit code 0: only decoys found; 1: other addresses found; 2: usage error, or a path or page\n"
    "that cannot be read.\n";

struct CheckSettings {
    std::vector<std::string> decoys; // lowercase
    std::string browser;             // empty: no rendering
};

struct Counts {
    std::size_t read = 0, found = 0, decoys = 0;
};

bool IsDecoy(const CheckSettings& settings, const std::string& address) {
    const std::string lower = Lowercase(address);
    return IsOnReservedDomain(lower) || std::find(settings.decoys.begin(), settings.decoys.end(),
                                                  lower) != settings.decoys.end();
}

std::vector<FoundAddress> Rendered(const CheckSettings& settings, const std::string& path) {
    std::vector<FoundAddress> found;
    std::string dom;
    std::string reason;
    if (!RenderPage(settings.browser, path, dom, reason)) {
        std::fprintf(stderr, "mirevox-link: cannot render %s: %s\n", path.c_str(), reason.c_str());
        return found;
    }
    for (std::vector<FoundAddress> part : {FindPlain(dom), FindDecoded(dom)})
        for (FoundAddress& finding : part) {
            finding.how = Technique::Rendered;
            found.push_back(std::move(finding));
        }
    return found;
}

// False when the file cannot be read or decoded.
bool CheckFile(const CheckSettings& settings, const std::string& path, Counts& counts) {
    std::string bytes;
    std::string reason;
    if (!ReadWholeFile(path, bytes, reason)) {
        std::fprintf(stderr, "mirevox-link: cannot read %s: %s\n", path.c_str(), reason.c_str());
        return false;
    }
    // Read as the browser reads it, so that every address is reported in UTF-8. A page that
    // cannot be decoded is no all-clear: it is a finding of its own.
    std::string text;
    if (!PageTextAsUtf8(bytes, text, reason)) {
        PrintOut("%s: unread page (%s)\n", path.c_str(), reason.c_str());
        return false;
    }
    ++counts.read;
    std::vector<FoundAddress> found = FindPlain(text);
    for (std::vector<FoundAddress> part : {FindDecoded(text), FindAssembled(text)})
        found.insert(found.end(), part.begin(), part.end());
    if (!settings.browser.empty()) {
        std::vector<FoundAddress> rendered = Rendered(settings, path);
        found.insert(found.end(), rendered.begin(), rendered.end());
    }
    for (const FoundAddress& finding : MergeFindings(std::move(found))) {
        const bool decoy = IsDecoy(settings, finding.address);
        ++(decoy ? counts.decoys : counts.found);
        PrintOut("%s:%u: %s (%s%s)\n", path.c_str(), finding.line, finding.address.c_str(),
                 TechniqueName(finding.how), decoy ? ", decoy" : "");
    }
    return true;
}

} // namespace

int RunCheck(const std::vector<std::string>& args) {
    const CommandLine line = SplitCommandLine(args);
    CheckSettings settings;
    bool render = false;
    for (const auto& [name, value] : line.options) {
        if (name == "--help") {
            PrintOut("%s", usage);
            return 0;
        }
        if (name == "--decoy" && !value.empty())
            settings.decoys.push_back(Lowercase(value));
        else if (name == "--render" && value.empty())
            render = true;
        else
            return UsageError("check: bad option " + name, usage);
    }
    if (line.paths.empty())
        return UsageError("check: no PATH given", usage);
    if (render) {
        settings.browser = FindBrowser();
        if (settings.browser.empty())
            return UsageError("check: --render needs Debian's chromium package", usage);
    }

    Counts counts;
    const bool readable = ForEachPage(
        line.paths, [&](const std::string& path) { return CheckFile(settings, path, counts); });
    PrintOut("%zu files read, %zu addresses found, %zu decoys\n", counts.read, counts.found,
             counts.decoys);
    return !readable ? 2 : counts.found > 0 ? 1 : 0;
}
