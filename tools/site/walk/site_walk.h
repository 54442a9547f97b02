// Finding a site's pages on disk: the given paths, the folders below them and the symbolic
// links in them, each real file once.
#pragma once

#include <string>
#include <vector>

// A path that could not be used, with the reason as one line.
struct PathProblem {
    std::string path;
    std::string reason;
};

struct SitePage {
    std::string path;     // as reported: given, or found below a given folder
    std::string realPath; // absolute, every link resolved: where the page is read and written
};

struct HtmlFileList {
    // In a stable order: as given; below a folder, pages reached without a link first, each
    // part sorted by path.
    std::vector<SitePage> files;
    std::vector<PathProblem> problems;     // could not be read: folders, dangling links, no page
    std::vector<PathProblem> leftAlone;    // links not followed
    std::vector<PathProblem> notPages;     // given files that are not pages, so not done
    std::vector<std::string> withoutPages; // given folders below which no page was found
    // Regular files named as a run's temporary files (IsTemporaryName) in the folders walked,
    // in the order found.
    std::vector<SitePage> leftovers;
};

// How far links are followed.
enum class LinkReach {
    Anywhere, // as a web server follows them: reading
    // Writing: below a given folder, only to what lies inside a given path; and only to a file
    // that is a page by its own name too, since a script or text reached through a link named
    // as a page is still served, and broken, under its own name.
    InsideGivenPaths,
};

// Each path is a folder, walked for pages, or a page (IsPageName: as a server serves them, by
// the name given or found in the folder). A given path is taken as what it resolves to. Below
// it, links to folders and pages are followed as `reach` allows; a folder seen before is not
// entered again (so a loop ends), and a file reached by two names or two given paths is listed
// once.
HtmlFileList ListHtmlFiles(const std::vector<std::string>& paths,
                           LinkReach reach = LinkReach::Anywhere);
