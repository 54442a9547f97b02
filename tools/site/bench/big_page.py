"""Writes one single-line page of about SIZE bytes for the memory benchmark (big-page.sh).
KIND `text`: paragraphs of prose with a mail link every ten (a long article or an archive);
KIND `dense`: a paragraph with a plain and a mail link every 170 bytes (a directory of people).
CHARSET `windows-1252` or `utf-8`, declared in a <meta> and used for the umlauts."""
import random
import sys

path, size, kind, charset = sys.argv[1], int(sys.argv[2]), sys.argv[3], sys.argv[4]
codec = "cp1252" if charset == "windows-1252" else "utf-8"
rng = random.Random(1)
words = ("garden shop order price delivery winter summer caf\xe9 M\xfcller contact team office hours "
         "question answer page home about news letter archive review service").split()
mail = '<a href="mailto:j\xfcrgen{n}@shop.mirevox-bench.net">J\xfcrgen {n}</a>'


def unit(n):
    if kind == "dense":
        return (f'<p class="t">Garden, shop, caf\xe9 and winter hours <a href="/more{n}.html">more</a>. '
                f"Write to {mail.format(n=n)}.</p>")
    text = " ".join(rng.choice(words) for _ in range(300))
    link = f" Write to {mail.format(n=n)}." if n % 10 == 0 else ""
    return f"<p>{text.capitalize()}.{link}</p>"


head = f'<!DOCTYPE html><html><head><meta charset="{charset}"><title>Big page</title></head><body>'
with open(path, "wb") as out:
    written = out.write(head.encode(codec))
    n = 0
    while written < size:
        written += out.write(unit(n).encode(codec))
        n += 1
    out.write(b"</body></html>")
