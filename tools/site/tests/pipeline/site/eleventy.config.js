// eleventy.config.js: every page Eleventy writes goes through `mirevox-link rewrite -`, and a
// page the tool cannot take fails the build with the tool's words.
const { spawnSync } = require("node:child_process");

module.exports = function (eleventyConfig) {
  const tool = process.env.MIREVOX_LINK || "mirevox-link";
  eleventyConfig.addPassthroughCopy("mirevox-link.js"); // from mirevox-link --print-script
  eleventyConfig.addTransform("mirevox-link", function (content) {
    const page = this.page.outputPath;
    if (typeof page !== "string" || !page.endsWith(".html")) return content;
    const args = ["rewrite", "--style=modern", "--script-url=/mirevox-link.js", "--quiet",
                  `--name=${page}`, "-"];
    const run = spawnSync(tool, args, { input: content, encoding: "utf8" });
    if (run.status !== 0) throw new Error(run.error ? `${tool}: ${run.error.message}` : run.stderr);
    process.stderr.write(run.stderr); // anchors left alone, one line each
    return run.stdout;
  });
};
