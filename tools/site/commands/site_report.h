// What the site commands tell about the pages, kept apart from the commands' logic: the
// commands hand over notes and a summary, and a report prints them in its format. Text is one
// line per note, JSON Lines one object per note, SARIF one log for code-scanning services
// (docs/output-formats.md describes the fields).
#pragma once

#include "command_line.h"

#include <cstddef>
#include <map>
#include <memory>
#include <string>

enum class ReportFormat { Text, Json, Sarif };

// What a note is about.
enum class NoteKind {
    Found,     // check: an address a harvester finds on a page
    Changed,   // rewrite: a page whose links are rewritten, or would be on a dry run
    LeftAlone, // a page, an anchor in one, or a path left as it is
    Unread,    // a path or page that could not be read, decoded, rendered or written
    Partly,    // check: a page read from its bytes alone, its document's text not read
    Temporary, // a temporary file an earlier run left
    Visible,   // rewrite: an address left as it stands, where nothing can hide it
    Script,    // rewrite: the link script written beside the pages, or to be on a dry run
};

// What was left alone, or not done.
enum class NoteSubject {
    Page,     // a page as a whole (or, for Unread, a page's bytes)
    Anchor,   // one mailto anchor of a page
    Path,     // a path given or found: a file that is no page, a link not followed, an empty folder
    Decoding, // Unread: the page could not be decoded
    Rendering, // Unread: the page could not be rendered
    Writing,   // Unread: the page could not be written
    Removal,   // Unread: a temporary file could not be removed
};

struct PageNote {
    NoteKind kind = NoteKind::Found;
    NoteSubject subject = NoteSubject::Page;
    std::string file;         // as given or found below a given folder, not yet escaped
    unsigned line = 0;        // 0: the file as a whole, or not known
    unsigned column = 0;      // 0: not known
    std::string address;      // Found, Visible
    std::string technique;    // Found
    bool decoy = false;       // Found
    bool meant = false;       // Found: public, or on lines kept as written
    std::string redirectedTo; // Found by rendering a page that sent the browser on
    std::size_t links = 0;    // Changed
    std::string addedTag;     // Changed: the script tag added to the page, if one was
    std::string reason;       // LeftAlone, Unread, Partly, Temporary, Visible
};

// A note of `kind` about `file` (at `line`, 0 for none) with its reason.
PageNote NoteAbout(const std::string& file, NoteKind kind, NoteSubject subject, unsigned line,
                   const std::string& reason);

// The counts of a whole run. Every file is counted once: read, unread or left alone.
struct SiteSummary {
    std::size_t read = 0, unread = 0, leftAlone = 0;
    // rewrite
    std::size_t changed = 0, unwritten = 0, links = 0, anchorsLeftAlone = 0;
    std::size_t hidden = 0, visible = 0; // addresses in text hidden, and left visible
    std::map<std::string, std::size_t> anchorReasons;
    // check
    std::size_t found = 0, decoys = 0, seen = 0; // seen: public, or on lines kept as written
};

struct ReportSettings {
    std::string command; // "rewrite" or "check"
    ReportFormat format = ReportFormat::Text;
    bool quiet = false;           // text: findings only, no summary
    bool dryRun = false;          // rewrite: what would change
    bool toStandardError = false; // a filter: standard output carries the page
};

class SiteReport {
public:
    virtual ~SiteReport() = default;
    // Called from the workers while their output is held (output.h), so each page's notes come
    // out in page order; a report that prints at the end must be safe to call side by side.
    virtual void Note(const PageNote& note) = 0;
    // The last call.
    virtual void Summary(const SiteSummary& summary) = 0;
};

std::unique_ptr<SiteReport> TextReport(const ReportSettings& settings);
std::unique_ptr<SiteReport> JsonReport(const ReportSettings& settings);
std::unique_ptr<SiteReport> SarifReport(const ReportSettings& settings);
std::unique_ptr<SiteReport> MakeReport(const ReportSettings& settings);

// --format=text|json[|sarif] and --quiet, kept in `settings`.
CommandOption FormatOption(ReportSettings& settings, bool withSarif);
CommandOption QuietOption(ReportSettings& settings);
// Why the format options as given do not go together, or an empty text.
std::string FormatMistake(const ReportSettings& settings);
