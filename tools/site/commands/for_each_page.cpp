#include "site/commands/for_each_page.h"

#include "messages.h"
#include "output.h"
#include "site/commands/ordered_work.h"
#include "site/commands/progress_line.h"
#include "site/files/descriptor_budget.h"

#include "text/terminal_escape.h"

#include <algorithm>
#include <string>

namespace {

// The descriptors kept for what opens files besides the pages' work: the progress line's
// terminal, the C library, a folder opened a name at a time.
constexpr std::size_t descriptorsKeptBack = 8;

} // namespace

PagesAtOnce FitToDescriptors(const PageStages& stages, unsigned workers, std::size_t spare) {
    PagesAtOnce fit{std::max(1u, workers), std::max<std::size_t>(1, stages.mostSettledAtOnce)};
    const auto needed = [&] {
        return stages.descriptorsHeldPerPage * MostPiecesHeld(fit.workers, fit.mostSettledAtOnce) +
               stages.descriptorsPerWorker * fit.workers;
    };
    // Shorter runs first, while they stay long enough to keep the workers busy; then fewer
    // workers (one is always taken, and a run of one: the last resort is waiting for a file).
    while (needed() > spare && (fit.workers > 1 || fit.mostSettledAtOnce > 1)) {
        if (fit.mostSettledAtOnce > 2 * fit.workers || fit.workers == 1)
            --fit.mostSettledAtOnce;
        else
            --fit.workers;
    }
    return fit;
}

bool ForEachPage(const std::vector<std::string>& paths, LinkReach reach, unsigned workers,
                 const PageStages& stages, SiteReport& report, SiteSummary& summary,
                 bool progressShown) {
    const HtmlFileList list = ListHtmlFiles(paths, reach);
    bool ok = list.problems.empty() && list.withoutPages.empty() && list.notPages.empty();
    const auto note = [&report](NoteKind kind, NoteSubject subject, const PathProblem& path) {
        PageNote pathNote;
        pathNote.kind = kind;
        pathNote.subject = subject;
        pathNote.file = path.path;
        pathNote.reason = path.reason;
        report.Note(pathNote);
    };
    for (const PathProblem& problem : list.problems)
        note(NoteKind::Unread, NoteSubject::Page, problem);
    // A mistyped or empty build folder must not pass for a site without addresses.
    for (const std::string& folder : list.withoutPages)
        note(NoteKind::Unread, NoteSubject::Path, {folder, "holds no page"});
    // Named by the user, yet not done: the run did not do all it was asked.
    for (const PathProblem& file : list.notPages)
        note(NoteKind::LeftAlone, NoteSubject::Path, file);
    for (const PathProblem& link : list.leftAlone)
        note(NoteKind::LeftAlone, NoteSubject::Path, link);
    summary.unread += list.problems.size();
    summary.leftAlone += list.notPages.size() + list.leftAlone.size();
    if (stages.leftover)
        for (const SitePage& leftover : list.leftovers)
            ok = stages.leftover(leftover) && ok;
    const std::size_t spare = DescriptorsToSpare();
    const PagesAtOnce fit = FitToDescriptors(
        stages, workers, spare > descriptorsKeptBack ? spare - descriptorsKeptBack : 0);
    ProgressLine progress(progressShown ? list.files.size() : 0);
    const OrderedStages ordered{[&](std::size_t i) { return stages.work(i, list.files[i]); },
                                stages.settle,
                                [&](std::size_t i) {
                                    const bool fine = !stages.released || stages.released(i);
                                    progress.Done(i + 1);
                                    return fine;
                                },
                                fit.mostSettledAtOnce,
                                stages.mostOutputHeld,
                                stages.holding};
    ok = WorkInOrder(list.files.size(), fit.workers, ordered) && ok;
    progress.Finish();
    return ok;
}

CommandOption JobsOption(long& jobs) {
    return NumberOption("--jobs",
                        "--jobs=N                pages worked on at once, 1 to " +
                            std::to_string(maxJobs) + " (default: one per core)",
                        "pages", 1, maxJobs, jobs);
}
