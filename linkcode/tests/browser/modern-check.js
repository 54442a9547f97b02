// Judges the modern link style in Chromium, driven by playwright-core, on pages served by a
// local server with real response headers: a strict Content-Security-Policy, links inserted
// by innerHTML after load, XHTML, Trusted Types required, links in web components' shadow
// roots, JavaScript off. Each visitor's way to a link (Tab and Enter, a touch tap, a
// mouse-over, a right click) must find the exact real target at that moment; the served
// bytes must hold no real address under any fixed decoding. Hidden texts of a page and links'
// content built node by node must read as written (modern-content.js). The classic line meets the same
// pages and actions, only measured, for the comparison in docs/measurements.md. Last comes
// the script's time on a page with many links, as a figure.
// Usage: node modern-check.js MODERN_CASES_PROGRAM CHROMIUM
'use strict';

const { execFileSync } = require('child_process');
const fs = require('fs');
const http = require('http');
const path = require('path');
const zlib = require('zlib');
const { chromium } = require('playwright-core');
const { manyLinksPage, measureManyLinks } = require('./modern-many-links');
const { contentPage, checkContent } = require('./modern-content');

const [casesProgram, browserPath] = process.argv.slice(2);
const cases = JSON.parse(execFileSync(casesProgram, { encoding: 'utf8' }));
const rows = cases.rows;
const harness = fs.readFileSync(path.join(__dirname, 'modern-harness.js'), 'utf8');

const failures = [];
const fail = (what) => failures.push(what);

// ---- Pages ------------------------------------------------------------------------------

// Each action meets its own copy of the links, untouched until then, so that one page load
// serves all four; the keyboard's copies come first in the tab order.
const actions = ['keyboard', 'tap', 'hover', 'rightclick'];

// The classic line takes bytes, one array item each: it meets the pages with the ordinary row.
const rowsOf = (style) => (style === 'classic' ? rows.filter((r) => r.name === 'ordinary') : rows);
const ordinaryRow = rows.find((row) => row.name === 'ordinary');

// The ways a web component holds the ordinary row's link in a shadow root (the harness
// makes all but the first, which the page's markup declares).
const shadowKinds = ['declarative', 'added', 'rendered-later', 'filled-by-call', 'reached',
                     'closed-filled-by-call', 'closed'];
const shadowLabels = {
    declarative: 'declared in the markup',
    added: 'added with its host',
    'rendered-later': 'rendered into later',
    'filled-by-call': 'attached later and handed to `MirevoxLink.fill`',
    reached: 'attached later and not handed over',
    'closed-filled-by-call': 'closed and handed over',
    closed: 'closed and not handed over',
};

const linksMarkup = (style) =>
    actions.map((action) => rowsOf(style).map((row, i) => `<p id="${action}-${i}">${row[style]}</p>`)
                                .join('\n'))
        .join('\n');

// Per action, the hosts of shadow roots: the declared one in the markup, the others made by
// the harness.
const shadowMarkup = (style) =>
    actions.map((action) => `<div id="${action}"><div class="declarative">` +
                            `<template shadowrootmode="open"><p id="${action}-0">` +
                            `${ordinaryRow[style]}</p></template></div></div>`)
        .join('\n');

// A page for a style: XHTML or HTML, links in the markup, inserted after load or in shadow
// roots.
function page(style, { xhtml, insert, shadow }) {
    const links = shadow ? shadowMarkup(style) : insert ? '' : linksMarkup(style);
    const script =
        style === 'element' ? `<script src="/mirevox-link.js" defer="defer"></script>` : '';
    const head = `<title>Mirevox links</title><script src="/harness.js?style=${style}&amp;insert=${
        insert ? 1 : 0}&amp;shadow=${shadow ? 1 : 0}"></script>${script}`;
    return xhtml
        ? `<?xml version="1.0" encoding="UTF-8"?>\n<!DOCTYPE html>\n` +
              `<html xmlns="http://www.w3.org/1999/xhtml"><head><meta charset="utf-8"/>${head}` +
              `</head><body><div id="rows">${links}</div></body></html>\n`
        : `<!DOCTYPE html>\n<html><head><meta charset="utf-8">${head}</head>` +
              `<body><div id="rows">${links}</div></body></html>\n`;
}

