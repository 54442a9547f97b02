/*
 * Lists the pages once, reports what the listing could not take in, then hands the pages to
 * WorkInOrder, moving a progress line on as each is released. One flag gathers failures from both
 * halves into the result. The simpler overload wraps its callback in stages and takes the same
 * path.
 */
#include "for_each_page.h"

#include "messages.h"
#include "ordered_work.h"
#include "output.h"
#include "progress_line.h"

#include "text/terminal_escape.h"

#include <string>

bool ForEachPage(const std::vector<std::string>& paths, LinkReach reach, unsigned workers,
                 const PageStages& stages) {
    const HtmlFileList list = ListHtmlFiles(paths, reach);
    bool ok = true;
    for (const PathProblem& problem : list.problems) {
        Complain("cannot read " + PrintablePath(problem.path) + ": " + problem.reason);
        ok = false;
    }
    // Named by the user, yet not done: the run did not do all it was asked.
    for (const PathProblem& file : list.notPages) {
        PrintOut("%s: left alone: %s\n", PrintablePath(file.path).c_str(), file.reason.c_str());
        ok = false;
    }
    // A link left alone is reported but does not fail the run, unlike the two groups above.
    for (const PathProblem& link : list.leftAlone)
        PrintOut("%s: left alone: %s\n", PrintablePath(link.path).c_str(), link.reason.c_str());
    ProgressLine progress(list.files.size());
    const OrderedStages ordered{[&](std::size_t i) { return stages.work(i, list.files[i]); },
                                stages.settle,
                                [&](std::size_t i) {
                                    // The last stage is optional, and an empty one counts as
                                    // success. Indexes start at zero, so releasing page 0 of 3
                                    // reports 1 done.
                                    const bool fine = !stages.released || stages.released(i);
                                    progress.Done(i + 1);
                                    return fine;
                                },
                                stages.mostSettledAtOnce};
    // The call stands left of `&&` so that the pages are worked on even when a path has already
    // failed.
    ok = WorkInOrder(list.files.size(), workers, ordered) && ok;
    progress.Finish();
    return ok;
}

bool ForEachPage(const std::vector<std::string>& paths, LinkReach reach, unsigned workers,
                 const std::function<bool(const SitePage&)>& work) {
    PageStages stages;
    stages.work = [&](std::size_t, const SitePage& page) { return work(page); };
    return ForEachPage(paths, reach, workers, stages);
}

CommandOption JobsOption(long& jobs) {
    // The help text and the limit passed on both come from `maxJobs`, so they stay in step.
    return NumberOption("--jobs",
                        "--jobs=N                pages worked on at once, 1 to " +
                            std::to_string(maxJobs) + " (default: one per core)",
                        "pages", 1, maxJobs, jobs);
}
