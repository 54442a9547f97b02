// Judges the link codes above as this browser ran them, against each case's inputs as typed.
// What each should come to is worked out here from the raw bytes, so that nothing of the
// generator's own escaping is trusted. Writes its verdict into #verdict.
'use strict';

addEventListener('load', () => {
    // The page's own charset: windows-1252 for byte items, UTF-8 for character items.
    // A byte order mark inside a text is a character like any other.
    const decoder = new TextDecoder(document.characterSet, {ignoreBOM: true});

    const bytesOf = (hex) => Uint8Array.from(hex.match(/../g) || [], (h) => parseInt(h, 16));

    const trimmed = (bytes) => {
        let first = 0;
        let end = bytes.length;
        while (first < end && bytes[first] <= 32)
            ++first;
        while (end > first && bytes[end - 1] <= 32)
            --end;
        return bytes.subarray(first, end);
    };

    const typed = (hex) => decoder.decode(trimmed(bytesOf(hex)));

    // The parser reads CR and CR LF as LF in all its input, the page's bytes and written
    // text alike; the addresses are spared only because their line breaks are escapes or
    // character references.
    const asParsed = (text) => text.replace(/\r\n?/g, '\n');

    const codes = (text) =>
        typeof text !== 'string'
            ? String(text)
            : Array.from(text, (c) => c.codePointAt(0).toString(16).padStart(2, '0')).join(' ');

    const items = (list) => (Array.isArray(list) ? list.map(codes).join(', ') : String(list));

    // The anchor's text without that of the SCRIPT that wrote it.
    const shownText = (node) => {
        let text = '';
        for (const child of node.childNodes) {
            if (child.nodeType === Node.TEXT_NODE)
                text += child.data;
            else if (child.nodeType === Node.ELEMENT_NODE && child.tagName !== 'SCRIPT')
                text += shownText(child);
        }
        return text;
    };

    // One item per character: a code point, which a UTF-16 string may hold as two units.
    const characters = (text) => Array.from(text);

    // The target the mouse-over's own loop gives in this page, so that URL normalisation
    // after each appended character is the same on both sides.
    const mailTarget = (address) => {
        const reference = document.createElement('a');
        reference.href = 'mailto:';
        for (const character of characters(address))
            reference.href += character;
        return reference.href;
    };

    const judge = (c) => {
        const problems = [];
        const expect = (what, actual, expected, show = codes) => {
            if (actual !== expected)
                problems.push(`${what}: expected [${show(expected)}] got [${show(actual)}]`);
        };
        const box = document.getElementById(c.id);
        const anchors = box ? box.getElementsByTagName('a') : [];
        if (anchors.length !== 1)
            return [ `${anchors.length} anchors in the container` ];
        const anchor = anchors[0];
        const real = typed(c.real);

        expect('href attribute', anchor.getAttribute('href'), typed(c.fake));
        expect('link text', shownText(anchor), c.shown ? typed(c.shown) : asParsed(typed(c.text)));

        window.email = undefined;
        anchor.dispatchEvent(new MouseEvent('mouseover'));
        expect('email items', items(window.email), items(characters(real)), String);
        const target = mailTarget(real);
        expect('href after mouse-over', anchor.href, target);
        anchor.dispatchEvent(new MouseEvent('mouseover'));
        expect('href after second mouse-over', anchor.href, target);
        return problems;
    };

    const lines = [];
    let failures = 0;
    const containers = document.querySelectorAll('div.case').length;
    if (containers !== cases.length) {
        lines.push(`page: ${containers} case containers for ${cases.length} cases`);
        ++failures;
    }
    for (const c of cases) {
        const problems = judge(c);
        if (problems.length === 0)
            continue;
        ++failures;
        for (const problem of problems)
            lines.push(`${c.id} ${c.name}: ${problem}`);
    }
    lines.push(`BROWSER-CHECK: ${cases.length} cases, ${failures} failures`);
    document.getElementById('verdict').textContent = lines.join('\n');
});
