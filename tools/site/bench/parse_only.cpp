// The baseline of the rewrite benchmark: reads every page under the given paths and parses it
// with gumbo, as the rewrite does, and nothing more. Prints the seconds it took.
#include "site/files/site_files.h"
#include "site/walk/site_walk.h"

#include <chrono>
#include <cstdio>
#include <gumbo.h>

int main(int argc, char** argv) {
    const HtmlFileList list = ListHtmlFiles(std::vector<std::string>(argv + 1, argv + argc));
    const auto start = std::chrono::steady_clock::now();
    std::size_t nodes = 0;
    for (const SitePage& page : list.files) {
        std::string bytes;
        std::string reason;
        if (!ReadWholeFile(page.realPath, bytes, reason)) {
            std::fprintf(stderr, "parse_only: cannot read %s: %s\n", page.path.c_str(),
                         reason.c_str());
            return 1;
        }
        GumboOptions options = kGumboDefaultOptions;
        options.max_errors = 0;
        GumboOutput* output = gumbo_parse_with_options(&options, bytes.data(), bytes.size());
        nodes += output->root->v.element.children.length;
        gumbo_destroy_output(&options, output);
    }
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    std::printf("%.3f\n", took.count());
    return nodes > 0 ? 0 : 1;
}
