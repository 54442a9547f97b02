// Checks SerialisedOpaqueUrl against Chromium's own URL parser: for each mailto: target of a
// table and of random ones, the anchor's href as Chromium reads it must be what the function
// writes whole (but for the one place Chromium departs from the URL standard: it writes ' in
// the query of any scheme as %27, as the standard does only for special schemes); both its
// outputs, whole and trimmed, must read as that URL; and the classic line's way of building a
// target, one character at a time with `this.href +=`, must end at that URL from either output
// unless its opaque path holds a blank, which each such assignment trims.
// Usage: node check-urls.js URL_CASES_PROGRAM CHROMIUM
'use strict';
const { execFileSync } = require('child_process');
const { chromium } = require('playwright-core');

const [casesProgram, browserPath] = process.argv.slice(2);

const table = [
    'a@x.org?subject=Hello World', 'a@x.org?body=one two three', 'a@x?cc=b@x, c@x&subject=a  b',
    'a b@x.org', 'a b@x.org?s=1', ' a@x', 'ab  ?s', 'ab #f', 'a@x#f a',
    'a@\tx?s=a\r\nb', 'a@x?s=x \x01 ', 'a\t@x\n', 'a@x?s=\t',
    'a"<>`{}|\\^\'@x', 'a@x?s="<>`{}|\\^\'', 'a@x#"<>`{}\'', 'a\x01@x?\x1f#\x7f',
    'jürgen@例え.jp?subject=Café Müller', 'a@x?s=😀&body=ü\u00a0é', 'a@x?s=\u2028',
    'a%zz%20@x?%2', 'a%@x?%', 'a@x?s=%27%20', 'a?b?c#d?e#f', 'a#b?c', '?subject=x', '',
    '/a/../b', '\t//evil/x',
];

// Random targets from the characters that matter to the parser, and a few others.
const alphabet = [' ', '\t', '\n', '\r', '?', '#', '%', '2', '0', '"', "'", '<', '>', '`', '{',
                  '|', '\\', '^', '/', '@', 'a', 'Z', '.', '\x01', '\x1f', '\x7f', 'é', '例', '😀',
                  '\u00a0'];
let seed = 12345;
const random = (n) => {
    seed = (Math.imul(seed, 1103515245) + 12345) >>> 0;
    return (seed >>> 8) % n;
};
for (let i = 0; i < 400; i++) {
    let text = 'x';
    for (let n = random(12); n > 0; n--)
        text += alphabet[random(alphabet.length)];
    table.push(text);
}

const hex = (text) => Buffer.from(text, 'utf8').toString('hex');
const text = (field) => (field === '-' ? null : Buffer.from(field, 'hex').toString('utf8'));
const outputs = execFileSync(casesProgram, { input: table.map(hex).join('\n') + '\n', encoding: 'utf8' })
    .split('\n').slice(0, table.length).map((line) => line.split(' ').map(text));

// The query's %27 as ', in both, for the one known difference.
const withQuoteInQuery = (url) => {
    const query = url.indexOf('?');
    if (query < 0)
        return url;
    const fragment = url.indexOf('#', query);
    const end = fragment < 0 ? url.length : fragment;
    return url.slice(0, query) + url.slice(query, end).replace(/%27/g, "'") + url.slice(end);
};

(async () => {
    const browser = await chromium.launch({ executablePath: browserPath, args: ['--no-sandbox', '--disable-gpu'] });
    const problems = [];
    let rebuilt = 0;
    let refused = 0;
    try {
        const page = await browser.newPage();
        await page.setContent('<!DOCTYPE html><meta charset="utf-8"><title>urls</title>');
        const seen = await page.evaluate((pairs) => pairs.map(([input, written]) => {
            const href = (url) => {
                const a = document.createElement('a');
                a.setAttribute('href', url);
                return a.href;
            };
            const built = (ours) => {
                const a = document.createElement('a');
                a.href = 'mailto:';
                for (const c of Array.from(ours))
                    a.href += c;
                return a.href;
            };
            return { original: href('mailto:' + input),
                     reread: written.map((ours) => (ours === null ? null : href('mailto:' + ours))),
                     built: written.map((ours) => (ours === null ? null : built(ours))) };
        }), table.map((input, i) => [input, outputs[i]]));
        table.forEach((input, i) => {
            const [whole] = outputs[i];
            const { original, reread, built } = seen[i];
            const what = `[${JSON.stringify(input)}]`;
            if (whole === null) {
                // Nothing only for a path of segments, which Chromium reads as one.
                if (!/^mailto:\//.test(original) || outputs[i][1] !== null)
                    problems.push(`${what}: nothing written, Chromium reads ${original}`);
                return;
            }
            if (withQuoteInQuery('mailto:' + whole) !== withQuoteInQuery(original))
                problems.push(`${what}: writes mailto:${whole}, Chromium ${original}`);
            const blank = whole.slice(0, whole.search(/[?#]|$/)).includes(' ');
            blank ? ++refused : ++rebuilt;
            outputs[i].forEach((ours, k) => {
                const how = `${what} ${k === 0 ? 'whole' : 'trimmed'}`;
                if (reread[k] !== original)
                    problems.push(`${how}: mailto:${ours} reads as ${reread[k]}, not ${original}`);
                if (blank && built[k] === original)
                    problems.push(`${how}: a blank in the path, yet one at a time gives ${built[k]}`);
                if (!blank && built[k] !== original)
                    problems.push(`${how}: one character at a time gives ${built[k]}, not ${original}`);
            });
        });
    } finally {
        await browser.close();
    }
    if (problems.length > 0) {
        console.error(problems.join('\n'));
        process.exit(1);
    }
    console.log(`urls: ${table.length} targets as Chromium reads them; ${rebuilt} rebuilt one character at a time, ${refused} with a blank in the path that cannot be`);
})().catch((error) => {
    console.error(error);
    process.exit(1);
});