function serve(request, response) {
    const url = new URL(request.url, 'http://localhost');
    const q = url.searchParams;
    if (url.pathname === '/mirevox-link.js')
        return send(response, 'text/javascript', cases.script, {});
    if (url.pathname === '/harness.js') {
        const markup = q.get('insert') === '1' ? linksMarkup(q.get('style')) : null;
        const shadow = q.get('shadow') === '1'
            ? { kinds: shadowKinds, markup: ordinaryRow[q.get('style')] } : null;
        return send(response, 'text/javascript',
                    `var MIREVOX_MARKUP = ${JSON.stringify(markup)};\n` +
                    `var MIREVOX_SHADOW = ${JSON.stringify(shadow)};\n${harness}`, {});
    }
    if (url.pathname === '/page') {
        const xhtml = q.get('xhtml') === '1';
        const policy = [];
        if (q.get('csp') === '1')
            policy.push("default-src 'self'");
        if (q.get('tt') === '1')
            policy.push("require-trusted-types-for 'script'");
        const headers = policy.length ? { 'Content-Security-Policy': policy.join('; ') } : {};
        return send(response, xhtml ? 'application/xhtml+xml' : 'text/html; charset=utf-8',
                    page(q.get('style'), { xhtml, insert: q.get('insert') === '1',
                                           shadow: q.get('shadow') === '1' }), headers);
    }
    if (url.pathname === '/many')
        return send(response, 'text/html; charset=utf-8',
                    manyLinksPage(ordinaryRow.element, q.get('script') === '1'), {});
    if (url.pathname === '/content') {
        const xhtml = q.get('xhtml') === '1';
        const built = q.get('built') === '1';
        const headers = built
            ? { 'Content-Security-Policy': "default-src 'self'; require-trusted-types-for 'script'" } : {};
        return send(response, xhtml ? 'application/xhtml+xml' : 'text/html; charset=utf-8',
                    contentPage(cases, { built, xhtml }), headers);
    }
    if (url.pathname === '/favicon.ico' || url.pathname === '/none.png')
        return response.writeHead(204).end();
    response.writeHead(404, { 'Content-Type': 'text/plain' });
    response.end('not found');
}

function send(response, type, body, headers) {
    response.writeHead(200, { 'Content-Type': type, 'Cache-Control': 'no-store', ...headers });
    response.end(body);
}

// ---- Visiting -----------------------------------------------------------------------------

// Page kinds; `key` names the measured table's row. The classic line meets innerHTML and
// XHTML without the policy, so that its cell shows what those alone do to it.
const configs = [
    { key: 'plain', name: 'plain page' },
    { key: 'csp', name: "CSP default-src 'self'", csp: true },
    { key: 'insert', name: 'innerHTML after load', insert: true, style: 'classic' },
    { key: 'insert', name: 'innerHTML after load, CSP', insert: true, csp: true, style: 'element' },
    { key: 'xhtml', name: 'XHTML', xhtml: true, style: 'classic' },
    { key: 'xhtml', name: 'XHTML, CSP', xhtml: true, csp: true, style: 'element' },
    { key: 'tt', name: 'Trusted Types required, CSP', csp: true, tt: true },
    { key: 'shadow', name: 'shadow roots', shadow: true, style: 'classic' },
    { key: 'shadow', name: 'shadow roots, CSP', shadow: true, csp: true, style: 'element' },
];
// The event at which each action's record shows the target the visitor gets.
const recordedAt = { keyboard: 'click', tap: 'click', hover: 'mouseover', rightclick: 'contextmenu' };

