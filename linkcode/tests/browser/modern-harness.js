// Runs inside the test pages, served from their own origin so that a strict
// Content-Security-Policy allows it. It records, from document-level listeners in the
// bubbling phase (after the link's own code), each link's target at the moment a visitor
// reaches it, and cancels the navigation; it also records policy violations, and on pages
// that ask for it inserts the links with innerHTML once the page has loaded.
'use strict';

window.mirevoxRecords = [];
window.mirevoxViolations = [];

document.addEventListener('securitypolicyviolation', (event) => {
    mirevoxViolations.push(`${event.violatedDirective} ${event.blockedURI} line ${event.lineNumber}`);
});

for (const type of ['mouseover', 'focusin', 'pointerdown', 'click', 'contextmenu']) {
    document.addEventListener(type, (event) => {
        const link = event.target instanceof Element ? event.target.closest('a') : null;
        if (!link)
            return;
        const row = link.closest('p');
        mirevoxRecords.push({ type, row: row ? row.id : '', href: link.href });
        if (type === 'click' || type === 'contextmenu')
            event.preventDefault();
    });
}

if (typeof MIREVOX_MARKUP === 'string') {
    addEventListener('load', () => {
        document.getElementById('rows').innerHTML = MIREVOX_MARKUP;
        window.mirevoxInserted = true;
    });
}
