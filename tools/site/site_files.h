// Finding a site's pages on disk, reading them whole and writing them back without ever
// leaving a half-written page behind.
#pragma once

#include <string>
#include <vector>

// A path that could not be used, with the reason as one line.
struct PathProblem {
    std::string path;
    std::string reason;
};

struct HtmlFileList {
    std::vector<std::string> files; // in a stable order: as given, folders sorted by name
    std::vector<PathProblem> problems;
};

// Each path is a file (taken whatever its name) or a folder, walked for `.html` and `.htm`
// files (any letter case); symlinked folders below a given folder are not followed.
HtmlFileList ListHtmlFiles(const std::vector<std::string>& paths);

// The file's bytes; false with `reason` set when it cannot be read.
bool ReadWholeFile(const std::string& path, std::string& bytes, std::string& reason);

// Replaces the file's content by writing a temporary file in the same folder and renaming it
// over the original, with the original's permissions. A file its permissions mark read-only
// is refused. On failure the original is untouched, no temporary file stays, and `reason`
// says why.
bool WriteFileSafely(const std::string& path, const std::string& bytes, std::string& reason);