function pageUrl(base, style, config) {
    const flag = (value) => (value ? 1 : 0);
    return `${base}/page?style=${style}&csp=${flag(config.csp)}&tt=${flag(config.tt)}` +
           `&xhtml=${flag(config.xhtml)}&insert=${flag(config.insert)}&shadow=${flag(config.shadow)}`;
}

async function open(context, url, waitForInsertion) {
    const page = await context.newPage();
    const errors = [];
    page.on('console', (message) => {
        if (message.type() === 'error')
            errors.push(message.text());
    });
    page.on('pageerror', (error) => errors.push(String(error)));
    await page.goto(url, { waitUntil: 'load' });
    if (waitForInsertion)
        await page.waitForFunction(() => window.mirevoxInserted === true, null, { timeout: 5000 });
    return { page, errors };
}

// Each link's shown text (a classic line's SCRIPT left out), whether the script filled it,
// its plain target and size, by the ids of their rows.
const readLinks = (page, ids) =>
    page.evaluate((list) => {
        const parseError = document.getElementsByTagName('parsererror').length > 0;
        return list.map((id) => {
            // A page that does not parse may not have run the harness either.
            const link = !parseError && window.mirevoxLinkOf && mirevoxLinkOf(id);
            if (!link)
                return null;
            const copy = link.cloneNode(true);
            for (const script of Array.from(copy.getElementsByTagName('script')))
                script.remove();
            return { text: copy.textContent, filled: !link.hasAttribute('data-mirevox-text'),
                     href: link.getAttribute('href'),
                     resolved: link.href, width: link.getBoundingClientRect().width };
        });
    }, ids);

async function act(page, action, id, before) {
    if (action === 'keyboard') {
        await page.keyboard.press('Tab');
        const focused = await page.evaluate(() => mirevoxFocusedRow());
        if (focused !== id)
            return `Tab reached "${focused}"`;
        await page.keyboard.press('Enter');
        return null;
    }
    // The pointer needs something to point at.
    if (!(before.width > 0))
        return 'the link takes no room';
    const link = (await page.evaluateHandle((row) => mirevoxLinkOf(row), id)).asElement();
    const options = { timeout: 15000 };
    if (action === 'tap')
        await link.tap(options);
    else if (action === 'hover')
        await link.hover(options);
    else
        await link.click({ ...options, button: 'right' });
    return null;
}

// Each event the script listens for, alone, on its own fresh copy of the first link: the
// target after it. Run before any action, while the links still carry the decoy.
const eachEventAlone = (page) =>
    page.evaluate(() => {
        const source = document.querySelector('#keyboard-0 a');
        const events = {
            mouseover: () => new MouseEvent('mouseover', { bubbles: true }),
            focusin: () => new FocusEvent('focusin', { bubbles: true }),
            pointerdown: () => new PointerEvent('pointerdown', { bubbles: true, pointerType: 'touch' }),
            click: () => new MouseEvent('click', { bubbles: true, cancelable: true }),
            contextmenu: () => new MouseEvent('contextmenu', { bubbles: true, cancelable: true }),
        };
        const found = {};
        for (const [type, make] of Object.entries(events)) {
            const link = source.cloneNode(true);
            source.parentNode.appendChild(link);
            link.dispatchEvent(make());
            found[type] = link.href;
            link.remove();
        }
        return found;
    });

