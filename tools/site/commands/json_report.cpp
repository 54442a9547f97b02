// The report as JSON Lines: one object per note, then the summary object.
#include "output.h"
#include "site/commands/json_text.h"
#include "site/commands/site_report.h"

#include "text/terminal_escape.h"

namespace {

const char* TypeOf(NoteKind kind) {
    switch (kind) {
    case NoteKind::Found:
        return "found";
    case NoteKind::Changed:
        return "changed";
    case NoteKind::LeftAlone:
        return "left_alone";
    case NoteKind::Unread:
        return "unread";
    case NoteKind::Partly:
        return "partly_read";
    case NoteKind::Temporary:
        return "temporary";
    case NoteKind::Script:
        return "script";
    case NoteKind::Visible:
        return "left_visible";
    }
    return "";
}

const char* SubjectOf(NoteSubject subject) {
    switch (subject) {
    case NoteSubject::Page:
        return "page";
    case NoteSubject::Anchor:
        return "anchor";
    case NoteSubject::Path:
        return "path";
    case NoteSubject::Decoding:
        return "decoding";
    case NoteSubject::Rendering:
        return "rendering";
    case NoteSubject::Writing:
        return "writing";
    case NoteSubject::Removal:
        return "removal";
    }
    return "";
}

// What a page holds, made safe to print as names are.
std::string Shown(const std::string& text) {
    return TerminalEscaped(text, Backslash::Kept);
}

class Json final : public SiteReport {
public:
    explicit Json(const ReportSettings& settings) : settings_(settings) {}

    void Note(const PageNote& note) override {
        JsonObject object;
        object.Text("type", TypeOf(note.kind)).Text("file", PrintablePath(note.file));
        if (note.line != 0)
            object.Number("line", note.line);
        if (note.column != 0)
            object.Number("column", note.column);
        switch (note.kind) {
        case NoteKind::Found:
            object.Text("address", Shown(note.address))
                .Text("technique", note.technique)
                .Flag("decoy", note.decoy)
                .Flag("public", note.meant);
            if (!note.redirectedTo.empty())
                object.Text("redirected_to", Shown(note.redirectedTo));
            break;
        case NoteKind::Changed:
            object.Number("links", note.links).Flag("dry_run", settings_.dryRun);
            if (!note.addedTag.empty())
                object.Text("added_tag", Shown(note.addedTag));
            break;
        case NoteKind::Script:
            object.Flag("dry_run", settings_.dryRun);
            break;
        case NoteKind::Visible:
            object.Text("address", Shown(note.address)).Text("reason", Shown(note.reason));
            break;
        case NoteKind::LeftAlone:
        case NoteKind::Unread:
            object.Text("subject", SubjectOf(note.subject));
            [[fallthrough]];
        case NoteKind::Partly:
        case NoteKind::Temporary:
            object.Text("reason", Shown(note.reason));
            break;
        }
        Line(object.Close());
    }

    void Summary(const SiteSummary& summary) override {
        JsonObject object;
        object.Text("type", "summary")
            .Text("command", settings_.command)
            .Number("read", summary.read)
            .Number("unread", summary.unread)
            .Number("left_alone", summary.leftAlone);
        if (settings_.command == "check") {
            object.Number("found", summary.found)
                .Number("decoys", summary.decoys)
                .Number("public", summary.seen);
        } else {
            JsonObject reasons;
            for (const auto& [reason, count] : summary.anchorReasons)
                reasons.Number(Shown(reason), count);
            object.Flag("dry_run", settings_.dryRun)
                .Number("changed", summary.changed)
                .Number("unwritten", summary.unwritten)
                .Number("links", summary.links)
                .Number("hidden", summary.hidden)
                .Number("left_visible", summary.visible)
                .Number("anchors_left_alone", summary.anchorsLeftAlone)
                .Raw("anchor_reasons", reasons.Close());
        }
        Line(object.Close());
    }

private:
    void Line(const std::string& json) const {
        (settings_.toStandardError ? WriteError : WriteOut)(json + "\n");
    }

    ReportSettings settings_;
};

} // namespace

std::unique_ptr<SiteReport> JsonReport(const ReportSettings& settings) {
    return std::make_unique<Json>(settings);
}
