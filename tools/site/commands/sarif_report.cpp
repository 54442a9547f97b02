// The report as one SARIF 2.1.0 log, for code-scanning services: an address found is a result
// at its line (a decoy's only a note), and so is a page that could not be checked. The log is
// written at the end; the results are kept until then.
#include "command_line.h"
#include "output.h"
#include "site/commands/json_text.h"
#include "site/commands/site_report.h"
#include "site/walk/walk_platform.h"

#include "text/terminal_escape.h"

#include <algorithm>
#include <mutex>
#include <vector>

namespace {

// One entry of the log's rule table. Results point to their rule both by this id and by its place
// in the table.
struct Rule {
    const char* id;
    const char* name;
    const char* description;
};

// Position 0 in the rules array that Summary writes, with pageNotChecked at position 1. Note
// writes those numbers as ruleIndex, so a rule added or moved has to change in both places.
constexpr Rule addressFound{"address-found", "AddressFound",
                            "An e-mail address that a harvester reads from the page."};
constexpr Rule pageNotChecked{
    "page-not-checked", "PageNotChecked",
    "A page or path that could not be read, decoded, rendered or read in full, so it may hold "
    "addresses that were not looked for."};

// SARIF wants a description as an object with a text member, so that inner object is closed first
// and put in raw, as JSON that is already finished.
std::string RuleJson(const Rule& rule) {
    return JsonObject()
        .Text("id", rule.id)
        .Text("name", rule.name)
        .Raw("shortDescription", JsonObject().Text("text", rule.description).Close())
        .Close();
}

struct Result {
    std::string file; // as given, for the order of the log
    std::string json;
};

// Note turns each note that matters into finished JSON and stores it; Summary sorts the stored
// pieces and writes the log in one go. Nothing is printed before Summary, so a run that ends
// without calling it leaves no log at all.
class Sarif final : public SiteReport {
public:
    // Only Found, Unread and Partly become results; changed pages, things left alone and the other
    // kinds are dropped here. Workers may be in this method at the same time.
    void Note(const PageNote& note) override {
        const bool found = note.kind == NoteKind::Found;
        if (!found && note.kind != NoteKind::Unread && note.kind != NoteKind::Partly)
            return;
        const std::string message = found ? TerminalEscaped(note.address, Backslash::Kept) + " (" +
                                                note.technique +
                                                (note.decoy   ? ", decoy"
                                                 : note.meant ? ", public"
                                                              : "") +
                                                ")."
                                          : PrintablePath(note.file) + ": " +
                                                TerminalEscaped(note.reason, Backslash::Kept) + ".";
        JsonObject physical;
        const PathSyntax syntax = BackslashSeparates() ? PathSyntax::Windows : PathSyntax::Posix;
        physical.Raw("artifactLocation",
                     JsonObject().Text("uri", UriOfPath(note.file, syntax)).Close());
        if (note.line != 0) {
            JsonObject region;
            region.Number("startLine", note.line);
            if (note.column != 0)
                region.Number("startColumn", note.column);
            physical.Raw("region", region.Close());
        }
        JsonObject result;
        // A page that could not be checked is always an error; a found address is one unless it is
        // a decoy or meant to be public.
        result.Text("ruleId", found ? addressFound.id : pageNotChecked.id)
            .Number("ruleIndex", found ? 0 : 1)
            .Text("level", found && (note.decoy || note.meant) ? "note" : "error")
            .Raw("message", JsonObject().Text("text", message).Close())
            .Raw("locations",
                 "[" + JsonObject().Raw("physicalLocation", physical.Close()).Close() + "]");
        // The other kinds carry no address or technique, so they get no properties.
        if (found)
            result.Raw("properties",
                       JsonObject()
                           .Text("address", TerminalEscaped(note.address, Backslash::Kept))
                           .Text("technique", note.technique)
                           .Flag("decoy", note.decoy)
                           .Flag("public", note.meant)
                           .Close());
        // The JSON is put together in local objects, so only adding to the shared list needs the
        // mutex.
        std::lock_guard<std::mutex> lock(mutex_);
        results_.push_back({note.file, result.Close()});
    }

    // Reads the results without the lock, which holds only because this is the last call, after
    // every Note has returned. The counts are not used: the log has no place for them here.
    void Summary(const SiteSummary&) override {
        // The workers hand results over in any order; the log lists them by file, each page's in
        // the order found.
        std::stable_sort(results_.begin(), results_.end(),
                         [](const Result& a, const Result& b) { return a.file < b.file; });
        std::string results;
        // The text is still empty only at the first result, so that one gets no comma before it.
        // With no results the log holds an empty array.
        for (const Result& result : results_)
            results += (results.empty() ? "\n    " : ",\n    ") + result.json;
        const std::string driver =
            JsonObject()
                .Text("name", "mirevox-link")
                .Text("version", ShortVersion())
                .Raw("rules", "[" + RuleJson(addressFound) + "," + RuleJson(pageNotChecked) + "]")
                .Close();
        WriteOut("{\"$schema\":\"https://json.schemastore.org/sarif-2.1.0.json\","
                 "\"version\":\"2.1.0\",\"runs\":[{\"tool\":{\"driver\":" +
                 driver + "},\n  \"results\":[" + results + "]}]}\n");
    }

private:
    std::mutex mutex_;
    std::vector<Result> results_;
};

} // namespace

// The settings go unread: none of them changes this log.
std::unique_ptr<SiteReport> SarifReport(const ReportSettings&) {
    return std::make_unique<Sarif>();
}