// What one page load found for each link: its state before any action, and per action the
// target recorded at that moment.
async function visit(context, base, style, config) {
    const names = config.shadow ? shadowKinds : rowsOf(style).map((row) => row.name);
    const count = names.length;
    const result = { before: {}, targets: {}, errors: [], violations: [], problems: [] };
    const { page, errors } = await open(context, pageUrl(base, style, config),
                                        config.insert || config.shadow);
    const ids = actions.flatMap((action) => Array.from({ length: count }, (_, i) => `${action}-${i}`));
    const before = await readLinks(page, ids);
    if (style === 'element' && !config.shadow)
        result.eachEvent = await eachEventAlone(page);
    for (const action of actions) {
        result.before[action] = before.splice(0, count);
        result.targets[action] = [];
        for (let i = 0; i < count; i++) {
            const id = `${action}-${i}`;
            let problem = 'no link on the page';
            if (result.before[action][i]) {
                try {
                    problem = await act(page, action, id, result.before[action][i]);
                } catch (error) {
                    problem = `cannot ${action}: ${String(error.message).split('\n')[0]}`;
                }
            }
            const records = await page.evaluate(() => mirevoxRecords.splice(0));
            const record = records.filter((r) => r.type === recordedAt[action] && r.row === id).pop();
            result.targets[action].push(record ? record.href : null);
            if (problem)
                result.problems.push(`${names[i]} ${action}: ${problem}`);
        }
    }
    result.after = await readLinks(page, ids);
    result.violations.push(...(await page.evaluate(() => mirevoxViolations)));
    result.errors.push(...errors);
    await page.close();
    return result;
}

// The links' text without JavaScript: as rendered, and all the text the DOM holds.
async function visitWithoutScript(browser, base, style) {
    const context = await browser.newContext({ javaScriptEnabled: false });
    const page = await context.newPage();
    await page.goto(pageUrl(base, style, { csp: true }), { waitUntil: 'load' });
    const texts = [];
    for (let i = 0; i < rowsOf(style).length; i++) {
        const link = page.locator(`#keyboard-${i} a`);
        texts.push({ shown: await link.innerText(), all: await link.textContent() });
    }
    await context.close();
    return texts;
}

// The exact href a browser makes of mailto: and each target, worked out by the browser.
async function realTargets(browser) {
    const context = await browser.newContext();
    const page = await context.newPage();
    const targets = await page.evaluate((list) => list.map((target) => {
        const reference = document.createElement('a');
        reference.setAttribute('href', `mailto:${target}`);
        return reference.href;
    }), rows.map((row) => row.target));
    await context.close();
    return targets;
}

// ---- The served bytes under fixed decodings ----------------------------------------------

