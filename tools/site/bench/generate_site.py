"""Writes a benchmark site: COUNT pages of about SIZE bytes, each with LINKS mailto anchors
among ordinary paragraphs, lists and links, spread over folders of 100 pages."""
import os
import random
import sys

folder, count, size, links = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), int(sys.argv[4])
words = ("shop order price delivery garden tools winter summer contact team office hours "
         "question answer page home about news letter archive review service").split()
rng = random.Random(1)


def paragraph():
    text = " ".join(rng.choice(words) for _ in range(rng.randint(30, 60)))
    return f'<p class="text">{text.capitalize()} <a href="/page{rng.randint(1, 999)}.html">more</a>.</p>\n'


for n in range(count):
    sub = os.path.join(folder, f"part{n // 100:03d}")
    os.makedirs(sub, exist_ok=True)
    head = (f'<!DOCTYPE html>\n<html lang="en">\n<head>\n<meta charset="utf-8">\n'
            f'<title>Page {n}</title>\n<link rel="stylesheet" href="/site.css">\n</head>\n<body>\n')
    body = []
    length = len(head)
    while length < size - 400:
        body.append(paragraph())
        length += len(body[-1])
    for k in range(links):
        at = rng.randrange(len(body) + 1)
        body.insert(at, f'<p>Write to <a class="mail" href="mailto:person{n}.{k}@shop.mirevox-bench.net'
                        f'?subject=Page%20{n}">person {k} of page {n}</a>.</p>\n')
    with open(os.path.join(sub, f"page{n:05d}.html"), "w") as out:
        out.write(head + "".join(body) + "</body>\n</html>\n")
