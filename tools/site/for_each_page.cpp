#include "for_each_page.h"

#include "messages.h"
#include "output.h"
#include "progress_line.h"

bool ForEachPage(const std::vector<std::string>& paths, LinkReach reach,
                 const std::function<bool(const SitePage&)>& work) {
    const HtmlFileList list = ListHtmlFiles(paths, reach);
    bool ok = true;
    for (const PathProblem& problem : list.problems) {
        Complain("cannot read " + problem.path + ": " + problem.reason);
        ok = false;
    }
    for (const PathProblem& link : list.leftAlone)
        PrintOut("%s: left alone: %s\n", link.path.c_str(), link.reason.c_str());
    ProgressLine progress(list.files.size());
    for (std::size_t i = 0; i < list.files.size(); ++i) {
        ok = work(list.files[i]) && ok;
        progress.Done(i + 1);
    }
    progress.Finish();
    return ok;
}
