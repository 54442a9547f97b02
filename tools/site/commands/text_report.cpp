// The report as lines for people: one line per note, FILE:LINE: first, then the summary line.
#include "messages.h"
#include "output.h"
#include "site/commands/counted.h"
#include "site/commands/site_report.h"

#include "text/terminal_escape.h"

namespace {

// Each note becomes one line as soon as it arrives, and Summary adds the totals. The only member
// is a copy of the settings that no method changes, so notes from several workers share nothing
// here that would need a lock.
class Text final : public SiteReport {
public:
    explicit Text(const ReportSettings& settings) : settings_(settings) {}

    // The switch has no default and every case returns, so a new NoteKind without a case of its
    // own would print nothing.
    void Note(const PageNote& note) override {
        if (settings_.quiet && !IsFinding(note))
            return;
        const std::string file = PrintablePath(note.file);
        const std::string where =
            note.line != 0 ? file + ":" + std::to_string(note.line) + ": " : file + ": ";
        switch (note.kind) {
        case NoteKind::Found:
            // What a page holds is printed as a name is: a finding stays one line, inert.
            Line(where + TerminalEscaped(note.address) + " (" + note.technique +
                 (note.redirectedTo.empty()
                      ? ""
                      : ", after redirect to " + TerminalEscaped(note.redirectedTo)) +
                 (note.decoy   ? ", decoy"
                  : note.meant ? ", public"
                               : "") +
                 ")");
            return;
        case NoteKind::Changed:
            // On a dry run, three links and no added tag read "3 links to rewrite"; otherwise "3
            // links rewritten". The tag is named only when one was added.
            Line(where + Counted(note.links, "link", "links") +
                 (settings_.dryRun ? " to rewrite" : " rewritten") +
                 (note.addedTag.empty()
                      ? ""
                      : ", " + note.addedTag + (settings_.dryRun ? " to add" : " added")));
            return;
        case NoteKind::LeftAlone:
            Line(where +
                 (note.subject == NoteSubject::Anchor ? "anchor left alone: " : "left alone: ") +
                 note.reason);
            return;
        case NoteKind::Partly:
            Line(where + "not read fully: " + note.reason + "; the text of its document not read");
            return;
        case NoteKind::Temporary:
            Line(where + note.reason);
            return;
        case NoteKind::Script:
            Line(where + "the link script " + (settings_.dryRun ? "would be written" : "written"));
            return;
        case NoteKind::Visible:
            Line(where + "left visible: " + TerminalEscaped(note.address) + ": " + note.reason);
            return;
        case NoteKind::Unread:
            // `file` goes along beside `where` because most of these messages place the path
            // inside a sentence, without a line number.
            Unread(note, file, where);
            return;
        }
    }

    // The line grows piece by piece. The count of files read is always there, while troubles such
    // as unread or unwritten files appear only when there are some.
    void Summary(const SiteSummary& summary) override {
        if (settings_.quiet)
            return;
        std::string line = Counted(summary.read, "file", "files") + " read";
        if (summary.unread > 0)
            line += ", " + std::to_string(summary.unread) + " could not be read";
        if (summary.leftAlone > 0)
            line += ", " + std::to_string(summary.leftAlone) + " left alone";
        // The check summary ends here; any other command name gets the rewrite totals below.
        if (settings_.command == "check") {
            Line(line + ", " + Counted(summary.found, "address", "addresses") + " found, " +
                 Counted(summary.decoys, "decoy", "decoys") +
                 (summary.seen > 0 ? ", " + std::to_string(summary.seen) + " public" : ""));
            return;
        }
        line += ", " + std::to_string(summary.changed) +
                (settings_.dryRun ? " would change" : " changed");
        if (summary.unwritten > 0)
            line += ", " + std::to_string(summary.unwritten) + " could not be written";
        // This piece ends in a comma and a space, as does the optional one after it, so the
        // anchors' count can follow either.
        line += ", " + Counted(summary.links, "link", "links") +
                (settings_.dryRun ? " to rewrite, " : " rewritten, ");
        // Both counts are shown as soon as one is not zero, so 0 hidden and 2 visible still prints
        // the two.
        if (summary.hidden + summary.visible > 0)
            line += Counted(summary.hidden, "address", "addresses") +
                    (settings_.dryRun ? " in text to hide, " : " in text hidden, ") +
                    Counted(summary.visible, "address", "addresses") + " left visible, ";
        line += Counted(summary.anchorsLeftAlone, "anchor", "anchors") + " left alone";
        // The separator opens the bracket before the first reason and turns into a comma for the
        // rest: a counted 2 and b counted 1 give " (a: 2, b: 1)". The map keeps the reasons in
        // sorted order. With no reasons the loop never opens a bracket, so none is closed below.
        const char* separator = " (";
        for (const auto& [reason, count] : summary.anchorReasons) {
            line += separator + reason + ": " + std::to_string(count);
            separator = ", ";
        }
        Line(line + (summary.anchorReasons.empty() ? "" : ")"));
    }

private:
    // What --quiet keeps: what a reader must act on, not what went as it should.
    static bool IsFinding(const PageNote& note) {
        // Dropped under --quiet are Changed, Temporary and Script notes, and paths left alone;
        // pages and anchors left alone stay.
        return note.kind == NoteKind::Found || note.kind == NoteKind::Unread ||
               note.kind == NoteKind::Visible || note.kind == NoteKind::Partly ||
               (note.kind == NoteKind::LeftAlone && note.subject != NoteSubject::Path);
    }

    // What could not be done to a file is a message; what could not be done to a page's
    // content is a line of the report.
    void Unread(const PageNote& note, const std::string& file, const std::string& where) {
        // The cases that use Complain bypass Line, so toStandardError has no say in where they go.
        switch (note.subject) {
        case NoteSubject::Decoding:
            Line(file + ": unread page (" + note.reason + ")");
            return;
        case NoteSubject::Rendering:
            Line(where + "not rendered: " + note.reason);
            return;
        case NoteSubject::Writing:
            Complain("cannot write " + file + ": " + note.reason);
            return;
        case NoteSubject::Removal:
            Complain("cannot remove " + file + ": " + note.reason);
            return;
        case NoteSubject::Path:
            Complain(file + ": " + note.reason);
            return;
        case NoteSubject::Page:
        case NoteSubject::Anchor:
            Complain("cannot read " + file + ": " + note.reason);
            return;
        }
    }

    // Adds the line end and hands over the whole line in a single call. In a filter the lines go
    // to standard error, because standard output carries the page and would be spoiled by them.
    void Line(const std::string& text) const {
        (settings_.toStandardError ? WriteError : WriteOut)(text + "\n");
    }

    // Held by value, so changes the caller makes to its settings after construction do not reach
    // the report.
    ReportSettings settings_;
};

} // namespace

std::unique_ptr<SiteReport> TextReport(const ReportSettings& settings) {
    return std::make_unique<Text>(settings);
}