const entities = { amp: '&', lt: '<', gt: '>', quot: '"', apos: "'" };
const decodings = {
    'as served': (s) => s,
    'HTML entities': (s) =>
        s.replace(/&(#x[0-9a-f]+|#[0-9]+|[a-z]+);/gi, (all, name) =>
            name[0] !== '#' ? entities[name] || all
            : String.fromCodePoint(parseInt(name.slice(name[1] === 'x' || name[1] === 'X' ? 2 : 1),
                                            name[1] === 'x' || name[1] === 'X' ? 16 : 10))),
    'percent-decoding': (s) =>
        Buffer.from(s.replace(/%([0-9a-f]{2})/gi, (_, hex) => String.fromCharCode(parseInt(hex, 16))),
                    'latin1').toString('utf8'),
    base64: (s) =>
        (s.match(/[A-Za-z0-9+/=_-]{8,}/g) || [])
            .flatMap((run) => [0, 1, 2, 3].map((skip) => Buffer.from(run.slice(skip), 'base64')))
            .map((bytes) => bytes.toString('latin1') + '\n' + bytes.toString('utf8'))
            .join('\n'),
    hex: (s) =>
        (s.match(/[0-9a-f]{8,}/gi) || [])
            .flatMap((run) => [0, 1].map((skip) => Buffer.from(run.slice(skip), 'hex')))
            .map((bytes) => bytes.toString('latin1') + '\n' + bytes.toString('utf8'))
            .join('\n'),
    ROT13: (s) => s.replace(/[a-z]/gi, (c) => {
        const base = c <= 'Z' ? 65 : 97;
        return String.fromCharCode(base + ((c.charCodeAt(0) - base + 13) % 26));
    }),
    reversing: (s) => Array.from(s).reverse().join(''),
    'joining quoted characters': (s) =>
        (s.match(/(['"])(\\.|[^\\])\1/gu) || []).map((item) => item.slice(1, -1).replace(/^\\/, '')).join(''),
};

// Every decoding, on the bytes as served and after the HTML entities are undone.
function revealingDecodings(served, secrets) {
    const found = [];
    const entityDecoded = decodings['HTML entities'](served);
    for (const [name, decode] of Object.entries(decodings)) {
        for (const [input, label] of [[served, name], [entityDecoded, `HTML entities, then ${name}`]]) {
            const decoded = decode(input).toLowerCase();
            for (const secret of secrets)
                if (decoded.includes(secret.toLowerCase()))
                    found.push(`${label} reveals ${secret}`);
        }
    }
    return found;
}

const addressesIn = (text) => text.match(/[^\s@]+@[^\s@]+/g) || [];
const secretsOf = (row) => [row.target.split('?')[0], ...addressesIn(row.text)];

// ---- The checks --------------------------------------------------------------------------

function judgeModern(config, result, real) {
    const where = (row, action) => `${config.name}, ${row.name}, ${action}`;
    rows.forEach((row, i) => {
        for (const action of actions) {
            const before = result.before[action][i];
            if (!before)
                continue; // reported as a problem of the visit
            if (before.text !== row.text)
                fail(`${where(row, action)}: text ${JSON.stringify(before.text)} before any action`);
            if (!(before.width > 0))
                fail(`${where(row, action)}: the text takes no room`);
            if (before.href !== row.fake || before.resolved === real[i])
                fail(`${where(row, action)}: target before any action ${JSON.stringify(before.href)}`);
            if (result.targets[action][i] !== real[i])
                fail(`${where(row, action)}: found ${JSON.stringify(result.targets[action][i])}, ` +
                     `not ${JSON.stringify(real[i])}`);
        }
    });
    for (const [type, href] of Object.entries(result.eachEvent))
        if (href !== real[0])
            fail(`${config.name}: ${type} alone leaves the target ${JSON.stringify(href)}`);
    for (const problem of result.problems)
        fail(`${config.name}: ${problem}`);
    for (const violation of result.violations)
        fail(`${config.name}: policy violation ${violation}`);
    for (const error of result.errors)
        fail(`${config.name}: console error ${error}`);
}

// Links in open shadow roots, and in a closed one that its component passes to the script,
// work as in the document: filled at once, or at the latest when reached where the page
// attached the root unseen; a link in a closed root the script is not given is only measured.
function judgeShadow(config, result, real) {
    shadowKinds.forEach((kind, i) => {
        if (kind === 'closed')
            return;
        for (const action of actions) {
            const where = `${config.name}, ${kind}, ${action}`;
            const before = result.before[action][i];
            const after = result.after[i + actions.indexOf(action) * shadowKinds.length];
            if (!before || !after)
                continue; // reported as a problem of the visit
            if (before.href !== ordinaryRow.fake)
                fail(`${where}: target before any action ${JSON.stringify(before.href)}`);
            if (kind !== 'reached' && !(before.filled && before.text === ordinaryRow.text))
                fail(`${where}: not filled before any action`);
            if (!(after.filled && after.text === ordinaryRow.text))
                fail(`${where}: not filled after the action`);
            if (result.targets[action][i] !== real)
                fail(`${where}: found ${JSON.stringify(result.targets[action][i])}, ` +
                     `not ${JSON.stringify(real)}`);
        }
    });
    for (const problem of result.problems)
        if (!problem.startsWith('closed '))
            fail(`${config.name}: ${problem}`);
    for (const violation of result.violations)
        fail(`${config.name}: policy violation ${violation}`);
    for (const error of result.errors)
        fail(`${config.name}: console error ${error}`);
}

// The query of the real target read back as a mail program does.
function judgeHeaders(result) {
    const i = rows.findIndex((row) => row.name === 'every-header');
    const href = result.targets.keyboard[i] || '';
    const query = href.slice(href.indexOf('?') + 1);
    const headers = {};
    for (const pair of query.split('&')) {
        const [name, value] = pair.split('=').map(decodeURIComponent);
        headers[name] = value;
    }
    for (const name of ['subject', 'cc', 'bcc', 'body'])
        if (headers[name] !== rows[i][name])
            fail(`header ${name}: read back ${JSON.stringify(headers[name])}, ` +
                 `given ${JSON.stringify(rows[i][name])}`);
}

function judgeFallbacks(texts) {
    rows.forEach((row, i) => {
        const expected = row.text.replace(/[^\s@]+@[^\s@]+/g, cases.note);
        if (texts[i].shown !== expected)
            fail(`JavaScript off, ${row.name}: shows ${JSON.stringify(texts[i].shown)}, ` +
                 `not ${JSON.stringify(expected)}`);
        for (const secret of secretsOf(row))
            if (texts[i].all.includes(secret))
                fail(`JavaScript off, ${row.name}: holds ${secret}`);
    });
}

// A rough upper bound of the script's size minified by hand: comments and indentation gone,
// names kept as they are.
function strippedSize(script) {
    return Buffer.byteLength(script.replace(/\/\*[\s\S]*?\*\//g, '').split('\n')
        .map((line) => line.replace(/^\s*\/\/.*$/, '').trim()).filter(Boolean).join(''));
}

// ---- The measured table --------------------------------------------------------------------

function describeTarget(href, real, fake) {
    if (href === real)
        return 'the real target';
    if (href === null)
        return 'nothing (no event reached the link)';
    return href === fake ? 'the decoy' : JSON.stringify(href);
}

function describeText(before, expected) {
    if (!before)
        return 'the page does not parse';
    if (before.text === '')
        return 'the link is empty';
    if (!before.filled)
        return 'the fallback shows';
    return before.text === expected ? 'the text shows' : `the text reads ${JSON.stringify(before.text)}`;
}

function summary(result, real, fake, text, row = 0) {
    const before = result.before.hover[row];
    if (!before)
        return 'the page does not parse: no link at all';
    const found = actions.map((a) => describeTarget(result.targets[a][row], real, fake));
    let targets = actions.map((a, k) => `${a}: ${found[k]}`).join(', ');
    if (found.every((f) => f === 'the real target'))
        targets = 'every action finds the real target';
    else if (!(before.width > 0))
        targets = `nothing to tap, point at or right-click; Tab and Enter follow ${found[0]}`;
    const trouble = result.violations.length ? `; ${result.violations.length} CSP violations` : '';
    return `${describeText(before, text)}; ${targets}${trouble}`;
}

// The shadow root kinds grouped by what they give.
function shadowSummary(result, real, fake, text) {
    const groups = new Map();
    shadowKinds.forEach((kind, i) => {
        const found = summary(result, real, fake, text, i);
        groups.set(found, [...(groups.get(found) || []), shadowLabels[kind]]);
    });
    return Array.from(groups, ([found, kinds]) => `${kinds.join(', ')}: ${found}`).join('. ');
}

function table(measured) {
    const lines = ['| Visitor or page | Classic line | Modern style |', '|---|---|---|'];
    const row = (label, f) =>
        lines.push(`| ${label} | ${f(measured.classic)} | ${f(measured.element)} |`);
    const plain = (action) => (m) =>
        (action === 'hover' ? `${describeText(m.results.plain.before.hover[0], m.text)}; ` : '') +
        describeTarget(m.results.plain.targets[action][0], m.real, m.fake);
    row('Mouse user on a plain page: mouse-over', plain('hover'));
    row('Keyboard user: Tab to the link, Enter', plain('keyboard'));
    row('Touch: a tap', plain('tap'));
    row('Right click (context menu)', plain('rightclick'));
    const labels = {
        csp: "Page served with `Content-Security-Policy: default-src 'self'`",
        insert: 'Links inserted by `innerHTML` after load (modern: under the CSP too)',
        xhtml: 'Page served as XHTML (modern: under the CSP too)',
        tt: "Trusted Types required (`require-trusted-types-for 'script'`, with the CSP)",
    };
    for (const [key, label] of Object.entries(labels))
        row(label, (m) => summary(m.results[key], m.real, m.fake, m.text));
    row('Links inside a shadow root, by how the page made it (modern: under the CSP too)',
        (m) => shadowSummary(m.results.shadow, m.real, m.fake, m.text));
    row('JavaScript off', (m) =>
        (m.fallback.shown === '' ? 'the link is empty' : `shows ${JSON.stringify(m.fallback.shown)}`));
    row('Served bytes under fixed decodings', (m) =>
        m.revealed.length ? m.revealed.join('; ') : 'no decoding reveals the address');
    return lines.join('\n');
}

// ---- Main ------------------------------------------------------------------------------------

async function main() {
    const server = http.createServer(serve);
    await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
    const base = `http://127.0.0.1:${server.address().port}`;
    const browser = await chromium.launch({
        executablePath: browserPath || '/usr/bin/chromium',
        args: ['--no-sandbox', '--disable-gpu', '--disable-background-networking',
               '--disable-component-update', '--disable-sync', '--no-first-run'],
    });
    try {
        const real = await realTargets(browser);
        const ordinary = rows.findIndex((row) => row.name === 'ordinary');
        const measured = {};
        const context = await browser.newContext({ hasTouch: true });
        for (const style of ['element', 'classic']) {
            const list = rowsOf(style);
            const results = {};
            for (const config of configs.filter((c) => !c.style || c.style === style)) {
                results[config.key] = await visit(context, base, style, config);
                if (style === 'element' && config.shadow)
                    judgeShadow(config, results[config.key], real[ordinary]);
                else if (style === 'element')
                    judgeModern(config, results[config.key], real);
            }
            const fallback = await visitWithoutScript(browser, base, style);
            const served = page(style, {});
            const revealed = revealingDecodings(served, list.flatMap(secretsOf));
            measured[style] = { results, fallback: fallback[0], revealed, real: real[ordinary],
                                fake: new URL(rows[ordinary].fake, `${base}/page`).href,
                                text: rows[ordinary].text };
            if (style === 'element') {
                judgeHeaders(results.csp);
                judgeFallbacks(fallback);
                for (const found of revealed)
                    fail(`served bytes: ${found}`);
                for (const found of revealingDecodings(cases.script, list.flatMap(secretsOf)))
                    fail(`script: ${found}`);
            } else if (!revealed.some((found) => found.startsWith('joining quoted characters'))) {
                // The classic line spells the address out in single characters; a decoding
                // check that misses it could miss anything.
                fail('the decodings do not find the address in the classic line');
            }
        }
        await context.close();
        const size = strippedSize(cases.script);
        console.log(table(measured));
        console.log(`\nScript: ${Buffer.byteLength(cases.script)} bytes as shipped, ` +
                    `${zlib.gzipSync(cases.script).length} gzipped, ${size} without comments and indentation`);
        // Room for the link text, hidden texts of the page and links' content built node by
        // node: 2.5 KB by hand-minifying.
        if (size >= 2560)
            fail(`the script takes ${size} bytes without comments and indentation`);
        const content = await checkContent(browser, base, cases);
        console.log(content.line);
        content.failures.forEach(fail);
        const many = await measureManyLinks(browser, base);
        console.log(many.line);
        many.failures.forEach(fail);
    } finally {
        await browser.close();
        server.close();
    }
    for (const failure of failures)
        console.log(`FAIL ${failure}`);
    console.log(`MODERN-CHECK: ${rows.length} rows, ${failures.length} failures`);
    process.exitCode = failures.length ? 1 : 0;
}

main().catch((error) => {
    console.error(error);
    process.exitCode = 1;
});
