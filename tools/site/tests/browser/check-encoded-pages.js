// Pages in every encoding rewrite writes (fixture/encoded-pages, made by
// make-encoded-pages.py), rewritten in both styles and loaded in headless Chromium from a
// loopback HTTP server whose Content-Type names no charset, so that the page's own bytes decide:
// the document's encoding is the one before, every byte outside the anchors is the same, each
// link shows the same text, and once reached its target is the original's. The modern pages
// load the script rewrite wrote beside them, through the one tag it added.
// Usage: node check-encoded-pages.js TOOL BROWSER PAGES LINK-SCRIPT
'use strict';
const { execFileSync } = require('child_process');
const fs = require('fs');
const http = require('http');
const os = require('os');
const path = require('path');
const { chromium } = require('playwright-core');

const [tool, browserPath, pagesDir, linkScript] = process.argv.slice(2);
const selectors = { classic: 'a[onmouseover]', modern: 'a[data-mirevox]' };
const scriptTag = '<script src="mirevox-link.js" defer></script>';

// The page's text outside its anchors, each anchor one mark: UTF-16 pages as their code units
// (after the byte-order mark, which decides their byte order), others byte for byte.
function outsideAnchors(bytes) {
    let text;
    if (bytes[0] === 0xFF && bytes[1] === 0xFE)
        text = bytes.toString('utf16le');
    else if (bytes[0] === 0xFE && bytes[1] === 0xFF)
        text = Buffer.from(bytes).swap16().toString('utf16le');
    else
        text = bytes.toString('latin1');
    return text.split(/<a\s[\s\S]*?<\/a>/i);
}

// The modern page's text without the one script tag rewrite added, or null without exactly one.
function withoutScriptTag(parts) {
    const joined = parts.join('\0');
    const at = joined.indexOf(scriptTag);
    if (at < 0 || joined.indexOf(scriptTag, at + 1) >= 0)
        return null;
    return (joined.slice(0, at) + joined.slice(at + scriptTag.length)).split('\0');
}

function serve(root) {
    const server = http.createServer((request, response) => {
        const file = path.join(root, decodeURIComponent(new URL(request.url, 'http://x').pathname));
        if (!file.startsWith(root) || !fs.existsSync(file)) {
            response.writeHead(404).end();
            return;
        }
        // The link script names its own encoding: without one, a UTF-16 page's would be taken.
        response.writeHead(200, {
            'Content-Type': file.endsWith('.js') ? 'text/javascript; charset=utf-8' : 'text/html',
        });
        response.end(fs.readFileSync(file));
    });
    return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

async function links(page, url, selector) {
    await page.goto(url);
    return page.evaluate((s) => ({
        charset: document.characterSet,
        links: Array.from(document.querySelectorAll(s)).map((a) => ({ href: a.href, text: a.innerText })),
    }), selector);
}

(async () => {
    const root = fs.mkdtempSync(path.join(os.tmpdir(), 'mirevox-encoded-'));
    const names = fs.readdirSync(pagesDir).sort();
    const problems = [];
    let checked = 0;
    for (const style of ['original', 'classic', 'modern']) {
        fs.mkdirSync(path.join(root, style));
        for (const name of names)
            fs.copyFileSync(path.join(pagesDir, name), path.join(root, style, name));
        if (style !== 'original') {
            const report = execFileSync(tool, ['rewrite', `--style=${style}`, path.join(root, style)],
                { stdio: ['ignore', 'pipe', 'pipe'] }).toString();
            if (!report.includes(`${names.length} files read, ${names.length} changed`) || /: (anchor )?left alone/.test(report))
                problems.push(`${style}: not every page rewritten whole:\n${report}`);
        }
    }
    if (fs.readFileSync(path.join(root, 'modern', 'mirevox-link.js'), 'utf8') !== fs.readFileSync(linkScript, 'utf8'))
        problems.push('modern: the link script written is not the one in the tree');
    const server = await serve(root);
    const base = `http://127.0.0.1:${server.address().port}`;
    const browser = await chromium.launch({
        executablePath: browserPath,
        args: ['--no-sandbox', '--disable-gpu', '--disable-background-networking',
               '--disable-component-update', '--disable-sync', '--no-first-run'],
    });
    try {
        const page = await browser.newPage();
        page.on('pageerror', (error) => problems.push(`page error: ${error.message}`));
        for (const name of names) {
            const before = await links(page, `${base}/original/${name}`, 'a[href^="mailto:"]');
            const originalBytes = outsideAnchors(fs.readFileSync(path.join(root, 'original', name)));
            for (const style of ['classic', 'modern']) {
                const where = `${name} (${style})`;
                const rewritten = fs.readFileSync(path.join(root, style, name));
                const outside = style === 'modern' ? withoutScriptTag(outsideAnchors(rewritten))
                                                   : outsideAnchors(rewritten);
                if (outside === null)
                    problems.push(`${where}: not one script tag added`);
                else if (JSON.stringify(outside) !== JSON.stringify(originalBytes))
                    problems.push(`${where}: bytes outside the anchors changed`);
                await page.goto(`${base}/${style}/${name}`);
                const after = await page.evaluate((s) => ({
                    charset: document.characterSet,
                    texts: Array.from(document.querySelectorAll(s)).map((a) => a.innerText),
                }), selectors[style]);
                if (after.charset !== before.charset)
                    problems.push(`${where}: read as ${after.charset}, the original as ${before.charset}`);
                if (after.texts.length !== before.links.length) {
                    problems.push(`${where}: ${after.texts.length} links, the original ${before.links.length}`);
                    continue;
                }
                for (let i = 0; i < after.texts.length; i++) {
                    const link = page.locator(selectors[style]).nth(i);
                    const original = before.links[i];
                    if (after.texts[i] !== original.text)
                        problems.push(`${where} link ${i + 1}: shows [${after.texts[i]}], the original [${original.text}]`);
                    if (await link.evaluate((a) => a.href) === original.href)
                        problems.push(`${where} link ${i + 1}: targets the real address before any action`);
                    if (style === 'classic')
                        await link.hover();
                    else
                        await link.focus();
                    const target = await link.evaluate((a) => a.href);
                    if (target !== original.href)
                        problems.push(`${where} link ${i + 1}: targets [${target}], the original [${original.href}]`);
                    ++checked;
                }
            }
        }
    } finally {
        await browser.close();
        server.close();
        fs.rmSync(root, { recursive: true, force: true });
    }
    if (problems.length > 0) {
        console.error(problems.join('\n'));
        process.exit(1);
    }
    console.log(`encoded pages: ${names.length} pages, ${checked} links checked in both styles`);
})().catch((error) => {
    console.error(error);
    process.exit(1);
});
