// The modern script on hidden texts of a page and on links whose content it builds node by
// node: once it ran, each hidden text reads as the text itself, with no element left, and each
// link holds the very nodes of its content as written (names, attributes, texts), in HTML and
// XHTML, under `default-src 'self'` with Trusted Types required, and with no error.
'use strict';

const XHTML = 'http://www.w3.org/1999/xhtml';

// The page of the elements (`built`) or of the content as written (`written`), as HTML or XHTML.
function contentPage(cases, { built, xhtml }) {
    const hidden = cases.hidden.map((row, i) => `<p id="hidden-${i}">${built ? row.element : ''}</p>`);
    const links = cases.contents.map((row, i) =>
        `<p id="content-${i}">${built ? row.element : `<a href="mailto:me@example.com">${row.markup}</a>`}</p>`);
    const script = built ? '<script src="/mirevox-link.js" defer="defer"></script>' : '';
    const body = `${built ? hidden.join('\n') : ''}\n${links.join('\n')}`;
    return xhtml
        ? `<?xml version="1.0" encoding="UTF-8"?>\n<!DOCTYPE html>\n<html xmlns="${XHTML}"><head>` +
              `<meta charset="utf-8"/><title>Content</title>${script}</head><body>${body}</body></html>\n`
        : `<!DOCTYPE html>\n<html><head><meta charset="utf-8"><title>Content</title>${script}</head>` +
              `<body>${body}</body></html>\n`;
}

// Each paragraph's nodes as text: elements with their namespace, name and attributes in order.
function reading() {
    const describe = (node) => (node.nodeType === Node.TEXT_NODE ? JSON.stringify(node.data)
        : `<${node.namespaceURI} ${node.localName}${Array.from(node.attributes,
            (a) => ` ${a.name}=${JSON.stringify(a.value)}`).join('')}>` +
          Array.from(node.childNodes, describe).join('') + `</${node.localName}>`);
    return Array.from(document.querySelectorAll('p'), (p) => ({
        id: p.id,
        text: p.textContent,
        elements: p.children.length,
        link: p.querySelector('a') ? Array.from(p.querySelector('a').childNodes, describe).join('') : null,
    }));
}

async function checkContent(browser, base, cases) {
    const failures = [];
    let checked = 0;
    for (const xhtml of [false, true]) {
        const context = await browser.newContext();
        const page = await context.newPage();
        const errors = [];
        page.on('pageerror', (error) => errors.push(error.message));
        page.on('console', (message) => message.type() === 'error' && errors.push(message.text()));
        await page.goto(`${base}/content?xhtml=${xhtml ? 1 : 0}`, { waitUntil: 'load' });
        const written = await page.evaluate(reading);
        await page.goto(`${base}/content?built=1&xhtml=${xhtml ? 1 : 0}`, { waitUntil: 'load' });
        const built = await page.evaluate(reading);
        await context.close();
        const kind = xhtml ? 'XHTML' : 'HTML';
        for (const error of errors)
            failures.push(`content (${kind}): ${error}`);
        cases.hidden.forEach((row, i) => {
            const p = built.find((q) => q.id === `hidden-${i}`);
            if (p.text !== row.text || p.elements !== 0)
                failures.push(`hidden text ${i} (${kind}): reads ${JSON.stringify(p.text)} ` +
                              `with ${p.elements} elements, expected ${JSON.stringify(row.text)}`);
            ++checked;
        });
        cases.contents.forEach((row, i) => {
            const want = written.find((q) => q.id === `content-${i}`).link;
            const got = built.find((q) => q.id === `content-${i}`).link;
            if (got !== want)
                failures.push(`content ${i} (${kind}): built ${got}, written ${want}`);
            ++checked;
        });
    }
    return { failures, line: `Hidden texts and built contents: ${checked} checked, HTML and XHTML, ` +
                             "under default-src 'self' and require-trusted-types-for 'script'" };
}

module.exports = { contentPage, checkContent };
