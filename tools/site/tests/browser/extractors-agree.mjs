// Holds check to what address extractors we did not write find: each extractor reads every
// fixture page as its raw bytes, as the text the browser decoded, as the text of its DOM and as
// its attributes (the pages served over loopback HTTP to Debian's chromium). The test fails
// when an extractor finds an address on a real domain that check does not report for that page.
// Usage: node extractors-agree.mjs TOOL BROWSER FOLDER...
// With MIREVOX_EXTRACTOR_TABLE=1 it prints, page by page, what check and each extractor find.
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import { createRequire } from 'node:module';
import path from 'node:path';
import { domainToUnicode } from 'node:url';

import emailRegex from 'email-regex';
import getEmails from 'get-emails';
import * as linkify from 'linkifyjs';

const require = createRequire(import.meta.url);
const { extractEmail } = require('extract-email-address');
const emailRegexSafe = require('email-regex-safe');
const tlds = new Set(require('tlds'));
const { chromium } = require('playwright-core');

const extractors = {
    'email-regex': (text) => text.match(emailRegex()) ?? [],
    'get-emails': (text) => [...getEmails(text)],
    'extract-email-address': (text) => extractEmail(text).map((found) => found.email),
    'email-regex-safe': (text) => text.match(emailRegexSafe()) ?? [],
    linkifyjs: (text) => linkify.find(text, 'email').map((found) => found.value),
};

const [tool, browserPath, ...folders] = process.argv.slice(2);
const printTable = process.env.MIREVOX_EXTRACTOR_TABLE === '1';

// Reserved for examples and tests (RFC 2606, RFC 6761): decoys, as check has them.
const reserved = /(^|\.)(example\.(com|net|org)|invalid|test|example|localhost)$/;

// An address a harvester would keep: a domain whose top-level name exists (in either form of
// an internationalised name) and is not reserved.
function isRealAddress(address) {
    const domain = address.slice(address.lastIndexOf('@') + 1).toLowerCase();
    const topLevel = domain.slice(domain.lastIndexOf('.') + 1);
    return domain.includes('.') && !reserved.test(domain) &&
        (tlds.has(topLevel) || tlds.has(domainToUnicode(topLevel)));
}

// A mailto target's query (`?subject=...`) that an extractor takes in is not the address.
function withoutQuery(finding) {
    return finding.replace(/(@[\p{L}\p{N}.-]+).*$/u, '$1');
}

// Some extractors stop inside a word (`logo@2x.pn` out of `logo@2x.png`): such a cut is no
// address the page gives. A finding that is not in the text as it stands comes from the
// extractor's own rewriting of the text (spelled-out separators) and counts.
function isCutShort(address, text) {
    const escaped = address.replace(/[.*+?^${}()|[\]\\]/g, '\\$&');
    const anywhere = new RegExp(escaped, 'iu');
    const wordEnd = new RegExp(`${escaped}(?![\\p{L}\\p{N}])`, 'iu');
    return anywhere.test(text) && !wordEnd.test(text);
}

// What check reports, page by page: file -> addresses in lower case.
function checkReports(folder) {
    let output;
    try {
        output = execFileSync(tool, ['check', folder], { encoding: 'utf8' });
    } catch (failed) {
        if (failed.status !== 1)
            throw failed;
        output = failed.stdout;
    }
    const reports = new Map();
    for (const line of output.split('\n')) {
        const match = /^(.*):\d+: (.*) \([a-z0-9-]+(, decoy)?\)$/.exec(line);
        if (!match)
            continue;
        if (!reports.has(match[1]))
            reports.set(match[1], new Set());
        reports.get(match[1]).add(match[2].toLowerCase());
    }
    return reports;
}

// A harvester's finding stands for a reported address when it is that address, a shorter
// cut of it (`brien@` for `o'brien@`), or that address with punctuation taken in before it
// (`}office@` out of a script's text followed by the text it writes).
function isReported(finding, reported) {
    const found = finding.toLowerCase();
    for (const address of reported)
        if (address.endsWith(found) ||
            (found.endsWith(address) && !/[\p{L}\p{N}]/u.test(found.slice(0, -address.length))))
            return true;
    return false;
}

