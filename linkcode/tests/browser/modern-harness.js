// Runs inside the test pages, served from their own origin so that a strict
// Content-Security-Policy allows it. It records, from document-level listeners in the
// bubbling phase (after the link's own code), each link's target at the moment a visitor
// reaches it, and cancels the navigation; it also records policy violations, and on pages
// that ask for it inserts the links with innerHTML once the page has loaded, or puts them
// into shadow roots the way web components do.
'use strict';

window.mirevoxRecords = [];
window.mirevoxViolations = [];

document.addEventListener('securitypolicyviolation', (event) => {
    mirevoxViolations.push(`${event.violatedDirective} ${event.blockedURI} line ${event.lineNumber}`);
});

// Shadow roots by their hosts, closed ones included, which only their maker can reach.
const shadowRoots = new Map();

// Records on `target`: the document, or a closed shadow root, whose events the document's
// listeners see only from outside.
function record(target) {
    for (const type of ['mouseover', 'focusin', 'pointerdown', 'click', 'contextmenu']) {
        target.addEventListener(type, (event) => {
            const link = event.composedPath().find((node) => node instanceof Element && node.localName === 'a');
            if (!link)
                return;
            const row = link.closest('p');
            mirevoxRecords.push({ type, row: row ? row.id : '', href: link.href });
            if (type === 'click' || type === 'contextmenu')
                event.preventDefault();
        });
    }
}
record(document);

// The link of a row, also inside a shadow root.
window.mirevoxLinkOf = (id) => {
    for (const root of [document, ...shadowRoots.values()]) {
        const link = root.querySelector(`#${id} a`);
        if (link)
            return link;
    }
    return null;
};

// The row that holds the focus, also inside a shadow root.
window.mirevoxFocusedRow = () => {
    let focused = document.activeElement;
    while (focused && shadowRoots.has(focused) && shadowRoots.get(focused).activeElement)
        focused = shadowRoots.get(focused).activeElement;
    const row = focused && focused.closest('p');
    return row ? row.id : '';
};

if (typeof MIREVOX_MARKUP === 'string') {
    addEventListener('load', () => {
        document.getElementById('rows').innerHTML = MIREVOX_MARKUP;
        window.mirevoxInserted = true;
    });
}

// How each kind of component puts its link into a shadow root: `now` runs as the host
// joins the page, `later` in a task after the link script has seen the host.
const fillCall = (root) => window.MirevoxLink && MirevoxLink.fill(root);
const components = {
    added: { mode: 'open', now: (render) => render() },
    'rendered-later': { mode: 'open', now: (render, attach) => attach(), later: (render) => render() },
    'filled-by-call': { mode: 'open', later: (render) => fillCall(render()) },
    reached: { mode: 'open', later: (render) => render() },
    'closed-filled-by-call': { mode: 'closed', later: (render) => fillCall(render()) },
    closed: { mode: 'closed', now: (render) => render() },
};

function addComponent(container, id, kind, markup, later) {
    const component = components[kind];
    const host = document.createElement('div');
    const attach = () => {
        if (!shadowRoots.has(host)) {
            shadowRoots.set(host, host.attachShadow({ mode: component.mode }));
            if (component.mode === 'closed')
                record(shadowRoots.get(host));
        }
        return shadowRoots.get(host);
    };
    const render = () => {
        const root = attach();
        root.innerHTML = `<p id="${id}">${markup}</p>`;
        return root;
    };
    if (component.now)
        component.now(render, attach);
    container.appendChild(host);
    if (component.later)
        later.push(() => component.later(render));
}

if (typeof MIREVOX_SHADOW === 'object' && MIREVOX_SHADOW) {
    addEventListener('load', () => {
        for (const host of document.querySelectorAll('.declarative'))
            shadowRoots.set(host, host.shadowRoot);
        const later = [];
        for (const container of document.querySelectorAll('#rows > div')) {
            MIREVOX_SHADOW.kinds.forEach((kind, i) => {
                if (components[kind])
                    addComponent(container, `${container.id}-${i}`, kind, MIREVOX_SHADOW.markup, later);
            });
        }
        setTimeout(() => {
            later.forEach((step) => step());
            window.mirevoxInserted = true;
        });
    });
}
