// The built site in headless Chromium, served over loopback HTTP as a web server would: every
// mail link the site had without the transform is on the page built through it, shows the same
// text, does not target the real address before any action, and once focused targets what the
// original did; the script comes from the page's own <script src>, as the site serves it.
// Usage: node check-built-links.js BROWSER ORIGINAL-SITE BUILT-SITE
'use strict';
const fs = require('fs');
const http = require('http');
const path = require('path');
const { chromium } = require('playwright-core');

const [browserPath, originalDir, builtDir] = process.argv.slice(2).map((p, i) => (i ? path.resolve(p) : p));

function serve(root) {
    const server = http.createServer((request, response) => {
        let file = path.join(root, decodeURIComponent(new URL(request.url, 'http://x').pathname));
        if (file.endsWith(path.sep))
            file = path.join(file, 'index.html');
        if (!file.startsWith(root + path.sep) || !fs.existsSync(file)) {
            response.writeHead(404).end();
            return;
        }
        const type = file.endsWith('.js') ? 'text/javascript' : 'text/html';
        response.writeHead(200, { 'Content-Type': `${type}; charset=utf-8` }).end(fs.readFileSync(file));
    });
    return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

function pagesUnder(root, folder = '') {
    return fs.readdirSync(path.join(root, folder), { withFileTypes: true }).flatMap((entry) => {
        const name = path.posix.join(folder, entry.name);
        if (entry.isDirectory())
            return pagesUnder(root, name);
        return name.endsWith('.html') ? [name] : [];
    }).sort();
}

(async () => {
    const problems = [];
    const original = await serve(originalDir);
    const built = await serve(builtDir);
    const browser = await chromium.launch({
        executablePath: browserPath,
        args: ['--no-sandbox', '--disable-gpu', '--disable-background-networking',
               '--disable-component-update', '--disable-sync', '--no-first-run'],
    });
    let checked = 0;
    try {
        const page = await browser.newPage();
        page.on('pageerror', (error) => problems.push(`page error: ${error.message}`));
        // The site without the transform has no script to serve; the built one must serve it.
        const builtUrl = (url) => url.startsWith(`http://127.0.0.1:${built.address().port}/`);
        page.on('response', (response) => {
            if (builtUrl(response.url()) && !response.ok())
                problems.push(`${response.url()}: HTTP ${response.status()}`);
        });
        for (const name of pagesUnder(builtDir)) {
            await page.goto(`http://127.0.0.1:${original.address().port}/${name}`);
            const before = await page.evaluate(() => Array.from(document.querySelectorAll('a[href^="mailto:"]'))
                .map((a) => ({ href: a.href, text: a.innerText })));
            await page.goto(`http://127.0.0.1:${built.address().port}/${name}`, { waitUntil: 'load' });
            const links = page.locator('a[data-mirevox]');
            if (await links.count() !== before.length || before.length === 0) {
                problems.push(`${name}: ${await links.count()} links, ${before.length} before`);
                continue;
            }
            for (let i = 0; i < before.length; i++) {
                const link = links.nth(i);
                const where = `${name} link ${i + 1}`;
                const text = await link.evaluate((a) => a.innerText);
                if (text !== before[i].text)
                    problems.push(`${where}: shows [${text}], before [${before[i].text}]`);
                if (await link.evaluate((a) => a.href) === before[i].href)
                    problems.push(`${where}: targets the real address before any action`);
                await link.focus();
                const target = await link.evaluate((a) => a.href);
                if (target !== before[i].href)
                    problems.push(`${where}: targets [${target}], before [${before[i].href}]`);
                ++checked;
            }
        }
    } finally {
        await browser.close();
        original.close();
        built.close();
    }
    if (problems.length > 0) {
        console.error(problems.join('\n'));
        process.exit(1);
    }
    console.log(`built site: ${checked} links work in Chromium`);
})().catch((error) => {
    console.error(error);
    process.exit(1);
});