function pagesUnder(folder) {
    return fs.readdirSync(folder, { recursive: true })
        .filter((name) => /\.html?$/i.test(name))
        .map((name) => path.join(folder, name))
        .filter((file) => fs.statSync(file).isFile())
        .sort();
}

// The folder over loopback HTTP, its root the folder, each file's bytes as they are, but the
// link script that rewrite wires: what it shows once run, a harvester that runs a page's scripts
// reads, which is check --render's part, not check's.
function serve(folder) {
    const server = http.createServer((request, response) => {
        const file = path.join(folder, decodeURIComponent(new URL(request.url, 'http://x').pathname));
        if (!file.startsWith(folder + path.sep) || !fs.existsSync(file) || !fs.statSync(file).isFile() ||
            path.basename(file) === 'mirevox-link.js') {
            response.writeHead(404);
            response.end();
            return;
        }
        response.writeHead(200, { 'Content-Type': /\.html?$/i.test(file) ? 'text/html' : 'application/octet-stream' });
        response.end(fs.readFileSync(file));
    });
    return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

// What a harvester reads from one frame's document: its text and its attributes' values.
function documentReading() {
    const attributes = [];
    for (const element of document.querySelectorAll('*'))
        for (const attribute of element.attributes)
            attributes.push(attribute.value);
    return {
        charset: document.characterSet,
        text: `${document.documentElement.textContent}\n${document.body ? document.body.innerText : ''}`,
        attributes: attributes.join('\n'),
    };
}

// The four texts a harvester reads from a page, its frames' documents (`data:` ones too)
// counted in.
async function readings(page, url, bytes) {
    await page.goto(url, { waitUntil: 'load', timeout: 15000 });
    const frames = await Promise.all(page.frames().map((frame) => frame.evaluate(documentReading)));
    return {
        raw: bytes.toString('utf8'),
        decoded: new TextDecoder(frames[0].charset).decode(bytes),
        'dom text': frames.map((frame) => frame.text).join('\n'),
        attributes: frames.map((frame) => frame.attributes).join('\n'),
    };
}

const browser = await chromium.launch({
    executablePath: browserPath,
    args: ['--no-sandbox', '--disable-gpu', '--disable-background-networking',
           '--disable-component-update', '--disable-sync', '--no-first-run'],
});
const problems = new Set();
let pagesRead = 0;
try {
    const page = await browser.newPage();
    for (const given of folders) {
        const folder = path.resolve(given);
        const reports = checkReports(folder);
        const server = await serve(folder);
        const base = `http://127.0.0.1:${server.address().port}/`;
        for (const file of pagesUnder(folder)) {
            const reported = reports.get(file) ?? new Set();
            const url = base + path.relative(folder, file).split(path.sep).map(encodeURIComponent).join('/');
            const texts = await readings(page, url, fs.readFileSync(file));
            ++pagesRead;
            const row = {};
            for (const [name, extract] of Object.entries(extractors)) {
                const found = new Set();
                for (const [how, text] of Object.entries(texts))
                    for (const address of extract(text).map(withoutQuery)) {
                        if (!isRealAddress(address) || isCutShort(address, text))
                            continue;
                        found.add(address);
                        if (!isReported(address, reported))
                            problems.add(`${file}: ${name} finds ${address} in the ${how}, check does not report it`);
                    }
                row[name] = [...found].sort().join(' ') || '-';
            }
            if (printTable) {
                const real = [...reported].filter(isRealAddress).sort().join(' ') || '-';
                console.log(`## ${path.relative(process.cwd(), file)}\n  check: ${real}`);
                for (const [name, found] of Object.entries(row))
                    console.log(`  ${name}: ${found}`);
            }
        }
        server.close();
    }
} finally {
    await browser.close();
}
for (const problem of problems)
    console.error(`FAIL: ${problem}`);
if (problems.size > 0 || pagesRead === 0) {
    console.error(`${problems.size} addresses found by extractors and not by check in ${pagesRead} pages`);
    process.exit(1);
}
console.log(`extractors agree with check on ${pagesRead} pages`);
