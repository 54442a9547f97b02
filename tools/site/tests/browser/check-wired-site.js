// The fixture site as `rewrite` leaves it in the modern style, script and tags as it wired them,
// served over loopback HTTP and read in headless Chromium as visitors meet it: each rewritten
// link gives `mailto:` and its original target (headers kept) on click, on Enter, on a tap and
// on the context menu, and reads as the original link did; without JavaScript its fallback
// shows and its target is the decoy; and the same holds under a strict Content-Security-Policy
// with Trusted Types required, with no violation of the script's doing.
// Usage: node check-wired-site.js TOOL SITE BROWSER
'use strict';
const { execFileSync } = require('child_process');
const fs = require('fs');
const http = require('http');
const os = require('os');
const path = require('path');
const { chromium } = require('playwright-core');

const [tool, siteDir, browserPath] = process.argv.slice(2);
const strictPolicy = "default-src 'self'; require-trusted-types-for 'script'";
const decoy = 'mailto:harvest.me@spamtrap.invalid';

function pagesUnder(folder) {
    return fs.readdirSync(folder, { recursive: true })
        .filter((name) => /\.html?$/i.test(name) && fs.statSync(path.join(folder, name)).isFile())
        .sort();
}

// The folder over loopback HTTP, each file's bytes as they are, with `policy` as a header.
function serve(folder, policy) {
    const server = http.createServer((request, response) => {
        const file = path.join(folder, decodeURIComponent(new URL(request.url, 'http://x').pathname));
        if (!file.startsWith(folder + path.sep) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
            response.writeHead(404);
            response.end();
            return;
        }
        const headers = { 'Content-Type': /\.html?$/i.test(file) ? 'text/html'
            : /\.js$/.test(file) ? 'text/javascript' : 'application/octet-stream' };
        if (policy)
            headers['Content-Security-Policy'] = policy;
        response.writeHead(200, headers);
        response.end(fs.readFileSync(file));
    });
    return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

const base = (server) => `http://127.0.0.1:${server.address().port}/`;
const shown = (text) => text.replace(/\s+/g, ' ').trim();

// Every HTML anchor of the page in document order: its target and the text it shows.
async function anchors(page, url) {
    await page.goto(url, { waitUntil: 'load' });
    return page.evaluate(() => Array.from(document.querySelectorAll('a'))
        .map((a) => ({ href: a.href, text: a.innerText, rewritten: a.hasAttribute('data-mirevox') })));
}

// Records the target a link has when its default action would run (the window hears the event
// last), and keeps the browser from leaving for a mail program.
function recordTargets() {
    window.reached = [];
    for (const type of ['click', 'contextmenu'])
        window.addEventListener(type, (event) => {
            const link = event.target.closest && event.target.closest('a');
            if (link)
                window.reached.push(`${event.type} ${link.href}`);
            event.preventDefault();
        });
}

// Each way a visitor reaches the link, from its decoy target afresh.
const actions = {
    click: (link) => link.click(),
    Enter: async (link) => { await link.focus(); await link.press('Enter'); },
    tap: (link) => link.tap(),
    'context menu': (link) => link.click({ button: 'right' }),
};

async function checkPage(context, original, wired, name, problems) {
    const page = await context.newPage();
    page.on('pageerror', (error) => problems.push(`${name}: page error: ${error.message}`));
    const before = await anchors(page, original + name);
    const after = await anchors(page, wired + name);
    if (before.length !== after.length) {
        problems.push(`${name}: ${after.length} anchors, the original ${before.length}`);
        await page.close();
        return 0;
    }
    await page.evaluate(recordTargets);
    const links = page.locator('a');
    let checked = 0;
    for (let i = 0; i < after.length; i++) {
        if (!after[i].rewritten)
            continue;
        const where = `${name}, link ${i + 1}`;
        if (shown(after[i].text) !== shown(before[i].text))
            problems.push(`${where}: reads [${shown(after[i].text)}], the original [${shown(before[i].text)}]`);
        const link = links.nth(i);
        if (!(await link.isVisible()))
            continue; // nothing a visitor can reach (the fixture hides some links on purpose)
        for (const [way, act] of Object.entries(actions)) {
            await link.evaluate((a, target) => a.setAttribute('href', target), decoy);
            await page.evaluate(() => { window.reached = []; });
            await act(link);
            const reached = await page.evaluate(() => window.reached);
            const wanted = `${way === 'context menu' ? 'contextmenu' : 'click'} ${before[i].href}`;
            if (!reached.includes(wanted))
                problems.push(`${where}: ${way} reached [${reached.join(', ')}], wanted [${wanted}]`);
        }
        ++checked;
    }
    await page.close();
    return checked;
}

// Without JavaScript each rewritten link shows its fallback (or its content as written) and
// targets the decoy.
async function checkWithoutScript(browser, wired, names, problems) {
    const context = await browser.newContext({ javaScriptEnabled: false });
    const page = await context.newPage();
    for (const name of names)
        for (const link of await anchors(page, wired + name)) {
            if (!link.rewritten)
                continue;
            if (link.href !== decoy)
                problems.push(`${name}, without JavaScript: targets [${link.href}], not the decoy`);
            if (shown(link.text) === '')
                problems.push(`${name}, without JavaScript: a link that shows nothing`);
        }
    await context.close();
}

(async () => {
    const work = fs.mkdtempSync(path.join(os.tmpdir(), 'mirevox-wired-'));
    const site = path.join(work, 'site');
    fs.cpSync(siteDir, site, { recursive: true, verbatimSymlinks: true });
    const original = path.join(work, 'original');
    fs.cpSync(site, original, { recursive: true });
    execFileSync(tool, ['rewrite', site], { stdio: ['ignore', 'ignore', 'inherit'] });
    if (!fs.existsSync(path.join(site, 'mirevox-link.js')))
        throw new Error('rewrite wrote no mirevox-link.js');
    const names = pagesUnder(site);
    const servers = await Promise.all([serve(original), serve(site), serve(site, strictPolicy)]);
    const [originalUrl, wiredUrl, strictUrl] = servers.map(base);
    const browser = await chromium.launch({
        executablePath: browserPath,
        args: ['--no-sandbox', '--disable-gpu', '--disable-background-networking',
               '--disable-component-update', '--disable-sync', '--no-first-run'],
    });
    const problems = [];
    const counts = {};
    try {
        for (const [label, url] of [['plain', wiredUrl], ['strict policy', strictUrl]]) {
            const context = await browser.newContext({ hasTouch: true });
            const violations = [];
            await context.exposeBinding('reportViolation', (source, text) => violations.push(text));
            await context.addInitScript(() => document.addEventListener('securitypolicyviolation',
                (event) => window.reportViolation(`${event.violatedDirective} ${event.blockedURI} ${event.sourceFile}`)));
            counts[label] = 0;
            for (const name of names)
                counts[label] += await checkPage(context, originalUrl, url, name, problems);
            // The pages' own inline scripts break under the policy; the link script may not.
            for (const violation of violations)
                if (/mirevox-link\.js|trusted-types/.test(violation))
                    problems.push(`${label}: ${violation}`);
            await context.close();
        }
        await checkWithoutScript(browser, wiredUrl, names, problems);
    } finally {
        await browser.close();
        servers.forEach((server) => server.close());
        fs.rmSync(work, { recursive: true, force: true });
    }
    if (counts.plain === 0 || counts['strict policy'] !== counts.plain)
        problems.push(`links reached: ${counts.plain} plain, ${counts['strict policy']} under the policy`);
    if (problems.length > 0) {
        console.error(problems.join('\n'));
        process.exit(1);
    }
    console.log(`wired site: ${names.length} pages, ${counts.plain} links reached four ways, with and without a strict policy`);
})().catch((error) => {
    console.error(error);
    process.exit(1);
});
