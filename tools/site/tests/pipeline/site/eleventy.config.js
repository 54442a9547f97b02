// Every page Eleventy writes goes through `mirevox-link rewrite -` on its way to _site/: its mail
// links become modern link code, and a page the tool cannot take fails the build with the tool's
// words. The script those links need is `mirevox-link --print-script`, kept as src/mirevox-link.js.
const { spawnSync } = require("node:child_process");

module.exports = function (eleventyConfig) {
  const tool = process.env.MIREVOX_LINK || "mirevox-link";
  eleventyConfig.addPassthroughCopy("src/mirevox-link.js");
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
  return { dir: { input: "src", output: "_site" } };
};
