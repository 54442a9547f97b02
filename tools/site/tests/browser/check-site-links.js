// Loads the rewritten fixture pages in headless Chromium and checks each rewritten link as a
// visitor meets it: its text shows, its target is not the real address before the visitor
// acts, and on mouse-over (classic) or keyboard focus (modern) it is exactly the target the
// browser read from the original page's link. Then the same for pages of targets with blanks
// and other characters the URL parser writes back, rewritten here in both styles: the links
// of class stays-classic or stays-modern must be left alone in that style, all others
// rewritten.
// Usage: node check-site-links.js SITE GOLDEN-CLASSIC GOLDEN-MODERN LINK-SCRIPT EXPECTED-JSON
//        BROWSER TOOL TARGETS
'use strict';
const { execFileSync } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const { pathToFileURL } = require('url');
const { chromium } = require('playwright-core');

const [siteDir, classicDir, modernDir, linkScript, expectedFile, browserPath, tool, targetsDir] =
    process.argv.slice(2);
const expected = JSON.parse(fs.readFileSync(expectedFile, 'utf8'));

const XHTML = 'http://www.w3.org/1999/xhtml';
const selectors = { classic: 'a[onmouseover]', modern: 'a[data-mirevox]' };

// The targets the browser reads from every HTML anchor of the page, in document order (the
// rewritten page has the same anchors in the same places: rewrite checks its tree).
async function anchorTargets(page, file) {
    await page.goto(pathToFileURL(file).href);
    return page.evaluate((xhtml) => Array.from(document.getElementsByTagName('a'))
        .filter((a) => a.namespaceURI === xhtml).map((a) => a.href), XHTML);
}

// The rewritten links of `file`, each with the target the original's anchor in its place had.
async function rewrittenLinks(page, original, file, style, problems) {
    const targets = await anchorTargets(page, original);
    await page.goto(pathToFileURL(file).href);
    if (style === 'modern')
        await page.addScriptTag({ path: linkScript });
    const marks = await page.evaluate(([xhtml, selector]) => Array.from(document.getElementsByTagName('a'))
        .filter((a) => a.namespaceURI === xhtml)
        .map((a) => ({ rewritten: a.matches(selector), classes: a.className })), [XHTML, selectors[style]]);
    if (marks.length !== targets.length) {
        problems.push(`${file}: ${marks.length} anchors, the original ${targets.length}`);
        return [];
    }
    const links = [];
    marks.forEach((mark, i) => {
        if (mark.rewritten)
            links.push({ target: targets[i], classes: mark.classes });
    });
    return links;
}

// Reaches the link as a visitor would and compares the target with the original's.
async function checkTarget(link, target, style, where, problems) {
    const before = await link.evaluate((a) => a.href);
    if (before === target)
        problems.push(`${where}: targets the real address before any action`);
    if (style === 'classic')
        await link.hover();
    else
        await link.focus();
    const after = await link.evaluate((a) => a.href);
    if (after !== target)
        problems.push(`${where}: targets [${after}], the original [${target}]`);
}

const shown = (text) => text.replace(/\s+/g, ' ').trim();

async function checkPage(page, name, style, problems) {
    const file = path.join(style === 'classic' ? classicDir : modernDir, name);
    const originals = await rewrittenLinks(page, path.join(siteDir, name), file, style, problems);
    const links = page.locator(selectors[style]);
    const want = expected[name];
    const count = await links.count();
    if (count !== want.length || originals.length !== count) {
        problems.push(`${file}: ${count} rewritten links, expected ${want.length}`);
        return;
    }
    for (let i = 0; i < count; i++) {
        const link = links.nth(i);
        const [text, address] = want[i];
        const where = `${file} (${style}) link ${i + 1}`;
        const seen = shown(await link.evaluate((a) => (a.innerText === undefined ? a.textContent : a.innerText)));
        if (seen !== text)
            problems.push(`${where}: shows [${seen}], expected [${text}]`);
        const named = await page.evaluate((a) => {
            const reference = document.createElement('a');
            reference.href = 'mailto:' + a;
            return reference.href;
        }, address);
        if (originals[i].target !== named)
            problems.push(`${where}: the original targets [${originals[i].target}], expected [${named}]`);
        await checkTarget(link, originals[i].target, style, where, problems);
    }
}

// The pages of targets, rewritten in a copy with the tool.
async function checkTargets(page, style, problems) {
    const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'mirevox-targets-'));
    try {
        for (const name of fs.readdirSync(targetsDir))
            fs.copyFileSync(path.join(targetsDir, name), path.join(dir, name));
        execFileSync(tool, ['rewrite', `--style=${style}`, dir], { stdio: ['ignore', 'pipe', 'pipe'] });
        let checked = 0;
        for (const name of fs.readdirSync(targetsDir)) {
            const file = path.join(dir, name);
            const rewritten = await rewrittenLinks(page, path.join(targetsDir, name), file, style, problems);
            const all = await page.evaluate(() => Array.from(document.querySelectorAll('a'))
                .map((a) => a.className));
            const stays = all.filter((classes) => classes.split(' ').includes(`stays-${style}`)).length;
            if (rewritten.length !== all.length - stays)
                problems.push(`${name} (${style}): ${rewritten.length} of ${all.length} links rewritten, expected ${all.length - stays}`);
            const links = page.locator(selectors[style]);
            for (let i = 0; i < rewritten.length; i++) {
                if (rewritten[i].classes.split(' ').includes(`stays-${style}`))
                    problems.push(`${name} (${style}) link ${i + 1}: rewritten, yet it cannot be faithfully`);
                await checkTarget(links.nth(i), rewritten[i].target, style, `${name} (${style}) link ${i + 1}`, problems);
                ++checked;
            }
        }
        return checked;
    } finally {
        fs.rmSync(dir, { recursive: true, force: true });
    }
}

(async () => {
    const browser = await chromium.launch({
        executablePath: browserPath,
        args: ['--no-sandbox', '--disable-gpu', '--disable-background-networking',
               '--disable-component-update', '--disable-sync', '--no-first-run'],
    });
    const problems = [];
    let pages = 0;
    let targets = 0;
    try {
        const page = await browser.newPage();
        page.on('pageerror', (error) => problems.push(`page error: ${error.message}`));
        for (const style of ['classic', 'modern']) {
            for (const name of Object.keys(expected)) {
                await checkPage(page, name, style, problems);
                ++pages;
            }
            targets += await checkTargets(page, style, problems);
        }
    } finally {
        await browser.close();
    }
    if (problems.length > 0) {
        console.error(problems.join('\n'));
        process.exit(1);
    }
    console.log(`site links: ${pages / 2} pages checked in each style; ${targets} targets with blanks and escapes`);
})().catch((error) => {
    console.error(error);
    process.exit(1);
});
