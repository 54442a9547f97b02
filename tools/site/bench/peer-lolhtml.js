// The streaming peer of the site benchmark: what a site author might write instead of
// `mirevox-link rewrite`, on lol-html (npm html-rewriter-wasm). Every anchor whose target
// starts with mailto: (any letter case) gets the decoy as its target and the real one, hex
// encoded, in an attribute; each page is read whole and written back in place.
// Usage: node peer-lolhtml.js MODULE-DIR SITE-DIR
'use strict';
const fs = require('fs');
const path = require('path');
const { HTMLRewriter } = require(path.join(process.argv[2], 'html-rewriter-wasm'));

function* pages(folder) {
    for (const entry of fs.readdirSync(folder, { withFileTypes: true }).sort((a, b) =>
        a.name < b.name ? -1 : 1)) {
        const full = path.join(folder, entry.name);
        if (entry.isDirectory()) yield* pages(full);
        else if (/\.html?$/i.test(entry.name)) yield full;
    }
}

async function rewrite(file) {
    const chunks = [];
    const rewriter = new HTMLRewriter((chunk) => chunks.push(Buffer.from(chunk)));
    rewriter.on('a[href^="mailto:" i]', {
        element(anchor) {
            const real = anchor.getAttribute('href');
            anchor.setAttribute('href', 'harvest.me@spamtrap.invalid');
            anchor.setAttribute('data-mirevox', Buffer.from(real).toString('hex'));
        },
    });
    try {
        await rewriter.write(fs.readFileSync(file));
        await rewriter.end();
    } finally {
        rewriter.free();
    }
    fs.writeFileSync(file, Buffer.concat(chunks));
}

(async () => {
    for (const file of pages(process.argv[3])) await rewrite(file);
})();
