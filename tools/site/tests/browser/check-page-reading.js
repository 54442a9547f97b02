// Rewrites the reading pages in each style with the tool and loads them in headless Chromium
// over loopback HTTP next to the originals: once the scripts ran, every page must read as the
// original does, the same elements with the same attributes (links aside, whose own attributes
// are the link code's) and the same text, addresses hidden in the text and links with
// addresses among markup included. The modern pages are served under
// `Content-Security-Policy: default-src 'self'; require-trusted-types-for 'script'` with the
// script as a file of the site, and must raise no error; without JavaScript they show the
// fallback and no hidden address.
// Usage: node check-page-reading.js TOOL BROWSER LINK-SCRIPT FOLDER
'use strict';
const { execFileSync } = require('child_process');
const fs = require('fs');
const http = require('http');
const os = require('os');
const path = require('path');
const { chromium } = require('playwright-core');

const [tool, browserPath, linkScript, folder] = process.argv.slice(2);
const styles = ['classic', 'modern'];
const policy = "default-src 'self'; require-trusted-types-for 'script'";
const note = '(e-mail address hidden)';

// Each style's copy of the pages, rewritten by the tool.
function rewrittenCopies() {
    const copies = {};
    for (const style of styles) {
        const dir = fs.mkdtempSync(path.join(os.tmpdir(), `mirevox-reading-${style}-`));
        for (const name of fs.readdirSync(folder))
            fs.copyFileSync(path.join(folder, name), path.join(dir, name));
        execFileSync(tool, ['rewrite', `--style=${style}`, dir], { stdio: ['ignore', 'pipe', 'pipe'] });
        copies[style] = dir;
    }
    return copies;
}

// /original/NAME, /classic/NAME, /modern/NAME (the script included before `</head>`, under the
// strict policy) and /mirevox-link.js; nothing for anything else.
function serve(copies) {
    const server = http.createServer((request, response) => {
        const [, where, name] = new URL(request.url, 'http://x').pathname.split('/');
        if (where === 'mirevox-link.js') {
            response.writeHead(200, { 'Content-Type': 'text/javascript' });
            return response.end(fs.readFileSync(linkScript));
        }
        const dir = where === 'original' ? folder : copies[where];
        if (!dir || !name || !fs.existsSync(path.join(dir, name))) {
            response.writeHead(204); // the pages' images, the icon: nothing to show
            return response.end();
        }
        let bytes = fs.readFileSync(path.join(dir, name), 'utf8');
        const headers = { 'Content-Type': 'text/html; charset=utf-8' };
        if (where === 'modern') {
            bytes = bytes.replace('</head>', '<script src="/mirevox-link.js" defer></script></head>');
            headers['Content-Security-Policy'] = policy;
        }
        response.writeHead(200, headers);
        response.end(bytes);
    });
    return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

// The body as a visitor's browser holds it: elements with their attributes (a link's own left
// out) and texts, adjacent texts as one, scripts left out; its innerText; what is still to fill.
function reading() {
    const tree = [];
    const text = (data) => {
        if (typeof tree[tree.length - 1] === 'string')
            tree[tree.length - 1] += data;
        else
            tree.push(data);
    };
    const walk = (node) => {
        for (const child of node.childNodes) {
            if (child.nodeType === Node.TEXT_NODE) {
                text(child.data);
            } else if (child.nodeType === Node.ELEMENT_NODE && child.localName !== 'script') {
                const attributes = child.localName === 'a' ? []
                    : Array.from(child.attributes, (a) => `${a.name}=${JSON.stringify(a.value)}`);
                tree.push(`<${child.localName} ${attributes.join(' ')}>`);
                walk(child);
                tree.push(`</${child.localName}>`);
            }
        }
    };
    walk(document.body);
    return {
        tree,
        innerText: document.body.innerText,
        unfilled: document.querySelectorAll('[data-mirevox-text], [data-mirevox-content]').length,
    };
}

async function checkPage(context, base, name, style, problems) {
    const page = await context.newPage();
    const errors = [];
    page.on('pageerror', (error) => errors.push(error.message));
    page.on('console', (message) => message.type() === 'error' && errors.push(message.text()));
    await page.goto(`${base}/original/${name}`, { waitUntil: 'load' });
    const original = await page.evaluate(reading);
    await page.goto(`${base}/${style}/${name}`, { waitUntil: 'load' });
    const rewritten = await page.evaluate(reading);
    await page.close();
    const where = `${name} (${style})`;
    for (const error of errors)
        problems.push(`${where}: ${error}`);
    if (rewritten.unfilled > 0)
        problems.push(`${where}: ${rewritten.unfilled} elements left unfilled`);
    if (rewritten.innerText !== original.innerText)
        problems.push(`${where}: reads\n${rewritten.innerText}\nthe original\n${original.innerText}`);
    const length = Math.max(original.tree.length, rewritten.tree.length);
    for (let i = 0; i < length; i++) {
        if (original.tree[i] !== rewritten.tree[i]) {
            problems.push(`${where}: node ${i} is ${JSON.stringify(rewritten.tree[i])}, ` +
                          `the original's ${JSON.stringify(original.tree[i])}`);
            break;
        }
    }
}

// Without JavaScript a modern page shows the note where an address was, and none of them.
async function checkFallback(browser, base, name, problems) {
    const context = await browser.newContext({ javaScriptEnabled: false });
    const page = await context.newPage();
    await page.goto(`${base}/original/${name}`);
    const addresses = (await page.evaluate(() => document.body.innerText))
        .match(/[^\s@<>«»:;,()]+@[\w.-]*\w/gu) ?? [];
    await page.goto(`${base}/modern/${name}`);
    const shown = await page.evaluate(() => document.body.innerText);
    await context.close();
    if (!shown.includes(note))
        problems.push(`${name} (modern, no JavaScript): no fallback shown`);
    for (const address of addresses)
        if (shown.includes(address))
            problems.push(`${name} (modern, no JavaScript): shows ${address}`);
}

(async () => {
    const copies = rewrittenCopies();
    const server = await serve(copies);
    const base = `http://127.0.0.1:${server.address().port}`;
    const browser = await chromium.launch({
        executablePath: browserPath,
        args: ['--no-sandbox', '--disable-gpu', '--disable-background-networking',
               '--disable-component-update', '--disable-sync', '--no-first-run'],
    });
    const problems = [];
    const names = fs.readdirSync(folder).filter((name) => name.endsWith('.html')).sort();
    try {
        for (const style of styles) {
            const context = await browser.newContext();
            for (const name of names) {
                // Nothing to compare unless the rewrite hid something on the page.
                const bytes = fs.readFileSync(path.join(copies[style], name), 'utf8');
                if (bytes === fs.readFileSync(path.join(folder, name), 'utf8'))
                    problems.push(`${name} (${style}): the rewrite changed nothing`);
                await checkPage(context, base, name, style, problems);
            }
            await context.close();
        }
        for (const name of names)
            await checkFallback(browser, base, name, problems);
    } finally {
        await browser.close();
        server.close();
        for (const dir of Object.values(copies))
            fs.rmSync(dir, { recursive: true, force: true });
    }
    if (problems.length > 0) {
        console.error(problems.join('\n'));
        process.exit(1);
    }
    console.log(`page reading: ${names.length} pages read as their originals in each style`);
})().catch((error) => {
    console.error(error);
    process.exit(1);
});
