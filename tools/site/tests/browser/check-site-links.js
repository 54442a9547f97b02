// Loads the rewritten fixture pages in headless Chromium and checks each rewritten link as a
// visitor meets it: its text shows, its target is not the real address before the visitor
// acts, and on mouse-over (classic) or keyboard focus (modern) it is the real mailto target.
// Usage: node check-site-links.js GOLDEN-CLASSIC GOLDEN-MODERN LINK-SCRIPT EXPECTED-JSON BROWSER
'use strict';
const fs = require('fs');
const path = require('path');
const { pathToFileURL } = require('url');
const { chromium } = require('playwright-core');

const [classicDir, modernDir, linkScript, expectedFile, browserPath] = process.argv.slice(2);
const expected = JSON.parse(fs.readFileSync(expectedFile, 'utf8'));

const shown = (text) => text.replace(/\s+/g, ' ').trim();

async function checkPage(page, file, style, problems) {
    await page.goto(pathToFileURL(file).href);
    if (style === 'modern')
        await page.addScriptTag({ path: linkScript });
    const selector = style === 'classic' ? 'a[onmouseover]' : 'a[data-mirevox]';
    const links = page.locator(selector);
    const want = expected[path.relative(style === 'classic' ? classicDir : modernDir, file)];
    const count = await links.count();
    if (count !== want.length) {
        problems.push(`${file}: ${count} rewritten links, expected ${want.length}`);
        return;
    }
    for (let i = 0; i < count; i++) {
        const link = links.nth(i);
        const [text, address] = want[i];
        const target = await page.evaluate((a) => {
            const reference = document.createElement('a');
            reference.href = 'mailto:' + a;
            return reference.href;
        }, address);
        const where = `${file} (${style}) link ${i + 1}`;
        const seen = shown(await link.evaluate((a) => (a.innerText === undefined ? a.textContent : a.innerText)));
        if (seen !== text)
            problems.push(`${where}: shows [${seen}], expected [${text}]`);
        const before = await link.evaluate((a) => a.href);
        if (before === target)
            problems.push(`${where}: targets the real address before any action`);
        if (style === 'classic')
            await link.hover();
        else
            await link.focus();
        const after = await link.evaluate((a) => a.href);
        if (after !== target)
            problems.push(`${where}: targets [${after}], expected [${target}]`);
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
    try {
        const page = await browser.newPage();
        page.on('pageerror', (error) => problems.push(`page error: ${error.message}`));
        for (const [style, dir] of [['classic', classicDir], ['modern', modernDir]]) {
            for (const name of Object.keys(expected)) {
                await checkPage(page, path.join(dir, name), style, problems);
                ++pages;
            }
        }
    } finally {
        await browser.close();
    }
    if (problems.length > 0) {
        console.error(problems.join('\n'));
        process.exit(1);
    }
    console.log(`site links: ${pages / 2} pages checked in each style`);
})().catch((error) => {
    console.error(error);
    process.exit(1);
});
