/* Mirevox link script: brings to life every link that Mirevox's modern style wrote on the
 * page, present at load or added at any time later. Include it once per page:
 *     <script src="mirevox-link.js" defer></script>
 * No inline code, no code or HTML made from strings: it runs under a strict
 * Content-Security-Policy and with Trusted Types required, in HTML and XHTML pages. */
(function () {
    'use strict';

    var TARGET = 'data-mirevox';
    var TEXT = 'data-mirevox-text';

    // Undoes the generator's transform: eight hex digits of key, then the UTF-8 bytes in
    // hex, each XORed with the top byte of a linear congruential sequence from the key.
    function decode(code) {
        var key = parseInt(code.slice(0, 8), 16);
        var bytes = new Uint8Array(Math.max(0, code.length - 8) >> 1);
        for (var i = 0; i < bytes.length; i++) {
            key = (Math.imul(key, 1103515245) + 12345) >>> 0;
            bytes[i] = parseInt(code.substr(8 + 2 * i, 2), 16) ^ (key >>> 24);
        }
        return new TextDecoder().decode(bytes);
    }

    // The real target takes the decoy's place once the visitor reaches the link, whichever
    // way: listening on the document in the capture phase runs this before the link's own
    // default action and before any handler of the page, and covers links added later.
    function arm(event) {
        var link = event.target instanceof Element && event.target.closest('a[' + TARGET + ']');
        if (link)
            link.setAttribute('href', 'mailto:' + decode(link.getAttribute(TARGET)));
    }
    ['mouseover', 'focusin', 'pointerdown', 'click', 'contextmenu'].forEach(function (type) {
        document.addEventListener(type, arm, true);
    });

    // The link text replaces the fallback, as text; the attribute goes once it is shown, so
    // each link is filled once however often the page changes.
    function fill() {
        var links = document.querySelectorAll('a[' + TEXT + ']');
        for (var i = 0; i < links.length; i++) {
            links[i].textContent = decode(links[i].getAttribute(TEXT));
            links[i].removeAttribute(TEXT);
        }
    }
    fill();
    new MutationObserver(fill).observe(document, {
        childList: true,
        subtree: true,
        attributes: true,
        attributeFilter: [TEXT]
    });
})();
