// The modern script's cost on a busy page, as a figure, never a timed assertion: a page of
// 10,000 links gets 5,000 more, one insertion at a time, each seen by the script's
// observer on its own; the same insertions on the same page without the script give the
// time the page itself takes. What is checked is the cause of the cost: while links are
// added, the script must never query the whole page again.
'use strict';

const pageLinks = 10000;
const addedLinks = 5000;
const runs = 3;

function manyLinksPage(element, withScript) {
    const link = `<p>${element}</p>`;
    const script = withScript ? '<script src="/mirevox-link.js" defer></script>' : '';
    return `<!DOCTYPE html>\n<html><head><meta charset="utf-8"><title>Many links</title>${script}` +
           `</head><body><template id="more">${link}</template><div id="rows">` +
           `${link.repeat(pageLinks)}</div></body></html>\n`;
}

// Milliseconds for the insertions, how many links the script left unfilled and, where
// counted, how often the page was queried as a whole meanwhile.
const insertLinks = (page, count) =>
    page.evaluate(async (count) => {
        const rows = document.getElementById('rows');
        const link = document.getElementById('more').content.firstElementChild;
        const start = performance.now();
        for (let i = 0; i < count; i++) {
            rows.appendChild(link.cloneNode(true));
            // The observer's callback runs before this continuation, once per insertion.
            await Promise.resolve();
        }
        await Promise.resolve();
        const ms = performance.now() - start;
        const wholePageQueries = window.mirevoxWholePageQueries;
        return { ms, wholePageQueries,
                 unfilled: document.querySelectorAll('a[data-mirevox-text]').length };
    }, count);

const median = (values) => values.slice().sort((a, b) => a - b)[values.length >> 1];

// Counts, from before the page's own scripts, each query that starts at the document, its
// root element or its body, from the end of the page's load on.
function countWholePageQueries() {
    window.mirevoxWholePageQueries = 0;
    addEventListener('load', () => { window.mirevoxWholePageQueries = 0; });
    const names = ['querySelector', 'querySelectorAll', 'getElementsByTagName',
                   'getElementsByClassName'];
    for (const type of [Document, Element]) {
        for (const name of names) {
            const original = type.prototype[name];
            type.prototype[name] = function (...args) {
                if (this === document || this === document.documentElement || this === document.body)
                    window.mirevoxWholePageQueries++;
                return original.apply(this, args);
            };
        }
    }
}

async function wholePageQueriesWhileAdding(browser, base) {
    const context = await browser.newContext();
    await context.addInitScript(countWholePageQueries);
    const page = await context.newPage();
    await page.goto(`${base}/many?script=1`, { waitUntil: 'load' });
    const { wholePageQueries } = await insertLinks(page, 100);
    await context.close();
    return wholePageQueries;
}

// Serves the pages under /many?script=0|1 from `serve`'s caller; returns the figure's line
// and the failures (links the script did not fill).
async function measureManyLinks(browser, base) {
    const context = await browser.newContext();
    const times = { 0: [], 1: [] };
    const failures = [];
    const queries = await wholePageQueriesWhileAdding(browser, base);
    if (queries !== 0)
        failures.push(`many links: ${queries} queries of the whole page while 100 links were added`);
    for (let run = 0; run < runs; run++) {
        for (const withScript of [0, 1]) {
            const page = await context.newPage();
            await page.goto(`${base}/many?script=${withScript}`, { waitUntil: 'load' });
            const { ms, unfilled } = await insertLinks(page, addedLinks);
            times[withScript].push(ms);
            if (withScript && unfilled !== 0)
                failures.push(`many links: ${unfilled} links left unfilled`);
            await page.close();
        }
    }
    await context.close();
    const withScript = median(times[1]);
    const without = median(times[0]);
    const perThousand = ((withScript - without) * 1000) / addedLinks;
    const count = (n) => n.toLocaleString('en-US');
    const line = `Script time per 1,000 added links: ${perThousand.toFixed(1)} ms ` +
                 `(${count(addedLinks)} links added one at a time to a page of ${count(pageLinks)}: ` +
                 `${withScript.toFixed(0)} ms with the script, ${without.toFixed(0)} ms without; ` +
                 `median of ${runs})`;
    return { line, failures };
}

module.exports = { manyLinksPage, measureManyLinks };
