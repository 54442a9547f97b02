/* Mirevox link script: brings to life every link that Mirevox's modern style wrote on the
 * page, present at load or added at any time later, also inside open shadow roots. Include
 * it once per page:
 *     <script src="mirevox-link.js" defer></script>
 * A component that fills a shadow root the script cannot see (attached after its host was
 * added, or closed) hands the root over once: MirevoxLink.fill(root).
 * No inline code, no code or HTML made from strings: it runs under a strict
 * Content-Security-Policy and with Trusted Types required, in HTML and XHTML pages. */
(function () {
    'use strict';

    var TARGET = 'data-mirevox';
    var TEXT = 'data-mirevox-text';
    var CONTENT = 'data-mirevox-content';

    // A leading U+FEFF is part of the text, not a byte-order mark to drop.
    var decoder = new TextDecoder('utf-8', { ignoreBOM: true });

    // Undoes the generator's transform: eight hex digits of key, then the UTF-8 bytes in
    // hex, each XORed with the top byte of a linear congruential sequence from the key.
    function decode(code) {
        var key = parseInt(code.slice(0, 8), 16);
        var bytes = new Uint8Array(Math.max(0, code.length - 8) >> 1);
        for (var i = 0; i < bytes.length; i++) {
            key = (Math.imul(key, 1103515245) + 12345) >>> 0;
            bytes[i] = parseInt(code.substr(8 + 2 * i, 2), 16) ^ (key >>> 24);
        }
        return decoder.decode(bytes);
    }

    // The real target takes the decoy's place once the visitor reaches the link, whichever
    // way: listening on the document in the capture phase runs this before the link's own
    // default action and before any handler of the page, and covers links added later. The
    // event's path, not its target, leads into open shadow roots, which it fills on the way.
    function arm(event) {
        var path = event.composedPath();
        var link = null;
        for (var i = 0; i < path.length; i++) {
            if (path[i] instanceof ShadowRoot)
                watch(path[i]);
            else if (!link && path[i] instanceof Element && path[i].matches('a[' + TARGET + ']'))
                link = path[i];
        }
        if (link)
            link.setAttribute('href', 'mailto:' + decode(link.getAttribute(TARGET)));
    }
    function listen(target) {
        ['mouseover', 'focusin', 'pointerdown', 'click', 'contextmenu'].forEach(function (type) {
            target.addEventListener(type, arm, true);
        });
    }

    // One node of a link's content from its structure: a string is a text; an array is an
    // element's name, its attributes' names and values in turn, then its children. Nodes are
    // made one by one, never parsed from markup.
    function build(link, item) {
        if (typeof item === 'string')
            return item;
        var element = link.ownerDocument.createElementNS(link.namespaceURI, item[0]);
        for (var i = 0; i < item[1].length; i += 2)
            element.setAttribute(item[1][i], item[1][i + 1]);
        element.append.apply(element, item.slice(2).map(build.bind(null, link)));
        return element;
    }

    // The link text replaces the fallback, as text, or the link's content its nodes; a hidden
    // text of the page becomes a text again. The attribute goes once it is shown, so each
    // element is filled once however often the page changes.
    function show(element) {
        if (element.matches('span[' + TEXT + ']'))
            return element.replaceWith(decode(element.getAttribute(TEXT)));
        if (element.matches('a[' + TEXT + ']')) {
            element.textContent = decode(element.getAttribute(TEXT));
            element.removeAttribute(TEXT);
        }
        if (element.matches('a[' + CONTENT + ']')) {
            var nodes = JSON.parse(decode(element.getAttribute(CONTENT)));
            element.replaceChildren.apply(element, nodes.map(build.bind(null, element)));
            element.removeAttribute(CONTENT);
        }
        if (element.shadowRoot)
            watch(element.shadowRoot);
    }

    // Only what the page adds is looked at, never the whole page again.
    function fill(node) {
        if (node instanceof Element)
            show(node);
        var all = node.querySelectorAll ? node.querySelectorAll('*') : [];
        for (var i = 0; i < all.length; i++)
            show(all[i]);
    }
    var observer = new MutationObserver(function (records) {
        records.forEach(function (record) {
            if (record.type === 'attributes')
                show(record.target);
            record.addedNodes.forEach(fill);
        });
    });

    // Each root (the document, a shadow root, what a page hands over) is filled and observed
    // once. The document's listeners see into open shadow roots only; a closed one, which
    // only its component can hand over, gets its own.
    var watched = new WeakSet();
    function watch(root) {
        if (watched.has(root))
            return;
        watched.add(root);
        if (root.mode === 'closed')
            listen(root);
        observer.observe(root, { childList: true, subtree: true, attributes: true,
                                 attributeFilter: [TEXT, CONTENT] });
        fill(root);
    }

    listen(document);
    watch(document);
    window.MirevoxLink = { fill: watch };
})();
